// Spline interpolation and curve/surface distance: gkSpline through 100 and
// 1000 points beside GeomAPI_Interpolate (same parameters and end
// tangents), and gkCvSrfDist beside GeomAPI_ExtremaCurveSurface, on
// identical inputs checked to agree before timing.
#include <benchmark/benchmark.h>

#include <GeomAPI_ExtremaCurveSurface.hxx>
#include <GeomAPI_Interpolate.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_BSplineSurface.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColStd_HArray1OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <TColgp_HArray1OfPnt.hxx>

#include <cmath>
#include <cstdio>
#include <map>
#include <random>

#include "containers/array.h"
#include "containers/bi_array.h"
#include "containers/list.h"
#include "kernel/algorithms/min_dist.h"
#include "kernel/algorithms/spline_interp.h"
#include "kernel/base/pt2d.h"
#include "kernel/nurbs/cpnt_cv3d.h"
#include "kernel/nurbs/cpnt_srf.h"

namespace {

struct InterpCase {
    List<Pt3d> pts;
    Array<double> knots;
    Handle(TColgp_HArray1OfPnt) P;
    Handle(TColStd_HArray1OfReal) T;
    Vect3d t0{1.0, 0.5, 0.0}, t1{0.0, 1.0, -0.5};
    bool checked = false, same = false;
};

InterpCase& interpCase(int n)
{
    static std::map<int, InterpCase> cases;
    InterpCase& c = cases[n];
    if (c.pts.length() == n) return c;
    std::mt19937 rng(n);
    std::uniform_real_distribution<double> U(-1.0, 1.0);
    c.P = new TColgp_HArray1OfPnt(1, n);
    for (int i = 0; i < n; ++i) {
        const Pt3d p(i + 0.3 * U(rng), 2 * U(rng), U(rng));
        c.pts.append(p);
        c.P->SetValue(i + 1, gp_Pnt(p.x, p.y, p.z));
    }
    splineKnotsByChord(c.pts, c.knots);
    c.T = new TColStd_HArray1OfReal(1, n);
    for (int i = 0; i < n; ++i) c.T->SetValue(i + 1, c.knots[i + 2]);
    return c;
}

Handle(Geom_BSplineCurve) occInterp(InterpCase& c)
{
    GeomAPI_Interpolate in(c.P, c.T, Standard_False, 1e-12);
    in.Load(gp_Vec(c.t0.x, c.t0.y, c.t0.z), gp_Vec(c.t1.x, c.t1.y, c.t1.z), Standard_False);
    in.Perform();
    return in.IsDone() ? in.Curve() : Handle(Geom_BSplineCurve)();
}

bool sameInterp(InterpCase& c)
{
    if (c.checked) return c.same;
    c.checked = true;
    Status st = stFailure;
    CPntCv3d* ours = gkSpline(c.pts, c.knots, st, &c.t0, &c.t1);
    Handle(Geom_BSplineCurve) occ = occInterp(c);
    if (!ours || occ.IsNull()) return false;
    What::initObj(ours);
    const double L = c.knots[c.knots.length() - 1];
    bool ok = true;
    for (int s = 0; s <= 1000 && ok; ++s) {
        const double u = L * s / 1000;
        Pt3d p;
        ours->evalCore(u, &p, nullptr, nullptr);
        const gp_Pnt q = occ->Value(u);
        ok = std::fabs(p.x - q.X()) + std::fabs(p.y - q.Y()) + std::fabs(p.z - q.Z()) < 1e-9;
    }
    What::deleteObj(ours);
    c.same = ok;
    return ok;
}

void BM_InterpOurs(benchmark::State& state)
{
    InterpCase& c = interpCase(int(state.range(0)));
    if (!sameInterp(c)) {
        state.SkipWithError("results differ");
        return;
    }
    for (auto _ : state) {
        Array<Pt3d> ctrl(c.pts.length() + 2);
        benchmark::DoNotOptimize(gkSpline(c.pts, c.knots, ctrl, &c.t0, &c.t1));
        benchmark::DoNotOptimize(ctrl[1].x);
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_InterpOcc(benchmark::State& state)
{
    InterpCase& c = interpCase(int(state.range(0)));
    if (!sameInterp(c)) {
        state.SkipWithError("results differ");
        return;
    }
    for (auto _ : state) {
        Handle(Geom_BSplineCurve) r = occInterp(c);
        benchmark::DoNotOptimize(r->NbPoles());
    }
    state.SetItemsProcessed(state.iterations());
}

struct DistCase {
    CPntCv3d* cv = nullptr;
    CPntSrf* srf = nullptr;
    Handle(Geom_BSplineCurve) occCv;
    Handle(Geom_BSplineSurface) occSrf;
    bool checked = false, same = false;
};

// A bicubic bump over [0, 8]^2 and a cubic arching over it.
DistCase& distCase()
{
    static DistCase d;
    if (d.cv) return d;
    const int np = 5;
    BiArray<Pt3d> net(np, np);
    TColgp_Array2OfPnt P(1, np, 1, np);
    for (int j = 0; j < np; ++j)
        for (int i = 0; i < np; ++i) {
            const double z = (i == 2 && j == 2) ? 2.0 : 0.3 * std::sin(i + 2.0 * j);
            net(j, i) = Pt3d(2.0 * i, 2.0 * j, z);
            P.SetValue(i + 1, j + 1, gp_Pnt(2.0 * i, 2.0 * j, z));
        }
    Array<double> k(np + 2);
    for (int i = 0; i < k.length(); ++i) k[i] = i < 3 ? 0.0 : (i >= k.length() - 3 ? 2.0 : i - 2.0);
    TColStd_Array1OfReal K(1, 3);
    TColStd_Array1OfInteger M(1, 3);
    for (int i = 0; i < 3; ++i) K.SetValue(i + 1, i), M.SetValue(i + 1, (i == 0 || i == 2) ? 4 : 1);
    d.srf = new CPntSrf(3, 3, net, k, k, nullptr, 1e-12);
    What::initObj(d.srf);
    d.occSrf = new Geom_BSplineSurface(P, K, K, M, M, 3, 3);
    const double cx[4] = {0.5, 3.0, 5.0, 7.5}, cz[4] = {4.0, 1.5, 1.8, 4.5};
    Array<Pt3d> cp(4);
    TColgp_Array1OfPnt C(1, 4);
    for (int i = 0; i < 4; ++i) {
        cp[i] = Pt3d(cx[i], 3.0 + 0.6 * i, cz[i]);
        C.SetValue(i + 1, gp_Pnt(cp[i].x, cp[i].y, cp[i].z));
    }
    d.cv = new CPntCv3d(cp);
    What::initObj(d.cv);
    TColStd_Array1OfReal CK(1, 2);
    TColStd_Array1OfInteger CM(1, 2);
    CK.SetValue(1, 0), CK.SetValue(2, 1), CM.SetValue(1, 4), CM.SetValue(2, 4);
    d.occCv = new Geom_BSplineCurve(C, CK, CM, 3);
    return d;
}

constexpr double kAng = 1e-12, kTol = 1e-14;

bool sameDist(DistCase& d)
{
    if (d.checked) return d.same;
    d.checked = true;
    double dist = 0, t = 0;
    Pt3d p1, p2;
    Pt2d uv;
    if (gkCvSrfDist(kAng, kTol, 10, *d.cv, *d.srf, dist, p1, p2, t, uv) != 0) return false;
    GeomAPI_ExtremaCurveSurface ex(d.occCv, d.occSrf);
    if (ex.NbExtrema() == 0) return false;
    d.same = std::fabs(std::sqrt(dist) - ex.LowerDistance()) < 1e-6;
    if (!d.same) std::fprintf(stderr, "ours %.12g, OpenCASCADE %.12g\n", std::sqrt(dist), ex.LowerDistance());
    return d.same;
}

void BM_CvSrfDistOurs(benchmark::State& state)
{
    DistCase& d = distCase();
    if (!sameDist(d)) {
        state.SkipWithError("results differ");
        return;
    }
    for (auto _ : state) {
        double dist = 0, t = 0;
        Pt3d p1, p2;
        Pt2d uv;
        benchmark::DoNotOptimize(gkCvSrfDist(kAng, kTol, 10, *d.cv, *d.srf, dist, p1, p2, t, uv));
        benchmark::DoNotOptimize(dist);
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_CvSrfDistOcc(benchmark::State& state)
{
    DistCase& d = distCase();
    if (!sameDist(d)) {
        state.SkipWithError("results differ");
        return;
    }
    for (auto _ : state) {
        GeomAPI_ExtremaCurveSurface ex(d.occCv, d.occSrf);
        benchmark::DoNotOptimize(ex.LowerDistance());
    }
    state.SetItemsProcessed(state.iterations());
}

}  // namespace

BENCHMARK(BM_InterpOurs)->Arg(100)->Arg(1000);
BENCHMARK(BM_InterpOcc)->Arg(100)->Arg(1000);
BENCHMARK(BM_CvSrfDistOurs);
BENCHMARK(BM_CvSrfDistOcc);

BENCHMARK_MAIN();
