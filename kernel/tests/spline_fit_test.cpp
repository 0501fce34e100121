// Spline fitting of curves and of point sequences: deviations measured with
// OpenCASCADE's GeomAPI_ProjectPointOnCurve, straight and degenerate
// results, the control-point budget and the split at sharp joints.
#include <gtest/gtest.h>

#include <GeomAPI_ProjectPointOnCurve.hxx>
#include <Geom_BSplineCurve.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>

#include <cmath>
#include <vector>

#include "containers/array.h"
#include "containers/list.h"
#include "containers/plist.h"
#include "kernel/algorithms/spline_fit.h"
#include "kernel/base/classes.h"
#include "kernel/base/event_version.h"
#include "kernel/base/pt_uv.h"
#include "kernel/geom/param_cv_uv.h"
#include "kernel/nurbs/cpnt_cv2d.h"
#include "kernel/nurbs/cpnt_cv3d.h"
#include "kernel/solvers/proj_curve.h"
#include "kernel/surfaces/plane_srf.h"
#include "kernel/tests/solver_shapes.h"

using solver_test::FnCv2d;
using solver_test::FnCv3d;

namespace {

// The curve as an OpenCASCADE B-spline (compact knots: the outermost knot
// at each end is not stored).
Handle(Geom_BSplineCurve) toOcc(const CPntCv3d& c)
{
    Array<Pt3d> P;
    c.getCtrlPts(P);
    Array<double> k;
    c.getKnots(k);
    std::vector<double> val;
    std::vector<int> mult;
    for (int i = 0; i < k.length(); ++i) {
        if (!val.empty() && k[i] == val.back())
            ++mult.back();
        else
            val.push_back(k[i]), mult.push_back(1);
    }
    ++mult.front();
    ++mult.back();
    TColgp_Array1OfPnt poles(1, P.length());
    for (int i = 0; i < P.length(); ++i) poles.SetValue(i + 1, gp_Pnt(P[i].x, P[i].y, P[i].z));
    TColStd_Array1OfReal K(1, int(val.size()));
    TColStd_Array1OfInteger M(1, int(val.size()));
    for (size_t i = 0; i < val.size(); ++i) K.SetValue(int(i) + 1, val[i]), M.SetValue(int(i) + 1, mult[i]);
    return new Geom_BSplineCurve(poles, K, M, c.n());
}

FnCv3d helix()
{
    return FnCv3d(
        [](double t, Vect3d& p, Vect3d& d1, Vect3d& d2) {
            p = Vect3d(std::cos(t), std::sin(t), t / 2);
            d1 = Vect3d(-std::sin(t), std::cos(t), 0.5);
            d2 = Vect3d(-std::cos(t), -std::sin(t), 0.0);
        },
        0.0, 4 * M_PI);
}

void release(What* w)
{
    if (w) What::deleteObj(w);
}

TEST(SplineFit, HelixWithinTolerance)
{
    FnCv3d h = helix();
    const double tol = 1e-4;
    for (int derivMode : {0, 1}) {
        Status st = stFailure;
        ParamCv3d* f = fitCvBySpline(h, st, tol, 1000, derivMode, nullptr, 0, 0);
        ASSERT_EQ(st, stOk);
        ASSERT_NE(f, nullptr);
        ASSERT_TRUE(f->isDerivedFrom(clCPntCv3d));
        EXPECT_GE(f->error(), tol * 0.999);
        Handle(Geom_BSplineCurve) oc = toOcc(*static_cast<CPntCv3d*>(f));
        double worst = 0.0;
        for (int i = 0; i <= 10000; ++i) {
            Pt3d p;
            h.evalCore(4 * M_PI * i / 10000.0, &p, nullptr, nullptr);
            GeomAPI_ProjectPointOnCurve pr(gp_Pnt(p.x, p.y, p.z), oc);
            ASSERT_GT(pr.NbPoints(), 0);
            worst = std::max(worst, pr.LowerDistance());
        }
        EXPECT_LT(worst, 1.5 * tol) << derivMode;
        release(f);
    }
}

TEST(SplineFit, StraightCurves)
{
    FnCv3d line(
        [](double t, Vect3d& p, Vect3d& d1, Vect3d& d2) {
            p = Vect3d(1 + t, 2 * t, -t);
            d1 = Vect3d(1, 2, -1);
            d2 = Vect3d(0, 0, 0);
        },
        0.0, 3.0, false, 1e-10, true);
    Status st = stFailure;
    ParamCv3d* a = fitCvBySpline(line, st, 1e-4, 100, 0, nullptr, 0, 0);
    ASSERT_EQ(st, stOk);
    EXPECT_TRUE(a->isA(clLine3d));
    release(a);
    ParamCv3d* b = fitCvBySpline(line, st, 1e-4, 100, 0, nullptr, 1, 0);
    ASSERT_EQ(st, stOk);
    ASSERT_TRUE(b->isDerivedFrom(clCPntCv3d));
    EXPECT_EQ(static_cast<CPntCv3d*>(b)->np(), 2);
    release(b);
    // A straight curve not flagged as one comes out straight too.
    FnCv3d plain(line.fn, 0.0, 3.0);
    ParamCv3d* c = fitCvBySpline(plain, st, 1e-4, 100, 0, nullptr, 0, 0);
    ASSERT_EQ(st, stOk);
    EXPECT_TRUE(c->isLine());
    release(c);
}

TEST(SplineFit, BudgetGivesWarningAndDeviation)
{
    FnCv3d h = helix();
    Status st = stOk;
    double dev = -1.0;
    ParamCv3d* f = fitCvBySpline(h, st, 1e-6, 6, 1, &dev, 0, 1);
    EXPECT_EQ(st, stFitTolerance);
    ASSERT_NE(f, nullptr);
    EXPECT_GT(dev, 1e-6);
    EXPECT_TRUE(std::isfinite(dev));
    release(f);
}

TEST(SplineFit, PlaneCurve)
{
    FnCv2d c(
        [](double t, Vect2d& p, Vect2d& d1, Vect2d& d2) {
            p = Vect2d(t, std::sin(t));
            d1 = Vect2d(1, std::cos(t));
            d2 = Vect2d(0, -std::sin(t));
        },
        0.0, 6.0);
    Status st = stFailure;
    ParamCv2d* f = fitCvBySpline(c, st, 1e-5, 500, 0, nullptr, 0, 0);
    ASSERT_EQ(st, stOk);
    ASSERT_NE(f, nullptr);
    // Sample the fit against the sine: every fit point lies near the curve.
    for (int i = 0; i <= 200; ++i) {
        Pt2d p;
        const double s = f->t0() + (f->t1() - f->t0()) * i / 200.0;
        ASSERT_EQ(f->evalCore(s, &p, nullptr, nullptr), stOk);
        EXPECT_LT(std::fabs(p.y - std::sin(p.x)), 2e-5) << i;
    }
    release(f);
}

TEST(SplineFit, NurbsToSplinePieces)
{
    PList<ParamCv3d*> out;
    // A polyline with one corner: two straight pieces.
    Array<Pt3d> P(3);
    P[0] = Pt3d(0, 0, 0), P[1] = Pt3d(1, 0, 0), P[2] = Pt3d(1, 1, 0);
    Array<double> k(3);
    k[0] = 0, k[1] = 1, k[2] = 2;
    CPntCv3d poly(1, P, k, nullptr);
    EXPECT_EQ(gkNurbsToSpline(poly, out, 1e-4), stOk);
    ASSERT_EQ(out.length(), 2);
    for (int i = 0; i < out.length(); ++i) release(out[i]);
    out.clear();
    // A spline is refused.
    Array<Pt3d> Q(5);
    for (int i = 0; i < 5; ++i) Q[i] = Pt3d(i, i % 2, 0);
    Array<double> kq(6);
    const double kv[6] = {0, 0, 0, 1, 1, 1};
    for (int i = 0; i < 6; ++i) kq[i] = kv[i];
    Array<Pt3d> Q4(4);
    for (int i = 0; i < 4; ++i) Q4[i] = Q[i];
    CPntCv3d spl(3, Q4, kq, nullptr);
    EXPECT_EQ(gkNurbsToSpline(spl, out, 1e-4), stOutOfRange);
    EXPECT_EQ(out.length(), 0);
}

// A curve whose evaluation fails: the failure is reported, not hidden.
class BrokenCv : public FnCv3d {
public:
    BrokenCv() : FnCv3d(helix()) {}
    Status evalCore(double t, Pt3d* p, Vect3d* d1, Vect3d* d2) const override
    {
        if (t > 1.0) return stNoConvergence;
        return FnCv3d::evalCore(t, p, d1, d2);
    }
    What* clone(int) const override { return new BrokenCv(*this); }
};

TEST(SplineFit, NurbsToSplineReportsFailingPiece)
{
    BrokenCv b;
    PList<ParamCv3d*> out;
    EXPECT_EQ(gkNurbsToSpline(b, out, 1e-4), stNoConvergence);
    EXPECT_EQ(out.length(), 0);
}

TEST(SplineFit, PointSequences)
{
    List<Pt3d> pts;
    for (int i = 0; i < 200; ++i) {
        const double x = 0.05 * i;
        pts.append(Pt3d(x, std::sin(x), 0.0));
    }
    const double tol = 1e-4;
    Status st = stFailure;
    ParamCv3d* f = fitPtsBySpline(pts, nullptr, nullptr, nullptr, st, pfmDirections, tol, nullptr, nullptr);
    ASSERT_EQ(st, stOk);
    ASSERT_TRUE(f->isDerivedFrom(clCPntCv3d));
    Handle(Geom_BSplineCurve) oc = toOcc(*static_cast<CPntCv3d*>(f));
    for (int i = 0; i < pts.length(); ++i) {
        GeomAPI_ProjectPointOnCurve pr(gp_Pnt(pts[i].x, pts[i].y, pts[i].z), oc);
        ASSERT_GT(pr.NbPoints(), 0);
        EXPECT_LT(pr.LowerDistance(), tol) << i;
    }
    EXPECT_LT(static_cast<CPntCv3d*>(f)->np(), 60);
    release(f);
    // Two coincident points: a degenerate curve; along the chord: a line.
    List<Pt3d> two;
    two.append(Pt3d(1, 1, 1));
    two.append(Pt3d(1, 1, 1));
    ParamCv3d* d = fitPtsBySpline(two, nullptr, nullptr, nullptr, st, pfmDirections, tol, nullptr, nullptr);
    ASSERT_EQ(st, stOk);
    Pt3d a, b;
    d->evalCore(d->t0(), &a, nullptr, nullptr);
    d->evalCore(d->t1(), &b, nullptr, nullptr);
    EXPECT_EQ((a - b).norm(), 0.0);
    release(d);
    two[1] = Pt3d(3, 1, 1);
    const Vect3d along(5, 0, 0);
    ParamCv3d* l = fitPtsBySpline(two, nullptr, &along, nullptr, st, pfmDirections, tol, nullptr, nullptr);
    ASSERT_EQ(st, stOk);
    EXPECT_TRUE(l->isA(clLine3d));
    release(l);
    // Noise with a tight tolerance: the subset grows until the spline
    // passes through (nearly) every point.
    List<Pt3d> noisy;
    for (int i = 0; i < 300; ++i) noisy.append(Pt3d(0.1 * i, 0.01 * ((i * 7919) % 13), 0.0));
    ParamCv3d* all = fitPtsBySpline(noisy, nullptr, nullptr, nullptr, st, pfmFullDerivs, 1e-9, nullptr, nullptr);
    ASSERT_EQ(st, stOk);
    ASSERT_TRUE(all->isDerivedFrom(clCPntCv3d));
    Handle(Geom_BSplineCurve) on = toOcc(*static_cast<CPntCv3d*>(all));
    for (int i = 0; i < noisy.length(); i += 7) {
        GeomAPI_ProjectPointOnCurve pr(gp_Pnt(noisy[i].x, noisy[i].y, noisy[i].z), on);
        ASSERT_GT(pr.NbPoints(), 0);
        EXPECT_LT(pr.LowerDistance(), 1e-9) << i;
    }
    release(all);
    // Plane points with parameters of their own.
    List<Pt2d> p2;
    Array<double> u(80);
    for (int i = 0; i < 80; ++i) {
        u[i] = i;
        p2.append(Pt2d(std::cos(0.05 * i), std::sin(0.05 * i)));
    }
    ParamCv2d* c2 = fitPtsBySpline(p2, &u, nullptr, nullptr, st, pfmFullDerivs, 1e-6, nullptr, nullptr);
    ASSERT_EQ(st, stOk);
    for (int i = 0; i < 80; ++i) {
        Pt2d q;
        ASSERT_EQ(c2->evalCore(u[i], &q, nullptr, nullptr), stOk);
        EXPECT_LT((q - p2[i]).norm(), 1e-6) << i;
    }
    release(c2);
}

// Points on a surface: the (u, v) are interpolated, the deviations measured
// in 3D; data of versions without the right derivative lengths drop the
// second derivatives.
TEST(SplineFit, PointsOnSurfaceUnderBothVersionAnswers)
{
    PlaneSrf* pl = new PlaneSrf(Pt3d(0, 0, 0), Vect3d(4, 0, 1), Vect3d(0, 3, 0));
    pl->addUse();
    List<Pt3d> p3;
    List<PtUV> uvs;
    for (int i = 0; i < 40; ++i) {
        const double s = i / 39.0;
        const Pt2d w(0.1 + 0.8 * s, 0.5 + 0.3 * std::sin(3 * s));
        Pt3d P;
        ASSERT_EQ(pl->evalCore(w, &P, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), stOk);
        p3.append(P);
        uvs.append(PtUV(w, pl, 1e-12));
    }
    Array<double> u(40);
    u[0] = 0.0;
    for (int i = 1; i < 40; ++i) u[i] = u[i - 1] + (p3[i] - p3[i - 1]).norm();
    const Vect2d T(0.8, 0.9), S(0.0, 50.0);
    const double tol = 1e-5;
    const int saved = GkEventVersion::splineMode();
    for (int sw : {1, 2}) {
        GkEventVersion::splineMode(sw);
        const bool right = GkEventVersion::rightUVSplDerLen();
        EXPECT_EQ(right, sw == 2);
        Status st = stFailure;
        ParamCvUV* r = fitPtsOnSrf(p3, nullptr, uvs, &T, nullptr, st, pfmDirections, tol, &S, nullptr, 0);
        ASSERT_EQ(st, stOk);
        ASSERT_NE(r, nullptr);
        ASSERT_NE(r->cv2d(), nullptr);
        for (int i = 0; i < 40; ++i) {
            Pt3d q;
            ASSERT_EQ(evalCvOnSrf(*r->cv2d(), *pl, u[i], q, nullptr), stOk);
            EXPECT_LT((q - p3[i]).norm(), tol) << sw << " " << i;
        }
        Pt2d p;
        Vect2d d1, d2;
        ASSERT_EQ(r->cv2d()->evalCore(0.0, &p, &d1, &d2), stOk);
        if (right)
            EXPECT_LT((d2 - S).norm(), 1e-6);
        else
            EXPECT_GT((d2 - S).norm(), 1.0);
        What::deleteObj(r);
    }
    GkEventVersion::splineMode(saved);
    What::deleteObj(pl);
}

// A curve in a plane's parameter plane: the fit follows its 3D image.
TEST(SplineFit, CurveInParameterPlane)
{
    PlaneSrf* pl = new PlaneSrf(Pt3d(0, 0, 0), Vect3d(4, 0, 1), Vect3d(0, 3, 0));
    pl->addUse();
    // A quintic wave in the parameter plane (its image on the plane is exact).
    Array<Pt2d> cp(6);
    for (int i = 0; i < 6; ++i) cp[i] = Pt2d(0.1 + 0.16 * i, 0.5 + ((i % 2) ? 0.35 : -0.35));
    CPntCv2d* f = new CPntCv2d(cp);
    ParamCvUV* c = new ParamCvUV(f, pl, 1e-10);
    c->addUse();
    const double tol = 1e-4;
    Status st = stFailure;
    ParamCvUV* r = fitCvBySpline(*c, st, tol, 500, 0, nullptr, 0, 0);
    ASSERT_EQ(st, stOk);
    ASSERT_NE(r, nullptr);
    EXPECT_GE(r->error(), tol * 0.999);
    ParamCv3d* img = gkCreaCv3dFromUV(*c);
    ASSERT_NE(img, nullptr);
    img->addUse();
    for (int i = 0; i <= 400; ++i) {
        const double t = r->t0() + (r->t1() - r->t0()) * i / 400.0;
        Pt2d w;
        ASSERT_EQ(r->cv2d()->evalCore(t, &w, nullptr, nullptr), stOk);
        Pt3d P, foot;
        ASSERT_EQ(pl->evalCore(w, &P, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), stOk);
        double tf = 0.0;
        ASSERT_EQ(projCvGlobal(*img, P, 1, tf, foot, 0, 0), stOk);
        EXPECT_LT((P - foot).norm(), 1.5 * tol) << i;
    }
    What::deleteObj(img);
    What::deleteObj(r);
    What::deleteObj(c);
    What::deleteObj(pl);
}

}  // namespace
