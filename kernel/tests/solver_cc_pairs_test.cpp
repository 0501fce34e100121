// The closed-form pair routines of the curve/curve intersectors, reached
// through calc: segments and lines (crossing, overlap, touching end to end,
// collinear apart, parallel, skew in space), two circles (crossing and
// touching, against hand-computed points), a line tangent to a circle, and
// a line against a general curve with its records ordered along the line.
#include <gtest/gtest.h>

#include <cmath>

#include "containers/list.h"
#include "kernel/base/closed_form.h"
#include "kernel/base/line_inters.h"
#include "kernel/base/pt_uv.h"
#include "kernel/curves/arc2d.h"
#include "kernel/curves/arc3d.h"
#include "kernel/curves/line2d.h"
#include "kernel/curves/line3d.h"
#include "kernel/intersect/cc_inters.h"
#include "kernel/intersect/cv_inters_entry.h"
#include "kernel/surfaces/plane_srf.h"
#include "kernel/tests/solver_shapes.h"

extern "C" void gkInit();

namespace {

struct Init {
    Init() { gkInit(); }
};

void init() { static Init once; }

Line2d seg(double x0, double y0, double x1, double y1)
{
    return Line2d(Pt2d(x0, y0, 1e-9), Pt2d(x1, y1, 1e-9), 1e-9, 0.0);
}

}  // namespace

TEST(SolverCCPairs, SegmentsInThePlane)
{
    init();
    struct Case {
        double a[4], b[4];
        Status st;
        int n;
        int fl0;
    } cases[] = {
        {{0, 0, 2, 2}, {0, 2, 2, 0}, stOk, 1, 0},              // crossing at (1, 1)
        {{0, 0, 2, 0}, {1, 0, 3, 0}, stOk, 2, 2},              // overlap [1, 2]
        {{0, 0, 1, 0}, {1, 0, 3, 0}, stOk, 1, 1},              // end to end
        {{0, 0, 1, 0}, {0, 1, 1, 1}, stIntersFailed, 0, 0},    // parallel
        {{0, 0, 1, 1}, {3, 0, 2, 1}, stIntersFailed, 0, 0},    // would cross beyond the ends
    };
    for (const Case& c : cases) {
        Line2d a = seg(c.a[0], c.a[1], c.a[2], c.a[3]), b = seg(c.b[0], c.b[1], c.b[2], c.b[3]);
        CCInters2d x(a, b, 1);
        EXPECT_EQ(x.calc(), c.st) << c.a[0] << c.a[1] << c.a[2] << c.a[3];
        ASSERT_EQ(x.numPts(), c.n);
        if (c.n == 0)
            continue;
        CC2Pt p;
        x.getPt(0, p);
        EXPECT_EQ(p.fl, c.fl0);
    }
    // The crossing point and parameters (arc lengths from each start).
    Line2d a = seg(0, 0, 2, 2), b = seg(0, 2, 2, 0);
    CCInters2d x(a, b, 1);
    ASSERT_EQ(x.calc(), stOk);
    CC2Pt p;
    x.getPt(0, p);
    EXPECT_NEAR(p.pt.x, 1.0, 1e-12);
    EXPECT_NEAR(p.pt.y, 1.0, 1e-12);
    EXPECT_NEAR(p.u[0], std::sqrt(2.0), 1e-12);
    EXPECT_NEAR(p.u[1], std::sqrt(2.0), 1e-12);
    // Collinear segments apart (unbounded, so that no box pre-test applies).
    Line2d e = seg(0, 0, 1, 0), f = seg(2, 0, 3, 0);
    CCInters2d w(e, f, 0);
    EXPECT_EQ(w.calc(), stLinesCoincident);
    EXPECT_EQ(w.numPts(), 0);
    // Unbounded: the crossing of the extensions.
    Line2d c = seg(0, 0, 1, 1), d = seg(3, 0, 2, 1);
    CCInters2d y(c, d, 0);
    ASSERT_EQ(y.calc(), stOk);
    y.getPt(0, p);
    EXPECT_NEAR(p.pt.x, 1.5, 1e-12);
    EXPECT_NEAR(p.pt.y, 1.5, 1e-12);
}

TEST(SolverCCPairs, LinesInSpace)
{
    init();
    // Crossing at (1, 1, 1); skew by 0.1; parallel.
    Line3d a(Pt3d(0, 0, 0, 1e-9), Pt3d(2, 2, 2, 1e-9), 1e-9, 0.0);
    Line3d b(Pt3d(2, 0, 1, 1e-9), Pt3d(0, 2, 1, 1e-9), 1e-9, 0.0);
    CCInters3d x(a, b, 0);
    ASSERT_EQ(x.calc(), stOk);
    CC3Pt p;
    x.getPt(0, p);
    EXPECT_NEAR(p.pt.x, 1.0, 1e-12);
    EXPECT_NEAR(p.pt.z, 1.0, 1e-12);
    EXPECT_NEAR(p.u[0], std::sqrt(3.0), 1e-12);
    Line3d c(Pt3d(2, 0, 1.1, 1e-9), Pt3d(0, 2, 1.1, 1e-9), 1e-9, 0.0);
    CCInters3d y(a, c, 0);
    EXPECT_EQ(y.calc(), stIntersFailed);
    Line3d e(Pt3d(0, 1, 0, 1e-9), Pt3d(2, 3, 2, 1e-9), 1e-9, 0.0);
    CCInters3d z(a, e, 0);
    EXPECT_EQ(z.calc(), stIntersFailed);
}

TEST(SolverCCPairs, CirclesAndALineTangentToACircle)
{
    init();
    const double tol = 1e-9;
    Arc2d c1(Pt2d(0, 0, tol), 1.0, Vers2d(1, 0), 0, 0.0, 2 * M_PI, tol);
    Arc2d c2(Pt2d(1.5, 0, tol), 1.0, Vers2d(1, 0), 0, 0.0, 2 * M_PI, tol);
    CCInters2d x(c1, c2, 0);
    ASSERT_EQ(x.calc(), stOk);
    ASSERT_EQ(x.numPts(), 2);
    for (int i = 0; i < 2; ++i) {
        CC2Pt p;
        x.getPt(i, p);
        EXPECT_EQ(p.fl, 0);
        EXPECT_NEAR(p.pt.x, 0.75, 1e-12);
        EXPECT_NEAR(std::fabs(p.pt.y), std::sqrt(1.0 - 0.5625), 1e-12);
    }
    Arc2d c3(Pt2d(2.0, 0, tol), 1.0, Vers2d(1, 0), 0, 0.0, 2 * M_PI, tol);
    CCInters2d y(c1, c3, 0);
    ASSERT_EQ(y.calc(), stOk);
    ASSERT_EQ(y.numPts(), 1);
    CC2Pt p;
    y.getPt(0, p);
    EXPECT_EQ(p.fl, 1);
    EXPECT_NEAR(p.pt.x, 1.0, 1e-12);
    Line2d l = seg(-2, 1, 2, 1);
    CCInters2d z(l, c1, 1);
    ASSERT_EQ(z.calc(), stOk);
    ASSERT_EQ(z.numPts(), 1);
    z.getPt(0, p);
    EXPECT_EQ(p.fl, 1);
    EXPECT_NEAR(p.pt.x, 0.0, 1e-12);
    EXPECT_NEAR(p.u[0], 2.0, 1e-12);
    EXPECT_NEAR(p.u[1], M_PI / 2, 1e-9);
    // The exported infinite-line form.
    List<CC2Pt> out;
    ASSERT_EQ(gkIntInfLnArc2d(Pt2d(-2, 0.5, 1e-12), Vers2d(1, 0), c1, out), stOk);
    ASSERT_EQ(out.length(), 2);
    EXPECT_NEAR(out[0].u[0], 2.0 - std::sqrt(0.75), 1e-12);
}

TEST(SolverCCPairs, LineAgainstAGeneralCurveInLineOrder)
{
    init();
    solver_test::FnCv2d sine(
        [](double t, Vect2d& p, Vect2d& d1, Vect2d& d2) {
            p = Vect2d(t, std::sin(t));
            d1 = Vect2d(1.0, std::cos(t));
            d2 = Vect2d(0.0, -std::sin(t));
        },
        0.0, 10.0, false, 1e-9);
    // y = 0.5 from x = 10 back to x = 0: crossings where sin t = 0.5.
    Line2d l = seg(10, 0.5, 0, 0.5);
    CCInters2d x(l, sine, 0);  // the test curve has no box for a pre-test
    ASSERT_EQ(x.calc(), stOk);
    ASSERT_EQ(x.numPts(), 4);
    double prev = -1.0;
    for (int i = 0; i < 4; ++i) {
        CC2Pt p;
        x.getPt(i, p);
        EXPECT_NEAR(std::sin(p.pt.x), 0.5, 1e-9);
        EXPECT_NEAR(p.u[0], 10.0 - p.u[1], 1e-9);  // the line runs backwards in x
        EXPECT_GT(p.u[0], prev);                    // ordered along the line
        prev = p.u[0];
    }
}

TEST(SolverCCPairs, CirclesAndLinesInSpace)
{
    init();
    const double tol = 1e-9;
    const Arc3d c1(Pt3d(0, 0, 0, tol), 1.0, Vers3d(1, 0, 0), Vers3d(0, 1, 0), 0.0, 2 * M_PI, tol);
    // Coplanar, centres 1.5 apart.
    const Arc3d c2(Pt3d(1.5, 0, 0, tol), 1.0, Vers3d(1, 0, 0), Vers3d(0, 1, 0), 0.0, 2 * M_PI, tol);
    CCInters3d x(c1, c2, 0);
    ASSERT_EQ(x.calc(), stOk);
    ASSERT_EQ(x.numPts(), 2);
    CC3Pt p;
    for (int i = 0; i < 2; ++i) {
        x.getPt(i, p);
        EXPECT_NEAR(p.pt.x, 0.75, 1e-12);
        EXPECT_NEAR(std::fabs(p.pt.y), std::sqrt(1.0 - 0.5625), 1e-12);
        EXPECT_NEAR(p.pt.z, 0.0, 1e-12);
    }
    // A circle of the xz plane meets the first one at (1, 0, 0) and (-1, 0, 0).
    const Arc3d c3(Pt3d(0, 0, 0, tol), 1.0, Vers3d(1, 0, 0), Vers3d(0, 0, 1), 0.0, 2 * M_PI, tol);
    CCInters3d y(c1, c3, 0);
    ASSERT_EQ(y.calc(), stOk);
    ASSERT_EQ(y.numPts(), 2);
    for (int i = 0; i < 2; ++i) {
        y.getPt(i, p);
        EXPECT_NEAR(std::fabs(p.pt.x), 1.0, 1e-12);
        EXPECT_NEAR(p.pt.y, 0.0, 1e-12);
        EXPECT_NEAR(std::fabs(p.u[0] - M_PI / 2), M_PI / 2, 1e-9);
    }
    // A line parallel to the axis at distance r crosses the circle once; a
    // line in the plane at distance r touches it; one off the plane misses.
    Line3d a(Pt3d(1, 0, -1, tol), Pt3d(1, 0, 1, tol), tol, 0.0);
    CCInters3d z(a, c1, 1);
    ASSERT_EQ(z.calc(), stOk);
    ASSERT_EQ(z.numPts(), 1);
    z.getPt(0, p);
    EXPECT_NEAR(p.u[0], 1.0, 1e-12);
    EXPECT_NEAR(p.u[1], 0.0, 1e-9);
    Line3d b(Pt3d(-2, 1, 0, tol), Pt3d(2, 1, 0, tol), tol, 0.0);
    CCInters3d w(b, c1, 1);
    ASSERT_EQ(w.calc(), stOk);
    ASSERT_EQ(w.numPts(), 1);
    w.getPt(0, p);
    EXPECT_EQ(p.fl, 1);
    EXPECT_NEAR(p.pt.x, 0.0, 1e-12);
    Line3d c(Pt3d(-2, 0.5, 0.1, tol), Pt3d(2, 0.5, 0.1, tol), tol, 0.0);
    CCInters3d v(c, c1, 1);
    EXPECT_EQ(v.calc(), stIntersFailed);
}

TEST(SolverCCPairs, EntryPoints)
{
    init();
    const double tol = 1e-9;
    Line3d a(Pt3d(0, 0, 0, tol), Pt3d(2, 2, 2, tol), tol, 0.0);
    Line3d b(Pt3d(2, 0, 1, tol), Pt3d(0, 2, 1, tol), tol, 0.0);
    Line3d far(Pt3d(10, 10, 10, tol), Pt3d(11, 12, 10, tol), tol, 0.0);
    // The records replace what the list held; apart boxes give 10005 and
    // an empty list.
    List<CC3Pt> list;
    CC3Pt junk;
    junk.u[0] = junk.u[1] = 0.0;
    list.append(junk);
    list.append(junk);
    ASSERT_EQ(gkIntCvCv(a, b, list, 1), stOk);
    ASSERT_EQ(list.length(), 1);
    EXPECT_NEAR(list[0].pt.y, 1.0, 1e-12);
    EXPECT_EQ(gkIntCvCv(a, far, list, 1), stIntersFailed);
    EXPECT_EQ(list.length(), 0);

    // A line against the plane z = 0 (u = x, v = y over [0, 1]^2).
    PlaneSrf pl(Pt3d(0, 0, 0, tol), Vect3d(1, 0, 0), Vect3d(0, 1, 0));
    double t = 0.0;
    PtUV uv;
    ASSERT_EQ(intLnPlaneSrf(Pt3d(0.5, 2.0, 3.0, tol), Vect3d(0, 0, -2), pl, t, uv), stOk);
    EXPECT_NEAR(t, 1.5, 1e-12);
    EXPECT_NEAR(uv.u(), 0.5, 1e-12);
    EXPECT_NEAR(uv.v(), 2.0, 1e-12);
    EXPECT_EQ(intLnPlaneSrf(Pt3d(0, 0, 1e-12, tol), Vect3d(1, 1, 0), pl, t, uv), stLineParallelAxis);
    EXPECT_EQ(intLnPlaneSrf(Pt3d(0, 0, 0.1, tol), Vect3d(1, 1, 0), pl, t, uv), stIntersFailed);
}
