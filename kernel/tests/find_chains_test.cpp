// Sorting unordered curves into chains, and the chained and closed tests.
#include <gtest/gtest.h>

#include <cmath>

#include "containers/list.h"
#include "containers/plist.h"
#include "kernel/curves/arc2d.h"
#include "kernel/curves/chain.h"
#include "kernel/curves/line2d.h"
#include "kernel/curves/line3d.h"

namespace {

struct Segs2d {
    PList<ParamCv2d*> cvs;
    ParamCv2d* add(Pt2d a, Pt2d b)
    {
        ParamCv2d* c = new Line2d(a, b, 1e-9, 0.0);
        What::initObj(c);
        cvs.append(c);
        return c;
    }
    ~Segs2d()
    {
        for (int i = 0; i < cvs.length(); ++i)
            What::deleteObj(cvs[i]);
    }
};

template <class T>
void freeLists(PList<T*>& l)
{
    for (int i = 0; i < l.length(); ++i)
        delete l[i];
}

Pt2d startOf(const ParamCv2d& c)
{
    Pt2d p;
    c.eval(c.t0(), p);
    return p;
}

TEST(FindChains, OrderAndOrientation)
{
    Segs2d s;
    ParamCv2d* A = s.add({0, 0}, {1, 0});
    ParamCv2d* B = s.add({2, 0}, {1, 0});
    ParamCv2d* C = s.add({2, 0}, {2, 1});
    {
        PList<PList<ParamCv2d*>*> chains;
        PList<List<int>*> orient;
        ASSERT_EQ(gkFindChains(s.cvs, chains, orient), stOk);
        ASSERT_EQ(chains.length(), 1);
        const PList<ParamCv2d*>& ch = *chains[0];
        ASSERT_EQ(ch.length(), 3);
        EXPECT_EQ(ch[0], A);
        EXPECT_EQ(ch[1], B);
        EXPECT_EQ(ch[2], C);
        const List<int>& o = *orient[0];
        EXPECT_EQ(o[0], 0);
        EXPECT_EQ(o[1], 1);
        EXPECT_EQ(o[2], 0);
        EXPECT_NEAR(startOf(*B).x, 2.0, 0.0); // untouched
        freeLists(chains);
        freeLists(orient);
    }
    {
        // Given as B, A, C: C meets only the chain's start.
        PList<ParamCv2d*> order;
        order.append(B);
        order.append(A);
        order.append(C);
        PList<PList<ParamCv2d*>*> chains;
        PList<List<int>*> orient;
        gkFindChains(order, chains, orient);
        ASSERT_EQ(chains.length(), 1);
        const PList<ParamCv2d*>& ch = *chains[0];
        ASSERT_EQ(ch.length(), 3);
        EXPECT_EQ(ch[0], C);
        EXPECT_EQ(ch[1], B);
        EXPECT_EQ(ch[2], A);
        EXPECT_EQ((*orient[0])[0], 1);
        EXPECT_EQ((*orient[0])[1], 0);
        EXPECT_EQ((*orient[0])[2], 1);
        freeLists(chains);
        freeLists(orient);
    }
    // Without orientation lists B is reversed in place.
    PList<PList<ParamCv2d*>*> chains;
    gkFindChains(s.cvs, chains);
    EXPECT_NEAR(startOf(*B).x, 1.0, 1e-12);
    EXPECT_EQ(isChained(*chains[0]), 1);
    freeLists(chains);
}

TEST(FindChains, SeedFlippedWhenOnlyItsStartMeets)
{
    Segs2d s;
    ParamCv2d* X = s.add({1, 0}, {2, 0});
    ParamCv2d* Y = s.add({0, 0}, {1, 0});
    PList<PList<ParamCv2d*>*> chains;
    PList<List<int>*> orient;
    gkFindChains(s.cvs, chains, orient);
    ASSERT_EQ(chains[0]->length(), 2);
    EXPECT_EQ((*chains[0])[0], X);
    EXPECT_EQ((*chains[0])[1], Y);
    EXPECT_EQ((*orient[0])[0], 1);
    EXPECT_EQ((*orient[0])[1], 1);
    freeLists(chains);
    freeLists(orient);
}

// Seven shuffled sides of a square and a triangle, some reversed: two
// closed chains.
TEST(FindChains, SquareAndTriangleShuffled)
{
    PList<ParamCv3d*> cvs;
    auto add = [&](Pt3d a, Pt3d b) {
        ParamCv3d* c = new Line3d(a, b, 1e-9, 0.0);
        What::initObj(c);
        cvs.append(c);
    };
    add({1, 0, 0}, {0, 0, 0});   // square, reversed
    add({5, 0, 0}, {6, 0, 0});   // triangle
    add({1, 1, 0}, {0, 1, 0});   // square
    add({5.5, 1, 0}, {6, 0, 0}); // triangle, reversed
    add({0, 0, 0}, {0, 1, 0});   // square, reversed
    add({1, 0, 0}, {1, 1, 0});   // square
    add({5.5, 1, 0}, {5, 0, 0}); // triangle
    PList<PList<ParamCv3d*>*> chains;
    List<int> closed;
    PList<List<int>*> orient;
    ASSERT_EQ(gkFindChains(cvs, chains, closed, orient), stOk);
    ASSERT_EQ(chains.length(), 2);
    EXPECT_EQ(chains[0]->length(), 4);
    EXPECT_EQ(chains[1]->length(), 3);
    EXPECT_EQ(closed[0], 1);
    EXPECT_EQ(closed[1], 1);
    // With the senses applied each chain runs head to tail.
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < chains[c]->length(); ++i)
            if ((*orient[c])[i])
                (*chains[c])[i]->reverse();
    for (int c = 0; c < 2; ++c) {
        EXPECT_EQ(isChained(*chains[c]), 1);
        EXPECT_EQ(isClosed(*chains[c]), 1);
    }
    freeLists(chains);
    freeLists(orient);
    for (int i = 0; i < cvs.length(); ++i)
        What::deleteObj(cvs[i]);
}

TEST(FindChains, ClosedCurvesAndEmptyLists)
{
    Segs2d s;
    ParamCv2d* circle = new Arc2d(Pt2d(0, 0), 1.0, Vers2d(1, 0), 0, 0.0, 2.0 * M_PI, 1e-9);
    What::initObj(circle);
    PList<ParamCv2d*> cvs;
    cvs.append(circle);
    cvs.append(s.add({1, 0}, {2, 0})); // touches the circle
    PList<PList<ParamCv2d*>*> chains;
    List<int> closed;
    gkFindChains(cvs, chains, closed);
    ASSERT_EQ(chains.length(), 2);
    EXPECT_EQ(closed[0], 1);
    EXPECT_EQ(closed[1], 0);
    freeLists(chains);
    What::deleteObj(circle);

    const PList<ParamCv2d*> none;
    EXPECT_EQ(isChained(none), 0);
    EXPECT_EQ(isClosed(none), 0);
    const PList<ParamCv3d*> none3;
    EXPECT_EQ(isClosed(none3), 0);
}

} // namespace
