// spacekit: the value-object server of points, vectors, matrices and axes
// that automation clients and the interaction elements exchange. Classes
// "spacekit.Point", "spacekit.Vector", "spacekit.Matrix" and "spacekit.Axis"
// are registered by kvRegisterSpacekitClasses.
#pragma once

#include "com/safearray.h"
#include "com/unknown.h"

// The default error estimate of Set.
inline constexpr double kSpacekitDefaultError = 2.220446049250313e-12;

struct IVector;

struct IPoint : IDispatch {
    virtual HRESULT Set(double x, double y, double z, double error) = 0;
    virtual HRESULT Get(double* x, double* y, double* z, double* error) = 0;
    virtual HRESULT Clone(IPoint** out) = 0;
    virtual HRESULT SetAdd(IVector* v) = 0;

protected:
    ~IPoint() = default;
};
KV_DEFINE_IID(IPoint, "{283075AD-B177-11D3-BE8E-0060B0EB1D67}");

struct IVector : IDispatch {
    virtual HRESULT Set(double x, double y, double z, double error) = 0;
    virtual HRESULT Get(double* x, double* y, double* z, double* error) = 0;
    // A zero vector cannot be normalised: E_FAIL, unchanged.
    virtual HRESULT SetNormalize() = 0;
    virtual HRESULT SetMul(double factor) = 0;

protected:
    ~IVector() = default;
};
KV_DEFINE_IID(IVector, "{283075AF-B177-11D3-BE8E-0060B0EB1D67}");

struct IMatrix : IDispatch {
    // A new one-dimensional array of the 12 coefficients (R8, lower bound 0).
    virtual HRESULT get_AsArray1D(SAFEARRAY** out) = 0;
    // Takes the 12 coefficients of a one-dimensional R8 array; any other
    // shape: E_INVALIDARG, unchanged.
    virtual HRESULT put_AsArray1D(SAFEARRAY* in) = 0;

protected:
    ~IMatrix() = default;
};
KV_DEFINE_IID(IMatrix, "{283075B3-B177-11D3-BE8E-0060B0EB1D67}");

struct IAxis : IDispatch {
    virtual HRESULT get_Vector(IVector** out) = 0;
    virtual HRESULT get_Origin(IPoint** out) = 0;
    virtual HRESULT Set(IPoint* origin, IVector* direction) = 0;

protected:
    ~IAxis() = default;
};
KV_DEFINE_IID(IAxis, "{283075B1-B177-11D3-BE8E-0060B0EB1D67}");

inline constexpr CLSID CLSID_SpacekitPoint = kvGuidLiteral("{283075AC-B177-11D3-BE8E-0060B0EB1D67}");
inline constexpr CLSID CLSID_SpacekitVector = kvGuidLiteral("{283075AE-B177-11D3-BE8E-0060B0EB1D67}");
inline constexpr CLSID CLSID_SpacekitAxis = kvGuidLiteral("{283075B0-B177-11D3-BE8E-0060B0EB1D67}");
inline constexpr CLSID CLSID_SpacekitMatrix = kvGuidLiteral("{283075B2-B177-11D3-BE8E-0060B0EB1D67}");

// Registers the four classes (once); S_OK.
HRESULT kvRegisterSpacekitClasses();
