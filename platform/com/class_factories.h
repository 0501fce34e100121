// The two class-object kinds of an in-process server's object map.
//
// KvStdClassFactory<T> (class_factory.h): a new KvComObject<T> on every
// CreateInstance; aggregation refused.
//
// KvSingletonClassFactory<T>: the first CreateInstance creates one object
// (its finalConstruct included) and keeps it; every later call hands out
// that same object. The result of the first creation is remembered: when it
// failed, every later call answers the same failure without trying again.
// Aggregation is refused (CLASS_E_NOAGGREGATION). The factory releases the
// kept object when it is destroyed, or earlier through releaseInstance.
#pragma once

#include "com/class_factory.h"
#include "com/com_object.h"

#include <mutex>

template <class T>
class KvSingletonClassFactory : public KvClassFactoryBase {
public:
    HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override
    {
        if (!ppv)
            return E_POINTER;
        *ppv = nullptr;
        if (outer)
            return CLASS_E_NOAGGREGATION;
        std::lock_guard<std::mutex> lock(mutex_);
        if (!tried_) {
            tried_ = true;
            KvComObject<T>* obj = nullptr;
            result_ = KvComObject<T>::createInstance(&obj);
            if (SUCCEEDED(result_))
                instance_ = static_cast<IUnknown*>(KvInterfaceMap_identity(obj));
        }
        if (FAILED(result_))
            return result_;
        if (!instance_)
            return E_UNEXPECTED; // released by releaseInstance
        return instance_->QueryInterface(riid, ppv);
    }

    // Drops the kept object (the module does this when it ends).
    void releaseInstance()
    {
        KvComPtr<IUnknown> old;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            old.attach(instance_.detach());
        }
    }

    ~KvSingletonClassFactory() { releaseInstance(); }

private:
    template <class Obj>
    static IUnknown* KvInterfaceMap_identity(Obj* obj)
    {
        return T::KvInterfaceTable::identity(static_cast<T*>(obj));
    }

    std::mutex mutex_;
    bool tried_ = false;
    HRESULT result_ = S_OK;
    KvComPtr<IUnknown> instance_;
};

// A factory of kind F<T> as a new IClassFactory reference.
template <template <class> class F, class T>
HRESULT kvMakeClassFactory(IClassFactory** out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    KvComObject<F<T>>* f = nullptr;
    HRESULT hr = KvComObject<F<T>>::createInstance(&f);
    if (FAILED(hr))
        return hr;
    f->AddRef();
    *out = f;
    return S_OK;
}
