#include "containers/sort.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Comparators in the convention of qsort, as the kernel supplies them.
int compareInts(const void* a, const void* b)
{
    int x = *static_cast<const int*>(a);
    int y = *static_cast<const int*>(b);
    return x > y ? 1 : (x < y ? -1 : 0);
}

int compareDoubles(const void* a, const void* b)
{
    double x = *static_cast<const double*>(a);
    double y = *static_cast<const double*>(b);
    return x > y ? 1 : (x < y ? -1 : 0);
}

std::vector<int> indexOf(const std::vector<int>& v)
{
    List<int> values;
    for (int x : v)
        values.append(x);
    Array<int> index(static_cast<int>(v.size()));
    sortIndex(values, index);
    return std::vector<int>(index.data(), index.data() + index.length());
}

struct Record {
    int key;
    int tag;
};

} // namespace

TEST(SortIndex, AscendingWithTiesLaterPositionFirst)
{
    struct Case {
        std::vector<int> values;
        std::vector<int> index;
    } cases[] = {
        {{3, 1, 2}, {1, 2, 0}},
        {{5, 5, 5, 5}, {3, 2, 1, 0}},
        {{2, 1, 2}, {1, 2, 0}},
        {{7}, {0}},
        {{1, 2, 3, 4, 5}, {0, 1, 2, 3, 4}},
        {{5, 4, 3, 2, 1}, {4, 3, 2, 1, 0}},
        {{2, 1, 2, 1, 2, 1}, {5, 3, 1, 4, 2, 0}},
        {{0, 9, 0, 9, 0, 9, 0}, {6, 4, 2, 0, 5, 3, 1}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(indexOf(c.values), c.index);
}

TEST(SortIndex, LargerInputsAgreeWithAStableDescendingTieOrder)
{
    // Every width of the merge passes: the result must be ascending, and
    // equal values must appear from the last position to the first.
    for (int n : {9, 16, 17, 33, 100}) {
        std::vector<int> v;
        for (int i = 0; i < n; ++i)
            v.push_back((i * 7919) % 5);
        std::vector<int> idx = indexOf(v);
        for (int k = 1; k < n; ++k) {
            ASSERT_LE(v[idx[k - 1]], v[idx[k]]) << n;
            if (v[idx[k - 1]] == v[idx[k]]) {
                ASSERT_GT(idx[k - 1], idx[k]) << n;
            }
        }
    }
}

TEST(SortIndex, OtherValueForms)
{
    Array<double> ad(2);
    ad[0] = 4.0;
    ad[1] = 2.0;
    Array<int> idx(2);
    sortIndex(ad, idx);
    EXPECT_EQ(idx[0], 1);
    EXPECT_EQ(idx[1], 0);
    ad[0] = 2.0;
    ad[1] = 4.0;
    sortIndex(ad, idx);
    EXPECT_EQ(idx[0], 0);
    EXPECT_EQ(idx[1], 1);

    List<double> ld;
    ld.append(0.5);
    ld.append(std::nan(""));
    ld.append(-1.0);
    Array<int> three(3);
    sortIndex(ld, three);
    EXPECT_EQ(three[0], 2); // a value that does not compare is not taken first over -1
    EXPECT_EQ(three.length(), 3);

    int raw[4] = {3, -1, 3, 0};
    int rawIndex[4];
    sortIndex(raw, rawIndex, 4);
    EXPECT_EQ(std::vector<int>(rawIndex, rawIndex + 4), (std::vector<int>{1, 3, 2, 0}));

    List<Record> records;
    records.append({2, 0});
    records.append({1, 1});
    records.append({2, 2});
    Array<int> ri(3);
    sortIndex(records, [](const Record* a, const Record* b) { return a->key - b->key; }, ri);
    EXPECT_EQ(ri[0], 1);
    EXPECT_EQ(ri[1], 2);
    EXPECT_EQ(ri[2], 0);
}

TEST(SortIndex, NoValuesLeavesTheIndexUntouched)
{
    List<int> none;
    Array<int> idx(2, 42);
    sortIndex(none, idx);
    EXPECT_EQ(idx[0], 42);
    EXPECT_EQ(idx[1], 42);
}

TEST(ApplyIndex, ReordersByThePermutation)
{
    List<int> l;
    for (int v : {3, 1, 2})
        l.append(v);
    Array<int> perm(3);
    perm[0] = 1;
    perm[1] = 2;
    perm[2] = 0;
    applyIndex(perm, l);
    EXPECT_EQ(l[0], 1);
    EXPECT_EQ(l[1], 2);
    EXPECT_EQ(l[2], 3);

    List<double> d;
    for (double v : {0.3, 0.1, 0.2})
        d.append(v);
    Array<int> dIndex(3);
    sortIndex(d, dIndex);
    applyIndex(dIndex, d);
    EXPECT_EQ(d[0], 0.1);
    EXPECT_EQ(d[2], 0.3);
}

TEST(SortValues, ExchangeSortAscending)
{
    int a[3] = {3, -1, 2};
    sortValues(a, 3);
    EXPECT_EQ(std::vector<int>(a, a + 3), (std::vector<int>{-1, 2, 3}));
    double d[5] = {0.5, -2.0, 0.5, 7.0, -2.5};
    sortValues(d, 5);
    EXPECT_EQ(std::vector<double>(d, d + 5), (std::vector<double>{-2.5, -2.0, 0.5, 0.5, 7.0}));
    sortValues(a, 0);
}

TEST(SortList, SortsInPlaceKeepingTheStorage)
{
    List<double> d(3);
    for (double v : {2.5, -1.0, 7.0, 0.0})
        d.append(v);
    int size = d.size;
    sortList(d, compareDoubles);
    EXPECT_EQ(d[0], -1.0);
    EXPECT_EQ(d[1], 0.0);
    EXPECT_EQ(d[2], 2.5);
    EXPECT_EQ(d[3], 7.0);
    EXPECT_EQ(d.size, size);
    EXPECT_EQ(d.step(), 3);

    List<int> i;
    for (int v : {4, 4, -3, 9})
        i.append(v);
    sortList(i, compareInts);
    EXPECT_EQ(i[0], -3);
    EXPECT_EQ(i[1], 4);
    EXPECT_EQ(i[3], 9);
    List<int> empty;
    sortList(empty, compareInts);
    EXPECT_EQ(empty.root, nullptr);
}
