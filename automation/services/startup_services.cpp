// The automation services the Application object sets up while it is built.
#include "automation/services/startup_services.h"

#include "automation/services/identifier_service.h"
#include "baselib/baselib.h"
#include "com/class_registry.h"
#include "com/com_object.h"
#include "core/app/application.h"
#include "win32/message_box.h"

#include <cstdio>

namespace {

IFlyWeightFactory* gFlyweightFactory = nullptr;
IGeomObjectHelper* gGeomObjectHelper = nullptr;
IKVIder* gIder = nullptr;
ISMObjectHelper* gSMObjectHelper = nullptr;

class CGeomObjectHelper : public KvUnimplemented_IGeomObjectHelper<CGeomObjectHelper> {
public:
    using KvInterfaceTable =
        KvInterfaceMap<KvEntry<IGeomObjectHelper>, KvEntryVia<IDispatch, IGeomObjectHelper>>;
};

class CSMObjectHelper : public KvUnimplemented_ISMObjectHelper<CSMObjectHelper> {
public:
    using KvInterfaceTable = KvInterfaceMap<KvEntry<ISMObjectHelper>, KvEntryVia<IDispatch, ISMObjectHelper>>;
};

struct ServiceTexts {
    const char* key;
    const char* instantiation;
    const char* registration;
};

// Creates one object of class T, keeps its interface I in held and enters it
// in the dictionary under the key. Each failure is shown once and returned.
template <class T, class I>
HRESULT registerService(IDictionary* dictionary, I*& held, const ServiceTexts& texts)
{
    I* made = nullptr;
    HRESULT hr = KvComObject<T>::createInstance(kv_iid_of<I>, reinterpret_cast<void**>(&made));
    if (FAILED(hr) || !made) {
        if (SUCCEEDED(hr))
            hr = E_NOINTERFACE;
        applShowFailure(texts.instantiation, hr);
        return hr;
    }
    if (held)
        held->Release();
    held = made;
    hr = dictionary ? kvDictionaryAddObject(dictionary, texts.key, held) : E_POINTER;
    if (FAILED(hr))
        applShowFailure(texts.registration, hr);
    return hr;
}

void unregisterService(IDictionary* dictionary, const char* key)
{
    if (!dictionary)
        return;
    KvVariant k(key);
    dictionary->Remove(&k);
}

constexpr ServiceTexts kGeomObjectHelper{"GeomObjectHelper", "KV Failure: GeomObjHelper Instantiation.",
                                         "KV Failure: GeomObjHelper Registration in Dictionary."};
constexpr ServiceTexts kSmartIdManager{"SmartIdManager", "KV Failure: Smart Id Manager Instantiation.",
                                       "KV Failure: Smart Id Manager Registration in Dictionary."};
constexpr ServiceTexts kSMObjectHelper{"SMObjectHelper", "KV Failure: SMObjHelper Instantiation.",
                                       "KV Failure: SMObjHelper Registration in Dictionary."};

} // namespace

void flyweightFactoryInit()
{
    IFlyWeightFactory* made = nullptr;
    const HRESULT hr = CoCreateInstance(CLSID_FlyWeightFactory, nullptr, CLSCTX_ALL, kv_iid_of<IFlyWeightFactory>,
                                        reinterpret_cast<void**>(&made));
    if (FAILED(hr) || !made) {
        char text[160];
        std::snprintf(text, sizeof text, "KV Failure: FlyWeightFactory Initialization.\nError Code: 0x%x.\n",
                      static_cast<unsigned>(FAILED(hr) ? hr : E_NOINTERFACE));
        MessageBoxA(nullptr, text, "Kelvora", MB_OK);
        stexit_(1);
    }
    if (gFlyweightFactory)
        gFlyweightFactory->Release();
    gFlyweightFactory = made;
}

void flyweightFactoryRelease()
{
    if (!gFlyweightFactory)
        return;
    IFlyWeightFactory* held = gFlyweightFactory;
    gFlyweightFactory = nullptr;
    held->Release();
}

HRESULT theFlyweightFactory(IFlyWeightFactory** out)
{
    if (!gFlyweightFactory || !out)
        return E_POINTER;
    return gFlyweightFactory->QueryInterface(kv_iid_of<IFlyWeightFactory>, reinterpret_cast<void**>(out));
}

HRESULT geomObjectHelperRegister(IDictionary* dictionary)
{
    return registerService<CGeomObjectHelper>(dictionary, gGeomObjectHelper, kGeomObjectHelper);
}

void geomObjectHelperUnregister(IDictionary* dictionary)
{
    unregisterService(dictionary, kGeomObjectHelper.key);
}

IGeomObjectHelper* theGeomObjectHelper()
{
    return gGeomObjectHelper;
}

HRESULT registerSmartIdManager(IDictionary* dictionary)
{
    return registerService<CKVIder>(dictionary, gIder, kSmartIdManager);
}

void unregisterSmartIdManager(IDictionary* dictionary)
{
    unregisterService(dictionary, kSmartIdManager.key);
}

IKVIder* theIder()
{
    return gIder;
}

HRESULT registerSMObjectHelper(IDictionary* dictionary)
{
    return registerService<CSMObjectHelper>(dictionary, gSMObjectHelper, kSMObjectHelper);
}

void unregisterSMObjectHelper(IDictionary* dictionary)
{
    unregisterService(dictionary, kSMObjectHelper.key);
}
