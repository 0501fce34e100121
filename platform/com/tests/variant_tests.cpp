// VARIANT lifetime, copying and conversion.
#include <gtest/gtest.h>

#include <charconv>
#include <clocale>
#include <cmath>
#include <limits>
#include <string>

#include "com/safearray.h"
#include "com/variant.h"
#include "com_test_objects.h"

namespace {

// The shortest text that reads back as the same value.
template <class T>
std::string exact(T value) {
    char buf[64];
    const auto result = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, result.ptr);
}

KvVariant text(const char* utf8) { return KvVariant(utf8); }

KvVariant typed(VARTYPE vt) {
    KvVariant v;
    v.vt = vt;
    return v;
}

KvVariant error(SCODE code) {
    KvVariant v;
    v.vt = VT_ERROR;
    v.scode = code;
    return v;
}

// The value as text for messages and comparisons, e.g. "I4:42".
std::string describe(const VARIANT& v) {
    switch (v.vt) {
    case VT_EMPTY: return "EMPTY";
    case VT_NULL: return "NULL";
    case VT_I2: return "I2:" + std::to_string(v.iVal);
    case VT_I4: return "I4:" + std::to_string(v.lVal);
    case VT_UI1: return "UI1:" + std::to_string(v.bVal);
    case VT_R4: return "R4:" + exact(v.fltVal);
    case VT_R8: return "R8:" + exact(v.dblVal);
    case VT_BOOL: return "BOOL:" + std::to_string(v.boolVal);
    case VT_BSTR: return "BSTR:\"" + kvBstrToUtf8(v.bstrVal) + "\"";
    case VT_ERROR: return "ERROR:" + std::to_string(v.scode);
    default: return "vt " + std::to_string(v.vt);
    }
}

struct ChangeCase {
    KvVariant from;
    VARTYPE to;
    HRESULT hr;
    KvVariant expected;  // only when hr is S_OK
    USHORT flags = 0;
};

TEST(VariantChangeType, ConvertsNumbersTextAndBooleansLikeWindows) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const ChangeCase cases[] = {
        // numbers to numbers; fractions round half to even
        {std::int32_t(42), VT_R8, S_OK, 42.0},
        {2.5, VT_I4, S_OK, std::int32_t(2)},
        {3.5, VT_I4, S_OK, std::int32_t(4)},
        {-2.5, VT_I4, S_OK, std::int32_t(-2)},
        {-2.51, VT_I4, S_OK, std::int32_t(-3)},
        {1.4999, VT_I2, S_OK, std::int16_t(1)},
        {2147483647.4, VT_I4, S_OK, std::int32_t(2147483647)},
        {std::int32_t(255), VT_UI1, S_OK, std::uint8_t(255)},
        {std::int16_t(-7), VT_R4, S_OK, -7.0f},
        {0.1f, VT_R8, S_OK, double(0.1f)},
        // out of range
        {2147483647.5, VT_I4, DISP_E_OVERFLOW, {}},
        {std::int32_t(40000), VT_I2, DISP_E_OVERFLOW, {}},
        {std::int32_t(-1), VT_UI1, DISP_E_OVERFLOW, {}},
        {1e39, VT_R4, DISP_E_OVERFLOW, {}},
        {nan, VT_I4, DISP_E_OVERFLOW, {}},
        // booleans are -1 and 0
        {std::int32_t(0), VT_BOOL, S_OK, false},
        {0.25, VT_BOOL, S_OK, true},
        {true, VT_I4, S_OK, std::int32_t(-1)},
        {true, VT_R8, S_OK, -1.0},
        {true, VT_UI1, S_OK, std::uint8_t(255)},
        {true, VT_BSTR, S_OK, "-1"},
        {false, VT_BSTR, S_OK, "0"},
        {true, VT_BSTR, S_OK, "True", VARIANT_ALPHABOOL},
        {false, VT_BSTR, S_OK, "False", VARIANT_ALPHABOOL},
        // numbers to text, "C" locale, 15 (R8) and 7 (R4) significant digits
        {0.1, VT_BSTR, S_OK, "0.1"},
        {1e20, VT_BSTR, S_OK, "1E+20"},
        {-1.5e-7, VT_BSTR, S_OK, "-1.5E-07"},
        {1.0 / 3.0, VT_BSTR, S_OK, "0.333333333333333"},
        {-0.0, VT_BSTR, S_OK, "0"},
        {0.1f, VT_BSTR, S_OK, "0.1"},
        {std::int16_t(-7), VT_BSTR, S_OK, "-7"},
        {std::int32_t(-2147483647 - 1), VT_BSTR, S_OK, "-2147483648"},
        {std::uint8_t(200), VT_BSTR, S_OK, "200"},
        // text to numbers
        {text(" 12.5 "), VT_R8, S_OK, 12.5},
        {text("+1e3"), VT_I4, S_OK, std::int32_t(1000)},
        {text("2.5"), VT_I4, S_OK, std::int32_t(2)},
        {text(".5"), VT_R8, S_OK, 0.5},
        {text("1e-400"), VT_R8, S_OK, 0.0},
        {text("1e400"), VT_R8, DISP_E_OVERFLOW, {}},
        {text("99999"), VT_I2, DISP_E_OVERFLOW, {}},
        {text("abc"), VT_I4, DISP_E_TYPEMISMATCH, {}},
        {text(""), VT_I4, DISP_E_TYPEMISMATCH, {}},
        {text("1,5"), VT_R8, DISP_E_TYPEMISMATCH, {}},
        {text("12abc"), VT_I4, DISP_E_TYPEMISMATCH, {}},
        {text("0x10"), VT_I4, DISP_E_TYPEMISMATCH, {}},
        {text("inf"), VT_R8, DISP_E_TYPEMISMATCH, {}},
        {text("nan"), VT_R8, DISP_E_TYPEMISMATCH, {}},
        {text("--1"), VT_R8, DISP_E_TYPEMISMATCH, {}},
        // text to booleans
        {text("TRUE"), VT_BOOL, S_OK, true},
        {text(" false"), VT_BOOL, S_OK, false},
        {text("0"), VT_BOOL, S_OK, false},
        {text("-2"), VT_BOOL, S_OK, true},
        {text("yes"), VT_BOOL, DISP_E_TYPEMISMATCH, {}},
        // the empty value is zero, "" and false; NULL and errors convert to nothing else
        {KvVariant(), VT_I4, S_OK, std::int32_t(0)},
        {KvVariant(), VT_BSTR, S_OK, ""},
        {KvVariant(), VT_BOOL, S_OK, false},
        {typed(VT_NULL), VT_NULL, S_OK, typed(VT_NULL)},
        {typed(VT_NULL), VT_I4, DISP_E_TYPEMISMATCH, {}},
        {typed(VT_NULL), VT_BSTR, DISP_E_TYPEMISMATCH, {}},
        {error(E_FAIL), VT_I4, DISP_E_TYPEMISMATCH, {}},
        {error(E_FAIL), VT_ERROR, S_OK, error(E_FAIL)},
        {std::int32_t(1), VT_ERROR, DISP_E_TYPEMISMATCH, {}},
        // types that are not conversion targets
        {std::int32_t(1), VT_ARRAY | VT_I4, DISP_E_TYPEMISMATCH, {}},
        {std::int32_t(1), VT_DATE, DISP_E_TYPEMISMATCH, {}},
        {std::int32_t(1), VT_DISPATCH, DISP_E_TYPEMISMATCH, {}},
        {std::int32_t(1), VT_VARIANT, DISP_E_BADVARTYPE, {}},
        {std::int32_t(1), 0x7F, DISP_E_BADVARTYPE, {}},
        {typed(0x7F), VT_I4, DISP_E_BADVARTYPE, {}},
    };
    for (const ChangeCase& c : cases) {
        KvVariant out;
        const HRESULT hr = VariantChangeType(&out, &c.from, c.flags, c.to);
        EXPECT_EQ(hr, c.hr) << describe(c.from) << " -> vt " << c.to;
        if (c.hr == S_OK)
            EXPECT_EQ(describe(out), describe(c.expected)) << describe(c.from) << " -> vt " << c.to;
        else
            EXPECT_EQ(out.vt, VT_EMPTY) << describe(c.from) << " -> vt " << c.to;
    }
}

TEST(VariantChangeType, InPlaceFreesTheOldValueAndFailureLeavesItAlone) {
    KvVariant v("123");
    EXPECT_EQ(VariantChangeType(&v, &v, 0, VT_I4), S_OK);  // the BSTR is freed (leak check)
    EXPECT_EQ(describe(v), "I4:123");
    EXPECT_EQ(v.changeType(VT_BSTR), S_OK);
    EXPECT_EQ(describe(v), "BSTR:\"123\"");

    KvVariant dest("keep me");
    const KvVariant bad("not a number");
    EXPECT_EQ(VariantChangeType(&dest, &bad, 0, VT_R8), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(describe(dest), "BSTR:\"keep me\"");
}

TEST(VariantChangeType, ReadsThroughReferences) {
    LONG value = 77;
    KvVariant ref;
    ref.vt = VT_BYREF | VT_I4;
    ref.plVal = &value;
    KvVariant out;
    EXPECT_EQ(VariantChangeType(&out, &ref, 0, VT_R8), S_OK);
    EXPECT_EQ(describe(out), "R8:77");

    KvVariant inner("2.5");
    KvVariant refVariant;
    refVariant.vt = VT_BYREF | VT_VARIANT;
    refVariant.pvarVal = &inner;
    EXPECT_EQ(VariantChangeType(&out, &refVariant, 0, VT_I2), S_OK);
    EXPECT_EQ(describe(out), "I2:2");
    EXPECT_EQ(describe(inner), "BSTR:\"2.5\"");  // the referenced value is untouched

    // Converting the reference in place drops the reference, not the value.
    EXPECT_EQ(VariantChangeType(&ref, &ref, 0, VT_BSTR), S_OK);
    EXPECT_EQ(describe(ref), "BSTR:\"77\"");
    EXPECT_EQ(value, 77);
}

TEST(VariantChangeType, ObjectsConvertBetweenUnknownAndDispatchOnly) {
    TestThing::counts = {};
    PlainThing::counts = {};
    {
        KvComPtr<ITestThing> thing = makeThing();
        KvVariant unk(static_cast<IUnknown*>(static_cast<ITestOther*>(thing.as<ITestOther>().get())));
        KvVariant out;
        ASSERT_EQ(VariantChangeType(&out, &unk, 0, VT_DISPATCH), S_OK);
        EXPECT_EQ(out.vt, VT_DISPATCH);
        EXPECT_EQ(out.pdispVal, static_cast<IDispatch*>(thing.get()));

        KvVariant back;
        ASSERT_EQ(VariantChangeType(&back, &out, 0, VT_UNKNOWN), S_OK);
        EXPECT_EQ(back.punkVal, thing.as<IUnknown>().get());

        EXPECT_EQ(VariantChangeType(&back, &out, 0, VT_I4), DISP_E_TYPEMISMATCH);
        EXPECT_EQ(VariantChangeType(&back, &out, 0, VT_BSTR), DISP_E_TYPEMISMATCH);

        KvVariant plain(static_cast<IUnknown*>(makePlain().get()));
        EXPECT_EQ(VariantChangeType(&back, &plain, 0, VT_DISPATCH), DISP_E_TYPEMISMATCH);

        KvVariant nullUnk(static_cast<IUnknown*>(nullptr));
        ASSERT_EQ(VariantChangeType(&back, &nullUnk, 0, VT_DISPATCH), S_OK);
        EXPECT_EQ(back.vt, VT_DISPATCH);
        EXPECT_EQ(back.pdispVal, nullptr);
    }
    EXPECT_EQ(TestThing::counts.alive(), 0);
    EXPECT_EQ(TestThing::counts.destroyed, 1);
    EXPECT_EQ(PlainThing::counts.alive(), 0);
}

TEST(VariantChangeType, TextIsTheSameInAnyLocale) {
    const char* previous = std::setlocale(LC_ALL, nullptr);
    const std::string saved = previous ? previous : "C";
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8") && !std::setlocale(LC_ALL, "fr_FR.UTF-8"))
        GTEST_SKIP() << "no locale with a decimal comma installed";
    KvVariant half(0.5);
    KvVariant out;
    EXPECT_EQ(VariantChangeType(&out, &half, 0, VT_BSTR), S_OK);
    const std::string produced = kvBstrToUtf8(out.bstrVal);
    KvVariant parsed("1.25");
    EXPECT_EQ(VariantChangeType(&out, &parsed, 0, VT_R8), S_OK);
    const double read = out.dblVal;
    std::setlocale(LC_ALL, saved.c_str());
    EXPECT_EQ(produced, "0.5");
    EXPECT_EQ(read, 1.25);
}

TEST(Variant, CopyIsDeepAndClearReleasesEverything) {
    TestThing::counts = {};
    {
        KvComPtr<ITestThing> thing = makeThing();
        auto* obj = static_cast<KvComObject<TestThing>*>(thing.get());

        KvVariant disp(static_cast<IDispatch*>(thing.get()));
        EXPECT_EQ(obj->refCount(), 2u);
        KvVariant dispCopy = disp;
        EXPECT_EQ(obj->refCount(), 3u);
        EXPECT_EQ(dispCopy.clear(), S_OK);
        EXPECT_EQ(dispCopy.vt, VT_EMPTY);
        EXPECT_EQ(obj->refCount(), 2u);

        KvVariant str("text");
        KvVariant strCopy(str);
        EXPECT_NE(strCopy.bstrVal, str.bstrVal);
        EXPECT_EQ(describe(strCopy), "BSTR:\"text\"");

        // Copying over a value frees it; copying onto itself changes nothing.
        EXPECT_EQ(VariantCopy(&strCopy, &disp), S_OK);
        EXPECT_EQ(obj->refCount(), 3u);
        EXPECT_EQ(VariantCopy(&strCopy, &strCopy), S_OK);
        EXPECT_EQ(obj->refCount(), 3u);

        // A reference is copied as the reference.
        LONG value = 5;
        VARIANT ref;
        VariantInit(&ref);
        ref.vt = VT_BYREF | VT_I4;
        ref.plVal = &value;
        KvVariant refCopy(ref);
        EXPECT_EQ(refCopy.plVal, &value);
        EXPECT_EQ(refCopy.clear(), S_OK);
        EXPECT_EQ(value, 5);

        KvVariant moved = std::move(strCopy);
        EXPECT_EQ(strCopy.vt, VT_EMPTY);
        EXPECT_EQ(obj->refCount(), 3u);
        VARIANT raw;
        VariantInit(&raw);
        EXPECT_EQ(moved.detach(&raw), S_OK);
        EXPECT_EQ(moved.vt, VT_EMPTY);
        EXPECT_EQ(VariantClear(&raw), S_OK);
        EXPECT_EQ(obj->refCount(), 2u);
    }
    EXPECT_EQ(TestThing::counts.destroyed, 1);
}

TEST(Variant, ClearRefusesLockedArraysAndUnknownTypes) {
    KvVariant v;
    v.vt = VT_ARRAY | VT_BSTR;
    v.parray = SafeArrayCreateVector(VT_BSTR, 0, 2);
    ASSERT_NE(v.parray, nullptr);
    LONG i = 1;
    KvBstr s("element");
    ASSERT_EQ(SafeArrayPutElement(v.parray, &i, s.get()), S_OK);

    ASSERT_EQ(SafeArrayLock(v.parray), S_OK);
    EXPECT_EQ(VariantClear(&v), DISP_E_ARRAYISLOCKED);
    EXPECT_EQ(v.vt, VT_ARRAY | VT_BSTR);  // still owns the array
    ASSERT_EQ(SafeArrayUnlock(v.parray), S_OK);
    EXPECT_EQ(VariantClear(&v), S_OK);  // frees the array and its string (leak check)

    VARIANT bad;
    VariantInit(&bad);
    bad.vt = 0x7F;
    EXPECT_EQ(VariantClear(&bad), DISP_E_BADVARTYPE);
    bad.vt = VT_ARRAY | VT_EMPTY;
    EXPECT_EQ(VariantClear(&bad), DISP_E_BADVARTYPE);
}

}  // namespace
