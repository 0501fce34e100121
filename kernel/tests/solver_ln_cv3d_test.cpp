// Line/space-curve intersection against closed forms: a helix met by a
// line (the sampling path), a circle met by a line in its plane (the planar
// path) and by a line crossing the plane, and a straight stretch of a curve
// lying on the line (an overlap pair).
#include <gtest/gtest.h>

#include <cmath>

#include "containers/list.h"
#include "kernel/base/cc_pt.h"
#include "kernel/solvers/line_curve_inters.h"
#include "kernel/solvers/ln_cv_inters.h"
#include "kernel/tests/solver_shapes.h"

using solver_test::FnCv3d;

namespace {

FnCv3d helix()
{
    return FnCv3d(
        [](double t, Vect3d& p, Vect3d& d1, Vect3d& d2) {
            p = Vect3d(std::cos(t), std::sin(t), 0.2 * t);
            d1 = Vect3d(-std::sin(t), std::cos(t), 0.2);
            d2 = Vect3d(-std::cos(t), -std::sin(t), 0.0);
        },
        0.0, 4.0 * M_PI, false, 1e-9);
}

FnCv3d circle()
{
    return FnCv3d(
        [](double t, Vect3d& p, Vect3d& d1, Vect3d& d2) {
            p = Vect3d(std::cos(t), std::sin(t), 0.0);
            d1 = Vect3d(-std::sin(t), std::cos(t), 0.0);
            d2 = Vect3d(-std::cos(t), -std::sin(t), 0.0);
        },
        0.0, 2.0 * M_PI, true, 1e-9);
}

}  // namespace

TEST(SolverLnCv3d, HelixMetByALine)
{
    FnCv3d h = helix();
    // Along x at height 0.2 pi: the helix passes (-1, 0, 0.2 pi) at t = pi.
    const Pt3d P(-2.0, 0.0, 0.2 * M_PI, 1e-12);
    for (intersOutMode m : {iomBoth, iomNone}) {
        List<CC3Pt> out;
        ASSERT_EQ(gkIntLnCv3d(P, Vers3d(1, 0, 0), h, out, 0, 4.0, m), stOk);
        ASSERT_EQ(out.length(), 1);
        EXPECT_NEAR(out[0].u[0], 1.0, 1e-9);
        EXPECT_NEAR(out[0].u[1], M_PI, 1e-9);
        EXPECT_EQ(out[0].fl, 0);
    }
    // Slightly above: no intersection.
    List<CC3Pt> out;
    EXPECT_EQ(gkIntLnCv3d(Pt3d(-2.0, 0.0, 0.2 * M_PI + 0.01, 1e-12), Vers3d(1, 0, 0), h, out, 0, 4.0, iomBoth),
              stIntersFailed);
    EXPECT_EQ(out.length(), 0);
}

TEST(SolverLnCv3d, CircleMetInItsPlaneAndAcrossIt)
{
    FnCv3d c = circle();
    List<CC3Pt> out;
    ASSERT_EQ(gkIntLnCv3d(Pt3d(-2.0, 0.5, 0.0, 1e-12), Vers3d(1, 0, 0), c, out, 1, 4.0, iomBoth), stOk);
    ASSERT_EQ(out.length(), 2);
    sortLnCvInters(1, out);  // only a line in slot 0 is sorted
    for (int i = 0; i < 2; ++i) {
        EXPECT_NEAR(std::fabs(out[i].pt.x), std::sqrt(0.75), 1e-9);
        EXPECT_NEAR(out[i].pt.y, 0.5, 1e-9);
        EXPECT_NEAR(std::fabs(out[i].u[1] - 2.0), std::sqrt(0.75), 1e-9);
    }
    // A tilted line through the circle point at angle 1 crosses the plane
    // there.
    const Pt3d Q(std::cos(1.0), std::sin(1.0), 0.0, 1e-12);
    const Vers3d D(0.3, -0.2, 1.0);
    const Pt3d P(Q.x - D.x, Q.y - D.y, Q.z - D.z, 1e-12);
    List<CC3Pt> o2;
    ASSERT_EQ(gkIntLnCv3d(P, D, c, o2, 0, 3.0, iomBoth), stOk);
    ASSERT_EQ(o2.length(), 1);
    EXPECT_NEAR(o2[0].u[0], 1.0, 1e-9);
    EXPECT_NEAR(o2[0].u[1], 1.0, 1e-9);
}

TEST(SolverLnCv3d, StraightStretchOnTheLine)
{
    // On the x axis for t in [0, 1], then curving up in z.
    FnCv3d c(
        [](double t, Vect3d& p, Vect3d& d1, Vect3d& d2) {
            const double r = t > 1.0 ? t - 1.0 : 0.0;
            p = Vect3d(t, 0.3 * r * r * r, r * r);
            d1 = Vect3d(1.0, 0.9 * r * r, 2.0 * r);
            d2 = Vect3d(0.0, 1.8 * r, t > 1.0 ? 2.0 : 0.0);
        },
        -1.0, 2.0, false, 1e-9);
    List<CC3Pt> out;
    ASSERT_EQ(gkIntLnCv3d(Pt3d(-3.0, 0.0, 0.0, 1e-12), Vers3d(1, 0, 0), c, out, 0, 6.0, iomBoth), stOk);
    ASSERT_EQ(out.length(), 2);
    EXPECT_EQ(out[0].fl, 2);
    EXPECT_EQ(out[1].fl, 3);
    EXPECT_NEAR(out[0].u[1], -1.0, 1e-9);
    // The end is pushed out to where the curve leaves half the tolerance.
    EXPECT_GT(out[1].u[1], 1.0);
    EXPECT_LT(out[1].u[1], 1.0 + 1e-3);
}
