#include "model/storage/load_errors.h"

#include "model/seams/application_services.h"
#include "model/seams/params_neighbours.h"
#include "model/edb/attr_mask.h"
#include "model/edb/edb.h"
#include "model/seams/storage_neighbours.h"
#include "model/seams/work_area.h"

#include "formlib/formlib.h"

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

namespace {
int entityDialog = 0;
int entityEdit = 0;

// The dialog and its two fields, made the first time (and again when the
// form tree was emptied).
void makeEntityDialog()
{
    if (entityDialog && ui_state(entityDialog) != -1)
        return;
    const char* caption = "Error loading entity";
    entityDialog = ui_create(0, caption, "DIALOG");
    ui_intset1("ID", -1, entityDialog);
    ui_stset("SXYN", "100 100", entityDialog);
    entityEdit = ui_create(entityDialog, caption, "EDITTEXT");
    ui_intset1("ID", -1, entityEdit);
    ui_stset("PSXY", "10 10 80 80", entityEdit);
    ui_stset("L", "", entityEdit);
    ui_stset("ML", "1", entityEdit);
    ui_stset("RO", "1", entityEdit);
    const int button = ui_create(entityDialog, caption, "SYSBUTTON");
    ui_intset1("ID", 2, button);
    ui_stset("PSXY", "10 10 80 80", button);
    ui_stset("C", "wthis->pa()->s(0)", button);
}

const char* catalogue(int number)
{
    const char* text = msgText("_YR_ALL_", number);
    return text ? text : "";
}
} // namespace

int apfEntityErrorDialog()
{
    return entityDialog;
}

int apfEntityErrorEdit()
{
    return entityEdit;
}

HRESULT ErrorInApfGK::Highlight(LONG on)
{
    if (!on) {
        if (entityDialog && ui_state(entityDialog) != -1)
            ui_oicall(entityDialog, "S", "OFF");
        return S_OK;
    }
    yrw_area_s* previous = yrw_area_inquire();
    const bool switched = area_ && area_ != previous;
    if (switched)
        yrw_area_select(area_);
    makeEntityDialog();
    short type = 0;
    int mask = 0;
    edb_str_inq_value_mask(entityId_, &type, &mask);
    const char* typeName = entity_type_name(entityId_);
    short level = 0, colour = 0, lineType = 0, width = 0;
    eco3_attr_from_mask(mask, &level, &colour, &lineType, &width);
    const char* kind = catalogue(type >= 256 && type <= 767 ? 847 : 846);
    char text[512];
    std::snprintf(text, sizeof text, "ID: %d\r\n%s: %s\r\n%s: %s\r\n%s: %d\r\n", entityId_, catalogue(1172),
                  typeName ? typeName : "", catalogue(1586), kind, catalogue(1164), int(level));
    ui_stset("L", text, entityEdit);
    ui_oicall(entityDialog, "S", "ON");
    ui_intset1("ES", -1, entityEdit);
    if (switched)
        yrw_area_select(previous);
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
