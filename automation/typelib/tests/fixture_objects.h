// Objects of the fixture tables: a class with two generated faces and the
// reference-system stand-in registered under a CLSID of its own.
#pragma once

#include "com/kv_fixture_typelib.h"

#include <cmath>
#include <memory>
#include <string>

// An aggregated object: its face forwards the IUnknown members to the outer
// object; the outer one reaches the face through the non-delegating IUnknown.
class InnerArs final : public KvDispatchImpl<IFixtureArs> {
public:
    explicit InnerArs(IUnknown* outer) : outer_(outer), self_(this) {}
    HRESULT QueryInterface(REFIID riid, void** ppv) override { return outer_->QueryInterface(riid, ppv); }
    ULONG AddRef() override { return outer_->AddRef(); }
    ULONG Release() override { return outer_->Release(); }
    HRESULT get_Kind(LONG* out) override
    {
        *out = 8;
        return S_OK;
    }
    IUnknown* nonDelegating() { return &self_; }

private:
    struct Inner final : IUnknown {
        explicit Inner(InnerArs* o) : owner(o) {}
        HRESULT QueryInterface(REFIID riid, void** ppv) override
        {
            if (!ppv)
                return E_POINTER;
            *ppv = nullptr;
            if (riid != kv_iid_of<IFixtureArs>)
                return E_NOINTERFACE;
            *ppv = static_cast<IFixtureArs*>(owner);
            owner->AddRef();
            return S_OK;
        }
        ULONG AddRef() override { return 1; }
        ULONG Release() override { return 1; }
        InnerArs* owner;
    };
    IUnknown* outer_;
    Inner self_;
};

class FixtureThing : public KvTableMembers_IFixture<FixtureThing>, public KvDispatchImpl<IFixtureOther> {
public:
    using KvInterfaceTable = KvInterfaceMap_Thing;

    // The last arguments that reached the members.
    static inline SHORT lastNarrow = 0;
    static inline LONG lastWide = 0;

    HRESULT Sum(LONG a, LONG b, LONG c, LONG* total) override
    {
        if (!total)
            return E_POINTER;
        *total = a + b + c;
        return S_OK;
    }
    HRESULT get_Text(BSTR* out) override
    {
        if (!out)
            return E_POINTER;
        *out = kvBstrFromUtf8(text_);
        return S_OK;
    }
    HRESULT put_Text(BSTR value) override
    {
        text_ = kvBstrToUtf8(value);
        return S_OK;
    }
    HRESULT Narrow(SHORT v, SHORT* out) override
    {
        lastNarrow = v;
        *out = v;
        return S_OK;
    }
    HRESULT Wide(LONG v, LONG* out) override
    {
        lastWide = v;
        *out = v;
        return S_OK;
    }
    HRESULT get_Locked(LONG* out) override
    {
        *out = 42;
        return S_OK;
    }
    HRESULT echoValue(VARIANT in, VARIANT* out) { return VariantCopy(out, &in); }
    HRESULT Split(DOUBLE v, LONG* whole, DOUBLE* frac) override
    {
        const double w = std::trunc(v);
        *whole = static_cast<LONG>(w);
        *frac = v - w;
        return S_OK;
    }
    HRESULT Maybe(VARIANT v, VARIANT_BOOL* missing) override
    {
        *missing = (v.vt == VT_ERROR && v.scode == DISP_E_PARAMNOTFOUND) ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
    }
    HRESULT get_Other(IFixtureOther** out) override
    {
        *out = static_cast<IFixtureOther*>(this);
        (*out)->AddRef();
        return S_OK;
    }
    HRESULT Take(IFixture* peer, VARIANT_BOOL* same) override
    {
        *same = peer == static_cast<IFixture*>(this) ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
    }

    // The map's special entries: IFixtureOther only while open, IFixtureArs
    // from an inner object, and the blind entry answering the IID kLegacy
    // with the first face.
    static inline bool open = true;
    static constexpr IID kLegacy = kvGuidLiteral("{6B1C2A1F-5D3E-4F70-9A11-0C2D3E4F5A60}");
    void* otherWhileOpen(REFIID) { return open ? static_cast<IFixtureOther*>(this) : nullptr; }
    IUnknown* innerArs();
    void* lastChance(REFIID riid) { return riid == kLegacy ? static_cast<IFixture*>(this) : nullptr; }
    void finalRelease() { inner_.reset(); }

    using KvTableMembers_IFixture<FixtureThing>::AddRef;
    using KvTableMembers_IFixture<FixtureThing>::QueryInterface;
    using KvTableMembers_IFixture<FixtureThing>::Release;

protected:
    std::string text_ = "start";
    std::unique_ptr<InnerArs> inner_;
};

class FixtureArs : public KvDispatchImpl<IFixtureArs> {
public:
    using KvInterfaceTable = KvInterfaceMap_KVArs;
    HRESULT get_Kind(LONG* out) override
    {
        *out = 7;
        return S_OK;
    }
};

inline IUnknown* FixtureThing::innerArs()
{
    if (!inner_)
        inner_ = std::make_unique<InnerArs>(static_cast<IFixture*>(this));
    return inner_->nonDelegating();
}
