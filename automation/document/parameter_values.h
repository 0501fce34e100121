// Reading a list of parameter codes into a vector of variants: the
// application and the document answer GetParameters the same way, each
// through its own parameter readers.
#pragma once

#include "com/safearray.h"
#include "com/variant.h"
#include "model/plugin/yr_status.h"

#include <cstdint>

// One code of a codes array: an array of VT_I4 (also VT_VARIANT holding
// numbers is accepted); anything else is refused.
HRESULT kvParameterCode(SAFEARRAY* codes, LONG index, int& code);

// For each code the readers are tried in turn (integer, double, text, then
// point, vector and entity, whose value objects do not exist yet) and the
// first that answers gives the element; a code none answers leaves its
// element empty. Integers come back as VT_I4, or as VT_I2 when they fit and
// shortIntegers is set. On a failure the caller gets no half-filled array.
template <class Source>
HRESULT kvGetParameters(Source& source, SAFEARRAY* codes, SAFEARRAY** values, bool shortIntegers)
{
    if (!codes || !values)
        return E_POINTER;
    *values = nullptr;
    LONG lower = 0, upper = 0;
    HRESULT hr = kvSafeArrayBounds(codes, &lower, &upper);
    if (FAILED(hr))
        return hr;
    const LONG count = upper - lower + 1;
    SAFEARRAY* out = SafeArrayCreateVector(VT_VARIANT, 0, static_cast<ULONG>(count > 0 ? count : 0));
    if (!out)
        return E_OUTOFMEMORY;
    auto fail = [&](HRESULT why) {
        SafeArrayDestroy(out);
        *values = nullptr;
        return why;
    };
    *values = out;
    for (LONG i = 0; i < count; ++i) {
        int c = 0;
        hr = kvParameterCode(codes, lower + i, c);
        if (FAILED(hr))
            return fail(hr);
        KvVariant v;
        YrStatus s;
        const int iv = source.getInt(c, &s);
        if (s.ok()) {
            if (shortIntegers && iv >= -32768 && iv <= 32767)
                v = KvVariant(static_cast<std::int16_t>(iv));
            else
                v = KvVariant(static_cast<std::int32_t>(iv));
        } else if (const double dv = source.getDouble(c, &s); s.ok()) {
            v = KvVariant(dv);
        } else if (const auto sv = source.getString(c, &s); s.ok()) {
            v = KvVariant(sv.c_str());
        } else {
            source.getPoint(c, &s);
            if (!s.ok())
                source.getVector(c, &s);
            if (!s.ok())
                source.getEntity(c, &s);
        }
        hr = SafeArrayPutElement(out, &i, &v);
        if (FAILED(hr))
            return fail(hr);
    }
    return S_OK;
}
