// SAFEARRAY: an array descriptor in the Windows layout, with its elements in
// one block. Arrays are made only by SafeArrayCreate, SafeArrayCreateVector
// and SafeArrayCopy (which also record the element type).
//
// Element types: VT_VARIANT, VT_BSTR, VT_UNKNOWN, VT_DISPATCH and the plain
// values VT_I1, VT_UI1, VT_I2, VT_UI2, VT_BOOL, VT_I4, VT_UI4, VT_INT,
// VT_UINT, VT_ERROR, VT_R4, VT_R8, VT_DATE, VT_I8, VT_UI8. New elements are
// zero: VT_EMPTY variants, null strings and interfaces.
//
// Dimensions follow Windows: SafeArrayCreate takes the bounds from the first
// (left-most) dimension on; the descriptor keeps them in reverse order, so
// rgsabound[cDims - 1] is dimension 1. An index vector gives dimension 1
// first, and dimension 1 varies fastest in memory. SafeArrayGetLBound and
// SafeArrayGetUBound number dimensions from 1. SafeArrayRedim changes the
// last dimension (the only one of a vector).
//
// Element access copies, as on Windows: SafeArrayGetElement gives a new BSTR,
// a new interface reference or a VariantCopy (into an initialised VARIANT);
// SafeArrayPutElement stores a copy and frees the element it replaces. For
// VT_BSTR, VT_UNKNOWN and VT_DISPATCH the value passed to SafeArrayPutElement
// is the string or interface pointer itself; for every other type, a pointer
// to the value. An index outside the bounds gives DISP_E_BADINDEX.
//
// A locked array (SafeArrayLock, SafeArrayAccessData) cannot be destroyed or
// resized: DISP_E_ARRAYISLOCKED.
#pragma once

#include "com/com_types.h"
#include "com/variant.h"

struct SAFEARRAYBOUND {
    ULONG cElements;
    LONG lLbound;
};

struct SAFEARRAY {
    USHORT cDims;
    USHORT fFeatures;
    ULONG cbElements;
    ULONG cLocks;
    void* pvData;
    SAFEARRAYBOUND rgsabound[1];
};

// fFeatures flags.
inline constexpr USHORT FADF_HAVEVARTYPE = 0x0080;
inline constexpr USHORT FADF_BSTR = 0x0100;
inline constexpr USHORT FADF_UNKNOWN = 0x0200;
inline constexpr USHORT FADF_DISPATCH = 0x0400;
inline constexpr USHORT FADF_VARIANT = 0x0800;

extern "C" {
// Null for an unsupported element type, no dimensions, or out of memory.
KV_COM_API SAFEARRAY* SafeArrayCreate(VARTYPE vt, UINT cDims, const SAFEARRAYBOUND* rgsabound);
KV_COM_API SAFEARRAY* SafeArrayCreateVector(VARTYPE vt, LONG lLbound, ULONG cElements);
// Frees the elements (strings, interface references, variants) and the
// array. A null array is S_OK.
KV_COM_API HRESULT SafeArrayDestroy(SAFEARRAY* psa);
// A deep copy with no locks; *ppsaOut is null on failure.
KV_COM_API HRESULT SafeArrayCopy(SAFEARRAY* psa, SAFEARRAY** ppsaOut);
// Changes the element count and lower bound of the last dimension, keeping
// the elements that remain in range and freeing the others.
KV_COM_API HRESULT SafeArrayRedim(SAFEARRAY* psa, const SAFEARRAYBOUND* psaboundNew);

KV_COM_API UINT SafeArrayGetDim(SAFEARRAY* psa);
KV_COM_API UINT SafeArrayGetElemsize(SAFEARRAY* psa);
KV_COM_API HRESULT SafeArrayGetLBound(SAFEARRAY* psa, UINT nDim, LONG* plLbound);
KV_COM_API HRESULT SafeArrayGetUBound(SAFEARRAY* psa, UINT nDim, LONG* plUbound);
KV_COM_API HRESULT SafeArrayGetVartype(SAFEARRAY* psa, VARTYPE* pvt);
// The lower and upper bound of dimension 1, the first failing query's result
// otherwise.
KV_COM_API HRESULT kvSafeArrayBounds(SAFEARRAY* psa, LONG* lower, LONG* upper);

KV_COM_API HRESULT SafeArrayGetElement(SAFEARRAY* psa, const LONG* rgIndices, void* pv);
KV_COM_API HRESULT SafeArrayPutElement(SAFEARRAY* psa, const LONG* rgIndices, const void* pv);

KV_COM_API HRESULT SafeArrayLock(SAFEARRAY* psa);
// E_UNEXPECTED when the array is not locked.
KV_COM_API HRESULT SafeArrayUnlock(SAFEARRAY* psa);
// Locks the array and gives the address of its first element.
KV_COM_API HRESULT SafeArrayAccessData(SAFEARRAY* psa, void** ppvData);
KV_COM_API HRESULT SafeArrayUnaccessData(SAFEARRAY* psa);
}
