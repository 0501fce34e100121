#include "automation/helpers/value_helpers.h"

#include "com/class_registry.h"
#include "com/com_object.h"
#include "core/seams/application_neighbours.h"
#include "kernel/base/pt3d.h"
#include "kernel/geom/param_cv3d.h"
#include "model/plugin/yr_geometry.h"

#include <limits>

#include <cstring>

HRESULT safe_array_free(SAFEARRAY*& held)
{
    if (held)
        SafeArrayDestroy(held);
    held = nullptr;
    return S_OK;
}

HRESULT safe_array_assign(SAFEARRAY*& held, SAFEARRAY* array)
{
    if (held != array) {
        if (held)
            SafeArrayDestroy(held);
        held = array;
    }
    return S_OK;
}

HRESULT safe_array_resize(SAFEARRAY* array, LONG count)
{
    LONG lo = 0, hi = 0;
    HRESULT hr = kvSafeArrayBounds(array, &lo, &hi);
    if (FAILED(hr))
        return hr;
    if (hi - lo + 1 == count)
        return S_OK;
    SAFEARRAYBOUND bound{static_cast<ULONG>(count), lo};
    hr = SafeArrayRedim(array, &bound);
    return FAILED(hr) ? hr : S_OK;
}

HRESULT kv_matrix_to_imatrix(const double values[12], IMatrix* matrix)
{
    if (!matrix)
        return E_FAIL;
    SAFEARRAY* array = SafeArrayCreateVector(VT_R8, 0, 12);
    if (!array)
        return E_OUTOFMEMORY;
    HRESULT hr = S_OK;
    for (LONG i = 0; i < 12 && SUCCEEDED(hr); ++i)
        hr = SafeArrayPutElement(array, &i, &values[i]);
    if (SUCCEEDED(hr))
        hr = matrix->put_AsArray1D(array);
    SafeArrayDestroy(array);
    return FAILED(hr) ? hr : S_OK;
}

HRESULT kv_imatrix_to_gmatrix(IMatrix* matrix, Gmatrix& out)
{
    if (!matrix)
        return E_FAIL;
    SAFEARRAY* array = nullptr;
    HRESULT hr = matrix->get_AsArray1D(&array);
    if (FAILED(hr))
        return hr;
    LONG lo = 0, hi = 0;
    double values[12];
    hr = kvSafeArrayBounds(array, &lo, &hi);
    if (SUCCEEDED(hr) && hi != lo + 11)
        hr = E_INVALIDARG;
    for (LONG i = 0; i < 12 && SUCCEEDED(hr); ++i) {
        const LONG at = lo + i;
        hr = SafeArrayGetElement(array, &at, &values[i]);
    }
    if (array)
        SafeArrayDestroy(array);
    if (FAILED(hr))
        return hr;
    out = Gmatrix(values, defError());
    return S_OK;
}

namespace {

// A VARIANT array of n elements in out (VT_ARRAY|VT_VARIANT).
HRESULT variantArray(ULONG n, VARIANT* out, SAFEARRAY** array)
{
    if (!out)
        return E_POINTER;
    *array = SafeArrayCreateVector(VT_VARIANT, 0, n);
    if (!*array)
        return E_OUTOFMEMORY;
    return S_OK;
}

void publish(VARIANT* out, SAFEARRAY* array)
{
    VariantClear(out);
    out->vt = VT_ARRAY | VT_VARIANT;
    out->parray = array;
}

HRESULT createByProgId(const char16_t* progId, REFIID riid, void** out)
{
    CLSID clsid{};
    HRESULT hr = CLSIDFromProgID(progId, &clsid);
    if (SUCCEEDED(hr))
        hr = CoCreateInstance(clsid, nullptr, CLSCTX_ALL, riid, out);
    return hr;
}

HRESULT fillTriple(IDispatch* first, IDispatch* second, double number, VARIANT* out)
{
    SAFEARRAY* array = nullptr;
    HRESULT hr = variantArray(3, out, &array);
    if (FAILED(hr))
        return hr;
    KvVariant a(first), b(second), c(number);
    LONG i = 0;
    hr = SafeArrayPutElement(array, &i, &a);
    i = 1;
    if (SUCCEEDED(hr))
        hr = SafeArrayPutElement(array, &i, &b);
    i = 2;
    if (SUCCEEDED(hr))
        hr = SafeArrayPutElement(array, &i, &c);
    if (FAILED(hr)) {
        SafeArrayDestroy(array);
        return hr;
    }
    publish(out, array);
    return S_OK;
}

} // namespace

HRESULT kv_points_to_variant(const double a[3], const double b[3], VARIANT* out)
{
    SAFEARRAY* array = nullptr;
    HRESULT hr = variantArray(6, out, &array);
    if (FAILED(hr))
        return hr;
    for (LONG i = 0; i < 6 && SUCCEEDED(hr); ++i) {
        KvVariant v(i < 3 ? a[i] : b[i - 3]);
        hr = SafeArrayPutElement(array, &i, &v);
    }
    if (FAILED(hr)) {
        SafeArrayDestroy(array);
        return hr;
    }
    publish(out, array);
    return S_OK;
}

HRESULT kv_curve_ends_to_variant(const ParamCv3d* curve, VARIANT* out)
{
    if (!curve)
        return S_OK;
    const double a = curve->t0(), b = curve->t1();
    const double huge = std::numeric_limits<double>::max();
    Pt3d start, end;
    if (a <= -huge || b >= huge || curve->eval(a, start) != 0 || curve->eval(b, end) != 0)
        return E_INVALIDARG;
    const double s[3] = {start.x, start.y, start.z}, e[3] = {end.x, end.y, end.z};
    return kv_points_to_variant(s, e, out);
}

HRESULT kv_direction_triple(IPoint* point, IVector* vector, double number, VARIANT* out)
{
    if (!point || !vector)
        return E_POINTER;
    vector->SetNormalize();
    return fillTriple(point, vector, number, out);
}

HRESULT kv_make_direction_triple(const double point[3], double pointError, const double vector[3], double number,
                                 VARIANT* out)
{
    KvComPtr<IPoint> p;
    KvComPtr<IVector> v;
    HRESULT hr = createByProgId(u"spacekit.Point", kv_iid_of<IPoint>, p.putVoid());
    if (FAILED(hr))
        return hr;
    p->Set(point[0], point[1], point[2], pointError);
    hr = createByProgId(u"spacekit.Vector", kv_iid_of<IVector>, v.putVoid());
    if (FAILED(hr))
        return hr;
    v->Set(vector[0], vector[1], vector[2], 0);
    return kv_direction_triple(p.get(), v.get(), number, out);
}

HRESULT kv_offset_point_triple(IPoint* point, IVector* vector, double distance, VARIANT* out)
{
    if (!point || !vector)
        return E_POINTER;
    vector->SetNormalize();
    vector->SetMul(distance);
    KvComPtr<IPoint> moved;
    HRESULT hr = point->Clone(moved.put());
    if (FAILED(hr))
        return hr;
    moved->SetAdd(vector);
    return fillTriple(point, moved.get(), distance, out);
}

// ---- running-index element helpers ----------------------------------------------------

namespace {

HRESULT putAt(SAFEARRAY* array, LONG* index, const VARIANT& v)
{
    if (!index)
        return E_POINTER;
    const HRESULT hr = SafeArrayPutElement(array, index, &v);
    if (SUCCEEDED(hr))
        ++*index;
    return hr;
}

template <class T>
HRESULT getAt(SAFEARRAY* array, LONG* index, T* value, VARTYPE type, T VARIANT::*member)
{
    if (!index)
        return E_POINTER;
    KvVariant v;
    const HRESULT hr = SafeArrayGetElement(array, index, &v);
    if (FAILED(hr))
        return hr;
    ++*index;
    if (v.vt == type && value)
        *value = v.*member;
    return hr;
}

} // namespace

HRESULT kvSafeArrayPutVariant(SAFEARRAY* array, LONG* index, std::int32_t value)
{
    return putAt(array, index, KvVariant(value));
}

HRESULT kvSafeArrayPutVariant(SAFEARRAY* array, LONG* index, double value)
{
    return putAt(array, index, KvVariant(value));
}

HRESULT kvSafeArrayPutVariant(SAFEARRAY* array, LONG* index, IDispatch* value)
{
    return putAt(array, index, KvVariant(value));
}

HRESULT kvSafeArrayPutVariant(SAFEARRAY* array, LONG* index, const char* text)
{
    KvVariant v;
    v.vt = VT_BSTR;
    v.bstrVal = nullptr;
    if (text) {
        v.bstrVal = kvBstrFromUtf8(text);
        if (!v.bstrVal)
            return E_OUTOFMEMORY; // nothing stored, nothing thrown
    }
    return putAt(array, index, v);
}

HRESULT kvSafeArrayGetVariant(SAFEARRAY* array, LONG* index, double* value)
{
    return getAt(array, index, value, VT_R8, &VARIANT::dblVal);
}

HRESULT kvSafeArrayGetVariant(SAFEARRAY* array, LONG* index, std::int32_t* value)
{
    return getAt(array, index, value, VT_I4, &VARIANT::lVal);
}

// ---- value objects behind automation arguments --------------------------------------

bool kvQueryPointObject(IDispatch* object, double xyzError[4])
{
    KvComPtr<IPoint> p;
    if (!object || FAILED(object->QueryInterface(kv_iid_of<IPoint>, p.putVoid())))
        return false;
    return SUCCEEDED(p->Get(&xyzError[0], &xyzError[1], &xyzError[2], &xyzError[3]));
}

bool kvQueryVectorObject(IDispatch* object)
{
    KvComPtr<IVector> v;
    return object && SUCCEEDED(object->QueryInterface(kv_iid_of<IVector>, v.putVoid()));
}
