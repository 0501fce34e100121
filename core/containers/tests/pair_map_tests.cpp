#include "containers/pair_map.h"

#include <gtest/gtest.h>

namespace {

struct Map {
    Map() { pair_map_init(&map); }
    ~Map() { pair_map_free(&map); }
    void add(std::initializer_list<std::pair<int, int>> pairs)
    {
        for (auto [k, v] : pairs)
            ASSERT_EQ(pair_map_add(&map, k, v), 0);
    }
    pair_map map;
};

} // namespace

TEST(PairMap, GrowthDoublesTheBlock)
{
    Map m;
    EXPECT_EQ(m.map.pairs, nullptr);
    m.add({{1, 2}});
    EXPECT_EQ(m.map.capacity * sizeof(pair_map_pair), 1024u);
    for (int i = 1; i < 128; ++i)
        pair_map_add(&m.map, i, i);
    EXPECT_EQ(m.map.capacity * sizeof(pair_map_pair), 1024u);
    pair_map_add(&m.map, 500, 501);
    EXPECT_EQ(m.map.count, 129);
    EXPECT_EQ(m.map.capacity * sizeof(pair_map_pair), 2048u);
    EXPECT_EQ(pair_map_find(&m.map, 500), 501);
    EXPECT_EQ(pair_map_find(&m.map, 1), 2);
}

TEST(PairMap, FlagsClearedOnlyByAStepDown)
{
    Map m;
    pair_map_set_key_sorted(&m.map, 1);
    pair_map_set_value_sorted(&m.map, 1);
    m.add({{1, 10}, {3, 30}, {3, 30}, {5, 50}});
    EXPECT_EQ(pair_map_key_sorted(&m.map), 1);
    EXPECT_EQ(pair_map_value_sorted(&m.map), 1);
    m.add({{2, 60}});
    EXPECT_EQ(pair_map_key_sorted(&m.map), 0);
    EXPECT_EQ(pair_map_value_sorted(&m.map), 1);
    m.add({{9, 0}});
    EXPECT_EQ(pair_map_value_sorted(&m.map), 0);

    // A set that puts a value out of order with a neighbour clears the flag.
    Map s;
    s.add({{1, 10}, {2, 20}, {3, 30}});
    pair_map_set_value_sorted(&s.map, 1);
    EXPECT_EQ(pair_map_set(&s.map, 2, 25), 25);
    EXPECT_EQ(pair_map_value_sorted(&s.map), 1);
    EXPECT_EQ(pair_map_set(&s.map, 2, 35), 35);
    EXPECT_EQ(pair_map_value_sorted(&s.map), 0);
}

TEST(PairMap, SortedSearch)
{
    Map m;
    m.add({{10, 1}, {20, 2}, {30, 3}});
    pair_map_set_key_sorted(&m.map, 1);
    struct Case {
        int key;
        int value;
    } cases[] = {{10, 1}, {20, 2}, {30, 3}, {25, 0}, {40, 0}, {5, 0}, {15, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(pair_map_get(&m.map, c.key), c.value) << c.key;

    Map same;
    same.add({{7, 70}, {7, 71}, {7, 72}});
    pair_map_set_key_sorted(&same.map, 1);
    EXPECT_EQ(pair_map_get(&same.map, 7), 70);

    Map one;
    one.add({{4, 9}});
    pair_map_set_key_sorted(&one.map, 1);
    EXPECT_EQ(pair_map_get(&one.map, 4), 9);
    EXPECT_EQ(pair_map_get(&one.map, 5), 0);

    // A long sorted map: every key found, every gap absent.
    Map big;
    for (int i = 0; i < 300; ++i)
        pair_map_add(&big.map, 3 * i - 400, i + 1);
    pair_map_set_key_sorted(&big.map, 1);
    for (int i = 0; i < 300; ++i) {
        ASSERT_EQ(pair_map_get(&big.map, 3 * i - 400), i + 1);
        ASSERT_EQ(pair_map_get(&big.map, 3 * i - 399), 0);
    }
}

TEST(PairMap, MissingKeysAndValues)
{
    Map empty;
    int out = 12345;
    int key = 0;
    EXPECT_EQ(pair_map_get(&empty.map, 1), 0);
    EXPECT_EQ(pair_map_find(&empty.map, 1), 0);
    EXPECT_EQ(pair_map_lookup(&empty.map, 1), -1);
    EXPECT_EQ(pair_map_find_value(&empty.map, 1, &out), 0);
    EXPECT_EQ(pair_map_at(&empty.map, 0, &key, &out), 0);
    EXPECT_EQ(out, 12345);

    Map m;
    m.add({{4, 9}, {5, 0}, {6, 9}});
    EXPECT_EQ(pair_map_get(&m.map, 7), 0);
    EXPECT_EQ(pair_map_find(&m.map, 7), 0);
    EXPECT_EQ(pair_map_lookup(&m.map, 7), -1);
    EXPECT_EQ(pair_map_lookup(&m.map, 5), 0); // present with value 0
    EXPECT_EQ(pair_map_find_value(&m.map, 7, &out), 0);
    EXPECT_EQ(out, 12345);
    EXPECT_EQ(pair_map_find_value(&m.map, 5, &out), 1);
    EXPECT_EQ(out, 0);
    EXPECT_EQ(pair_map_key_of(&m.map, 9), 4);
    EXPECT_EQ(pair_map_key_of(&m.map, 8), 0);
    EXPECT_EQ(pair_map_has_value(&m.map, 0), 1);
    EXPECT_EQ(pair_map_has_value(&m.map, 8), 0);
    EXPECT_EQ(pair_map_set(&m.map, 7, 3), 0);
    EXPECT_EQ(m.map.count, 3);
    EXPECT_EQ(pair_map_at(&m.map, 3, &key, &out), 0);
    EXPECT_EQ(pair_map_at(&m.map, -1, &key, &out), 0);
}

TEST(PairMap, CursorWalk)
{
    Map m;
    m.add({{1, 11}, {2, 22}});
    int cursor = 0, key = 0, value = 0;
    EXPECT_EQ(pair_map_next(&m.map, &cursor, &key, &value), 1);
    EXPECT_EQ(key, 1);
    EXPECT_EQ(value, 11);
    EXPECT_EQ(pair_map_next(&m.map, &cursor, &key, &value), 1);
    EXPECT_EQ(key, 2);
    EXPECT_EQ(pair_map_next(&m.map, &cursor, &key, &value), 0);
    EXPECT_EQ(cursor, 2);
}

TEST(PairMap, Append)
{
    Map empty;
    Map target;
    target.add({{1, 1}});
    EXPECT_EQ(pair_map_append(&empty.map, &target.map), 1);
    EXPECT_EQ(target.map.count, 1);
    EXPECT_EQ(pair_map_append(&target.map, nullptr), 1);

    Map src;
    src.add({{2, 20}, {3, 30}});
    pair_map_set_key_sorted(&target.map, 1);
    pair_map_set_value_sorted(&target.map, 1);
    EXPECT_EQ(pair_map_append(&src.map, &target.map), 0);
    EXPECT_EQ(target.map.count, 3);
    EXPECT_EQ(target.map.capacity, 3);
    EXPECT_EQ(pair_map_key_sorted(&target.map), 0);
    EXPECT_EQ(pair_map_value_sorted(&target.map), 0);
    EXPECT_EQ(pair_map_find(&target.map, 3), 30);
    // The exact-size block grows again on the next add.
    target.add({{4, 40}});
    EXPECT_EQ(target.map.capacity, 6);
    EXPECT_EQ(pair_map_find(&target.map, 4), 40);

    EXPECT_EQ(pair_map_append(&src.map, &src.map), 0);
    EXPECT_EQ(src.map.count, 4);
    EXPECT_EQ(src.map.pairs[3].value, 30);
}

TEST(PairMap, NewFreeAndDump)
{
    pair_map* m = pair_map_new();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->count, 0);
    pair_map_add(m, 4, 9);
    testing::internal::CaptureStdout();
    EXPECT_EQ(pair_map_dump(m), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Dump old new table\nOldId 4 NewId 9\n");
    pair_map_set_key_sorted(m, 1);
    EXPECT_EQ(pair_map_free(m), 0);
    EXPECT_EQ(m->count, 0);
    EXPECT_EQ(m->pairs, nullptr);
    EXPECT_EQ(m->key_sorted, 1);
    std::free(m);
}
