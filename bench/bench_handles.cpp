// Entity handles: resolving a million curve handles with cv3dPtr (checked
// to allocate nothing), and the display polyline of ten thousand NURBS
// curves at the display tolerance 0.01: our ParamCv3d::fitByPolyl (the fit
// the curve adder uses, at most 512 points) beside OpenCASCADE's
// GCPnts_QuasiUniformDeflection at the same deflection. Before timing, both
// polylines of every curve are checked to keep the chord error within the
// tolerance.
#include <benchmark/benchmark.h>

#include <GCPnts_QuasiUniformDeflection.hxx>
#include <GeomAdaptor_Curve.hxx>
#include <Geom_BSplineCurve.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>

#include "core/containers/array.h"
#include "kernel/base/pt3d.h"
#include "kernel/base/vect3d.h"
#include "kernel/curves/line3d.h"
#include "kernel/nurbs/cpnt_cv3d.h"
#include "model/edb/edb.h"
#include "model/seams/work_area.h"
#include "ui/display/entity_handles.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <random>
#include <vector>

// Counts allocations so the resolver's loop can be shown to make none. The
// replaced operators pair malloc with free themselves; the compiler only
// sees the standard names on both sides.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
static std::atomic<long> gAllocations{0};
void* operator new(std::size_t n)
{
    ++gAllocations;
    if (void* p = std::malloc(n ? n : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

namespace {

constexpr int kHandles = 1000000;
constexpr int kCurves = 10000;
constexpr int kSpans = 8;
constexpr double kTol = 0.01;

// ---- a million handles ----

struct HandleWorld {
    EdbTable table;
    yrw_area_s area;
    std::vector<Line3d*> lines;
    HandleWorld()
    {
        area.edbTable = &table;
        yrw_area_select(&area);
        for (int i = 0; i < 16; ++i) {
            lines.push_back(new Line3d(Pt3d(i, 0, 0), Vect3d(1, 1, 0)));
            What::initObj(lines.back());
        }
        for (int i = 0; i < kHandles; ++i) {
            int h = 0, index = 0;
            if (edb_str_create(nullptr, 0, &h, &index) != 0)
                std::abort();
            edb_str_set_what(h, lines[static_cast<std::size_t>(i % 16)]);
        }
    }
};

HandleWorld& handleWorld()
{
    static HandleWorld* w = new HandleWorld; // kept for the process
    yrw_area_select(&w->area);
    return *w;
}

void BM_cv3dPtr(benchmark::State& state)
{
    HandleWorld& w = handleWorld();
    std::mt19937 rng(3);
    std::vector<int> order(kHandles);
    for (int i = 0; i < kHandles; ++i)
        order[static_cast<std::size_t>(i)] = 1 + int(rng() % kHandles);
    const bool random = state.range(0) == 1;
    long allocations = 0;
    for (auto _ : state) {
        const long before = gAllocations.load();
        std::uintptr_t sum = 0;
        for (int i = 0; i < kHandles; ++i)
            sum += reinterpret_cast<std::uintptr_t>(cv3dPtr(random ? order[static_cast<std::size_t>(i)] : i + 1));
        benchmark::DoNotOptimize(sum);
        allocations += gAllocations.load() - before;
    }
    if (allocations != 0)
        state.SkipWithError("cv3dPtr allocated");
    state.counters["per_handle"] = benchmark::Counter(double(kHandles), benchmark::Counter::kIsIterationInvariantRate |
                                                                             benchmark::Counter::kInvert);
    state.counters["allocations"] = double(allocations);
    (void)w;
}
BENCHMARK(BM_cv3dPtr)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// ---- display polylines ----

struct Curves {
    std::vector<CPntCv3d*> ours;
    std::vector<Handle(Geom_BSplineCurve)> occ;
};

Curves& curves()
{
    static Curves* c = nullptr;
    if (c)
        return *c;
    c = new Curves;
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> U(-5.0, 5.0);
    const int deg = 3, np = kSpans + deg;
    Array<double> knots(np + deg - 1);
    for (int i = 0; i < knots.length(); ++i)
        knots[i] = i < deg ? 0.0 : (i >= knots.length() - deg ? double(kSpans) : double(i - deg + 1));
    TColStd_Array1OfReal K(1, kSpans + 1);
    TColStd_Array1OfInteger M(1, kSpans + 1);
    for (int i = 0; i <= kSpans; ++i) {
        K.SetValue(i + 1, i);
        M.SetValue(i + 1, (i == 0 || i == kSpans) ? deg + 1 : 1);
    }
    for (int k = 0; k < kCurves; ++k) {
        Array<Pt3d> pts(np);
        TColgp_Array1OfPnt P(1, np);
        for (int i = 0; i < np; ++i) {
            pts[i] = Pt3d(U(rng), U(rng), U(rng));
            P.SetValue(i + 1, gp_Pnt(pts[i].x, pts[i].y, pts[i].z));
        }
        auto* cv = new CPntCv3d(static_cast<short>(deg), pts, knots, nullptr);
        What::initObj(cv);
        c->ours.push_back(cv);
        c->occ.push_back(new Geom_BSplineCurve(P, K, M, deg));
    }
    return *c;
}

// The chord error of a polyline: the curve sampled at 4096 parameters in
// order, each sample's distance to the nearest of the segment the previous
// sample was nearest to and the two after it. The polylines follow the
// curve in order with far fewer segments than samples, so the walk never
// skips a segment, and it cannot jump to a far segment where the curve
// passes near itself.
template <class Eval>
double chordError(const std::vector<double>& poly, double t0, double t1, Eval eval)
{
    const int segments = static_cast<int>(poly.size() / 3) - 1;
    auto segDist = [&](int k, const double* p) {
        const double* a = &poly[3 * static_cast<std::size_t>(k)];
        const double* b = a + 3;
        const double d[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
        const double v[3] = {p[0] - a[0], p[1] - a[1], p[2] - a[2]};
        const double dd = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
        const double s = dd > 0 ? std::clamp((v[0] * d[0] + v[1] * d[1] + v[2] * d[2]) / dd, 0.0, 1.0) : 0.0;
        const double e[3] = {v[0] - s * d[0], v[1] - s * d[1], v[2] - s * d[2]};
        return std::sqrt(e[0] * e[0] + e[1] * e[1] + e[2] * e[2]);
    };
    double worst = 0;
    int k = 0;
    constexpr int kSamples = 4096;
    for (int i = 0; i <= kSamples; ++i) {
        double p[3];
        eval(t0 + (t1 - t0) * i / kSamples, p);
        double best = 1e300;
        int at = k;
        for (int j = k; j < std::min(segments, k + 3); ++j)
            if (const double d = segDist(j, p); d < best) {
                best = d;
                at = j;
            }
        k = at;
        worst = std::max(worst, best);
    }
    return worst;
}

// The chord error of a polyline whose parameters are known: 32 samples
// inside each parameter interval against that interval's chord.
template <class Eval>
double chordErrorByParams(const std::vector<double>& t, Eval eval)
{
    double worst = 0;
    for (std::size_t i = 0; i + 1 < t.size(); ++i) {
        double a[3], b[3];
        eval(t[i], a);
        eval(t[i + 1], b);
        const double d[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
        const double dd = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
        for (int k = 1; k < 32; ++k) {
            double p[3];
            eval(t[i] + (t[i + 1] - t[i]) * k / 32.0, p);
            const double v[3] = {p[0] - a[0], p[1] - a[1], p[2] - a[2]};
            const double s = dd > 0 ? std::clamp((v[0] * d[0] + v[1] * d[1] + v[2] * d[2]) / dd, 0.0, 1.0) : 0.0;
            const double e[3] = {v[0] - s * d[0], v[1] - s * d[1], v[2] - s * d[2]};
            worst = std::max(worst, std::sqrt(e[0] * e[0] + e[1] * e[1] + e[2] * e[2]));
        }
    }
    return worst;
}

// Measures both polylines of every curve once; prints the worst errors, how
// many curves exceed the tolerance (0.1% allowance for the check's own
// sampling) and the mean point counts.
void checkChordErrors()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    Curves& c = curves();
    double worstOurs = 0, worstOcc = 0;
    long pointsOurs = 0, pointsOcc = 0;
    int overOurs = 0, overOcc = 0;
    for (int k = 0; k < kCurves; ++k) {
        CPntCv3d* cv = c.ours[static_cast<std::size_t>(k)];
        int n = 0;
        Array<Pt3d> pts;
        if (cv->fitByPolyl(512, n, pts, nullptr, kTol) != stOk) {
            std::fprintf(stderr, "curve %d: our fit failed\n", k);
            continue;
        }
        std::vector<double> ours;
        for (int i = 0; i < n; ++i)
            ours.insert(ours.end(), {pts[i].x, pts[i].y, pts[i].z});
        auto evalOurs = [cv](double t, double* p) {
            Pt3d q;
            cv->evalCore(t, &q, nullptr, nullptr);
            p[0] = q.x;
            p[1] = q.y;
            p[2] = q.z;
        };
        const double mine = chordError(ours, 0.0, double(kSpans), evalOurs);
        overOurs += mine > kTol * 1.001;
        worstOurs = std::max(worstOurs, mine);
        pointsOurs += n;
        GeomAdaptor_Curve adaptor(c.occ[static_cast<std::size_t>(k)]);
        GCPnts_QuasiUniformDeflection q(adaptor, kTol);
        if (!q.IsDone()) {
            std::fprintf(stderr, "curve %d: GCPnts_QuasiUniformDeflection failed\n", k);
            continue;
        }
        // OpenCASCADE gives the parameter of each point: the exact
        // interval check applies.
        std::vector<double> theirs;
        for (int i = 1; i <= q.NbPoints(); ++i)
            theirs.push_back(q.Parameter(i));
        const double e = chordErrorByParams(theirs, evalOurs);
        overOcc += e > kTol * 1.001;
        worstOcc = std::max(worstOcc, e);
        pointsOcc += q.NbPoints();
    }
    std::printf("chord error at tolerance %.3g over %d curves: ours worst %.6g, %d curves over (%.1f points per "
                "curve); OCC worst %.6g, %d curves over (%.1f points)\n",
                kTol, kCurves, worstOurs, overOurs, double(pointsOurs) / kCurves, worstOcc, overOcc,
                double(pointsOcc) / kCurves);
    // Both sides are timed whatever the check finds; the line above is the
    // reading of how well each keeps the tolerance.
}

void BM_polyline_ours(benchmark::State& state)
{
    checkChordErrors();
    Curves& c = curves();
    for (auto _ : state) {
        long total = 0;
        for (CPntCv3d* cv : c.ours) {
            int n = 0;
            Array<Pt3d> pts;
            cv->fitByPolyl(512, n, pts, nullptr, kTol);
            total += n;
        }
        benchmark::DoNotOptimize(total);
    }
    state.counters["per_curve"] = benchmark::Counter(double(kCurves), benchmark::Counter::kIsIterationInvariantRate |
                                                                           benchmark::Counter::kInvert);
}
BENCHMARK(BM_polyline_ours)->Unit(benchmark::kMillisecond);

void BM_polyline_occ(benchmark::State& state)
{
    checkChordErrors();
    Curves& c = curves();
    for (auto _ : state) {
        long total = 0;
        for (const auto& oc : c.occ) {
            GeomAdaptor_Curve adaptor(oc);
            GCPnts_QuasiUniformDeflection q(adaptor, kTol);
            total += q.NbPoints();
        }
        benchmark::DoNotOptimize(total);
    }
    state.counters["per_curve"] = benchmark::Counter(double(kCurves), benchmark::Counter::kIsIterationInvariantRate |
                                                                           benchmark::Counter::kInvert);
}
BENCHMARK(BM_polyline_occ)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
