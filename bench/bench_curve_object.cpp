// Evaluation of a curve entity through the curve object beside the
// kernel's own evaluation and OpenCASCADE's Geom_BSplineCurve::D0 on the
// same points: the price of the object frame (the document context switch
// entered and left on every call, the entity looked up by its handle and
// the normalised parameter mapped to the curve's interval). Eight rational
// cubic curves of 40 uniform spans with random poles; 4096 normalised
// parameters per batch. Before timing, the three routes must agree to
// 1e-9.
#include <benchmark/benchmark.h>

#include <Geom_BSplineCurve.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <gp_Pnt.hxx>

#include "automation/document_model/kv_document.h"
#include "core/containers/array.h"
#include "kernel/base/pt3d.h"
#include "kernel/nurbs/cpnt_cv3d.h"
#include "model/edb/edb.h"
#include "model/plugin/kv_curve.h"
#include "model/plugin/tests/slot_recorders.h"
#include "model/seams/work_area.h"
#include "model/undo/undo_manager.h"
#include "ui/display/entity_handles.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr int kCurves = 8;
constexpr int kSpans = 40;
constexpr int kBatch = 4096;

// A document of its own work area, active for the whole run.
class BenchDocument : public RecordingDocument, public KvDocument {
public:
    EdbTable table;
    yrw_area_s area;
    UndoManager manager{this};
    BenchDocument() { area.edbTable = &table; }
    UndoManager* undoManager() override { return &manager; }
    void setModified(int, int) override {}
    void makeCurrent(int flag) override
    {
        KvDocument::makeCurrent(flag);
        yrw_area_select(&area);
    }
    int isActive(int& ui, YrStatus* s) override
    {
        if (s)
            s->value(0);
        ui = currentUiDocument() == this;
        return kvCurrentDocument() == this;
    }
    int displayFlag() override { return 0; }
    yrw_area_s* workArea() override { return &area; }
};

struct World {
    BenchDocument doc;
    std::vector<CPntCv3d*> ours;
    std::vector<Handle(Geom_BSplineCurve)> peer;
    std::vector<std::unique_ptr<KvCurve>> objects;
    std::vector<double> s;

    World()
    {
        doc.makeCurrent(1);
        std::mt19937 rng(17);
        std::uniform_real_distribution<double> pole(-5, 5), weight(0.5, 2);
        const int np = kSpans + 3;
        for (int c = 0; c < kCurves; ++c) {
            Array<Pt3d> pts(np);
            Array<double> w(np);
            TColgp_Array1OfPnt poles(1, np);
            TColStd_Array1OfReal weights(1, np);
            for (int i = 0; i < np; ++i) {
                pts[i] = Pt3d(pole(rng), pole(rng), pole(rng));
                w[i] = weight(rng);
                poles.SetValue(i + 1, gp_Pnt(pts[i].x, pts[i].y, pts[i].z));
                weights.SetValue(i + 1, w[i]);
            }
            Array<double> k(np + 2);
            for (int i = 0; i < np + 2; ++i)
                k[i] = std::min(std::max(i - 2, 0), kSpans);
            TColStd_Array1OfReal knots(1, kSpans + 1);
            TColStd_Array1OfInteger mults(1, kSpans + 1);
            for (int i = 0; i <= kSpans; ++i) {
                knots.SetValue(i + 1, i);
                mults.SetValue(i + 1, i == 0 || i == kSpans ? 4 : 1);
            }
            auto* cv = new CPntCv3d(3, pts, k, &w);
            int h = 0;
            if (yrAddCv3d(cv, 0, h) != 0)
                std::abort();
            ours.push_back(cv);
            peer.push_back(new Geom_BSplineCurve(poles, weights, knots, mults, 3));
            objects.emplace_back(new KvCurve);
            objects.back()->init(&doc, h);
        }
        std::uniform_real_distribution<double> u(0, 1);
        for (int i = 0; i < kBatch; ++i)
            s.push_back(u(rng));
        check();
    }

    void check() const
    {
        double worst = 0;
        for (int c = 0; c < kCurves; ++c)
            for (double x : s) {
                YrStatus st;
                Gpoint a;
                objects[static_cast<std::size_t>(c)]->evaluate(x, &a, nullptr, nullptr, &st);
                Pt3d b;
                ours[static_cast<std::size_t>(c)]->eval(kSpans * x, b);
                const gp_Pnt p = peer[static_cast<std::size_t>(c)]->Value(kSpans * x);
                if (st.value() != 0)
                    std::abort();
                worst = std::max({worst, std::abs(a.x - p.X()), std::abs(a.y - p.Y()), std::abs(a.z - p.Z()),
                                  std::abs(b.x - p.X()), std::abs(b.y - p.Y()), std::abs(b.z - p.Z())});
            }
        std::printf("largest difference to OpenCASCADE: %.3g\n", worst);
        if (worst > 1e-9)
            std::abort();
    }
};

World& world()
{
    static World w;
    return w;
}

void BM_object(benchmark::State& state)
{
    World& w = world();
    KvCurve& c = *w.objects[0];
    YrStatus st;
    Gpoint p;
    for (auto _ : state)
        for (double x : w.s) {
            c.evaluate(x, &p, nullptr, nullptr, &st);
            benchmark::DoNotOptimize(p);
        }
    state.SetItemsProcessed(state.iterations() * kBatch);
}

void BM_kernel(benchmark::State& state)
{
    World& w = world();
    const CPntCv3d& c = *w.ours[0];
    Pt3d p;
    for (auto _ : state)
        for (double x : w.s) {
            c.evalCore(c.t0() * (1 - x) + c.t1() * x, &p, nullptr, nullptr);
            benchmark::DoNotOptimize(p);
        }
    state.SetItemsProcessed(state.iterations() * kBatch);
}

void BM_occ(benchmark::State& state)
{
    World& w = world();
    const Geom_BSplineCurve& c = *w.peer[0];
    gp_Pnt p;
    for (auto _ : state)
        for (double x : w.s) {
            c.D0(kSpans * x, p);
            benchmark::DoNotOptimize(p);
        }
    state.SetItemsProcessed(state.iterations() * kBatch);
}

BENCHMARK(BM_object);
BENCHMARK(BM_kernel);
BENCHMARK(BM_occ);

} // namespace

BENCHMARK_MAIN();
