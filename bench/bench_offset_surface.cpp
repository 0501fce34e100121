// Offset surface evaluation: OffsSrf over a rational NURBS sphere beside
// OpenCASCADE's Geom_OffsetSurface on the same sphere, point and first
// derivatives (D1) and with second derivatives (D2), on a grid of
// parameters checked first to give the same points and first derivatives
// (within 1e-9; second derivatives, numeric on our side, within 1e-4
// relative).
#include <benchmark/benchmark.h>

#include <Geom_OffsetSurface.hxx>
#include <gp_Pnt.hxx>
#include <gp_Vec.hxx>

#include <cmath>
#include <vector>

#include "kernel/base/pt2d.h"
#include "kernel/base/pt3d.h"
#include "kernel/surfaces/offs_srf.h"
#include "kernel/tests/offs_fixtures.h"

namespace {

struct OffsCase {
    OffsSrf* ours = nullptr;
    Handle(Geom_OffsetSurface) occ;
    std::vector<Pt2d> uv;
};

// The sphere of radius 2 offset by 0.5; parameters away from the knots,
// where the second derivatives jump.
OffsCase& offsCase()
{
    static OffsCase c;
    if (c.ours) return c;
    ot::NurbsSphere sph(2.0);
    CPntSrf* base = sph.make();
    c.ours = new OffsSrf(base, 0.5, 0);
    What::initObj(c.ours);
    What::deleteObj(base);
    c.occ = new Geom_OffsetSurface(sph.toOcc(), 0.5);
    for (int i = 0; i < 40; ++i)
        for (int j = 0; j < 25; ++j) c.uv.emplace_back(0.011 + 0.0245 * i, 0.03 + 0.0376 * j);
    return c;
}

double dist(const Vect3d& a, const gp_Vec& b) { return std::sqrt((a - Vect3d(b.X(), b.Y(), b.Z())).sqnorm()); }

bool sameAnswers(const OffsCase& c)
{
    for (const Pt2d& q : c.uv) {
        Pt3d P;
        Vers3d N;
        Vect3d Su, Sv, Suu, Svv, Suv;
        if (c.ours->eval(q, P, N, Su, Sv, Suu, Svv, Suv) != stOk) return false;
        gp_Pnt p;
        gp_Vec u, v, uu, vv, uv;
        c.occ->D2(q.x, q.y, p, u, v, uu, vv, uv);
        if (std::sqrt((P - Pt3d(p.X(), p.Y(), p.Z())).sqnorm()) > 1e-9 || dist(Su, u) > 1e-9 || dist(Sv, v) > 1e-9)
            return false;
        if (dist(Suu, uu) > 1e-4 * (1 + uu.Magnitude()) || dist(Svv, vv) > 1e-4 * (1 + vv.Magnitude()) ||
            dist(Suv, uv) > 1e-4 * (1 + uv.Magnitude()))
            return false;
    }
    return true;
}

bool ready(benchmark::State& state, const OffsCase& c)
{
    if (sameAnswers(c)) return true;
    state.SkipWithError("results differ");
    return false;
}

void BM_OffsSrf_D1_ours(benchmark::State& state)
{
    OffsCase& c = offsCase();
    if (!ready(state, c)) return;
    Pt3d P;
    Vers3d N;
    Vect3d Su, Sv;
    for (auto _ : state)
        for (const Pt2d& q : c.uv) {
            c.ours->eval(q, P, N, Su, Sv);
            benchmark::DoNotOptimize(Su);
        }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(c.uv.size()));
}

void BM_OffsSrf_D1_occ(benchmark::State& state)
{
    OffsCase& c = offsCase();
    if (!ready(state, c)) return;
    gp_Pnt p;
    gp_Vec u, v;
    for (auto _ : state)
        for (const Pt2d& q : c.uv) {
            c.occ->D1(q.x, q.y, p, u, v);
            benchmark::DoNotOptimize(u);
        }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(c.uv.size()));
}

void BM_OffsSrf_D2_ours(benchmark::State& state)
{
    OffsCase& c = offsCase();
    if (!ready(state, c)) return;
    Pt3d P;
    Vers3d N;
    Vect3d Su, Sv, Suu, Svv, Suv;
    for (auto _ : state)
        for (const Pt2d& q : c.uv) {
            c.ours->eval(q, P, N, Su, Sv, Suu, Svv, Suv);
            benchmark::DoNotOptimize(Suv);
        }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(c.uv.size()));
}

void BM_OffsSrf_D2_occ(benchmark::State& state)
{
    OffsCase& c = offsCase();
    if (!ready(state, c)) return;
    gp_Pnt p;
    gp_Vec u, v, uu, vv, uv;
    for (auto _ : state)
        for (const Pt2d& q : c.uv) {
            c.occ->D2(q.x, q.y, p, u, v, uu, vv, uv);
            benchmark::DoNotOptimize(uv);
        }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(c.uv.size()));
}

} // namespace

BENCHMARK(BM_OffsSrf_D1_ours);
BENCHMARK(BM_OffsSrf_D1_occ);
BENCHMARK(BM_OffsSrf_D2_ours);
BENCHMARK(BM_OffsSrf_D2_occ);
BENCHMARK_MAIN();
