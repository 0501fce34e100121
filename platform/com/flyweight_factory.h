// The flyweight factory ("FlyWeightFactory"): makes light dispatch objects
// that stand for another automation object. A flyweight has an identity of
// its own (IUnknown and IDispatch only) and forwards every IDispatch call
// to the object it stands for, which it keeps alive.
//
// The class is in the class table from the start, under its CLSID and the
// ProgID "FlyWeightFactory"; KV_STANDIN_MISSING can hide it.
#pragma once

#include "com/com_types.h"
#include "com/unknown.h"

struct IFlyWeightFactory : IDispatch {
    // A new flyweight for target into *out; E_POINTER for a null target or
    // out (out is then null when given).
    virtual HRESULT Create(IDispatch* target, IDispatch** out) = 0;

protected:
    ~IFlyWeightFactory() = default;
};
KV_DEFINE_IID(IFlyWeightFactory, "{DF44B653-B7B5-11D3-BE93-0060B0EB1D67}");

inline constexpr CLSID CLSID_FlyWeightFactory = kvGuidLiteral("{DF44B654-B7B5-11D3-BE93-0060B0EB1D67}");

// A new factory of the flyweight factory's class, with one reference for the
// caller (the class table's seed).
KV_COM_API HRESULT kvNewFlyWeightFactoryFactory(IClassFactory** out);
