// NURBS surface evaluation: our CPntSrf against OpenCASCADE's
// Geom_BSplineSurface (D0/D1, no cache) and GeomAdaptor_Surface (its cached
// path), on identical surfaces and parameters checked equal before timing.
//
// Cases: bicubic surfaces of 10 x 10 spans, polynomial and rational; the
// point, and the point with the unit normal (ours: evalCore with the normal;
// the peers: D1 and the normalised cross product); parameters in order along
// rows of the domain and at random. Each benchmark evaluates one batch of
// 4096 parameter pairs per iteration.
#include <benchmark/benchmark.h>

#include <GeomAdaptor_Surface.hxx>
#include <Geom_BSplineSurface.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColStd_Array2OfReal.hxx>
#include <TColgp_Array2OfPnt.hxx>

#include <cmath>
#include <cstdio>
#include <memory>
#include <random>
#include <vector>

#include "kernel/base/pt2d.h"
#include "kernel/base/pt3d.h"
#include "kernel/base/vect3d.h"
#include "kernel/nurbs/cpnt_srf.h"

namespace {

constexpr int kBatch = 4096;
constexpr int kSpans = 10;
constexpr int kDeg = 3;

struct SrfCase {
    CPntSrf* ours = nullptr;
    Handle(Geom_BSplineSurface) occ;
    std::unique_ptr<GeomAdaptor_Surface> adaptor;
    std::vector<double> u, v;
};

SrfCase* makeCase(bool rational, bool sequential)
{
    SrfCase* c = new SrfCase();
    std::mt19937 rng(rational ? 5 : 3);
    std::uniform_real_distribution<double> Z(-1.0, 1.0);
    std::uniform_real_distribution<double> W(0.5, 2.0);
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
    BiArray<double> w(np, np);
    TColgp_Array2OfPnt P(1, np, 1, np);
    TColStd_Array2OfReal Wt(1, np, 1, np);
    for (int i = 0; i < np; ++i)
        for (int j = 0; j < np; ++j) {
            net(i, j) = Pt3d(j, i, Z(rng));
            w(i, j) = W(rng);
            P.SetValue(j + 1, i + 1, gp_Pnt(net(i, j).x, net(i, j).y, net(i, j).z));
            Wt.SetValue(j + 1, i + 1, w(i, j));
        }
    c->ours = new CPntSrf(kDeg, kDeg, net, knots, knots, rational ? &w : nullptr, 1e-9);
    What::initObj(c->ours);
    c->occ = rational ? new Geom_BSplineSurface(P, Wt, K, K, M, M, kDeg, kDeg)
                      : new Geom_BSplineSurface(P, K, K, M, M, kDeg, kDeg);
    c->adaptor = std::make_unique<GeomAdaptor_Surface>(c->occ);
    std::uniform_real_distribution<double> T(0.0, kSpans);
    for (int k = 0; k < kBatch; ++k) {
        if (sequential) {
            c->u.push_back(kSpans * (k % 64) / 64.0);
            c->v.push_back(kSpans * (k / 64) / 64.0);
        } else {
            c->u.push_back(T(rng));
            c->v.push_back(T(rng));
        }
    }
    return c;
}

SrfCase* cases[2][2];

SrfCase& get(bool rational, bool sequential)
{
    SrfCase*& c = cases[rational][sequential];
    if (!c) {
        c = makeCase(rational, sequential);
        // Both sides agree before anything is timed.
        for (int k = 0; k < kBatch; ++k) {
            Pt3d p;
            Vers3d n;
            c->ours->evalCore(Pt2d(c->u[k], c->v[k]), &p, &n, nullptr, nullptr, nullptr, nullptr, nullptr);
            gp_Pnt q;
            gp_Vec du, dv;
            c->occ->D1(c->u[k], c->v[k], q, du, dv);
            const gp_Vec m = du.Crossed(dv).Normalized();
            if (std::fabs(p.x - q.X()) + std::fabs(p.y - q.Y()) + std::fabs(p.z - q.Z()) > 1e-9 ||
                std::fabs(n.x - m.X()) + std::fabs(n.y - m.Y()) + std::fabs(n.z - m.Z()) > 1e-9) {
                std::fprintf(stderr, "mismatch at (%g, %g)\n", c->u[k], c->v[k]);
                std::abort();
            }
        }
    }
    return *c;
}

void oursPoint(benchmark::State& st, bool rat, bool seq)
{
    SrfCase& c = get(rat, seq);
    for (auto _ : st)
        for (int k = 0; k < kBatch; ++k) {
            Pt3d p;
            c.ours->evalCore(Pt2d(c.u[k], c.v[k]), &p, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
            benchmark::DoNotOptimize(p);
        }
    st.SetItemsProcessed(st.iterations() * kBatch);
}

void oursNormal(benchmark::State& st, bool rat, bool seq)
{
    SrfCase& c = get(rat, seq);
    for (auto _ : st)
        for (int k = 0; k < kBatch; ++k) {
            Pt3d p;
            Vers3d n;
            c.ours->evalCore(Pt2d(c.u[k], c.v[k]), &p, &n, nullptr, nullptr, nullptr, nullptr, nullptr);
            benchmark::DoNotOptimize(n);
        }
    st.SetItemsProcessed(st.iterations() * kBatch);
}

template <class S>
void peerPoint(benchmark::State& st, const S& s, const SrfCase& c)
{
    for (auto _ : st)
        for (int k = 0; k < kBatch; ++k) {
            gp_Pnt p;
            s.D0(c.u[k], c.v[k], p);
            benchmark::DoNotOptimize(p);
        }
    st.SetItemsProcessed(st.iterations() * kBatch);
}

template <class S>
void peerNormal(benchmark::State& st, const S& s, const SrfCase& c)
{
    for (auto _ : st)
        for (int k = 0; k < kBatch; ++k) {
            gp_Pnt p;
            gp_Vec du, dv;
            s.D1(c.u[k], c.v[k], p, du, dv);
            gp_Vec n = du.Crossed(dv);
            n.Normalize();
            benchmark::DoNotOptimize(n);
        }
    st.SetItemsProcessed(st.iterations() * kBatch);
}

void registerAll()
{
    for (int rat = 0; rat < 2; ++rat)
        for (int seq = 0; seq < 2; ++seq) {
            const std::string tag = std::string(rat ? "rat" : "poly") + (seq ? "/seq" : "/rand");
            benchmark::RegisterBenchmark(("point/" + tag + "/ours").c_str(),
                                         [=](benchmark::State& st) { oursPoint(st, rat, seq); });
            benchmark::RegisterBenchmark(("point/" + tag + "/Geom_BSplineSurface").c_str(),
                                         [=](benchmark::State& st) {
                                             SrfCase& c = get(rat, seq);
                                             peerPoint(st, *c.occ, c);
                                         });
            benchmark::RegisterBenchmark(("point/" + tag + "/GeomAdaptor_Surface").c_str(),
                                         [=](benchmark::State& st) {
                                             SrfCase& c = get(rat, seq);
                                             peerPoint(st, *c.adaptor, c);
                                         });
            benchmark::RegisterBenchmark(("normal/" + tag + "/ours").c_str(),
                                         [=](benchmark::State& st) { oursNormal(st, rat, seq); });
            benchmark::RegisterBenchmark(("normal/" + tag + "/Geom_BSplineSurface").c_str(),
                                         [=](benchmark::State& st) {
                                             SrfCase& c = get(rat, seq);
                                             peerNormal(st, *c.occ, c);
                                         });
            benchmark::RegisterBenchmark(("normal/" + tag + "/GeomAdaptor_Surface").c_str(),
                                         [=](benchmark::State& st) {
                                             SrfCase& c = get(rat, seq);
                                             peerNormal(st, *c.adaptor, c);
                                         });
        }
}

}  // namespace

int main(int argc, char** argv)
{
    registerAll();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
