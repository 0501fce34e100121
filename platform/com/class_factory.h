// Class factories for objects built with KvComObject.
//
// KvClassFactoryBase implements the interface table and LockServer; a factory
// kind derives from it and supplies CreateInstance. Both kinds refuse
// aggregation (CLASS_E_NOAGGREGATION):
//   KvStdClassFactory<T>        a new KvComObject<T> on every call;
//   KvSingletonClassFactory<T>  the first call creates one object (its
//                               finalConstruct included) and keeps it; every
//                               later call hands out that same object. The
//                               result of the first creation is remembered:
//                               when it failed, every later call answers the
//                               same failure without trying again.
//
// Registering a class in one line, e.g. in a component's registration
// function:
//     kvRegisterStdClass<Widget>(CLSID_Widget, "Kelvora.Widget");
#pragma once

#include "com/class_registry.h"
#include "com/com_object.h"
#include "com/unknown.h"

#include <mutex>

class KvClassFactoryBase : public IClassFactory {
public:
    using KvInterfaceTable = KvInterfaceMap<KvEntry<IClassFactory>>;

    // Objects live in this process, which stays loaded: nothing to count.
    HRESULT LockServer(BOOL) override { return S_OK; }
};

template <class T>
class KvStdClassFactory : public KvClassFactoryBase {
public:
    HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override {
        if (!ppv) return E_POINTER;
        *ppv = nullptr;
        if (outer) return CLASS_E_NOAGGREGATION;
        return KvComObject<T>::createInstance(riid, ppv);
    }
};

// Makes a standard factory for T and registers it under clsid (and progId,
// which may be null).
template <class T>
HRESULT kvRegisterStdClass(REFCLSID clsid, const char* progId) {
    KvComObject<KvStdClassFactory<T>>* factory = nullptr;
    HRESULT hr = KvComObject<KvStdClassFactory<T>>::createInstance(&factory);
    if (FAILED(hr)) return hr;
    KvComPtr<IClassFactory> hold(factory);  // the table takes its own reference
    return kvRegisterClass(clsid, progId, hold.get());
}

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
                instance_ = T::KvInterfaceTable::identity(static_cast<T*>(obj));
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
    std::mutex mutex_;
    bool tried_ = false;
    HRESULT result_ = S_OK;
    KvComPtr<IUnknown> instance_;
};

// A factory of kind F<T> (KvStdClassFactory, KvSingletonClassFactory) as a
// new IClassFactory reference, for an object map entry.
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
