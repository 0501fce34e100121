#include "baselib/baselib.h"
#include "core/app/application.h"
#include "model/params/yrp_store.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

SAFEARRAY* codesOf(const std::vector<LONG>& codes, LONG lower = 0)
{
    SAFEARRAY* sa = SafeArrayCreateVector(VT_I4, lower, static_cast<ULONG>(codes.size()));
    for (LONG i = 0; i < static_cast<LONG>(codes.size()); ++i) {
        LONG index = lower + i;
        SafeArrayPutElement(sa, &index, &codes[static_cast<std::size_t>(i)]);
    }
    return sa;
}

SAFEARRAY* valuesOf(const std::vector<KvVariant>& values, LONG lower = 0)
{
    SAFEARRAY* sa = SafeArrayCreateVector(VT_VARIANT, lower, static_cast<ULONG>(values.size()));
    for (LONG i = 0; i < static_cast<LONG>(values.size()); ++i) {
        LONG index = lower + i;
        SafeArrayPutElement(sa, &index, &values[static_cast<std::size_t>(i)]);
    }
    return sa;
}

KvVariant element(SAFEARRAY* sa, LONG i)
{
    KvVariant v;
    SafeArrayGetElement(sa, &i, &v);
    return v;
}

struct ParameterExchange : ::testing::Test {
    void SetUp() override
    {
        yrp_reset_store();
        app = makeApplication();
        ASSERT_TRUE(app);
    }
    void TearDown() override
    {
        app.reset();
        yrp_reset_store();
    }
    TempRegistry registry;
    KvComPtr<IApplication> app;
};

TEST_F(ParameterExchange, IntegersDoublesAndTextsRoundTrip)
{
    const LONG bigInt = 4497, smallInt = 4615, real = 8192, text = 12400; // free rows, no range
    SAFEARRAY* codes = codesOf({bigInt, smallInt, real, text}, 1); // any lower bound
    SAFEARRAY* values = valuesOf({KvVariant(std::int32_t(70000)), KvVariant(std::int16_t(-5)), KvVariant(2.75),
                                  KvVariant("C:\\parts\\ä.j5")},
                                 1);
    ASSERT_EQ(app->SetParameters(codes, values), S_OK);
    SAFEARRAY* out = nullptr;
    ASSERT_EQ(app->GetParameters(codes, &out), S_OK);
    LONG lower = -1;
    SafeArrayGetLBound(out, 1, &lower);
    EXPECT_EQ(lower, 0);
    KvVariant v = element(out, 0);
    ASSERT_EQ(v.vt, VT_I4); // does not fit 16 bits: kept whole
    EXPECT_EQ(v.lVal, 70000);
    v = element(out, 1);
    ASSERT_EQ(v.vt, VT_I2);
    EXPECT_EQ(v.iVal, -5);
    v = element(out, 2);
    ASSERT_EQ(v.vt, VT_R8);
    EXPECT_DOUBLE_EQ(v.dblVal, 2.75);
    v = element(out, 3);
    ASSERT_EQ(v.vt, VT_BSTR);
    EXPECT_EQ(kvBstrToUtf8(v.bstrVal), "C:\\parts\\ä.j5");
    SafeArrayDestroy(out);
    SafeArrayDestroy(codes);
    SafeArrayDestroy(values);

    // a long text comes back whole
    const std::string longPath = "/" + std::string(1500, 'p') + "/end.j5";
    codes = codesOf({text});
    values = valuesOf({KvVariant(longPath.c_str())});
    ASSERT_EQ(app->SetParameters(codes, values), S_OK);
    ASSERT_EQ(app->GetParameters(codes, &out), S_OK);
    v = element(out, 0);
    ASSERT_EQ(v.vt, VT_BSTR);
    EXPECT_EQ(kvBstrToUtf8(v.bstrVal), longPath);
    SafeArrayDestroy(out);
    SafeArrayDestroy(codes);
    SafeArrayDestroy(values);
}

TEST_F(ParameterExchange, ArgumentChecksAndSkippedValues)
{
    SAFEARRAY* two = codesOf({4497, 4615});
    SAFEARRAY* one = valuesOf({KvVariant(std::int32_t(1))});
    EXPECT_EQ(app->SetParameters(nullptr, one), E_POINTER);
    EXPECT_EQ(app->SetParameters(two, one), E_FAIL); // different lengths: nothing applied
    EXPECT_EQ(yrp_giv(4497), 0);
    SAFEARRAY* notVariants = codesOf({5, 6});
    EXPECT_EQ(app->SetParameters(two, notVariants), E_INVALIDARG);
    // VT_BOOL and VT_EMPTY are skipped; the integer after them is applied
    SAFEARRAY* three = codesOf({4497, 4615, 4616});
    SAFEARRAY* mixed = valuesOf({KvVariant(true), KvVariant(), KvVariant(std::int32_t(9))});
    EXPECT_EQ(app->SetParameters(three, mixed), S_OK);
    EXPECT_EQ(yrp_giv(4616), 9);
    // a value the store refuses stops the call with E_FAIL
    SAFEARRAY* refused = codesOf({4616, EP_UM_TYPE});
    SAFEARRAY* ints = valuesOf({KvVariant(std::int32_t(10)), KvVariant(std::int32_t(1))});
    EXPECT_EQ(app->SetParameters(refused, ints), E_FAIL);
    EXPECT_EQ(yrp_giv(4616), 10); // the element before it stays applied
    EXPECT_EQ(app->GetParameters(nullptr, nullptr), E_POINTER);
    // codes that are not numbers: the failure, and no half-filled array
    SAFEARRAY* textCodes = valuesOf({KvVariant(std::int32_t(4497)), KvVariant("x")});
    SAFEARRAY* out = reinterpret_cast<SAFEARRAY*>(&out);
    EXPECT_TRUE(FAILED(app->GetParameters(textCodes, &out)));
    EXPECT_EQ(out, nullptr);
    SafeArrayDestroy(textCodes);
    for (SAFEARRAY* sa : {two, one, notVariants, three, mixed, refused, ints})
        SafeArrayDestroy(sa);
}

TEST_F(ParameterExchange, ApiCodesAndUnknownCodes)
{
    SAFEARRAY* codes = codesOf({100186, 100185, 0x5000, 100001});
    io_set_chr(0, 101, "I");
    SAFEARRAY* out = nullptr;
    ASSERT_EQ(app->GetParameters(codes, &out), S_OK);
    EXPECT_EQ(element(out, 0).iVal, 16);
    EXPECT_EQ(element(out, 1).iVal, 64);
    EXPECT_EQ(element(out, 2).vt, VT_EMPTY); // no reader knows it
    KvVariant lang = element(out, 3);
    ASSERT_EQ(lang.vt, VT_BSTR);
    EXPECT_EQ(kvBstrToUtf8(lang.bstrVal), "ITALIAN");
    SafeArrayDestroy(out);
    SafeArrayDestroy(codes);

    YrApplication* yr = theYrApplication();
    ASSERT_NE(yr, nullptr);
    YrStatus s;
    yr->setString(100001, "x", &s);
    EXPECT_EQ(s.value(), YR_READ_ONLY);
    yr->setInt(100002, 1, &s); // EP_M_UM_M, a switch of 0..1
    EXPECT_TRUE(s.ok());
    EXPECT_EQ(yrp_giv(4309), 1);
    yr->getInt(8195, &s);
    EXPECT_EQ(s.value(), YR_LOWER_LAYER);
    EXPECT_EQ(s.yrError(), YRP_ERR_WRONG_TYPE);
    const Gpoint p = yr->getPoint(1, &s);
    EXPECT_EQ(s.value(), YR_NOT_SUPPORTED);
    EXPECT_GT(p.error(), 0.0);
    io_set_chr(0, 101, "E");
}

} // namespace
