// Curve/surface intersection: random cubic curves across a bicubic patch,
// our CSInters beside OpenCASCADE's GeomAPI_IntCS on the same curves and
// patch. Before timing, both must give the same points (same count, each of
// ours within 1e-8 of one of theirs); the largest distance of our points
// from the curve and the surface is reported.
#include <benchmark/benchmark.h>

#include <GeomAPI_IntCS.hxx>
#include <Geom_BSplineCurve.hxx>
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
#include "containers/bi_array.h"
#include "containers/list.h"
#include "kernel/base/csi_pt.h"
#include "kernel/base/gk_init.h"
#include "kernel/base/pt2d.h"
#include "kernel/intersect/cs_inters.h"
#include "kernel/nurbs/cpnt_cv3d.h"
#include "kernel/nurbs/cpnt_srf.h"

namespace {

constexpr int kCurves = 40;

Array<double> cubicKnots(int np)
{
    Array<double> k(np + 2);
    for (int i = 0; i < k.length(); ++i) k[i] = i < 3 ? 0.0 : (i >= k.length() - 3 ? np - 3 : i - 2);
    return k;
}

void occKnots(int np, TColStd_Array1OfReal& K, TColStd_Array1OfInteger& M)
{
    const int nk = np - 2;
    K.Resize(1, nk, false);
    M.Resize(1, nk, false);
    for (int i = 0; i < nk; ++i) K.SetValue(i + 1, i), M.SetValue(i + 1, (i == 0 || i == nk - 1) ? 4 : 1);
}

struct Case {
    CPntSrf* srf = nullptr;
    Handle(Geom_BSplineSurface) occSrf;
    std::vector<CPntCv3d*> cvs;
    std::vector<Handle(Geom_BSplineCurve)> occCvs;
    bool same = false;
    double residual = 0.0;
    int points = 0;
};

Case& theCase()
{
    static Case c;
    if (c.srf) return c;
    gkInit();
    std::mt19937 rng(2207);
    std::uniform_real_distribution<double> U(0.0, 1.0);
    const int np = 6;
    BiArray<Pt3d> net(np, np);
    TColgp_Array2OfPnt P(1, np, 1, np);
    for (int j = 0; j < np; ++j)
        for (int i = 0; i < np; ++i) {
            net(j, i) = Pt3d(2.0 * i + 0.3 * U(rng), 2.0 * j + 0.3 * U(rng), 1.6 * U(rng) - 0.8);
            P.SetValue(i + 1, j + 1, gp_Pnt(net(j, i).x, net(j, i).y, net(j, i).z));
        }
    const Array<double> k = cubicKnots(np);
    c.srf = new CPntSrf(3, 3, net, k, k, nullptr, 1e-12);
    What::initObj(c.srf);
    TColStd_Array1OfReal K(1, 1);
    TColStd_Array1OfInteger M(1, 1);
    occKnots(np, K, M);
    c.occSrf = new Geom_BSplineSurface(P, K, K, M, M, 3, 3);
    for (int n = 0; n < kCurves; ++n) {
        const int nc = 6;
        Array<Pt3d> cp(nc);
        TColgp_Array1OfPnt C(1, nc);
        for (int i = 0; i < nc; ++i) {
            cp[i] = Pt3d(0.5 + 9.0 * i / (nc - 1) + U(rng), 0.5 + 9.0 * U(rng), 3.0 * U(rng) - 1.5);
            C.SetValue(i + 1, gp_Pnt(cp[i].x, cp[i].y, cp[i].z));
        }
        CPntCv3d* cv = new CPntCv3d(3, cp, cubicKnots(nc), nullptr);
        What::initObj(cv);
        c.cvs.push_back(cv);
        TColStd_Array1OfReal KC(1, 1);
        TColStd_Array1OfInteger MC(1, 1);
        occKnots(nc, KC, MC);
        c.occCvs.push_back(new Geom_BSplineCurve(C, KC, MC, 3));
    }
    // The same answers from both.
    c.same = true;
    for (size_t n = 0; n < c.cvs.size(); ++n) {
        CSInters x(*c.cvs[n], *c.srf, 0, 0, nullptr);
        x.calc();
        GeomAPI_IntCS ix(c.occCvs[n], c.occSrf);
        if (!ix.IsDone() || ix.NbPoints() != x.numIntPts()) c.same = false;
        for (int i = 0; i < x.numIntPts(); ++i) {
            CSIPt p;
            x.getIntPt(i, p);
            double best = 1e300;
            for (int q = 1; q <= ix.NbPoints(); ++q) {
                const gp_Pnt o = ix.Point(q);
                best = std::min(best, std::sqrt(sqdist(p.pt, Pt3d(o.X(), o.Y(), o.Z()))));
            }
            if (!(best < 1e-8)) c.same = false;
            Pt3d Cp, Sp;
            c.cvs[n]->eval(p.t, Cp);
            c.srf->eval(p.uv.pt2d(), Sp);
            c.residual = std::max({c.residual, std::sqrt(sqdist(Cp, p.pt)), std::sqrt(sqdist(Sp, p.pt))});
            ++c.points;
        }
    }
    return c;
}

void BM_CurvesBicubic_Ours(benchmark::State& state)
{
    Case& c = theCase();
    if (!c.same) {
        state.SkipWithError("the two intersections differ");
        return;
    }
    for (auto _ : state)
        for (CPntCv3d* cv : c.cvs) {
            CSInters x(*cv, *c.srf, 0, 0, nullptr);
            benchmark::DoNotOptimize(x.calc());
        }
    state.counters["points"] = c.points;
    state.counters["residual"] = c.residual;
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(c.cvs.size()));
}

void BM_CurvesBicubic_Occ(benchmark::State& state)
{
    Case& c = theCase();
    if (!c.same) {
        state.SkipWithError("the two intersections differ");
        return;
    }
    for (auto _ : state)
        for (const Handle(Geom_BSplineCurve)& cv : c.occCvs) {
            GeomAPI_IntCS ix(cv, c.occSrf);
            benchmark::DoNotOptimize(ix.NbPoints());
        }
    state.counters["points"] = c.points;
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(c.cvs.size()));
}

} // namespace

BENCHMARK(BM_CurvesBicubic_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CurvesBicubic_Occ)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
