#include "core/app/kv_initializer.h"

#include "core/app/application.h"
#include "core/app/command_loop.h"
#include "core/app/kv_appl_module.h"
#include "core/app/startup.h"
#include "core/app/exception_handling.h"
#include "core/seams/application_neighbours.h"

#include <cstdio>

char applCompanyName[64] = "";
char applProductName[64] = "";

CKvInitializer::CKvInitializer()
{
    kvApplModule().lock();
}

CKvInitializer::~CKvInitializer()
{
    kvApplModule().unlock();
}

HRESULT CKvInitializer::KvAtldll_register(LONG registering)
{
    return registering ? DllRegisterServer() : DllUnregisterServer();
}

HRESULT CKvInitializer::KvAtldll_getclassobject(REFCLSID rclsid, REFIID riid, void** ppv)
{
    return DllGetClassObject(rclsid, riid, ppv);
}

LONG CKvInitializer::KvExceptionFilter(unsigned exc)
{
    return applExceptionFilter(exc);
}

void CKvInitializer::KvMainCommandLoop()
{
    applMainCommandLoop();
}

// The start-up sequence reports an early stop (its callbacks could not be
// registered, no first document, or no application object): the core then
// has no services, and the host must not go on to the command loop.
HRESULT CKvInitializer::KvMainInit(LONG argc, char** argv)
{
    return applMainInit(static_cast<int>(argc), argv) == 0 ? S_OK : E_FAIL;
}

HRESULT CKvInitializer::KvExceptionCleanupOrExit(LONG exc, LONG, void** stack, LONG entries)
{
    applExceptionCleanupOrExit(static_cast<int>(exc), stack, static_cast<int>(entries < 0 ? 0 : entries));
    return S_OK;
}

HRESULT CKvInitializer::CreateApplicationObject(LONG isAutomated, IUnknown** pAppl)
{
    if (!pAppl)
        return E_POINTER;
    *pAppl = nullptr;
    CApplication* created = nullptr;
    HRESULT hr = createApplicationObject(&created);
    if (FAILED(hr))
        return hr;
    IApplication* app = nullptr;
    hr = static_cast<IApplication*>(created)->QueryInterface(kv_iid_of<IApplication>, reinterpret_cast<void**>(&app));
    static_cast<IApplication*>(created)->Release();
    if (FAILED(hr) || !app)
        return FAILED(hr) ? hr : E_NOINTERFACE;
    *pAppl = app;
    const VARIANT_BOOL on = isAutomated ? VARIANT_FALSE : VARIANT_TRUE;
    app->put_Interactive(on);
    app->put_Visible(on);
    setTheApplication(app);
    if (KvApplication* kv = theKvApplication())
        kv->setApplicationType(0);
    std::snprintf(applCompanyName, sizeof applCompanyName, "%s", "Ostrand");
    std::snprintf(applProductName, sizeof applProductName, "%s", "Kelvora");
    if (!isAutomated)
        startBrowserDdeServer(0);
    return hr;
}
