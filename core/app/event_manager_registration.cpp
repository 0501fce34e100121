#include "core/app/event_manager_registration.h"

#include "com/class_registry.h"
#include "com/safearray.h"
#include "core/app/application.h"
#include "core/seams/application_neighbours.h"

namespace {

KvComPtr<Kmem::IHelper>& helper()
{
    static KvComPtr<Kmem::IHelper> h;
    return h;
}

KvComPtr<Kem::IEventManager>& manager()
{
    static KvComPtr<Kem::IEventManager> m;
    return m;
}

KvComPtr<IKVEntityManager>& entityManager()
{
    static KvComPtr<IKVEntityManager> e;
    return e;
}

HRESULT createByProgId(const char16_t* progId, REFIID riid, void** out)
{
    CLSID clsid{};
    HRESULT hr = CLSIDFromProgID(progId, &clsid);
    if (FAILED(hr))
        return hr;
    return CoCreateInstance(clsid, nullptr, CLSCTX_ALL, riid, out);
}

void check(HRESULT hr, const IID& iid)
{
    if (FAILED(hr))
        throw KvComError{hr, iid};
}

} // namespace

HRESULT registerEventManager(IDictionary* dict)
{
    KvComPtr<Kmem::IHelper> h;
    HRESULT hr = createByProgId(u"Kmem.Helper", kv_iid_of<Kmem::IHelper>, h.putVoid());
    if (FAILED(hr)) {
        applShowFailure("KV Failure: Middle Layer Event Manager Instantiation.", hr);
        return hr;
    }
    helper() = h;
    KvComPtr<Kem::IEventManager> m;
    hr = createByProgId(u"Kem.EventManager", kv_iid_of<Kem::IEventManager>, m.putVoid());
    if (FAILED(hr)) {
        applShowFailure("KV Failure: Low Layer Event Manager Instantiation.", hr);
        return hr;
    }
    hr = h->Init(m.get(), KvBstr("").get(), 0);
    if (FAILED(hr)) {
        applShowFailure("KV Failure: Middle Layer Event Manager Initialization.", hr);
        return hr;
    }
    KvComPtr<IDispatch> d;
    h->QueryInterface(IID_IDispatch, d.putVoid());
    hr = dict ? kvDictionaryAddObject(dict, "EventManager", d.get()) : E_POINTER;
    if (FAILED(hr)) {
        applShowFailure("KV Failure: Event Manager Registration in Dictionary.", hr);
        return hr;
    }
    manager() = m;
    return hr;
}

void unregisterEventManager(IDictionary* dict)
{
    if (dict && kvDictionaryExists(dict, "EventManager"))
        kvDictionaryRemove(dict, "EventManager");
    helper().reset();
    manager().reset();
}

HRESULT registerEntityManager(IDictionary* dict)
{
    KvComPtr<IKVEntityManager> obj;
    HRESULT hr = KvComObject<CKVEntityManager>::createInstance(kv_iid_of<IKVEntityManager>, obj.putVoid());
    if (FAILED(hr)) {
        applShowFailure("KV Failure: Entity Manager Instantiation.", hr);
        return hr;
    }
    entityManager() = obj;
    hr = dict ? kvDictionaryAddObject(dict, "EntityManager", obj.get()) : E_POINTER;
    if (FAILED(hr))
        applShowFailure("KV Failure: Entity Manager Registration in Dictionary.", hr);
    return hr;
}

void unregisterEntityManager(IDictionary* dict)
{
    if (dict)
        kvDictionaryRemove(dict, "EntityManager");
    entityManager().reset();
}

Kmem::IHelper* theKemHelper()
{
    return helper().get();
}

Kem::IEventManager* theKemEventManager()
{
    return manager().get();
}

IKVEntityManager* theEntityManager()
{
    return entityManager().get();
}

HRESULT kemFireEvent(const char* name, const VARIANT& args, LONG fireFlags, IUnknown* source, int journal,
                     int expand)
{
    Kem::IEventManager* m = manager().get();
    if (!m)
        return E_POINTER;
    KvComPtr<Kem::IEventFactory> factory;
    HRESULT hr = m->GetEventFactory(factory.put());
    if (FAILED(hr))
        return hr;
    LONG count = 0;
    LONG lower = 0, upper = 0;
    const bool isArray = args.vt == (VT_ARRAY | VT_VARIANT) && args.parray;
    if (args.vt != VT_EMPTY) {
        count = 1;
        if (isArray && expand) {
            if (FAILED(SafeArrayGetLBound(args.parray, 1, &lower)) ||
                FAILED(SafeArrayGetUBound(args.parray, 1, &upper)))
                return E_INVALIDARG;
            count = upper - lower + 1;
        }
    }
    KvComPtr<Kem::IEvent> event;
    hr = factory->CreateEvent(KvBstr(name ? name : "").get(), source, count, event.put());
    if (FAILED(hr))
        return hr;
    if (count == 1 && lower == upper) {
        event->PutArg(0, args);
    } else {
        for (LONG i = 0; i < count; ++i) {
            KvVariant element;
            LONG index = lower + i;
            if (SUCCEEDED(SafeArrayGetElement(args.parray, &index, &element)))
                event->PutArg(i, element);
        }
    }
    hr = m->FireEvent(event.get(), fireFlags);
    if (journal)
        cpLogEvent(event.get(), 0);
    return hr;
}

HRESULT kemFireSimpleEvent(const char* name, LONG fireFlags, IUnknown* source, int journal)
{
    KvVariant empty;
    return kemFireEvent(name, empty, fireFlags, source, journal, 0);
}

int kemAddHandler(IUnknown* handler, const char* names, IUnknown* source, const char* sourceFilterName,
                  LONG* cookie, const char* placement, LONG number)
{
    if (cookie)
        *cookie = 0;
    if (!handler)
        throw KvComError{E_POINTER, kv_iid_of<Kmem::IHelper>};
    KvComPtr<Kmem::IHelper> h = helper();
    if (!h || !manager())
        throw KvComError{E_POINTER, kv_iid_of<Kmem::IHelper>};
    KvComPtr<Kem::IEventFactory> factory;
    check(manager()->GetEventFactory(factory.put()), kv_iid_of<Kem::IEventManager>);
    const bool haveNames = names && *names;
    KvBstr place(placement ? placement : "");
    LONG c = 0;
    KvVariant h2(handler);
    if (!source) {
        if (!haveNames)
            return 0;
        KvComPtr<IDispatch> nameFilter;
        check(factory->CreateNameFilter(KvBstr(names).get(), 1, nameFilter.put()), kv_iid_of<Kem::IEventFactory>);
        check(h->AddHandler(KvVariant(nameFilter.get()), h2, KvVariant(), KvVariant(), place.get(), number, &c),
              kv_iid_of<Kmem::IHelper>);
    } else {
        KvComPtr<IDispatch> sourceFilter;
        check(factory->CreateSourceFilter(source, KvBstr(sourceFilterName ? sourceFilterName : "").get(),
                                          sourceFilter.put()),
              kv_iid_of<Kem::IEventFactory>);
        if (haveNames) {
            KvComPtr<IDispatch> nameFilter;
            check(factory->CreateNameFilter(KvBstr(names).get(), 1, nameFilter.put()),
                  kv_iid_of<Kem::IEventFactory>);
            check(h->AddHandler(KvVariant(sourceFilter.get()), KvVariant(nameFilter.get()), h2, KvVariant(),
                                place.get(), number, &c),
                  kv_iid_of<Kmem::IHelper>);
        } else {
            check(h->AddHandler(KvVariant(sourceFilter.get()), h2, KvVariant(), KvVariant(), place.get(), number,
                                &c),
                  kv_iid_of<Kmem::IHelper>);
        }
    }
    if (cookie)
        *cookie = c;
    return 0;
}

int kemRemoveHandler(LONG cookie)
{
    Kmem::IHelper* h = helper().get();
    if (!h)
        throw KvComError{E_POINTER, kv_iid_of<Kmem::IHelper>};
    check(h->RemoveHandler(cookie), kv_iid_of<Kmem::IHelper>);
    return 0;
}

namespace {

// S_OK when index names one of the event's arguments, else E_FAIL or the
// failure of the count.
HRESULT checkArgIndex(Kem::IEvent* event, LONG index)
{
    LONG count = 0;
    HRESULT hr = event->GetArgCount(&count);
    if (FAILED(hr))
        return hr;
    return index < 0 || index >= count ? E_FAIL : S_OK;
}

// Reads argument index of event converted to vt into *out.
HRESULT readArg(Kem::IEvent* event, LONG index, VARTYPE vt, KvVariant& out)
{
    HRESULT hr = checkArgIndex(event, index);
    if (FAILED(hr))
        return hr;
    hr = event->GetArg(index, &out);
    if (FAILED(hr))
        return hr;
    if (vt != VT_EMPTY)
        hr = VariantChangeType(&out, &out, 0, vt);
    return hr;
}

// Reads argument index converted to vt and stores what take extracts from it.
template <class T, class Take>
HRESULT readArgAs(Kem::IEvent* event, LONG index, VARTYPE vt, T* out, Take take)
{
    if (!event || !out)
        return E_POINTER;
    KvVariant v;
    HRESULT hr = readArg(event, index, vt, v);
    if (SUCCEEDED(hr))
        *out = take(v);
    return hr;
}

} // namespace

HRESULT kemGetArgVariant(Kem::IEvent* event, LONG index, VARIANT* out)
{
    if (!event || !out)
        return E_POINTER;
    KvVariant v;
    HRESULT hr = readArg(event, index, VT_EMPTY, v);
    return FAILED(hr) ? hr : VariantCopy(out, &v);
}

HRESULT kemGetArgBool(Kem::IEvent* event, LONG index, VARIANT_BOOL* out)
{
    return readArgAs(event, index, VT_I4, out, [](const KvVariant& v) { return v.lVal ? VARIANT_TRUE : VARIANT_FALSE; });
}

HRESULT kemGetArgLong(Kem::IEvent* event, LONG index, LONG* out)
{
    return readArgAs(event, index, VT_I4, out, [](const KvVariant& v) { return v.lVal; });
}

HRESULT kemGetArgDouble(Kem::IEvent* event, LONG index, double* out)
{
    return readArgAs(event, index, VT_R8, out, [](const KvVariant& v) { return v.dblVal; });
}

HRESULT kemGetArgFloat(Kem::IEvent* event, LONG index, float* out)
{
    return readArgAs(event, index, VT_R4, out, [](const KvVariant& v) { return v.fltVal; });
}

HRESULT kemGetArgShort(Kem::IEvent* event, LONG index, SHORT* out)
{
    return readArgAs(event, index, VT_I2, out, [](const KvVariant& v) { return v.iVal; });
}

HRESULT kemPutArgVariant(Kem::IEvent* event, LONG index, const VARIANT& value)
{
    if (!event)
        return E_POINTER;
    HRESULT hr = checkArgIndex(event, index);
    return FAILED(hr) ? hr : event->PutArg(index, value);
}
