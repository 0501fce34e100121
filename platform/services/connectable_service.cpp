#include "services/connectable_service.h"
#include "services/panelhub.h"

#include "com/class_factory.h"
#include "com/class_registry.h"
#include "win32/standin.h"

KvConnectableService::KvConnectableService(std::string component) : component_(std::move(component))
{
    kvStandinTrace(component_.c_str(), "create");
}

void KvConnectableService::finalRelease()
{
    application_.reset();
    kvStandinTrace(component_.c_str(), "release");
}

HRESULT KvConnectableService::GetTypeInfoCount(UINT* n)
{
    if (!n)
        return E_POINTER;
    *n = 0;
    return S_OK;
}

HRESULT KvConnectableService::GetTypeInfo(UINT, LCID, ITypeInfo** ti)
{
    if (ti)
        *ti = nullptr;
    return E_NOTIMPL;
}

HRESULT KvConnectableService::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*)
{
    return DISP_E_UNKNOWNNAME;
}

HRESULT KvConnectableService::Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*)
{
    return DISP_E_MEMBERNOTFOUND;
}

HRESULT KvConnectableService::connect(IDispatch* application, const char* how, LONG mode)
{
    kvStandinTrace(component_.c_str(), how, std::to_string(mode));
    if (!application)
        return E_POINTER;
    if (application_)
        return E_UNEXPECTED;
    application_ = application;
    return S_OK;
}

HRESULT KvConnectableService::disconnect(const char* how, LONG mode)
{
    kvStandinTrace(component_.c_str(), how, std::to_string(mode));
    if (!application_)
        return E_UNEXPECTED;
    application_.reset();
    return S_OK;
}

HRESULT KvConnectableService::OnConnection(IDispatch* application, ext_ConnectMode mode, IDispatch*, SAFEARRAY**)
{
    return connect(application, "OnConnection", mode);
}

HRESULT KvConnectableService::OnDisconnection(ext_DisconnectMode mode, SAFEARRAY**)
{
    return disconnect("OnDisconnection", mode);
}

HRESULT KvConnectableService::OnAddInsUpdate(SAFEARRAY**)
{
    kvStandinTrace(component_.c_str(), "OnAddInsUpdate");
    return S_OK;
}

HRESULT KvConnectableService::OnStartupComplete(SAFEARRAY**)
{
    kvStandinTrace(component_.c_str(), "OnStartupComplete");
    return S_OK;
}

HRESULT KvConnectableService::OnBeginShutdown(SAFEARRAY**)
{
    kvStandinTrace(component_.c_str(), "OnBeginShutdown");
    return S_OK;
}

HRESULT KvConnectableService::Connect(IDispatch* application, LONG mode, VARIANT)
{
    return connect(application, "Connect", mode);
}

HRESULT KvConnectableService::Disconnect(IDispatch*, LONG mode, VARIANT)
{
    return disconnect("Disconnect", mode);
}

HRESULT kvCreateConnectableService(const char* component, IUnknown** out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    if (component && std::string(component) == "Panelhub")
        return kvCreatePanelhubService(out);
    KvComObject<KvConnectableService>* s = nullptr;
    HRESULT hr = KvComObject<KvConnectableService>::createInstance(&s, component ? component : "service");
    if (FAILED(hr))
        return hr;
    return s->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(out));
}

namespace {

// A factory that makes connectable services under one component name.
class NamedFactory : public KvClassFactoryBase {
public:
    const char* component = "";
    HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override
    {
        if (!ppv)
            return E_POINTER;
        *ppv = nullptr;
        if (outer)
            return CLASS_E_NOAGGREGATION;
        KvComPtr<IUnknown> s;
        HRESULT hr = kvCreateConnectableService(component, s.put());
        return FAILED(hr) ? hr : s->QueryInterface(riid, ppv);
    }
};

HRESULT registerNamedClass(const CLSID& clsid, const char* progId, const char* component)
{
    KvComObject<NamedFactory>* f = nullptr;
    HRESULT hr = KvComObject<NamedFactory>::createInstance(&f);
    if (FAILED(hr))
        return hr;
    f->component = component;
    KvComPtr<IClassFactory> hold(f);
    return kvRegisterClass(clsid, progId, hold.get());
}

} // namespace

HRESULT kvRegisterServiceClasses()
{
    HRESULT first = S_OK;
    auto registerNamed = [&first](const CLSID& clsid, const char* progId, const char* component) {
        const HRESULT hr = registerNamedClass(clsid, progId, component);
        if (FAILED(hr) && SUCCEEDED(first))
            first = hr;
    };
    registerNamed(kvGuidLiteral("{7C3A1E40-2B6D-4E91-8F0A-5D4B3C2A1001}"), "CM.ConfigMgr", "CM.ConfigMgr");
    registerNamed(kvGuidLiteral("{7C3A1E40-2B6D-4E91-8F0A-5D4B3C2A1002}"), "StyleManager.StyleManagerAddIn",
                  "StyleManager.StyleManagerAddIn");
    registerNamed(kvGuidLiteral("{7C3A1E40-2B6D-4E91-8F0A-5D4B3C2A1004}"), "ExpressionEditorService.ServicePlugin",
                  "ExpressionEditorService.ServicePlugin");
    registerNamed(kvGuidLiteral("{7C3A1E40-2B6D-4E91-8F0A-5D4B3C2A1005}"), "TempVariableService.ServicePlugin",
                  "TempVariableService.ServicePlugin");
    registerNamed(kvGuidLiteral("{7C3A1E40-2B6D-4E91-8F0A-5D4B3C2A1006}"), "InputValidator.ServicePlugin",
                  "InputValidator.ServicePlugin");
    registerNamed(kvGuidLiteral("{7C3A1E40-2B6D-4E91-8F0A-5D4B3C2A1007}"), "CommandService.CommandManager",
                  "CommandService.CommandManager");
    registerNamed(CLSID_InputCoordAddIn, nullptr, "InputCoord.AddIn");
    registerNamed(CLSID_InputCoordTool, nullptr, "InputCoord.Tool");
    registerNamed(CLSID_UserCommandFactory, nullptr, "UserCommandFactory");
    return first;
}
