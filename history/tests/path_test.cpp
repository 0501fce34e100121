// The item path: archive form, comparisons, copies and the guarded reader.
#include <gtest/gtest.h>

#include "test_kinds.h"

namespace {

class HParPath : public ::testing::Test {
protected:
    void SetUp() override { hw::reset(); }
};

TEST_F(HParPath, ConstructionSetsTheRelativeFlag)
{
    EXPECT_EQ(HParExtRef().isRelative(), 1);
    EXPECT_TRUE(HParExtRef(0).isEmpty());
    EXPECT_EQ(HParExtRef(0).isRelative(), 1);
    EXPECT_EQ(HParExtRef(6).isRelative(), 0);
    EXPECT_EQ(itemsOf(HParExtRef(6)), std::vector<int>{6});
    const HParExtRef p = pathOf({2, 3, 4});
    EXPECT_EQ(p.getRoot(), 2);
    EXPECT_EQ(p.getItem(), 4);
    EXPECT_TRUE(p.isNested());
    EXPECT_TRUE(p.isValid());
    EXPECT_FALSE(pathOf({}).isValid());  // neither relative nor holding an item
    EXPECT_FALSE(pathOf({2, -1}).isValid());
}

TEST_F(HParPath, EmptyPathWritesCountAndFlagAndReadsBackEmpty)
{
    kt::RecordingStream s;
    ASSERT_EQ(HParExtRef().write(s), 0);
    EXPECT_EQ(ints(s), (std::vector<int>{0, 1}));
    s.rewind();
    int st = -1;
    HParExtRef back(s, st);
    EXPECT_EQ(st, 0);
    EXPECT_TRUE(back.isEmpty());
    EXPECT_EQ(back.isRelative(), 1);
}

TEST_F(HParPath, ReadOfADamagedCountAllocatesOnlyWhatTheStreamHolds)
{
    // A count of two thousand million with two items behind it: the reader
    // keeps the two items and fails, without reserving room for the count.
    kt::RecordingStream s = intStream({2000000000, 8, 9});
    HParExtRef p;
    EXPECT_EQ(p.read(s), 5004);
    EXPECT_EQ(itemsOf(p), (std::vector<int>{8, 9}));

    kt::RecordingStream negative = intStream({-5, 0});
    HParExtRef q = pathOf({1});
    EXPECT_EQ(q.read(negative), 0);
    EXPECT_EQ(itemsOf(q), std::vector<int>{1});  // no item read, the items stay
    EXPECT_EQ(q.isRelative(), 0);
}

TEST_F(HParPath, ContainerOrderAndSameContainer)
{
    struct Case {
        HParExtRef a, b;
        bool less;
    };
    const Case cases[] = {
        {pathOf({1, 5, 9}), pathOf({2, 3, 9}), false},  // 5 > 3 decides although 1 < 2
        {pathOf({1, 3, 9}), pathOf({2, 3, 7}), true},
        {pathOf({7}), pathOf({8}), false},              // one level: never less
        {pathOf({7}), pathOf({1, 2}), true},             // not nested before nested
        {pathOf({1, 2}), pathOf({7}), false},
        {pathOf({1, 2}), pathOf({1, 2, 3}), true},       // shorter first
        {pathOf({1, 2}, 1), pathOf({2, 2}), false},      // different flags
    };
    for (const Case& c : cases) EXPECT_EQ(c.a.containerLess(c.b), c.less) << itemsOf(c.a)[0];

    EXPECT_TRUE(pathOf({4, 7}).sameContainer(pathOf({4, 8})));
    EXPECT_TRUE(pathOf({7}).sameContainer(pathOf({8})));
    EXPECT_FALSE(pathOf({4, 7}).sameContainer(pathOf({5, 7})));
    EXPECT_FALSE(pathOf({7}, 1).sameContainer(pathOf({8})));
    EXPECT_TRUE(pathOf({4, 5}).isPrefixOf(pathOf({4, 5, 6})));
    EXPECT_FALSE(pathOf({4, 5, 6}).isPrefixOf(pathOf({4, 5})));
    EXPECT_FALSE(pathOf({4, 5}, 1).isPrefixOf(pathOf({4, 5, 6})));
}

TEST_F(HParPath, CopyOfEnteredPathIsNotEnteredAssignmentKeepsTheSavedArea)
{
    hw::Area& top = hw::area(yrw_area_inquire());
    hw::Area& sub = hw::addComponent(top, 10, 100, Mot3d());
    HParExtRef p = pathOf({10, 20});
    Mot3d placement;
    int passed = 0;
    ASSERT_EQ(p.enter(placement, passed), 0);
    EXPECT_EQ(yrw_area_inquire(), hw::handle(sub));

    HParExtRef copy(p);
    EXPECT_FALSE(copy.isEntered());
    copy.leave();  // not entered: restores nothing, counts nothing
    EXPECT_EQ(yrw_area_inquire(), hw::handle(sub));
    EXPECT_EQ(HParExtRef::enteredCount(), 1);

    HParExtRef assigned;
    assigned = p;
    EXPECT_TRUE(assigned.isEntered());
    p.leave();
    EXPECT_EQ(yrw_area_inquire(), hw::handle(top));
    EXPECT_EQ(HParExtRef::enteredCount(), 0);
    assigned.leave();  // the counter is back at 0: nothing more is restored
    EXPECT_EQ(HParExtRef::enteredCount(), 0);
}

}  // namespace
