// The event manager stand-in: events, filters, the low layer with its
// subscriptions and dispatch ("Kem.EventManager") and the middle layer
// ("Kmem.Helper").

#include "eventmanager/kem.h"

#include "com/class_factory.h"
#include "com/com_object.h"
#include "com/dispatch_stub.h"
#include "win32/standin.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <strings.h>
#include <vector>

namespace {

// The stand-in's objects are used through their own interfaces only.
template <class I>
using DispatchBase = KvDispatchStub<I>;

IUnknown* identity(IUnknown* p)
{
    if (!p)
        return nullptr;
    KvComPtr<IUnknown> id;
    if (FAILED(p->QueryInterface(IID_IUnknown, id.putVoid())))
        return p;
    return id.get(); // the address only; the object stays alive through p
}

// ---- events ----------------------------------------------------------------

class Event : public DispatchBase<Kem::IEvent> {
public:
    using KvInterfaceTable = KvInterfaceMap<KvEntry<Kem::IEvent>, KvEntryVia<IDispatch, Kem::IEvent>>;

    void init(BSTR name, IUnknown* source, LONG count)
    {
        name_ = kvBstrToUtf8(name);
        source_ = source;
        args_.resize(static_cast<std::size_t>(count));
    }
    const std::string& name() const { return name_; }
    IUnknown* source() const { return source_.get(); }
    bool handled() const { return handled_; }

    HRESULT GetName(BSTR* name) override
    {
        if (!name)
            return E_POINTER;
        *name = kvBstrFromUtf8(name_);
        return *name ? S_OK : E_OUTOFMEMORY;
    }
    HRESULT GetArg(LONG index, VARIANT* value) override
    {
        if (!value)
            return E_POINTER;
        if (index < 0 || index >= static_cast<LONG>(args_.size()))
            return E_INVALIDARG;
        return VariantCopy(value, &args_[static_cast<std::size_t>(index)]);
    }
    HRESULT PutArg(LONG index, VARIANT value) override
    {
        if (index < 0 || index >= static_cast<LONG>(args_.size()))
            return E_INVALIDARG;
        return VariantCopy(&args_[static_cast<std::size_t>(index)], &value);
    }
    HRESULT GetArgCount(LONG* count) override
    {
        if (!count)
            return E_POINTER;
        *count = static_cast<LONG>(args_.size());
        return S_OK;
    }
    HRESULT AddArg(VARIANT value) override
    {
        args_.emplace_back();
        return VariantCopy(&args_.back(), &value);
    }
    HRESULT GetSource(IUnknown** source) override { return source_.copyTo(source); }
    HRESULT get_Handled(VARIANT_BOOL* handled) override
    {
        if (!handled)
            return E_POINTER;
        *handled = handled_ ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
    }
    HRESULT put_Handled(VARIANT_BOOL handled) override
    {
        handled_ = handled != VARIANT_FALSE;
        return S_OK;
    }

private:
    std::string name_;
    KvComPtr<IUnknown> source_;
    std::vector<KvVariant> args_;
    bool handled_ = false;
};

// ---- filters ---------------------------------------------------------------

class Filter : public DispatchBase<Kem::IEventFilter> {
public:
    using KvInterfaceTable =
        KvInterfaceMap<KvEntry<Kem::IEventFilter>, KvEntryVia<IDispatch, Kem::IEventFilter>>;

    enum class Kind { Names, Source, And, Or, Not };

    Kind kind = Kind::Names;
    std::vector<std::string> names;
    IUnknown* sourceId = nullptr;    // identity of the source (compared only)
    KvComPtr<IUnknown> sourceHold;   // keeps the address valid
    KvComPtr<Kem::IEventFilter> a, b;

    HRESULT Accepts(Kem::IEvent* event, VARIANT_BOOL* accepts) override
    {
        if (!event || !accepts)
            return E_POINTER;
        *accepts = test(event) ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
    }

private:
    static bool run(Kem::IEventFilter* f, Kem::IEvent* e)
    {
        VARIANT_BOOL r = VARIANT_FALSE;
        return f && SUCCEEDED(f->Accepts(e, &r)) && r == VARIANT_TRUE;
    }

    bool test(Kem::IEvent* e) const
    {
        switch (kind) {
        case Kind::Names: {
            KvBstr n;
            if (FAILED(e->GetName(n.out())))
                return false;
            const std::string name = n.utf8();
            return std::any_of(names.begin(), names.end(), [&](const std::string& x) {
                return strcasecmp(x.c_str(), name.c_str()) == 0;
            });
        }
        case Kind::Source: {
            KvComPtr<IUnknown> s;
            if (FAILED(e->GetSource(s.put())) || !s)
                return false;
            return identity(s.get()) == sourceId;
        }
        case Kind::And:
            return run(a.get(), e) && run(b.get(), e);
        case Kind::Or:
            return run(a.get(), e) || run(b.get(), e);
        case Kind::Not:
            return !run(a.get(), e);
        }
        return false;
    }
};

HRESULT newFilter(KvComObject<Filter>** out)
{
    return KvComObject<Filter>::createInstance(out);
}

HRESULT asFilter(IDispatch* d, KvComPtr<Kem::IEventFilter>& out)
{
    if (!d)
        return E_POINTER;
    return d->QueryInterface(kv_iid_of<Kem::IEventFilter>, out.putVoid());
}

HRESULT giveFilter(KvComObject<Filter>* f, IDispatch** out)
{
    KvComPtr<Kem::IEventFilter> hold(f);
    return hold->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(out));
}

class EventFactory : public DispatchBase<Kem::IEventFactory> {
public:
    using KvInterfaceTable =
        KvInterfaceMap<KvEntry<Kem::IEventFactory>, KvEntryVia<IDispatch, Kem::IEventFactory>>;

    HRESULT CreateEvent(BSTR name, IUnknown* source, LONG count, Kem::IEvent** event) override
    {
        if (!event)
            return E_POINTER;
        *event = nullptr;
        if (count < 0 || count > 4096)
            return E_INVALIDARG;
        KvComObject<Event>* e = nullptr;
        HRESULT hr = KvComObject<Event>::createInstance(&e);
        if (FAILED(hr))
            return hr;
        e->init(name, source, count);
        e->AddRef();
        *event = e;
        return S_OK;
    }
    HRESULT CreateAndFilter(IDispatch* a, IDispatch* b, IDispatch** filter) override
    {
        return combine(Filter::Kind::And, a, b, filter);
    }
    HRESULT CreateOrFilter(IDispatch* a, IDispatch* b, IDispatch** filter) override
    {
        return combine(Filter::Kind::Or, a, b, filter);
    }
    HRESULT CreateNotFilter(IDispatch* a, IDispatch** filter) override
    {
        return combine(Filter::Kind::Not, a, nullptr, filter);
    }
    HRESULT CreateNameFilter(BSTR names, LONG, IDispatch** filter) override
    {
        if (!filter)
            return E_POINTER;
        *filter = nullptr;
        KvComObject<Filter>* f = nullptr;
        HRESULT hr = newFilter(&f);
        if (FAILED(hr))
            return hr;
        f->kind = Filter::Kind::Names;
        const std::string all = kvBstrToUtf8(names);
        std::size_t start = 0;
        while (start <= all.size()) {
            const std::size_t colon = all.find(':', start);
            const std::string n = all.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
            if (!n.empty())
                f->names.push_back(n);
            if (colon == std::string::npos)
                break;
            start = colon + 1;
        }
        return giveFilter(f, filter);
    }
    HRESULT CreateSourceFilter(IUnknown* source, BSTR, IDispatch** filter) override
    {
        if (!filter)
            return E_POINTER;
        *filter = nullptr;
        if (!source)
            return E_POINTER;
        KvComObject<Filter>* f = nullptr;
        HRESULT hr = newFilter(&f);
        if (FAILED(hr))
            return hr;
        f->kind = Filter::Kind::Source;
        f->sourceHold = source;
        f->sourceId = identity(source);
        return giveFilter(f, filter);
    }

private:
    static HRESULT combine(Filter::Kind kind, IDispatch* a, IDispatch* b, IDispatch** filter)
    {
        if (!filter)
            return E_POINTER;
        *filter = nullptr;
        KvComPtr<Kem::IEventFilter> fa, fb;
        HRESULT hr = asFilter(a, fa);
        if (SUCCEEDED(hr) && kind != Filter::Kind::Not)
            hr = asFilter(b, fb);
        if (FAILED(hr))
            return E_INVALIDARG;
        KvComObject<Filter>* f = nullptr;
        hr = newFilter(&f);
        if (FAILED(hr))
            return hr;
        f->kind = kind;
        f->a = fa;
        f->b = fb;
        return giveFilter(f, filter);
    }
};

// ---- the low layer -------------------------------------------------------

int placementRank(const std::string& p)
{
    static const char* const order[] = {"FirstChance", "First", "Middle1", "Middle",
                                        "Middle2",     "Middle3", "Last",  "LastChance"};
    for (int i = 0; i < 8; ++i)
        if (strcasecmp(order[i], p.c_str()) == 0)
            return i;
    return 3;
}

class EventManager : public DispatchBase<Kem::IEventManager> {
public:
    using KvInterfaceTable =
        KvInterfaceMap<KvEntry<Kem::IEventManager>, KvEntryVia<IDispatch, Kem::IEventManager>>;

    EventManager() { kvStandinTrace("Kem.EventManager", "create"); }
    void finalRelease() { kvStandinTrace("Kem.EventManager", "release"); }

    HRESULT Subscribe(IDispatch* filter, IUnknown* handler, BSTR placement, LONG number, LONG* cookie) override
    {
        if (!cookie)
            return E_POINTER;
        *cookie = 0;
        if (!handler)
            return E_POINTER;
        Sub s;
        if (filter && FAILED(asFilter(filter, s.filter)))
            return E_INVALIDARG;
        if (FAILED(handler->QueryInterface(kv_iid_of<Kem::IEventHandler>, s.handler.putVoid())))
            return E_NOINTERFACE;
        s.cookie = ++lastCookie_;
        s.rank = placementRank(kvBstrToUtf8(placement));
        s.number = number;
        s.seq = ++seq_;
        subs_.push_back(std::move(s));
        std::stable_sort(subs_.begin(), subs_.end(), [](const Sub& x, const Sub& y) {
            if (x.rank != y.rank)
                return x.rank < y.rank;
            if (x.number != y.number)
                return x.number < y.number;
            return x.seq < y.seq;
        });
        *cookie = lastCookie_;
        return S_OK;
    }
    HRESULT Unsubscribe(LONG cookie) override
    {
        auto it = std::find_if(subs_.begin(), subs_.end(), [&](const Sub& s) { return s.cookie == cookie; });
        if (it == subs_.end())
            return E_INVALIDARG;
        Sub gone = std::move(*it); // released after the list is consistent
        subs_.erase(it);
        return S_OK;
    }
    HRESULT GetHandlerCount(LONG* count) override
    {
        if (!count)
            return E_POINTER;
        *count = static_cast<LONG>(subs_.size());
        return S_OK;
    }
    HRESULT FireEvent(Kem::IEvent* event, LONG) override
    {
        if (!event)
            return E_POINTER;
        KvBstr name;
        event->GetName(name.out());
        kvStandinTrace("Kem.EventManager", "FireEvent", name.utf8());
        ++fired_;
        if (suspended_ > 0)
            return S_FALSE;
        const std::vector<Sub> snapshot = subs_;
        ++depth_;
        bool handled = false;
        for (const Sub& s : snapshot) {
            // skip handlers removed by an earlier handler of this dispatch
            if (std::none_of(subs_.begin(), subs_.end(), [&](const Sub& x) { return x.cookie == s.cookie; }))
                continue;
            if (s.filter) {
                VARIANT_BOOL ok = VARIANT_FALSE;
                if (FAILED(s.filter->Accepts(event, &ok)) || ok != VARIANT_TRUE)
                    continue;
            }
            s.handler->HandleEvent(event);
            VARIANT_BOOL h = VARIANT_FALSE;
            if (SUCCEEDED(event->get_Handled(&h)) && h == VARIANT_TRUE) {
                handled = true;
                break;
            }
        }
        --depth_;
        return handled ? S_OK : S_FALSE;
    }
    HRESULT GetFiredCount(LONG* count) override
    {
        if (!count)
            return E_POINTER;
        *count = fired_;
        return S_OK;
    }
    HRESULT Suspend() override
    {
        ++suspended_;
        return S_OK;
    }
    HRESULT Resume() override
    {
        if (suspended_ == 0)
            return S_FALSE;
        --suspended_;
        return S_OK;
    }
    HRESULT GetDepth(LONG* depth) override
    {
        if (!depth)
            return E_POINTER;
        *depth = depth_;
        return S_OK;
    }
    HRESULT GetEventFactory(Kem::IEventFactory** factory) override
    {
        if (!factory)
            return E_POINTER;
        *factory = nullptr;
        if (!factory_) {
            KvComObject<EventFactory>* f = nullptr;
            HRESULT hr = KvComObject<EventFactory>::createInstance(&f);
            if (FAILED(hr))
                return hr;
            factory_ = f;
        }
        return factory_.copyTo(factory);
    }

private:
    struct Sub {
        LONG cookie = 0;
        KvComPtr<Kem::IEventFilter> filter;
        KvComPtr<Kem::IEventHandler> handler;
        int rank = 3;
        LONG number = 0;
        std::uint64_t seq = 0;
    };
    std::vector<Sub> subs_;
    KvComPtr<Kem::IEventFactory> factory_;
    LONG lastCookie_ = 0;
    std::uint64_t seq_ = 0;
    LONG fired_ = 0;
    LONG depth_ = 0;
    int suspended_ = 0;
};

// ---- the middle layer --------------------------------------------------

class Helper : public DispatchBase<Kmem::IHelper> {
public:
    using KvInterfaceTable = KvInterfaceMap<KvEntry<Kmem::IHelper>, KvEntryVia<IDispatch, Kmem::IHelper>>;

    Helper() { kvStandinTrace("Kmem.Helper", "create"); }
    void finalRelease()
    {
        RemoveAllHandlers();
        kvStandinTrace("Kmem.Helper", "release");
    }

    HRESULT Init(Kem::IEventManager* manager, BSTR name, LONG) override
    {
        kvStandinTrace("Kmem.Helper", "Init");
        if (!manager)
            return E_POINTER;
        if (manager_)
            return E_UNEXPECTED; // bound once
        manager_ = manager;
        name_ = kvBstrToUtf8(name);
        return S_OK;
    }
    HRESULT GetEventManager(Kem::IEventManager** manager) override
    {
        if (!manager)
            return E_POINTER;
        *manager = nullptr;
        if (!manager_)
            return E_UNEXPECTED;
        return manager_.copyTo(manager);
    }
    HRESULT GetName(BSTR* name) override
    {
        if (!name)
            return E_POINTER;
        *name = kvBstrFromUtf8(name_);
        return S_OK;
    }
    HRESULT GetSubscriptionCount(LONG* count) override
    {
        if (!count)
            return E_POINTER;
        *count = static_cast<LONG>(cookies_.size());
        return S_OK;
    }
    HRESULT RemoveAllHandlers() override
    {
        std::vector<LONG> old;
        old.swap(cookies_);
        if (manager_)
            for (LONG c : old)
                manager_->Unsubscribe(c);
        return S_OK;
    }
    HRESULT FireByName(BSTR name, IUnknown* source, LONG flags) override
    {
        if (!manager_)
            return E_UNEXPECTED;
        KvComPtr<Kem::IEventFactory> f;
        HRESULT hr = manager_->GetEventFactory(f.put());
        KvComPtr<Kem::IEvent> e;
        if (SUCCEEDED(hr))
            hr = f->CreateEvent(name, source, 0, e.put());
        if (SUCCEEDED(hr))
            hr = manager_->FireEvent(e.get(), flags);
        return hr;
    }
    HRESULT Reserved13() override { return E_NOTIMPL; }
    HRESULT Reserved14() override { return E_NOTIMPL; }
    HRESULT Reserved15() override { return E_NOTIMPL; }
    HRESULT Reserved16() override { return E_NOTIMPL; }
    HRESULT Reserved17() override { return E_NOTIMPL; }

    HRESULT AddHandler(VARIANT a, VARIANT b, VARIANT c, VARIANT d, BSTR placement, LONG number,
                       LONG* cookie) override
    {
        kvStandinTrace("Kmem.Helper", "AddHandler");
        if (!cookie)
            return E_POINTER;
        *cookie = 0;
        if (!manager_)
            return E_UNEXPECTED;
        KvComPtr<IDispatch> filter;
        KvComPtr<IUnknown> handler;
        KvComPtr<Kem::IEventFactory> factory;
        HRESULT hr = manager_->GetEventFactory(factory.put());
        if (FAILED(hr))
            return hr;
        for (const VARIANT* v : {&a, &b, &c, &d}) {
            if (v->vt == VT_EMPTY)
                continue;
            if (v->vt == VT_DISPATCH && v->pdispVal) {
                KvComPtr<Kem::IEventFilter> f;
                if (FAILED(asFilter(v->pdispVal, f)))
                    return E_INVALIDARG;
                if (!filter) {
                    filter = v->pdispVal;
                } else {
                    KvComPtr<IDispatch> both;
                    hr = factory->CreateAndFilter(filter.get(), v->pdispVal, both.put());
                    if (FAILED(hr))
                        return hr;
                    filter = both;
                }
            } else if (v->vt == VT_UNKNOWN && v->punkVal && !handler) {
                handler = v->punkVal;
            } else {
                return E_INVALIDARG;
            }
        }
        if (!handler)
            return E_POINTER;
        hr = manager_->Subscribe(filter.get(), handler.get(), placement, number, cookie);
        if (SUCCEEDED(hr))
            cookies_.push_back(*cookie);
        return hr;
    }
    HRESULT RemoveHandler(LONG cookie) override
    {
        kvStandinTrace("Kmem.Helper", "RemoveHandler");
        auto it = std::find(cookies_.begin(), cookies_.end(), cookie);
        if (it == cookies_.end() || !manager_)
            return E_INVALIDARG;
        cookies_.erase(it);
        return manager_->Unsubscribe(cookie);
    }

private:
    KvComPtr<Kem::IEventManager> manager_;
    std::string name_;
    std::vector<LONG> cookies_;
};

} // namespace

HRESULT kemRegisterClasses()
{
    HRESULT hr = kvRegisterStdClass<EventManager>(Kem::CLSID_EventManager, "Kem.EventManager");
    if (SUCCEEDED(hr))
        hr = kvRegisterStdClass<Helper>(Kmem::CLSID_Helper, "Kmem.Helper");
    return hr;
}
