#include <gtest/gtest.h>

#include "variables/slot_list.h"

namespace {

struct SlotListTest : ::testing::Test {
    SlotList list;
    ~SlotListTest() override { slot_list_free(&list); }
};

TEST_F(SlotListTest, AddingTwiceGivesOnePositionAndGrowsByFive)
{
    for (int v = 1; v <= 6; ++v) EXPECT_EQ(slot_list_add(&list, v * 10), v - 1);
    EXPECT_EQ(slot_list_add(&list, 30), 2);
    EXPECT_EQ(list.len, 6);
    EXPECT_EQ(list.capacity, 10);
}

TEST_F(SlotListTest, HolesAreReusedOnlyWhenAsked)
{
    for (int v = 1; v <= 3; ++v) slot_list_add(&list, v);
    EXPECT_EQ(slot_list_remove_value(&list, 2), 0);
    EXPECT_EQ(list.slots[1], -2);
    EXPECT_EQ(slot_list_remove_value(&list, 9), -1);
    EXPECT_EQ(slot_list_add_ex(false, true, &list, 7), 3);
    EXPECT_EQ(slot_list_add(&list, 8), 1);
    EXPECT_EQ(list.nholes, 0);
}

TEST_F(SlotListTest, WrongHoleCountAppendsInsteadOfGivingTheReservedSlot)
{
    slot_list_add(&list, 5);
    slot_list_add(&list, 6);
    list.nholes = 1; // counted, but no slot is negative
    EXPECT_EQ(slot_list_add(&list, 7), 2);
    EXPECT_EQ(list.slots[0], 5);
    EXPECT_EQ(list.nholes, 0);
}

TEST_F(SlotListTest, EraseReplaceCopyMoveAndHoles)
{
    for (int v = 1; v <= 4; ++v) slot_list_add(&list, v);
    EXPECT_EQ(slot_list_erase(&list, 2), 0);
    EXPECT_EQ(list.len, 3);
    EXPECT_EQ(slot_list_find(&list, 3), 1);
    EXPECT_EQ(slot_list_replace(&list, 4, 40), 2);
    EXPECT_EQ(slot_list_replace(&list, 4, 41), -1);

    SlotList copy;
    ASSERT_EQ(slot_list_copy(&list, &copy), 0);
    EXPECT_EQ(copy.len, 3);
    EXPECT_EQ(copy.slots[2], 40);
    SlotList moved;
    slot_list_add(&moved, 99);
    EXPECT_EQ(slot_list_move(&copy, &moved), 0);
    EXPECT_EQ(moved.slots[0], 1);
    EXPECT_EQ(copy.slots, nullptr);
    slot_list_free(&moved);

    ASSERT_EQ(slot_list_alloc_holes(&list, 0), 0);
    EXPECT_EQ(list.len, 0);
    EXPECT_EQ(list.slots, nullptr);
    ASSERT_EQ(slot_list_alloc_holes(&list, 3), 0);
    EXPECT_EQ(list.nholes, 3);
    EXPECT_EQ(slot_list_add(&list, 12), 0);
}

TEST_F(SlotListTest, AFullListAnswersMinusOne)
{
    ASSERT_EQ(slot_list_alloc_holes(&list, kSlotListMax), 0);
    list.nholes = 0;
    EXPECT_EQ(slot_list_add_ex(true, true, &list, 3), -1);
    EXPECT_EQ(list.len, kSlotListMax);
}

} // namespace
