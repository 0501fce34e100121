// The 3D NURBS curve and its data record: construction, sharing and
// cloning, transformations, the span caches' coherence, the bounding box
// and shape mask, and persistence.
#include <gtest/gtest.h>

#include <cmath>
#include <new>
#include <random>

#include "containers/plist.h"
#include "kernel/base/box.h"
#include "kernel/base/knots.h"
#include "kernel/base/loader.h"
#include "kernel/base/plane_data.h"
#include "kernel/base/saver.h"
#include "kernel/base/transf3d.h"
#include "kernel/nurbs/cpnt_cv3d.h"
#include "kernel/nurbs/nurbs_eval.h"
#include "kernel/nurbs/nurbs_span.h"
#include "nurbs_test_util.h"
#include "test_streams.h"

namespace {

Array<double> kv(std::initializer_list<double> v)
{
    Array<double> a(static_cast<int>(v.size()));
    int i = 0;
    for (double x : v)
        a[i++] = x;
    return a;
}

Array<Pt3d> pv(std::initializer_list<std::array<double, 3>> v)
{
    Array<Pt3d> a(static_cast<int>(v.size()));
    int i = 0;
    for (const auto& p : v)
        a[i++] = Pt3d(p[0], p[1], p[2]);
    return a;
}

CPntCv3d* held(CPntCv3d* c)
{
    What::initObj(c);
    return c;
}

// The point by de Boor on the record's control points: no cache involved.
Pt3d uncached(const CPntCv3d& cv, double u)
{
    const CPntCvDat3d* r = cv.data();
    int s;
    double lo, hi;
    gkCPntFindSpan(u, r->knots, r->pol.length(), r->deg, s, lo, hi);
    double p[3], d1[3], d2[3];
    evalSpanDirect(u, r->deg, r->pol.data() + s, r->w ? r->w->data() + s : nullptr, r->knots.data() + s, p, d1, d2,
                   0);
    return Pt3d(p[0], p[1], p[2]);
}

}  // namespace

// ------------------------------------------------------------ records

TEST(NurbsRecord, ConstructorsAndInvariant)
{
    CPntCvDat3d two(pv({{0, 0, 0}, {1, 1, 1}}));
    EXPECT_EQ(two.deg, 1);
    EXPECT_EQ(two.knots.length(), 2);
    EXPECT_EQ(two.narc, 1);
    EXPECT_TRUE(two.invariant());
    CPntCvDat3d four(pv({{0, 0, 0}, {1, 1, 1}, {2, 0, 0}, {3, 1, 0}}));
    EXPECT_EQ(four.deg, 3);
    EXPECT_EQ(four.knots[2], 0.0);
    EXPECT_EQ(four.knots[3], 1.0);
    CPntCvDat3d one(pv({{0, 0, 0}}));
    EXPECT_EQ(one.deg, 0);
    EXPECT_FALSE(one.invariant());

    const Array<Pt3d> P = pv({{0, 0, 0}, {1, 1, 1}, {2, 0, 0}, {3, 1, 0}});
    Array<double> w = kv({1, 0, 1, 1});
    EXPECT_TRUE(CPntCvDat3d(3, P, kv({0, 0, 0, 1, 1, 1}), &w).invariant());  // zero weight allowed
    w[1] = -0.5;
    EXPECT_FALSE(CPntCvDat3d(3, P, kv({0, 0, 0, 1, 1, 1}), &w).invariant());
    Array<double> w3 = kv({1, 1, 1});
    EXPECT_FALSE(CPntCvDat3d(3, P, kv({0, 0, 0, 1, 1, 1}), &w3).invariant());
    EXPECT_FALSE(CPntCvDat3d(2, P, kv({0, 0, 0, 1, 1, 1}), nullptr).invariant());  // counts disagree

    // Homogeneous points and the make-rational step.
    CPntCvDat3d poly(3, P, kv({0, 0, 0, 1, 1, 1}), nullptr);
    Array<LtPt4d>* h = poly.homCtrlPts();
    EXPECT_EQ((*h)[2].w, 1.0);
    EXPECT_EQ((*h)[2].x, 2.0);
    delete h;
    poly.makeRational();
    ASSERT_NE(poly.w, nullptr);
    EXPECT_EQ(poly.w->length(), 4);
}

TEST(NurbsRecord, ScalingAndCloning)
{
    const Array<Pt3d> P = pv({{1, 1, 1}, {2, 0, 0}, {3, 1, 0}});
    Array<double> w = kv({1, 2, 1});
    CPntCvDat3d r(2, P, kv({0, 0, 1, 1}), &w);
    Status st = stFailure;
    CPntCvDat3d* s = static_cast<CPntCvDat3d*>(r.scale(Vect3d(2, 3, 4), &st));
    EXPECT_EQ(st, stOk);
    EXPECT_EQ(r.pol[0].y, 1.0);  // unchanged
    EXPECT_EQ(s->pol[0].y, 3.0);
    EXPECT_EQ((*s->w)[1], 2.0);
    EXPECT_EQ(s->knots[2], 1.0);
    EXPECT_EQ(s->getUsedCount(), 0);
    What::delIfUnusd(s);

    // Nearly coincident neighbours keep exactly the scaled offset.
    Array<LtPt3d> pts(2);
    pts[0] = LtPt3d(10, 0, 0);
    pts[1] = LtPt3d(10 + 1e-9, 0, 0);
    const double d0 = pts[1].x - pts[0].x;
    gkCPntScalePts(2.0, pts);
    EXPECT_EQ(pts[1].x - pts[0].x, 2.0 * d0);

    // Two curves sharing one record, cloned in one pass: one new record.
    CPntCv3d* a = held(new CPntCv3d(2, P, kv({0, 0, 1, 1}), &w));
    CPntCv3d* b = held(new CPntCv3d(*a, 1));
    EXPECT_EQ(a->data(), b->data());
    {
        GKCloneReusing pass;
        CPntCv3d* ca = held(static_cast<CPntCv3d*>(a->clone(2)));
        CPntCv3d* cb = held(static_cast<CPntCv3d*>(b->clone(2)));
        EXPECT_EQ(ca->data(), cb->data());
        EXPECT_NE(ca->data(), a->data());
        What::deleteObj(ca);
        What::deleteObj(cb);
    }
    CPntCv3d* c0 = held(static_cast<CPntCv3d*>(a->clone(0)));
    EXPECT_NE(c0->data(), a->data());
    What::deleteObj(c0);
    What::deleteObj(a);
    What::deleteObj(b);
}

// ------------------------------------------------------------ the curve

TEST(NurbsCurve, BezierConstructionAndAccessors)
{
    CPntCv3d cv(pv({{0, 0, 0}, {1, 2, 0}, {2, 2, 0}, {3, 0, 0}}));
    EXPECT_EQ(cv.n(), 3);
    EXPECT_EQ(cv.na(), 1);
    EXPECT_EQ(cv.t0(), 0.0);
    EXPECT_EQ(cv.t1(), 1.0);
    EXPECT_FALSE(cv.isTrimmed());
    EXPECT_TRUE(cv.invariant());
    Array<double> w = kv({5});
    EXPECT_FALSE(cv.getWeights(w));
    EXPECT_EQ(w[0], 5.0);
    Array<Pt3d> cp;
    cv.getCtrlPts(cp);
    EXPECT_EQ(cp[1].error(), static_cast<float>(cv.error()));
    EXPECT_EQ(cv.nPtTab(pcnProj), 4);

    // A straight polyline: nPtTab of kind 0 is 2.
    CPntCv3d line(pv({{0, 0, 0}, {1, 1, 1}}));
    EXPECT_TRUE(line.isLine());
    EXPECT_EQ(line.nPtTab(pcnDefault), 2);
    EXPECT_EQ(line.constTanLen(), 1);
    // 200 points over the whole knot range: kind 1 gives 128.
    Array<Pt3d> many(200);
    Array<double> k(200);
    for (int i = 0; i < 200; ++i) {
        many[i] = Pt3d(i, std::sin(i * 0.1), 0);
        k[i] = i;
    }
    CPntCv3d big(1, many, k, nullptr);
    EXPECT_EQ(big.nPtTab(pcnProj), 128);
}

TEST(NurbsCurve, ReverseAndReparam)
{
    std::mt19937 rng(3);
    nt::CurveData c = nt::randomCurve(rng, 3, 4, true, 2);
    CPntCv3d cv(3, c.pts, c.knots, &c.w);
    Pt3d p0, p1;
    const double a = cv.t0(), b = cv.t1(), u = a + 0.3 * (b - a);
    cv.evalCore(u, &p0, nullptr, nullptr);
    cv.reverse();
    cv.evalCore(a + b - u, &p1, nullptr, nullptr);
    EXPECT_LE(nt::relDiff(p0.x, p0.y, p0.z, p1.x, p1.y, p1.z), 1e-12);
    cv.reverse();
    Array<double> k;
    cv.getKnots(k);
    for (int i = 0; i < k.length(); ++i)
        EXPECT_NEAR(k[i], c.knots[i], 1e-12 * (1 + std::fabs(c.knots[i])));

    // A trimmed curve on [0.2, 0.5] with knots 0 .. 1 reverses onto [0.5, 0.8].
    CPntCv3d t(pv({{0, 0, 0}, {1, 2, 0}, {2, 2, 1}, {3, 0, 0}}));
    t.trim(0.2, 0.5);
    t.reverse();
    EXPECT_DOUBLE_EQ(t.t0(), 0.5);
    EXPECT_DOUBLE_EQ(t.t1(), 0.8);

    // reparam: knots 0 .. 10, interval [2, 5] onto [0, 1].
    Array<Pt3d> P = pv({{0, 0, 0}, {1, 2, 0}, {2, 2, 1}, {3, 0, 0}});
    CPntCv3d r(3, P, kv({0, 0, 0, 10, 10, 10}), nullptr);
    r.trim(2, 5);
    r.reparam(Interval(0, 1));
    EXPECT_DOUBLE_EQ(r.t0(), 0.2);
    EXPECT_DOUBLE_EQ(r.t1(), 0.5);
    EXPECT_EQ(r.knotsInterval().t1(), 1.0);
}

TEST(NurbsCurve, SharingMovesAndScales)
{
    const Array<Pt3d> P = pv({{0, 0, 0}, {1, 2, 0}, {2, 2, 1}, {3, 0, 0}});
    CPntCv3d* a = held(new CPntCv3d(P));
    CPntCv3d* b = held(new CPntCv3d(*a, 1));
    b->move(translation(Vect3d(0, 0, 5)));
    Pt3d pa;
    a->evalCore(0.0, &pa, nullptr, nullptr);
    EXPECT_EQ(pa.z, 5.0);  // the shared record moved
    CPntCv3d* c = held(new CPntCv3d(*a, 0));
    c->move(translation(Vect3d(1, 0, 0)));
    a->evalCore(0.0, &pa, nullptr, nullptr);
    EXPECT_EQ(pa.x, 0.0);

    // Scaling two curves sharing a record inside one transformation set:
    // the record once, each curve's box and error.
    const double errBefore = b->error();
    const Box3d boxA = a->bBox(), boxB = b->bBox();
    {
        GKTransfSharedObjs set;
        EXPECT_EQ(a->scale(2.0), stOk);
        EXPECT_EQ(b->scale(2.0), stOk);
    }
    a->evalCore(1.0, &pa, nullptr, nullptr);
    EXPECT_EQ(pa.x, 6.0);
    EXPECT_FLOAT_EQ(b->error(), static_cast<float>(2 * errBefore));
    // Each curve scales its own box (a's was not refreshed by b's move).
    EXPECT_EQ(a->bBox().x1(), 2 * boxA.x1());
    EXPECT_EQ(b->bBox().z0(), 2 * boxB.z0());

    // Scaling by a vector leaves the curve alone and shares nothing.
    Status st;
    CPntCv3d* s = static_cast<CPntCv3d*>(a->scale(Vect3d(1, 2, 3), &st));
    EXPECT_NE(s->data(), a->data());
    a->evalCore(1.0, &pa, nullptr, nullptr);
    EXPECT_EQ(pa.y, 0.0);
    What::delIfUnusd(s);
    What::deleteObj(a);
    What::deleteObj(b);
    What::deleteObj(c);
}

// ------------------------------------------------------------ span caches

// After the control points change, re-evaluating at the very parameter
// evaluated last gives the new geometry.
TEST(NurbsCache, ChangedControlPointsGiveNewGeometry)
{
    std::mt19937 rng(8);
    nt::CurveData c = nt::randomCurve(rng, 3, 6, false);
    CPntCv3d cv(3, c.pts, c.knots, nullptr);
    const double u = 0.5 * (c.values[2] + c.values[3]);
    Pt3d p;
    cv.evalCore(u, &p, nullptr, nullptr);
    Array<Pt3d> moved(c.pts);
    for (int i = 0; i < moved.length(); ++i)
        moved[i] = Pt3d(moved[i].x + 1, moved[i].y, moved[i].z);
    ASSERT_EQ(cv.ctrlPts(moved, nullptr), stOk);
    Pt3d q;
    cv.evalCore(u, &q, nullptr, nullptr);
    EXPECT_NEAR(q.x, p.x + 1, 1e-12);
    // Weights given to a polynomial curve make it rational.
    Array<double> w(moved.length(), 2.0);
    ASSERT_EQ(cv.ctrlPts(moved, &w), stOk);
    EXPECT_TRUE(cv.isRational());
    cv.evalCore(u, &p, nullptr, nullptr);
    EXPECT_NEAR(p.x, q.x, 1e-12);
    EXPECT_EQ(cv.ctrlPts(Array<Pt3d>(2), nullptr), stOutOfRange);
}

// Six curves evaluated in turn (one more than the cache's slots), then a
// rational cubic with more spans than a slot holds, give the values of the
// uncached route.
TEST(NurbsCache, RoundRobinAndSpanOverflowMatchUncached)
{
    std::mt19937 rng(12);
    std::vector<CPntCv3d*> curves;
    for (int i = 0; i < 6; ++i) {
        nt::CurveData c = nt::randomCurve(rng, 2 + i % 4, 10, i % 2 == 1, 2);
        curves.push_back(held(new CPntCv3d(static_cast<short>(c.deg), c.pts, c.knots, c.rational ? &c.w : nullptr)));
    }
    std::uniform_real_distribution<double> U(0.0, 1.0);
    for (int round = 0; round < 300; ++round)
        for (CPntCv3d* cv : curves) {
            const double u = cv->t0() + (cv->t1() - cv->t0()) * U(rng);
            Pt3d p;
            cv->evalCore(u, &p, nullptr, nullptr);
            const Pt3d q = uncached(*cv, u);
            ASSERT_LE(nt::relDiff(p.x, p.y, p.z, q.x, q.y, q.z), 1e-12);
        }
    // Five of them (one slot each) walked along together, as a sweep over
    // several curves does: every span is served from its own slot.
    for (int k = 0; k <= 2000; ++k)
        for (int i = 0; i < 5; ++i) {
            CPntCv3d* cv = curves[i];
            const double u = cv->t0() + (cv->t1() - cv->t0()) * k / 2000.0;
            Pt3d p;
            Vect3d d1;
            cv->evalCore(u, &p, &d1, nullptr);
            const Pt3d q = uncached(*cv, u);
            ASSERT_LE(nt::relDiff(p.x, p.y, p.z, q.x, q.y, q.z), 1e-12);
        }
    for (CPntCv3d* cv : curves)
        What::deleteObj(cv);

    // 60 spans against the 43 blocks a slot holds for a rational cubic.
    nt::CurveData c = nt::randomCurve(rng, 3, 60, true);
    CPntCv3d cv(3, c.pts, c.knots, &c.w);
    for (int pass = 0; pass < 3; ++pass)
        for (size_t i = 0; i + 1 < c.values.size(); ++i) {
            // The last pass jumps about: spans dropped and held alternate.
            const size_t j = pass < 2 ? i : (i * 37) % (c.values.size() - 1);
            const double u = 0.5 * (c.values[j] + c.values[j + 1]);
            Pt3d p;
            cv.evalCore(u, &p, nullptr, nullptr);
            const Pt3d q = uncached(cv, u);
            ASSERT_LE(nt::relDiff(p.x, p.y, p.z, q.x, q.y, q.z), 1e-12);
        }
}

// Span indices that share their low bits (here k and k + 256) alternate in
// one slot: every fetch still gets its own span's block.
TEST(NurbsCache, SpansSharingLowBitsAreKeptApart)
{
    std::mt19937 rng(14);
    nt::CurveData c = nt::randomCurve(rng, 2, 300, false);
    CPntCv3d cv(2, c.pts, c.knots, nullptr);
    for (int pass = 0; pass < 3; ++pass)
        for (int k = 0; k < 40; ++k)
            for (int j : {k, k + 256, k}) {
                const double u = 0.5 * (c.values[j] + c.values[j + 1]);
                Pt3d p;
                cv.evalCore(u, &p, nullptr, nullptr);
                const Pt3d q = uncached(cv, u);
                ASSERT_LE(nt::relDiff(p.x, p.y, p.z, q.x, q.y, q.z), 1e-12) << j;
            }
}

// A record destroyed and another built at the same address is never
// served the old record's coefficients.
TEST(NurbsCache, ReusedRecordAddressIsNotServedStaleBlocks)
{
    alignas(CPntCvDat3d) unsigned char buf[sizeof(CPntCvDat3d)];
    const Array<double> k = kv({0, 0, 0, 1, 1, 1});
    const Array<Pt3d> A = pv({{0, 0, 0}, {1, 1, 0}, {2, 1, 0}, {3, 0, 0}});
    const Array<Pt3d> B = pv({{0, 5, 0}, {1, 6, 0}, {2, 6, 0}, {3, 5, 0}});
    CPntCvDat3d* r1 = new (buf) CPntCvDat3d(3, A, k, nullptr);
    double t0;
    int s;
    const double* blk = spanTaylor(r1, 4, r1->knots, 0.5, nullptr, t0, s);
    double p[3], d[3];
    evalSpanTaylor(r1, blk, 0.5 - t0, p, d, d, 0);
    EXPECT_NEAR(p[1], 0.75, 1e-14);
    r1->~CPntCvDat3d();
    CPntCvDat3d* r2 = new (buf) CPntCvDat3d(3, B, k, nullptr);
    ASSERT_EQ(static_cast<void*>(r2), static_cast<void*>(r1));
    blk = spanTaylor(r2, 4, r2->knots, 0.5, nullptr, t0, s);
    evalSpanTaylor(r2, blk, 0.5 - t0, p, d, d, 0);
    EXPECT_NEAR(p[1], 5.75, 1e-14);
    r2->~CPntCvDat3d();
}

// ------------------------------------------------------------ box and mask

// The box holds every point of the curve and lies within the control
// polygon's box widened by the error; a trimmed curve is bounded by its
// trimmed part.
TEST(NurbsCurve, BoxContainsCurveInsidePolygonBox)
{
    std::mt19937 rng(31);
    for (int trial = 0; trial < 12; ++trial) {
        const int deg = 1 + trial % 6;
        nt::CurveData c = nt::randomCurve(rng, deg, 5 + trial, trial % 2 == 1, deg);
        CPntCv3d cv(static_cast<short>(deg), c.pts, c.knots, c.rational ? &c.w : nullptr);
        const Box3d box = cv.bBox();
        Box3d poly;
        for (int i = 0; i < c.pts.length(); ++i)
            poly.sum(c.pts[i].coord());
        const double e = cv.error();
        EXPECT_GE(e, 2.220446049250313e-12);
        EXPECT_GE(box.x0(), poly.x0() - e - 1e-15);
        EXPECT_LE(box.x1(), poly.x1() + e + 1e-15);
        EXPECT_GE(box.z0(), poly.z0() - e - 1e-15);
        EXPECT_LE(box.y1(), poly.y1() + e + 1e-15);
        for (int i = 0; i < 10000; ++i) {
            const double u = cv.t0() + (cv.t1() - cv.t0()) * i / 9999.0;
            Pt3d p;
            cv.evalCore(u, &p, nullptr, nullptr);
            ASSERT_TRUE(box.x0() <= p.x && p.x <= box.x1() && box.y0() <= p.y && p.y <= box.y1() &&
                        box.z0() <= p.z && p.z <= box.z1());
        }
        // Trimmed to the middle: a box no larger, still holding the part.
        const double a = cv.t0() + 0.4 * (cv.t1() - cv.t0()), b = cv.t0() + 0.6 * (cv.t1() - cv.t0());
        cv.trim(a, b);
        const Box3d tb = cv.bBox();
        EXPECT_LE(tb.x1() - tb.x0(), box.x1() - box.x0() + 1e-12);
        for (int i = 0; i <= 100; ++i) {
            Pt3d p;
            cv.evalCore(a + (b - a) * i / 100.0, &p, nullptr, nullptr);
            ASSERT_TRUE(tb.x0() <= p.x && p.x <= tb.x1() && tb.y0() <= p.y && p.y <= tb.y1());
        }
    }
}

TEST(NurbsCurve, ShapeMask)
{
    CPntCv3d line(pv({{0, 0, 0}, {1, 1, 0}, {2, 2, 0}, {3, 3, 0}}));
    EXPECT_TRUE(line.isLine());
    CPntCv3d point(pv({{1, 1, 1}, {1, 1, 1}, {1, 1, 1}}));
    EXPECT_TRUE(point.isDegen());

    // A full circle of four rational quarters: closed and planar, its plane
    // kept in the record.
    const double r = std::sqrt(0.5);
    Array<Pt3d> P = pv({{1, 0, 2}, {1, 1, 2}, {0, 1, 2}, {-1, 1, 2}, {-1, 0, 2}, {-1, -1, 2}, {0, -1, 2},
                        {1, -1, 2}, {1, 0, 2}});
    Array<double> w = kv({1, r, 1, r, 1, r, 1, r, 1});
    CPntCv3d circle(2, P, kv({0, 0, 1, 1, 2, 2, 3, 3, 4, 4}), &w);
    EXPECT_TRUE(circle.isClosed());
    PlaneData pl;
    EXPECT_EQ(circle.isPlanarWithCoef(pl), ptPlanar);
    ASSERT_NE(circle.data()->plane, nullptr);
    EXPECT_NEAR(std::fabs(circle.data()->plane->z), 1.0, 1e-12);
    EXPECT_TRUE(circle.invariant());
}

// ------------------------------------------------------------ persistence

namespace {

// Stores the curves as roots and reads them back.
std::vector<CPntCv3d*> roundTrip(kt::RecordingStream& rec, const std::vector<const CPntCv3d*>& curves, Status& st)
{
    {
        Saver s(&rec);
        s.startSave();
        for (const CPntCv3d* c : curves)
            c->store(&s, 1);
        s.endSave();
    }
    rec.rewind();
    std::vector<CPntCv3d*> out;
    LoaderP loader(&rec, st);
    st = loader.startLoad();
    if (st != stOk)
        return out;
    for (size_t i = 0; i < curves.size(); ++i) {
        What* w = readObject(loader.LoaderPtr(), st);
        if (st != stOk) {
            What::delIfUnusd(w);
            break;
        }
        What::initObj(w);
        out.push_back(CPntCv3d::cast(w));
    }
    const Status end = loader.endLoad();
    if (st == stOk)
        st = end;
    return out;
}

}  // namespace

// Two curves sharing one record: the record is written once (tag 5) and
// the loaded curves share one record used twice.
TEST(NurbsPersist, SharedRecordStoredOnceAndSharedAfterLoad)
{
    std::mt19937 rng(2);
    nt::CurveData c = nt::randomCurve(rng, 3, 4, true);
    CPntCv3d* a = held(new CPntCv3d(3, c.pts, c.knots, &c.w));
    CPntCv3d* b = held(new CPntCv3d(*a, 1));
    b->trim(a->t0() + 0.1, a->t1());
    kt::RecordingStream rec;
    Status st;
    std::vector<CPntCv3d*> back = roundTrip(rec, {a, b}, st);
    ASSERT_EQ(st, stOk);
    ASSERT_EQ(back.size(), 2u);
    int tags5 = 0;
    for (size_t i = 0; i + 1 < rec.entries.size(); ++i)
        if (rec.entries[i].type == "uint" && rec.entries[i + 1].type == "int" && rec.entries[i + 1].value == 5)
            ++tags5;
    EXPECT_EQ(tags5, 1);
    ASSERT_NE(back[0], nullptr);
    ASSERT_NE(back[1], nullptr);
    EXPECT_EQ(back[0]->data(), back[1]->data());
    EXPECT_EQ(back[0]->data()->getUsedCount(), 2);
    EXPECT_EQ(back[1]->t0(), b->t0());
    EXPECT_TRUE(back[0]->invariant());
    Pt3d p, q;
    a->evalCore(0.3, &p, nullptr, nullptr);
    back[0]->evalCore(0.3, &q, nullptr, nullptr);
    EXPECT_EQ(p.x, q.x);
    for (CPntCv3d* x : back)
        What::deleteObj(x);
    What::deleteObj(a);
    What::deleteObj(b);
}

// The record's typed transcript: use count, np and points, nk and knots,
// weight flag, count and weights, narc, deg, plane flag and plane.
TEST(NurbsPersist, RecordTranscriptFollowsFieldOrder)
{
    const Array<Pt3d> P = pv({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}});
    Array<double> w = kv({1, 0.5, 1});
    CPntCvDat3d r(2, P, kv({0, 0, 1, 1}), &w);
    r.plane = new PlaneData(Vers3d(0, 0, 1), -3.0, 1e-9);
    kt::RecordingStream rec;
    {
        Saver s(&rec);
        r.store(&s, 0);
    }
    const char* want[] = {"int",    "int",    "double", "double", "double", "double", "double", "double",
                          "double", "double", "double", "int",    "double", "double", "double", "double",
                          "short",  "int",    "double", "double", "double", "int",    "short",  "short"};
    ASSERT_GE(rec.entries.size(), sizeof(want) / sizeof(want[0]));
    for (size_t i = 0; i < sizeof(want) / sizeof(want[0]); ++i)
        EXPECT_EQ(rec.entries[i].type, want[i]) << i;
    EXPECT_EQ(rec.entries[1].value, 3);    // np
    EXPECT_EQ(rec.entries[11].value, 4);   // nk
    EXPECT_EQ(rec.entries[16].value, 1);   // weights present
    EXPECT_EQ(rec.entries[21].value, 1);   // narc
    EXPECT_EQ(rec.entries[22].value, 2);   // deg
    EXPECT_EQ(rec.entries[23].value, 1);   // plane present

    rec.rewind();
    Status st;
    LoaderP loader(&rec, st);
    CPntCvDat3d back(loader.LoaderPtr(), st);
    ASSERT_EQ(st, stOk);
    EXPECT_EQ(back.getUsedCount(), 0);
    EXPECT_EQ(back.pol[2].z, 9.0);
    EXPECT_EQ((*back.w)[1], 0.5);
    ASSERT_NE(back.plane, nullptr);
    EXPECT_EQ(back.plane->d, -3.0);
    EXPECT_TRUE(back.invariant());
}

// Damaged records are refused with 5004: negative or oversized counts, and
// knots, degree and point count that do not agree.
TEST(NurbsPersist, DamagedRecordsAreRefused)
{
    struct Case {
        const char* what;
        int np, nk;
        std::vector<double> knots;
        int narc;
        short deg;
    };
    const Case cases[] = {
        {"negative count", -3, 4, {0, 0, 1, 1}, 1, 2},
        {"oversized count", 1 << 30, 4, {0, 0, 1, 1}, 1, 2},
        {"knot count off", 3, 5, {0, 0, 0.5, 1, 1}, 1, 2},
        {"degree zero", 3, 2, {0, 1}, 1, 0},
        {"decreasing knots", 3, 4, {0, 0, 2, 1}, 1, 2},
        {"span count off", 3, 4, {0, 0, 1, 1}, 2, 2},
    };
    for (const Case& c : cases) {
        kt::RecordingStream rec;
        rec.put(0);  // use count
        rec.put(c.np);
        for (int i = 0; i < 3 && i < (c.np > 0 ? c.np : 0); ++i)
            for (int d = 0; d < 3; ++d)
                rec.put(1.0 * i);
        rec.put(c.nk);
        for (double k : c.knots)
            rec.put(k);
        rec.put(static_cast<short>(0));
        rec.put(c.narc);
        rec.put(c.deg);
        rec.put(static_cast<short>(0));
        rec.rewind();
        Status st;
        LoaderP loader(&rec, st);
        CPntCvDat3d r(loader.LoaderPtr(), st);
        EXPECT_EQ(st, stReadError) << c.what;
        EXPECT_EQ(r.pol.length(), 0) << c.what;
    }
}
