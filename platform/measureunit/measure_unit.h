// The measure-unit server "MeasureUnit.MeasureUnitManager": dimensions (kinds
// of quantity), each with its units, a display unit, a model unit, a unit
// system and a converter between the display and the model unit. The
// catalogue is ours: the linear base unit is the millimetre and every factor
// is exact in decimal. A dimension raises unitsRequest through its
// connection point of _IDimensionEvents when it is asked to refresh, so
// that its subscribers can push the current settings into it first.
//
// The manager keeps the settings of its dimensions (display unit, model
// unit, unit system) through IPersistStream; any change marks it dirty.
//
// Every call answers an HRESULT; out values are written only on success.
// Keys are wide strings; collections are 1-based.
#pragma once

#include "com/dispatch_stub.h"
#include "com/unknown.h"

struct IMuCollection;
struct IMuDimension;
struct IMuUnitItem;
struct IMuConverter;

// The manager.
struct IMuManager : IDispatch {
    virtual HRESULT dimensions(IMuCollection** out) = 0;
    // E_INVALIDARG for a key no dimension has.
    virtual HRESULT dimensionByName(BSTR key, IMuDimension** out) = 0;

protected:
    ~IMuManager() = default;
};
KV_DEFINE_IID(IMuManager, "{F3B82DA0-D8C9-4E95-906E-7491DC7E6A55}");

// A collection of dimensions or of units.
struct IMuCollection : IDispatch {
    virtual HRESULT count(LONG* out) = 0;
    // E_INVALIDARG outside 1..count.
    virtual HRESULT item(LONG position, IDispatch** out) = 0;

protected:
    ~IMuCollection() = default;
};
KV_DEFINE_IID(IMuCollection, "{6E0B31D2-5A47-4C1E-9B0D-3F1A8C2E7D01}");

struct IMuDimension : IDispatch {
    virtual HRESULT name(BSTR* out) = 0;
    virtual HRESULT units(IMuCollection** out) = 0;
    virtual HRESULT unitByName(BSTR key, IMuUnitItem** out) = 0;
    virtual HRESULT converter(IMuConverter** out) = 0;
    virtual HRESULT setDisplayUnit(BSTR key) = 0;
    virtual HRESULT displayUnit(BSTR* out) = 0;
    // "AutoSystem" selects the model unit from the unit system.
    virtual HRESULT setModelUnit(BSTR key) = 0;
    virtual HRESULT modelUnit(BSTR* out) = 0;
    // 1 metric, 2 imperial; anything else E_INVALIDARG.
    virtual HRESULT setUnitSystem(LONG system) = 0;
    // Raises unitsRequest to every subscriber.
    virtual HRESULT refresh() = 0;

protected:
    ~IMuDimension() = default;
};
KV_DEFINE_IID(IMuDimension, "{6E0B31D2-5A47-4C1E-9B0D-3F1A8C2E7D02}");

// A unit as an item of its dimension's collection.
struct IMuUnitItem : IDispatch {
    virtual HRESULT name(BSTR* out) = 0;

protected:
    ~IMuUnitItem() = default;
};
KV_DEFINE_IID(IMuUnitItem, "{6E0B31D2-5A47-4C1E-9B0D-3F1A8C2E7D03}");

// The unit interface: values between this unit and the dimension's base
// unit, and the unit's system (1 metric, 2 imperial).
struct IMuUnit : IUnknown {
    virtual HRESULT format(double baseValue, BSTR* out) = 0;
    virtual HRESULT toBase(double value, double* out) = 0;
    virtual HRESULT fromBase(double baseValue, double* out) = 0;
    virtual HRESULT system(LONG* out) = 0;

protected:
    ~IMuUnit() = default;
};
KV_DEFINE_IID(IMuUnit, "{21974DF1-A26B-48EA-8A98-06E9C089B92A}");

// The converter of a dimension, between its display and its model unit.
struct IMuConverter : IDispatch {
    // A model value as display text ("<value> <symbol>").
    virtual HRESULT format(double modelValue, BSTR* out) = 0;
    // Display text (a number, optionally followed by the symbol of a unit of
    // the dimension) to a model value; E_INVALIDARG for text that is no value.
    virtual HRESULT parse(BSTR text, double* out) = 0;
    virtual HRESULT toBase(double displayValue, double* out) = 0;
    virtual HRESULT fromBase(double modelValue, double* out) = 0;

protected:
    ~IMuConverter() = default;
};
KV_DEFINE_IID(IMuConverter, "{6E0B31D2-5A47-4C1E-9B0D-3F1A8C2E7D04}");

// The events of a dimension; the sink answers S_OK.
struct _IDimensionEvents : IUnknown {
    virtual HRESULT unitsRequest(IMuDimension* dimension) = 0;

protected:
    ~_IDimensionEvents() = default;
};
KV_DEFINE_IID(_IDimensionEvents, "{51033E21-74AC-11D7-8133-00D0B7548765}");

inline constexpr CLSID CLSID_MeasureUnitManager = kvGuidLiteral("{7C3A1E40-2B6D-4E91-8F0A-5D4B3C2A1003}");

// Tests of documents moved between installations: managers made after the
// call list their dimensions, and every dimension its units, in reverse
// order (false: the usual order).
void kvMeasureUnitReverseCatalogue(bool reversed);

// Registers the manager's class under CLSID_MeasureUnitManager and
// "MeasureUnit.MeasureUnitManager" (once); the program calls it at start.
HRESULT kvRegisterMeasureUnitClasses();
