// The process-wide evaluation caches: control-point span caches, the Coons
// and driven-surface caches with their counted entries, and the surface
// sample-grid cache.
#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <memory>
#include <random>
#include <vector>
#include <sstream>

#include "kernel/base/aux_eval_caches.h"
#include "kernel/base/aux_srf_tab.h"
#include "kernel/base/driven_ev_data.h"
#include "kernel/base/gk_init.h"
#include "kernel/nurbs/cpnt_cv3d.h"
#include "kernel/nurbs/cpnt_srf.h"
#include "kernel/nurbs/nurbs_cache.h"
#include "kernel/tests/solver_shapes.h"

namespace {

// A plain parametric surface that answers the class tag it is given, so
// that the caches see a Coons or a driven surface.
class TaggedSrf : public solver_test::FnSrf {
public:
    explicit TaggedSrf(Classes tag)
        : FnSrf([](double u, double v, Ders& d) { d.p = Vect3d(u, v, 0.0); d.su = Vect3d(1, 0, 0); d.sv = Vect3d(0, 1, 0); },
                Box2d(0.0, 1.0, 0.0, 1.0)),
          tag_(tag)
    {
    }
    Classes getDesc() const override { return tag_; }
    int isDerivedFrom(Classes c) const override { return c == tag_ || FnSrf::isDerivedFrom(c); }

private:
    Classes tag_;
};

// Distinct keys for the control-point caches.
struct Keys {
    Box3d k[8];
    const Geom* operator[](int i) const { return &k[i]; }
};

} // namespace

TEST(AuxNurbsEval, CellSizesAndSlotCounts)
{
    gkInit();
    auto cv = std::make_unique<AuxCvNurbsEval>();
    auto cv2 = std::make_unique<AuxCv2dNurbsEval>();
    auto srf = std::make_unique<AuxSrfNurbsEval>();
    Keys keys;
    struct Case {
        int cell, slots;
    };
    // Rational cubic 3D: 16 doubles, 700 / 16 = 43 slots; polynomial cubic
    // 3D: 12 doubles, 58 slots; quintic rational: 24 doubles, 29 slots.
    const Case cases3[] = {{AuxCvNurbsEval::cellSize(3, true), 43}, {AuxCvNurbsEval::cellSize(3, false), 58},
                           {AuxCvNurbsEval::cellSize(5, true), 29}, {AuxCvNurbsEval::cellSize(1, false), 64}};
    EXPECT_EQ(cases3[0].cell, 16);
    for (int i = 0; i < 4; ++i) {
        const int e = cv->insert(keys[i], cases3[i].cell);
        EXPECT_EQ(cv->entryCell(e), cases3[i].cell);
        EXPECT_EQ(cv->slots(e), cases3[i].slots) << i;
    }
    // Polynomial cubic 2D: 8 doubles, min(87, 32) = 32 slots; rational
    // cubic 2D: 12 doubles, 32.
    EXPECT_EQ(AuxCv2dNurbsEval::cellSize(3, false), 8);
    EXPECT_EQ(cv2->slots(cv2->insert(keys[0], AuxCv2dNurbsEval::cellSize(3, false))), 32);
    // Bicubic rational surface: 64 doubles, 78 patches; bilinear polynomial:
    // 12 doubles, min(416, 128) = 128.
    EXPECT_EQ(AuxSrfNurbsEval::cellSize(3, 3, true), 64);
    EXPECT_EQ(srf->slots(srf->insert(keys[0], AuxSrfNurbsEval::cellSize(3, 3, true))), 78);
    EXPECT_EQ(srf->slots(srf->insert(keys[1], AuxSrfNurbsEval::cellSize(1, 1, false))), 128);

    // Cells of one entry are laid end to end in the entry's block.
    const int e = cv->insert(keys[5], 16);
    const int c1 = cv->addArc(e, 7);
    const int c2 = cv->addArc(e, 9);
    EXPECT_EQ(cv->arcStorage(e, c2) - cv->arcStorage(e, c1), 16);
    EXPECT_EQ(cv->arcStorage(e, c1) - cv->arcStorage(e, cv->addArc(e, 11)), -32);
}

TEST(AuxNurbsEval, SixthKeyReplacesTheEntryAfterTheLastFilled)
{
    gkInit();
    auto cv = std::make_unique<AuxCvNurbsEval>();
    Keys keys;
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(cv->insert(keys[i], 12), i);
    // Using entry 0 heavily does not protect it: the ring order decides.
    int i = -1;
    EXPECT_EQ(cv->lookUp(keys[0], i), 1);
    EXPECT_EQ(i, 0);
    EXPECT_EQ(cv->insert(keys[5], 12), 0);
    EXPECT_EQ(cv->lookUp(keys[0], i), 0);
    EXPECT_EQ(cv->lookUp(keys[5], i), 1);
    EXPECT_EQ(i, 0);
    EXPECT_EQ(cv->insert(keys[6], 12), 1);
    EXPECT_EQ(cv->lastEntry(), 1);
    EXPECT_EQ(cv->lookUp(keys[1], i), 0);
    EXPECT_EQ(cv->lookUp(keys[4], i), 1);
    EXPECT_EQ(i, 4);
}

TEST(AuxNurbsEval, SpanRingDropsTheOldestAfterItsSize)
{
    gkInit();
    auto cv = std::make_unique<AuxCvNurbsEval>();
    Keys keys;
    const int e = cv->insert(keys[0], AuxCvNurbsEval::cellSize(3, true));
    const int D = cv->slots(e);
    ASSERT_EQ(D, 43);
    int c = 0;
    // A fresh entry knows no span (slot 0 holds -1, which no span has).
    EXPECT_EQ(cv->findArc(e, 0, c), 0);
    for (int s = 100; s < 100 + D; ++s)
        cv->addArc(e, s);
    for (int s = 100; s < 100 + D; ++s)
        EXPECT_EQ(cv->findArc(e, s, c), 1) << s;
    // One more: the first span added is no longer found, the others are.
    cv->addArc(e, 500);
    EXPECT_EQ(cv->findArc(e, 100, c), 0);
    EXPECT_EQ(cv->findArc(e, 101, c), 1);
    EXPECT_EQ(cv->findArc(e, 500, c), 1);
    // Many turns later the counters still describe the last D spans.
    for (int s = 1000; s < 1000 + 5 * D + 3; ++s)
        cv->addArc(e, s);
    EXPECT_TRUE(cv->invariant());
    int found = 0;
    for (int s = 1000; s < 1000 + 5 * D + 3; ++s)
        found += cv->findArc(e, s, c);
    EXPECT_EQ(found, D);
    EXPECT_EQ(cv->findArc(e, 1000 + 5 * D + 2, c), 1);
    EXPECT_EQ(cv->findArc(e, 1000 + 4 * D + 2, c), 0);
}

TEST(AuxNurbsEval, DestroyedCurveForgetsItsRecordAndPrintsLayout)
{
    gkInit();
    AuxCvNurbsEval& cache = AuxCvNurbsEval::instance();
    Array<Pt3d> pts(4);
    for (int i = 0; i < 4; ++i)
        pts[i] = Pt3d(i, i * i, 0.0);
    int i = -1;
    const Geom* rec = nullptr;
    {
        CPntCv3d curve(pts);
        rec = curve.data();
        // A cubic polynomial record gets cells of 12 doubles, 58 slots.
        const int e = cache.insert(curve.data());
        EXPECT_EQ(cache.entryCell(e), 12);
        EXPECT_EQ(cache.slots(e), 58);
        ASSERT_EQ(cache.lookUp(rec, i), 1);
        // A non-NURBS object is ignored.
        Box3d other;
        AuxStorage_removeAll(&other);
        EXPECT_EQ(cache.lookUp(rec, i), 1);
    }
    // The curve's destructor told every cache to forget it.
    EXPECT_EQ(cache.lookUp(rec, i), 0);

    std::ostringstream os;
    cache.print(os);
    const std::string s = os.str();
    EXPECT_NE(s.find("maxCv = 5\nmaxArc = 64\ncvStorage = 700\n"), std::string::npos);
    EXPECT_NE(s.find("lastCv = "), std::string::npos);
    std::ostringstream os2;
    AuxSrfNurbsEval::instance().print(os2);
    EXPECT_NE(os2.str().find("maxSrf = 5\nmaxPatch = 128\nsrfStorage = 5000\n"), std::string::npos);
}

// Evaluation fills the named caches: a curve's record gets an entry with
// the span evaluated; the object's removal frees it, and evaluating again
// (the memo of the last span forgotten with it) gives the same point.
TEST(AuxNurbsEval, EvaluationUsesTheNamedCaches)
{
    gkInit();
    AuxCvNurbsEval& cache = AuxCvNurbsEval::instance();
    Array<Pt3d> pts(5);
    for (int i = 0; i < 5; ++i)
        pts[i] = Pt3d(i, i * i, 1.0);
    CPntCv3d curve(pts);
    const Geom* rec = curve.data();
    Pt3d a, b;
    ASSERT_EQ(curve.evalCore(0.3, &a, nullptr, nullptr), stOk);
    int i = -1, c = -1;
    ASSERT_EQ(cache.lookUp(rec, i), 1);
    EXPECT_EQ(cache.entryCell(i), AuxCvNurbsEval::cellSize(curve.data()->deg, false));
    EXPECT_EQ(cache.findArc(i, 0, c), 1);
    EXPECT_TRUE(cache.invariant());
    cache.remove(&curve);
    EXPECT_EQ(cache.lookUp(rec, i), 0);
    ASSERT_EQ(curve.evalCore(0.3, &b, nullptr, nullptr), stOk);
    EXPECT_EQ(a.x, b.x);
    EXPECT_EQ(a.y, b.y);
    EXPECT_EQ(cache.lookUp(rec, i), 1);
}

TEST(AuxCoonsEval, RingReuseAndRemoval)
{
    gkInit();
    auto cache = std::make_unique<AuxCoonsEval>();
    TaggedSrf s[6] = {TaggedSrf(clCoonsSrf), TaggedSrf(clCoonsSrf), TaggedSrf(clCoonsSrf),
                      TaggedSrf(clCoonsSrf), TaggedSrf(clCoonsSrf), TaggedSrf(clCoonsSrf)};
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(cache->insert(&s[k]), k);
    int i = -1;
    EXPECT_EQ(cache->insert(&s[5]), 0); // after last (4), wrapping
    EXPECT_EQ(cache->lookUp(&s[0], i), 0);
    EXPECT_EQ(cache->lookUp(&s[5], i), 1);
    EXPECT_EQ(i, 0);
    // Only Coons surfaces are forgotten.
    TaggedSrf plain(clParamSrf);
    cache->remove(&plain);
    cache->remove(nullptr);
    EXPECT_EQ(cache->lookUp(&s[3], i), 1);
    cache->remove(&s[3]);
    EXPECT_EQ(cache->lookUp(&s[3], i), 0);
    // The freed entry is the first free one and is claimed next.
    EXPECT_EQ(cache->insert(&s[0]), 3);
}

TEST(DrivenEvData, ConstructionResetAndOverflowList)
{
    DrivenEvData d;
    EXPECT_EQ(d.surface, nullptr);
    EXPECT_EQ(d.useCount, 0);
    EXPECT_EQ(d.spare, 0);
    EXPECT_EQ(d.point0.error(), static_cast<float>(2.220446049250313e-12));
    TaggedSrf s(clBiDrivenSrf);
    d.param0 = 0.5;
    d.value0 = 3.0;
    d.reset(&s);
    EXPECT_EQ(d.surface, &s);
    // No requested parameter matches a reset entry.
    EXPECT_FALSE(d.param0 == 0.5);
    EXPECT_FALSE(d.param2 == 0.0);
    EXPECT_TRUE(std::isnan(d.param0));
    EXPECT_EQ(d.value0, 3.0);

    // Three overflow entries, newest first; releasing the middle one keeps
    // the rest of the list intact.
    ASSERT_EQ(DrivenEvDataElChain::head(), nullptr);
    auto* a = new DrivenEvDataElChain;
    auto* b = new DrivenEvDataElChain;
    auto* c = new DrivenEvDataElChain;
    a->useCount = b->useCount = 1;
    c->useCount = 2;
    EXPECT_EQ(DrivenEvDataElChain::head(), c);
    b->release();
    EXPECT_EQ(DrivenEvDataElChain::head(), c);
    EXPECT_EQ(c->next, a);
    EXPECT_EQ(a->next, nullptr);
    c->release(); // still held once
    EXPECT_EQ(DrivenEvDataElChain::head(), c);
    c->release();
    EXPECT_EQ(DrivenEvDataElChain::head(), a);
    a->release();
    EXPECT_EQ(DrivenEvDataElChain::head(), nullptr);
}

TEST(AuxDrivenEval, SeventeenthHeldSurfaceGetsAnOverflowEntry)
{
    gkInit();
    auto cache = std::make_unique<AuxDrivenEval>();
    std::vector<std::unique_ptr<TaggedSrf>> srfs;
    for (int k = 0; k < 17; ++k)
        srfs.push_back(std::make_unique<TaggedSrf>(k % 2 ? clBiDrivenSrf : clMonoDrivenSrf));
    DrivenEvHandle h[17];
    // Scanning starts after the last entry taken (15 at start): entry 0.
    for (int k = 0; k < 16; ++k) {
        EXPECT_EQ(cache->claim(srfs[k].get(), h[k]), 0);
        EXPECT_EQ(h[k].get(), &cache->entry(k));
        EXPECT_EQ(h[k]->holders(), 1);
    }
    ASSERT_EQ(DrivenEvDataElChain::head(), nullptr);
    EXPECT_EQ(cache->claim(srfs[16].get(), h[16]), 0);
    ASSERT_NE(DrivenEvDataElChain::head(), nullptr);
    EXPECT_EQ(h[16].get(), DrivenEvDataElChain::head());
    // A second hold on the 17th surface finds the overflow entry.
    DrivenEvHandle again;
    EXPECT_EQ(cache->claim(srfs[16].get(), again), 1);
    EXPECT_EQ(again.get(), h[16].get());
    EXPECT_EQ(again->holders(), 2);
    again.reset();
    h[16].reset();
    EXPECT_EQ(DrivenEvDataElChain::head(), nullptr);

    // A surface found again keeps its frames; a claim through a handle
    // releases what the handle held.
    h[3]->param0 = 0.25;
    DrivenEvHandle probe;
    EXPECT_EQ(cache->claim(srfs[3].get(), probe), 1);
    EXPECT_EQ(probe->param0, 0.25);
    EXPECT_EQ(h[3]->holders(), 2);
    EXPECT_EQ(cache->claim(srfs[4].get(), probe), 1);
    EXPECT_EQ(h[3]->holders(), 1);
    EXPECT_EQ(h[4]->holders(), 2);
    probe.reset();
    for (int k = 0; k < 16; ++k)
        h[k].reset();
}

TEST(AuxDrivenEval, IdleEntriesAreReusedButHeldOnesNever)
{
    gkInit();
    auto cache = std::make_unique<AuxDrivenEval>();
    std::vector<std::unique_ptr<TaggedSrf>> srfs;
    for (int k = 0; k < 20; ++k)
        srfs.push_back(std::make_unique<TaggedSrf>(clBiDrivenSrf));
    DrivenEvHandle h[16];
    for (int k = 0; k < 16; ++k)
        cache->claim(srfs[k].get(), h[k]);
    // Entry 5 becomes idle: the next new surface takes it over.
    h[5].reset();
    DrivenEvHandle n;
    EXPECT_EQ(cache->claim(srfs[16].get(), n), 0);
    EXPECT_EQ(n.get(), &cache->entry(5));
    EXPECT_EQ(cache->last(), 5);
    DrivenEvHandle old;
    EXPECT_EQ(cache->claim(srfs[5].get(), old), 0); // its frames are gone
    EXPECT_EQ(DrivenEvDataElChain::head(), old.get());
    old.reset();

    // A surface that changes shape frees its entry; while a handle still
    // holds the entry it is not handed to anyone else.
    TaggedSrf plain(clParamSrf);
    cache->remove(&plain); // not a driven surface: nothing changes
    EXPECT_EQ(cache->entry(7).surface, srfs[7].get());
    AuxStorage_removeAll(srfs[7].get());
    cache->remove(srfs[7].get());
    EXPECT_EQ(cache->entry(7).surface, nullptr);
    EXPECT_EQ(h[7]->holders(), 1);
    DrivenEvHandle m;
    EXPECT_EQ(cache->claim(srfs[17].get(), m), 0);
    EXPECT_NE(m.get(), &cache->entry(7));
    EXPECT_EQ(m.get(), DrivenEvDataElChain::head());
    m.reset();
    // Once released it is free and is taken first.
    h[7].reset();
    EXPECT_EQ(cache->claim(srfs[18].get(), m), 0);
    EXPECT_EQ(m.get(), &cache->entry(7));
    m.reset();
    n.reset();
    for (DrivenEvHandle& x : h)
        x.reset();
    EXPECT_EQ(DrivenEvDataElChain::head(), nullptr);
}

TEST(AuxDrivenEval, RemovedSurfaceIsNotFoundInTheOverflowList)
{
    gkInit();
    auto cache = std::make_unique<AuxDrivenEval>();
    std::vector<std::unique_ptr<TaggedSrf>> srfs;
    for (int k = 0; k < 17; ++k)
        srfs.push_back(std::make_unique<TaggedSrf>(clMonoDrivenSrf));
    DrivenEvHandle h[17];
    for (int k = 0; k < 17; ++k)
        cache->claim(srfs[k].get(), h[k]);
    DrivenEvData* overflow = h[16].get();
    ASSERT_EQ(overflow, DrivenEvDataElChain::head());
    cache->remove(srfs[16].get());
    // The holder keeps its entry, but the surface (or a new one at its
    // address) no longer finds the stale frames.
    DrivenEvHandle again;
    EXPECT_EQ(cache->claim(srfs[16].get(), again), 0);
    EXPECT_NE(again.get(), overflow);
    again.reset();
    for (DrivenEvHandle& x : h)
        x.reset();
    EXPECT_EQ(DrivenEvDataElChain::head(), nullptr);
}

TEST(AuxSrfTab, LookUpPrefersExactThenSmallestExcess)
{
    gkInit();
    auto cache = std::make_unique<AuxSrfTab>();
    TaggedSrf srf(clParamSrf), other(clParamSrf);
    const Box2d box(0.0, 1.0, 0.0, 2.0);
    int idx = -1;
    EXPECT_EQ(cache->lookUp(&srf, box, 5, 5, 1, idx), 0);

    const int e56 = cache->insert(&srf, box);
    cache->entry(e56).grid.resize(6, 5); // 6 rows (v), 5 columns (u)
    EXPECT_EQ(cache->lookUp(&srf, box, 5, 5, 0, idx), 0);
    EXPECT_EQ(cache->lookUp(&srf, box, 5, 5, 1, idx), 1);
    EXPECT_EQ(idx, e56);
    // Another box or another surface is never a candidate.
    EXPECT_EQ(cache->lookUp(&srf, Box2d(0.0, 1.0, 0.0, 2.5), 5, 5, 1, idx), 0);
    EXPECT_EQ(cache->lookUp(&other, box, 5, 5, 1, idx), 0);

    // Two larger grids with the same excess: the more recent one.
    const int e65 = cache->insert(&srf, box);
    cache->entry(e65).grid.resize(5, 6);
    EXPECT_EQ(cache->lookUp(&srf, box, 5, 5, 1, idx), 1);
    EXPECT_EQ(idx, e65);
    // A smaller excess wins over recency, an exact grid over everything.
    const int e77 = cache->insert(&srf, box);
    cache->entry(e77).grid.resize(7, 7);
    EXPECT_EQ(cache->lookUp(&srf, box, 5, 5, 1, idx), 1);
    EXPECT_EQ(idx, e65);
    EXPECT_EQ(cache->lookUp(&srf, box, 5, 6, 1, idx), 1);
    EXPECT_EQ(idx, e56);
}

TEST(AuxSrfTab, RingOverwriteAndRemovalOfEveryEntry)
{
    gkInit();
    auto cache = std::make_unique<AuxSrfTab>();
    TaggedSrf a(clParamSrf), b(clParamSrf);
    const Box2d box(0.0, 1.0, 0.0, 1.0);
    for (int k = 0; k < 16; ++k) {
        EXPECT_EQ(cache->insert(k % 2 ? &a : &b, Box2d(0.0, 1.0 + k, 0.0, 1.0)), k);
        cache->entry(k).grid.resize(2, 2);
    }
    // Full: the 17th overwrites the entry after the last one claimed.
    EXPECT_EQ(cache->insert(&a, box), 0);
    EXPECT_EQ(cache->entry(0).srf, &a);
    EXPECT_EQ(cache->entry(0).box.u1(), 1.0);
    EXPECT_EQ(cache->insert(&a, box), 1);
    EXPECT_EQ(cache->last(), 1);

    // Forgetting a surface frees every one of its entries; other objects
    // and null are ignored.
    Box3d notSrf;
    cache->remove(&notSrf);
    cache->remove(nullptr);
    cache->remove(&a);
    int freed = 0, ofB = 0;
    for (int k = 0; k < 16; ++k) {
        freed += cache->entry(k).srf == nullptr;
        ofB += cache->entry(k).srf == &b;
    }
    EXPECT_EQ(freed, 9);
    EXPECT_EQ(ofB, 7);
    int idx = -1;
    EXPECT_EQ(cache->lookUp(&a, box, 2, 2, 0, idx), 0);
    // The first free entry is claimed next.
    EXPECT_EQ(cache->insert(&b, box), 0);
}

TEST(AuxStorages, RemoveAllDropsEveryEntryOfAnObjectInEveryCache)
{
    gkInit();
    TaggedSrf grid(clParamSrf), coons(clCoonsSrf), driven(clBiDrivenSrf);
    AuxSrfTab& tab = AuxSrfTab::instance();
    const Box2d b1(0, 1, 0, 1), b2(0, 2, 0, 1);
    for (const Box2d* b : {&b1, &b2, &b1}) {
        const int e = tab.insert(&grid, *b);
        tab.entry(e).grid.resize(3, 3);
    }
    AuxCoonsEval::instance().insert(&coons);
    DrivenEvHandle h;
    AuxDrivenEval::instance().claim(&driven, h);
    h.reset();

    int i = -1;
    ASSERT_EQ(tab.lookUp(&grid, b2, 3, 3, 0, i), 1);
    ASSERT_EQ(AuxCoonsEval::instance().lookUp(&coons, i), 1);
    AuxStorage_removeAll(&grid);
    AuxStorage_removeAll(&coons);
    AuxStorage_removeAll(&driven);
    EXPECT_EQ(tab.lookUp(&grid, b1, 3, 3, 0, i), 0);
    EXPECT_EQ(tab.lookUp(&grid, b2, 3, 3, 0, i), 0);
    for (int k = 0; k < AuxSrfTab::maxEntries; ++k)
        EXPECT_NE(tab.entry(k).srf, &grid);
    EXPECT_EQ(AuxCoonsEval::instance().lookUp(&coons, i), 0);
    // The driven surface is assigned a fresh entry: its frames were dropped.
    EXPECT_EQ(AuxDrivenEval::instance().claim(&driven, h), 0);
    h.reset();
    AuxStorage_removeAll(&driven);
}

// Curves and surfaces evaluated in turn at random parameters keep their span
// cells beside the named caches; a scaled record must not be answered from
// cells converted before the change, and a destroyed record's cells never
// serve the record allocated after it.
TEST(AuxNurbsEval, SpanTablesFollowChangedAndDestroyedRecords)
{
    gkInit();
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> U(0.0, 1.0);
    // Eight rational cubics of 40 spans (more curves than the cache has
    // slots), each with its reference copy kept apart.
    std::vector<std::unique_ptr<CPntCv3d>> cvs, refs;
    for (int c = 0; c < 8; ++c) {
        Array<Pt3d> pts(43);
        Array<double> knots(45), w(43);
        for (int i = 0; i < 45; ++i)
            knots[i] = std::max(0, std::min(40, i - 2));
        for (int i = 0; i < 43; ++i) {
            pts[i] = Pt3d(10 * U(rng) - 5, 10 * U(rng) - 5, 10 * U(rng) - 5);
            w[i] = 0.3 + 2.0 * U(rng);
        }
        cvs.push_back(std::make_unique<CPntCv3d>(3, pts, knots, &w));
        refs.push_back(std::make_unique<CPntCv3d>(3, pts, knots, &w));
    }
    auto check = [&](double f) {
        for (int k = 0; k < 4000; ++k) {
            const int c = k % 8;
            const double u = 40.0 * U(rng);
            Pt3d a, b;
            ASSERT_EQ(cvs[c]->evalCore(u, &a, nullptr, nullptr), stOk);
            ASSERT_EQ(refs[c]->evalCore(u, &b, nullptr, nullptr), stOk);
            ASSERT_NEAR(a.x, f * b.x, 1e-12 * (1 + std::fabs(b.x)));
            ASSERT_NEAR(a.y, f * b.y, 1e-12 * (1 + std::fabs(b.y)));
            ASSERT_NEAR(a.z, f * b.z, 1e-12 * (1 + std::fabs(b.z)));
        }
    };
    check(1.0);
    for (auto& c : cvs)
        ASSERT_EQ(c->scale(2.0), stOk);
    check(2.0);

    // A bicubic rational surface of 12 x 12 patches, more than its cache
    // slot holds, at random, then scaled.
    const int np = 15;
    BiArray<Pt3d> net(np, np);
    BiArray<double> w(np, np);
    Array<double> knots(np + 2);
    for (int i = 0; i < np + 2; ++i)
        knots[i] = std::max(0, std::min(12, i - 2));
    for (int i = 0; i < np; ++i)
        for (int j = 0; j < np; ++j) {
            net(i, j) = Pt3d(i + 0.3 * U(rng), j + 0.3 * U(rng), U(rng));
            w(i, j) = 0.5 + U(rng);
        }
    CPntSrf srf(3, 3, net, knots, knots, &w, 1e-9);
    std::vector<Pt2d> uv;
    std::vector<Pt3d> before;
    for (int k = 0; k < 3000; ++k) {
        uv.emplace_back(12.0 * U(rng), 12.0 * U(rng));
        Pt3d p;
        ASSERT_EQ(srf.evalCore(uv.back(), &p, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), stOk);
        before.push_back(p);
    }
    ASSERT_EQ(srf.scale(3.0), stOk);
    for (size_t k = 0; k < uv.size(); ++k) {
        Pt3d p;
        ASSERT_EQ(srf.evalCore(uv[k], &p, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), stOk);
        ASSERT_NEAR(p.x, 3.0 * before[k].x, 1e-11);
        ASSERT_NEAR(p.y, 3.0 * before[k].y, 1e-11);
        ASSERT_NEAR(p.z, 3.0 * before[k].z, 1e-11);
    }
}
