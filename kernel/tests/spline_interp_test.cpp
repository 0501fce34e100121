// Cubic spline interpolation through points: random points against
// OpenCASCADE's GeomAPI_Interpolate, the end conditions and modes, the
// homogeneous form and the refusal of unusable input.
#include <gtest/gtest.h>

#include <GeomAPI_Interpolate.hxx>
#include <Geom_BSplineCurve.hxx>
#include <TColStd_HArray1OfReal.hxx>
#include <TColgp_HArray1OfPnt.hxx>
#include <gp_Vec.hxx>

#include <cmath>
#include <random>

#include "containers/array.h"
#include "containers/list.h"
#include "kernel/algorithms/spline_interp.h"
#include "kernel/base/pt3d.h"
#include "kernel/base/vect3d.h"
#include "kernel/nurbs/cpnt_cv2d.h"
#include "kernel/nurbs/cpnt_cv3d.h"

namespace {

Pt3d ev(const CPntCv3d& c, double u, Vect3d* d1 = nullptr, Vect3d* d2 = nullptr)
{
    Pt3d p;
    EXPECT_EQ(c.evalCore(u, &p, d1, d2), stOk);
    return p;
}

double dist(const Pt3d& a, const Pt3d& b) { return (a - b).norm(); }

void release(What* w)
{
    if (w) What::deleteObj(w);
}

TEST(SplineInterp, RandomPointsMatchOpenCascadeAndAreC2)
{
    std::mt19937 rng(1717);
    std::uniform_real_distribution<double> U(-10.0, 10.0);
    const int n = 50;
    List<Pt3d> pts;
    Handle(TColgp_HArray1OfPnt) P = new TColgp_HArray1OfPnt(1, n);
    for (int i = 0; i < n; ++i) {
        Pt3d p(U(rng), U(rng), U(rng));
        pts.append(p);
        P->SetValue(i + 1, gp_Pnt(p.x, p.y, p.z));
    }
    Array<double> knots;
    ASSERT_EQ(splineKnotsByChord(pts, knots), stOk);
    ASSERT_EQ(knots.length(), n + 4);
    Handle(TColStd_HArray1OfReal) T = new TColStd_HArray1OfReal(1, n);
    for (int i = 0; i < n; ++i) T->SetValue(i + 1, knots[i + 2]);
    const Vect3d t0(3.0, -1.0, 2.0), t1(-2.0, 0.5, 1.0);

    Status st = stFailure;
    CPntCv3d* cv = gkSpline(pts, knots, st, &t0, &t1);
    ASSERT_EQ(st, stOk);
    ASSERT_NE(cv, nullptr);

    GeomAPI_Interpolate occ(P, T, Standard_False, 1e-12);
    occ.Load(gp_Vec(t0.x, t0.y, t0.z), gp_Vec(t1.x, t1.y, t1.z), Standard_False);
    occ.Perform();
    ASSERT_TRUE(occ.IsDone());
    Handle(Geom_BSplineCurve) oc = occ.Curve();

    for (int i = 0; i < n; ++i) {
        const Pt3d q = ev(*cv, knots[i + 2]);
        EXPECT_LT(dist(q, pts[i]), 1e-12 * (1.0 + 10.0)) << i;
    }
    const double L = knots[n + 1];
    double worst = 0.0;
    for (int s = 0; s <= 1000; ++s) {
        const double u = L * s / 1000.0;
        const gp_Pnt o = oc->Value(u);
        worst = std::max(worst, dist(ev(*cv, u), Pt3d(o.X(), o.Y(), o.Z())));
    }
    EXPECT_LT(worst, 1e-10);
    // End tangents as given, second derivative continuous at every knot.
    Vect3d d1;
    ev(*cv, 0.0, &d1);
    EXPECT_LT((d1 - t0).norm(), 1e-9);
    ev(*cv, L, &d1);
    EXPECT_LT((d1 - t1).norm(), 1e-9);
    for (int i = 1; i + 1 < n; ++i) {
        Vect3d l1, r1, l2, r2;
        ASSERT_EQ(cv->leftRightDers(knots[i + 2], l1, r1, l2, r2, nullptr), stOk);
        EXPECT_LT((l2 - r2).norm(), 1e-7 * (1.0 + l2.norm())) << i;
        EXPECT_LT((l1 - r1).norm(), 1e-9 * (1.0 + l1.norm())) << i;
    }
    release(cv);
}

// Table of the small cases of the end conditions.
TEST(SplineInterp, EndConditionCases)
{
    // Two points: control points at thirds.
    {
        List<Pt3d> pts;
        pts.append(Pt3d(0, 0, 0));
        pts.append(Pt3d(3, 6, 9));
        Status st = stFailure;
        CPntCv3d* cv = gkSpline(splCircle, splChord, pts, st, nullptr, nullptr);
        ASSERT_EQ(st, stOk);
        Array<Pt3d> c;
        cv->getCtrlPts(c);
        ASSERT_EQ(c.length(), 4);
        for (int i = 0; i < 4; ++i) EXPECT_LT(dist(c[i], Pt3d(i, 2 * i, 3 * i)), 1e-14) << i;
        release(cv);
    }
    // Collinear points at 0, 1, 3: knots 0 0 0 1 3 3 3 and free ends.
    {
        List<Pt3d> pts;
        pts.append(Pt3d(0, 0, 0));
        pts.append(Pt3d(0.6, 0.8, 0));
        pts.append(Pt3d(1.8, 2.4, 0));
        Array<double> k;
        ASSERT_EQ(splineKnotsByChord(pts, k), stOk);
        const double want[7] = {0, 0, 0, 1, 3, 3, 3};
        ASSERT_EQ(k.length(), 7);
        for (int i = 0; i < 7; ++i) EXPECT_NEAR(k[i], want[i], 1e-15);
        Status st = stFailure;
        CPntCv3d* cv = gkSpline(splCircle, splCircle, pts, k, st, nullptr, nullptr, nullptr, nullptr);
        ASSERT_EQ(st, stOk);
        Vect3d d1, d2;
        ev(*cv, 0.0, &d1, &d2);
        EXPECT_LT(d2.norm(), 1e-12);
        ev(*cv, 3.0, &d1, &d2);
        EXPECT_LT(d2.norm(), 1e-12);
        release(cv);
    }
    // A start second derivative adds the knot u0 + (u1 - u0)/3.
    {
        List<Pt3d> pts;
        for (int i = 0; i < 5; ++i) pts.append(Pt3d(i, std::sin(i), 0.1 * i * i));
        Array<double> u(5);
        for (int i = 0; i < 5; ++i) u[i] = 2.0 * i;
        const Vect3d T(2, 1, 0), S(0, 3, -1);
        Status st = stFailure;
        CPntCv3d* cv = splineByParams3d(pts, u, st, &T, nullptr, &S, nullptr);
        ASSERT_EQ(st, stOk);
        Array<double> k;
        cv->getKnots(k);
        ASSERT_EQ(k.length(), 5 + 4 + 1);
        EXPECT_NEAR(k[3], 2.0 / 3.0, 1e-15);
        EXPECT_EQ(cv->np(), 5 + 3);
        Vect3d d1, d2;
        ev(*cv, 0.0, &d1, &d2);
        EXPECT_LT((d1 - T).norm(), 1e-12);
        EXPECT_LT((d2 - S).norm(), 1e-10);
        for (int i = 0; i < 5; ++i) EXPECT_LT(dist(ev(*cv, u[i]), pts[i]), 1e-12);
        release(cv);
    }
}

TEST(SplineInterp, PolynomialModesReproduceEndDerivatives)
{
    // Mode 3 on a parabola, mode 4 on a quintic, non-uniform parameters.
    struct Case {
        gkSplineMode mode;
        int n;
        int deg;
    } cases[] = {{splPoly3, 3, 2}, {splPoly3, 6, 2}, {splPoly5, 6, 5}, {splPoly5, 9, 5}};
    for (const Case& c : cases) {
        auto f = [&](double t) {
            return c.deg == 2 ? Pt3d(t, t * t - 1.0, 0.5 * t) : Pt3d(t, std::pow(t, 5) - t * t, t * t * t);
        };
        auto df = [&](double t) {
            return c.deg == 2 ? Vect3d(1.0, 2 * t, 0.5) : Vect3d(1.0, 5 * std::pow(t, 4) - 2 * t, 3 * t * t);
        };
        List<Pt3d> pts;
        Array<double> u(c.n);
        for (int i = 0; i < c.n; ++i) {
            u[i] = i + 0.1 * i * i;
            pts.append(f(u[i]));
        }
        Array<double> k(c.n + 4);
        for (int i = 0; i < c.n + 4; ++i) k[i] = u[std::min(std::max(i - 2, 0), c.n - 1)];
        Array<Pt3d> ctrl(c.n + 2);
        Vers3d wrong(0, 0, 1);
        ASSERT_EQ(gkSpline(c.mode, c.mode, pts, k, ctrl, &wrong, nullptr, nullptr, nullptr), stOk);
        CPntCv3d cv(3, ctrl, k, nullptr);
        Vect3d d1;
        ev(cv, u[0], &d1);
        EXPECT_LT((d1 - df(u[0])).norm(), 1e-9 * (1 + d1.norm())) << c.n;
        ev(cv, u[c.n - 1], &d1);
        EXPECT_LT((d1 - df(u[c.n - 1])).norm(), 1e-9 * (1 + d1.norm())) << c.n;
        // The second-derivative estimate is exact on the parabola too.
        const Vect3d s2 = gkQFreeEnd2ndDeriv(splPoly3, pts, u, false, true, Vect3d());
        if (c.deg == 2) {
            EXPECT_LT((s2 - Vect3d(0, 2, 0)).norm(), 1e-9);
        }
    }
}

TEST(SplineInterp, ClosedListJointDirections)
{
    List<Pt3d> pts;
    for (int i = 0; i <= 6; ++i) {
        const double a = 2 * M_PI * i / 6 + 0.2 * std::sin(i);
        pts.append(Pt3d(2 * std::cos(a), 2 * std::sin(a), 0.0));
    }
    pts[6] = pts[0];
    for (gkSplineMode bm : {splCircle, splChord}) {
        Status st = stFailure;
        CPntCv3d* cv = gkSpline(bm, splCircle, pts, st, nullptr, nullptr);
        ASSERT_EQ(st, stOk);
        Vect3d a, b;
        ev(*cv, cv->t0(), &a);
        ev(*cv, cv->t1(), &b);
        const double c = dot(a, b) / (a.norm() * b.norm());
        EXPECT_NEAR(c, bm == splCircle ? 1.0 : -1.0, 1e-12);
        release(cv);
    }
}

TEST(SplineInterp, HomogeneousPoints)
{
    List<Pt3d> e;
    List<LtPt4d> h;
    for (int i = 0; i < 6; ++i) {
        e.append(Pt3d(i, std::cos(i), 0.3 * i));
        h.append(LtPt4d(i, std::cos(i), 0.3 * i, 1.0));
    }
    Array<double> k;
    ASSERT_EQ(splineKnotsByChord(e, k), stOk);
    Array<Pt3d> c3(8);
    Array<LtPt4d> c4(8);
    const Vect3d T(1, 0, 0), T2(0, 1, 1);
    ASSERT_EQ(gkSpline(e, k, c3, &T, &T2), stOk);
    ASSERT_EQ(gkSpline(h, k, c4, &T, &T2), stOk);
    for (int i = 0; i < 8; ++i) {
        EXPECT_NEAR(c4[i].x, c3[i].x, 1e-12);
        EXPECT_NEAR(c4[i].y, c3[i].y, 1e-12);
        EXPECT_NEAR(c4[i].w, 1.0, 1e-12);
    }
    // Weight 2 on the second point halves the first step along the tangent.
    List<LtPt4d> h2 = h;
    h2[1] = LtPt4d(2 * h[1].x, 2 * h[1].y, 2 * h[1].z, 2.0);
    Array<LtPt4d> c5(8);
    ASSERT_EQ(gkSpline(h2, k, c5, &T, &T2), stOk);
    EXPECT_NEAR(c5[1].x - c5[0].x, 0.5 * (c4[1].x - c4[0].x), 1e-12);
    // Two points without directions: thirds, weights included.
    List<LtPt4d> two;
    two.append(LtPt4d(0, 0, 0, 1));
    two.append(LtPt4d(6, 3, 0, 3));
    Array<double> k2(6);
    for (int i = 0; i < 6; ++i) k2[i] = i < 3 ? 0.0 : 1.0;
    Array<LtPt4d> c6(4);
    ASSERT_EQ(gkSpline(splCircle, splCircle, two, k2, c6, 1e-6, nullptr, nullptr), stOk);
    EXPECT_NEAR(c6[1].x, 2.0, 1e-15);
    EXPECT_NEAR(c6[2].w, 1.0 + 4.0 / 3.0, 1e-15);
}

// Unusable input is refused with nothing written.
TEST(SplineInterp, RefusesUnusableInput)
{
    List<Pt3d> one;
    one.append(Pt3d(1, 2, 3));
    Status st = stOk;
    EXPECT_EQ(gkSpline(splCircle, splCircle, one, st, nullptr, nullptr), nullptr);
    EXPECT_EQ(st, stFailure);

    List<Pt3d> pts;
    for (int i = 0; i < 4; ++i) pts.append(Pt3d(i, i * i, 0));
    Array<double> bad(8);
    const double kv[8] = {0, 0, 0, 1, 1, 2, 2, 2};
    for (int i = 0; i < 8; ++i) bad[i] = kv[i];
    Array<Pt3d> ctrl(6, Pt3d(7, 7, 7));
    EXPECT_EQ(gkSpline(pts, bad, ctrl, nullptr, nullptr), stPointsCoincide);
    EXPECT_EQ(ctrl[2].x, 7.0);
    Array<double> u(4);
    u[0] = 0, u[1] = 1, u[2] = 1, u[3] = 2;
    EXPECT_EQ(splineByParams3d(pts, u, st, nullptr, nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(st, stPointsCoincide);
    // Wrong array sizes.
    Array<double> k;
    ASSERT_EQ(splineKnotsByChord(pts, k), stOk);
    Array<Pt3d> small(3);
    EXPECT_EQ(gkSpline(pts, k, small, nullptr, nullptr), stFailure);
    Array<double> shortK(5);
    EXPECT_EQ(gkSpline(pts, shortK, ctrl, nullptr, nullptr), stFailure);
    EXPECT_EQ(ctrl[2].x, 7.0);
    // Coincident consecutive points with chordal knots.
    List<Pt3d> dup = pts;
    dup[2] = dup[1];
    EXPECT_EQ(gkSpline(splCircle, splCircle, dup, st, nullptr, nullptr), nullptr);
    EXPECT_EQ(st, stCoincidentPoints);
    // A zero weight.
    List<LtPt4d> h;
    for (int i = 0; i < 4; ++i) h.append(LtPt4d(i, 0, 0, i == 2 ? 0.0 : 1.0));
    Array<LtPt4d> hc(6);
    EXPECT_EQ(gkSpline(h, k, hc, nullptr, nullptr), stSingular);
    Array<LtPt4d> hs(3);
    EXPECT_EQ(gkSpline(h, k, hs, nullptr, nullptr), stFailure);
}

TEST(SplineInterp, PlaneCurvesAndEstimateForm)
{
    List<Pt2d> pts;
    for (int i = 0; i < 7; ++i) pts.append(Pt2d(i, std::sin(0.7 * i)));
    Status st = stFailure;
    CPntCv2d* cv = gkSpline(splCircle, splCircle, pts, st, nullptr, nullptr);
    ASSERT_EQ(st, stOk);
    Array<double> k;
    ASSERT_EQ(splineKnotsByChord(pts, k), stOk);
    for (int i = 0; i < 7; ++i) {
        Pt2d p;
        ASSERT_EQ(cv->evalCore(k[i + 2], &p, nullptr, nullptr), stOk);
        EXPECT_LT((p - pts[i]).norm(), 1e-12);
    }
    release(cv);
    // Estimate form with a natural start and a given end tangent.
    Array<double> kk;
    Array<Pt2d> ctrl;
    const Vect2d T(1, 0);
    ASSERT_EQ(gkSpline(splNatural, nullptr, splCircle, &T, false, pts, kk, ctrl), stOk);
    ASSERT_EQ(ctrl.length(), 9);
    CPntCv2d c2(3, ctrl, kk, nullptr);
    Vect2d d1, d2;
    Pt2d p;
    c2.evalCore(kk.last(), &p, &d1, nullptr);
    EXPECT_LT((d1 - T).norm(), 1e-12);
    c2.evalCore(0.0, &p, &d1, &d2);
    EXPECT_LT(d2.norm(), 1e-9);
}

}  // namespace
