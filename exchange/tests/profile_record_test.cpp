#include "exchange/sections/profile_record.h"

#include "exchange/workareas/work_area.h"
#include "kernel/base/what.h"
#include "model/storage/bin_area.h"
#include "section_streams.h"
#include "test_areas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;
using section_streams::capture;

class ProfileRecord : public ::testing::Test {
protected:
    void SetUp() override { area_.setCurrent(); }
    void TearDown() override { area_.area()->version = 1652; }
    TestArea area_{0};
};

ProfRecord sample()
{
    ProfRecord r;
    std::strcpy(r.name, "sketch 4");
    r.form = 2;
    r.header.p = 2;
    r.header.h1 = 7;
    r.header.q = 1;
    r.header.pValues = {5, 6};
    r.header.qValues1 = {8};
    r.header.qValues2 = {9};
    for (int i = 0; i < kProfFrameValues; ++i)
        r.header.frame[i] = i + 0.5;
    return r;
}

} // namespace

TEST_F(ProfileRecord, ShortFormIsNameFormHeaderAndFrame)
{
    const ProfRecord r = sample();
    const Bytes b = capture([&](yr_save_load& s) { EXPECT_EQ(wa_write_prof_record(s, r), 0); });
    const Bytes expected = capture([&](yr_save_load& s) {
        s.write_bytes(32, r.name);
        s << short(2) << 2 << 7 << 1 << 5 << 6 << 8 << 9;
        s.write_doubles(13, r.header.frame);
    });
    EXPECT_EQ(b, expected);
    Bytes in = b;
    bin_area s(in.data(), in.size(), 0);
    ProfRecord back;
    ASSERT_EQ(wa_read_prof_record(s, back), 0);
    EXPECT_STREQ(back.name, "sketch 4");
    EXPECT_EQ(back.header.qValues2, std::vector<int>{9});
    EXPECT_DOUBLE_EQ(back.header.frame[12], 12.5);
    // A load factor scales the origin and the tolerance only.
    LoadContext inch;
    inch.set(1, 25.4);
    bin_area scaled(in.data(), in.size(), 0);
    scaled.setLoadContext(&inch);
    ProfRecord big;
    ASSERT_EQ(wa_read_prof_record(scaled, big), 0);
    EXPECT_DOUBLE_EQ(big.header.frame[8], 8.5);
    EXPECT_DOUBLE_EQ(big.header.frame[9], 9.5 * 25.4);
    EXPECT_DOUBLE_EQ(big.header.frame[12], 12.5 * 25.4);
}

TEST_F(ProfileRecord, OlderFramesAndFullHeaderWords)
{
    area_.area()->version = 800;
    const Bytes old = capture([](yr_save_load& s) {
        s << 0 << 0 << 0;
        const float f[12] = {3, 0, 4, 0, 2, 0, 0, 0, 5, 1, -7, 2};
        s.write_floats(12, f);
        s << 1.5f << 1 << 1 << 1; // no h5 before 936
    });
    Bytes in = old;
    bin_area s(in.data(), in.size(), 0);
    ProfHeader h;
    prof_read_header_full(s, h);
    ASSERT_EQ(s.errorWord(), 0);
    EXPECT_DOUBLE_EQ(h.frame[0], 0.6);
    EXPECT_DOUBLE_EQ(h.frame[2], 0.8);
    EXPECT_DOUBLE_EQ(h.frame[4], 1.0);
    EXPECT_DOUBLE_EQ(h.frame[8], 1.0);
    EXPECT_DOUBLE_EQ(h.frame[12], Zoda::erBP * 8.0);
    EXPECT_EQ(h.s, 1.0f);
    EXPECT_EQ(h.h3, 2);
    EXPECT_EQ(h.h5, 1);

    // Negative counts and truncation end in a code.
    area_.area()->version = 1652;
    const Bytes negative = capture([](yr_save_load& s) { s << -1 << 0 << 0; });
    in = negative;
    bin_area n(in.data(), in.size(), 0);
    prof_read_header(n, h);
    EXPECT_EQ(n.errorWord(), 0x1002E);
    const Bytes good = capture([](yr_save_load& s) { EXPECT_EQ(wa_write_prof_record(s, sample()), 0); });
    for (size_t k = 0; k < good.size(); ++k) {
        Bytes cut(good.begin(), good.begin() + long(k));
        bin_area c(cut.data(), cut.size(), 0);
        ProfRecord r;
        EXPECT_NE(wa_read_prof_record(c, r), 0) << k;
    }
}
