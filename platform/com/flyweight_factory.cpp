#include "com/flyweight_factory.h"

#include "com/class_factory.h"
#include "com/com_object.h"
#include "com/dispatch_stub.h"

namespace {

class Flyweight : public IDispatch {
public:
    using KvInterfaceTable = KvInterfaceMap<KvEntry<IDispatch>>;

    void attach(IDispatch* target)
    {
        target->AddRef();
        target_ = target;
    }
    void finalRelease()
    {
        if (target_)
            target_->Release();
        target_ = nullptr;
    }

    HRESULT GetTypeInfoCount(UINT* n) override { return target_->GetTypeInfoCount(n); }
    HRESULT GetTypeInfo(UINT index, LCID lcid, ITypeInfo** ti) override
    {
        return target_->GetTypeInfo(index, lcid, ti);
    }
    HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) override
    {
        return target_->GetIDsOfNames(riid, names, count, lcid, ids);
    }
    HRESULT Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                   EXCEPINFO* excep, UINT* argErr) override
    {
        return target_->Invoke(id, riid, lcid, flags, params, result, excep, argErr);
    }

private:
    IDispatch* target_ = nullptr;
};

class FlyWeightFactory : public KvDispatchStub<IFlyWeightFactory> {
public:
    using KvInterfaceTable =
        KvInterfaceMap<KvEntry<IFlyWeightFactory>, KvEntryVia<IDispatch, IFlyWeightFactory>>;

    HRESULT Create(IDispatch* target, IDispatch** out) override
    {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        if (!target)
            return E_POINTER;
        KvComObject<Flyweight>* made = nullptr;
        const HRESULT hr = KvComObject<Flyweight>::createInstance(&made);
        if (FAILED(hr))
            return hr;
        made->attach(target);
        made->AddRef();
        *out = made;
        return S_OK;
    }
};

} // namespace

HRESULT kvNewFlyWeightFactoryFactory(IClassFactory** out)
{
    return kvMakeClassFactory<KvStdClassFactory, FlyWeightFactory>(out);
}
