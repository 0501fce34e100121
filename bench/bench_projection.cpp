// Point projection: our curve projection (CPntCv3d::proj, the global
// search) beside OpenCASCADE's GeomAPI_ProjectPointOnCurve, and our surface
// projection (ParamSrf::proj, the nine-start driver) beside
// GeomAPI_ProjectPointOnSurf, on identical inputs checked to give the same
// distance (within 1e-9) before timing.
//
// The surface side evaluates the same Geom_BSplineSurface on both sides (our
// kernel reaches it through a test surface that calls its D2), so the times
// compare the projection algorithms on one evaluator.
#include <benchmark/benchmark.h>

#include <GeomAPI_ProjectPointOnCurve.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Extrema_GenLocateExtPS.hxx>
#include <Extrema_POnSurf.hxx>
#include <GeomAdaptor_Surface.hxx>
#include <Geom_BSplineSurface.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <TColgp_Array2OfPnt.hxx>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "containers/array.h"
#include "kernel/base/box.h"
#include "kernel/base/ps_pt.h"
#include "kernel/base/pt_uv.h"
#include "kernel/nurbs/cpnt_cv3d.h"
#include "kernel/nurbs/cpnt_srf.h"
#include "kernel/solvers/surface_projection.h"
#include "kernel/tests/solver_shapes.h"

namespace {

constexpr int kPoints = 256;

struct CurveCase {
    CPntCv3d* ours = nullptr;
    Handle(Geom_BSplineCurve) occ;
    std::vector<Pt3d> pts;
};

// A cubic of 20 spans wandering in a box, and points near it.
CurveCase& curveCase()
{
    static CurveCase c;
    if (c.ours)
        return c;
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> U(-1.0, 1.0);
    const int deg = 3, spans = 20, np = spans + deg;
    Array<Pt3d> pts(np);
    TColgp_Array1OfPnt P(1, np);
    for (int i = 0; i < np; ++i) {
        pts[i] = Pt3d(i + 0.3 * U(rng), U(rng), 0.5 * U(rng));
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
    c.ours = new CPntCv3d(static_cast<short>(deg), pts, knots, nullptr);
    What::initObj(c.ours);
    c.occ = new Geom_BSplineCurve(P, K, M, deg);
    std::uniform_real_distribution<double> T(1.0, spans - 1.0), H(-0.1, 0.1);
    for (int k = 0; k < kPoints; ++k) {
        gp_Pnt p;
        gp_Vec d1;
        c.occ->D1(T(rng), p, d1);
        gp_Vec side = d1.Crossed(gp_Vec(0.3, -0.2, 1.0));
        side.Normalize();
        const double h = H(rng);
        c.pts.emplace_back(p.X() + h * side.X(), p.Y() + h * side.Y(), p.Z() + h * side.Z(), 1e-12);
    }
    return c;
}

bool sameCurveAnswers(CurveCase& c)
{
    for (const Pt3d& P : c.pts) {
        double t;
        Pt3d Q;
        if (c.ours->proj(P, t, Q, 1, 0) != stOk)
            return false;
        GeomAPI_ProjectPointOnCurve op(gp_Pnt(P.x, P.y, P.z), c.occ);
        if (op.NbPoints() == 0 || std::fabs((P - Q).norm() - op.LowerDistance()) > 1e-9)
            return false;
    }
    return true;
}

void BM_CurveOurs(benchmark::State& state)
{
    CurveCase& c = curveCase();
    if (!sameCurveAnswers(c)) {
        state.SkipWithError("results differ");
        return;
    }
    for (auto _ : state) {
        double acc = 0.0;
        for (const Pt3d& P : c.pts) {
            double t;
            Pt3d Q;
            c.ours->proj(P, t, Q, 1, 0);
            acc += t;
        }
        benchmark::DoNotOptimize(acc);
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}

void BM_CurveOcc(benchmark::State& state)
{
    CurveCase& c = curveCase();
    if (!sameCurveAnswers(c)) {
        state.SkipWithError("results differ");
        return;
    }
    for (auto _ : state) {
        double acc = 0.0;
        for (const Pt3d& P : c.pts) {
            GeomAPI_ProjectPointOnCurve op(gp_Pnt(P.x, P.y, P.z), c.occ);
            acc += op.LowerDistanceParameter();
        }
        benchmark::DoNotOptimize(acc);
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}

struct SurfaceCase {
    Handle(Geom_BSplineSurface) occ;
    solver_test::FnSrf* ours = nullptr;
    CPntSrf* nurbs = nullptr;  // the same surface as our own NURBS surface
    std::vector<Pt3d> pts;
};

SurfaceCase& surfaceCase()
{
    static SurfaceCase s;
    if (s.ours)
        return s;
    const int n = 8;
    TColgp_Array2OfPnt P(1, n, 1, n);
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> Z(-0.4, 0.4);
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j)
            P.SetValue(i, j, gp_Pnt(2.0 * (i - 1), 2.0 * (j - 1), Z(rng)));
    TColStd_Array1OfReal K(1, 6);
    TColStd_Array1OfInteger M(1, 6);
    for (int i = 1; i <= 6; ++i) {
        K.SetValue(i, (i - 1) / 5.0);
        M.SetValue(i, (i == 1 || i == 6) ? 4 : 1);
    }
    s.occ = new Geom_BSplineSurface(P, K, K, M, M, 3, 3);
    // Rows of our net run along v (OpenCASCADE's second index).
    BiArray<Pt3d> net(n, n);
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j) {
            const gp_Pnt& q = P.Value(i, j);
            net(j - 1, i - 1) = Pt3d(q.X(), q.Y(), q.Z());
        }
    Array<double> kn(n + 2);
    for (int i = 0; i < n + 2; ++i)
        kn[i] = i < 3 ? 0.0 : (i >= n - 1 ? 1.0 : (i - 2) / 5.0);
    s.nurbs = new CPntSrf(3, 3, net, kn, kn, nullptr, 1e-9);
    What::initObj(s.nurbs);
    Handle(Geom_BSplineSurface) occ = s.occ;
    s.ours = new solver_test::FnSrf(
        [occ](double u, double v, solver_test::FnSrf::Ders& d) {
            gp_Pnt p;
            gp_Vec su, sv, suu, svv, suv;
            occ->D2(u, v, p, su, sv, suu, svv, suv);
            d.p = Vect3d(p.X(), p.Y(), p.Z());
            d.su = Vect3d(su.X(), su.Y(), su.Z());
            d.sv = Vect3d(sv.X(), sv.Y(), sv.Z());
            d.suu = Vect3d(suu.X(), suu.Y(), suu.Z());
            d.svv = Vect3d(svv.X(), svv.Y(), svv.Z());
            d.suv = Vect3d(suv.X(), suv.Y(), suv.Z());
        },
        Box2d(0.0, 1.0, 0.0, 1.0), false, false, 1e-7);
    What::initObj(s.ours);
    std::uniform_real_distribution<double> U(0.05, 0.95), H(-0.3, 0.3);
    for (int k = 0; k < kPoints; ++k) {
        gp_Pnt p;
        gp_Vec su, sv;
        s.occ->D1(U(rng), U(rng), p, su, sv);
        gp_Vec nrm = su.Crossed(sv);
        nrm.Normalize();
        const double h = H(rng);
        s.pts.emplace_back(p.X() + h * nrm.X(), p.Y() + h * nrm.Y(), p.Z() + h * nrm.Z(), 1e-12);
    }
    return s;
}

// Whether our projection on srf (the test surface or our NURBS one) finds
// the distances OpenCASCADE finds.
bool sameSurfaceAnswers(SurfaceCase& s, const ParamSrf* srf)
{
    for (const Pt3d& P : s.pts) {
        PSPt res(srf);
        if (srf->proj(P, res, nullptr, psmDomain, 0.0) != stOk)
            return false;
        GeomAPI_ProjectPointOnSurf op(gp_Pnt(P.x, P.y, P.z), s.occ);
        if (op.NbPoints() == 0 || std::fabs((P - res.pt).norm() - op.LowerDistance()) > 1e-9)
            return false;
    }
    return true;
}

void runOurSurface(benchmark::State& state, const ParamSrf* srf)
{
    SurfaceCase& s = surfaceCase();
    if (!sameSurfaceAnswers(s, srf)) {
        state.SkipWithError("results differ");
        return;
    }
    for (auto _ : state) {
        double acc = 0.0;
        for (const Pt3d& P : s.pts) {
            PSPt res(srf);
            srf->proj(P, res, nullptr, psmDomain, 0.0);
            acc += res.uv.u();
        }
        benchmark::DoNotOptimize(acc);
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}

void BM_SurfaceOurs(benchmark::State& state) { runOurSurface(state, surfaceCase().ours); }

// The same on our own NURBS surface.
void BM_SurfaceNurbsOurs(benchmark::State& state) { runOurSurface(state, surfaceCase().nurbs); }

// OpenCASCADE's projector initialised once on the surface and asked per
// point (the fair form of the per-point construction below).
void BM_SurfaceOccOnce(benchmark::State& state)
{
    SurfaceCase& s = surfaceCase();
    if (!sameSurfaceAnswers(s, s.ours)) {
        state.SkipWithError("results differ");
        return;
    }
    GeomAPI_ProjectPointOnSurf op;
    op.Init(s.occ, 0.0, 1.0, 0.0, 1.0);
    for (auto _ : state) {
        double acc = 0.0;
        for (const Pt3d& P : s.pts) {
            op.Perform(gp_Pnt(P.x, P.y, P.z));
            double u, v;
            op.LowerDistanceParameters(u, v);
            acc += u;
        }
        benchmark::DoNotOptimize(acc);
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}

void BM_SurfaceOcc(benchmark::State& state)
{
    SurfaceCase& s = surfaceCase();
    if (!sameSurfaceAnswers(s, s.ours)) {
        state.SkipWithError("results differ");
        return;
    }
    for (auto _ : state) {
        double acc = 0.0;
        for (const Pt3d& P : s.pts) {
            GeomAPI_ProjectPointOnSurf op(gp_Pnt(P.x, P.y, P.z), s.occ);
            double u, v;
            op.LowerDistanceParameters(u, v);
            acc += u;
        }
        benchmark::DoNotOptimize(acc);
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}

// Local projection from a start near the foot: our projection with a
// guess on our NURBS surface beside Extrema_GenLocateExtPS on a
// GeomAdaptor_Surface of the same surface. The starts are the feet
// OpenCASCADE's global projector finds, moved by (0.02, -0.015).
struct LocalCase {
    std::vector<double> u0, v0;
};

LocalCase& localCase()
{
    static LocalCase c;
    if (!c.u0.empty())
        return c;
    SurfaceCase& s = surfaceCase();
    GeomAPI_ProjectPointOnSurf op;
    op.Init(s.occ, 0.0, 1.0, 0.0, 1.0);
    for (const Pt3d& P : s.pts) {
        op.Perform(gp_Pnt(P.x, P.y, P.z));
        double u, v;
        op.LowerDistanceParameters(u, v);
        c.u0.push_back(std::clamp(u + 0.02, 0.0, 1.0));
        c.v0.push_back(std::clamp(v - 0.015, 0.0, 1.0));
    }
    return c;
}

bool sameLocalAnswers(SurfaceCase& s, LocalCase& c, GeomAdaptor_Surface& adaptor)
{
    Extrema_GenLocateExtPS ext(adaptor);
    for (size_t k = 0; k < s.pts.size(); ++k) {
        const Pt3d& P = s.pts[k];
        PSPt res(s.nurbs);
        const PtUV guess(Pt2d(c.u0[k], c.v0[k]), s.nurbs);
        if (s.nurbs->proj(P, res, &guess, psmDomain, 0.0) != stOk)
            return false;
        ext.Perform(gp_Pnt(P.x, P.y, P.z), c.u0[k], c.v0[k]);
        if (!ext.IsDone() || std::fabs((P - res.pt).norm() - std::sqrt(ext.SquareDistance())) > 1e-9)
            return false;
    }
    return true;
}

void BM_SurfaceLocalOurs(benchmark::State& state)
{
    SurfaceCase& s = surfaceCase();
    LocalCase& c = localCase();
    GeomAdaptor_Surface adaptor(s.occ);
    if (!sameLocalAnswers(s, c, adaptor)) {
        state.SkipWithError("results differ");
        return;
    }
    for (auto _ : state) {
        double acc = 0.0;
        for (size_t k = 0; k < s.pts.size(); ++k) {
            PSPt res(s.nurbs);
            const PtUV guess(Pt2d(c.u0[k], c.v0[k]), s.nurbs);
            s.nurbs->proj(s.pts[k], res, &guess, psmDomain, 0.0);
            acc += res.uv.u();
        }
        benchmark::DoNotOptimize(acc);
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}

void BM_SurfaceLocalOcc(benchmark::State& state)
{
    SurfaceCase& s = surfaceCase();
    LocalCase& c = localCase();
    GeomAdaptor_Surface adaptor(s.occ);
    if (!sameLocalAnswers(s, c, adaptor)) {
        state.SkipWithError("results differ");
        return;
    }
    Extrema_GenLocateExtPS ext(adaptor);
    for (auto _ : state) {
        double acc = 0.0;
        for (size_t k = 0; k < s.pts.size(); ++k) {
            const Pt3d& P = s.pts[k];
            ext.Perform(gp_Pnt(P.x, P.y, P.z), c.u0[k], c.v0[k]);
            double u, v;
            ext.Point().Parameter(u, v);
            acc += u;
        }
        benchmark::DoNotOptimize(acc);
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}

} // namespace

BENCHMARK(BM_CurveOurs);
BENCHMARK(BM_CurveOcc);
BENCHMARK(BM_SurfaceOurs);
BENCHMARK(BM_SurfaceOcc);
BENCHMARK(BM_SurfaceNurbsOurs);
BENCHMARK(BM_SurfaceOccOnce);
BENCHMARK(BM_SurfaceLocalOurs);
BENCHMARK(BM_SurfaceLocalOcc);

BENCHMARK_MAIN();
