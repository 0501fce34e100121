// NURBS curve evaluation: our CPntCv3d against OpenCASCADE's
// Geom_BSplineCurve (D0/D1/D2, no cache) and GeomAdaptor_Curve (its cached
// path), on identical curves and parameters checked equal before timing.
//
// Cases: cubic and quintic curves of 40 spans, polynomial and rational;
// point, first and second derivative; parameters in order along one curve,
// at random, and with 1 to 8 curves evaluated in turn. Each benchmark
// evaluates one batch of 4096 parameters per iteration; the summary at the
// end gives ns per evaluation for each side and the ratio OCC / ours.
#include <benchmark/benchmark.h>

#include <GeomAdaptor_Curve.hxx>
#include <Geom_BSplineCurve.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "kernel/base/pt3d.h"
#include "kernel/base/vect3d.h"
#include "kernel/nurbs/cpnt_cv3d.h"

namespace {

constexpr int kBatch = 4096;
constexpr int kMaxCurves = 8;
constexpr int kSpans = 40;

struct CurveSet {
    std::vector<CPntCv3d*> ours;
    std::vector<Handle(Geom_BSplineCurve)> occ;
    std::vector<std::unique_ptr<GeomAdaptor_Curve>> adaptor;
    double t0 = 0, t1 = 1;
};

// kMaxCurves curves of one degree over the same knots [0, kSpans].
CurveSet makeSet(int deg, bool rational, unsigned seed)
{
    CurveSet s;
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> U(-5.0, 5.0);
    std::uniform_real_distribution<double> W(0.5, 2.0);
    const int np = kSpans + deg;
    Array<double> knots(np + deg - 1);
    for (int i = 0; i < knots.length(); ++i)
        knots[i] = i < deg ? 0.0 : (i >= knots.length() - deg ? double(kSpans) : double(i - deg + 1));
    TColStd_Array1OfReal K(1, kSpans + 1);
    TColStd_Array1OfInteger M(1, kSpans + 1);
    for (int i = 0; i <= kSpans; ++i) {
        K.SetValue(i + 1, i);
        M.SetValue(i + 1, (i == 0 || i == kSpans) ? deg + 1 : 1);
    }
    for (int c = 0; c < kMaxCurves; ++c) {
        Array<Pt3d> pts(np);
        Array<double> w(np);
        TColgp_Array1OfPnt P(1, np);
        TColStd_Array1OfReal Wt(1, np);
        for (int i = 0; i < np; ++i) {
            pts[i] = Pt3d(U(rng), U(rng), U(rng));
            w[i] = W(rng);
            P.SetValue(i + 1, gp_Pnt(pts[i].x, pts[i].y, pts[i].z));
            Wt.SetValue(i + 1, w[i]);
        }
        CPntCv3d* cv = new CPntCv3d(static_cast<short>(deg), pts, knots, rational ? &w : nullptr);
        What::initObj(cv);
        s.ours.push_back(cv);
        Handle(Geom_BSplineCurve) oc =
            rational ? new Geom_BSplineCurve(P, Wt, K, M, deg) : new Geom_BSplineCurve(P, K, M, deg);
        s.occ.push_back(oc);
        s.adaptor.push_back(std::make_unique<GeomAdaptor_Curve>(oc));
    }
    s.t0 = 0;
    s.t1 = kSpans;
    return s;
}

CurveSet& curveSet(int deg, bool rational)
{
    static std::map<int, CurveSet> sets;
    const int key = deg * 2 + (rational ? 1 : 0);
    auto it = sets.find(key);
    if (it == sets.end())
        it = sets.emplace(key, makeSet(deg, rational, 1000u + key)).first;
    return it->second;
}

// Parameters: 0 in order along the range, 1 at random.
const std::vector<double>& params(int pattern)
{
    static std::vector<double> seq, rnd;
    if (seq.empty()) {
        seq.resize(kBatch);
        rnd.resize(kBatch);
        std::mt19937 rng(17);
        std::uniform_real_distribution<double> U(0.0, kSpans);
        for (int i = 0; i < kBatch; ++i) {
            seq[i] = kSpans * (i + 0.5) / kBatch;
            rnd[i] = U(rng);
        }
    }
    return pattern == 0 ? seq : rnd;
}

// Checks once that the three routes give the same values on a case.
bool checkEqual(CurveSet& s, int order, int pattern, int ncurves)
{
    const std::vector<double>& u = params(pattern);
    for (int i = 0; i < kBatch; i += 7) {
        const int c = i % ncurves;
        Pt3d p;
        Vect3d d1, d2;
        s.ours[c]->evalCore(u[i], &p, order >= 1 ? &d1 : nullptr, order >= 2 ? &d2 : nullptr);
        gp_Pnt q, qa;
        gp_Vec v1, v2, a1, a2;
        s.occ[c]->D2(u[i], q, v1, v2);
        s.adaptor[c]->D2(u[i], qa, a1, a2);
        auto bad = [](double x, double y, double z, const gp_XYZ& r) {
            const double d = std::sqrt((x - r.X()) * (x - r.X()) + (y - r.Y()) * (y - r.Y()) + (z - r.Z()) * (z - r.Z()));
            return d > 1e-9 * std::fmax(1.0, r.Modulus());
        };
        if (bad(p.x, p.y, p.z, q.XYZ()) || bad(p.x, p.y, p.z, qa.XYZ()))
            return false;
        if (order >= 1 && (bad(d1.x, d1.y, d1.z, v1.XYZ()) || bad(d1.x, d1.y, d1.z, a1.XYZ())))
            return false;
        if (order >= 2 && (bad(d2.x, d2.y, d2.z, v2.XYZ()) || bad(d2.x, d2.y, d2.z, a2.XYZ())))
            return false;
    }
    return true;
}

// side 0 ours, 1 Geom_BSplineCurve, 2 GeomAdaptor_Curve.
void runCase(benchmark::State& state, int side, int deg, bool rational, int order, int pattern)
{
    const int ncurves = static_cast<int>(state.range(0));
    CurveSet& s = curveSet(deg, rational);
    if (!checkEqual(s, order, pattern, ncurves)) {
        state.SkipWithError("results differ");
        return;
    }
    const std::vector<double>& u = params(pattern);
    Pt3d p;
    Vect3d d1, d2;
    gp_Pnt q;
    gp_Vec v1, v2;
    for (auto _ : state) {
        double acc = 0;
        for (int i = 0; i < kBatch; ++i) {
            const int c = ncurves == 1 ? 0 : i % ncurves;
            const double t = u[i];
            if (side == 0) {
                s.ours[c]->evalCore(t, &p, order >= 1 ? &d1 : nullptr, order >= 2 ? &d2 : nullptr);
                acc += p.x + d1.y + d2.z;
            } else if (side == 1) {
                if (order == 0)
                    s.occ[c]->D0(t, q);
                else if (order == 1)
                    s.occ[c]->D1(t, q, v1);
                else
                    s.occ[c]->D2(t, q, v1, v2);
                acc += q.X() + v1.Y() + v2.Z();
            } else {
                if (order == 0)
                    s.adaptor[c]->D0(t, q);
                else if (order == 1)
                    s.adaptor[c]->D1(t, q, v1);
                else
                    s.adaptor[c]->D2(t, q, v1, v2);
                acc += q.X() + v1.Y() + v2.Z();
            }
        }
        benchmark::DoNotOptimize(acc);
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
    state.counters["ns_per_eval"] =
        benchmark::Counter(static_cast<double>(kBatch), benchmark::Counter::kIsIterationInvariantRate |
                                                            benchmark::Counter::kInvert);
}

// The floor: the cubic point from spans already in power form (Taylor
// coefficients around each span's middle, taken from our first curve) by
// a plain loop with a last-span memo: 9 multiply-adds and the memo test.
void runFloor(benchmark::State& state)
{
    CurveSet& s = curveSet(3, false);
    std::vector<double> coef(kSpans * 12);
    for (int k = 0; k < kSpans; ++k) {
        Pt3d p;
        Vect3d d1, d2, d3;
        s.ours[0]->evalPtDers(k + 0.5, &p, &d1, &d2, &d3, nullptr);
        const double c[12] = {p.x, p.y, p.z, d1.x, d1.y, d1.z, d2.x / 2, d2.y / 2, d2.z / 2, d3.x / 6, d3.y / 6, d3.z / 6};
        std::copy(c, c + 12, coef.begin() + 12 * k);
    }
    const std::vector<double>& u = params(0);
    auto eval = [&](double t, int& k, double& lo, double& hi, double* out) {
        if (!(lo <= t && t <= hi)) {
            k = std::min(static_cast<int>(t), kSpans - 1);
            lo = k;
            hi = k + 1;
        }
        const double* c = coef.data() + 12 * k;
        const double x = t - (k + 0.5);
        for (int j = 0; j < 3; ++j)
            out[j] = ((c[9 + j] * x + c[6 + j]) * x + c[3 + j]) * x + c[j];
    };
    // Checked against our curve first.
    int k = 0;
    double lo = 1, hi = 0;
    for (int i = 0; i < kBatch; i += 7) {
        double q[3];
        eval(u[i], k, lo, hi, q);
        Pt3d p;
        s.ours[0]->evalCore(u[i], &p, nullptr, nullptr);
        if (std::fabs(p.x - q[0]) + std::fabs(p.y - q[1]) + std::fabs(p.z - q[2]) > 1e-9 * (1 + std::fabs(p.x))) {
            state.SkipWithError("results differ");
            return;
        }
    }
    for (auto _ : state) {
        double acc = 0;
        for (int i = 0; i < kBatch; ++i) {
            double q[3];
            eval(u[i], k, lo, hi, q);
            acc += q[0] + q[1] + q[2];
        }
        benchmark::DoNotOptimize(acc);
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
    state.counters["ns_per_eval"] =
        benchmark::Counter(static_cast<double>(kBatch), benchmark::Counter::kIsIterationInvariantRate |
                                                            benchmark::Counter::kInvert);
}

const char* kSide[] = {"ours", "occ_bspline", "occ_adaptor"};
const char* kOrder[] = {"D0", "D1", "D2"};
const char* kPattern[] = {"seq", "rand"};

void registerAll()
{
    benchmark::RegisterBenchmark("floor/deg3/poly/D0/seq/1", runFloor);
    for (int deg : {3, 5})
        for (bool rational : {false, true})
            for (int order = 0; order < 3; ++order)
                for (int pattern = 0; pattern < 2; ++pattern)
                    for (int side = 0; side < 3; ++side) {
                        const std::string name = std::string(kSide[side]) + "/deg" + std::to_string(deg) +
                                                 (rational ? "/rat/" : "/poly/") + kOrder[order] + "/" +
                                                 kPattern[pattern];
                        auto* b = benchmark::RegisterBenchmark(
                            name.c_str(), [=](benchmark::State& st) { runCase(st, side, deg, rational, order, pattern); });
                        // Interleaving counts 1 to 8 for points and random
                        // parameters; one curve elsewhere.
                        if (order == 0 || pattern == 1)
                            b->Arg(1)->Arg(2)->Arg(4)->Arg(5)->Arg(6)->Arg(8);
                        else
                            b->Arg(1);
                    }
}

// Collects ns per evaluation and prints the OCC / ours ratios at the end.
class SummaryReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            if (r.error_occurred)
                continue;
            auto it = r.counters.find("ns_per_eval");
            if (it != r.counters.end())
                ns[r.benchmark_name()] = 1e9 * it->second.value;
        }
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::printf("\n%-34s %10s %12s %12s %8s %8s\n", "case (curves)", "ours ns", "bspline ns", "adaptor ns",
                    "bsp/our", "adp/our");
        for (const auto& [name, v] : ns) {
            if (name.rfind("ours/", 0) != 0)
                continue;
            const std::string rest = name.substr(5);
            auto b = ns.find("occ_bspline/" + rest);
            auto a = ns.find("occ_adaptor/" + rest);
            if (b == ns.end() || a == ns.end())
                continue;
            std::printf("%-34s %10.2f %12.2f %12.2f %8.2f %8.2f\n", rest.c_str(), v, b->second, a->second,
                        b->second / v, a->second / v);
        }
        auto f = ns.find("floor/deg3/poly/D0/seq/1");
        auto o = ns.find("ours/deg3/poly/D0/seq/1");
        if (f != ns.end() && o != ns.end())
            std::printf("\nfloor (power-form Horner, last-span memo) %.2f ns; ours in order %.2f ns: %.2fx the floor\n",
                        f->second, o->second, o->second / f->second);
    }

private:
    std::map<std::string, double> ns;
};

}  // namespace

int main(int argc, char** argv)
{
    registerAll();
    benchmark::Initialize(&argc, argv);
    SummaryReporter rep;
    benchmark::RunSpecifiedBenchmarks(&rep);
    benchmark::Shutdown();
    return 0;
}
