// Projection faults found on random inputs: points on a Bezier curve whose
// nearest sample lies on another branch, global feet beside OpenCASCADE's
// GeomAPI_ProjectPointOnCurve on random cubic Beziers, every local foot,
// and the bounded minimum distance.
#include <gtest/gtest.h>

#include <GeomAPI_ProjectPointOnCurve.hxx>
#include <Geom_BezierCurve.hxx>
#include <TColgp_Array1OfPnt.hxx>

#include <cfloat>
#include <cmath>
#include <random>

#include "containers/array.h"
#include "containers/list.h"
#include "kernel/base/what.h"
#include "kernel/nurbs/cpnt_cv2d.h"
#include "kernel/nurbs/cpnt_cv3d.h"
#include "kernel/solvers/proj_curve.h"

namespace {

Array<double> bezierKnots()
{
    Array<double> k(6);
    for (int i = 0; i < 6; ++i)
        k[i] = i < 3 ? 0.0 : 1.0;
    return k;
}

CPntCv3d* bezier3d(const double (*p)[2])
{
    Array<Pt3d> pts(4);
    for (int i = 0; i < 4; ++i)
        pts[i] = Pt3d(p[i][0], p[i][1], 0.0);
    CPntCv3d* cv = new CPntCv3d(3, pts, bezierKnots(), nullptr);
    What::initObj(cv);
    return cv;
}

CPntCv2d* bezier2d(const double (*p)[2])
{
    Array<Pt2d> pts(4);
    for (int i = 0; i < 4; ++i)
        pts[i] = Pt2d(p[i][0], p[i][1]);
    CPntCv2d* cv = new CPntCv2d(3, pts, bezierKnots(), nullptr);
    What::initObj(cv);
    return cv;
}

// Points on the curve project onto themselves, 2D and 3D, through proj and
// minDist.
TEST(ProjFaults, PointOnBezierProjectsOntoItself)
{
    struct Case {
        double p[4][2];
        double t;
    };
    const Case cases[] = {
        {{{2, 4}, {7, 9}, {7, 5}, {1, 4}}, 0.05},
        {{{1, 9}, {8, 9}, {2, 8}, {5, 9}}, 0.6},
    };
    for (const Case& c : cases) {
        CPntCv3d* c3 = bezier3d(c.p);
        CPntCv2d* c2 = bezier2d(c.p);
        Pt3d P;
        ASSERT_EQ(c3->evalCore(c.t, &P, nullptr, nullptr), stOk);
        P.error(1e-12);
        double t = -1.0;
        Pt3d Q;
        EXPECT_EQ(c3->proj(P, t, Q, 1, 0), stOk);
        EXPECT_NEAR(t, c.t, 1e-9);
        EXPECT_LT((P - Q).norm(), 1e-9);
        EXPECT_LT(c3->minDist(P, nullptr, nullptr, 0), 1e-9);

        Pt2d P2(P.x, P.y);
        P2.error(1e-12);
        Pt2d Q2;
        t = -1.0;
        EXPECT_EQ(c2->proj(P2, t, Q2, 1, 0), stOk);
        EXPECT_NEAR(t, c.t, 1e-9);
        EXPECT_LT(c2->minDist(P2, nullptr, nullptr, 0), 1e-9);

        List<double> pars;
        List<Pt3d> feet;
        ASSERT_EQ(projAllCv3d(*c3, P, 1, pars, feet), stOk);
        bool found = false;
        for (int i = 0; i < pars.length(); ++i)
            found = found || std::fabs(pars[i] - c.t) < 1e-9;
        EXPECT_TRUE(found);
        What::deleteObj(c3);
        What::deleteObj(c2);
    }
}

// Random cubic Beziers (loops and cusps included) and random points: the
// bounded minimum distance is never above OpenCASCADE's nearest point, and
// every interior foot OpenCASCADE finds is among projAllCv3d's.
TEST(ProjFaults, RandomBeziersBesideOcc)
{
    std::mt19937 rng(1601);
    std::uniform_real_distribution<double> U(0.0, 10.0);
    int missedFeet = 0, feetSeen = 0;
    for (int k = 0; k < 300; ++k) {
        double p[4][2];
        TColgp_Array1OfPnt poles(1, 4);
        for (int i = 0; i < 4; ++i) {
            p[i][0] = U(rng);
            p[i][1] = U(rng);
            poles.SetValue(i + 1, gp_Pnt(p[i][0], p[i][1], 0.0));
        }
        Handle(Geom_BezierCurve) occ = new Geom_BezierCurve(poles);
        CPntCv3d* cv = bezier3d(p);
        const Pt3d P(U(rng), U(rng), 0.0, 1e-12);
        GeomAPI_ProjectPointOnCurve op(gp_Pnt(P.x, P.y, P.z), occ, 0.0, 1.0);
        double ref = std::hypot(P.x - p[0][0], P.y - p[0][1]);
        ref = std::fmin(ref, std::hypot(P.x - p[3][0], P.y - p[3][1]));
        if (op.NbPoints() > 0)
            ref = std::fmin(ref, op.LowerDistance());
        const double d = cv->minDist(P, nullptr, nullptr, 0);
        EXPECT_LE(d, ref + 1e-7) << "case " << k;

        List<double> pars;
        List<Pt3d> feet;
        ASSERT_EQ(projAllCv3d(*cv, P, 1, pars, feet), stOk);
        for (int j = 1; j <= op.NbPoints(); ++j) {
            const double t = op.Parameter(j);
            if (t < 1e-6 || t > 1.0 - 1e-6)
                continue;
            // Only minima of the distance: a maximum is no foot of ours.
            gp_Pnt c;
            gp_Vec d1, d2;
            occ->D2(t, c, d1, d2);
            const gp_Vec r(c, gp_Pnt(P.x, P.y, P.z));
            if (d1.SquareMagnitude() - r.Dot(d2) <= 1e-9)
                continue;
            ++feetSeen;
            bool found = false;
            for (int i = 0; i < pars.length(); ++i)
                found = found || std::fabs(pars[i] - t) < 1e-6;
            missedFeet += found ? 0 : 1;
            EXPECT_TRUE(found) << "case " << k << " t " << t << " h " << d1.SquareMagnitude() - r.Dot(d2)
                               << " dist " << op.Distance(j);
        }
        What::deleteObj(cv);
    }
    EXPECT_GT(feetSeen, 250);
    EXPECT_EQ(missedFeet, 0);
}

}  // namespace

namespace {

// Rational quadratic curves with uneven weights: a start close to the foot
// never ends on the extension with status 0, and a foot answered with 0 lies
// in the domain, at the distance of the true foot or nearer.
TEST(ProjFaults, GuessOnRationalCurveStaysInDomain)
{
    std::mt19937 rng(1602);
    std::uniform_real_distribution<double> U(0.0, 10.0), W(0.37, 2.6), T(0.0, 1.0), H(-1.0, 1.0);
    int answered = 0;
    for (int k = 0; k < 2000; ++k) {
        const int np = 5;
        Array<Pt2d> pts(np);
        Array<double> w(np);
        for (int i = 0; i < np; ++i) {
            pts[i] = Pt2d(U(rng), U(rng));
            w[i] = W(rng);
        }
        Array<double> knots(np + 1);
        const double kk[] = {0.0, 0.0, 0.3, 0.7, 1.0, 1.0};
        for (int i = 0; i < np + 1; ++i)
            knots[i] = kk[i];
        CPntCv2d* cv = new CPntCv2d(2, pts, knots, &w);
        What::initObj(cv);
        const double t = T(rng);
        Pt2d c;
        Vect2d d1, d2;
        ASSERT_EQ(cv->evalCore(t, &c, &d1, &d2), stOk);
        const double kappa = std::fabs(d1.x * d2.y - d1.y * d2.x) / std::pow(d1.norm(), 3);
        const double h = H(rng);
        const Vect2d nrm(-d1.y / d1.norm(), d1.x / d1.norm());
        const Pt2d P(c.x + h * nrm.x, c.y + h * nrm.y, 1e-12);
        const double guess = t + (k % 2 ? 1e-3 : -1e-3);
        Pt2d Q;
        double tq = -1.0;
        if (cv->projGue(P, guess, Q, tq) == stOk) {
            ++answered;
            EXPECT_GE(tq, cv->t0()) << k;
            EXPECT_LE(tq, cv->t1()) << k;
            // The foot at t is the nearest one near it where P is well
            // inside the circle of curvature's radius.
            if (std::fabs(h) * kappa < 0.5) {
                EXPECT_LE((P - Q).norm(), std::fabs(h) + 1e-7) << k;
            }
        }
        What::deleteObj(cv);
    }
    EXPECT_GT(answered, 1500);
}

}  // namespace
