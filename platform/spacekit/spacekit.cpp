#include "spacekit/spacekit.h"

#include "com/class_factory.h"
#include "com/dispatch_stub.h"

#include <cmath>

namespace {

template <class I>
using DispatchBase = KvDispatchStub<I>;

HRESULT getTriple(const double v[4], double* x, double* y, double* z, double* e)
{
    if (!x || !y || !z || !e)
        return E_POINTER;
    *x = v[0];
    *y = v[1];
    *z = v[2];
    *e = v[3];
    return S_OK;
}

HRESULT setTriple(double v[4], double x, double y, double z, double e)
{
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z) || !std::isfinite(e) || e < 0)
        return E_INVALIDARG;
    v[0] = x;
    v[1] = y;
    v[2] = z;
    v[3] = e;
    return S_OK;
}

class Vector : public DispatchBase<IVector> {
public:
    using KvInterfaceTable = KvInterfaceMap<KvEntry<IVector>, KvEntryVia<IDispatch, IVector>>;
    HRESULT Set(double x, double y, double z, double e) override { return setTriple(v_, x, y, z, e); }
    HRESULT Get(double* x, double* y, double* z, double* e) override { return getTriple(v_, x, y, z, e); }
    HRESULT SetNormalize() override
    {
        const double len = std::hypot(v_[0], v_[1], v_[2]);
        if (!(len > 0) || !std::isfinite(len))
            return E_FAIL;
        for (int i = 0; i < 3; ++i)
            v_[i] /= len;
        return S_OK;
    }
    HRESULT SetMul(double f) override
    {
        if (!std::isfinite(f))
            return E_INVALIDARG;
        for (int i = 0; i < 3; ++i)
            v_[i] *= f;
        return S_OK;
    }

private:
    double v_[4] = {0, 0, 0, kSpacekitDefaultError};
};

class Point : public DispatchBase<IPoint> {
public:
    using KvInterfaceTable = KvInterfaceMap<KvEntry<IPoint>, KvEntryVia<IDispatch, IPoint>>;
    HRESULT Set(double x, double y, double z, double e) override { return setTriple(p_, x, y, z, e); }
    HRESULT Get(double* x, double* y, double* z, double* e) override { return getTriple(p_, x, y, z, e); }
    HRESULT Clone(IPoint** out) override
    {
        if (!out)
            return E_POINTER;
        HRESULT hr = KvComObject<Point>::createInstance(kv_iid_of<IPoint>, reinterpret_cast<void**>(out));
        if (SUCCEEDED(hr))
            (*out)->Set(p_[0], p_[1], p_[2], p_[3]);
        return hr;
    }
    HRESULT SetAdd(IVector* v) override
    {
        if (!v)
            return E_POINTER;
        double x, y, z, e;
        HRESULT hr = v->Get(&x, &y, &z, &e);
        if (FAILED(hr))
            return hr;
        p_[0] += x;
        p_[1] += y;
        p_[2] += z;
        p_[3] = std::max(p_[3], e);
        return S_OK;
    }

private:
    double p_[4] = {0, 0, 0, kSpacekitDefaultError};
};

class Matrix : public DispatchBase<IMatrix> {
public:
    using KvInterfaceTable = KvInterfaceMap<KvEntry<IMatrix>, KvEntryVia<IDispatch, IMatrix>>;
    HRESULT get_AsArray1D(SAFEARRAY** out) override
    {
        if (!out)
            return E_POINTER;
        *out = SafeArrayCreateVector(VT_R8, 0, 12);
        if (!*out)
            return E_OUTOFMEMORY;
        for (LONG i = 0; i < 12; ++i)
            SafeArrayPutElement(*out, &i, &m_[i]);
        return S_OK;
    }
    HRESULT put_AsArray1D(SAFEARRAY* in) override
    {
        if (!in)
            return E_POINTER;
        VARTYPE vt = VT_EMPTY;
        LONG lo = 0, hi = -1;
        if (SafeArrayGetDim(in) != 1 || FAILED(SafeArrayGetVartype(in, &vt)) || vt != VT_R8 ||
            FAILED(kvSafeArrayBounds(in, &lo, &hi)) || hi - lo != 11)
            return E_INVALIDARG;
        double m[12];
        for (LONG i = 0; i < 12; ++i) {
            const LONG at = lo + i;
            HRESULT hr = SafeArrayGetElement(in, &at, &m[i]);
            if (FAILED(hr))
                return hr;
        }
        for (int i = 0; i < 12; ++i)
            m_[i] = m[i];
        return S_OK;
    }

private:
    double m_[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
};

class Axis : public DispatchBase<IAxis> {
public:
    using KvInterfaceTable = KvInterfaceMap<KvEntry<IAxis>, KvEntryVia<IDispatch, IAxis>>;
    HRESULT finalConstruct()
    {
        HRESULT hr = KvComObject<Point>::createInstance(kv_iid_of<IPoint>, origin_.putVoid());
        if (SUCCEEDED(hr))
            hr = KvComObject<Vector>::createInstance(kv_iid_of<IVector>, direction_.putVoid());
        if (SUCCEEDED(hr))
            direction_->Set(0, 0, 1, kSpacekitDefaultError);
        return hr;
    }
    HRESULT get_Vector(IVector** out) override
    {
        if (!out)
            return E_POINTER;
        return direction_.copyTo(out);
    }
    HRESULT get_Origin(IPoint** out) override
    {
        if (!out)
            return E_POINTER;
        return origin_.copyTo(out);
    }
    HRESULT Set(IPoint* origin, IVector* direction) override
    {
        if (!origin || !direction)
            return E_POINTER;
        origin_ = origin;
        direction_ = direction;
        return S_OK;
    }

private:
    KvComPtr<IPoint> origin_;
    KvComPtr<IVector> direction_;
};

} // namespace

HRESULT kvRegisterSpacekitClasses()
{
    static const HRESULT registered = [] {
        HRESULT hr = kvRegisterStdClass<Point>(CLSID_SpacekitPoint, "spacekit.Point");
        if (SUCCEEDED(hr))
            hr = kvRegisterStdClass<Vector>(CLSID_SpacekitVector, "spacekit.Vector");
        if (SUCCEEDED(hr))
            hr = kvRegisterStdClass<Matrix>(CLSID_SpacekitMatrix, "spacekit.Matrix");
        if (SUCCEEDED(hr))
            hr = kvRegisterStdClass<Axis>(CLSID_SpacekitAxis, "spacekit.Axis");
        return hr;
    }();
    return registered;
}
