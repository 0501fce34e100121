// Projection of points onto curves: random points against random NURBS
// curves and arcs compared with OpenCASCADE's GeomAPI_ProjectPointOnCurve
// (nearest point), points on the curve, the ends of open curves, closed
// curves and degenerate ones.
#include <gtest/gtest.h>

#include <GeomAPI_ProjectPointOnCurve.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_Circle.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <gp_Ax2.hxx>

#include <cmath>
#include <random>

#include "containers/array.h"
#include "kernel/base/pt_uv.h"
#include "kernel/base/what.h"
#include "kernel/curves/line2d.h"
#include "kernel/geom/param_cv_uv.h"
#include "kernel/nurbs/cpnt_cv3d.h"
#include "kernel/solvers/proj_curve.h"
#include "kernel/surfaces/plane_srf.h"
#include "kernel/surfaces/pt_on_cv_uv.h"
#include "kernel/tests/solver_shapes.h"

using solver_test::FnCv3d;

namespace {

// Distances agree with OpenCASCADE's nearest point within this.
constexpr double kDistTol = 1e-9;

struct NurbsPair {
    CPntCv3d* ours;
    Handle(Geom_BSplineCurve) occ;
};

// A cubic curve of 8 control points over [0, 5] wandering in a box.
NurbsPair randomCurve(unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> U(-3.0, 3.0);
    const int deg = 3, np = 8, spans = np - deg;
    Array<Pt3d> pts(np);
    TColgp_Array1OfPnt P(1, np);
    for (int i = 0; i < np; ++i) {
        pts[i] = Pt3d(2.0 * i + U(rng) * 0.3, U(rng), U(rng) * 0.5);
        P.SetValue(i + 1, gp_Pnt(pts[i].x, pts[i].y, pts[i].z));
    }
    Array<double> knots(np + deg - 1);
    for (int i = 0; i < knots.length(); ++i)
        knots[i] = i < deg ? 0.0 : (i >= knots.length() - deg ? double(spans) : double(i - deg + 1));
    TColStd_Array1OfReal K(1, spans + 1);
    TColStd_Array1OfInteger M(1, spans + 1);
    for (int i = 0; i <= spans; ++i) {
        K.SetValue(i + 1, i);
        M.SetValue(i + 1, (i == 0 || i == spans) ? deg + 1 : 1);
    }
    CPntCv3d* cv = new CPntCv3d(static_cast<short>(deg), pts, knots, nullptr);
    What::initObj(cv);
    return {cv, new Geom_BSplineCurve(P, K, M, deg)};
}

Vect3d V(const gp_Vec& v) { return Vect3d(v.X(), v.Y(), v.Z()); }

FnCv3d circleArc(double R, double a, double b, bool closed = false)
{
    return FnCv3d(
        [R](double t, Vect3d& p, Vect3d& d1, Vect3d& d2) {
            p = Vect3d(R * std::cos(t), R * std::sin(t), 0.0);
            d1 = Vect3d(-R * std::sin(t), R * std::cos(t), 0.0);
            d2 = Vect3d(-R * std::cos(t), -R * std::sin(t), 0.0);
        },
        a, b, closed);
}

}  // namespace

TEST(ProjCurve, NurbsCurvesAgreeWithOcc)
{
    for (unsigned seed = 1; seed <= 6; ++seed) {
        NurbsPair c = randomCurve(seed);
        std::mt19937 rng(100 + seed);
        std::uniform_real_distribution<double> T(0.2, 4.8), H(-0.2, 0.2);
        for (int k = 0; k < 60; ++k) {
            const double t = T(rng);
            gp_Pnt p;
            gp_Vec d1, d2;
            c.occ->D2(t, p, d1, d2);
            // Offset off the curve, perpendicular to the tangent.
            Vect3d tan = V(d1), side = cross(tan, Vect3d(0.3, -0.2, 1.0));
            side = side / side.norm();
            const double h = H(rng);
            const Pt3d P(p.X() + h * side.x, p.Y() + h * side.y, p.Z() + h * side.z, 1e-12);
            double tt;
            Pt3d Q;
            const Status st = c.ours->proj(P, tt, Q, 1, 0);
            ASSERT_EQ(st, stOk) << "seed " << seed << " point " << k;
            GeomAPI_ProjectPointOnCurve occ(gp_Pnt(P.x, P.y, P.z), c.occ);
            ASSERT_GT(occ.NbPoints(), 0);
            EXPECT_NEAR((P - Q).norm(), occ.LowerDistance(), kDistTol) << "seed " << seed << " point " << k;
            EXPECT_NEAR(tt, occ.LowerDistanceParameter(), 1e-7);
        }
        What::deleteObj(c.ours);
    }
}

TEST(ProjCurve, ArcsAgreeWithOcc)
{
    const double R = 2.5, a = 0.3, b = 2.6;
    FnCv3d arc = circleArc(R, a, b);
    Handle(Geom_TrimmedCurve) occ =
        new Geom_TrimmedCurve(new Geom_Circle(gp_Ax2(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), R), a, b);
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> T(a + 0.05, b - 0.05), Rr(0.3, 6.0), Z(-2.0, 2.0);
    for (int k = 0; k < 200; ++k) {
        const double t = T(rng), rr = Rr(rng);
        const Pt3d P(rr * std::cos(t), rr * std::sin(t), Z(rng), 1e-12);
        double tt;
        Pt3d Q;
        ASSERT_EQ(arc.proj(P, tt, Q, 1, 0), stOk) << k;
        GeomAPI_ProjectPointOnCurve op(gp_Pnt(P.x, P.y, P.z), occ);
        ASSERT_GT(op.NbPoints(), 0);
        EXPECT_NEAR((P - Q).norm(), op.LowerDistance(), kDistTol) << k;
        EXPECT_NEAR(tt, t, 1e-9) << k;
    }
}

TEST(ProjCurve, PointsOnTheCurveReturnTheirParameter)
{
    NurbsPair c = randomCurve(9);
    FnCv3d arc = circleArc(1.0, 0.0, 3.0);
    for (double t : {0.0, 0.37, 1.0, 2.5, 4.99, 5.0}) {
        Pt3d P;
        c.ours->evalCore(t, &P, nullptr, nullptr);
        double tt;
        Pt3d Q;
        ASSERT_EQ(c.ours->proj(P, tt, Q, 1, 0), stOk) << t;
        EXPECT_NEAR(tt, t, 1e-9);
        ASSERT_EQ(c.ours->projGue(P, std::fmin(5.0, t + 0.2), Q, tt), stOk) << t;
        EXPECT_NEAR(tt, t, 1e-9);
    }
    for (double t : {0.0, 0.5, 2.9, 3.0}) {
        Pt3d P;
        arc.evalCore(t, &P, nullptr, nullptr);
        double tt;
        Pt3d Q;
        ASSERT_EQ(arc.proj(P, tt, Q, 1, 0), stOk);
        EXPECT_NEAR(tt, t, 1e-9);
    }
    What::deleteObj(c.ours);
}

TEST(ProjCurve, EndsOfAnOpenCurve)
{
    // An arc of the unit circle over [0, pi/2]; P lies off the arc beyond
    // its start, so that its foot on the full circle is at -0.5.
    FnCv3d arc = circleArc(1.0, 0.0, M_PI / 2);
    const Pt3d P(2.0 * std::cos(-0.5), 2.0 * std::sin(-0.5), 0.0, 1e-12);
    double t;
    Pt3d Q;
    // Unbounded: the foot on the extension, result 0.
    ASSERT_EQ(arc.proj(P, t, Q, 0, 0), stOk);
    EXPECT_NEAR(t, -0.5, 1e-9);
    // Bounded: the same foot, reported as lying beyond the end.
    EXPECT_EQ(arc.proj(P, t, Q, 1, 0), stProjOutside);
    EXPECT_NEAR(t, -0.5, 1e-9);
    EXPECT_NEAR(Q.x, std::cos(-0.5), 1e-9);
    // The end point itself: 0 with t at the end.
    const Pt3d E(1.0, 0.0, 0.0, 1e-12);
    ASSERT_EQ(arc.proj(E, t, Q, 1, 0), stOk);
    EXPECT_NEAR(t, 0.0, 1e-12);
}

TEST(ProjCurve, ClosedCurveStaysInItsPeriod)
{
    FnCv3d circle = circleArc(1.5, 0.0, 2.0 * M_PI, true);
    for (double ang : {-0.01, 0.0, 0.003, 2.0 * M_PI - 1e-6, 3.0}) {
        const Pt3d P(3.0 * std::cos(ang), 3.0 * std::sin(ang), 0.4, 1e-12);
        // Local projections from starts on either side of the foot (a start
        // near the far side would find the farthest point, also a foot).
        for (double off : {-0.4, 0.3}) {
            double guess = ang + off;
            if (guess < 0.0) guess += 2.0 * M_PI;
            if (guess > 2.0 * M_PI) guess -= 2.0 * M_PI;
            double t;
            Pt3d Q;
            ASSERT_EQ(circle.projGue(P, guess, Q, t), stOk) << ang << " " << guess;
            EXPECT_GE(t, 0.0);
            EXPECT_LE(t, 2.0 * M_PI);
            EXPECT_NEAR((Q - P).norm(), std::sqrt(1.5 * 1.5 + 0.16), 1e-9);
        }
        double t;
        Pt3d Q;
        ASSERT_EQ(circle.proj(P, t, Q, 1, 0), stOk);
        EXPECT_NEAR((Q - P).norm(), std::sqrt(1.5 * 1.5 + 0.16), 1e-9);
    }
}

TEST(ProjCurve, DegenerateAndStraightCurves)
{
    FnCv3d point([](double, Vect3d& p, Vect3d& d1, Vect3d& d2) { p = Vect3d(1, 2, 3); d1 = d2 = Vect3d(0, 0, 0); },
                 2.0, 4.0, false, 1e-10, false, true);
    double t;
    Pt3d Q;
    ASSERT_EQ(point.proj(Pt3d(5, 5, 5), t, Q, 1, 0), stOk);
    EXPECT_DOUBLE_EQ(t, 3.0);
    // A straight curve that is not a line: the chord start and one
    // correction step, then the iteration.
    FnCv3d str([](double t, Vect3d& p, Vect3d& d1, Vect3d& d2) {
        p = Vect3d(t * t, 2 * t * t, 0);
        d1 = Vect3d(2 * t, 4 * t, 0);
        d2 = Vect3d(2, 4, 0);
    },
               0.5, 2.0, false, 1e-10, true);
    ASSERT_EQ(str.proj(Pt3d(2.0, 2.0, 1.0, 1e-12), t, Q, 1, 0), stOk);
    // Foot of (2, 2) on the line y = 2x: (1.2, 2.4), t = sqrt(1.2).
    EXPECT_NEAR(t, std::sqrt(1.2), 1e-9);
}

TEST(ProjCurve, PointOnAUVCurveDecidedInSpace)
{
    // A skewed plane (u and v not perpendicular) and the UV segment
    // (0, 0)-(1, 0) on it.
    PlaneSrf* pl = new PlaneSrf(Pt3d(0, 0, 0, 1e-9), Vect3d(1, 0, 0), Vect3d(1, 1, 0));
    pl->addUse();
    ParamCvUV* c = new ParamCvUV(new Line2d(Pt2d(0, 0), Pt2d(1, 0), 1e-9, 0.0), pl, 0.0);
    c->addUse();
    struct Case {
        double u, v;
        int want;
    } cases[] = {{0.5, 0.0, 1}, {1.0, 0.0, 1}, {0.5, 1e-3, 0}, {1.2, 0.0, 0}};
    for (const Case& k : cases) {
        const PtUV P(Pt2d(k.u, k.v), pl, 1e-9);
        double t;
        PtUV foot;
        ASSERT_TRUE(c->proj(P, t, foot, 0) == stOk || c->proj(P, t, foot, 0) == stProjOutside);
        Pt3d P3;
        int pending = 1;
        EXPECT_EQ(onCvUVIn3d(P, *c, t, foot, P3, &pending, 1), k.want) << k.u << " " << k.v;
    }
    What::deleteObj(c);
    What::deleteObj(pl);
}
