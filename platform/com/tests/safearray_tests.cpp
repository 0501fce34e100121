// SAFEARRAY bounds, element copy semantics and ownership of what elements hold.
#include <gtest/gtest.h>

#include "com/safearray.h"
#include "com/variant.h"
#include "com_test_objects.h"

namespace {

class SafeArrayTest : public ::testing::Test {
protected:
    void SetUp() override { TestThing::counts = {}; }
    void TearDown() override { EXPECT_EQ(TestThing::counts.alive(), 0) << "an element was not released"; }
};

TEST_F(SafeArrayTest, VectorBoundsAndIndexChecks) {
    SAFEARRAY* psa = SafeArrayCreateVector(VT_R8, -2, 5);  // indices -2..2
    ASSERT_NE(psa, nullptr);
    EXPECT_EQ(SafeArrayGetDim(psa), 1u);
    EXPECT_EQ(SafeArrayGetElemsize(psa), 8u);
    VARTYPE vt = 0;
    EXPECT_EQ(SafeArrayGetVartype(psa, &vt), S_OK);
    EXPECT_EQ(vt, VT_R8);
    LONG lb = 0, ub = 0;
    EXPECT_EQ(SafeArrayGetLBound(psa, 1, &lb), S_OK);
    EXPECT_EQ(SafeArrayGetUBound(psa, 1, &ub), S_OK);
    EXPECT_EQ(lb, -2);
    EXPECT_EQ(ub, 2);
    EXPECT_EQ(SafeArrayGetLBound(psa, 0, &lb), DISP_E_BADINDEX);
    EXPECT_EQ(SafeArrayGetUBound(psa, 2, &ub), DISP_E_BADINDEX);

    for (LONG i = -2; i <= 2; ++i) {
        const double value = i * 1.5;
        ASSERT_EQ(SafeArrayPutElement(psa, &i, &value), S_OK);
    }
    double got = 0;
    for (LONG i : {-3, 3}) {
        EXPECT_EQ(SafeArrayPutElement(psa, &i, &got), DISP_E_BADINDEX) << i;
        EXPECT_EQ(SafeArrayGetElement(psa, &i, &got), DISP_E_BADINDEX) << i;
    }
    LONG i = 2;
    EXPECT_EQ(SafeArrayGetElement(psa, &i, &got), S_OK);
    EXPECT_EQ(got, 3.0);

    double* data = nullptr;
    ASSERT_EQ(SafeArrayAccessData(psa, reinterpret_cast<void**>(&data)), S_OK);
    EXPECT_EQ(data[0], -3.0);  // element -2 comes first
    EXPECT_EQ(data[4], 3.0);
    EXPECT_EQ(SafeArrayDestroy(psa), DISP_E_ARRAYISLOCKED);
    SAFEARRAYBOUND bigger{10, 0};
    EXPECT_EQ(SafeArrayRedim(psa, &bigger), DISP_E_ARRAYISLOCKED);
    EXPECT_EQ(SafeArrayUnaccessData(psa), S_OK);
    EXPECT_EQ(SafeArrayUnaccessData(psa), E_UNEXPECTED);
    EXPECT_EQ(SafeArrayDestroy(psa), S_OK);
    EXPECT_EQ(SafeArrayDestroy(nullptr), S_OK);
}

TEST_F(SafeArrayTest, CreationRejectsWhatItCannotHold) {
    const SAFEARRAYBOUND one{1, 0};
    EXPECT_EQ(SafeArrayCreate(VT_R8, 0, &one), nullptr);
    EXPECT_EQ(SafeArrayCreate(VT_R8, 1, nullptr), nullptr);
    EXPECT_EQ(SafeArrayCreateVector(VT_EMPTY, 0, 1), nullptr);
    EXPECT_EQ(SafeArrayCreateVector(VT_ARRAY | VT_R8, 0, 1), nullptr);
    EXPECT_EQ(SafeArrayCreateVector(VT_R8, 2147483647, 2), nullptr);  // upper bound not a LONG
    EXPECT_EQ(SafeArrayCreateVector(VT_VARIANT, 0, 0xFFFFFFFFu), nullptr);  // too large

    SAFEARRAY* empty = SafeArrayCreateVector(VT_BSTR, 1, 0);
    ASSERT_NE(empty, nullptr);
    LONG lb = 0, ub = 0;
    SafeArrayGetLBound(empty, 1, &lb);
    SafeArrayGetUBound(empty, 1, &ub);
    EXPECT_EQ(ub, lb - 1);
    LONG i = 1;
    BSTR out = nullptr;
    EXPECT_EQ(SafeArrayGetElement(empty, &i, &out), DISP_E_BADINDEX);
    EXPECT_EQ(SafeArrayDestroy(empty), S_OK);
}

TEST_F(SafeArrayTest, StringElementsAreCopiedInAndOut) {
    SAFEARRAY* psa = SafeArrayCreateVector(VT_BSTR, 0, 3);
    ASSERT_NE(psa, nullptr);
    LONG i = 0;
    {
        KvBstr mine("first");
        ASSERT_EQ(SafeArrayPutElement(psa, &i, mine.get()), S_OK);
    }  // the caller's string is gone; the array keeps its own copy
    i = 1;
    const OLECHAR withNul[] = {u'a', 0, u'b'};
    BSTR embedded = SysAllocStringLen(withNul, 3);
    ASSERT_EQ(SafeArrayPutElement(psa, &i, embedded), S_OK);
    SysFreeString(embedded);
    ASSERT_EQ(SafeArrayPutElement(psa, &i, KvBstr("replaced").get()), S_OK);  // frees the old one
    ASSERT_EQ(SafeArrayPutElement(psa, &i, KvBstr(std::string_view("x\0y", 3)).get()), S_OK);

    KvBstr out;
    i = 0;
    ASSERT_EQ(SafeArrayGetElement(psa, &i, out.out()), S_OK);
    EXPECT_EQ(out.utf8(), "first");
    i = 1;
    ASSERT_EQ(SafeArrayGetElement(psa, &i, out.out()), S_OK);
    EXPECT_EQ(out.utf8(), std::string("x\0y", 3));
    i = 2;
    ASSERT_EQ(SafeArrayGetElement(psa, &i, out.out()), S_OK);
    EXPECT_EQ(out.get(), nullptr);  // never set

    SAFEARRAY* copy = nullptr;
    ASSERT_EQ(SafeArrayCopy(psa, &copy), S_OK);
    EXPECT_EQ(SafeArrayDestroy(psa), S_OK);
    i = 0;
    ASSERT_EQ(SafeArrayGetElement(copy, &i, out.out()), S_OK);
    EXPECT_EQ(out.utf8(), "first");
    EXPECT_EQ(SafeArrayDestroy(copy), S_OK);  // leak check covers both arrays
}

TEST_F(SafeArrayTest, InterfaceElementsAreReleasedExactlyOnce) {
    KvComObject<TestThing>* obj = nullptr;
    ASSERT_EQ(KvComObject<TestThing>::createInstance(&obj), S_OK);
    KvComPtr<ITestThing> thing(obj);
    IDispatch* disp = thing.get();

    SAFEARRAY* psa = SafeArrayCreateVector(VT_DISPATCH, 0, 3);
    ASSERT_NE(psa, nullptr);
    for (LONG i = 0; i < 3; ++i) ASSERT_EQ(SafeArrayPutElement(psa, &i, disp), S_OK);
    EXPECT_EQ(obj->refCount(), 4u);
    LONG i = 1;
    ASSERT_EQ(SafeArrayPutElement(psa, &i, nullptr), S_OK);  // replacing releases
    EXPECT_EQ(obj->refCount(), 3u);
    ASSERT_EQ(SafeArrayPutElement(psa, &i, disp), S_OK);
    ASSERT_EQ(SafeArrayPutElement(psa, &i, disp), S_OK);  // the same pointer again
    EXPECT_EQ(obj->refCount(), 4u);

    KvComPtr<IDispatch> got;
    ASSERT_EQ(SafeArrayGetElement(psa, &i, got.put()), S_OK);
    EXPECT_EQ(got.get(), disp);
    EXPECT_EQ(obj->refCount(), 5u);
    got.reset();

    SAFEARRAY* copy = nullptr;
    ASSERT_EQ(SafeArrayCopy(psa, &copy), S_OK);
    EXPECT_EQ(obj->refCount(), 7u);

    // Shrinking releases the elements it drops; growing adds null ones.
    SAFEARRAYBOUND one{1, 0};
    ASSERT_EQ(SafeArrayRedim(copy, &one), S_OK);
    EXPECT_EQ(obj->refCount(), 5u);
    SAFEARRAYBOUND four{4, 10};
    ASSERT_EQ(SafeArrayRedim(copy, &four), S_OK);
    LONG lb = 0;
    SafeArrayGetLBound(copy, 1, &lb);
    EXPECT_EQ(lb, 10);
    i = 13;
    ASSERT_EQ(SafeArrayGetElement(copy, &i, got.put()), S_OK);
    EXPECT_EQ(got.get(), nullptr);
    i = 10;
    ASSERT_EQ(SafeArrayGetElement(copy, &i, got.put()), S_OK);
    EXPECT_EQ(got.get(), disp);
    got.reset();

    EXPECT_EQ(SafeArrayDestroy(copy), S_OK);
    EXPECT_EQ(obj->refCount(), 4u);
    EXPECT_EQ(SafeArrayDestroy(psa), S_OK);
    EXPECT_EQ(obj->refCount(), 1u);
    thing.reset();
    EXPECT_EQ(TestThing::counts.destroyed, 1);
    EXPECT_EQ(TestThing::counts.finalReleased, 1);
}

TEST_F(SafeArrayTest, VariantArraysOwnStringsObjectsAndNestedArrays) {
    KvComObject<TestThing>* obj = nullptr;
    ASSERT_EQ(KvComObject<TestThing>::createInstance(&obj), S_OK);
    KvComPtr<ITestThing> thing(obj);

    SAFEARRAY* psa = SafeArrayCreateVector(VT_VARIANT, 0, 4);
    ASSERT_NE(psa, nullptr);
    LONG i = 0;
    {
        const KvVariant str("a string");
        ASSERT_EQ(SafeArrayPutElement(psa, &i, &str), S_OK);
    }
    i = 1;
    {
        KvVariant v(static_cast<IDispatch*>(thing.get()));
        ASSERT_EQ(SafeArrayPutElement(psa, &i, &v), S_OK);
    }
    EXPECT_EQ(obj->refCount(), 2u);
    i = 2;
    {
        KvVariant nested;
        nested.vt = VT_ARRAY | VT_BSTR;
        nested.parray = SafeArrayCreateVector(VT_BSTR, 0, 1);
        LONG k = 0;
        ASSERT_EQ(SafeArrayPutElement(nested.parray, &k, KvBstr("inner").get()), S_OK);
        ASSERT_EQ(SafeArrayPutElement(psa, &i, &nested), S_OK);
    }
    i = 3;
    const KvVariant number(2.5);
    ASSERT_EQ(SafeArrayPutElement(psa, &i, &number), S_OK);

    // The whole array travels in a VARIANT; copying the VARIANT copies it all.
    KvVariant holder;
    holder.vt = VT_ARRAY | VT_VARIANT;
    holder.parray = psa;
    KvVariant copy(holder);
    ASSERT_NE(copy.parray, psa);
    EXPECT_EQ(obj->refCount(), 3u);
    EXPECT_EQ(holder.clear(), S_OK);
    EXPECT_EQ(obj->refCount(), 2u);

    KvVariant element;
    i = 0;
    ASSERT_EQ(SafeArrayGetElement(copy.parray, &i, &element), S_OK);
    EXPECT_EQ(kvBstrToUtf8(element.bstrVal), "a string");
    i = 2;
    ASSERT_EQ(SafeArrayGetElement(copy.parray, &i, &element), S_OK);  // replaces the string
    ASSERT_EQ(element.vt, VT_ARRAY | VT_BSTR);
    LONG k = 0;
    KvBstr inner;
    ASSERT_EQ(SafeArrayGetElement(element.parray, &k, inner.out()), S_OK);
    EXPECT_EQ(inner.utf8(), "inner");
    i = 1;
    ASSERT_EQ(SafeArrayGetElement(copy.parray, &i, &element), S_OK);
    EXPECT_EQ(element.vt, VT_DISPATCH);
    EXPECT_EQ(obj->refCount(), 3u);
    EXPECT_EQ(element.clear(), S_OK);
    EXPECT_EQ(copy.clear(), S_OK);
    EXPECT_EQ(obj->refCount(), 1u);
}

TEST_F(SafeArrayTest, MatrixAddressesDimensionOneFastest) {
    const SAFEARRAYBOUND bounds[2] = {{2, 1}, {3, 0}};  // rows 1..2, columns 0..2
    SAFEARRAY* psa = SafeArrayCreate(VT_I4, 2, bounds);
    ASSERT_NE(psa, nullptr);
    EXPECT_EQ(SafeArrayGetDim(psa), 2u);
    LONG lb = 0, ub = 0;
    SafeArrayGetLBound(psa, 1, &lb);
    SafeArrayGetUBound(psa, 1, &ub);
    EXPECT_EQ(lb, 1);
    EXPECT_EQ(ub, 2);
    SafeArrayGetLBound(psa, 2, &lb);
    SafeArrayGetUBound(psa, 2, &ub);
    EXPECT_EQ(lb, 0);
    EXPECT_EQ(ub, 2);
    EXPECT_EQ(psa->rgsabound[1].lLbound, 1);  // the descriptor keeps the bounds reversed

    for (LONG r = 1; r <= 2; ++r)
        for (LONG c = 0; c <= 2; ++c) {
            const LONG index[2] = {r, c};
            const LONG value = r * 10 + c;
            ASSERT_EQ(SafeArrayPutElement(psa, index, &value), S_OK);
        }
    const LONG outside[2] = {3, 0};
    LONG value = 0;
    EXPECT_EQ(SafeArrayGetElement(psa, outside, &value), DISP_E_BADINDEX);

    void* raw = nullptr;
    ASSERT_EQ(SafeArrayAccessData(psa, &raw), S_OK);
    const LONG* data = static_cast<const LONG*>(raw);
    const LONG expected[6] = {10, 20, 11, 21, 12, 22};
    for (int k = 0; k < 6; ++k) EXPECT_EQ(data[k], expected[k]) << k;
    SafeArrayUnaccessData(psa);

    // Redim changes the last dimension: the columns.
    const SAFEARRAYBOUND twoColumns{2, 0};
    ASSERT_EQ(SafeArrayRedim(psa, &twoColumns), S_OK);
    const LONG last[2] = {2, 1};
    ASSERT_EQ(SafeArrayGetElement(psa, last, &value), S_OK);
    EXPECT_EQ(value, 21);
    const LONG gone[2] = {1, 2};
    EXPECT_EQ(SafeArrayGetElement(psa, gone, &value), DISP_E_BADINDEX);
    EXPECT_EQ(SafeArrayDestroy(psa), S_OK);
}

}  // namespace
