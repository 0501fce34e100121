// BSTR allocation, length prefix and UTF-8 conversion.
#include <gtest/gtest.h>

#include <cstring>

#include "com/bstr.h"

namespace {

TEST(Bstr, KeepsLengthPrefixTerminatorAndEmbeddedNulls) {
    const OLECHAR text[] = {u'a', 0, u'b'};
    BSTR s = SysAllocStringLen(text, 3);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(SysStringLen(s), 3u);
    EXPECT_EQ(SysStringByteLen(s), 6u);
    std::uint32_t prefix = 0;
    std::memcpy(&prefix, reinterpret_cast<char*>(s) - 4, 4);
    EXPECT_EQ(prefix, 6u);
    EXPECT_EQ(s[3], 0);
    EXPECT_EQ(kvBstrToUtf8(s), std::string("a\0b", 3));
    SysFreeString(s);

    BSTR zeros = SysAllocStringLen(nullptr, 4);
    ASSERT_NE(zeros, nullptr);
    EXPECT_EQ(SysStringLen(zeros), 4u);
    for (int i = 0; i <= 4; ++i) EXPECT_EQ(zeros[i], 0);
    SysFreeString(zeros);

    EXPECT_EQ(SysAllocString(nullptr), nullptr);
    EXPECT_EQ(SysStringLen(nullptr), 0u);
    SysFreeString(nullptr);
}

TEST(Bstr, ReAllocCopiesEvenFromItsOwnText) {
    BSTR s = SysAllocString(u"hello world");
    ASSERT_EQ(SysReAllocString(&s, s + 6), TRUE);  // text inside the old string
    EXPECT_EQ(std::u16string(s), u"world");
    EXPECT_EQ(SysStringLen(s), 5u);
    ASSERT_EQ(SysReAllocString(&s, nullptr), TRUE);
    EXPECT_NE(s, nullptr);
    EXPECT_EQ(SysStringLen(s), 0u);
    EXPECT_EQ(SysReAllocString(nullptr, u"x"), FALSE);
    SysFreeString(s);
}

TEST(Bstr, Utf8RoundTripsEveryPlane) {
    const std::string samples[] = {
        "",
        "plain",
        "Schraubenfl\xC3\xA4" "che",           // two-byte
        "\xE2\x82\xAC 10",                     // euro sign, three-byte
        "\xF0\x9D\x84\x9E clef",               // outside the BMP: a surrogate pair
        std::string("nul\0inside", 10),
    };
    for (const std::string& text : samples) {
        BSTR s = kvBstrFromUtf8(text);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(kvBstrToUtf8(s), text);
        SysFreeString(s);
    }
    EXPECT_EQ(kvUtf8ToUtf16("\xF0\x9D\x84\x9E"), std::u16string(u"\xD834\xDD1E"));
}

TEST(Bstr, MalformedSequencesBecomeReplacementCharacters) {
    struct Case {
        std::string utf8;
        std::u16string utf16;
    } cases[] = {
        {"a\xFF" "b", u"a\uFFFDb"},              // invalid lead byte
        {"a\xC3", u"a\uFFFD"},                   // truncated at the end
        {"\xE2\x82" "x", u"\uFFFDx"},            // truncated before a normal byte
        {"\xC0\xAF", u"\uFFFD"},                 // overlong
        {"\xED\xA0\x80", u"\uFFFD"},             // an encoded surrogate
        {"\xF4\x90\x80\x80", u"\uFFFD"},         // beyond U+10FFFF
    };
    for (const Case& c : cases) EXPECT_EQ(kvUtf8ToUtf16(c.utf8), c.utf16) << c.utf8;

    EXPECT_EQ(kvUtf16ToUtf8(u"x\xD800y"), "x\xEF\xBF\xBDy");  // unpaired high surrogate
    EXPECT_EQ(kvUtf16ToUtf8(u"\xDC00"), "\xEF\xBF\xBD");      // lone low surrogate
    EXPECT_EQ(kvOleToUtf8(nullptr), "");
}

TEST(Bstr, OwnerFreesCopiesAndHandsOver) {
    KvBstr a("Kelvin");
    KvBstr b = a;
    EXPECT_NE(a.get(), b.get());
    EXPECT_TRUE(a == b);
    KvBstr c = std::move(b);
    EXPECT_EQ(b.get(), nullptr);
    EXPECT_EQ(c.utf8(), "Kelvin");

    // out() frees the old text before a callee writes a new one.
    BSTR* slot = c.out();
    EXPECT_EQ(*slot, nullptr);
    *slot = SysAllocString(u"new");
    EXPECT_EQ(c.length(), 3u);

    BSTR raw = c.detach();
    EXPECT_TRUE(c.empty());
    c.attach(raw);
    c = c;
    EXPECT_EQ(c.utf8(), "new");
    EXPECT_TRUE(KvBstr() == KvBstr(""));  // null equals empty
}

}  // namespace
