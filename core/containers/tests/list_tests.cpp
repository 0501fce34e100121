#include "containers/list.h"
#include "containers/plist.h"
#include "containers/stack.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "test_types.h"

namespace {

template <class T>
std::vector<T> values(const List<T>& l)
{
    std::vector<T> out;
    for (int i = 0; i < l.length(); ++i)
        out.push_back(l[i]);
    return out;
}

List<int> listOf(std::initializer_list<int> items, int step = 8)
{
    List<int> l(step);
    for (int v : items)
        l.append(v);
    return l;
}

template <class T>
std::string printed(const T& container)
{
    std::ostringstream os;
    container.print(os);
    return os.str();
}

// A string long enough to live on the heap, so that reading it from a freed
// block is caught by the address sanitizer.
std::string longText(int i)
{
    return "element number " + std::to_string(i) + " with a text too long for the small buffer";
}

} // namespace

TEST(List, ConstructionNormalisesTheStep)
{
    struct Case {
        int arg;
        int step;
    } cases[] = {{8, 8}, {0, 4}, {-3, 4}, {7, 7}, {1, 1}};
    for (const Case& c : cases) {
        List<int> l(c.arg);
        EXPECT_EQ(l.step(), c.step) << c.arg;
        EXPECT_EQ(l.len, 0);
        EXPECT_EQ(l.size, 0);
        EXPECT_EQ(l.root, nullptr);
        EXPECT_EQ(l.invariant(), 1);
    }
    List<int> byDefault;
    EXPECT_EQ(byDefault.step(), 8);
}

TEST(List, DefaultListGrowsByStepThenByHalfItsLength)
{
    // Capacity after each append of a default list (step 8): first block of
    // 8, then max(size + 8, len + len/2).
    List<int> l;
    std::vector<int> sizeAfter;
    for (int i = 1; i <= 40; ++i) {
        l.append(i);
        sizeAfter.push_back(l.size);
        ASSERT_EQ(l.invariant(), 1);
    }
    EXPECT_EQ(sizeAfter[1 - 1], 8);
    EXPECT_EQ(sizeAfter[5 - 1], 8);
    EXPECT_EQ(sizeAfter[9 - 1], 16);
    EXPECT_EQ(sizeAfter[13 - 1], 16);
    EXPECT_EQ(sizeAfter[19 - 1], 24);
    EXPECT_EQ(sizeAfter[25 - 1], 36);  // 24 full: max(32, 36)
    EXPECT_EQ(sizeAfter[37 - 1], 54);  // 36 full: max(44, 54)
    for (int i = 0; i < 40; ++i)
        ASSERT_EQ(l[i], i + 1);
}

TEST(List, GrowthWithSmallStep)
{
    List<int> l(4);
    l.append(1);
    EXPECT_EQ(l.size, 4);
    for (int i = 2; i <= 5; ++i)
        l.append(i);
    EXPECT_EQ(l.size, 8); // max(4 + 4, 4 + 2)
    while (l.length() < 16)
        l.append(0);
    l.setSize(16);
    l.append(17);
    EXPECT_EQ(l.size, 24); // max(16 + 4, 16 + 8)
}

TEST(List, BulkAppendTakesLengthPlusHalfAStep)
{
    const int src[3] = {4, 5, 6};
    List<int> l(4);
    l.append(src, 0);
    EXPECT_EQ(l.root, nullptr);
    EXPECT_EQ(l.size, 0);
    l.append(src, 3);
    EXPECT_EQ(l.size, 5);
    EXPECT_EQ(values(l), (std::vector<int>{4, 5, 6}));
    l.append(src, 2); // 5 slots fit exactly
    EXPECT_EQ(l.size, 5);
    l.append(src, 1); // 6 > 5: 6 + 2
    EXPECT_EQ(l.size, 8);
}

TEST(List, AppendingItsOwnElementsSurvivesTheBlockMove)
{
    // A full list: the next append replaces the block while the value to
    // append still lives in the old one.
    List<std::string> l(4);
    for (int i = 0; i < 4; ++i)
        l.append(longText(i));
    ASSERT_EQ(l.length(), l.size);
    l.append(l[0]);
    EXPECT_EQ(l.length(), 5);
    EXPECT_EQ(l[4], longText(0));

    // The whole list appended to itself, with a block move.
    while (l.length() < l.size)
        l.append(longText(l.length()));
    std::vector<std::string> before = values(l);
    l.append(l);
    ASSERT_EQ(l.length(), 2 * static_cast<int>(before.size()));
    for (size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(l[static_cast<int>(i)], before[i]);
        EXPECT_EQ(l[static_cast<int>(i + before.size())], before[i]);
    }

    // The bulk form reading from the list's own block.
    List<std::string> m(2);
    m.append(longText(7));
    m.append(longText(8));
    std::string* block = nullptr;
    int n = m.data(block);
    m.append(block, n);
    EXPECT_EQ(values(m), (std::vector<std::string>{longText(7), longText(8), longText(7), longText(8)}));
}

TEST(List, InsertingAnElementOfTheSameList)
{
    // Without a block move: the shift overwrites the slot of the value.
    List<std::string> l(16);
    for (int i = 0; i < 4; ++i)
        l.append(longText(i));
    l.insert(0, l[2]);
    EXPECT_EQ(values(l), (std::vector<std::string>{longText(2), longText(0), longText(1), longText(2), longText(3)}));
    // With a block move.
    List<std::string> full(2);
    full.append(longText(0));
    full.append(longText(1));
    full.insert(1, full[1]);
    EXPECT_EQ(values(full), (std::vector<std::string>{longText(0), longText(1), longText(1)}));
}

TEST(List, InsertPositions)
{
    List<int> l = listOf({1, 2});
    l.insert(2, 3); // index == len appends
    l.insert(0, 0);
    l.insert(2, 9);
    l.prepend(-1);
    EXPECT_EQ(values(l), (std::vector<int>{-1, 0, 1, 9, 2, 3}));
}

TEST(List, RemovalsKeepOrderAndShrinkWithHysteresis)
{
    auto tenInSixteen = [] {
        List<int> l(4);
        for (int i = 0; i < 10; ++i)
            l.append(i);
        l.setSize(16);
        return l;
    };
    List<int> a = tenInSixteen();
    a.removeAt(0);
    EXPECT_EQ(a.length(), 9);
    EXPECT_EQ(a.size, 13); // 7 spare > 4: len + step
    EXPECT_EQ(values(a), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));

    List<int> b = tenInSixteen();
    b.truncate(5);
    EXPECT_EQ(b.size, 7); // 5 + 4/2
    EXPECT_EQ(values(b), (std::vector<int>{0, 1, 2, 3, 4}));

    List<int> c = tenInSixteen();
    c.removeRange(2, 5);
    EXPECT_EQ(values(c), (std::vector<int>{0, 1, 6, 7, 8, 9}));
    c.removeRange(3, 2); // empty range
    EXPECT_EQ(c.length(), 6);
    c.removeFirst();
    c.removeLast();
    EXPECT_EQ(values(c), (std::vector<int>{1, 6, 7, 8}));

    // A removal that leaves one spare slot more than the step shrinks; one
    // that leaves exactly the step does not.
    List<int> d(4);
    for (int i = 0; i < 5; ++i)
        d.append(i);
    ASSERT_EQ(d.size, 8);
    d.removeLast();
    EXPECT_EQ(d.size, 8);
    d.removeLast();
    EXPECT_EQ(d.size, 7);
}

TEST(List, RemovingTheLastElementFreesTheBlock)
{
    List<int> a = listOf({1});
    a.removeAt(0);
    List<int> b = listOf({1});
    b.removeLast();
    List<int> c = listOf({1});
    c.removeFirst();
    List<int> d = listOf({1, 2});
    d.removeRange(0, 1);
    List<int> e = listOf({1, 2});
    e.truncate(0);
    for (List<int>* l : {&a, &b, &c, &d, &e}) {
        EXPECT_EQ(l->length(), 0);
        EXPECT_EQ(l->size, 0);
        EXPECT_EQ(l->root, nullptr);
        EXPECT_EQ(l->invariant(), 1);
    }
}

TEST(List, TruncateIgnoresOutOfRangeCounts)
{
    for (int n : {-1, 3, 4}) {
        List<int> l = listOf({1, 2, 3});
        int* block = l.root;
        l.truncate(n);
        EXPECT_EQ(values(l), (std::vector<int>{1, 2, 3})) << n;
        EXPECT_EQ(l.root, block);
    }
}

TEST(List, SetStepKeepsAPositiveStepAgainstNonPositiveArguments)
{
    struct Case {
        int initial;
        int arg;
        int result;
    } cases[] = {{8, 0, 8}, {8, -2, 8}, {8, 9, 9}, {0, 0, 4}, {0, -2, 4}, {0, 3, 3}};
    for (const Case& c : cases) {
        List<int> l;
        l.growStep = c.initial;
        l.setStep(c.arg);
        EXPECT_EQ(l.step(), c.result) << c.initial << " " << c.arg;
    }
}

TEST(List, FindEqualityAndUniqueAppend)
{
    List<int> empty;
    EXPECT_EQ(empty.find(1), -1);
    EXPECT_TRUE(empty == List<int>(3));

    List<int> l = listOf({4, 7, 4});
    EXPECT_EQ(l.find(4), 0);
    EXPECT_EQ(l.find(7), 1);
    EXPECT_EQ(l.find(5), -1);
    EXPECT_EQ(l.appendUnique(7), 0);
    EXPECT_EQ(l.length(), 3);
    EXPECT_EQ(l.appendUnique(5), 1);
    EXPECT_EQ(values(l), (std::vector<int>{4, 7, 4, 5}));

    EXPECT_EQ(listOf({1, 2}) == listOf({1, 2}, 4), 1);
    EXPECT_EQ(listOf({1, 2}) == listOf({1, 2, 3}), 0);
    EXPECT_EQ(listOf({1, 2}) != listOf({2, 1}), 1);
}

TEST(List, Reverse)
{
    List<int> a = listOf({1, 2, 3, 4});
    a.reverse();
    EXPECT_EQ(values(a), (std::vector<int>{4, 3, 2, 1}));
    List<int> b = listOf({1, 2, 3});
    b.reverse();
    EXPECT_EQ(values(b), (std::vector<int>{3, 2, 1}));
    List<int> c = listOf({5});
    c.reverse();
    EXPECT_EQ(values(c), (std::vector<int>{5}));
}

TEST(List, CopiesTakeTheSourceCapacityAndStep)
{
    List<int> src(4);
    for (int i = 0; i < 5; ++i)
        src.append(i);
    ASSERT_EQ(src.size, 8);

    List<int> copy(src);
    EXPECT_EQ(copy.size, 8);
    EXPECT_EQ(copy.step(), 4);
    EXPECT_NE(copy.root, src.root);
    EXPECT_EQ(values(copy), values(src));

    // Same capacity: the block is reused.
    List<int> same(4);
    for (int i = 0; i < 7; ++i)
        same.append(100 + i);
    ASSERT_EQ(same.size, 8);
    int* block = same.root;
    same = src;
    EXPECT_EQ(same.root, block);
    EXPECT_EQ(values(same), values(src));

    // Other capacity: the target takes the source's size, not its length.
    List<int> smaller(2);
    smaller.append(1);
    ASSERT_EQ(smaller.size, 2);
    smaller = src;
    EXPECT_EQ(smaller.size, 8);
    EXPECT_EQ(smaller.step(), 4);
    EXPECT_EQ(values(smaller), values(src));

    List<int>& alias = src;
    src = alias;
    EXPECT_EQ(values(src), (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST(List, FillConstructor)
{
    List<int> l(3, 7, 4);
    EXPECT_EQ(values(l), (std::vector<int>{7, 7, 7}));
    EXPECT_EQ(l.size, 5); // 3 + 4/2
    List<int> none(0, 7);
    EXPECT_EQ(none.root, nullptr);
    EXPECT_EQ(none.size, 0);
}

TEST(List, FillConstructorWithoutStepStillGrowsSafely)
{
    // The fill constructor keeps a step of 0 or less as given; appends must
    // still find room.
    for (int step : {0, -4}) {
        List<std::string> l(2, longText(1), step);
        EXPECT_GE(l.size, 2);
        for (int i = 0; i < 20; ++i)
            l.append(longText(i));
        EXPECT_EQ(l.length(), 22);
        EXPECT_LE(l.length(), l.size);
        EXPECT_EQ(l[21], longText(19));
        l.truncate(3);
        l.removeAt(0);
        EXPECT_EQ(values(l), (std::vector<std::string>{longText(1), longText(0)}));
        EXPECT_LE(l.length(), l.size);
    }
}

TEST(List, ElementsAreCopiedAndDestroyedOneByOne)
{
    Tracked::reset();
    {
        List<Tracked> l(2);
        for (int i = 0; i < 50; ++i)
            l.append(Tracked(i));
        l.insert(3, Tracked(-1));
        l.removeAt(10);
        l.removeRange(20, 30);
        l.truncate(25);
        l.reverse();
        List<Tracked> copy(l);
        EXPECT_EQ(Tracked::live, 2 * l.length());
        int copiesBefore = Tracked::copies;
        List<Tracked> another(l);
        // A copy constructs exactly one element per element (a COM pointer's
        // copy adds one reference each)...
        EXPECT_EQ(Tracked::copies - copiesBefore, l.length());
        // ...and clear destroys one each.
        another.clear();
        EXPECT_EQ(Tracked::live, 2 * l.length());
        copy = l;
        l.moveTail(5, copy);
        l.setSize(40);
        EXPECT_EQ(Tracked::live, l.length() + copy.length());
    }
    EXPECT_EQ(Tracked::live, 0);
    EXPECT_EQ(Tracked::misplaced, 0);
}

TEST(List, MoveTail)
{
    List<int> l = listOf({1, 2, 3, 4});
    List<int> dest = listOf({9}, 16);
    l.moveTail(2, dest);
    EXPECT_EQ(values(l), (std::vector<int>{1, 2}));
    EXPECT_EQ(values(dest), (std::vector<int>{9, 3, 4}));
    EXPECT_EQ(dest.step(), 16);
}

TEST(List, InvariantFlagsABlockWithoutElements)
{
    List<int> l;
    EXPECT_EQ(l.invariant(), 1);
    l.append(1);
    EXPECT_EQ(l.invariant(), 1);
    List<int> empty;
    EXPECT_EQ(empty.setSize(10), 10);
    EXPECT_NE(empty.root, nullptr);
    EXPECT_EQ(empty.invariant(), 0);
    List<int> noStep;
    noStep.growStep = 0;
    EXPECT_EQ(noStep.invariant(), 0);
}

TEST(List, PrintText)
{
    List<int> l(4);
    l.append(7);
    l.append(9);
    EXPECT_EQ(printed(l), "len=2 size=4 step=4 root[0]=7 root[1]=9 \n");
    EXPECT_EQ(printed(List<double>()), "len=0 size=0 step=8 \n");

    List<double> d(2);
    d.append(0.5);
    d.append(-3);
    EXPECT_EQ(printed(d), "len=2 size=2 step=2 root[0]=0.5 root[1]=-3 \n");

    // Inner lists print through their own print and end their own line.
    List<List<int>> nested(2);
    nested.append(listOf({1}, 4));
    EXPECT_EQ(printed(nested), "len=1 size=2 step=2 root[0]=len=1 size=4 step=4 root[0]=1 \n \n");

    // Pointers print as the address, never as a text.
    char text[] = "abc";
    List<char*> p(1);
    p.append(text);
    std::ostringstream address;
    address << static_cast<const void*>(text);
    EXPECT_EQ(printed(p), "len=1 size=1 step=1 root[0]=" + address.str() + " \n");

    // An element type without a stream inserter prints only the frames.
    struct Opaque {
        int x;
    };
    List<Opaque> o(1);
    o.append(Opaque{1});
    EXPECT_EQ(printed(o), "len=1 size=1 step=1 root[0]= \n");
}

TEST(List, ValueInitialisedInsideARecord)
{
    struct Record {
        int id;
        List<int> ids;
        Stack<int> pending;
        PList<int*> refs;
    };
    Record r{};
    EXPECT_EQ(r.ids.step(), 8);
    EXPECT_EQ(r.pending.step(), 8);
    EXPECT_EQ(r.refs.step(), 8);
}
