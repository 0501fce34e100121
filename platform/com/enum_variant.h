// IEnumVARIANT: the enumerator of automation collections, in Windows slot
// order.
#pragma once

#include "com/unknown.h"

struct IEnumVARIANT : IUnknown {
    virtual HRESULT Next(ULONG count, VARIANT* items, ULONG* fetched) = 0;
    virtual HRESULT Skip(ULONG count) = 0;
    virtual HRESULT Reset() = 0;
    virtual HRESULT Clone(IEnumVARIANT** out) = 0;

protected:
    ~IEnumVARIANT() = default;
};
KV_DEFINE_IID(IEnumVARIANT, "{00020404-0000-0000-C000-000000000046}");
