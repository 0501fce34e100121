#include "containers/id_list.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<id_list_value> values(const id_list& l)
{
    return std::vector<id_list_value>(l.items, l.items + l.count);
}

struct IdList {
    explicit IdList(int step) { id_list_init(&list, step); }
    ~IdList() { id_list_free(&list); }
    id_list list;
};

} // namespace

TEST(IdList, GrowsByItsStep)
{
    IdList l(10);
    EXPECT_EQ(l.list.capacity, 0);
    EXPECT_EQ(l.list.cursor, -1);
    EXPECT_EQ(l.list.items, nullptr);
    EXPECT_EQ(id_list_add(&l.list, 1), 0);
    EXPECT_EQ(l.list.capacity, 10);
    for (int i = 2; i <= 10; ++i)
        id_list_add(&l.list, i);
    EXPECT_EQ(l.list.capacity, 10);
    id_list_add(&l.list, 11);
    EXPECT_EQ(l.list.capacity, 20);
    EXPECT_EQ(l.list.count, 11);
    EXPECT_EQ(l.list.items[10], 11);

    id_list_free(&l.list);
    EXPECT_EQ(l.list.step, 10);
    EXPECT_EQ(l.list.count, 0);
    EXPECT_EQ(l.list.items, nullptr);
}

TEST(IdList, HoldsPointers)
{
    int a = 0, b = 0;
    IdList l(2);
    id_list_add(&l.list, reinterpret_cast<id_list_value>(&a));
    id_list_add(&l.list, reinterpret_cast<id_list_value>(&b));
    EXPECT_EQ(id_list_find(&l.list, reinterpret_cast<id_list_value>(&b)), 0);
    id_list_value out = 0;
    EXPECT_EQ(id_list_current(&l.list, &out), 1);
    EXPECT_EQ(reinterpret_cast<int*>(out), &b);
}

TEST(IdList, CursorWalk)
{
    IdList l(4);
    id_list_value v = 0;
    EXPECT_EQ(id_list_next(&l.list, &v), 0); // empty
    for (int i : {5, 6, 7})
        id_list_add(&l.list, i);
    EXPECT_EQ(id_list_next(&l.list, &v), 0); // cursor -1
    EXPECT_EQ(id_list_current(&l.list, &v), -1);
    EXPECT_EQ(id_list_find(&l.list, 5), 0);
    std::vector<id_list_value> seen;
    while (id_list_next(&l.list, &v))
        seen.push_back(v);
    EXPECT_EQ(seen, (std::vector<id_list_value>{5, 6, 7}));
    EXPECT_EQ(l.list.cursor, 3);
    EXPECT_EQ(id_list_find(&l.list, 99), -1);
    EXPECT_EQ(l.list.cursor, 3); // unchanged by a failed find
}

TEST(IdList, CursorEdits)
{
    IdList l(4);
    for (int i : {1, 2, 3, 4})
        id_list_add(&l.list, i);
    id_list_value v = 0;

    id_list_find(&l.list, 1);
    EXPECT_EQ(id_list_take_current(&l.list, &v), 0);
    EXPECT_EQ(v, 1);
    EXPECT_EQ(l.list.cursor, -1);
    EXPECT_EQ(values(l.list), (std::vector<id_list_value>{2, 3, 4}));

    EXPECT_EQ(id_list_insert(&l.list, 9), -1); // cursor -1: refused
    EXPECT_EQ(l.list.count, 3);
    id_list_find(&l.list, 3);
    EXPECT_EQ(id_list_insert(&l.list, 9), 0);
    EXPECT_EQ(values(l.list), (std::vector<id_list_value>{2, 9, 3, 4}));
    EXPECT_EQ(l.list.cursor, 1);
    EXPECT_EQ(id_list_remove_current(&l.list), 0);
    EXPECT_EQ(values(l.list), (std::vector<id_list_value>{2, 3, 4}));

    EXPECT_EQ(id_list_remove(&l.list, 4), 0);
    EXPECT_EQ(l.list.cursor, 2);
    EXPECT_EQ(id_list_remove_current(&l.list), -1); // cursor now past the end
    EXPECT_EQ(id_list_remove(&l.list, 4), -1);
    EXPECT_EQ(values(l.list), (std::vector<id_list_value>{2, 3}));

    // insert at cursor == count appends
    l.list.cursor = 2;
    EXPECT_EQ(id_list_insert(&l.list, 8), 0);
    EXPECT_EQ(values(l.list), (std::vector<id_list_value>{2, 3, 8}));
}

TEST(IdList, StackUse)
{
    IdList l(2);
    id_list_value v = 0;
    EXPECT_EQ(id_list_top(&l.list, &v), 0);
    EXPECT_EQ(id_list_pop(&l.list), 0);
    EXPECT_EQ(id_list_add_advance(&l.list, 4), -1);
    EXPECT_EQ(id_list_add_advance(&l.list, 5), 0);
    EXPECT_EQ(l.list.cursor, 1);
    EXPECT_EQ(id_list_top(&l.list, &v), 1);
    EXPECT_EQ(v, 5);
    EXPECT_EQ(id_list_pop(&l.list), 1);
    EXPECT_EQ(id_list_top(&l.list, &v), 1);
    EXPECT_EQ(v, 4);
}

TEST(IdList, CopyAndAppendList)
{
    IdList src(3);
    for (int i = 0; i < 7; ++i)
        id_list_add(&src.list, i);
    ASSERT_EQ(src.list.capacity, 9);

    IdList dst(5);
    id_list_add(&dst.list, 100);
    dst.list.cursor = 0;
    EXPECT_EQ(id_list_copy(&dst.list, &src.list), 0);
    EXPECT_EQ(dst.list.capacity, 9);
    EXPECT_EQ(dst.list.count, 7);
    EXPECT_EQ(dst.list.step, 5);
    EXPECT_EQ(dst.list.cursor, -1);
    EXPECT_EQ(values(dst.list), values(src.list));

    // Source capacity 7 into a list of step 5 and capacity 10: 10 + 5 * 2.
    IdList seven(7);
    for (int i = 0; i < 3; ++i)
        id_list_add(&seven.list, 50 + i);
    IdList target(5);
    for (int i = 0; i < 6; ++i)
        id_list_add(&target.list, i);
    ASSERT_EQ(target.list.capacity, 10);
    EXPECT_EQ(id_list_append_list(&target.list, &seven.list), 0);
    EXPECT_EQ(target.list.capacity, 20);
    EXPECT_EQ(values(target.list), (std::vector<id_list_value>{0, 1, 2, 3, 4, 5, 50, 51, 52}));

    // A source that never allocated still adds one step.
    IdList empty(2);
    EXPECT_EQ(id_list_append_list(&target.list, &empty.list), 0);
    EXPECT_EQ(target.list.capacity, 25);
    EXPECT_EQ(target.list.count, 9);

    // Appending a list to itself doubles its values.
    EXPECT_EQ(id_list_append_list(&src.list, &src.list), 0);
    EXPECT_EQ(values(src.list), (std::vector<id_list_value>{0, 1, 2, 3, 4, 5, 6, 0, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(id_list_copy(&src.list, &src.list), 0);
    EXPECT_EQ(src.list.count, 14);
}

TEST(IdList, StepOfZeroStillGrows)
{
    IdList l(0);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(id_list_add(&l.list, i), 0);
    EXPECT_EQ(values(l.list), (std::vector<id_list_value>{0, 1, 2, 3, 4}));
    IdList other(0);
    EXPECT_EQ(id_list_append_list(&other.list, &l.list), 0);
    EXPECT_EQ(other.list.count, 5);
}
