#include "containers/bi_array.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

// A rows x cols array whose cell (i, j) holds 10 * i + j.
BiArray<int> numbered(int rows, int cols)
{
    BiArray<int> a(rows, cols);
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j)
            a(i, j) = 10 * i + j;
    return a;
}

} // namespace

TEST(BiArray, ShapesAndInvariant)
{
    struct Case {
        int rows, cols;
        bool block;
        int invariant;
    } cases[] = {{0, 0, false, 1}, {0, 5, false, 0}, {3, 0, false, 0}, {2, 3, true, 1}, {-2, -3, false, 0}};
    for (const Case& c : cases) {
        BiArray<double> a(c.rows, c.cols);
        EXPECT_EQ(a.rows(), c.rows);
        EXPECT_EQ(a.cols(), c.cols);
        EXPECT_EQ(a.arr != nullptr, c.block) << c.rows << "x" << c.cols;
        EXPECT_EQ(a.invariant(), c.invariant) << c.rows << "x" << c.cols;
    }
    BiArray<int> filled(2, 2, 5);
    EXPECT_EQ(filled(1, 1), 5);
}

TEST(BiArray, RowMajorLayout)
{
    BiArray<int> a = numbered(3, 4);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(a[i], a.arr + i * 4);
        for (int j = 0; j < 4; ++j) {
            EXPECT_EQ(a.arr[i * 4 + j], 10 * i + j);
            EXPECT_EQ(a[i][j], 10 * i + j);
        }
    }
}

TEST(BiArray, ResizeKeepsTheCommonRectangle)
{
    BiArray<int> same = numbered(2, 3);
    int* block = same.arr;
    same.resize(2, 3);
    EXPECT_EQ(same.arr, block);
    EXPECT_EQ(same(1, 2), 12);

    BiArray<int> a = numbered(2, 3);
    a.resize(3, 2);
    EXPECT_EQ(a.rows(), 3);
    EXPECT_EQ(a.cols(), 2);
    EXPECT_EQ(a(0, 0), 0);
    EXPECT_EQ(a(0, 1), 1);
    EXPECT_EQ(a(1, 0), 10);
    EXPECT_EQ(a(1, 1), 11);

    BiArray<int> b = numbered(2, 2);
    b.resize(3, 3, -1);
    int expected[3][3] = {{0, 1, -1}, {10, 11, -1}, {-1, -1, -1}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_EQ(b(i, j), expected[i][j]) << i << "," << j;

    BiArray<int> c = numbered(2, 2);
    c.resize(4, 2, 7);
    int expectedC[4][2] = {{0, 1}, {10, 11}, {7, 7}, {7, 7}};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 2; ++j)
            EXPECT_EQ(c(i, j), expectedC[i][j]);

    BiArray<int> d = numbered(2, 2);
    d.resize(3, 3, d(1, 1)); // the value is a cell of the old block
    EXPECT_EQ(d(2, 2), 11);

    c.resize(0, 0);
    EXPECT_EQ(c.arr, nullptr);
    EXPECT_EQ(c.invariant(), 1);
}

TEST(BiArray, Transpose)
{
    BiArray<int> a = numbered(2, 3);
    a.transpose();
    EXPECT_EQ(a.rows(), 3);
    EXPECT_EQ(a.cols(), 2);
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_EQ(a(j, i), 10 * i + j);
    EXPECT_EQ(a.arr[1], 10); // row 0 of the result is column 0 of the source

    BiArray<int> empty;
    empty.transpose();
    EXPECT_EQ(empty.arr, nullptr);
    BiArray<int> flat(0, 5);
    flat.transpose();
    EXPECT_EQ(flat.rows(), 0);
    EXPECT_EQ(flat.cols(), 5);
}

TEST(BiArray, SubBlockAndCopies)
{
    BiArray<int> src = numbered(4, 4);
    BiArray<int> sub(src, 1, 2, 2, 2);
    EXPECT_EQ(sub.rows(), 2);
    EXPECT_EQ(sub.cols(), 2);
    EXPECT_EQ(sub(0, 0), 12);
    EXPECT_EQ(sub(0, 1), 13);
    EXPECT_EQ(sub(1, 0), 22);
    EXPECT_EQ(sub(1, 1), 23);

    BiArray<int> copy(src);
    EXPECT_NE(copy.arr, src.arr);
    EXPECT_EQ(copy(3, 3), 33);
    BiArray<int> assigned(1, 1);
    assigned = sub;
    EXPECT_EQ(assigned.rows(), 2);
    EXPECT_EQ(assigned(1, 0), 22);
    BiArray<int>& alias = assigned;
    int* block = assigned.arr;
    assigned = alias;
    EXPECT_EQ(assigned.arr, block);
}

TEST(BiArray, PrintText)
{
    BiArray<double> a(2, 3);
    std::ostringstream address;
    address << static_cast<const void*>(a.arr);
    std::ostringstream os;
    a.print(os);
    EXPECT_EQ(os.str(), "nrows=2\nncols=3\narr=" + address.str() + "\n\n");
}

TEST(BiArray, MemberFunctionCells)
{
    struct Dispatch {
        int one() { return 1; }
        int two() { return 2; }
    };
    using Cell = int (Dispatch::*)();
    BiArray<Cell> table(2, 2);
    table(0, 1) = &Dispatch::one;
    table(1, 0) = &Dispatch::two;
    Dispatch d;
    EXPECT_EQ((d.*table(0, 1))(), 1);
    EXPECT_EQ((d.*table(1, 0))(), 2);
}
