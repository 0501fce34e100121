// Projection of a curve onto a B-spline cylinder: our projector (paths,
// then the fitted 3D curve) beside OpenCASCADE's GeomProjLib::Project on the
// same cylinder converted to a B-spline surface, for a segment and a cubic
// spline. Before timing both images are checked to lie on the cylinder and
// on each other; the residuals are reported as counters.
#include <benchmark/benchmark.h>

#include <GeomAPI_ProjectPointOnCurve.hxx>
#include <GeomConvert.hxx>
#include <GeomProjLib.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_BezierCurve.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <Geom_RectangularTrimmedSurface.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <gp_Ax3.hxx>

#include <algorithm>
#include <cmath>

#include "containers/array.h"
#include "kernel/curves/arc3d.h"
#include "kernel/curves/line3d.h"
#include "kernel/derived/cyl_srf.h"
#include "kernel/geom/param_cv_uv.h"
#include "kernel/intersect/cs_proj.h"
#include "kernel/nurbs/cpnt_cv3d.h"
#include "kernel/nurbs/cpnt_srf.h"

namespace {

constexpr double k2Pi = 6.283185307179586;
constexpr double kR = 2.0;

struct ProjCase {
    CPntSrf* ours = nullptr;
    Handle(Geom_Surface) occ;
    ParamCv3d* curve[2] = {nullptr, nullptr};
    Handle(Geom_Curve) occCurve[2];
};

ProjCase& projCase()
{
    static ProjCase c;
    if (c.ours) return c;
    CylSrf* cyl = new CylSrf(new Arc3d(Pt3d(0, 0, 0), kR, Vers3d::WorldX(), Vers3d::WorldY(), 0.0, k2Pi, 0.0),
                             -5.0, 5.0, 0);
    What::initObj(cyl);
    Status st = stOk;
    double err = 0.0;
    c.ours = cyl->convToNurbs(1e-9, st, err, 0, 0, 0);
    What::initObj(c.ours);
    What::deleteObj(cyl);
    Handle(Geom_Surface) occCyl = new Geom_CylindricalSurface(gp_Ax3(gp::XOY()), kR);
    c.occ = GeomConvert::SurfaceToBSplineSurface(new Geom_RectangularTrimmedSurface(occCyl, 0.0, k2Pi, -5.0, 5.0));

    const Pt3d A(-3.0, 1.0, -1.0), B(-1.0, 3.5, 2.0);
    c.curve[0] = new Line3d(A, B, 1e-12, 0.0);
    c.occCurve[0] = new Geom_BezierCurve([&] {
        TColgp_Array1OfPnt P(1, 2);
        P.SetValue(1, gp_Pnt(A.x, A.y, A.z));
        P.SetValue(2, gp_Pnt(B.x, B.y, B.z));
        return P;
    }());
    const Pt3d S[4] = {Pt3d(-3.5, 0.5, -2.0), Pt3d(-2.0, 4.0, -0.5), Pt3d(0.5, 4.5, 1.0), Pt3d(1.5, 3.0, 2.5)};
    Array<Pt3d> pts(4);
    TColgp_Array1OfPnt P(1, 4);
    for (int k = 0; k < 4; ++k) {
        pts[k] = S[k];
        P.SetValue(k + 1, gp_Pnt(S[k].x, S[k].y, S[k].z));
    }
    c.curve[1] = new CPntCv3d(pts);
    c.occCurve[1] = new Geom_BezierCurve(P);
    for (ParamCv3d* cv : c.curve) What::initObj(cv);
    return c;
}

// Our image: the one path's fitted 3D curve (null on failure).
ParamCv3d* ourImage(const ProjCase& c, int which)
{
    CSProj pr(*c.curve[which], *c.ours, nullptr, cspProject, 0, 0, 1e-6, nullptr, 0, 0);
    if (pr.calc() != stOk || pr.numPaths() != 1) return nullptr;
    ParamCv3d* out = nullptr;
    if (pr.getPathCvs(0, &out, nullptr, false) != stOk) return nullptr;
    return out;
}

// Largest |r - R| along each image and the largest distance from our
// image's samples to the peer's.
bool residuals(const ParamCv3d& ours, const Handle(Geom_Curve) & occ, double& rOurs, double& rPeer, double& gap)
{
    rOurs = rPeer = gap = 0.0;
    for (int k = 0; k <= 100; ++k) {
        Pt3d P;
        ours.eval(ours.t0() + (ours.t1() - ours.t0()) * k / 100.0, P);
        rOurs = std::max(rOurs, std::fabs(std::hypot(P.x, P.y) - kR));
        const gp_Pnt Q = occ->Value(occ->FirstParameter() + (occ->LastParameter() - occ->FirstParameter()) * k / 100.0);
        rPeer = std::max(rPeer, std::fabs(std::hypot(Q.X(), Q.Y()) - kR));
        GeomAPI_ProjectPointOnCurve on(gp_Pnt(P.x, P.y, P.z), occ);
        if (!on.NbPoints()) return false;
        gap = std::max(gap, on.LowerDistance());
    }
    return true;
}

// Both sides' images of curve which, checked to agree within the peer's
// approximation (1e-4); false (the run skipped) when they do not.
bool agree(benchmark::State& state, const ProjCase& c, int which, double& rO, double& rP, double& gap)
{
    ParamCv3d* img = ourImage(c, which);
    Handle(Geom_Curve) peer = GeomProjLib::Project(c.occCurve[which], c.occ);
    const bool ok = img && !peer.IsNull() && residuals(*img, peer, rO, rP, gap) && gap <= 1e-4;
    delete img;
    if (!ok) state.SkipWithError("results differ");
    return ok;
}

void BM_ProjOurs(benchmark::State& state)
{
    ProjCase& c = projCase();
    const int which = static_cast<int>(state.range(0));
    double rO = 0, rP = 0, gap = 0;
    if (!agree(state, c, which, rO, rP, gap)) return;
    for (auto _ : state) {
        ParamCv3d* r = ourImage(c, which);
        benchmark::DoNotOptimize(r);
        delete r;
    }
    state.counters["radius_residual"] = rO;
    state.counters["gap_to_peer"] = gap;
}

void BM_ProjPeer(benchmark::State& state)
{
    ProjCase& c = projCase();
    const int which = static_cast<int>(state.range(0));
    double rO = 0, rP = 0, gap = 0;
    if (!agree(state, c, which, rO, rP, gap)) return;
    for (auto _ : state) {
        Handle(Geom_Curve) r = GeomProjLib::Project(c.occCurve[which], c.occ);
        benchmark::DoNotOptimize(r);
    }
    state.counters["radius_residual"] = rP;
}

} // namespace

// Argument 0: the segment; 1: the cubic spline.
BENCHMARK(BM_ProjOurs)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ProjPeer)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
