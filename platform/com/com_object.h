// Building blocks for COM objects and their clients.
//
// An object class derives from its interfaces, implements their own members
// and lists what QueryInterface answers in a member type KvInterfaceTable:
//
//     class Widget : public IWidget, public IOther {
//     public:
//         using KvInterfaceTable = KvInterfaceMap<
//             KvEntry<IWidget>,                 // IID of IWidget -> IWidget*
//             KvEntryVia<IDispatch, IWidget>,   // IID of IDispatch -> through IWidget
//             KvEntry<IOther>>;
//         HRESULT finalConstruct();   // optional: runs after construction; a failure destroys the object
//         void finalRelease();        // optional: runs once, before destruction
//         ... IWidget and IOther members ...
//     };
//
// KvComObject<Widget> supplies QueryInterface, AddRef and Release: IUnknown
// always answers (through the first entry, so the identity is stable), the
// table entries answer in order, anything else gives E_NOINTERFACE and null.
// The object is deleted exactly once, when its count returns to zero.
// Create objects with KvComObject<Widget>::createInstance.
//
// KvComPtr<T> holds one reference on a T (any class with AddRef/Release).
#pragma once

#include <atomic>
#include <new>
#include <type_traits>
#include <utility>

#include "com/com_types.h"
#include "com/unknown.h"

// --- interface tables ------------------------------------------------------

// Answers kv_iid_of<I> with the object seen as an I.
template <class I>
struct KvEntry {
    static bool matches(REFIID riid) { return riid == kv_iid_of<I>; }
    template <class Self>
    static I* cast(Self* self) {
        return static_cast<I*>(self);
    }
};

// Answers kv_iid_of<I> with the object seen as an I reached through Via (for
// a base interface that several of the object's interfaces share).
template <class I, class Via>
struct KvEntryVia {
    static bool matches(REFIID riid) { return riid == kv_iid_of<I>; }
    template <class Self>
    static I* cast(Self* self) {
        return static_cast<I*>(static_cast<Via*>(self));
    }
};

// Answers an explicitly given IID with the object seen as an I (an outgoing
// or dispatch-only interface that shares a C++ type with another one).
template <const IID& Iid, class I>
struct KvEntryIid {
    static bool matches(REFIID riid) { return riid == Iid; }
    template <class Self>
    static I* cast(Self* self) {
        return static_cast<I*>(self);
    }
};

template <class First, class... Rest>
struct KvInterfaceMap {
    // The interface pointer for riid (not AddRef'ed), or null.
    template <class Self>
    static void* find(Self* self, REFIID riid) {
        if (riid == IID_IUnknown) return identity(self);
        void* found = nullptr;
        (void)((First::matches(riid) && (found = First::cast(self))) ||
               ((Rest::matches(riid) && (found = Rest::cast(self))) || ...));
        return found;
    }
    // The object's IUnknown: the same pointer for every interface asked.
    template <class Self>
    static IUnknown* identity(Self* self) {
        return First::cast(self);
    }
};

// --- the object ------------------------------------------------------------

template <class T>
class KvComObject final : public T {
public:
    template <class... Args>
    explicit KvComObject(Args&&... args) : T(std::forward<Args>(args)...) {}

    // A new object with a count of zero, finalConstruct already run. The
    // caller takes the first reference (a KvComPtr or QueryInterface).
    template <class... Args>
    static HRESULT createInstance(KvComObject** out, Args&&... args) {
        if (!out) return E_POINTER;
        *out = nullptr;
        auto* obj = new (std::nothrow) KvComObject(std::forward<Args>(args)...);
        if (!obj) return E_OUTOFMEMORY;
        obj->AddRef();  // keeps the object alive while finalConstruct runs
        HRESULT hr = S_OK;
        if constexpr (requires(T& t) { t.finalConstruct(); }) hr = obj->finalConstruct();
        if (FAILED(hr)) {
            obj->Release();
            return hr;
        }
        --obj->count_;
        *out = obj;
        return S_OK;
    }

    // A new object asked for riid; the object is destroyed when it does not
    // have that interface (*ppv null, E_NOINTERFACE).
    template <class... Args>
    static HRESULT createInstance(REFIID riid, void** ppv, Args&&... args) {
        if (!ppv) return E_POINTER;
        *ppv = nullptr;
        KvComObject* obj = nullptr;
        HRESULT hr = createInstance(&obj, std::forward<Args>(args)...);
        if (FAILED(hr)) return hr;
        obj->AddRef();
        hr = obj->QueryInterface(riid, ppv);
        obj->Release();
        return hr;
    }

    HRESULT QueryInterface(REFIID riid, void** ppv) override {
        if (!ppv) return E_POINTER;
        *ppv = T::KvInterfaceTable::find(static_cast<T*>(this), riid);
        if (!*ppv) return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }

    ULONG AddRef() override { return ++count_; }

    ULONG Release() override {
        const ULONG n = --count_;
        if (n == 0) {
            // Calls to AddRef/Release made while tearing down (by finalRelease
            // or member destructors) must not start a second destruction.
            count_ = kDestroying;
            if constexpr (requires(T& t) { t.finalRelease(); }) this->finalRelease();
            delete this;
        }
        return n;
    }

    // The current count (tests and diagnostics).
    ULONG refCount() const { return count_; }

private:
    static constexpr ULONG kDestroying = 0x40000000u;
    std::atomic<ULONG> count_{0};
};

// --- smart pointer ---------------------------------------------------------

template <class T>
class KvComPtr {
public:
    KvComPtr() = default;
    KvComPtr(std::nullptr_t) {}
    // Takes a new reference on p.
    KvComPtr(T* p) : p_(p) {
        if (p_) p_->AddRef();
    }
    KvComPtr(const KvComPtr& other) : KvComPtr(other.p_) {}
    KvComPtr(KvComPtr&& other) noexcept : p_(other.detach()) {}
    template <class U>
        requires std::is_convertible_v<U*, T*>
    KvComPtr(const KvComPtr<U>& other) : KvComPtr(static_cast<T*>(other.get())) {}
    ~KvComPtr() { reset(); }

    KvComPtr& operator=(const KvComPtr& other) { return *this = other.p_; }
    KvComPtr& operator=(KvComPtr&& other) noexcept {
        if (this != &other) attach(other.detach());
        return *this;
    }
    KvComPtr& operator=(T* p) {
        if (p != p_) {
            if (p) p->AddRef();
            attach(p);
        }
        return *this;
    }
    KvComPtr& operator=(std::nullptr_t) {
        reset();
        return *this;
    }

    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    operator T*() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }

    // Releases the current pointer and gives its slot to a function that
    // returns a new reference through an out parameter.
    T** put() {
        reset();
        return &p_;
    }
    void** putVoid() { return reinterpret_cast<void**>(put()); }

    // Takes over a reference the caller owns (no AddRef).
    void attach(T* p) {
        T* old = p_;
        p_ = p;
        if (old) old->Release();
    }
    // Gives up the reference without releasing it.
    T* detach() {
        T* p = p_;
        p_ = nullptr;
        return p;
    }
    void reset() { attach(nullptr); }

    // Hands out a new reference.
    HRESULT copyTo(T** out) const {
        if (!out) return E_POINTER;
        *out = p_;
        if (p_) p_->AddRef();
        return S_OK;
    }

    template <class Q>
    HRESULT queryInterface(Q** out) const {
        if (!out) return E_POINTER;
        *out = nullptr;
        if (!p_) return E_POINTER;
        return p_->QueryInterface(kv_iid_of<Q>, reinterpret_cast<void**>(out));
    }
    // The object as a Q, or null when it has no such interface.
    template <class Q>
    KvComPtr<Q> as() const {
        KvComPtr<Q> q;
        queryInterface(q.put());
        return q;
    }

    // Two pointers name the same object when their IUnknowns are equal.
    bool isSameObject(IUnknown* other) const {
        if (!p_ || !other) return static_cast<void*>(p_) == static_cast<void*>(other);
        KvComPtr<IUnknown> a = as<IUnknown>();
        KvComPtr<IUnknown> b;
        other->QueryInterface(IID_IUnknown, b.putVoid());
        return a && a.get() == b.get();
    }

private:
    T* p_ = nullptr;
};
