// Point projection on a cylinder: our closed form (CylSrf::proj) beside
// OpenCASCADE's GeomAPI_ProjectPointOnSurf initialised once on the same
// Geom_CylindricalSurface, on identical points checked to give the same foot
// (within 1e-9) before timing.
#include <benchmark/benchmark.h>

#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <gp_Ax3.hxx>

#include <cmath>
#include <random>
#include <vector>

#include "kernel/base/ps_pt.h"
#include "kernel/base/pt_uv.h"
#include "kernel/curves/arc3d.h"
#include "kernel/derived/cyl_srf.h"

namespace {

constexpr int kPoints = 1000;
constexpr double k2Pi = 6.283185307179586;

struct CylCase {
    CylSrf* ours = nullptr;
    Handle(Geom_CylindricalSurface) occ;
    std::vector<Pt3d> pts;
};

// A tilted cylinder of radius 2.5 and height 20, and points around it.
CylCase& cylCase()
{
    static CylCase c;
    if (c.ours)
        return c;
    const Vers3d i(Vect3d(1.0, 0.5, -0.3));
    const Vers3d j(cross(cross(i, Vect3d(0.2, 1.0, 0.4)), i));
    const Vers3d k(cross(i, j));
    const Pt3d o(1.0, -2.0, 0.5);
    c.ours = new CylSrf(new Arc3d(o, 2.5, i, j, 0.0, k2Pi, 0.0), -10.0, 10.0, 0);
    What::initObj(c.ours);
    c.occ = new Geom_CylindricalSurface(gp_Ax3(gp_Pnt(o.x, o.y, o.z), gp_Dir(k.x, k.y, k.z), gp_Dir(i.x, i.y, i.z)),
                                        2.5);
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> U(-6.0, 6.0), H(-9.0, 9.0);
    for (int n = 0; n < kPoints; ++n) {
        const Vect3d w = i * U(rng) + j * U(rng) + k * H(rng);
        c.pts.emplace_back(o.x + w.x, o.y + w.y, o.z + w.z, 1e-12);
    }
    return c;
}

bool sameAnswers(CylCase& c, GeomAPI_ProjectPointOnSurf& op)
{
    for (const Pt3d& P : c.pts) {
        PSPt res(c.ours);
        if (c.ours->proj(P, res, nullptr, psmDomain, 0.0) != stOk)
            return false;
        op.Perform(gp_Pnt(P.x, P.y, P.z));
        if (op.NbPoints() == 0)
            return false;
        const gp_Pnt q = op.NearestPoint();
        if ((res.pt - Pt3d(q.X(), q.Y(), q.Z())).norm() > 1e-9)
            return false;
    }
    return true;
}

// The peer's projector initialised once on the surface; false (the run
// skipped) when the two sides disagree.
bool ready(benchmark::State& state, CylCase& c, GeomAPI_ProjectPointOnSurf& op)
{
    op.Init(c.occ, 0.0, k2Pi, -10.0, 10.0);
    if (sameAnswers(c, op))
        return true;
    state.SkipWithError("results differ");
    return false;
}

void BM_CylProjOurs(benchmark::State& state)
{
    CylCase& c = cylCase();
    GeomAPI_ProjectPointOnSurf op;
    if (!ready(state, c, op))
        return;
    for (auto _ : state) {
        double acc = 0.0;
        for (const Pt3d& P : c.pts) {
            PSPt res(c.ours);
            c.ours->proj(P, res, nullptr, psmDomain, 0.0);
            acc += res.uv.u();
        }
        benchmark::DoNotOptimize(acc);
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}

void BM_CylProjOccOnce(benchmark::State& state)
{
    CylCase& c = cylCase();
    GeomAPI_ProjectPointOnSurf op;
    if (!ready(state, c, op))
        return;
    for (auto _ : state) {
        double acc = 0.0;
        for (const Pt3d& P : c.pts) {
            op.Perform(gp_Pnt(P.x, P.y, P.z));
            double u, v;
            op.LowerDistanceParameters(u, v);
            acc += u;
        }
        benchmark::DoNotOptimize(acc);
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}

} // namespace

BENCHMARK(BM_CylProjOurs);
BENCHMARK(BM_CylProjOccOnce);

BENCHMARK_MAIN();
