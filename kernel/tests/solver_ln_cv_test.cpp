// Line/curve intersection in the plane against closed forms: crossings and
// tangency of a line with a circle, an overlap run, a degenerate curve, the
// segment bounds, the seam of a closed curve and the order along the line.
#include <gtest/gtest.h>

#include <cmath>

#include "containers/list.h"
#include "kernel/base/cc_pt.h"
#include "kernel/solvers/ln_cv_inters.h"
#include "kernel/tests/solver_shapes.h"

using solver_test::FnCv2d;

namespace {

FnCv2d unitCircle(double a = 0.0, double b = 2.0 * M_PI, bool closed = true)
{
    return FnCv2d(
        [](double t, Vect2d& p, Vect2d& d1, Vect2d& d2) {
            p = Vect2d(std::cos(t), std::sin(t));
            d1 = Vect2d(-std::sin(t), std::cos(t));
            d2 = Vect2d(-std::cos(t), -std::sin(t));
        },
        a, b, closed, 1e-9);
}

}  // namespace

TEST(SolverLnCv, LineCrossesACircleTwiceInOrder)
{
    FnCv2d c = unitCircle();
    // y = 0.5 from x = -2, length 4, the line in slot 0.
    for (int bounded : {1, 0}) {
        List<CC2Pt> out;
        ASSERT_EQ(intLnCv2d(Pt2d(-2.0, 0.5, 1e-12), Vers2d(1.0, 0.0), 4.0, c, 0, bounded, out), stOk);
        ASSERT_EQ(out.length(), 2);
        // The records come in curve order; sorting puts them along the line.
        sortLnCvInters(0, out);
        const double x = std::sqrt(0.75);
        EXPECT_NEAR(out[0].u[0], 2.0 - x, 1e-10);
        EXPECT_NEAR(out[1].u[0], 2.0 + x, 1e-10);
        EXPECT_NEAR(out[0].u[1], 5.0 * M_PI / 6.0, 1e-10);
        EXPECT_NEAR(out[1].u[1], M_PI / 6.0, 1e-10);
        EXPECT_NEAR(out[0].pt.x, -x, 1e-10);
        EXPECT_NEAR(out[0].pt.y, 0.5, 1e-10);
        EXPECT_EQ(out[0].fl, 0);
        EXPECT_EQ(out[1].fl, 0);
    }
    // The same line in slot 1: the parameters change places.
    List<CC2Pt> out;
    ASSERT_EQ(intLnCv2d(Pt2d(-2.0, 0.5, 1e-12), Vers2d(1.0, 0.0), 4.0, c, 1, 1, out), stOk);
    ASSERT_EQ(out.length(), 2);
    for (int i = 0; i < 2; ++i)
        EXPECT_NEAR(std::fabs(out[i].u[1] - 2.0), std::sqrt(0.75), 1e-10);
}

TEST(SolverLnCv, TangentLineGivesOneTouchingRecord)
{
    FnCv2d c = unitCircle();
    List<CC2Pt> out;
    ASSERT_EQ(intLnCv2d(Pt2d(-2.0, 1.0, 1e-12), Vers2d(1.0, 0.0), 4.0, c, 0, 1, out), stOk);
    ASSERT_GE(out.length(), 1);
    EXPECT_EQ(out[0].fl, 1);
    EXPECT_NEAR(out[0].pt.x, 0.0, 1e-4);
    EXPECT_NEAR(out[0].pt.y, 1.0, 1e-8);
    EXPECT_NEAR(out[0].u[1], M_PI / 2, 1e-4);
}

TEST(SolverLnCv, MissesAndSegmentEnds)
{
    FnCv2d c = unitCircle();
    List<CC2Pt> out;
    // A line above the circle.
    EXPECT_EQ(intLnCv2d(Pt2d(-2.0, 1.5, 1e-12), Vers2d(1.0, 0.0), 4.0, c, 0, 1, out), stIntersFailed);
    // A segment ending short of the circle: nothing when bounded, the
    // crossings of the extension when not.
    EXPECT_EQ(intLnCv2d(Pt2d(-3.0, 0.0, 1e-12), Vers2d(1.0, 0.0), 1.5, c, 0, 1, out), stIntersFailed);
    EXPECT_EQ(out.length(), 0);
    ASSERT_EQ(intLnCv2d(Pt2d(-3.0, 0.0, 1e-12), Vers2d(1.0, 0.0), 1.5, c, 0, 0, out), stOk);
    ASSERT_EQ(out.length(), 2);
    sortLnCvInters(0, out);
    EXPECT_NEAR(out[0].u[0], 2.0, 1e-10);
    EXPECT_NEAR(out[1].u[0], 4.0, 1e-10);
}

TEST(SolverLnCv, SeamOfAClosedCurveGivesOneRecord)
{
    FnCv2d c = unitCircle();
    // The x axis crosses the circle at its seam (t = 0 = 2 pi) and at pi.
    List<CC2Pt> out;
    ASSERT_EQ(intLnCv2d(Pt2d(-2.0, 0.0, 1e-12), Vers2d(1.0, 0.0), 4.0, c, 0, 1, out), stOk);
    ASSERT_EQ(out.length(), 2);
    sortLnCvInters(0, out);
    EXPECT_NEAR(out[0].pt.x, -1.0, 1e-10);
    EXPECT_NEAR(out[1].pt.x, 1.0, 1e-10);
}

TEST(SolverLnCv, StraightStretchOnTheLineIsAnOverlap)
{
    // y = 0 for t in [0, 1], then rising: the stretch [0, 1] lies on the x
    // axis.
    FnCv2d c(
        [](double t, Vect2d& p, Vect2d& d1, Vect2d& d2) {
            const double r = t > 1.0 ? (t - 1.0) : 0.0;
            p = Vect2d(t, r * r);
            d1 = Vect2d(1.0, 2.0 * r);
            d2 = Vect2d(0.0, t > 1.0 ? 2.0 : 0.0);
        },
        -1.0, 2.0, false, 1e-9);
    List<CC2Pt> out;
    ASSERT_EQ(intLnCv2d(Pt2d(-3.0, 0.0, 1e-12), Vers2d(1.0, 0.0), 6.0, c, 0, 1, out), stOk);
    ASSERT_EQ(out.length(), 2);
    EXPECT_EQ(out[0].fl, 2);
    EXPECT_EQ(out[1].fl, 3);
    EXPECT_LT(out[0].u[0], out[1].u[0]);
    EXPECT_NEAR(out[0].u[1], -1.0, 1e-9);
    EXPECT_GE(out[1].u[1], 1.0 - 0.1);
}

TEST(SolverLnCv, DegenerateCurve)
{
    FnCv2d pt([](double, Vect2d& p, Vect2d& d1, Vect2d& d2) { p = Vect2d(1.0, 0.0); d1 = d2 = Vect2d(0, 0); }, 0.0,
              1.0, false, 1e-9);
    pt.setDegen();
    List<CC2Pt> out;
    ASSERT_EQ(intLnCv2d(Pt2d(0.0, 0.0, 1e-12), Vers2d(1.0, 0.0), 2.0, pt, 0, 1, out), stOk);
    ASSERT_EQ(out.length(), 1);
    EXPECT_NEAR(out[0].u[0], 1.0, 1e-12);
    EXPECT_EQ(intLnCv2d(Pt2d(0.0, 0.1, 1e-12), Vers2d(1.0, 0.0), 2.0, pt, 0, 1, out), stIntersFailed);
}
