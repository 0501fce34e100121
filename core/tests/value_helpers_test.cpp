// Safe-array and value-object helpers, running-index element helpers,
// identity conversions, and the spacekit value objects behind them.

#include "automation/helpers/identity.h"
#include "automation/helpers/value_helpers.h"
#include "com/class_registry.h"
#include "core/seams/application_neighbours.h"
#include "kernel/base/pt3d.h"
#include "kernel/base/vect3d.h"
#include "kernel/curves/line3d.h"
#include "model/plugin/yr_geometry.h"
#include "test_support.h"

#include "com/dispatch_stub.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

template <class I>
KvComPtr<I> make(const char16_t* progId)
{
    CLSID clsid{};
    KvComPtr<I> p;
    EXPECT_EQ(CLSIDFromProgID(progId, &clsid), S_OK);
    EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_ALL, kv_iid_of<I>, p.putVoid()), S_OK);
    return p;
}

SAFEARRAY* r8Array(ULONG n)
{
    SAFEARRAY* a = SafeArrayCreateVector(VT_R8, 0, n);
    for (LONG i = 0; i < static_cast<LONG>(n); ++i) {
        const double v = i + 1;
        SafeArrayPutElement(a, &i, &v);
    }
    return a;
}

// A matrix object that answers whatever array it was given.
class FixedMatrix : public KvDispatchStub<IMatrix> {
public:
    using KvInterfaceTable = KvInterfaceMap<KvEntry<IMatrix>>;
    explicit FixedMatrix(ULONG n) : n_(n) {}
    HRESULT get_AsArray1D(SAFEARRAY** out) override
    {
        *out = r8Array(n_);
        return S_OK;
    }
    HRESULT put_AsArray1D(SAFEARRAY*) override { return E_NOTIMPL; }

private:
    ULONG n_;
};

TEST(ValueHelpers, MatrixArraysOfTwelve)
{
    for (ULONG n : {11u, 13u}) {
        KvComObject<FixedMatrix>* m = nullptr;
        KvComObject<FixedMatrix>::createInstance(&m, n);
        KvComPtr<IMatrix> hold(m);
        Gmatrix out(7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 0.5);
        EXPECT_EQ(kv_imatrix_to_gmatrix(m, out), E_INVALIDARG) << n;
        for (int k = 0; k < 12; ++k)
            EXPECT_EQ(out[k], 7.0); // unchanged
        EXPECT_EQ(out.error(), 0.5);
    }
    Gmatrix untouched;
    EXPECT_EQ(kv_imatrix_to_gmatrix(nullptr, untouched), E_FAIL);

    // a round trip through the value server
    KvComPtr<IMatrix> matrix = make<IMatrix>(u"spacekit.Matrix");
    const double values[12] = {0, 1, 0, -1, 0, 0, 0, 0, 1, 5, 6, 7};
    ASSERT_EQ(kv_matrix_to_imatrix(values, matrix.get()), S_OK);
    Gmatrix g;
    ASSERT_EQ(kv_imatrix_to_gmatrix(matrix.get(), g), S_OK);
    for (int k = 0; k < 12; ++k)
        EXPECT_EQ(g[k], values[k]);
    EXPECT_EQ(g.error(), defError());
    EXPECT_EQ(kv_matrix_to_imatrix(values, nullptr), E_FAIL);
}

TEST(ValueHelpers, SegmentArrayAndDirectionTriples)
{
    const double a[3] = {0, 0, 0}, b[3] = {1, 2, 3};
    KvVariant seg;
    ASSERT_EQ(kv_points_to_variant(a, b, &seg), S_OK);
    ASSERT_EQ(seg.vt, VT_ARRAY | VT_VARIANT);
    for (LONG i = 0; i < 6; ++i) {
        KvVariant e;
        ASSERT_EQ(SafeArrayGetElement(seg.parray, &i, &e), S_OK);
        EXPECT_EQ(e.vt, VT_R8);
        EXPECT_EQ(e.dblVal, i < 3 ? a[i] : b[i - 3]);
    }

    const double p[3] = {1, 1, 1}, v[3] = {0, 3, 4};
    KvVariant triple;
    ASSERT_EQ(kv_make_direction_triple(p, 1e-6, v, 2.5, &triple), S_OK);
    KvVariant e1;
    LONG one = 1;
    ASSERT_EQ(SafeArrayGetElement(triple.parray, &one, &e1), S_OK);
    KvComPtr<IVector> dir;
    ASSERT_EQ(e1.pdispVal->QueryInterface(kv_iid_of<IVector>, dir.putVoid()), S_OK);
    Vect3d d;
    ASSERT_EQ(kv_ivector_to_vect(dir.get(), d), S_OK);
    EXPECT_NEAR(std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z), 1.0, 1e-15);

    // the offset point: the given point moved by the normalised vector
    // scaled by the distance
    KvComPtr<IPoint> origin = make<IPoint>(u"spacekit.Point");
    KvComPtr<IVector> along = make<IVector>(u"spacekit.Vector");
    origin->Set(1, 2, 3, 0);
    along->Set(10, 0, 0, 0);
    KvVariant off;
    ASSERT_EQ(kv_offset_point_triple(origin.get(), along.get(), 2, &off), S_OK);
    KvVariant moved;
    ASSERT_EQ(SafeArrayGetElement(off.parray, &one, &moved), S_OK);
    double xyze[4];
    ASSERT_TRUE(kvQueryPointObject(moved.pdispVal, xyze));
    EXPECT_EQ(xyze[0], 3);
    EXPECT_EQ(xyze[1], 2);
    EXPECT_FALSE(kvQueryVectorObject(moved.pdispVal));
    EXPECT_TRUE(kvQueryVectorObject(along.get()));
}

TEST(ValueHelpers, CurveEnds)
{
    KvVariant untouched(std::int32_t{3});
    EXPECT_EQ(kv_curve_ends_to_variant(nullptr, &untouched), S_OK);
    EXPECT_EQ(untouched.vt, VT_I4);
    const Line3d segment(Pt3d(1, 2, 3), Pt3d(4, 6, 3), 1e-9, 0.0);
    KvVariant ends;
    ASSERT_EQ(kv_curve_ends_to_variant(&segment, &ends), S_OK);
    const double want[6] = {1, 2, 3, 4, 6, 3};
    for (LONG i = 0; i < 6; ++i) {
        KvVariant e;
        SafeArrayGetElement(ends.parray, &i, &e);
        EXPECT_NEAR(e.dblVal, want[i], 1e-12) << i;
    }
    const Line3d unbounded;
    EXPECT_EQ(kv_curve_ends_to_variant(&unbounded, &ends), E_INVALIDARG);
}

TEST(ValueHelpers, HeldArraysAndResize)
{
    SAFEARRAY* held = nullptr;
    SAFEARRAY* a = r8Array(3);
    safe_array_assign(held, a);
    EXPECT_EQ(held, a);
    EXPECT_EQ(safe_array_resize(held, 3), S_OK);
    double v = 0;
    LONG two = 2;
    SafeArrayGetElement(held, &two, &v);
    EXPECT_EQ(v, 3);
    EXPECT_EQ(safe_array_resize(held, 5), S_OK);
    LONG hi = 0;
    SafeArrayGetUBound(held, 1, &hi);
    EXPECT_EQ(hi, 4);
    safe_array_assign(held, r8Array(1)); // the old one is destroyed
    safe_array_free(held);
    EXPECT_EQ(held, nullptr);
}

TEST(SafeArrayElements, RunningIndex)
{
    SAFEARRAY* a = SafeArrayCreateVector(VT_VARIANT, 0, 4);
    LONG i = 0;
    EXPECT_EQ(kvSafeArrayPutVariant(a, &i, std::int32_t{42}), S_OK);
    EXPECT_EQ(kvSafeArrayPutVariant(a, &i, 2.5), S_OK);
    EXPECT_EQ(kvSafeArrayPutVariant(a, &i, "text"), S_OK);
    EXPECT_EQ(kvSafeArrayPutVariant(a, &i, static_cast<const char*>(nullptr)), S_OK);
    EXPECT_EQ(i, 4);
    EXPECT_TRUE(FAILED(kvSafeArrayPutVariant(a, &i, 1.0))); // out of bounds
    EXPECT_EQ(i, 4);

    i = 0;
    std::int32_t n = -1;
    double d = -1;
    EXPECT_EQ(kvSafeArrayGetVariant(a, &i, &n), S_OK);
    EXPECT_EQ(n, 42);
    EXPECT_EQ(kvSafeArrayGetVariant(a, &i, &d), S_OK);
    EXPECT_EQ(d, 2.5);
    n = 7;
    EXPECT_EQ(kvSafeArrayGetVariant(a, &i, &n), S_OK); // a text: index on, value kept
    EXPECT_EQ(i, 3);
    EXPECT_EQ(n, 7);
    KvVariant nullText;
    LONG three = 3;
    SafeArrayGetElement(a, &three, &nullText);
    EXPECT_EQ(nullText.vt, VT_BSTR);
    EXPECT_EQ(nullText.bstrVal, nullptr);
    i = 9;
    EXPECT_TRUE(FAILED(kvSafeArrayGetVariant(a, &i, &d)));
    EXPECT_EQ(i, 9);
    SafeArrayDestroy(a);
}

TEST(IdentityConversions, WithoutDocumentOrIdentifierService)
{
    ISmartId* out = reinterpret_cast<ISmartId*>(0x1);
    EXPECT_EQ(kv_ent_to_smart_id(5, &out), E_FAIL);
    EXPECT_EQ(out, reinterpret_cast<ISmartId*>(0x1)); // untouched
    void* ref = nullptr;
    EXPECT_EQ(kv_hpar_to_parref(nullptr, IID_IDispatch, &ref), E_FAIL);
    LONG id = 9;
    EXPECT_EQ(kv_smart_id_to_id(nullptr, &id), S_OK);
    EXPECT_EQ(id, 0);
    EXPECT_EQ(kv_smart_id_entity_smart_id(nullptr, &out), E_POINTER);

    KvComPtr<IAxis> axis = make<IAxis>(u"spacekit.Axis");
    Vect3d dir;
    Pt3d origin;
    ASSERT_EQ(kv_iaxis_to_axis(axis.get(), dir, origin), S_OK);
    EXPECT_EQ(dir.z, 1.0);
}

} // namespace
