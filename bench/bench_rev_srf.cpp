// Evaluation of a surface of revolution with its first and second
// derivatives: ours (RevSrf::evalCore) beside OpenCASCADE's
// Geom_SurfaceOfRevolution::D2 on the same torus-like surface (a circle
// turned about a tilted axis) and the same parameters, checked to agree
// within 1e-12 before timing.
#include <benchmark/benchmark.h>

#include <Geom_Circle.hxx>
#include <Geom_SurfaceOfRevolution.hxx>
#include <gp_Ax1.hxx>
#include <gp_Ax2.hxx>

#include <cmath>
#include <random>
#include <vector>

#include "kernel/base/pt2d.h"
#include "kernel/curves/arc3d.h"
#include "kernel/surfaces/rev_srf.h"

namespace {

constexpr int kPoints = 1000;
constexpr double k2Pi = 6.283185307179586;

struct RevCase {
    RevSrf* ours = nullptr;
    Handle(Geom_SurfaceOfRevolution) occ;
    std::vector<Pt2d> uvs;
};

// The circle of radius 1 centred 3 from the axis, in a plane through the
// axis, turned a full turn about an axis through (0.5, -1, 2).
RevCase& revCase()
{
    static RevCase c;
    if (c.ours)
        return c;
    const Vers3d a(Vect3d(0.2, -0.3, 1.0));
    const Vers3d x(cross(a, Vect3d(0.0, 1.0, 0.0)));
    const Vers3d n(cross(a, x));
    const Pt3d o(0.5, -1.0, 2.0);
    const Pt3d ctr(o.x + 3 * x.x, o.y + 3 * x.y, o.z + 3 * x.z);
    Arc3d* arc = new Arc3d(ctr, 1.0, x, a, 0.0, k2Pi, 0.0);
    What::initObj(arc);
    c.ours = new RevSrf(a, arc, 0.0, k2Pi, o);
    What::initObj(c.ours);
    What::deleteObj(arc);
    // With the normal x cross a (= -n) the circle's second axis is a: it
    // runs from x towards a like ours.
    const gp_Dir N(-n.x, -n.y, -n.z);
    Handle(Geom_Circle) circ =
        new Geom_Circle(gp_Ax2(gp_Pnt(ctr.x, ctr.y, ctr.z), N, gp_Dir(x.x, x.y, x.z)), 1.0);
    c.occ = new Geom_SurfaceOfRevolution(circ, gp_Ax1(gp_Pnt(o.x, o.y, o.z), gp_Dir(a.x, a.y, a.z)));
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> U(0.0, k2Pi);
    for (int k = 0; k < kPoints; ++k) c.uvs.emplace_back(U(rng), U(rng));
    return c;
}

double gap(const Vect3d& a, const gp_Vec& b) { return (a - Vect3d(b.X(), b.Y(), b.Z())).norm(); }

bool sameAnswers(RevCase& c)
{
    for (const Pt2d& uv : c.uvs) {
        Pt3d p;
        Vect3d su, sv, suu, svv, suv;
        if (c.ours->evalCore(uv, &p, nullptr, &su, &sv, &suu, &svv, &suv) != stOk) return false;
        gp_Pnt P;
        gp_Vec U, V, UU, VV, UV;
        c.occ->D2(uv.x, uv.y, P, U, V, UU, VV, UV);
        const double worst = std::max({(p - Pt3d(P.X(), P.Y(), P.Z())).norm(), gap(su, U), gap(sv, V), gap(suu, UU),
                                       gap(svv, VV), gap(suv, UV)});
        if (!(worst < 1e-12)) return false;
    }
    return true;
}

bool ready(benchmark::State& state, RevCase& c)
{
    if (sameAnswers(c)) return true;
    state.SkipWithError("results differ");
    return false;
}

void BM_RevSrfD2Ours(benchmark::State& state)
{
    RevCase& c = revCase();
    if (!ready(state, c)) return;
    for (auto _ : state) {
        double acc = 0.0;
        for (const Pt2d& uv : c.uvs) {
            Pt3d p;
            Vect3d su, sv, suu, svv, suv;
            c.ours->evalCore(uv, &p, nullptr, &su, &sv, &suu, &svv, &suv);
            acc += p.x + suv.z;
        }
        benchmark::DoNotOptimize(acc);
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}

void BM_RevSrfD2Occ(benchmark::State& state)
{
    RevCase& c = revCase();
    if (!ready(state, c)) return;
    for (auto _ : state) {
        double acc = 0.0;
        for (const Pt2d& uv : c.uvs) {
            gp_Pnt P;
            gp_Vec U, V, UU, VV, UV;
            c.occ->D2(uv.x, uv.y, P, U, V, UU, VV, UV);
            acc += P.X() + UV.Z();
        }
        benchmark::DoNotOptimize(acc);
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}

}  // namespace

BENCHMARK(BM_RevSrfD2Ours);
BENCHMARK(BM_RevSrfD2Occ);

BENCHMARK_MAIN();
