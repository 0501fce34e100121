#include "containers/array.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

template <class T>
std::vector<T> values(const Array<T>& a)
{
    return std::vector<T>(a.data(), a.data() + a.length());
}

Array<int> arrayOf(std::initializer_list<int> items)
{
    Array<int> a(static_cast<int>(items.size()));
    int i = 0;
    for (int v : items)
        a[i++] = v;
    return a;
}

std::string longText(int i)
{
    return "array element " + std::to_string(i) + " with a text too long for the small buffer";
}

} // namespace

TEST(Array, ConstructionAndInvariant)
{
    Array<int> none;
    EXPECT_EQ(none.arr, nullptr);
    EXPECT_EQ(none.invariant(), 1);
    Array<int> zero(0);
    EXPECT_EQ(zero.arr, nullptr);
    EXPECT_EQ(zero.invariant(), 1);
    Array<int> negative(-3);
    EXPECT_EQ(negative.arr, nullptr);
    EXPECT_EQ(negative.len, -3);
    EXPECT_EQ(negative.invariant(), 0);
    Array<std::string> filled(3, "x");
    EXPECT_EQ(values(filled), (std::vector<std::string>{"x", "x", "x"}));
    EXPECT_EQ(filled.invariant(), 1);
    Array<std::string> defaults(2);
    EXPECT_EQ(defaults[1], "");
}

TEST(Array, ResizeIsExactFitAndNeverShrinks)
{
    Array<int> a(8, 1);
    a.resize(2);
    int* block = a.data();
    a.resize(5);
    EXPECT_EQ(a.length(), 5);
    EXPECT_EQ(a.size, 8);
    EXPECT_EQ(a.data(), block);
    EXPECT_EQ(a[4], 1); // whatever it held

    Array<int> b = arrayOf({1, 2, 3, 4});
    b.resize(10, 7);
    EXPECT_EQ(values(b), (std::vector<int>{1, 2, 3, 4, 7, 7, 7, 7, 7, 7}));
    EXPECT_EQ(b.size, 10);

    Array<int> c = arrayOf({1, 2, 3, 4});
    c.resize(2, 9);
    EXPECT_EQ(values(c), (std::vector<int>{1, 2}));
    c.resize(4, 9); // still inside the block: only the new tail is assigned
    EXPECT_EQ(values(c), (std::vector<int>{1, 2, 9, 9}));
}

TEST(Array, ResizeAndInsertWithAValueOfTheSameArray)
{
    Array<std::string> a(3);
    for (int i = 0; i < 3; ++i)
        a[i] = longText(i);
    a.resize(6, a[1]); // the block moves; the value lives in the old one
    EXPECT_EQ(values(a), (std::vector<std::string>{longText(0), longText(1), longText(2), longText(1),
                                                    longText(1), longText(1)}));

    Array<std::string> b(3);
    for (int i = 0; i < 3; ++i)
        b[i] = longText(i);
    b.insert(0, b[2]); // block moves and the shift passes over the value
    EXPECT_EQ(values(b), (std::vector<std::string>{longText(2), longText(0), longText(1), longText(2)}));
    b.resize(2);
    b.insert(0, b[1]); // no block move
    EXPECT_EQ(values(b), (std::vector<std::string>{longText(0), longText(2), longText(0)}));
}

TEST(Array, InsertAndRemove)
{
    Array<int> a = arrayOf({1, 2, 3});
    a.insert(a.length() + 3, 9); // past the end appends
    EXPECT_EQ(values(a), (std::vector<int>{1, 2, 3, 9}));
    EXPECT_EQ(a.size, 4);
    a.insert(1, 5);
    EXPECT_EQ(values(a), (std::vector<int>{1, 5, 2, 3, 9}));
    EXPECT_EQ(a.size, 5);

    Array<int> e;
    e.insert(0, 4);
    EXPECT_EQ(values(e), (std::vector<int>{4}));

    Array<int> r = arrayOf({1, 2, 3, 4});
    r.removeAt(1);
    EXPECT_EQ(values(r), (std::vector<int>{1, 3, 4}));
    r.removeAt(2); // the last one
    EXPECT_EQ(values(r), (std::vector<int>{1, 3}));
    r.removeAt(7); // past the last: drops the last
    EXPECT_EQ(values(r), (std::vector<int>{1}));
    EXPECT_EQ(r.size, 4);
}

TEST(Array, CopiesFitTheLength)
{
    Array<int> a(20);
    a.resize(3);
    a[0] = 1;
    a[1] = 2;
    a[2] = 3;
    Array<int> copy(a);
    EXPECT_EQ(copy.size, 3);
    EXPECT_EQ(values(copy), (std::vector<int>{1, 2, 3}));
    Array<int> assigned(50);
    assigned = a;
    EXPECT_EQ(assigned.size, 3);
    EXPECT_EQ(values(assigned), (std::vector<int>{1, 2, 3}));

    int* block = a.data();
    Array<int>& alias = a;
    a = alias;
    EXPECT_EQ(a.data(), block);
    EXPECT_EQ(a.size, 20);
    EXPECT_EQ(a.length(), 3);

    Array<int> empty;
    assigned = empty;
    EXPECT_EQ(assigned.arr, nullptr);
    EXPECT_EQ(assigned.invariant(), 1);
}

TEST(Array, PrintWritesNothing)
{
    std::ostringstream os;
    arrayOf({1, 2}).print(os);
    PArray<int*>(2).print(os);
    EXPECT_EQ(os.str(), "");
}

TEST(PArray, TypedPointerSlots)
{
    int x = 1, y = 2, z = 3;
    PArray<int*> p(2);
    p[0] = &x;
    p[1] = &y;
    p.insert(1, &z);
    EXPECT_EQ(p.length(), 3);
    EXPECT_EQ(p[1], &z);
    EXPECT_EQ(p.last(), &y);
    p.resize(5, &x);
    EXPECT_EQ(p[4], &x);
    EXPECT_EQ(*p.data()[2], 2);
    const PArray<int*>& view = p;
    EXPECT_EQ(view[0], &x);
    PArray<int*> copy(p);
    EXPECT_EQ(copy.length(), 5);
    EXPECT_EQ(copy[1], &z);
    static_assert(sizeof(PArray<int*>) == sizeof(Array<void*>));
}
