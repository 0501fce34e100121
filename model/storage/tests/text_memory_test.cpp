#include "model/storage/asc_area.h"
#include "model/storage/bin_area.h"
#include "ui/display/text_format.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <vector>

TEST(TextFormat, FtoaItoaAndTokens)
{
    EXPECT_EQ(ftoa(1.5), "1.5");
    EXPECT_EQ(ftoa(2.0), "2");
    EXPECT_EQ(ftoa(1e-6), "0.000001");
    EXPECT_EQ(ftoa(1e-13), "0");
    EXPECT_EQ(ftoa(-1e-13), "-0");
    EXPECT_EQ(ftoa(123456789.1234567), "123456789.123456701636");
    const std::string big = ftoa(1e70);
    EXPECT_EQ(big.size(), 71u);
    EXPECT_EQ(big.substr(0, 5), "10000");
    EXPECT_EQ(big.find('.'), std::string::npos);
    EXPECT_EQ(itoa(-42), "-42");

    const std::string text = "  ab, cd";
    unsigned pos = 0;
    EXPECT_EQ(nextToken(text, pos, " ,"), "ab");
    EXPECT_EQ(pos, 4u);
    EXPECT_EQ(nextToken(text, pos, " ,"), "cd");
    EXPECT_EQ(pos, 8u);
    EXPECT_EQ(nextToken(text, pos, " ,"), "");
    EXPECT_EQ(pos, 8u);
}

TEST(TextArea, TokensOfEachItem)
{
    std::string text;
    asc_area area(text);
    area << 1 << -2 << 0.5;
    EXPECT_EQ(text, "1 -2 0.5");

    struct Case {
        double value;
        const char* token;
    } cases[] = {{1e-12, "0.000000000001"}, {1234.5678, "1234.5678"}, {-0.0, "-0"}, {3.0, "3"}};
    for (const Case& c : cases) {
        std::string t;
        asc_area a(t);
        a << c.value;
        EXPECT_EQ(t, c.token) << c.value;
    }
    std::string t;
    asc_area a(t);
    a << 0.1f << char(-1) << static_cast<unsigned char>(255) << short(-7) << long(5) << 3u;
    EXPECT_EQ(t, "0.10000000149 -1 -1 -7 5 3");
}

TEST(TextArea, ReadsTokensAndStopsOnTheBlank)
{
    std::string text = "  42 7";
    asc_area area(text);
    int v = 0;
    area >> v;
    EXPECT_EQ(v, 42);
    EXPECT_EQ(area.position(), 4u);
    area >> v;
    EXPECT_EQ(v, 7);
    area >> v; // past the last token: not an error, 0
    EXPECT_EQ(v, 0);
    EXPECT_TRUE(area.good());

    std::string round;
    asc_area w(round);
    const float floats[3] = {1.5f, -2.25f, 0.1f};
    w.write_floats(3, floats);
    w << char(-56);
    asc_area r(round);
    float back[3] = {};
    r.read_floats(3, back);
    char c = 0;
    r >> c;
    EXPECT_EQ(back[0], 1.5f);
    EXPECT_EQ(back[1], -2.25f);
    EXPECT_EQ(back[2], 0.1f);
    EXPECT_EQ(c, char(-56));
}

TEST(TextArea, SeekCodeAndBoundedReads)
{
    std::string text = "5 6";
    asc_area area(text);
    int found = 9;
    area.seek_code(1, 2, found);
    EXPECT_EQ(found, 0);
    EXPECT_EQ(area.errorWord(), 1);
    int v = 3;
    double d = 3;
    area >> v >> d;
    EXPECT_EQ(v, 0);
    EXPECT_EQ(d, 0.0);

    // A block or byte read past the end of the text stops with 0x10028.
    std::string small = "ab";
    asc_area b(small);
    char buffer[8];
    b.read_block(5, buffer);
    EXPECT_EQ(b.errorWord(), kArcErrPastEnd);
    asc_area c(small);
    c.read_bytes(4, buffer);
    EXPECT_EQ(c.errorWord(), kArcErrPastEnd);
    asc_area n(small);
    n.read_block(1, nullptr);
    EXPECT_EQ(n.errorWord(), kArcErrNullBuffer);
}

TEST(MemoryArea, MeasureThenWriteExactBytes)
{
    auto writer = [](yr_save_load& s) {
        s << 7 << 2.5;
        s.write_text("ab");
    };
    bin_area measure;
    writer(measure);
    ASSERT_TRUE(measure.good());
    ASSERT_EQ(measure.position(), 15);

    std::vector<unsigned char> buffer(15, 0xEE);
    {
        bin_area w(buffer.data(), buffer.size(), 1);
        writer(w);
        EXPECT_TRUE(w.good());
        EXPECT_EQ(w.position(), 15);
    }
    std::vector<unsigned char> expected(15);
    const int i = 7;
    const double d = 2.5;
    std::memcpy(expected.data(), &i, 4);
    std::memcpy(expected.data() + 4, &d, 8);
    std::memcpy(expected.data() + 12, "ab", 3);
    EXPECT_EQ(buffer, expected);

    bin_area r(buffer.data(), buffer.size(), 0);
    int ri = 0;
    double rd = 0;
    char text[8];
    r >> ri >> rd;
    r.read_text(8, text);
    EXPECT_EQ(ri, 7);
    EXPECT_EQ(rd, 2.5);
    EXPECT_STREQ(text, "ab");
    EXPECT_TRUE(r.good());
}

TEST(MemoryArea, CutTextReadAndErrors)
{
    std::vector<unsigned char> buffer(32);
    {
        bin_area w(buffer.data(), buffer.size(), 1);
        w.write_text("hello");
        w << 99;
    }
    bin_area r(buffer.data(), buffer.size(), 0);
    char two[2] = {'x', 'x'};
    r.read_text(2, two);
    EXPECT_EQ(two[0], 'h');
    EXPECT_EQ(two[1], '\0');
    int next = 0;
    r >> next;
    EXPECT_EQ(next, 99);

    bin_area bad(buffer.data(), buffer.size(), 2);
    EXPECT_EQ(bad.errorWord(), 1);
    bad << 5;
    EXPECT_EQ(bad.position(), 0);
    int v = 5;
    char c = 'q';
    bad >> v >> c;
    EXPECT_EQ(v, 0);
    EXPECT_EQ(c, 'q');

    bin_area none(nullptr, 0, 0);
    EXPECT_EQ(none.errorWord(), kArcErrNullBuffer);
}

TEST(MemoryArea, ReadsStopAtTheEndOfTheBuffer)
{
    unsigned char buffer[6] = {1, 0, 0, 0, 2, 0};
    bin_area r(buffer, sizeof buffer, 0);
    int a = 0, b = 0;
    r >> a >> b;
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 0);
    EXPECT_EQ(r.errorWord(), kArcErrPastEnd);

    unsigned char text[3] = {'a', 'b', 'c'}; // no terminator
    bin_area t(text, sizeof text, 0);
    char out[8];
    t.read_text(8, out);
    EXPECT_EQ(t.errorWord(), kArcErrPastEnd);

    unsigned char small[4];
    bin_area w(small, sizeof small, 1);
    w << 1.0;
    EXPECT_EQ(w.errorWord(), kArcErrPastEnd);
}

TEST(ArchiveBase, RoutingPendingCountAndWideIntegers)
{
    std::vector<unsigned char> buffer(64);
    bin_area w(buffer.data(), buffer.size(), 1);
    w << long(-3) << 4u << 5;
    w.setType(5);
    const char* word = "abcdefgh";
    w << word << word; // the count stays for writes
    int dummy = 0;
    w << static_cast<const void*>(nullptr) << static_cast<const void*>(&dummy);
    EXPECT_EQ(w.position(), 12 + 10 + 2);
    w << long(1) * 0x100000000L; // does not fit the int item
    EXPECT_EQ(w.errorWord(), kArcErrWrite);

    bin_area r(buffer.data(), buffer.size(), 0);
    long l = 0;
    unsigned int u = 0;
    int i = 0;
    r >> l >> u >> i;
    EXPECT_EQ(l, -3);
    EXPECT_EQ(u, 4u);
    EXPECT_EQ(i, 5);
    char chars[6] = {};
    r.setType(5);
    r >> chars;
    EXPECT_STREQ(chars, "abcde");
    EXPECT_EQ(r.pendingCount(), 0);
    r.setType(0);
    r >> static_cast<char*>(nullptr); // no count, no buffer: not an error
    EXPECT_TRUE(r.good());
    r.setType(5);
    r >> static_cast<char*>(nullptr);
    EXPECT_EQ(r.errorWord(), kArcErrNullBuffer);
}

TEST(ArchiveBase, PendingArraysAndLoadContext)
{
    std::vector<unsigned char> buffer(64);
    {
        bin_area w(buffer.data(), buffer.size(), 1);
        const int ints[3] = {1, 2, 3};
        gkstreamSetType(w, 3);
        w.write_ints_n(ints);
    }
    bin_area r(buffer.data(), buffer.size(), 0);
    int back[3] = {};
    r.setType(3);
    r.read_ints_n(back);
    EXPECT_EQ(back[2], 3);
    EXPECT_EQ(r.pendingCount(), 0);
    EXPECT_EQ(r.position(), 12);
    r.read_ints_n(back); // no count: nothing read
    EXPECT_EQ(r.position(), 12);

    LoadContext context;
    EXPECT_EQ(context.set(0, 2.5), 0);
    EXPECT_EQ(context.scale, 1.0);
    EXPECT_EQ(context.set(1, -1.0), 1);
    EXPECT_EQ(context.kind, 0);
    context.set(2, 3.0);
    EXPECT_EQ(context.resetAndSet(1, -1.0), 1);
    EXPECT_EQ(context.kind, 0);
    EXPECT_EQ(context.scale, 1.0);
    r.setLoadContext(&context);
    ASSERT_NE(r.loadContext(), nullptr);
    r.setLoadContext(nullptr);
    EXPECT_EQ(r.loadContext(), nullptr);
}

TEST(ArchiveBase, ControlCallDoesNothingInTextAndMemoryForms)
{
    std::string text;
    asc_area a(text);
    std::vector<unsigned char> buffer(16);
    bin_area b(buffer.data(), buffer.size(), 1);
    for (yr_save_load* s : {static_cast<yr_save_load*>(&a), static_cast<yr_save_load*>(&b)}) {
        for (std::intptr_t mode : {0, 1, 2}) {
            int status = 77, position = 5;
            s->do_something(reinterpret_cast<void*>(mode), &status, &position);
            EXPECT_EQ(status, 77);
            EXPECT_EQ(position, 5);
        }
    }
    EXPECT_EQ(text, "");
    EXPECT_EQ(b.position(), 0);
}
