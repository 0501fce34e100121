// Point in loop: the ray test on UV loops and trimmed domains, checked
// against an exact even-odd rule, and the winding test on 2D loops.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "containers/plist.h"
#include "kernel/base/pt2d.h"
#include "kernel/base/pt_uv.h"
#include "kernel/base/vect2d.h"
#include "kernel/curves/arc2d.h"
#include "kernel/curves/line2d.h"
#include "kernel/curves/loop.h"
#include "kernel/geom/param_srf.h"
#include "kernel/surfaces/point_in_loop.h"
#include "uv_fixtures.h"

using namespace uvfix;

namespace {

// Exact answer for [0, 10]^2 minus [4, 6]^2; -1 near a border.
int oracle(double u, double v)
{
    auto inSq = [](double u, double v, double a, double b) { return u > a && u < b && v > a && v < b; };
    auto near = [](double u, double v, double a, double b) {
        const double e = 1e-9;
        const bool onU = (std::fabs(u - a) < e || std::fabs(u - b) < e) && v > a - e && v < b + e;
        const bool onV = (std::fabs(v - a) < e || std::fabs(v - b) < e) && u > a - e && u < b + e;
        return onU || onV;
    };
    if (near(u, v, 0, 10) || near(u, v, 4, 6)) return -1;
    return inSq(u, v, 0, 10) && !inSq(u, v, 4, 6) ? 0 : 2;
}

} // namespace

TEST(PointInLoop, SquareWithHoleMatchesEvenOddRule)
{
    Plane10 pl;
    pl.s->plim(squareWithHole(pl.s));
    std::mt19937 gen(12345);
    std::uniform_real_distribution<double> coord(-1.0, 11.0);
    int mismatches = 0, tested = 0;
    for (int i = 0; i < 10000; ++i) {
        double u = coord(gen), v = coord(gen);
        // A quarter of the points on the grid lines through the corners, so
        // that rays run through vertices and along sides.
        if (i % 4 == 1) v = std::floor(v / 2.0) * 2.0;
        if (i % 4 == 2) u = std::floor(u / 2.0) * 2.0;
        const int want = oracle(u, v);
        if (want < 0) continue;
        ++tested;
        UVInData d;
        ASSERT_EQ(pl.s->testIn(PtUV(u, v, pl.s, 1e-10), d), stOk) << u << " " << v;
        const int got = d.pos == uvOnBorder ? -1 : d.pos;
        if (got != want) {
            ++mismatches;
            ADD_FAILURE() << "point (" << u << ", " << v << ") answered " << d.pos << ", expected " << want;
            if (mismatches > 10) break;
        }
    }
    EXPECT_EQ(mismatches, 0);
    EXPECT_GT(tested, 8000);
}

TEST(PointInLoop, RaysThroughVerticesAnswerLikePerturbedPoints)
{
    Plane10 pl;
    // A zigzag polygon: a horizontal ray from a point at the height of its
    // vertices passes through vertices that turn and vertices that pass.
    const Pt2d p[6] = {Pt2d(1, 1), Pt2d(9, 1), Pt2d(9, 8), Pt2d(7, 5), Pt2d(5, 8), Pt2d(3, 5)};
    PList<ParamCvUV*> l(8);
    for (int i = 0; i < 6; ++i) l.append(seg(pl.s, p[i], p[(i + 1) % 6]));
    LoopUV* loop = new LoopUV(l);
    loop->addUse();
    const double us[] = {1.5, 2.0, 4.0, 6.0, 8.0, 8.5, 9.5, 0.5};
    const double vs[] = {5.0, 8.0, 1.0};
    for (double v : vs)
        for (double u : us) {
            UVInData exact, above, below;
            ASSERT_EQ(gkTestPtInLoop(PtUV(u, v, pl.s, 1e-10), *loop, exact), stOk);
            ASSERT_EQ(gkTestPtInLoop(PtUV(u, v + 1e-6, pl.s, 1e-10), *loop, above), stOk);
            ASSERT_EQ(gkTestPtInLoop(PtUV(u, v - 1e-6, pl.s, 1e-10), *loop, below), stOk);
            if (exact.pos == uvOnBorder) continue;
            // Away from the border the answer agrees with a neighbour on at
            // least one side (the vertex counts once).
            EXPECT_TRUE(exact.pos == above.pos || exact.pos == below.pos) << u << " " << v;
        }
    UVInData d;
    ASSERT_EQ(gkTestPtInLoop(PtUV(2.0, 5.0, pl.s, 1e-10), *loop, d), stOk);
    EXPECT_EQ(d.pos, uvOutside);
    ASSERT_EQ(gkTestPtInLoop(PtUV(4.0, 5.0, pl.s, 1e-10), *loop, d), stOk);
    EXPECT_EQ(d.pos, uvInside);
    ASSERT_EQ(gkTestPtInLoop(PtUV(6.0, 5.0, pl.s, 1e-10), *loop, d), stOk);
    EXPECT_EQ(d.pos, uvInside);
    ASSERT_EQ(gkTestPtInLoop(PtUV(8.0, 5.0, pl.s, 1e-10), *loop, d), stOk);
    EXPECT_EQ(d.pos, uvInside);
    What::deleteObj(loop);
}

TEST(PointInLoop, BorderPointsReportCurveAndCorner)
{
    Plane10 pl;
    LoopUV* loop = squareLoop(pl.s, 0, 0, 10, 10, true);
    loop->addUse();
    struct Case {
        double u, v;
        int cv, end;
        double t;
    };
    const Case cases[] = {
        {5, 0, 0, 0, 5},   // middle of side 0
        {10, 4, 1, 0, 4},  // side 1
        {3, 10, 2, 0, 7},  // side 2 runs from u = 10 to 0
        {10, 0, 0, 2, 10}, // corner: end of curve 0
        {0, 0, 3, 2, 10},  // corner: end of the last curve
    };
    for (const Case& c : cases) {
        UVInData d;
        ASSERT_EQ(gkTestPtInLoop(PtUV(c.u, c.v, pl.s, 1e-10), *loop, d), stOk);
        ASSERT_EQ(d.pos, uvOnBorder) << c.u << " " << c.v;
        if (c.end == 0) {
            EXPECT_EQ(d.on.cv, c.cv) << c.u << " " << c.v;
            EXPECT_NEAR(d.on.t, c.t, 1e-9);
        } else {
            // A corner belongs to the curve that ends there or to the next,
            // which starts there.
            const bool atEnd = d.on.end == 2 && d.on.cv == c.cv && std::fabs(d.on.t - c.t) < 1e-9;
            const bool atStart = d.on.end == 1 && d.on.cv == (c.cv + 1) % 4 && std::fabs(d.on.t) < 1e-9;
            EXPECT_TRUE(atEnd || atStart) << c.u << " " << c.v << " cv " << d.on.cv << " end " << d.on.end;
        }
    }
    UVInData d;
    ASSERT_EQ(gkTestPtInLoop(PtUV(11, 5, pl.s, 1e-10), *loop, d), stOk);
    EXPECT_EQ(d.pos, uvOutside);
    EXPECT_EQ(d.out.outCase, 1);
    What::deleteObj(loop);
}

TEST(PointInLoop, CurvedBorderBySampling)
{
    Plane10 pl;
    // A disc of radius 3 about (5, 5) made of two half circles.
    auto* a1 = new Arc2d(Pt2d(5, 5), 3.0, Vers2d(1, 0), 0, 0.0, M_PI, 1e-9);
    auto* a2 = new Arc2d(Pt2d(5, 5), 3.0, Vers2d(1, 0), 0, M_PI, 2.0 * M_PI, 1e-9);
    PList<ParamCvUV*> l(8);
    l.append(new ParamCvUV(a1, pl.s, 0.0));
    l.append(new ParamCvUV(a2, pl.s, 0.0));
    LoopUV* loop = new LoopUV(l);
    loop->addUse();
    std::mt19937 gen(7);
    std::uniform_real_distribution<double> c(1.5, 8.5);
    for (int i = 0; i < 400; ++i) {
        const double u = c(gen), v = c(gen);
        const double r = std::hypot(u - 5, v - 5);
        if (std::fabs(r - 3.0) < 1e-6) continue;
        UVInData d;
        ASSERT_EQ(gkTestPtInLoop(PtUV(u, v, pl.s, 1e-10), *loop, d), stOk);
        EXPECT_EQ(d.pos, r < 3.0 ? uvInside : uvOutside) << u << " " << v;
    }
    UVInData d;
    ASSERT_EQ(gkTestPtInLoop(PtUV(8, 5, pl.s, 1e-10), *loop, d), stOk);
    EXPECT_EQ(d.pos, uvOnBorder);
    What::deleteObj(loop);
}

TEST(PointInLoop2d, WindingWithCirclesAndSquares)
{
    PList<ParamCv2d*> l(8);
    l.append(new Arc2d(Pt2d(0, 0), 1.0, Vers2d(1, 0), 0, 0.0, 2.0 * M_PI, 1e-12));
    Loop2d circle(l);
    std::mt19937 gen(3);
    std::uniform_real_distribution<double> c(-1.5, 1.5);
    for (int i = 0; i < 300; ++i) {
        const double x = c(gen), y = c(gen);
        const double r = std::hypot(x, y);
        if (std::fabs(r - 1.0) < 1e-6) continue;
        UVInData d;
        ASSERT_EQ(gkTestPtInLoop(Pt2d(x, y, 1e-12), circle, d), stOk);
        EXPECT_EQ(d.pos, r < 1.0 ? uvInside : uvOutside) << x << " " << y;
    }
    UVInData d;
    gkTestPtInLoop(Pt2d(0, 1, 1e-12), circle, d);
    EXPECT_EQ(d.pos, uvOnBorder);
    gkTestPtInLoop(Pt2d(5, 5, 1e-12), circle, d);
    EXPECT_EQ(d.pos, uvOutside);
    EXPECT_EQ(d.out.outCase, 1);

    PList<ParamCv2d*> sq(8);
    const Pt2d p[4] = {Pt2d(0, 0), Pt2d(2, 0), Pt2d(2, 2), Pt2d(0, 2)};
    for (int i = 0; i < 4; ++i) sq.append(new Line2d(p[i], p[(i + 1) % 4], 1e-12, 0.0));
    Loop2d square(sq);
    gkTestPtInLoop(Pt2d(1, 1, 1e-12), square, d);
    EXPECT_EQ(d.pos, uvInside);
    gkTestPtInLoop(Pt2d(1, 0, 1e-12), square, d);
    EXPECT_EQ(d.pos, uvOnBorder);
    gkTestPtInLoop(Pt2d(1.9999, 0.0001, 1e-12), square, d);
    EXPECT_EQ(d.pos, uvInside);
}
