// Connection points: subscriptions by cookie, events raised to the sinks of
// the moment, enumerations as snapshots, and the references each side holds.

#include "com/connection_point.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

struct ITickEvents : IUnknown {
    virtual HRESULT Tick(LONG n) = 0;
};
KV_DEFINE_IID(ITickEvents, "{0D5E6C70-1A2B-4C3D-8E9F-A0B1C2D3E4F5}");

struct ITockEvents : IUnknown {
    virtual HRESULT Tock() = 0;
};
KV_DEFINE_IID(ITockEvents, "{0D5E6C71-1A2B-4C3D-8E9F-A0B1C2D3E4F5}");

namespace {

class Source : public IConnectionPointContainer {
public:
    using KvInterfaceTable = KvInterfaceMap<KvEntry<IConnectionPointContainer>>;
    static inline int alive = 0;
    Source() { ++alive; }
    ~Source() { --alive; }

    HRESULT EnumConnectionPoints(IEnumConnectionPoints** out) override
    {
        return kvEnumConnectionPoints({&ticks, &tocks}, out);
    }
    HRESULT FindConnectionPoint(REFIID iid, IConnectionPoint** out) override
    {
        return kvFindConnectionPoint({&ticks, &tocks}, iid, out);
    }
    HRESULT tick(LONG n)
    {
        return ticks.fire<ITickEvents>([n](ITickEvents* s) { return s->Tick(n); });
    }

    KvConnectionPoint ticks{this, kv_iid_of<ITickEvents>};
    KvConnectionPoint tocks{this, kv_iid_of<ITockEvents>};
};

class Sink : public ITickEvents {
public:
    using KvInterfaceTable = KvInterfaceMap<KvEntry<ITickEvents>>;
    std::vector<LONG> seen;
    HRESULT answer = S_OK;
    std::function<void()> during;
    HRESULT Tick(LONG n) override
    {
        seen.push_back(n);
        if (during) during();
        return answer;
    }
};

// Neither event interface.
class Stranger : public IDispatch {
public:
    using KvInterfaceTable = KvInterfaceMap<KvEntry<IDispatch>>;
    HRESULT GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override
    {
        return E_NOTIMPL;
    }
};

template <class T>
KvComPtr<KvComObject<T>> make()
{
    KvComObject<T>* p = nullptr;
    EXPECT_EQ(KvComObject<T>::createInstance(&p), S_OK);
    return KvComPtr<KvComObject<T>>(p);
}

KvComPtr<IConnectionPoint> find(KvComObject<Source>* source, REFIID iid)
{
    KvComPtr<IConnectionPoint> p;
    EXPECT_EQ(source->FindConnectionPoint(iid, p.put()), S_OK);
    return p;
}

TEST(ConnectionPoint, AdviseFireAndUnadvise)
{
    auto source = make<Source>();
    auto a = make<Sink>();
    auto b = make<Sink>();
    KvComPtr<IConnectionPoint> point = find(source.get(), kv_iid_of<ITickEvents>);
    IID iid{};
    EXPECT_EQ(point->GetConnectionInterface(&iid), S_OK);
    EXPECT_EQ(iid, kv_iid_of<ITickEvents>);
    KvComPtr<IConnectionPointContainer> back;
    ASSERT_EQ(point->GetConnectionPointContainer(back.put()), S_OK);
    EXPECT_EQ(back.get(), static_cast<IConnectionPointContainer*>(source.get()));

    DWORD ca = 0, cb = 0;
    ASSERT_EQ(point->Advise(static_cast<ITickEvents*>(a.get()), &ca), S_OK);
    ASSERT_EQ(point->Advise(static_cast<ITickEvents*>(b.get()), &cb), S_OK);
    EXPECT_NE(ca, 0u);
    EXPECT_NE(ca, cb);
    EXPECT_EQ(a->refCount(), 2u); // the point holds each sink

    b->answer = E_FAIL;
    EXPECT_EQ(source->tick(3), E_FAIL); // every sink is called, the failure reported
    EXPECT_EQ(a->seen, std::vector<LONG>{3});
    EXPECT_EQ(b->seen, std::vector<LONG>{3});

    EXPECT_EQ(point->Unadvise(ca), S_OK);
    EXPECT_EQ(a->refCount(), 1u);
    EXPECT_EQ(point->Unadvise(ca), CONNECT_E_NOCONNECTION);
    b->answer = S_OK;
    EXPECT_EQ(source->tick(4), S_OK);
    EXPECT_EQ(a->seen, std::vector<LONG>{3});
    EXPECT_EQ(b->seen, (std::vector<LONG>{3, 4}));

    // a cookie is never handed out twice
    DWORD again = 0;
    ASSERT_EQ(point->Advise(static_cast<ITickEvents*>(a.get()), &again), S_OK);
    EXPECT_NE(again, ca);
    EXPECT_NE(again, cb);
}

TEST(ConnectionPoint, RefusalsChangeNothing)
{
    auto source = make<Source>();
    KvComPtr<IConnectionPoint> point = find(source.get(), kv_iid_of<ITickEvents>);
    auto stranger = make<Stranger>();
    DWORD cookie = 77;
    EXPECT_EQ(point->Advise(static_cast<IDispatch*>(stranger.get()), &cookie), CONNECT_E_CANNOTCONNECT);
    EXPECT_EQ(cookie, 0u);
    EXPECT_EQ(stranger->refCount(), 1u);
    cookie = 77;
    EXPECT_EQ(point->Advise(nullptr, &cookie), E_POINTER);
    EXPECT_EQ(cookie, 0u);
    auto sink = make<Sink>();
    EXPECT_EQ(point->Advise(static_cast<ITickEvents*>(sink.get()), nullptr), E_POINTER);
    EXPECT_EQ(point->Unadvise(0), CONNECT_E_NOCONNECTION);
    EXPECT_EQ(source->ticks.connectionCount(), 0u);

    KvComPtr<IConnectionPoint> none;
    EXPECT_EQ(source->FindConnectionPoint(kv_iid_of<IDispatch>, none.put()), CONNECT_E_NOCONNECTION);
    EXPECT_EQ(none.get(), nullptr);
    EXPECT_EQ(source->FindConnectionPoint(kv_iid_of<ITickEvents>, nullptr), E_POINTER);
    EXPECT_EQ(point->GetConnectionInterface(nullptr), E_POINTER);
}

TEST(ConnectionPoint, ASinkMayUnsubscribeWhileTheEventRuns)
{
    auto source = make<Source>();
    KvComPtr<IConnectionPoint> point = find(source.get(), kv_iid_of<ITickEvents>);
    auto first = make<Sink>();
    auto second = make<Sink>();
    DWORD c1 = 0, c2 = 0;
    point->Advise(static_cast<ITickEvents*>(first.get()), &c1);
    point->Advise(static_cast<ITickEvents*>(second.get()), &c2);
    // the first sink ends both subscriptions; the second one still gets
    // the event that was under way, and nothing after it
    first->during = [&] {
        point->Unadvise(c1);
        point->Unadvise(c2);
    };
    EXPECT_EQ(source->tick(1), S_OK);
    EXPECT_EQ(source->tick(2), S_OK);
    EXPECT_EQ(first->seen, std::vector<LONG>{1});
    EXPECT_EQ(second->seen, std::vector<LONG>{1});
    EXPECT_EQ(first->refCount(), 1u);
    EXPECT_EQ(second->refCount(), 1u);
}

TEST(ConnectionPoint, EnumerationsAreSnapshots)
{
    auto source = make<Source>();
    KvComPtr<IConnectionPoint> point = find(source.get(), kv_iid_of<ITickEvents>);
    auto a = make<Sink>();
    auto b = make<Sink>();
    DWORD ca = 0, cb = 0;
    point->Advise(static_cast<ITickEvents*>(a.get()), &ca);
    point->Advise(static_cast<ITickEvents*>(b.get()), &cb);

    KvComPtr<IEnumConnections> e;
    ASSERT_EQ(point->EnumConnections(e.put()), S_OK);
    point->Unadvise(ca); // later changes do not show in the enumeration
    CONNECTDATA items[3] = {};
    ULONG fetched = 0;
    EXPECT_EQ(e->Next(3, items, &fetched), S_FALSE);
    ASSERT_EQ(fetched, 2u);
    EXPECT_EQ(items[0].dwCookie, ca);
    EXPECT_EQ(items[1].dwCookie, cb);
    EXPECT_EQ(items[0].pUnk, static_cast<IUnknown*>(static_cast<ITickEvents*>(a.get())));
    for (ULONG i = 0; i < fetched; ++i) items[i].pUnk->Release();
    EXPECT_EQ(e->Next(2, items, nullptr), E_POINTER);
    EXPECT_EQ(e->Reset(), S_OK);
    EXPECT_EQ(e->Skip(1), S_OK);
    KvComPtr<IEnumConnections> copy;
    ASSERT_EQ(e->Clone(copy.put()), S_OK);
    EXPECT_EQ(copy->Next(1, items, nullptr), S_OK);
    EXPECT_EQ(items[0].dwCookie, cb);
    items[0].pUnk->Release();
    EXPECT_EQ(copy->Skip(5), S_FALSE);
    e.reset();
    copy.reset();
    EXPECT_EQ(a->refCount(), 1u); // the enumerators held the sinks, now let go

    KvComPtr<IEnumConnectionPoints> points;
    ASSERT_EQ(source->EnumConnectionPoints(points.put()), S_OK);
    IConnectionPoint* got[2] = {};
    ASSERT_EQ(points->Next(2, got, &fetched), S_OK);
    IID iid{};
    got[1]->GetConnectionInterface(&iid);
    EXPECT_EQ(iid, kv_iid_of<ITockEvents>);
    got[0]->Release();
    got[1]->Release();
}

TEST(ConnectionPoint, ThePointKeepsItsContainerAndTheContainerItsSinks)
{
    auto sink = make<Sink>();
    KvComPtr<IConnectionPoint> point;
    {
        auto source = make<Source>();
        point = find(source.get(), kv_iid_of<ITickEvents>);
        DWORD cookie = 0;
        point->Advise(static_cast<ITickEvents*>(sink.get()), &cookie);
    }
    EXPECT_EQ(Source::alive, 1); // held through its connection point
    EXPECT_EQ(sink->refCount(), 2u);
    point.reset();
    EXPECT_EQ(Source::alive, 0);
    EXPECT_EQ(sink->refCount(), 1u); // released with the container
}

} // namespace
