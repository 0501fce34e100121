// Helpers that build and take apart the automation values exchanged with
// clients and the interaction-element service: held arrays, matrix arrays,
// segment arrays, direction triples, and the running-index element helpers
// of safe arrays of VARIANTs.
#pragma once

#include "com/safearray.h"
#include "com/unknown.h"
#include "com/variant.h"
#include "spacekit/spacekit.h"

class Gmatrix;
class ParamCv3d;

// ---- held arrays ---------------------------------------------------------------
HRESULT safe_array_free(SAFEARRAY*& held);
HRESULT safe_array_assign(SAFEARRAY*& held, SAFEARRAY* array);
HRESULT safe_array_resize(SAFEARRAY* array, LONG count);

// ---- matrices, segments, direction triples ----------------------------------------
HRESULT kv_matrix_to_imatrix(const double values[12], IMatrix* matrix);
// The object must answer AsArray1D (get); out is written only on success.
HRESULT kv_imatrix_to_gmatrix(IMatrix* matrix, Gmatrix& out);
HRESULT kv_points_to_variant(const double a[3], const double b[3], VARIANT* out);
// The segment array of a curve's start and end points; a null curve gives
// S_OK with nothing written; a curve without finite ends or whose ends do
// not evaluate gives E_INVALIDARG.
HRESULT kv_curve_ends_to_variant(const ParamCv3d* curve, VARIANT* out);
HRESULT kv_direction_triple(IPoint* point, IVector* vector, double number, VARIANT* out);
HRESULT kv_make_direction_triple(const double point[3], double pointError, const double vector[3], double number,
                                 VARIANT* out);
HRESULT kv_offset_point_triple(IPoint* point, IVector* vector, double distance, VARIANT* out);

// ---- running-index element helpers (exported) ----------------------------------------
// Each stores or reads the element at *index and advances the index on
// success; a failure leaves the index as it was.
HRESULT kvSafeArrayPutVariant(SAFEARRAY* array, LONG* index, std::int32_t value);
HRESULT kvSafeArrayPutVariant(SAFEARRAY* array, LONG* index, double value);
HRESULT kvSafeArrayPutVariant(SAFEARRAY* array, LONG* index, IDispatch* value);
// A null text stores a null string; a text that cannot be converted gives
// E_OUTOFMEMORY and stores nothing.
HRESULT kvSafeArrayPutVariant(SAFEARRAY* array, LONG* index, const char* text);
// The value is written only when the element has the matching type.
HRESULT kvSafeArrayGetVariant(SAFEARRAY* array, LONG* index, double* value);
HRESULT kvSafeArrayGetVariant(SAFEARRAY* array, LONG* index, std::int32_t* value);
