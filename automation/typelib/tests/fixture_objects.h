// Objects of the fixture tables: a class with two generated faces and the
// reference-system stand-in registered under a CLSID of its own.
#pragma once

#include "com/kv_fixture_typelib.h"

#include <cmath>
#include <string>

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

    using KvTableMembers_IFixture<FixtureThing>::AddRef;
    using KvTableMembers_IFixture<FixtureThing>::QueryInterface;
    using KvTableMembers_IFixture<FixtureThing>::Release;

protected:
    std::string text_ = "start";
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
