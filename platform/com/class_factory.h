// Class factories for objects built with KvComObject.
//
// KvClassFactoryBase implements the interface table and LockServer; a factory
// kind derives from it and supplies CreateInstance. KvStdClassFactory<T>
// makes a new KvComObject<T> on every call and refuses aggregation.
//
// Registering a class in one line, e.g. when a library loads:
//     kvRegisterStdClass<Widget>(CLSID_Widget, "Kelvora.Widget");
#pragma once

#include "com/class_registry.h"
#include "com/com_object.h"
#include "com/unknown.h"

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
