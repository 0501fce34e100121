// GUID text forms, comparison and fresh GUIDs.
#include <gtest/gtest.h>

#include <set>
#include <unordered_set>

#include "com/bstr.h"
#include "com/com_types.h"
#include "com/unknown.h"

namespace {

constexpr GUID kSample = kvGuidLiteral("{0123ABCD-4567-89EF-FEDC-BA9876543210}");
KV_DEFINE_GUID(kSampleFields, 0x0123abcd, 0x4567, 0x89ef, 0xfe, 0xdc, 0xba, 0x98, 0x76, 0x54, 0x32, 0x10);
static_assert(kSample == kSampleFields, "text and field forms define the same GUID");
static_assert(IID_IDispatch.Data1 == 0x00020400 && IID_IDispatch.Data4[0] == 0xC0 &&
              IID_IDispatch.Data4[7] == 0x46);

TEST(GuidText, RoundTripsThroughBothTextForms) {
    EXPECT_EQ(kvGuidToText(kSample), "{0123ABCD-4567-89EF-FEDC-BA9876543210}");

    GUID g{};
    ASSERT_TRUE(kvGuidFromText("{0123abcd-4567-89ef-fedc-ba9876543210}", g));
    EXPECT_EQ(g, kSample);
    ASSERT_TRUE(kvGuidFromText("0123ABCD-4567-89EF-FEDC-BA9876543210", g));
    EXPECT_EQ(g, kSample);

    OLECHAR buf[39];
    ASSERT_EQ(StringFromGUID2(kSample, buf, 39), 39);
    EXPECT_EQ(std::u16string(buf), u"{0123ABCD-4567-89EF-FEDC-BA9876543210}");
    EXPECT_EQ(StringFromGUID2(kSample, buf, 38), 0);  // no room for the terminator

    CLSID clsid{};
    EXPECT_EQ(CLSIDFromString(buf, &clsid), S_OK);
    EXPECT_EQ(clsid, kSample);
    IID iid{};
    EXPECT_EQ(IIDFromString(buf, &iid), S_OK);
    EXPECT_EQ(iid, kSample);

    // Every GUID survives the trip, whatever its bytes.
    for (int i = 0; i < 50; ++i) {
        GUID fresh{}, back{};
        ASSERT_EQ(CoCreateGuid(&fresh), S_OK);
        ASSERT_TRUE(kvGuidFromText(kvGuidToText(fresh), back));
        EXPECT_EQ(back, fresh);
    }
}

TEST(GuidText, MalformedTextIsRejectedAndLeavesTheOutputAlone) {
    const char* bad[] = {
        "",
        "{}",
        "{0123ABCD-4567-89EF-FEDC-BA987654321}",     // one digit short
        "{0123ABCD-4567-89EF-FEDC-BA98765432100}",   // one digit too many
        "{0123ABCD-4567-89EF-FEDC-BA987654321G}",    // not hex
        "{0123ABCD-4567-89EF-FEDCBA9876543210-}",    // dash misplaced
        "{0123ABCD+4567-89EF-FEDC-BA9876543210}",    // wrong separator
        "(0123ABCD-4567-89EF-FEDC-BA9876543210)",    // wrong brackets
        "{0123ABCD-4567-89EF-FEDC-BA9876543210",     // unclosed
        "0123ABCD-4567-89EF-FEDC-BA9876543210}",     // unopened
        " {0123ABCD-4567-89EF-FEDC-BA9876543210}",   // blank
        "{ 123ABCD-4567-89EF-FEDC-BA9876543210}",
    };
    for (const char* text : bad) {
        GUID g = kSample;
        EXPECT_FALSE(kvGuidFromText(text, g)) << text;
        EXPECT_EQ(g, kSample) << text;

        const std::u16string wide = kvUtf8ToUtf16(text);
        IID iid = kSample;
        EXPECT_EQ(IIDFromString(wide.c_str(), &iid), E_INVALIDARG) << text;
        EXPECT_EQ(iid, IID_NULL) << text;
    }
    // The COM readers require braces.
    IID iid{};
    EXPECT_EQ(IIDFromString(u"0123ABCD-4567-89EF-FEDC-BA9876543210", &iid), E_INVALIDARG);
    CLSID clsid = kSample;
    EXPECT_EQ(CLSIDFromString(u"{0123ABCD-4567-89EF-FEDC-BA987654321}", &clsid), CO_E_CLASSSTRING);
    EXPECT_EQ(clsid, CLSID_NULL);
    // A null text is the null GUID.
    clsid = kSample;
    EXPECT_EQ(CLSIDFromString(nullptr, &clsid), S_OK);
    EXPECT_EQ(clsid, CLSID_NULL);
}

TEST(Guid, OrdersAndHashesByValue) {
    GUID a = kSample, b = kSample;
    EXPECT_EQ(std::hash<GUID>{}(a), std::hash<GUID>{}(b));
    b.Data4[7] ^= 1;
    EXPECT_NE(a, b);
    EXPECT_TRUE(a < b || b < a);
    GUID c = kSample;
    c.Data1 += 1;
    EXPECT_LT(a, c);  // Data1 is the most significant field
    EXPECT_LT(b, c);

    std::set<GUID> ordered{a, b, c, a};
    std::unordered_set<GUID> hashed{a, b, c, a};
    EXPECT_EQ(ordered.size(), 3u);
    EXPECT_EQ(hashed.size(), 3u);
}

TEST(Guid, FreshGuidsAreVersionFourAndDistinct) {
    std::set<GUID> seen;
    for (int i = 0; i < 200; ++i) {
        GUID g{};
        ASSERT_EQ(CoCreateGuid(&g), S_OK);
        EXPECT_EQ(g.Data3 >> 12, 4);
        EXPECT_EQ(g.Data4[0] & 0xC0, 0x80);
        seen.insert(g);
    }
    EXPECT_EQ(seen.size(), 200u);
    EXPECT_EQ(CoCreateGuid(nullptr), E_INVALIDARG);
}

}  // namespace
