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
#include "kernel/curves/arc2d.h"
#include "kernel/curves/arc3d.h"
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

namespace {

// The bounded distance to an arc whose nearest circle point is off the arc
// is that of the nearer end, never the opposite point; 2D and 3D, and a
// table of random points beside the brute minimum over the arc.
TEST(ProjFaults, ArcMinDistIsAMinimum)
{
    Arc2d a2(Pt2d(0, 0), 1, Vers2d(1, 0), 0, 0, 3 * M_PI / 2, 1e-12);
    const Pt2d P(0.47766824456280299, -0.14776010333066977, 1e-12);
    Pt2d F;
    double t = -1.0;
    EXPECT_NEAR(a2.minDist(P, &F, &t, 0), 0.542829173, 1e-9);
    EXPECT_NEAR(t, 0.0, 1e-12);
    EXPECT_NEAR(a2.minDist(P, nullptr, nullptr, 0), 0.542829173, 1e-9);

    Arc3d a3(Pt3d(0, 0, 0), 1, Vers3d(1, 0, 0), Vers3d(0, 1, 0), 0, 3 * M_PI / 2, 1e-12);
    const Pt3d P3(P.x, P.y, 0.0, 1e-12);
    EXPECT_NEAR(a3.minDist(P3, nullptr, nullptr, 0), 0.542829173, 1e-9);

    std::mt19937 rng(1603);
    std::uniform_real_distribution<double> U(-2.0, 2.0), A(0.0, 2 * M_PI);
    for (int k = 0; k < 300; ++k) {
        const double s0 = A(rng), len = A(rng);
        Arc3d arc(Pt3d(0.3, -0.2, 0.1), 1.3, Vers3d(0.6, 0.8, 0), Vers3d(-0.8, 0.6, 0), s0, s0 + len, 1e-12);
        const Pt3d Q(U(rng), U(rng), U(rng), 1e-12);
        double brute = DBL_MAX;
        for (int i = 0; i <= 20000; ++i) {
            Pt3d c;
            arc.evalCore(s0 + len * i / 20000.0, &c, nullptr, nullptr);
            brute = std::fmin(brute, (Q - c).norm());
        }
        const double d = arc.minDist(Q, nullptr, nullptr, 0);
        EXPECT_LE(d, brute + 1e-7) << k;
        EXPECT_GE(d, brute - 1e-4) << k;
    }
}

// Points next to a 3D arc's axis: the foot is a point of the circle and the
// distance is that of the closed form (any point of the circle is a foot
// where the in-plane offset is below the tolerance).
TEST(ProjFaults, ArcFootNextToTheAxisLiesOnTheCircle)
{
    const Pt3d C(1.5, -2.0, 0.75);
    const Vers3d i(Vect3d(1, 2, 2)), j(Vect3d(2, 1, -2));
    const Vect3d k = cross(Vect3d(i), Vect3d(j));
    const double R = 3.7;
    Arc3d arc(C, R, i, j, 0.0, 2 * M_PI, 1e-12);
    std::mt19937 rng(1604);
    std::uniform_real_distribution<double> A(0.0, 2 * M_PI), H(-5.0, 5.0), L(-12.0, -9.0);
    for (int n = 0; n < 200; ++n) {
        const double ang = A(rng), h = H(rng), off = std::pow(10.0, L(rng));
        const Pt3d P(C.coord() + k * h + (Vect3d(i) * std::cos(ang) + Vect3d(j) * std::sin(ang)) * off, 1e-13);
        Pt3d F;
        double t;
        const double d = arc.minDist(P, &F, &t, 0);
        EXPECT_NEAR((F - C).norm(), R, 1e-12) << n;
        EXPECT_NEAR(dot(F - C, k), 0.0, 1e-12) << n;
        EXPECT_NEAR(d, std::hypot(h, R - off), 2.0 * off + 1e-11) << n;
    }
}

}  // namespace
