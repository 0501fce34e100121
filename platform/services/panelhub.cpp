#include "services/panelhub.h"

#include "com/dispatch_stub.h"

namespace {

template <class I>
class Part : public KvDispatchStub<I> {
public:
    using KvInterfaceTable = KvInterfaceMap<KvEntry<I>, KvEntryVia<IDispatch, I>>;
};

class PanelhubService : public KvConnectableService, public IPanelhubPlugin {
public:
    using KvInterfaceTable =
        KvInterfaceMap<KvEntry<_IDTExtensibility2>, KvEntry<IKVServicePlugin>,
                       KvEntryVia<IDispatch, _IDTExtensibility2>, KvEntry<IPanelhubPlugin>>;

    PanelhubService() : KvConnectableService("Panelhub") {}

    using KvConnectableService::AddRef;
    using KvConnectableService::QueryInterface;
    using KvConnectableService::Release;

    HRESULT GetTypeInfoCount(UINT* n) override { return KvConnectableService::GetTypeInfoCount(n); }
    HRESULT GetTypeInfo(UINT i, LCID l, ITypeInfo** ti) override { return KvConnectableService::GetTypeInfo(i, l, ti); }
    HRESULT GetIDsOfNames(REFIID r, LPOLESTR* n, UINT c, LCID l, DISPID* d) override
    {
        return KvConnectableService::GetIDsOfNames(r, n, c, l, d);
    }
    HRESULT Invoke(DISPID d, REFIID r, LCID l, WORD f, DISPPARAMS* p, VARIANT* v, EXCEPINFO* e, UINT* a) override
    {
        return KvConnectableService::Invoke(d, r, l, f, p, v, e, a);
    }

    HRESULT get_Name(BSTR* out) override
    {
        if (!out)
            return E_POINTER;
        *out = kvBstrFromUtf8("Panelhub");
        return S_OK;
    }
    HRESULT GetPartC(IUnknown** out) override { return make<IPanelhubPartC>(out); }
    HRESULT GetPartA(IUnknown** out) override { return make<IPanelhubPartA>(out); }
    HRESULT GetPartB(IUnknown** out) override { return make<IPanelhubPartB>(out); }

private:
    template <class I>
    HRESULT make(IUnknown** out)
    {
        if (!out)
            return E_POINTER;
        return KvComObject<Part<I>>::createInstance(IID_IUnknown, reinterpret_cast<void**>(out));
    }
};

} // namespace

HRESULT kvCreatePanelhubService(IUnknown** out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    KvComObject<PanelhubService>* s = nullptr;
    HRESULT hr = KvComObject<PanelhubService>::createInstance(&s);
    if (FAILED(hr))
        return hr;
    return static_cast<_IDTExtensibility2*>(s)->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(out));
}
