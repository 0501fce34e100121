// Connection points: how a client subscribes to the events of an object.
//
// The interfaces are in Windows slot order. KvConnectionPoint is the
// connection point of one outgoing interface, embedded as a member of the
// object that raises the events (the container): it keeps the subscribed
// sinks under cookies and shares the container's reference count, so a
// client holding the connection point keeps the container alive. The
// container answers IConnectionPointContainer with kvFindConnectionPoint and
// kvEnumConnectionPoints over its points and raises an event with fire.
#pragma once

#include <initializer_list>
#include <vector>

#include "com/com_object.h"
#include "com/unknown.h"

inline constexpr HRESULT CONNECT_E_NOCONNECTION = kvDetail::hresult(0x80040200u);
inline constexpr HRESULT CONNECT_E_ADVISELIMIT = kvDetail::hresult(0x80040201u);
inline constexpr HRESULT CONNECT_E_CANNOTCONNECT = kvDetail::hresult(0x80040202u);

struct IConnectionPoint;
struct IConnectionPointContainer;

struct CONNECTDATA {
    IUnknown* pUnk;
    DWORD dwCookie;
};

struct IEnumConnections : IUnknown {
    virtual HRESULT Next(ULONG count, CONNECTDATA* items, ULONG* fetched) = 0;
    virtual HRESULT Skip(ULONG count) = 0;
    virtual HRESULT Reset() = 0;
    virtual HRESULT Clone(IEnumConnections** out) = 0;

protected:
    ~IEnumConnections() = default;
};
KV_DEFINE_IID(IEnumConnections, "{B196B287-BAB4-101A-B69C-00AA00341D07}");

struct IEnumConnectionPoints : IUnknown {
    virtual HRESULT Next(ULONG count, IConnectionPoint** items, ULONG* fetched) = 0;
    virtual HRESULT Skip(ULONG count) = 0;
    virtual HRESULT Reset() = 0;
    virtual HRESULT Clone(IEnumConnectionPoints** out) = 0;

protected:
    ~IEnumConnectionPoints() = default;
};
KV_DEFINE_IID(IEnumConnectionPoints, "{B196B285-BAB4-101A-B69C-00AA00341D07}");

struct IConnectionPoint : IUnknown {
    virtual HRESULT GetConnectionInterface(IID* iid) = 0;
    virtual HRESULT GetConnectionPointContainer(IConnectionPointContainer** out) = 0;
    virtual HRESULT Advise(IUnknown* sink, DWORD* cookie) = 0;
    virtual HRESULT Unadvise(DWORD cookie) = 0;
    virtual HRESULT EnumConnections(IEnumConnections** out) = 0;

protected:
    ~IConnectionPoint() = default;
};
KV_DEFINE_IID(IConnectionPoint, "{B196B286-BAB4-101A-B69C-00AA00341D07}");

struct IConnectionPointContainer : IUnknown {
    virtual HRESULT EnumConnectionPoints(IEnumConnectionPoints** out) = 0;
    virtual HRESULT FindConnectionPoint(REFIID iid, IConnectionPoint** out) = 0;

protected:
    ~IConnectionPointContainer() = default;
};
KV_DEFINE_IID(IConnectionPointContainer, "{B196B284-BAB4-101A-B69C-00AA00341D07}");

inline constexpr IID IID_IConnectionPointContainer = kv_iid_of<IConnectionPointContainer>;
inline constexpr IID IID_IConnectionPoint = kv_iid_of<IConnectionPoint>;

namespace kvDetail {

// An enumerator over a copy of items taken when it was made: later
// subscriptions do not change what it gives. Item is CONNECTDATA or an
// interface pointer; every item handed out carries a new reference.
template <class IEnum, class Item>
class SnapshotEnum : public IEnum {
public:
    using KvInterfaceTable = KvInterfaceMap<KvEntry<IEnum>>;

    explicit SnapshotEnum(std::vector<Item> items, ULONG position = 0)
        : items_(std::move(items)), position_(position)
    {
        for (Item& i : items_) unknownOf(i)->AddRef();
    }
    ~SnapshotEnum()
    {
        for (Item& i : items_) unknownOf(i)->Release();
    }

    HRESULT Next(ULONG count, Item* out, ULONG* fetched) override
    {
        if (fetched) *fetched = 0;
        if (!out || (count != 1 && !fetched)) return E_POINTER;
        ULONG n = 0;
        while (n < count && position_ < items_.size()) {
            out[n] = items_[position_++];
            unknownOf(out[n])->AddRef();
            ++n;
        }
        if (fetched) *fetched = n;
        return n == count ? S_OK : S_FALSE;
    }
    HRESULT Skip(ULONG count) override
    {
        const std::size_t left = items_.size() - position_;
        if (count > left) {
            position_ = static_cast<ULONG>(items_.size());
            return S_FALSE;
        }
        position_ += count;
        return S_OK;
    }
    HRESULT Reset() override
    {
        position_ = 0;
        return S_OK;
    }
    HRESULT Clone(IEnum** out) override
    {
        if (!out) return E_POINTER;
        return KvComObject<SnapshotEnum>::createInstance(kv_iid_of<IEnum>, reinterpret_cast<void**>(out), items_,
                                                         position_);
    }

private:
    static IUnknown* unknownOf(CONNECTDATA& d) { return d.pUnk; }
    static IUnknown* unknownOf(IUnknown* p) { return p; }

    std::vector<Item> items_;
    ULONG position_;
};

}  // namespace kvDetail

// The connection point of the outgoing interface iid, a member of its
// container. Cookies start at 1 and are never handed out twice by one point.
class KvConnectionPoint final : public IConnectionPoint {
public:
    KvConnectionPoint(IConnectionPointContainer* container, REFIID iid) : container_(container), iid_(iid) {}
    KvConnectionPoint(const KvConnectionPoint&) = delete;
    KvConnectionPoint& operator=(const KvConnectionPoint&) = delete;
    ~KvConnectionPoint() { unadviseAll(); }

    // The point is part of its container: it answers for itself and counts
    // on the container.
    HRESULT QueryInterface(REFIID riid, void** ppv) override
    {
        if (!ppv) return E_POINTER;
        *ppv = nullptr;
        if (riid != IID_IUnknown && riid != IID_IConnectionPoint) return E_NOINTERFACE;
        *ppv = static_cast<IConnectionPoint*>(this);
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return container_->AddRef(); }
    ULONG Release() override { return container_->Release(); }

    HRESULT GetConnectionInterface(IID* iid) override
    {
        if (!iid) return E_POINTER;
        *iid = iid_;
        return S_OK;
    }
    HRESULT GetConnectionPointContainer(IConnectionPointContainer** out) override
    {
        if (!out) return E_POINTER;
        *out = container_;
        container_->AddRef();
        return S_OK;
    }
    // The sink is kept as its event interface; a sink without it cannot
    // connect.
    HRESULT Advise(IUnknown* sink, DWORD* cookie) override
    {
        if (!cookie) return E_POINTER;
        *cookie = 0;
        if (!sink) return E_POINTER;
        void* events = nullptr;
        if (FAILED(sink->QueryInterface(iid_, &events)) || !events) return CONNECT_E_CANNOTCONNECT;
        sinks_.push_back({static_cast<IUnknown*>(events), nextCookie_});
        *cookie = nextCookie_++;
        return S_OK;
    }
    HRESULT Unadvise(DWORD cookie) override
    {
        for (auto it = sinks_.begin(); it != sinks_.end(); ++it) {
            if (it->dwCookie == cookie) {
                IUnknown* sink = it->pUnk;
                sinks_.erase(it);
                sink->Release();
                return S_OK;
            }
        }
        return CONNECT_E_NOCONNECTION;
    }
    HRESULT EnumConnections(IEnumConnections** out) override
    {
        if (!out) return E_POINTER;
        return KvComObject<kvDetail::SnapshotEnum<IEnumConnections, CONNECTDATA>>::createInstance(
            kv_iid_of<IEnumConnections>, reinterpret_cast<void**>(out), sinks_);
    }

    // Calls raise(Events*) on every sink subscribed when the event starts (a
    // sink may subscribe or unsubscribe while it runs); the first failure is
    // returned after all sinks have been called.
    template <class Events, class Raise>
    HRESULT fire(Raise raise)
    {
        std::vector<KvComPtr<IUnknown>> now;
        now.reserve(sinks_.size());
        for (const CONNECTDATA& d : sinks_) now.emplace_back(d.pUnk);
        HRESULT first = S_OK;
        for (const auto& sink : now) {
            const HRESULT hr = raise(static_cast<Events*>(sink.get()));
            if (FAILED(hr) && SUCCEEDED(first)) first = hr;
        }
        return first;
    }

    std::size_t connectionCount() const { return sinks_.size(); }
    REFIID iid() const { return iid_; }

    // Drops every subscription (the container being torn down).
    void unadviseAll()
    {
        std::vector<CONNECTDATA> gone;
        gone.swap(sinks_);
        for (CONNECTDATA& d : gone) d.pUnk->Release();
    }

private:
    IConnectionPointContainer* container_;
    IID iid_;
    std::vector<CONNECTDATA> sinks_;
    DWORD nextCookie_ = 1;
};

// FindConnectionPoint over a container's points.
inline HRESULT kvFindConnectionPoint(std::initializer_list<KvConnectionPoint*> points, REFIID iid,
                                     IConnectionPoint** out)
{
    if (!out) return E_POINTER;
    *out = nullptr;
    for (KvConnectionPoint* p : points) {
        if (p->iid() == iid) {
            *out = p;
            p->AddRef();
            return S_OK;
        }
    }
    return CONNECT_E_NOCONNECTION;
}

// EnumConnectionPoints over a container's points.
inline HRESULT kvEnumConnectionPoints(std::initializer_list<KvConnectionPoint*> points, IEnumConnectionPoints** out)
{
    if (!out) return E_POINTER;
    *out = nullptr;
    std::vector<IConnectionPoint*> items(points.begin(), points.end());
    return KvComObject<kvDetail::SnapshotEnum<IEnumConnectionPoints, IConnectionPoint*>>::createInstance(
        kv_iid_of<IEnumConnectionPoints>, reinterpret_cast<void**>(out), std::move(items));
}

// Subscribes sink to the events iid of source (an object with connection
// points): the cookie, 0 on failure. E_POINTER for a null argument, else the
// first failing step (no container, no such point, the point's refusal).
inline HRESULT kvAdvise(IUnknown* source, REFIID iid, IUnknown* sink, DWORD* cookie)
{
    if (!cookie) return E_POINTER;
    *cookie = 0;
    if (!source || !sink) return E_POINTER;
    KvComPtr<IConnectionPointContainer> container;
    HRESULT hr = source->QueryInterface(IID_IConnectionPointContainer, container.putVoid());
    KvComPtr<IConnectionPoint> point;
    if (SUCCEEDED(hr)) hr = container->FindConnectionPoint(iid, point.put());
    if (SUCCEEDED(hr)) hr = point->Advise(sink, cookie);
    return hr;
}

// Ends the subscription cookie to the events iid of source.
inline HRESULT kvUnadvise(IUnknown* source, REFIID iid, DWORD cookie)
{
    if (!source) return E_POINTER;
    KvComPtr<IConnectionPointContainer> container;
    HRESULT hr = source->QueryInterface(IID_IConnectionPointContainer, container.putVoid());
    KvComPtr<IConnectionPoint> point;
    if (SUCCEEDED(hr)) hr = container->FindConnectionPoint(iid, point.put());
    if (SUCCEEDED(hr)) hr = point->Unadvise(cookie);
    return hr;
}
