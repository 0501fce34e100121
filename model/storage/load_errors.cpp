#include "model/storage/load_errors.h"

#include "core/seams/application_neighbours.h"
#include "model/seams/params_neighbours.h"
#include "model/seams/work_area.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr std::size_t kTextSize = 100;

// Catalogue messages of group "_YR_ERR_" by section index; any other index
// gives the generic message 51.
constexpr int kSectionMessages[18] = {817, 818, 819, 820, 821, 822, 823, 824, 825,
                                      826, 827, 827, 828, 828, 829, 830, 831, 40};

void copyCut(char* buffer, const char* text)
{
    std::snprintf(buffer, kTextSize, "%s", text ? text : "");
}

template <class Error>
void report(Error* error)
{
    error->AddRef();
    KvComPtr<IApplError> appl = theApplError();
    KvComPtr<IErrorSystem> system;
    if (appl && SUCCEEDED(appl->getSysError(system.put())) && system)
        system->addError(error);
    error->Release();
}

KvComPtr<IErrorSystem> topSystem()
{
    KvComPtr<IErrorSystem> system;
    if (KvComPtr<IApplError> appl = theApplError())
        appl->getSysError(system.put());
    return system;
}

} // namespace

ErrorInApfSection::ErrorInApfSection(int index) : text_(new char[kTextSize])
{
    const int number = (index >= 0 && index < 18) ? kSectionMessages[index] : 51;
    copyCut(text_, msgText("_YR_ERR_", number));
}

ErrorInApfSection::~ErrorInApfSection()
{
    delete[] text_;
}

HRESULT ErrorInApfSection::GetDescription(BSTR* description)
{
    if (!description)
        return E_POINTER;
    *description = kvBstrFromUtf8(text_);
    return S_OK;
}

ErrorInApfGK::ErrorInApfGK(int entityId) : entityId_(entityId), area_(yrw_area_inquire()) {}

HRESULT ErrorInApfGK::GetDescription(BSTR* description)
{
    if (!description)
        return E_POINTER;
    char text[kTextSize];
    std::snprintf(text, sizeof text, "Error loading entity %d", entityId_);
    *description = kvBstrFromUtf8(text);
    return S_OK;
}

HRESULT ErrorInApfMU::GetDescription(BSTR* description)
{
    if (!description)
        return E_POINTER;
    *description = kvBstrFromUtf8("Error loading internal MU type: forced to mm");
    return S_OK;
}

HRESULT CErrorSystemOneError::addError(IErrorInfo* error)
{
    if (error) {
        error->AddRef();
        error->Release(); // nothing is kept
    }
    if (ownerFlag)
        *ownerFlag = 1;
    return S_OK;
}

HRESULT CErrorSystemApfLoad::manageAllErrors(LONG options)
{
    if (levels_.empty() || (levels_.size() == 1 && levels_.front().empty()))
        return S_OK;
    if (!(options & ME_NO_HANDLE_ERR))
        CErrorSystem::manageAllErrors(ME_NO_SHOW_ERRS);
    if (options & ME_NO_SHOW_ERRS)
        return S_OK;
    const LONG severity = maxSeverity();
    std::vector<const char*> labels;
    if (severity < 0) {
        const char* text = msgText("_YR_SGC_", 110);
        labels.push_back(text ? text : "");
    }
    if (severity > LONG(INT_MIN)) {
        const char* text = msgText("_YR_ALL_", 1622);
        labels.push_back(text ? text : "");
    }
    labels.push_back(nullptr);
    const int chosen = showErrors(labels.data());
    if (!ownerFlag)
        return S_OK;
    if (cpIsPlayingBeforeVersion(14)) {
        if (chosen == 0)
            *ownerFlag = 1;
        else if (chosen == 1)
            *ownerFlag = 0;
    } else if (chosen == 1) {
        *ownerFlag = 1;
    } else if (chosen == 0) {
        *ownerFlag = severity >= 0 ? 1 : 0;
    }
    return S_OK;
}

void apfReportLostSection(int index)
{
    report(new ErrorInApfSection(index));
    if (KvComPtr<IErrorSystem> system = topSystem())
        system->prevErrorsHandled();
}

void apfReportEntityError(int entityId)
{
    report(new ErrorInApfGK(entityId));
}

void apfReportUnitForced()
{
    report(new ErrorInApfMU);
}

void errorsMarkHandled()
{
    if (KvComPtr<IErrorSystem> system = topSystem())
        system->prevErrorsHandled();
}

HRESULT setOwnerFlag(IErrorSystem* system, LONG* flag)
{
    if (auto* load = dynamic_cast<CErrorSystemApfLoad*>(system)) {
        load->ownerFlag = flag;
        return S_OK;
    }
    if (auto* one = dynamic_cast<CErrorSystemOneError*>(system)) {
        one->ownerFlag = flag;
        return S_OK;
    }
    return E_NOINTERFACE;
}

namespace {
template <class System>
HRESULT beginScope(LoadErrorScope& scope)
{
    scope.flag = 0;
    scope.applErrors = theApplError();
    if (!scope.applErrors)
        return E_UNEXPECTED;
    KvComObject<System>* system = nullptr;
    if (FAILED(KvComObject<System>::createInstance(&system)) || !system)
        return E_OUTOFMEMORY;
    system->AddRef();
    system->ownerFlag = &scope.flag;
    return scope.applErrors->pushSysError(system); // takes over the reference
}
} // namespace

HRESULT LoadErrorScope::beginApfLoad()
{
    return beginScope<CErrorSystemApfLoad>(*this);
}

HRESULT LoadErrorScope::beginOneError()
{
    return beginScope<CErrorSystemOneError>(*this);
}

void LoadErrorScope::showErrors()
{
    if (KvComPtr<IErrorSystem> system = topSystem())
        system->manageAllErrors(ME_DEFAULT);
}

void LoadErrorScope::end()
{
    if (applErrors)
        applErrors->popSysError();
    applErrors.reset();
}
