// The generic curve/curve solver: crossing lines from a start half a sample
// step away, the same start again merging into the first record, a crossing
// in space, touching circles, and a crossing beyond a bounded end.
#include <gtest/gtest.h>

#include <cmath>

#include "containers/list.h"
#include "kernel/base/cc_pt.h"
#include "kernel/solvers/cc_solver.h"
#include "kernel/tests/solver_shapes.h"

using solver_test::FnCv2d;
using solver_test::FnCv3d;

namespace {

FnCv2d line2d(double px, double py, double dx, double dy, double a, double b)
{
    return FnCv2d(
        [=](double t, Vect2d& p, Vect2d& d1, Vect2d& d2) {
            p = Vect2d(px + t * dx, py + t * dy);
            d1 = Vect2d(dx, dy);
            d2 = Vect2d(0, 0);
        },
        a, b, false, 1e-9);
}

FnCv2d circle2d(double cx, double cy, double r)
{
    return FnCv2d(
        [=](double t, Vect2d& p, Vect2d& d1, Vect2d& d2) {
            p = Vect2d(cx + r * std::cos(t), cy + r * std::sin(t));
            d1 = Vect2d(-r * std::sin(t), r * std::cos(t));
            d2 = Vect2d(-r * std::cos(t), -r * std::sin(t));
        },
        0.0, 2 * M_PI, true, 1e-9);
}

}  // namespace

TEST(SolverCC, CrossingLinesAndTheMergeOfARepeatedStart)
{
    FnCv2d a = line2d(0, 0, 1, 0, -1, 3), b = line2d(1, -1, 0, 1, 0, 3);
    const ParamCv2d* cv[2] = {&a, &b};
    const double maxStep[2] = {0.2, 0.2};
    List<CC2Pt> list;
    List<double> dists;
    int tryOverlap = 0;
    double u[2] = {1.1, 0.9};
    ASSERT_EQ(refineCCPt(cv, 1, maxStep, u, list, dists, tryOverlap, 0, 0), stOk);
    ASSERT_EQ(list.length(), 1);
    ASSERT_EQ(dists.length(), 1);
    EXPECT_NEAR(list[0].u[0], 1.0, 1e-12);
    EXPECT_NEAR(list[0].u[1], 1.0, 1e-12);
    EXPECT_NEAR(list[0].pt.x, 1.0, 1e-12);
    EXPECT_EQ(list[0].fl, 0);
    double v[2] = {1.05, 0.95};
    EXPECT_EQ(refineCCPt(cv, 1, maxStep, v, list, dists, tryOverlap, 0, 0), stIntersOverlap);
    EXPECT_EQ(list.length(), 1);
}

TEST(SolverCC, CrossingInSpaceAndTouchingCircles)
{
    // A helix and the line x = 1, y = 0 along z: they meet at t = 2 pi.
    FnCv3d h(
        [](double t, Vect3d& p, Vect3d& d1, Vect3d& d2) {
            p = Vect3d(std::cos(t), std::sin(t), 0.1 * t);
            d1 = Vect3d(-std::sin(t), std::cos(t), 0.1);
            d2 = Vect3d(-std::cos(t), -std::sin(t), 0);
        },
        4.0, 8.0, false, 1e-9);
    FnCv3d l(
        [](double t, Vect3d& p, Vect3d& d1, Vect3d& d2) {
            p = Vect3d(1, 0, t);
            d1 = Vect3d(0, 0, 1);
            d2 = Vect3d(0, 0, 0);
        },
        0.0, 2.0, false, 1e-9);
    const ParamCv3d* cv[2] = {&h, &l};
    const double maxStep[2] = {0.2, 0.2};
    List<CC3Pt> list;
    List<double> dists;
    int tryOverlap = 0;
    double u[2] = {6.1, 0.7};
    ASSERT_EQ(refineCCPt(cv, 1, maxStep, u, list, dists, tryOverlap, 0, 0), stOk);
    ASSERT_EQ(list.length(), 1);
    EXPECT_NEAR(list[0].u[0], 2 * M_PI, 1e-9);
    EXPECT_NEAR(list[0].u[1], 0.2 * M_PI, 1e-9);

    // Unit circles with centres 2 apart touch at (1, 0).
    FnCv2d c1 = circle2d(0, 0, 1), c2 = circle2d(2, 0, 1);
    const ParamCv2d* cc[2] = {&c1, &c2};
    List<CC2Pt> l2;
    List<double> d2;
    double w[2] = {0.05, M_PI - 0.08};
    const Status st = refineCCPt(cc, 1, maxStep, w, l2, d2, tryOverlap, 0, 0);
    if (st == stOk) {
        ASSERT_EQ(l2.length(), 1);
        EXPECT_NEAR(l2[0].pt.x, 1.0, 1e-4);
        EXPECT_NEAR(l2[0].pt.y, 0.0, 1e-4);
    } else {
        EXPECT_EQ(st, stIntersFailed);
        EXPECT_EQ(l2.length(), 0);
    }
}

TEST(SolverCC, CrossingBeyondABoundedEnd)
{
    // The lines cross at x = 1, but the first ends at x = 0.5.
    FnCv2d a = line2d(0, 0, 1, 0, -1, 0.5), b = line2d(1, -1, 0, 1, 0, 3);
    const ParamCv2d* cv[2] = {&a, &b};
    const double maxStep[2] = {0.2, 0.2};
    List<CC2Pt> list;
    List<double> dists;
    int tryOverlap = 0;
    double u[2] = {0.3, 0.9};
    EXPECT_EQ(refineCCPt(cv, 1, maxStep, u, list, dists, tryOverlap, 0, 0), stIntersFailed);
    EXPECT_EQ(list.length(), 0);
    // Unbounded, the extension's crossing is found.
    double v[2] = {0.3, 0.9};
    ASSERT_EQ(refineCCPt(cv, 0, maxStep, v, list, dists, tryOverlap, 0, 0), stOk);
    EXPECT_NEAR(list[0].u[0], 1.0, 1e-12);
}

TEST(SolverCC, DampedVariantFindsTheSamePoints)
{
    FnCv2d a = line2d(0, 0, 1, 0, -1, 3), b = line2d(1, -1, 0, 1, 0, 3);
    const ParamCv2d* cv[2] = {&a, &b};
    const double maxStep[2] = {0.2, 0.2};
    List<CC2Pt> list;
    List<double> dists;
    int tryOverlap = 0;
    for (double start : {1.1, 1.0}) {  // the second starts on the crossing
        double u[2] = {start, 2.0 - start};
        const Status st = refineCCPtDamped(cv, 1, maxStep, u, list, dists, tryOverlap, 0, 0);
        EXPECT_TRUE(st == stOk || st == stIntersOverlap);
        ASSERT_EQ(list.length(), 1);
        EXPECT_NEAR(list[0].u[0], 1.0, 1e-12);
        EXPECT_NEAR(list[0].u[1], 1.0, 1e-12);
    }
    // A start far off on a curved pair, where the first Newton step
    // overshoots: the circle of radius 1 about the origin and the line
    // y = 0.5.
    FnCv2d c = circle2d(0, 0, 1), l = line2d(-2, 0.5, 1, 0, 0, 4);
    const ParamCv2d* cc[2] = {&c, &l};
    List<CC2Pt> l2;
    List<double> d2;
    double w[2] = {0.9, 3.5};
    const double steps[2] = {0.4, 0.4};
    ASSERT_EQ(refineCCPtDamped(cc, 1, steps, w, l2, d2, tryOverlap, 0, 0), stOk);
    ASSERT_EQ(l2.length(), 1);
    EXPECT_NEAR(l2[0].pt.y, 0.5, 1e-9);
    EXPECT_NEAR(std::fabs(l2[0].pt.x), std::sqrt(0.75), 1e-9);
    EXPECT_NEAR(cosVectVers2d(Vect2d(3, 4), Vers2d(1, 0)), 0.6, 1e-15);
}
