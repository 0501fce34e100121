#include "exchange/sections/profile_record.h"
#include "exchange/sections/settings_section.h"

#include "exchange/workareas/work_area.h"
#include "kernel/base/what.h"
#include "model/storage/bin_area.h"
#include "section_streams.h"
#include "test_areas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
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

#include "history/parameters/hpar_hi.h"

namespace {

ProfRecord fullSample()
{
    ProfRecord r = sample();
    r.form = 1;
    r.header.s = 50.0f;
    r.header.h5 = 4;
    ProfLists& l = r.lists;
    l.l1 = {ProfElem1{1, 2, 1, 7, 9, {3, 4}}, std::nullopt, ProfElem1{0, 0, 0, 0, 5, {}}};
    ProfElem2 e2;
    e2.d1 = 2;
    e2.d2 = 3;
    e2.pairs[5] = 6;
    e2.ints = {10, 11};
    l.l2 = {e2};
    ProfElem3 point;
    point.kind = 2;
    point.xyz[0] = 1;
    point.xyz[2] = 2;
    ProfElem3 direction = point;
    direction.kind = 3;
    l.l3 = {point, std::nullopt, direction};
    ProfElem4 e4;
    e4.pValues = {1};
    e4.qValues = {2, 3};
    e4.c = 8;
    l.l4 = {e4};
    l.l5 = {5};
    l.l6 = {6, 6};
    l.l7 = {7};
    l.l8 = {ProfElem8{1, 2, 3}, std::nullopt};
    l.extra = {40, 41};
    ProfElem9 hi;
    hi.kind = 29;
    hi.values = {1, 2};
    hi.ref.set(HParHi(HParExtRef(12)));
    ProfElem9 other = hi; // a kind outside 21-31 still carries its reference
    other.kind = 40;
    l.l9 = {hi, std::nullopt, other};
    l.second[8] = 3;
    return r;
}

} // namespace

TEST_F(ProfileRecord, FullFormRoundTripWithEmptySlotsAndScaling)
{
    const ProfRecord r = fullSample();
    const Bytes b = capture([&](yr_save_load& s) { EXPECT_EQ(wa_write_prof_record(s, r), 0); });
    for (double factor : {1.0, 25.4}) {
        Bytes in = b;
        bin_area s(in.data(), in.size(), 0);
        LoadContext context;
        context.set(factor == 1.0 ? 0 : 1, factor);
        s.setLoadContext(&context);
        ProfRecord back;
        ASSERT_EQ(wa_read_prof_record(s, back), 0) << factor;
        EXPECT_EQ(s.position(), long(b.size()));
        const ProfLists& l = back.lists;
        EXPECT_EQ(back.header.s, factor == 1.0 ? 50.0f : float(factor));
        EXPECT_EQ(back.header.h5, 4);
        ASSERT_EQ(l.l1.size(), 3u);
        EXPECT_FALSE(l.l1[1].has_value());
        ASSERT_TRUE(l.l1[0] && l.l1[2]);
        EXPECT_EQ(l.l1[0]->values, (std::vector<short>{3, 4}));
        EXPECT_EQ(l.l1[0]->c, 7);
        EXPECT_EQ(l.l1[2]->d, 5);
        ASSERT_EQ(l.l2.size(), 1u);
        EXPECT_DOUBLE_EQ(l.l2[0].d2, 3 * factor);
        EXPECT_EQ(l.l2[0].ints, (std::vector<int>{10, 11}));
        ASSERT_TRUE(l.l3[0] && l.l3[2]);
        EXPECT_DOUBLE_EQ(l.l3[0]->xyz[2], 2 * factor); // a point scales
        EXPECT_DOUBLE_EQ(l.l3[2]->xyz[2], 2.0);         // a direction does not
        EXPECT_EQ(l.l4[0].qValues, (std::vector<short>{2, 3}));
        EXPECT_EQ(l.l6, (std::vector<int>{6, 6}));
        EXPECT_EQ(l.extra, (std::vector<int>{40, 41}));
        ASSERT_TRUE(l.l8[0]);
        EXPECT_FALSE(l.l8[1].has_value());
        ASSERT_TRUE(l.l9[0] && l.l9[2]);
        EXPECT_FALSE(l.l9[1].has_value());
        ASSERT_TRUE(l.l9[0]->ref.isSet());
        EXPECT_EQ(l.l9[0]->ref->getExtRef()->getItem(), 12);
        ASSERT_TRUE(l.l9[2]->ref.isSet());
        EXPECT_EQ(l.l9[2]->values, (std::vector<short>{1, 2}));
    }
    // Every truncation ends in a code.
    for (size_t k = 0; k < b.size(); ++k) {
        Bytes cut(b.begin(), b.begin() + long(k));
        bin_area c(cut.data(), cut.size(), 0);
        ProfRecord r2;
        EXPECT_NE(wa_read_prof_record(c, r2), 0) << k;
    }
}

TEST_F(ProfileRecord, OlderListNineReferences)
{
    // Before 904: an item reference is its one-int older form; a kind whose
    // class is not built yet is read whole and refused.
    area_.area()->version = 903;
    const auto record = [](short kind, std::function<void(yr_save_load&)> reference) {
        return capture([&](yr_save_load& s) {
            char name[32] = {};
            s.write_bytes(32, name);
            s << short(1) << 0 << 0 << 0;
            double frame[13] = {};
            s.write_doubles(13, frame);
            s << 10.0f << 0 << 0 << 0; // no h5 before 936
            s.write_code(96);
            WsSketchRecord settings;
            const int layout = wa_settings_write_version(903);
            wsWriteRec96(s, settings);
            wa_settings_write_version(layout);
            s.write_code(99);
            for (int i = 0; i < 9; ++i)
                s << short(i == 8 ? 1 : 0) << short(0);
            s << short(0) << short(0) << short(0) << short(0);
            s << kind << short(0);
            reference(s);
            s << short(0);
        });
    };
    Bytes hi = record(29, [](yr_save_load& s) { s << 7; });
    bin_area a(hi.data(), hi.size(), 0);
    ProfRecord r;
    ASSERT_EQ(wa_read_prof_record(a, r), 0);
    ASSERT_TRUE(r.lists.l9[0] && r.lists.l9[0]->ref.isSet());
    EXPECT_EQ(r.lists.l9[0]->ref->getExtRef()->getItem(), 7);
    EXPECT_EQ(a.position(), long(hi.size()));

    Bytes profile = record(25, [](yr_save_load& s) { s << 7 << 2; });
    bin_area p(profile.data(), profile.size(), 0);
    ProfRecord r2;
    EXPECT_EQ(wa_read_prof_record(p, r2), 0x1002E);
}
