// The two-dimensional line: horizontal and vertical marks, boxes, segments
// with a start parameter, reversal, projections, box edges, the older
// records and the shared record through the store.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include "kernel/base/box.h"
#include "kernel/base/loader.h"
#include "kernel/base/saver.h"
#include "kernel/curves/line2d.h"
#include "kernel/curves/line3d.h"
#include "test_streams.h"

namespace {
double dist(const Pt2d& a, const Pt2d& b) { return std::sqrt((a - b).sqnorm()); }
} // namespace

TEST(Line2d, DefaultAndMarks)
{
    Line2d d;
    EXPECT_TRUE(d.invariant());
    EXPECT_TRUE(d.isHoriz());
    EXPECT_FALSE(d.isVert());
    EXPECT_TRUE(d.isIntervInfinite());
    EXPECT_FLOAT_EQ(d.error(), static_cast<float>(2.220446049250313e-12));
    // Just inside the vertical and horizontal limits of 2^-20; never both.
    const double q = 0.9 * 9.5367431640625e-07;
    Line2d v(Pt2d(3, 0), Vers2d(q, 1.0));
    EXPECT_TRUE(v.isVert());
    EXPECT_FALSE(v.isHoriz());
    Line2d h(Pt2d(0, 4, 1e-6), Vers2d(1.0, q));
    EXPECT_TRUE(h.isHoriz());
    EXPECT_FALSE(h.isVert());
    Line2d o(Pt2d(0, 0), Vers2d(1, 1));
    EXPECT_FALSE(o.isHoriz() || o.isVert());
    // Boxes of unbounded lines: a strip for a horizontal one, infinite for
    // an oblique one.
    Box2d b;
    h.getBBox(b);
    EXPECT_EQ(b.u0(), -DBL_MAX);
    EXPECT_NEAR(b.v1() - b.v0(), 2e-6, 1e-12);
    o.getBBox(b);
    EXPECT_EQ(b.v1(), DBL_MAX);
}

TEST(Line2d, SegmentsReversalAndProjection)
{
    const Pt2d p1(1, 1), p2(4, 5);
    Line2d s(p1, p2, 0.0, 5.0);
    EXPECT_DOUBLE_EQ(s.t0(), 5.0);
    EXPECT_DOUBLE_EQ(s.t1(), 10.0);
    Pt2d a, z;
    s.eval(5.0, a);
    s.eval(10.0, z);
    EXPECT_LT(dist(a, p1), 1e-14);
    EXPECT_LT(dist(z, p2), 1e-14);
    EXPECT_NEAR(s.vers().x, 0.6, 1e-15);

    Line2d r(Pt2d(0, 0), Vers2d(1, 0), 5.0, 0.0, 2.0);
    r.reverse();
    EXPECT_DOUBLE_EQ(r.t0(), -5.0);
    EXPECT_DOUBLE_EQ(r.t1(), -2.0);
    r.eval(-3.0, a);
    EXPECT_LT(dist(a, Pt2d(3, 0)), 1e-15);
    r.reverse();
    EXPECT_DOUBLE_EQ(r.t0(), 2.0);
    // The midpoint takes the end test.
    EXPECT_EQ(r.isTIn(3.5, 1.6), ttAtEnd);

    Line2d tiny(Pt2d(0, 0, 1e-3), Pt2d(1e-4, 0, 1e-3), 0.0, 0.0);
    EXPECT_TRUE(tiny.isDegen());

    double t = 0;
    Pt2d q;
    EXPECT_EQ(s.proj(Pt2d(100, 0), t, q, 1, 0), stProjOutside);
    EXPECT_EQ(s.projDir(Pt2d(0, 10), s.vers(), q, t, 0), stProjFailed);
}

TEST(Line2d, BoxEdges)
{
    const Box2d box(0, 4, -1, 3);
    Line2d top(Pt2d(0, 3), Vers2d(1, 0));
    int side = -1, high = -1;
    double c = 0;
    EXPECT_EQ(isLnOnBxEd(top, box, side, high, c), 1);
    EXPECT_EQ(side, 1);
    EXPECT_EQ(high, 1);
    Line2d left(Pt2d(0, 0), Vers2d(0, 1));
    EXPECT_EQ(isLnOnBxEd(left, box, side, high, c), 1);
    EXPECT_EQ(side, 0);
    EXPECT_EQ(high, 0);
    Line2d mid(Pt2d(0, 1), Vers2d(1, 0));
    EXPECT_EQ(isLnOnBxEd(mid, box, side, high, c), 0);
}

TEST(Line2d, OlderRecords)
{
    Line2d l;
    const float in[3][2] = {{0, 0}, {1, 1}, {2, 2}};
    ASSERT_EQ(l.yr40mod(nullptr, 3, nullptr, in), stOk);
    EXPECT_NEAR(l.t1(), 2.0 * std::sqrt(2.0), 1e-6);
    EXPECT_NEAR(l.vers().x, 1.0 / std::sqrt(2.0), 1e-7);
    const float bad[4][2] = {{0, 0}, {1, 1}, {0.5f, 0.5f}, {2, 2}};
    EXPECT_EQ(l.yr40mod(nullptr, 4, nullptr, bad), stYr40BadRecord);
    EXPECT_NEAR(l.t1(), 2.0 * std::sqrt(2.0), 1e-6);
    float rec[4];
    ASSERT_EQ(l.yr40get(rec), stOk);
    EXPECT_FLOAT_EQ(rec[2], 2.0f);
    Line2d unbounded;
    EXPECT_NE(unbounded.yr40get(rec), stOk);
}

TEST(Line2d, SharedRecordThroughTheStore)
{
    kt::RecordingStream rec;
    {
        Line2d* a = new Line2d(Pt2d(1, 1), Pt2d(4, 5), 0.0, 0.0);
        What::initObj(a);
        Line2d* b = new Line2d(*a, 1);
        What::initObj(b);
        Saver s(&rec);
        s.startSave();
        ASSERT_EQ(a->store(&s, 1), stOk);
        ASSERT_EQ(b->store(&s, 1), stOk);
        s.endSave();
        What::deleteObj(a);
        What::deleteObj(b);
    }
    rec.rewind();
    Status st = stOk;
    LoaderP loader(&rec, st);
    ASSERT_EQ(loader.startLoad(), stOk);
    What* w[2];
    for (What*& x : w) {
        x = readObject(loader.LoaderPtr(), st);
        ASSERT_EQ(st, stOk);
        What::initObj(x);
    }
    ASSERT_EQ(loader.endLoad(), stOk);
    Line2d* a = Line2d::cast(w[0]);
    Line2d* b = Line2d::cast(w[1]);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->dat(), b->dat());
    EXPECT_EQ(a->dat()->getUsedCount(), 2);
    EXPECT_TRUE(a->invariant());
    for (What* x : w) What::deleteObj(x);
}

// A stored direction comes back with the same bits, so a store after a load
// writes what the first store wrote; 2D and 3D lines of random slopes, each
// through its own store and load.
TEST(Line2d, DirectionsSurviveStoreAndLoadBitForBit)
{
    auto roundTrip = [](What* obj) {
        kt::RecordingStream rec;
        {
            Saver s(&rec);
            s.startSave();
            EXPECT_EQ(obj->store(&s, 1), stOk);
            s.endSave();
        }
        rec.rewind();
        Status st = stOk;
        LoaderP loader(&rec, st);
        EXPECT_EQ(loader.startLoad(), stOk);
        What* w = readObject(loader.LoaderPtr(), st);
        EXPECT_EQ(st, stOk);
        What::initObj(w);
        EXPECT_EQ(loader.endLoad(), stOk);
        return w;
    };
    unsigned seed = 12345;
    auto next = [&] {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) / double(1u << 24) * 2.0 - 1.0;
    };
    for (int k = 0; k < 200; ++k) {
        const Pt2d a(next() * 100, next() * 100);
        const Pt2d b = k == 0 ? Pt2d(a.x + 1.0, a.y + 0.5) : Pt2d(a.x + next(), a.y + next());
        Line2d* l2 = new Line2d(a, b, 0.0, 0.0);
        What::initObj(l2);
        What* w2 = roundTrip(l2);
        ASSERT_TRUE(Line2d::cast(w2));
        EXPECT_EQ(Line2d::cast(w2)->vers().x, l2->vers().x) << k;
        EXPECT_EQ(Line2d::cast(w2)->vers().y, l2->vers().y) << k;
        What::deleteObj(l2);
        What::deleteObj(w2);

        const Pt3d p(next() * 100, next() * 100, next() * 100);
        const Pt3d q(p.x + next(), p.y + next(), p.z + next());
        Line3d* l3 = new Line3d(p, q, 0.0, 0.0);
        What::initObj(l3);
        What* w3 = roundTrip(l3);
        ASSERT_TRUE(Line3d::cast(w3));
        const Vers3d& d0 = l3->vers();
        const Vers3d& d1 = Line3d::cast(w3)->vers();
        EXPECT_TRUE(d0.x == d1.x && d0.y == d1.y && d0.z == d1.z) << k;
        What::deleteObj(l3);
        What::deleteObj(w3);
    }
}
