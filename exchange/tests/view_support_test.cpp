#include "exchange/geometry/view_support.h"
#include "kernel/base/pt3d.h"
#include "kernel/base/transf3d.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

TEST(ViewSupport, TaggedIntegersDecodeAndOrder)
{
    struct Case {
        std::int32_t tag, decoded;
    };
    const Case cases[] = {{-4, -2},          {8, 4},           {2, 1},       {7, -100},     {3, INT_MAX},
                          {5, INT_MAX - 1},  {9, INT_MIN},     {17, INT_MIN + 1}, {33, INT_MIN + 2},
                          {65, INT_MAX - 2}, {129, -100},      {1, -100}};
    for (const Case& c : cases)
        EXPECT_EQ(decodeTaggedInt(TaggedKey{1.0, c.tag}), c.decoded) << c.tag;
    EXPECT_TRUE(TaggedKey::less({1.0, 9}, {1.0, 3}));  // smallest before largest
    EXPECT_TRUE(TaggedKey::less({1.0, 2}, {1.0, 8}));  // 1 before 4
    EXPECT_TRUE(TaggedKey::less({0.5, 3}, {1.0, 9}));  // the double first

    const TaggedKey sorted[] = {{0.0, 0}, {1.0, 2}, {1.0, 8}, {2.0, 0}};
    const TaggedKeyArray array{sorted, 4};
    EXPECT_EQ(array.find({1.0, 8}), 2);
    EXPECT_EQ(array.find({1.0, 4}), ~2); // decodes to 2: between 1 and 4
    EXPECT_EQ(array.find({3.0, 0}), ~4);
    EXPECT_EQ(array.find({-1.0, 0}), ~0);
    EXPECT_EQ((TaggedKeyArray{sorted, 0}).find({1.0, 2}), -1);
}

TEST(ViewSupport, ViewCurveFlagsAndLists)
{
    ViewCurve c;
    EXPECT_EQ(c.setFlag(3, true), 0);
    EXPECT_EQ(c.setFlag(40, true), 1);
    EXPECT_EQ(c.flagWord(0), 1u << 3);
    EXPECT_EQ(c.flagWord(1), 1u << 8);
    EXPECT_EQ(c.hasFlag(40), 1);
    c.setFlag(40, false);
    EXPECT_EQ(c.hasFlag(40), 0);
    EXPECT_EQ(c.setFlag(64, true), 0);

    std::vector<ViewCurve> records(9);
    ViewCurveList list;
    for (int i = 0; i < 8; ++i)
        ASSERT_TRUE(list.push(&records[std::size_t(i)]));
    EXPECT_EQ(list.capacity(), 8);
    ASSERT_TRUE(list.push(&records[8])); // the 9th grows the array to 16 first
    EXPECT_EQ(list.capacity(), 16);
    EXPECT_EQ(list.at(8), &records[8]);
    list.setFlag(5, true);
    list.setOwner(77);
    list.setTriple(1, 2, 3);
    for (const ViewCurve& r : records) {
        EXPECT_EQ(r.hasFlag(5), 1);
        EXPECT_EQ(r.owner(), 77);
        EXPECT_EQ(r.triple()[2], 3);
    }
}

TEST(ViewSupport, MovedPointsKeepTheLargerError)
{
    const Mot3d shift = translation(1000.0, 0.0, 0.0);
    Pt3d out;
    transfPointWithError(shift, out, Pt3d(1, 2, 3, 0.25));
    EXPECT_EQ(out.x, 1001.0);
    EXPECT_FLOAT_EQ(float(out.error()), 0.25f);
    transfPointWithError(shift, out, Pt3d(1, 2, 3, 0.0));
    EXPECT_DOUBLE_EQ(out.error(), float(Zoda::erB() * (1001.0 + 1.0)));
}

#include "exchange/geometry/entity_add.h"
#include "test_areas.h"

TEST(ViewSupport, TrimCurvesNeedASurface)
{
    TestArea area(0);
    area.setCurrent();
    int point = 0;
    ASSERT_EQ(yrAddPt(Pt3d(0, 0, 0), 0, point), 0);
    EXPECT_EQ(yr_srf_mark_trim_curves(1 << 28, point), 1);
    EXPECT_EQ(yr_srf_mark_trim_curves(1 << 28, 9999), 1);
}
