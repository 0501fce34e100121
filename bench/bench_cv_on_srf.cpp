// Evaluation of a curve on a surface: our CvOnSrf (a straight line of the
// parameter plane on a bicubic NURBS surface) beside OpenCASCADE's
// Adaptor3d_CurveOnSurface on the same Geom2d line and Geom_BSplineSurface,
// point and first derivative, along the curve and at random parameters.
// Both sides are checked to agree (1e-9) before timing.
#include <benchmark/benchmark.h>

#include <Adaptor3d_CurveOnSurface.hxx>
#include <Geom2dAdaptor_Curve.hxx>
#include <Geom2d_Line.hxx>
#include <GeomAdaptor_Surface.hxx>
#include <Geom_BSplineSurface.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array2OfPnt.hxx>

#include <cmath>
#include <random>
#include <vector>

#include "containers/array.h"
#include "kernel/curves/line2d.h"
#include "kernel/derived/cv_on_srf.h"
#include "kernel/nurbs/cpnt_srf.h"

namespace {

constexpr int kDeg = 3;
constexpr int kSpans = 10;
constexpr int kBatch = 4096;

struct Case {
    CvOnSrf* ours = nullptr;
    Handle(Adaptor3d_CurveOnSurface) occ;
    double len = 0.0;
    std::vector<double> seq, rnd;
};

Case& theCase()
{
    static Case c;
    if (c.ours)
        return c;
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> Z(-1.0, 1.0);
    const int np = kSpans + kDeg;
    Array<double> knots(np + kDeg - 1);
    for (int i = 0; i < knots.length(); ++i)
        knots[i] = i < kDeg ? 0.0 : (i >= knots.length() - kDeg ? double(kSpans) : double(i - kDeg + 1));
    TColStd_Array1OfReal K(1, kSpans + 1);
    TColStd_Array1OfInteger M(1, kSpans + 1);
    for (int i = 0; i <= kSpans; ++i) {
        K.SetValue(i + 1, i);
        M.SetValue(i + 1, (i == 0 || i == kSpans) ? kDeg + 1 : 1);
    }
    BiArray<Pt3d> net(np, np);
    TColgp_Array2OfPnt P(1, np, 1, np);
    for (int i = 0; i < np; ++i)
        for (int j = 0; j < np; ++j) {
            net(i, j) = Pt3d(j, i, Z(rng));
            P.SetValue(j + 1, i + 1, gp_Pnt(net(i, j).x, net(i, j).y, net(i, j).z));
        }
    CPntSrf* srf = new CPntSrf(kDeg, kDeg, net, knots, knots, nullptr, 1e-9);
    What::initObj(srf);
    // The line from (0.3, 0.2) to (9.1, 8.7) of the parameter plane, by arc length.
    const Pt2d a(0.3, 0.2), b(9.1, 8.7);
    c.len = std::hypot(b.x - a.x, b.y - a.y);
    const Vers2d d((b.x - a.x) / c.len, (b.y - a.y) / c.len);
    const Line2d line(a, d, c.len, 0.0, 0.0);
    c.ours = new CvOnSrf(&line, srf);
    What::initObj(c.ours);
    Handle(Geom2d_Line) l2 = new Geom2d_Line(gp_Pnt2d(a.x, a.y), gp_Dir2d(d.x, d.y));
    Handle(Geom_BSplineSurface) s = new Geom_BSplineSurface(P, K, K, M, M, kDeg, kDeg);
    c.occ = new Adaptor3d_CurveOnSurface(new Geom2dAdaptor_Curve(l2, 0.0, c.len), new GeomAdaptor_Surface(s));
    std::uniform_real_distribution<double> T(0.0, c.len);
    for (int i = 0; i < kBatch; ++i) {
        c.seq.push_back(c.len * (i + 0.5) / kBatch);
        c.rnd.push_back(T(rng));
    }
    return c;
}

bool agree(Case& c)
{
    for (double t : c.rnd) {
        Pt3d p;
        Vect3d d1;
        if (c.ours->evalCore(t, &p, &d1, nullptr) != stOk)
            return false;
        gp_Pnt q;
        gp_Vec v;
        c.occ->D1(t, q, v);
        if (std::fabs(p.x - q.X()) + std::fabs(p.y - q.Y()) + std::fabs(p.z - q.Z()) > 1e-9 ||
            std::fabs(d1.x - v.X()) + std::fabs(d1.y - v.Y()) + std::fabs(d1.z - v.Z()) > 1e-9)
            return false;
    }
    return true;
}

void run(benchmark::State& st, bool ours, bool random, bool der)
{
    Case& c = theCase();
    if (!agree(c)) {
        st.SkipWithError("results differ");
        return;
    }
    const std::vector<double>& ts = random ? c.rnd : c.seq;
    for (auto _ : st) {
        double acc = 0.0;
        for (double t : ts) {
            if (ours) {
                Pt3d p;
                Vect3d d1;
                c.ours->evalCore(t, &p, der ? &d1 : nullptr, nullptr);
                acc += p.x + (der ? d1.y : 0.0);
            } else {
                gp_Pnt q;
                gp_Vec v;
                if (der)
                    c.occ->D1(t, q, v);
                else
                    c.occ->D0(t, q);
                acc += q.X() + (der ? v.Y() : 0.0);
            }
        }
        benchmark::DoNotOptimize(acc);
    }
    st.SetItemsProcessed(st.iterations() * static_cast<long>(ts.size()));
}

}  // namespace

int main(int argc, char** argv)
{
    for (int der = 0; der <= 1; ++der)
        for (int random = 0; random <= 1; ++random)
            for (int ours = 1; ours >= 0; --ours) {
                const std::string name = std::string(der ? "D1/" : "D0/") + (random ? "rand/" : "seq/") +
                                         (ours ? "ours" : "Adaptor3d_CurveOnSurface");
                benchmark::RegisterBenchmark(name.c_str(), [=](benchmark::State& st) { run(st, ours, random, der); });
            }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
