// Construction, tear-down and user-interface state of the application
// object, and the process-wide accessors.

#include "core/app/application.h"
#include "core/app/main_initialization.h"

#include "automation/services/startup_services.h"
#include "baselib/baselib.h"
#include "com/class_registry.h"
#include "core/app/event_manager_registration.h"
#include "core/app/kv_appl_module.h"
#include "core/app/com_addins.h"
#include "core/seams/plugin_interface.h"
#include "core/seams/application_neighbours.h"
#include "formlib/formlib.h"
#include "rasterlib/rasterlib.h"
#include "variables/measure_unit_service.h"
#include "win32/message_box.h"

#include <cstdio>

namespace {

// The one application object whose construction owns the process-wide
// services, and the interface published as theApplication.
CApplication* gLiveApplication = nullptr;
IApplication* gTheApplication = nullptr;

} // namespace

// ---- failure messages ----------------------------------------------------

void applShowFailure(const char* text, HRESULT hr, const char* caption)
{
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, "%s\n%s 0x%x.\n", text ? text : "", "Error Code: ",
                  static_cast<unsigned>(hr));
    MessageBoxA(nullptr, buffer, caption ? caption : "Kelvora", MB_OK);
}

void applFatalFailure(const char* text, HRESULT hr, const char* caption)
{
    applShowFailure(text, hr, caption);
    stexit_(1);
}

// ---- process-wide accessors -------------------------------------------------

IApplication* theApplication()
{
    return gTheApplication;
}

YrApplication* theYrApplication()
{
    CApplication* a = toCApplication(gTheApplication);
    return a ? static_cast<YrApplication*>(a) : nullptr;
}

KvApplication* theKvApplication()
{
    CApplication* a = toCApplication(gTheApplication);
    return a ? static_cast<KvApplication*>(a) : nullptr;
}

void setTheApplication(IUnknown* application)
{
    if (!application)
        return;
    IApplication* app = nullptr;
    if (SUCCEEDED(application->QueryInterface(kv_iid_of<IApplication>, reinterpret_cast<void**>(&app)))) {
        gTheApplication = app;
        app->Release(); // no reference is held
    }
}

KvApplication* toKvApplication(YrApplication* app)
{
    return app ? static_cast<KvApplication*>(static_cast<CApplication*>(app)) : nullptr;
}

YrApplication* toYrApplication(KvApplication* app)
{
    return app ? static_cast<YrApplication*>(static_cast<CApplication*>(app)) : nullptr;
}

CApplication* toCApplication(IApplication* app)
{
    return app ? static_cast<CApplication*>(app) : nullptr;
}

HRESULT createApplicationObject(CApplication** out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    KvComObject<CApplication>* obj = nullptr;
    HRESULT hr = KvComObject<CApplication>::createInstance(&obj);
    if (FAILED(hr))
        return hr;
    obj->AddRef();
    *out = obj;
    return S_OK;
}

// ---- construction ------------------------------------------------------------

CApplication::CApplication()
{
    kvApplModule().lock();
}

CApplication::~CApplication()
{
    kvApplModule().unlock();
}

HRESULT CApplication::initialize()
{
    // The services below are process-wide (event manager globals, the
    // dictionary entries of the shared services): a second application
    // object would take them over from the first. It is refused before it
    // touches anything.
    if (gLiveApplication)
        return E_UNEXPECTED;
    gLiveApplication = this;
    ownsProcessServices_ = true;

    // 1-2. The service dictionary, keys compared without regard to case.
    CLSID clsid{};
    HRESULT hr = CLSIDFromProgID(u"Scripting.Dictionary", &clsid);
    if (SUCCEEDED(hr))
        hr = CoCreateInstance(clsid, nullptr, CLSCTX_ALL, kv_iid_of<IDictionary>, dictionary_.putVoid());
    if (FAILED(hr))
        applFatalFailure("KV Failure: Scripting.Dictionary Initialization.", hr);
    dictionary_->put_CompareMode(TextCompare);

    // 3-4. The collections; a failure leaves the member null.
    createDocumentsCollection(documents_.put());
    createCOMAddInsCollection(addIns_.put());

    // 5. The user interface of the outside libraries is off until the host
    // switches it on.
    gr_tr_s_interactive(0);
    gc_block_messages(1);
    gccenput("INTERACTIVE", "0");
    ui_intset1("INTERACTIVE", 0, 1);
    gccenput("VISIBLE", "0");
    ui_intset1("VISIBLE", 0, 1);
    gr_wm_s_visible(0);

    // 6. The event manager.
    hr = registerEventManager(dictionary_.get());
    if (FAILED(hr))
        applFatalFailure("KV Failure: Event Manager Initialization.", hr);

    // 7-12. Shared services; each reports its own failure.
    flyweightFactoryInit();
    registerSmartIdManager(dictionary_.get());
    registerPreviewObjFactory(dictionary_.get());
    registerEntityManager(dictionary_.get());
    geomObjectHelperRegister(dictionary_.get());
    registerSMObjectHelper(dictionary_.get());

    // 13. The measure units decide whether the object is usable.
    hr = muCreateManager(dictionary_.get());
    if (SUCCEEDED(hr) && !gTheApplication)
        setTheApplication(static_cast<IApplication*>(this));
    return hr;
}

void CApplication::finalRelease()
{
    if (!ownsProcessServices_)
        return; // refused at construction: nothing was set up
    documents_.reset();
    IDictionary* dict = dictionary_.get();
    if (dict) {
        muReleaseManager(dict);
        unregisterEventManager(dict);
    }
    flyweightFactoryRelease();
    if (dict) {
        unregisterSmartIdManager(dict);
        unregisterPreviewObjFactory(dict);
        unregisterEntityManager(dict);
        geomObjectHelperUnregister(dict);
        unregisterSMObjectHelper(dict);
        dict->RemoveAll();
    }
    dictionary_.reset();
    addIns_.reset();
    delete autoSave_;
    autoSave_ = nullptr;
    shutdownDocumentServices();
    releaseHatchPatternServer();

    // The object is gone: nothing may reach it through the global any more.
    if (gTheApplication == static_cast<IApplication*>(this))
        gTheApplication = nullptr;
    gLiveApplication = nullptr;
    ownsProcessServices_ = false;
}

void applicationTearDown()
{
    if (gLiveApplication)
        gLiveApplication->finalRelease();
}

// ---- dictionary, visible and interactive ---------------------------------------

HRESULT CApplication::get_Documents(IDocuments** out)
{
    return applicationDocuments(out);
}

HRESULT CApplication::get_Dictionary(IDictionary** out)
{
    if (!out)
        return E_POINTER;
    return dictionary_.copyTo(out);
}

HRESULT CApplication::get_Visible(VARIANT_BOOL* out)
{
    if (!out)
        return E_POINTER;
    *out = visible_ ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

HRESULT CApplication::get_Interactive(VARIANT_BOOL* out)
{
    if (!out)
        return E_POINTER;
    *out = interactive_ ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

void CApplication::setInteractiveEnvironment(bool on)
{
    gr_tr_s_interactive(on ? 1 : 0);
    gc_block_messages(on ? 0 : 1);
    gccenput("INTERACTIVE", on ? "1" : "0");
    ui_intset1("INTERACTIVE", on ? 1 : 0, 1);
}

void CApplication::setVisibleEnvironment(bool on)
{
    gccenput("VISIBLE", on ? "1" : "0");
    ui_intset1("VISIBLE", on ? 1 : 0, 1);
    gr_wm_s_visible(on ? 1 : 0);
}

HRESULT CApplication::put_Visible(VARIANT_BOOL value)
{
    const LONG now = value != VARIANT_FALSE ? 1 : 0;
    if (now == visible_)
        return S_OK;
    visible_ = now;
    fireInteractiveChangeEvent(this, now);
    setVisibleEnvironment(now != 0);
    if (!now) {
        gr_ev_put_command("END_GR");
    } else if (!interactive_) {
        gr_ev_put_command("INIT_GR");
        muStartUI();
        loadCommandListOnce();
        gr_ev_put_command("DOC.SHOWALL");
    }
    return S_OK;
}

HRESULT CApplication::put_Interactive(VARIANT_BOOL value)
{
    const LONG now = value != VARIANT_FALSE ? 1 : 0;
    if (now == interactive_)
        return S_OK;
    interactive_ = now;
    setInteractiveEnvironment(now != 0);
    fireVisibleChangeEvent(this, now);
    if (now) {
        ++externalConnections_;
        if (visible_)
            gr_ev_put_command("END_GR");
        applIssueStartCommand(0);
    } else {
        --externalConnections_;
        applExternalConnectionReleased(this, externalConnections_);
    }
    return S_OK;
}
