#include "model/seams/error_system.h"

#include "core/app/application.h"
#include "core/app/event_manager_registration.h"
#include "core/seams/application_neighbours.h"
#include "model/params/yrp_store.h"
#include "model/seams/params_neighbours.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

ErrorDialogRunner& dialogRunner()
{
    static ErrorDialogRunner runner;
    return runner;
}

std::string describe(IErrorInfo* error)
{
    BSTR text = nullptr;
    if (!error || FAILED(error->GetDescription(&text)) || !text)
        return {};
    std::string s = kvBstrToUtf8(text);
    SysFreeString(text);
    return s;
}

// The width of a label in the list's font: a fixed-pitch stand-in of 6
// units a character.
int textWidth(const std::string& text)
{
    return static_cast<int>(text.size()) * 6;
}

void setHighlight(IErrorInfo* error, LONG on)
{
    KvComPtr<Iq8error> q;
    if (error && SUCCEEDED(error->QueryInterface(kv_iid_of<Iq8error>, q.putVoid())))
        q->Highlight(on);
}

} // namespace

void setErrorDialogRunner(ErrorDialogRunner runner)
{
    dialogRunner() = std::move(runner);
}

CErrorSystem::CErrorSystem()
{
    levels_.emplace_front();
}

CErrorSystem::~CErrorSystem()
{
    clearAll();
}

void CErrorSystem::finalRelease()
{
    clearAll();
}

HRESULT CErrorSystem::addError(IErrorInfo* error)
{
    if (!error)
        return E_POINTER;
    error->AddRef();
    std::list<IErrorInfo*>& level = levels_.front();
    LONG severity = 0;
    KvComPtr<Iq8error> q;
    if (SUCCEEDED(error->QueryInterface(kv_iid_of<Iq8error>, q.putVoid()))) {
        if (!level.empty()) {
            level.front()->AddRef();
            q->SetNextError(level.front()); // hands over the added reference
        }
        q->get_Severity(&severity);
    }
    maxSeverity_ = std::max(maxSeverity_, severity);
    level.push_front(error);
    return S_OK;
}

HRESULT CErrorSystem::addErrorUnkn(IUnknown* error)
{
    if (!error)
        return E_POINTER;
    KvComPtr<Iq8error> q;
    const HRESULT hr = error->QueryInterface(kv_iid_of<Iq8error>, q.putVoid());
    if (FAILED(hr))
        return hr;
    return addError(q.get());
}

HRESULT CErrorSystem::prevErrorsHandled()
{
    levels_.emplace_front();
    return S_OK;
}

HRESULT CErrorSystem::clearAll()
{
    // Moved out first: a release may run code that reaches this system.
    std::list<std::list<IErrorInfo*>> old;
    old.swap(levels_);
    levels_.emplace_front();
    for (auto& level : old)
        for (IErrorInfo* e : level)
            e->Release();
    return S_OK;
}

HRESULT CErrorSystem::getLastError(IErrorInfo** error)
{
    if (!error)
        return E_POINTER;
    *error = levels_.front().empty() ? nullptr : levels_.front().front();
    if (*error)
        (*error)->AddRef();
    return S_OK;
}

HRESULT CErrorSystem::getLastErrorUnkn(IUnknown** error)
{
    if (!error)
        return E_POINTER;
    *error = nullptr;
    KvComPtr<IErrorInfo> last;
    getLastError(last.put());
    if (last)
        last->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(error));
    return S_OK;
}

HRESULT CErrorSystem::firstError(IErrorInfo** error)
{
    if (!error)
        return E_POINTER;
    *error = nullptr;
    for (auto& level : levels_) {
        if (!level.empty()) {
            *error = level.front();
            (*error)->AddRef();
            break;
        }
    }
    return S_OK;
}

HRESULT CErrorSystem::manageAllErrors(LONG options)
{
    HRESULT result = S_OK;
    if (!(options & ME_NO_HANDLE_ERR)) {
        // A snapshot: handlers may add to this system.
        std::vector<std::pair<KvComPtr<IErrorInfo>, bool>> walk;
        bool firstLevel = true;
        for (auto& level : levels_) {
            for (IErrorInfo* e : level)
                walk.emplace_back(KvComPtr<IErrorInfo>(e), firstLevel);
            firstLevel = false;
        }
        bool mainDone = false;
        for (auto& [error, inFirstLevel] : walk) {
            KvComPtr<Iq8error> q;
            if (FAILED(error->QueryInterface(kv_iid_of<Iq8error>, q.putVoid())))
                continue;
            if (!mainDone) {
                result = q->HandleError(HE_MAIN_ERROR, nullptr);
                mainDone = true;
            } else {
                q->HandleError(inFirstLevel ? HE_SECONDARY_ERROR : HE_HANDLED_ERROR, nullptr);
            }
        }
    }
    if (!(options & ME_NO_SHOW_ERRS))
        showErrors(nullptr);
    return result;
}

int CErrorSystem::showErrors(const char* const* labels)
{
    KvComPtr<IErrorInfo> first;
    firstError(first.put());
    const std::string mainText = describe(first.get());
    if (journalMessageHook(2, "ErrorSystem", mainText.c_str()) >= 1)
        return 0;

    int labelCount = 0;
    if (labels)
        while (labels[labelCount])
            ++labelCount;

    ErrorDialogLayout layout;
    std::vector<IErrorInfo*> lineErrors; // the described errors, in list order
    bool firstLine = true;
    for (auto& level : levels_) {
        bool levelStart = true;
        for (IErrorInfo* e : level) {
            const std::string text = describe(e);
            if (text.empty())
                continue;
            if (firstLine) {
                layout.mainText = text;
                firstLine = false;
                if (mainErrorNotListed_) {
                    levelStart = false;
                    continue;
                }
            }
            layout.lines.push_back(levelStart ? text : " - " + text);
            lineErrors.push_back(e);
            levelStart = false;
        }
    }
    if (layout.mainText.empty() && layout.lines.empty())
        return cpIsPlayingBeforeVersion(14) ? labelCount - 1 : 0;
    const std::size_t described = lineErrors.size() + (mainErrorNotListed_ ? 1 : 0);

    if (!caption_.empty()) {
        layout.caption = caption_;
    } else {
        const char* c = msgText("_CP_ERROR", maxSeverity_ < 0 ? 29 : 22);
        layout.caption = c ? c : "";
    }

    if (labelCount == 0)
        layout.buttons.push_back("OK");
    else
        for (int k = 0; k < labelCount; ++k)
            layout.buttons.push_back(labels[k]);
    int width = 0;
    for (const std::string& b : layout.buttons)
        width = std::max(width, textWidth(b));
    width = std::max(width + 10, 50);
    layout.buttonWidth = width;
    char text[64];
    for (std::size_t k = 0; k < layout.buttons.size(); ++k) {
        std::snprintf(text, sizeof text, "%d %d %d %d", 140, 5 + 20 * static_cast<int>(k), width, 15);
        layout.buttonPositions.push_back(text);
    }
    int y = 5 + 20 * static_cast<int>(layout.buttons.size());
    if (described > 1) {
        y = std::max(y, 65);
        layout.moreButton = true;
        std::snprintf(text, sizeof text, "5 %d 60 10", y - 15);
        layout.morePosition = text;
    } else {
        y = std::max(y, 51);
    }
    layout.height = y;
    IErrorInfo* highlighted = levels_.front().empty() ? nullptr : levels_.front().front();
    setHighlight(highlighted, 1);

    char pending[8] = "";
    yrp_get_gcv(12416, sizeof pending, pending);
    const bool playing = cpIsPlaying() != 0;
    layout.visible = pending[0] == '\0' && (!playing || cpIsPlayingBeforeVersion(30));
    // The semi-modal events bracket the input of journals from version 72 on.
    const bool semimodal = cpIsPlayingBeforeVersion(72) == 0;
    if (semimodal)
        kemFireSimpleEvent("semimodal_enter", 3, nullptr, 0);

    int result = -1;
    const ErrorDialogRunner& run = dialogRunner();
    for (;;) {
        const int n = run ? run(layout) : kErrorDialogEndOfInput;
        if (n == kErrorDialogEndOfInput)
            break;
        if (n == -1000) {
            layout.height = y + 115;
            layout.moreButton = false; // disabled once used
            continue;
        }
        if (n < 0) {
            result = -n - 1;
            break;
        }
        if (static_cast<std::size_t>(n) < lineErrors.size()) {
            setHighlight(highlighted, 0);
            highlighted = lineErrors[static_cast<std::size_t>(n)];
            setHighlight(highlighted, 1);
        }
    }
    if (semimodal)
        kemFireSimpleEvent("semimodal_exit", 3, nullptr, 0);
    setHighlight(highlighted, 0);
    layout.visible = false;
    return result;
}

HRESULT createErrorSystem(IErrorSystem** out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    KvComObject<CErrorSystem>* obj = nullptr;
    const HRESULT hr = KvComObject<CErrorSystem>::createInstance(&obj);
    if (FAILED(hr))
        return E_OUTOFMEMORY;
    obj->AddRef();
    *out = obj;
    return S_OK;
}

// ---- the application's stack of error systems ---------------------------------------

namespace {
// Front: the top. One reference each.
std::list<IErrorSystem*> gApplErrorStack;
} // namespace

std::size_t applErrorStackSize()
{
    return gApplErrorStack.size();
}

KvComPtr<IApplError> theApplError()
{
    KvComPtr<IApplError> e;
    if (IApplication* app = theApplication())
        app->QueryInterface(kv_iid_of<IApplError>, e.putVoid());
    return e;
}

HRESULT CApplication::getSysError(IErrorSystem** out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    if (gApplErrorStack.empty()) {
        IErrorSystem* created = nullptr;
        if (FAILED(createErrorSystem(&created)))
            return E_OUTOFMEMORY;
        gApplErrorStack.push_front(created);
    }
    *out = gApplErrorStack.front();
    (*out)->AddRef();
    return S_OK;
}

HRESULT CApplication::sysError(IDispatch** out)
{
    if (!out)
        return E_POINTER;
    IErrorSystem* system = nullptr;
    const HRESULT hr = getSysError(&system);
    *out = system;
    return hr;
}

HRESULT CApplication::pushSysError(IErrorSystem* system)
{
    if (!system && FAILED(createErrorSystem(&system)))
        return E_OUTOFMEMORY;
    gApplErrorStack.push_front(system);
    return S_OK;
}

HRESULT CApplication::popSysError()
{
    if (gApplErrorStack.empty())
        return S_OK;
    IErrorSystem* top = gApplErrorStack.front();
    gApplErrorStack.pop_front();
    top->Release();
    return S_OK;
}

HRESULT CApplication::clearAll()
{
    while (!gApplErrorStack.empty())
        popSysError();
    return S_OK;
}
