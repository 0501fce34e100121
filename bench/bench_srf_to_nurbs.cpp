// Conversion of a surface to a bicubic NURBS at a tolerance:
// ParamSrf::convToNurbs beside GeomConvert_ApproxSurface, both sampling the
// same surface (the peer through an adaptor that calls our evaluator), for
// a Coons patch and a circular blend. Before timing, both results are
// checked to lie within the tolerance of the surface on a 20 x 20 grid;
// the control-point counts are reported as counters.
#include <benchmark/benchmark.h>

#include <Adaptor3d_Surface.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <GeomConvert_ApproxSurface.hxx>
#include <Geom_BSplineSurface.hxx>

#include <algorithm>
#include <cstdio>
#include <memory>

#include "kernel/base/gk_init.h"
#include "kernel/base/pt2d.h"
#include "kernel/base/pt3d.h"
#include "kernel/base/vect3d.h"
#include "kernel/base/what.h"
#include "kernel/curves/arc3d.h"
#include "kernel/curves/line2d.h"
#include "kernel/curves/line3d.h"
#include "kernel/derived/coons_srf.h"
#include "kernel/derived/cyl_srf.h"
#include "kernel/nurbs/cpnt_srf.h"
#include "kernel/surfaces/blend_srf.h"

namespace {

constexpr double kEps = 2.220446049250313e-12;
constexpr double kHalfPi = 1.5707963267948966;
constexpr double kTol = 1e-4;

// Our surface seen by the peer: point and derivatives from evalCore.
class OurSurface : public Adaptor3d_Surface {
public:
    explicit OurSurface(const ParamSrf& s) : srf(s), dom(s.domain()) {}
    OurSurface(const ParamSrf& s, const Box2d& d) : srf(s), dom(d) {}
    Handle(Adaptor3d_Surface) ShallowCopy() const override { return new OurSurface(srf, dom); }
    Handle(Adaptor3d_Surface) UTrim(const Standard_Real a, const Standard_Real b, const Standard_Real) const override
    {
        return new OurSurface(srf, Box2d(a, b, dom.v0(), dom.v1()));
    }
    Handle(Adaptor3d_Surface) VTrim(const Standard_Real a, const Standard_Real b, const Standard_Real) const override
    {
        return new OurSurface(srf, Box2d(dom.u0(), dom.u1(), a, b));
    }
    Standard_Boolean IsUClosed() const override { return Standard_False; }
    Standard_Boolean IsVClosed() const override { return Standard_False; }
    Standard_Boolean IsUPeriodic() const override { return Standard_False; }
    Standard_Boolean IsVPeriodic() const override { return Standard_False; }
    gp_Vec DN(const Standard_Real U, const Standard_Real V, const Standard_Integer nu,
              const Standard_Integer nv) const override
    {
        gp_Pnt P;
        gp_Vec d[5];
        D2(U, V, P, d[0], d[1], d[2], d[3], d[4]);
        if (nu == 1 && nv == 0) return d[0];
        if (nu == 0 && nv == 1) return d[1];
        if (nu == 2 && nv == 0) return d[2];
        if (nu == 0 && nv == 2) return d[3];
        if (nu == 1 && nv == 1) return d[4];
        return gp_Vec(0, 0, 0);
    }
    Standard_Real FirstUParameter() const override { return dom.u0(); }
    Standard_Real LastUParameter() const override { return dom.u1(); }
    Standard_Real FirstVParameter() const override { return dom.v0(); }
    Standard_Real LastVParameter() const override { return dom.v1(); }
    GeomAbs_Shape UContinuity() const override { return GeomAbs_C2; }
    GeomAbs_Shape VContinuity() const override { return GeomAbs_C2; }
    Standard_Integer NbUIntervals(const GeomAbs_Shape) const override { return 1; }
    Standard_Integer NbVIntervals(const GeomAbs_Shape) const override { return 1; }
    void UIntervals(TColStd_Array1OfReal& T, const GeomAbs_Shape) const override
    {
        T(T.Lower()) = dom.u0();
        T(T.Lower() + 1) = dom.u1();
    }
    void VIntervals(TColStd_Array1OfReal& T, const GeomAbs_Shape) const override
    {
        T(T.Lower()) = dom.v0();
        T(T.Lower() + 1) = dom.v1();
    }
    gp_Pnt Value(const Standard_Real U, const Standard_Real V) const override
    {
        gp_Pnt P;
        D0(U, V, P);
        return P;
    }
    void D0(const Standard_Real U, const Standard_Real V, gp_Pnt& P) const override
    {
        Pt3d p;
        srf.evalCore(Pt2d(U, V), &p, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
        P.SetCoord(p.x, p.y, p.z);
    }
    void D1(const Standard_Real U, const Standard_Real V, gp_Pnt& P, gp_Vec& Du, gp_Vec& Dv) const override
    {
        Pt3d p;
        Vect3d su, sv;
        srf.evalCore(Pt2d(U, V), &p, nullptr, &su, &sv, nullptr, nullptr, nullptr);
        P.SetCoord(p.x, p.y, p.z);
        Du.SetCoord(su.x, su.y, su.z);
        Dv.SetCoord(sv.x, sv.y, sv.z);
    }
    void D2(const Standard_Real U, const Standard_Real V, gp_Pnt& P, gp_Vec& Du, gp_Vec& Dv, gp_Vec& Duu,
            gp_Vec& Dvv, gp_Vec& Duv) const override
    {
        Pt3d p;
        Vect3d su, sv, suu, svv, suv;
        srf.evalCore(Pt2d(U, V), &p, nullptr, &su, &sv, &suu, &svv, &suv);
        P.SetCoord(p.x, p.y, p.z);
        Du.SetCoord(su.x, su.y, su.z);
        Dv.SetCoord(sv.x, sv.y, sv.z);
        Duu.SetCoord(suu.x, suu.y, suu.z);
        Dvv.SetCoord(svv.x, svv.y, svv.z);
        Duv.SetCoord(suv.x, suv.y, suv.z);
    }
    // Third derivatives by central differences of the second.
    void D3(const Standard_Real U, const Standard_Real V, gp_Pnt& P, gp_Vec& Du, gp_Vec& Dv, gp_Vec& Duu,
            gp_Vec& Dvv, gp_Vec& Duv, gp_Vec& Duuu, gp_Vec& Dvvv, gp_Vec& Duuv, gp_Vec& Duvv) const override
    {
        const double h = 1e-4;
        D2(U, V, P, Du, Dv, Duu, Dvv, Duv);
        gp_Pnt q;
        gp_Vec a[5], b[5];
        D2(U + h, V, q, a[0], a[1], a[2], a[3], a[4]);
        D2(U - h, V, q, b[0], b[1], b[2], b[3], b[4]);
        Duuu = (a[2] - b[2]) / (2 * h);
        Duuv = (a[4] - b[4]) / (2 * h);
        D2(U, V + h, q, a[0], a[1], a[2], a[3], a[4]);
        D2(U, V - h, q, b[0], b[1], b[2], b[3], b[4]);
        Dvvv = (a[3] - b[3]) / (2 * h);
        Duvv = (a[4] - b[4]) / (2 * h);
    }
    Standard_Real UResolution(const Standard_Real R3d) const override { return R3d; }
    Standard_Real VResolution(const Standard_Real R3d) const override { return R3d; }
    GeomAbs_SurfaceType GetType() const override { return GeomAbs_OtherSurface; }

private:
    const ParamSrf& srf;
    Box2d dom;
};

struct Released {
    void operator()(What* w) const { What::deleteObj(w); }
};
template <class T> std::unique_ptr<T, Released> own(T* p)
{
    What::initObj(p);
    return std::unique_ptr<T, Released>(p);
}

struct Inputs {
    Inputs()
    {
        gkInit();
        cyl = own(new CylSrf(new Arc3d(Pt3d(0, 0, 0), 2.0, Vers3d(1, 0, 0), Vers3d(0, 1, 0), 0.0, kHalfPi, 0.0), 0.0,
                             3.0, 0));
        bottom = own(new Arc3d(Pt3d(0, 0, 0), 2.0, Vers3d(1, 0, 0), Vers3d(0, 1, 0), 0.0, kHalfPi, 0.0));
        top = own(new Arc3d(Pt3d(0, 0, 3), 2.0, Vers3d(1, 0, 0), Vers3d(0, 1, 0), 0.0, kHalfPi, 0.0));
        right = own(new Line3d(Pt3d(0, 2, 0), Pt3d(0.5, 2.5, 3), kEps, 0.0));
        Line2d l(Pt2d(0, 0), Pt2d(0, 3), kEps, 0.0);
        coons = own(new CoonsSrf(cyl.get(), &l, right.get(), bottom.get(), top.get(), 1));
        center = own(new Line3d(Pt3d(2, 0, 2), Pt3d(3, 5, 2.5), kEps, 0.0));
        s1 = own(new Line3d(Pt3d(2, 0, 0), Pt3d(3, 5, 0), kEps, 0.0));
        s2 = own(new Line3d(Pt3d(0, 0, 2), Pt3d(0.5, 5, 2.5), kEps, 0.0));
        blend = own(new BlendSrf(center.get(), s1.get(), s2.get(), btCircular, 0.0, 0, 0.5));
    }
    const ParamSrf& srf(int k) const { return k == 0 ? static_cast<const ParamSrf&>(*coons) : *blend; }
    std::unique_ptr<CylSrf, Released> cyl;
    std::unique_ptr<Arc3d, Released> bottom, top;
    std::unique_ptr<Line3d, Released> right, center, s1, s2;
    std::unique_ptr<CoonsSrf, Released> coons;
    std::unique_ptr<BlendSrf, Released> blend;
};

Inputs& inputs()
{
    static Inputs in;
    return in;
}

Handle(Geom_BSplineSurface) peer(const ParamSrf& s)
{
    Handle(Adaptor3d_Surface) a = new OurSurface(s);
    GeomConvert_ApproxSurface ap(a, kTol, GeomAbs_C2, GeomAbs_C2, 3, 3, 100, 0);
    return ap.HasResult() ? ap.Surface() : Handle(Geom_BSplineSurface)();
}

// Largest distance from a 20 x 20 grid of the surface to each result.
bool checked(int k)
{
    static int done[2] = {0, 0};
    if (done[k]) return done[k] == 1;
    const ParamSrf& s = inputs().srf(k);
    Status st = stFailure;
    double err = 0.0;
    auto ours = own(s.convToNurbs(kTol, st, err, 0, 0, 0));
    Handle(Geom_BSplineSurface) occ = peer(s);
    double dOurs = 0.0, dOcc = 0.0;
    const Box2d d = s.domain();
    for (int i = 0; i <= 19 && ours && !occ.IsNull(); ++i)
        for (int j = 0; j <= 19; ++j) {
            Pt3d P;
            s.evalCore(Pt2d(d.u0() + (d.u1() - d.u0()) * i / 19.0, d.v0() + (d.v1() - d.v0()) * j / 19.0), &P,
                       nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
            dOurs = std::max(dOurs, ours->minDist(P, nullptr, nullptr, 1));
            GeomAPI_ProjectPointOnSurf pr(gp_Pnt(P.x, P.y, P.z), occ);
            dOcc = std::max(dOcc, pr.NbPoints() ? pr.LowerDistance() : 1e9);
        }
    const bool ok = ours && !occ.IsNull() && dOurs <= 1.01 * kTol && dOcc <= 1.01 * kTol;
    std::printf("%s: ours %d x %d control points, distance %.3g; peer %d x %d, distance %.3g%s\n",
                k == 0 ? "coons" : "blend", ours ? ours->npU() : 0, ours ? ours->npV() : 0, dOurs,
                occ.IsNull() ? 0 : occ->NbUPoles(), occ.IsNull() ? 0 : occ->NbVPoles(), dOcc,
                ok ? "" : "  (CHECK FAILED)");
    done[k] = ok ? 1 : 2;
    return ok;
}

void BM_Ours(benchmark::State& state)
{
    const int k = static_cast<int>(state.range(0));
    if (!checked(k)) {
        state.SkipWithError("results differ");
        return;
    }
    const ParamSrf& s = inputs().srf(k);
    int nu = 0, nv = 0;
    for (auto _ : state) {
        Status st = stFailure;
        double err = 0.0;
        CPntSrf* n = s.convToNurbs(kTol, st, err, 0, 0, 0);
        nu = n ? n->npU() : 0;
        nv = n ? n->npV() : 0;
        What::delIfUnusd(n);
    }
    state.counters["poles"] = nu * nv;
}

void BM_Occ(benchmark::State& state)
{
    const int k = static_cast<int>(state.range(0));
    if (!checked(k)) {
        state.SkipWithError("results differ");
        return;
    }
    const ParamSrf& s = inputs().srf(k);
    int poles = 0;
    for (auto _ : state) {
        Handle(Geom_BSplineSurface) r = peer(s);
        poles = r.IsNull() ? 0 : r->NbUPoles() * r->NbVPoles();
    }
    state.counters["poles"] = poles;
}

}  // namespace

// 0: Coons patch, 1: circular blend.
BENCHMARK(BM_Ours)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Occ)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
