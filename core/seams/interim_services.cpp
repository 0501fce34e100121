#include "core/seams/interim_services.h"

#include "com/class_registry.h"
#include "com/kv_appl_typelib.h"
#include "model/seams/application_services.h"
#include "services/addin.h"
#include "win32/modules.h"

namespace {

HRESULT createByName(const char* name, REFIID riid, void** out)
{
    CLSID clsid{};
    HRESULT hr = kvGuidFromText(name, clsid) ? S_OK : CLSIDFromProgID(kvUtf8ToUtf16(name).c_str(), &clsid);
    if (FAILED(hr))
        return hr;
    return CoCreateInstance(clsid, nullptr, CLSCTX_ALL, riid, out);
}

KvComPtr<IDispatch> applicationDispatch()
{
    KvComPtr<IDispatch> d;
    if (IApplication* app = theApplication())
        app->QueryInterface(IID_IDispatch, d.putVoid());
    return d;
}

} // namespace

KvComPtr<IDictionary> interimDictionary()
{
    KvComPtr<IDictionary> d;
    if (IApplication* app = theApplication())
        app->get_Dictionary(d.put());
    return d;
}

HRESULT interimConnectServicePlugin(const char* progId, const char* key)
{
    KvComPtr<IKVServicePlugin> plugin;
    HRESULT hr = createByName(progId, kv_iid_of<IKVServicePlugin>, plugin.putVoid());
    if (FAILED(hr))
        return hr;
    hr = plugin->Connect(applicationDispatch().get(), 1, KvVariant());
    if (FAILED(hr))
        return hr;
    KvComPtr<IDictionary> dict = interimDictionary();
    if (!dict)
        return E_POINTER;
    KvComPtr<IDispatch> d;
    plugin->QueryInterface(IID_IDispatch, d.putVoid());
    return kvDictionaryAddObject(dict.get(), key, d.get());
}

void interimDisconnectServicePlugin(const char* key)
{
    KvComPtr<IDictionary> dict = interimDictionary();
    if (!dict || !kvDictionaryExists(dict.get(), key))
        return;
    KvVariant item;
    if (SUCCEEDED(kvDictionaryGet(dict.get(), key, &item)))
        kvDictionaryRemove(dict.get(), key);
    if (item.vt != VT_DISPATCH || !item.pdispVal)
        return;
    KvComPtr<IKVServicePlugin> plugin;
    if (SUCCEEDED(item.pdispVal->QueryInterface(kv_iid_of<IKVServicePlugin>, plugin.putVoid())))
        plugin->Disconnect(applicationDispatch().get(), 0, KvVariant());
}

HRESULT interimConnectLibrary(const char* module, const char* entry, const char* key, KvComPtr<IUnknown>* keep)
{
    HMODULE lib = LoadLibraryA(module);
    if (!lib)
        return E_FAIL;
    auto fn = reinterpret_cast<KvServiceEntry>(GetProcAddress(lib, entry));
    if (!fn)
        return E_FAIL; // the library stays loaded for the process, like a service library
    KvComPtr<IUnknown> service;
    HRESULT hr = fn(service.put());
    if (FAILED(hr))
        return hr;
    KvComPtr<IKVServicePlugin> plugin;
    hr = service->QueryInterface(kv_iid_of<IKVServicePlugin>, plugin.putVoid());
    if (SUCCEEDED(hr))
        hr = plugin->Connect(applicationDispatch().get(), 1, KvVariant());
    if (FAILED(hr))
        return hr;
    if (keep)
        *keep = service;
    if (!key)
        return S_OK;
    KvComPtr<IDictionary> dict = interimDictionary();
    KvComPtr<IDispatch> d;
    service->QueryInterface(IID_IDispatch, d.putVoid());
    return dict ? kvDictionaryAddObject(dict.get(), key, d.get()) : E_POINTER;
}

void interimDisconnectKept(KvComPtr<IUnknown>& kept)
{
    if (!kept)
        return;
    KvComPtr<IKVServicePlugin> plugin;
    if (SUCCEEDED(kept->QueryInterface(kv_iid_of<IKVServicePlugin>, plugin.putVoid())))
        plugin->Disconnect(applicationDispatch().get(), 0, KvVariant());
    kept.reset();
}

HRESULT interimConnectAddIn(const char* progIdOrClsid, LONG mode, KvComPtr<IUnknown>& keep)
{
    KvComPtr<_IDTExtensibility2> addIn;
    HRESULT hr = createByName(progIdOrClsid, kv_iid_of<_IDTExtensibility2>, addIn.putVoid());
    if (FAILED(hr))
        return hr;
    hr = addIn->OnConnection(applicationDispatch().get(), static_cast<ext_ConnectMode>(mode), nullptr, nullptr);
    if (FAILED(hr))
        return hr;
    keep.attach(addIn.detach());
    return S_OK;
}

void interimDisconnectAddIn(KvComPtr<IUnknown>& kept)
{
    if (!kept)
        return;
    KvComPtr<_IDTExtensibility2> addIn;
    if (SUCCEEDED(kept->QueryInterface(kv_iid_of<_IDTExtensibility2>, addIn.putVoid())))
        addIn->OnDisconnection(ext_dm_HostShutdown, nullptr);
    kept.reset();
}
