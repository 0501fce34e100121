// Minimum distances of curves and surfaces: closed forms (crossing plan
// views, a segment over a plane, a line past a cylinder, two spheres),
// random pairs against OpenCASCADE's extrema, touching inputs, failing
// inputs and the small helpers of the descents.
#include <gtest/gtest.h>

#include <GeomAPI_ExtremaCurveCurve.hxx>
#include <GeomAPI_ExtremaCurveSurface.hxx>
#include <GeomAPI_ProjectPointOnCurve.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_BSplineSurface.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <TColgp_Array2OfPnt.hxx>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <random>

#include "containers/array.h"
#include "containers/bi_array.h"
#include "kernel/algorithms/min_dist.h"
#include "kernel/base/pt2d.h"
#include "kernel/base/vect2d.h"
#include "kernel/curves/line3d.h"
#include "kernel/nurbs/cpnt_cv3d.h"
#include "kernel/nurbs/cpnt_srf.h"
#include "kernel/surfaces/plane_srf.h"
#include "kernel/tests/solver_shapes.h"
#include "kernel/tests/uv_fixtures.h"

using solver_test::FnCv3d;

namespace {

constexpr double kAng = 1e-12;
constexpr double kDistTol = 1e-14;

// Cubic clamped uniform knots in the compact form for np control points.
Array<double> cubicKnots(int np)
{
    Array<double> k(np + 2);
    const int spans = np - 3;
    for (int i = 0; i < k.length(); ++i) k[i] = i < 3 ? 0.0 : (i >= k.length() - 3 ? spans : i - 2);
    return k;
}

// A full circle of radius r at height z as a rational quadratic net row.
const double kH = std::sqrt(0.5);
const double kCx[9] = {1, 1, 0, -1, -1, -1, 0, 1, 1}, kCy[9] = {0, 1, 1, 1, 0, -1, -1, -1, 0};
const double kCw[9] = {1, kH, 1, kH, 1, kH, 1, kH, 1};

Array<double> circleKnots()
{
    Array<double> k(10);
    const double v[10] = {0, 0, 0.25, 0.25, 0.5, 0.5, 0.75, 0.75, 1, 1};
    for (int i = 0; i < 10; ++i) k[i] = v[i];
    return k;
}

CPntSrf* nurbsCylinder(double r, double z0, double z1)
{
    BiArray<Pt3d> net(2, 9);
    BiArray<double> w(2, 9);
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 9; ++i) net(j, i) = Pt3d(r * kCx[i], r * kCy[i], j ? z1 : z0), w(j, i) = kCw[i];
    Array<double> kv(2);
    kv[0] = 0, kv[1] = 1;
    return new CPntSrf(2, 1, net, circleKnots(), kv, &w, 1e-12);
}

CPntSrf* nurbsSphere(const Pt3d& c)
{
    const double px[5] = {0, 1, 1, 1, 0}, pz[5] = {-1, -1, 0, 1, 1}, pw[5] = {1, kH, 1, kH, 1};
    BiArray<Pt3d> net(5, 9);
    BiArray<double> w(5, 9);
    for (int j = 0; j < 5; ++j)
        for (int i = 0; i < 9; ++i)
            net(j, i) = Pt3d(c.x + px[j] * kCx[i], c.y + px[j] * kCy[i], c.z + pz[j]), w(j, i) = kCw[i] * pw[j];
    Array<double> kv(6);
    const double v[6] = {0, 0, 0.5, 0.5, 1, 1};
    for (int i = 0; i < 6; ++i) kv[i] = v[i];
    return new CPntSrf(2, 2, net, circleKnots(), kv, &w, 1e-12);
}

TEST(MinDist, ClosedForms)
{
    // Two cubics in z = 0 and z = 1 whose plan views cross at (2, 0).
    Array<Pt3d> a(4), b(4);
    for (int i = 0; i < 4; ++i) {
        a[i] = Pt3d(i * 4.0 / 3, 0.3 * std::sin(i), 0.0);
        b[i] = Pt3d(2 + 0.2 * std::cos(i), -2 + i * 4.0 / 3, 1.0);
    }
    CPntCv3d* ca = new CPntCv3d(a);
    CPntCv3d* cb = new CPntCv3d(b);
    double dist = -1;
    Pt3d p1, p2;
    Array<double> par;
    ASSERT_EQ(gkCvCvDist(kAng, kDistTol, 10, *ca, *cb, dist, p1, p2, par), 0);
    EXPECT_NEAR(dist, 1.0, 1e-8);
    EXPECT_NEAR(p1.x, p2.x, 1e-4);
    EXPECT_NEAR(p1.y, p2.y, 1e-4);
    EXPECT_NEAR(p2.z - p1.z, 1.0, 1e-12);

    // A segment above a plane: the start is nearest (clamped end).
    Line3d seg(Pt3d(0, 0, 3), Pt3d(0, 0, 10), 0.0, 0.0);
    PlaneSrf* pl = new PlaneSrf(Pt3d(-5, -5, 0), Vect3d(10, 0, 0), Vect3d(0, 10, 0));
    double t = -1;
    Pt2d uv;
    ASSERT_EQ(gkCvSrfDist(kAng, kDistTol, 10, seg, *pl, dist, p1, p2, t, uv), 0);
    EXPECT_NEAR(dist, 9.0, 1e-8);
    EXPECT_NEAR(p1.z, 3.0, 1e-9);
    EXPECT_NEAR(t, 0.0, 1e-9);

    // A line past a cylinder of radius 2 about the z axis.
    Line3d ln(Pt3d(-6, 5, 0.5), Pt3d(7, 5, 0.5), 0.0, 0.0);
    CPntSrf* cyl = nurbsCylinder(2.0, -3.0, 3.0);
    ASSERT_EQ(gkCvSrfDist(kAng, kDistTol, 10, ln, *cyl, dist, p1, p2, t, uv), 0);
    EXPECT_NEAR(dist, 9.0, 1e-8);
    EXPECT_NEAR(p2.y, 2.0, 1e-4);

    // Two spheres of radius 1 with centres 5 apart.
    CPntSrf* s1 = nurbsSphere(Pt3d(0, 0, 0));
    CPntSrf* s2 = nurbsSphere(Pt3d(3, 4, 0.0));
    // The descent moves both points towards the midpoint by tangent-plane
    // steps, which overshoot on convex surfaces facing each other (by the
    // ratio of the midpoint's distance from the centre to the radius) and
    // are damped: it converges linearly, so 50 iterations from a 39 x 39
    // grid reach 1e-7, not the 1e-8 of the other cases.
    ASSERT_EQ(gkSrfSrfDist(kAng, kDistTol, 40, *s1, *s2, dist, p1, p2, par), 0);
    EXPECT_NEAR(dist, 9.0, 1e-7);
    EXPECT_NEAR((p1 - Pt3d(0.6, 0.8, 0)).norm(), 0.0, 1e-4);
    What::deleteObj(ca);
    What::deleteObj(cb);
    What::deleteObj(pl);
    What::deleteObj(cyl);
    What::deleteObj(s1);
    What::deleteObj(s2);
}

TEST(MinDist, TouchingAndFailingInputs)
{
    // Crossing curves sampled at their crossing: exactly 0.
    Line3d a(Pt3d(-1, 0, 0), Pt3d(1, 0, 0), 0.0, 0.0);
    Line3d b(Pt3d(0, -1, 0), Pt3d(0, 1, 0), 0.0, 0.0);
    double dist = -1;
    Pt3d p1, p2;
    Array<double> par;
    ASSERT_EQ(gkCvCvDist(kAng, 1e-10, 5, a, b, dist, p1, p2, par), 0);
    EXPECT_EQ(dist, 0.0);
    // Every candidate fails: 20017, the points and parameters untouched.
    class Broken : public FnCv3d {
    public:
        Broken() : FnCv3d([](double, Vect3d& p, Vect3d&, Vect3d&) { p = Vect3d(0, 0, 0); }, 0.0, 1.0) {}
        Status evalCore(double, Pt3d*, Vect3d*, Vect3d*) const override { return stNoConvergence; }
    };
    Broken br;
    p1 = Pt3d(7, 7, 7);
    Array<double> keep(2, 42.0);
    EXPECT_EQ(gkCvCvDist(kAng, kDistTol, 5, a, br, dist, p1, p2, keep), stNoConvergence);
    EXPECT_EQ(p1.x, 7.0);
    EXPECT_EQ(keep[0], 42.0);
    EXPECT_EQ(dist, 1e12);
    // Candidate counts below the minimum are refused.
    EXPECT_EQ(gkCvCvDist(kAng, kDistTol, 0, a, b, dist, p1, p2, par), -1);
    CPntSrf* cyl = nurbsCylinder(1, 0, 1);
    double t;
    Pt2d uv;
    EXPECT_EQ(gkCvSrfDist(kAng, kDistTol, 2, a, *cyl, dist, p1, p2, t, uv), -1);
    EXPECT_EQ(gkSrfSrfDist(kAng, kDistTol, 2, *cyl, *cyl, dist, p1, p2, par), -1);
    What::deleteObj(cyl);
}

TEST(MinDist, Helpers)
{
    struct C {
        double t, lo, hi;
        int closed, count;
        double wantT;
        int wantCount;
    } cases[] = {{0.5, 0, 1, 0, 3, 0.5, 0}, {1.5, 0, 1, 0, 1, 1.0, 2}, {-0.5, 0, 1, 0, 0, 0.0, 1},
                 {1.25, 0, 1, 1, 1, 0.25, 1}, {-0.25, 0, 1, 1, 0, 0.75, 0}};
    for (const C& c : cases) {
        double t = c.t;
        int n = c.count;
        clampCvPar(t, c.lo, c.hi, c.closed, n);
        EXPECT_DOUBLE_EQ(t, c.wantT);
        EXPECT_EQ(n, c.wantCount);
    }
    // On the tangent plane with orthonormal su, sv: du = d.su, dv = d.sv.
    const Vect3d su(0.6, 0.8, 0), sv(-0.8, 0.6, 0), n(0, 0, 1);
    Pt2d uv(1, 2);
    Vect2d duv(0, 0);
    eco3_uv_newton_step(Pt3d(3, 1, 5), Pt3d(0, 0, 5), n, su, sv, uv, duv);
    EXPECT_NEAR(duv.x, 3 * 0.6 + 0.8, 1e-15);
    EXPECT_NEAR(duv.y, -3 * 0.8 + 0.6, 1e-15);
    EXPECT_NEAR(uv.x, 1 + duv.x, 1e-15);
    // A singular frame leaves duv as it came.
    Vect2d keep(0.5, 0.5);
    Pt2d uv2(0, 0);
    eco3_uv_newton_step(Pt3d(1, 0, 0), Pt3d(0, 0, 0), n, su, su, uv2, keep);
    EXPECT_EQ(keep.x, 0.5);
}

struct OccCurve {
    CPntCv3d* ours;
    Handle(Geom_BSplineCurve) occ;
};

OccCurve randomCurve(std::mt19937& rng, double zOff)
{
    std::uniform_real_distribution<double> U(-3.0, 3.0);
    const int np = 7;
    Array<Pt3d> pts(np);
    TColgp_Array1OfPnt P(1, np);
    for (int i = 0; i < np; ++i) {
        pts[i] = Pt3d(1.5 * i + U(rng) * 0.5, U(rng), zOff + U(rng) * 0.7);
        P.SetValue(i + 1, gp_Pnt(pts[i].x, pts[i].y, pts[i].z));
    }
    const Array<double> k = cubicKnots(np);
    const int spans = np - 3;
    TColStd_Array1OfReal K(1, spans + 1);
    TColStd_Array1OfInteger M(1, spans + 1);
    for (int i = 0; i <= spans; ++i) K.SetValue(i + 1, i), M.SetValue(i + 1, (i == 0 || i == spans) ? 4 : 1);
    return {new CPntCv3d(3, pts, k, nullptr), new Geom_BSplineCurve(P, K, M, 3)};
}

TEST(MinDist, RandomPairsAgainstOpenCascade)
{
    std::mt19937 rng(4242);
    std::uniform_real_distribution<double> U(-1.0, 1.0);
    int local = 0;
    for (int pair = 0; pair < 100; ++pair) {
        OccCurve a = randomCurve(rng, 0.0), b = randomCurve(rng, 1.0 + U(rng));
        double dist = -1;
        Pt3d p1, p2;
        Array<double> par;
        ASSERT_EQ(gkCvCvDist(2.5e-5, kDistTol, 10, *a.ours, *b.ours, dist, p1, p2, par), 0) << pair;
        GeomAPI_ExtremaCurveCurve ex(a.occ, b.occ);
        double ref = 1e300;
        if (ex.NbExtrema() > 0) ref = ex.LowerDistance();
        // Ends of either curve against the other (feet and end points).
        for (const auto& [c, o] : {std::pair(a.occ, b.occ), std::pair(b.occ, a.occ)})
            for (double u : {c->FirstParameter(), c->LastParameter()}) {
                const gp_Pnt q = c->Value(u);
                GeomAPI_ProjectPointOnCurve pr(q, o);
                if (pr.NbPoints() > 0) ref = std::min(ref, pr.LowerDistance());
                ref = std::min({ref, q.Distance(o->Value(o->FirstParameter())), q.Distance(o->Value(o->LastParameter()))});
            }
        EXPECT_GE(dist, ref * ref - 1e-8) << pair;
        if (dist > ref * ref + 1e-6) {
            ++local;
            std::cout << "curve/curve pair " << pair << ": local minimum " << dist << " vs " << ref * ref << "\n";
        }
        What::deleteObj(a.ours);
        What::deleteObj(b.ours);
    }
    std::cout << "curve/curve pairs in a local minimum: " << local << "\n";
    EXPECT_LT(local, 20);
}

TEST(MinDist, RandomCurveSurfacePairsAgainstOpenCascade)
{
    std::mt19937 rng(777);
    std::uniform_real_distribution<double> U(-1.0, 1.0);
    int local = 0, missed = 0;
    for (int pair = 0; pair < 100; ++pair) {
        // A bicubic bumpy patch over [0, 9] x [0, 9].
        const int np = 5;
        BiArray<Pt3d> net(np, np);
        TColgp_Array2OfPnt P(1, np, 1, np);
        for (int j = 0; j < np; ++j)
            for (int i = 0; i < np; ++i) {
                net(j, i) = Pt3d(2.0 * i + 0.3 * U(rng), 2.0 * j + 0.3 * U(rng), 0.8 * U(rng));
                P.SetValue(i + 1, j + 1, gp_Pnt(net(j, i).x, net(j, i).y, net(j, i).z));
            }
        const Array<double> k = cubicKnots(np);
        CPntSrf* s = new CPntSrf(3, 3, net, k, k, nullptr, 1e-12);
        TColStd_Array1OfReal K(1, 3);
        TColStd_Array1OfInteger M(1, 3);
        for (int i = 0; i < 3; ++i) K.SetValue(i + 1, i), M.SetValue(i + 1, (i == 0 || i == 2) ? 4 : 1);
        Handle(Geom_BSplineSurface) os = new Geom_BSplineSurface(P, K, K, M, M, 3, 3);
        OccCurve c = randomCurve(rng, 2.0 + U(rng));
        double dist = -1, t = 0;
        Pt3d p1, p2;
        Pt2d uv;
        ASSERT_EQ(gkCvSrfDist(2.5e-5, kDistTol, 10, *c.ours, *s, dist, p1, p2, t, uv), 0) << pair;
        double ref = 1e300;
        GeomAPI_ExtremaCurveSurface ex(c.occ, os);
        if (ex.NbExtrema() > 0 && !ex.Extrema().IsParallel()) ref = ex.LowerDistance();
        for (double u : {c.occ->FirstParameter(), c.occ->LastParameter()}) {
            GeomAPI_ProjectPointOnSurf pr(c.occ->Value(u), os);
            if (pr.NbPoints() > 0) ref = std::min(ref, pr.LowerDistance());
        }
        for (int side = 0; side < 4; ++side) {
            Handle(Geom_Curve) iso = side < 2 ? os->UIso(side ? 2.0 : 0.0) : os->VIso(side == 3 ? 2.0 : 0.0);
            GeomAPI_ExtremaCurveCurve e2(c.occ, iso);
            if (e2.NbExtrema() > 0) ref = std::min(ref, e2.LowerDistance());
        }
        for (double u : {c.occ->FirstParameter(), c.occ->LastParameter()})
            for (int side = 0; side < 4; ++side) {
                Handle(Geom_Curve) iso = side < 2 ? os->UIso(side ? 2.0 : 0.0) : os->VIso(side == 3 ? 2.0 : 0.0);
                GeomAPI_ProjectPointOnCurve pr(c.occ->Value(u), iso);
                if (pr.NbPoints() > 0) ref = std::min(ref, pr.LowerDistance());
                ref = std::min(ref, c.occ->Value(u).Distance(iso->Value(iso->FirstParameter())));
            }
        if (dist < ref * ref - 1e-8) {
            // Below OpenCASCADE's extrema: the result must be a true distance
            // between a point of the curve and a point of the surface.
            GeomAPI_ProjectPointOnCurve onC(gp_Pnt(p1.x, p1.y, p1.z), c.occ);
            GeomAPI_ProjectPointOnSurf onS(gp_Pnt(p2.x, p2.y, p2.z), os);
            ASSERT_GT(onC.NbPoints(), 0) << pair;
            ASSERT_GT(onS.NbPoints(), 0) << pair;
            EXPECT_LT(onC.LowerDistance(), 1e-9) << pair;
            EXPECT_LT(onS.LowerDistance(), 1e-9) << pair;
            EXPECT_NEAR((p2 - p1).sqnorm(), dist, 1e-12 * (1 + dist)) << pair;
            ++missed;
        }
        if (dist > ref * ref + 1e-6) {
            ++local;
            std::cout << "curve/surface pair " << pair << ": local minimum " << dist << " vs " << ref * ref << "\n";
        }
        What::deleteObj(c.ours);
        What::deleteObj(s);
    }
    std::cout << "curve/surface pairs in a local minimum: " << local << "; below OpenCASCADE's extrema: " << missed
              << "\n";
    EXPECT_LT(local, 25);
}

// Nearest points on the boundary of the domain: the surface point is held
// at the boundary and the distance continues on the boundary curve.
TEST(MinDist, NearestOnDomainBoundary)
{
    auto flat = [](double x0, double y0, double z) {
        BiArray<Pt3d> net(4, 4);
        for (int j = 0; j < 4; ++j)
            for (int i = 0; i < 4; ++i) net(j, i) = Pt3d(x0 + 4.0 * i / 3, y0 + 4.0 * j / 3, z);
        const Array<double> k = cubicKnots(4);
        return new CPntSrf(3, 3, net, k, k, nullptr, 1e-12);
    };
    CPntSrf* s1 = flat(0, 0, 0);
    CPntSrf* s2 = flat(6, 0, 1);
    // A segment beside the patch, above its edge x = 4.
    Line3d seg(Pt3d(6, -1, 1), Pt3d(6, 5, 1), 0.0, 0.0);
    double dist = -1, t = 0;
    Pt3d p1, p2;
    Pt2d uv;
    ASSERT_EQ(gkCvSrfDist(kAng, kDistTol, 10, seg, *s1, dist, p1, p2, t, uv), 0);
    EXPECT_NEAR(dist, 5.0, 1e-8);
    EXPECT_NEAR(p2.x, 4.0, 1e-9);
    // Two patches side by side at different heights.
    Array<double> par;
    ASSERT_EQ(gkSrfSrfDist(kAng, kDistTol, 10, *s1, *s2, dist, p1, p2, par), 0);
    EXPECT_NEAR(dist, 5.0, 1e-8);
    EXPECT_NEAR(p1.x, 4.0, 1e-9);
    EXPECT_NEAR(p2.x, 6.0, 1e-9);
    What::deleteObj(s1);
    What::deleteObj(s2);
}

// A trimmed plane with a square hole: a segment above the hole is nearest
// to the hole's edges, not to the plane under it.
TEST(MinDist, TrimmedPlaneWithHole)
{
    uvfix::Plane10 pl;
    pl.s->plim(uvfix::squareWithHole(pl.s));
    Line3d seg(Pt3d(5, 4.5, 1), Pt3d(5, 5.5, 1), 0.0, 0.0);
    double dist = -1, t = 0;
    Pt3d p1, p2;
    Pt2d uv;
    ASSERT_EQ(gkCvSrfDist(kAng, kDistTol, 10, seg, *pl.s, dist, p1, p2, t, uv), 0);
    EXPECT_NEAR(dist, 1.25, 1e-8);
    EXPECT_NEAR(std::fabs(p2.y - 5.0), 1.0, 1e-9);
    // A sphere above the hole: nearest to the middle of an edge of the hole.
    CPntSrf* sph = nurbsSphere(Pt3d(5, 5, 2));
    Array<double> par;
    ASSERT_EQ(gkSrfSrfDist(kAng, kDistTol, 20, *pl.s, *sph, dist, p1, p2, par), 0);
    const double want = std::sqrt(5.0) - 1.0;
    EXPECT_NEAR(dist, want * want, 1e-7);
    What::deleteObj(sph);
}

}  // namespace
