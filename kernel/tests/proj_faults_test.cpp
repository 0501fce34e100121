// Projection faults found on random inputs: points on a Bezier curve whose
// nearest sample lies on another branch, global feet beside OpenCASCADE's
// GeomAPI_ProjectPointOnCurve on random cubic Beziers, every local foot,
// and the bounded minimum distance.
#include <gtest/gtest.h>

#include <GeomAPI_ProjectPointOnCurve.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_BezierCurve.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>

#include <cfloat>
#include <cmath>
#include <random>
#include <vector>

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

// The distance from P has a minimum at t of the reference curve.
bool isMinimum(const Handle(Geom_Curve)& occ, double t, const Pt3d& P)
{
    gp_Pnt c;
    gp_Vec d1, d2;
    occ->D2(t, c, d1, d2);
    const gp_Vec r(c, gp_Pnt(P.x, P.y, P.z));
    return d1.SquareMagnitude() - r.Dot(d2) > 1e-9;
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
            if (!isMinimum(occ, t, P))
                continue;
            ++feetSeen;
            bool found = false;
            for (int i = 0; i < pars.length(); ++i)
                found = found || std::fabs(pars[i] - t) < 1e-6;
            missedFeet += found ? 0 : 1;
            EXPECT_TRUE(found) << "case " << k << " t " << t
                               << " dist " << op.Distance(j);
        }
        What::deleteObj(cv);
    }
    EXPECT_GT(feetSeen, 250);
    EXPECT_EQ(missedFeet, 0);
}

// Random NURBS curves of many spans (degrees 2 to 4, uneven knots,
// polynomial and rational with uneven weights, near and far from the
// origin; as space curves and as plane curves): the global projection
// answers the nearest foot inside the domain, never farther than
// OpenCASCADE's nearest foot, and the bounded minimum distance is never
// above OpenCASCADE's.
TEST(ProjFaults, RandomNurbsCurvesBesideOcc)
{
    std::mt19937 rng(1616);
    std::uniform_real_distribution<double> J(-1.5, 1.5), W(0.3, 3.0), K(0.2, 2.0), H(-2.0, 2.0);
    std::uniform_int_distribution<int> Deg(2, 4), Np(6, 16);
    int compared = 0;
    for (int k = 0; k < 240; ++k) {
        const int deg = Deg(rng), np = Np(rng), spans = np - deg;
        const bool rational = k % 2, planar = k % 3 == 0;
        const double far = (k / 2) % 4 == 3 ? 1.0e4 : 0.0;
        Array<Pt3d> pts(np);
        Array<Pt2d> pts2(np);
        Array<double> w(np);
        TColgp_Array1OfPnt poles(1, np);
        TColStd_Array1OfReal wts(1, np);
        for (int i = 0; i < np; ++i) {
            pts[i] = Pt3d(far + i + J(rng), -far + J(rng), planar ? 0.0 : J(rng));
            pts2[i] = Pt2d(pts[i].x, pts[i].y);
            w[i] = rational ? W(rng) : 1.0;
            poles.SetValue(i + 1, gp_Pnt(pts[i].x, pts[i].y, pts[i].z));
            wts.SetValue(i + 1, w[i]);
        }
        std::vector<double> br(spans + 1, 0.0);
        for (int i = 1; i <= spans; ++i)
            br[i] = br[i - 1] + K(rng);
        Array<double> kn(np + deg - 1);
        int at = 0;
        for (int i = 0; i < deg; ++i)
            kn[at++] = 0.0;
        for (int i = 1; i < spans; ++i)
            kn[at++] = br[i];
        for (int i = 0; i < deg; ++i)
            kn[at++] = br[spans];
        TColStd_Array1OfReal KV(1, spans + 1);
        TColStd_Array1OfInteger MV(1, spans + 1);
        for (int i = 0; i <= spans; ++i) {
            KV.SetValue(i + 1, br[i]);
            MV.SetValue(i + 1, (i == 0 || i == spans) ? deg + 1 : 1);
        }
        Handle(Geom_BSplineCurve) occ = rational ? new Geom_BSplineCurve(poles, wts, KV, MV, deg)
                                                 : new Geom_BSplineCurve(poles, KV, MV, deg);
        CPntCv3d* cv = new CPntCv3d(static_cast<short>(deg), pts, kn, rational ? &w : nullptr);
        CPntCv2d* cv2 = new CPntCv2d(static_cast<short>(deg), pts2, kn, rational ? &w : nullptr);
        What::initObj(cv);
        What::initObj(cv2);
        std::uniform_real_distribution<double> T(0.0, br[spans]);
        for (int q = 0; q < 6; ++q) {
            // Points off the curve and anywhere beside it.
            Pt3d P;
            if (q % 2) {
                gp_Pnt c = occ->Value(T(rng));
                P = Pt3d(c.X() + H(rng), c.Y() + H(rng), planar ? 0.0 : c.Z() + H(rng), 1e-12);
            } else {
                P = Pt3d(far + (np + 2) * std::fabs(J(rng)) / 1.5 - 1.0, -far + 2.0 * J(rng),
                         planar ? 0.0 : 2.0 * J(rng), 1e-12);
            }
            GeomAPI_ProjectPointOnCurve op(gp_Pnt(P.x, P.y, P.z), occ, 0.0, br[spans]);
            if (op.NbPoints() == 0)
                continue;
            const double t = op.LowerDistanceParameter();
            gp_Pnt e0 = occ->Value(0.0), e1 = occ->Value(br[spans]);
            const double ends = std::fmin(e0.Distance(gp_Pnt(P.x, P.y, P.z)), e1.Distance(gp_Pnt(P.x, P.y, P.z)));
            EXPECT_LE(cv->minDist(P, nullptr, nullptr, 0), std::fmin(op.LowerDistance(), ends) + 1e-7)
                << "curve " << k << " point " << q;
            if (t < 1e-6 || t > br[spans] - 1e-6)
                continue;
            // Only a minimum of the distance: OpenCASCADE's lowest extremum
            // may be a maximum.
            if (!isMinimum(occ, t, P))
                continue;
            ++compared;
            double tp;
            Pt3d F;
            EXPECT_EQ(cv->proj(P, tp, F, 1, 0), stOk) << "curve " << k << " point " << q;
            EXPECT_LE((P - F).norm(), op.LowerDistance() + 1e-7) << "curve " << k << " point " << q;
            if (planar) {
                const Pt2d P2(P.x, P.y, 1e-12);
                Pt2d F2;
                EXPECT_EQ(cv2->proj(P2, tp, F2, 1, 0), stOk) << "curve " << k << " point " << q;
                EXPECT_LE(std::hypot(P2.x - F2.x, P2.y - F2.y), op.LowerDistance() + 1e-7)
                    << "curve " << k << " point " << q;
            }
        }
        What::deleteObj(cv);
        What::deleteObj(cv2);
    }
    EXPECT_GT(compared, 800);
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

// A cubic Bezier with a near cusp at t = 0.2255 (least speed 0.129 against
// 16 elsewhere): a point just after the cusp lies 0.003 from the incoming
// branch, and the three sign changes of the offset next to the cusp share
// one sample interval. Every point of the curve must be found on it at its
// own parameter.
const double kCuspPoles[4][2] = {{7.1798, 4.4033}, {9.7237, 0.4338}, {5.7334, 7.5526}, {2.2210, 5.3807}};

TEST(ProjFaults, PointsNextToANearCuspLieOnTheCurve)
{
    CPntCv2d* c2 = bezier2d(kCuspPoles);
    CPntCv3d* c3 = bezier3d(kCuspPoles);
    std::vector<double> ts;
    for (int i = 0; i <= 140; ++i)
        ts.push_back(0.2 + i * 0.0005);
    for (int k = 1; k <= 12; ++k)
        for (int s : {-1, 1})
            ts.push_back(0.2255 + s * std::ldexp(0.02, -k));
    for (const double t : ts) {
        Pt2d c;
        ASSERT_EQ(c2->evalCore(t, &c, nullptr, nullptr), stOk);
        const Pt2d P(c.x, c.y, 2.4e-11);
        double tt = -1.0;
        Pt2d Q;
        EXPECT_TRUE(c2->isPtOn(P, tt, Q, nullptr)) << "t " << t << " answered " << tt;
        EXPECT_NEAR(tt, t, 1e-6) << "t " << t;
        const Pt3d P3(c.x, c.y, 0.0, 2.4e-11);
        EXPECT_LT(c3->minDist(P3, nullptr, nullptr, 0), 1e-10) << "t " << t;
    }
    What::deleteObj(c2);
    What::deleteObj(c3);
}

// Random cubic Beziers with a near cusp (the second derivative's line passes
// close to zero: C'(tc) = e with |e| up to 1e-2 of the legs), points on the
// curve graded towards the cusp (on both sides; some cusps at a sixteenth of
// the domain) and points scattered around it: a point of
// the curve is always found on it, and no distance is larger than
// OpenCASCADE's nearest foot (or an end).
TEST(ProjFaults, RandomNearCuspCubicsBesideOcc)
{
    std::mt19937 rng(1602);
    std::uniform_real_distribution<double> U(0.0, 10.0), T(0.15, 0.85), E(-1.0, 1.0), L(-7.0, -2.0);
    int onCurve = 0, compared = 0;
    for (int k = 0; k < 120; ++k) {
        // C(t) = A + B t + D t^2 + F t^3 with C'(tc) = e: B = e - 2 D tc - 3 F tc^2.
        // Every fourth cusp sits on a sixteenth of the domain, where a
        // search's samples may fall.
        const double tc = k % 4 == 0 ? std::round(T(rng) * 16.0) / 16.0 : T(rng);
        const double A[2] = {U(rng), U(rng)}, D[2] = {3.0 * E(rng) * 10.0, 3.0 * E(rng) * 10.0};
        const double F[2] = {E(rng) * 10.0, E(rng) * 10.0};
        const double eps = std::pow(10.0, L(rng));
        double B[2], p[4][2];
        for (int c = 0; c < 2; ++c) {
            B[c] = eps * 10.0 * E(rng) - 2.0 * D[c] * tc - 3.0 * F[c] * tc * tc;
            // Power form to Bezier poles.
            p[0][c] = A[c];
            p[1][c] = A[c] + B[c] / 3.0;
            p[2][c] = A[c] + 2.0 * B[c] / 3.0 + D[c] / 3.0;
            p[3][c] = A[c] + B[c] + D[c] + F[c];
        }
        TColgp_Array1OfPnt poles(1, 4);
        for (int i = 0; i < 4; ++i)
            poles.SetValue(i + 1, gp_Pnt(p[i][0], p[i][1], 0.0));
        Handle(Geom_BezierCurve) occ = new Geom_BezierCurve(poles);
        CPntCv3d* cv = bezier3d(p);
        for (int j = 0; j < 16; ++j) {
            const double t = tc + (j % 2 ? 1.0 : -1.0) * std::ldexp(0.2, -j / 2 * 3);
            if (t < 0.0 || t > 1.0)
                continue;
            Pt3d c;
            ASSERT_EQ(cv->evalCore(t, &c, nullptr, nullptr), stOk);
            const Pt3d P(c.x, c.y, 0.0, 1e-11);
            double tt = -1.0;
            Pt3d Q;
            EXPECT_TRUE(cv->isPtOn(P, tt, Q, nullptr)) << "case " << k << " t " << t << " answered " << tt;
            ++onCurve;
        }
        gp_Pnt cusp;
        occ->D0(tc, cusp);
        for (int j = 0; j < 12; ++j) {
            const double r = std::ldexp(1.0, -j);
            const Pt3d P(cusp.X() + r * E(rng), cusp.Y() + r * E(rng), 0.0, 1e-12);
            GeomAPI_ProjectPointOnCurve op(gp_Pnt(P.x, P.y, P.z), occ, 0.0, 1.0);
            double ref = std::fmin(std::hypot(P.x - p[0][0], P.y - p[0][1]), std::hypot(P.x - p[3][0], P.y - p[3][1]));
            if (op.NbPoints() > 0)
                ref = std::fmin(ref, op.LowerDistance());
            EXPECT_LE(cv->minDist(P, nullptr, nullptr, 0), ref + 1e-9) << "case " << k << " r " << r;
            ++compared;
        }
        What::deleteObj(cv);
    }
    EXPECT_GT(onCurve, 1000);
    EXPECT_EQ(compared, 120 * 12);
}
