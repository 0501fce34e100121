// Circular arcs in 2D: sense and intervals, reversal, complement, mirror,
// spans, point tables, projections, scaling and persistence, including a
// damaged archive whose record reference names an object of another class.
#include <gtest/gtest.h>

#include <GC_MakeArcOfCircle.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <gp_Pnt.hxx>

#include <cmath>
#include <random>

#include "kernel/base/app_vect2d.h"
#include "kernel/base/loader.h"
#include "kernel/base/saver.h"
#include "kernel/curves/arc2d.h"
#include "kernel/nurbs/cpnt_cv2d.h"
#include "containers/array.h"
#include "test_streams.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double k2Pi = 6.283185307179586;

double dist(const Pt2d& a, const Pt2d& b) { return std::sqrt((a - b).sqnorm()); }

Pt2d at(const Arc2d& a, double t)
{
    Pt2d p;
    a.eval(t, p);
    return p;
}

} // namespace

// The clockwise quarter runs over [-pi/2, 0]; the counter-clockwise one
// over [0, pi/2]; both join the same two points.
TEST(Arc2d, SenseAndInterval)
{
    const Pt2d C(1, 2);
    const double r = 3;
    Arc2d cw(C, r, Vers2d(1, 0), 1, 0.0, kPi / 2, 0.0);
    Arc2d ccw(C, r, Vers2d(1, 0), 0, 0.0, kPi / 2, 0.0);
    EXPECT_EQ(cw.sense(), -1);
    EXPECT_EQ(ccw.sense(), 1);
    EXPECT_NEAR(cw.t0(), -kPi / 2, 1e-15);
    EXPECT_NEAR(cw.t1(), 0.0, 1e-15);
    EXPECT_LT(dist(at(cw, cw.t0()), Pt2d(1, 5)), 1e-14);
    EXPECT_LT(dist(at(cw, cw.t1()), Pt2d(4, 2)), 1e-14);
    EXPECT_LT(dist(at(ccw, ccw.t0()), Pt2d(4, 2)), 1e-14);
    EXPECT_LT(dist(at(ccw, ccw.t1()), Pt2d(1, 5)), 1e-14);
    // Derivatives: speed r, second derivative towards the centre.
    Pt2d p;
    Vect2d d1, d2;
    ccw.eval(0.4, p, d1, d2);
    EXPECT_NEAR(d1.norm(), r, 1e-14);
    EXPECT_LT(std::sqrt((d2 + (p - C)).sqnorm()), 1e-14);
    // Against an OpenCASCADE arc through the same three points.
    GC_MakeArcOfCircle mk(gp_Pnt(4, 2, 0), gp_Pnt(1 + r * std::cos(0.7), 2 + r * std::sin(0.7), 0), gp_Pnt(1, 5, 0));
    ASSERT_TRUE(mk.IsDone());
    Handle(Geom_TrimmedCurve) oc = mk.Value();
    for (int k = 0; k <= 10; ++k) {
        const double t = ccw.t0() + k * (ccw.t1() - ccw.t0()) / 10.0;
        const double s = oc->FirstParameter() + k * (oc->LastParameter() - oc->FirstParameter()) / 10.0;
        const gp_Pnt q = oc->Value(s);
        EXPECT_LT(dist(at(ccw, t), Pt2d(q.X(), q.Y())), 1e-13);
    }
}

TEST(Arc2d, ReverseComplementMirrorAndSpans)
{
    Arc2d a(Pt2d(0, 0), 1.0, Vers2d(1, 0), 0, 0.0, kPi / 2, 0.0);
    const double t0 = a.t0(), t1 = a.t1();
    const Pt2d s = at(a, t0), e = at(a, t1);
    a.reverse();
    EXPECT_LT(dist(at(a, a.t0()), e), 1e-15);
    EXPECT_EQ(a.sense(), -1);
    a.reverse();
    EXPECT_EQ(a.t0(), t0);
    EXPECT_EQ(a.t1(), t1);
    EXPECT_EQ(a.sense(), 1);

    Arc2d c(a, 0);
    c.complement();
    EXPECT_LT(dist(at(c, c.t0()), s), 1e-14);
    EXPECT_LT(dist(at(c, c.t1()), e), 1e-14);
    EXPECT_NEAR(c.t1() - c.t0(), 1.5 * kPi, 1e-14);
    EXPECT_LT(at(c, 0.5 * (c.t0() + c.t1())).x, 0.0);

    // Across the x axis: the clockwise quarter from (1, 0) to (0, -1).
    Arc2d m(a, 0);
    m.mirror(AppVers2d(Vers2d(1, 0), Pt2d(0, 0)));
    EXPECT_EQ(m.sense(), -1);
    EXPECT_NEAR(m.t0(), 0.0, 1e-15);
    EXPECT_NEAR(m.t1(), kPi / 2, 1e-15);
    EXPECT_LT(dist(at(m, m.t0()), Pt2d(1, 0)), 1e-15);
    EXPECT_LT(dist(at(m, m.t1()), Pt2d(0, -1)), 1e-15);

    Arc2d sp(1.0);
    sp.setArcSpan(kPi, kPi);
    EXPECT_NEAR(sp.t1() - sp.t0(), k2Pi, 1e-15);
    sp.setArcSpan(3.0, 1.0);
    EXPECT_NEAR(sp.t1() - sp.t0(), 1.0 - (3.0 - k2Pi), 1e-14);
}

TEST(Arc2d, PointTablesAndLength)
{
    Arc2d a(Pt2d(0, 0), 2.0, Vers2d(1, 0), 0, 0.0, 1.0, 0.0);
    EXPECT_EQ(a.nPtTab(pcnProj), 5);
    EXPECT_EQ(a.nPtTab(pcnCoarse), 5);
    EXPECT_EQ(a.nPtTab(pcnShapeTest), 20);
    EXPECT_EQ(a.nPtTab(pcnTab), 20);
    Arc2d b(Pt2d(0, 0), 2.0, Vers2d(1, 0), 0, 0.0, 0.1, 0.0);
    EXPECT_EQ(b.nPtTab(pcnProj), 3);
    EXPECT_DOUBLE_EQ(a.length(), 2.0);
}

// projExt: the nearest circle point in the point's direction, the farthest
// opposite; the centre itself answers 9000.
TEST(Arc2d, ExtendedProjection)
{
    std::mt19937 rng(2);
    std::uniform_real_distribution<double> u(-10, 10);
    const Pt2d C(1.5, -2.5);
    Arc2d a(C, 2.0, Vers2d(0.6, 0.8), 1, 0.0, 1.0, 0.0);
    for (int k = 0; k < 200; ++k) {
        const Pt2d p(u(rng), u(rng));
        double t = 0, t2 = 0;
        Pt2d f, f2;
        ASSERT_EQ(a.projExt(p, t, f, &t2, &f2), stOk);
        const Vers2d w(p - C);
        EXPECT_LT(dist(f, C + w * 2.0), 1e-13);
        EXPECT_LT(dist(f2, C - w * 2.0), 1e-13);
        EXPECT_LT(dist(at(a, t), f), 1e-13);
        EXPECT_LT(dist(at(a, t2), f2), 1e-13);
    }
    double t = 0;
    Pt2d f;
    EXPECT_EQ(a.projExt(C, t, f, nullptr, nullptr), stProjFailed);
}

TEST(Arc2d, Scaling)
{
    Arc2d a(Pt2d(1, 1), 1.5, Vers2d(1, 0), 0, 0.0, 2.0, 0.0);
    Geom2d* g = a.scale(Vect2d(2, 2));
    ASSERT_NE(g, nullptr);
    What::initObj(g);
    Arc2d* s = Arc2d::cast(g);
    ASSERT_NE(s, nullptr);
    EXPECT_DOUBLE_EQ(s->radius(), 3.0);
    EXPECT_LT(dist(s->center(1), Pt2d(2, 2)), 1e-14);
    What::deleteObj(g);
    {
        GKTransfSharedObjs pass;
        Arc2d* b = new Arc2d(a, 1);
        What::initObj(b);
        EXPECT_EQ(a.scale(2.0), stOk);
        EXPECT_EQ(b->scale(2.0), stOk);
        What::deleteObj(b);
    }
    // The shared record was scaled once.
    EXPECT_DOUBLE_EQ(a.radius(), 3.0);
}

// Two arcs sharing a record store it once and reload sharing it.
TEST(Arc2d, StoreSharesTheRecord)
{
    kt::RecordingStream rec;
    {
        Arc2d* a = new Arc2d(Pt2d(1, 2), 2.0, Vers2d(0, 1), 1, 0.0, 1.0, 0.0);
        What::initObj(a);
        Arc2d* b = new Arc2d(*a, 1);
        What::initObj(b);
        Saver s(&rec);
        s.startSave();
        ASSERT_EQ(a->store(&s, 1), stOk);
        ASSERT_EQ(b->store(&s, 1), stOk);
        s.endSave();
        What::deleteObj(a);
        What::deleteObj(b);
    }
    rec.rewind();
    Status st = stOk;
    LoaderP loader(&rec, st);
    ASSERT_EQ(loader.startLoad(), stOk);
    What* w[2];
    for (What*& x : w) {
        x = readObject(loader.LoaderPtr(), st);
        ASSERT_EQ(st, stOk);
        What::initObj(x);
    }
    ASSERT_EQ(loader.endLoad(), stOk);
    Arc2d* a = Arc2d::cast(w[0]);
    Arc2d* b = Arc2d::cast(w[1]);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->dat(), b->dat());
    EXPECT_EQ(a->dat()->getUsedCount(), 2);
    EXPECT_EQ(a->sense(), -1);
    EXPECT_TRUE(a->invariant());
    for (What* x : w) What::deleteObj(x);
}

// A damaged archive whose arc refers to a point instead of its record: the
// reference is refused (5004) rather than used as a record.
TEST(Arc2d, RecordReferenceToAnotherClassIsRefused)
{
    kt::RecordingStream rec;
    unsigned int ptId = 0, recId = 0;
    {
        Pt2d* p = new Pt2d(7, 8);
        What::initObj(p);
        Arc2d* a = new Arc2d(Pt2d(1, 2), 2.0, Vers2d(0, 1), 0, 0.0, 1.0, 0.0);
        What::initObj(a);
        Arc2d* b = new Arc2d(*a, 1);
        What::initObj(b);
        Saver s(&rec);
        s.startSave();
        ASSERT_EQ(p->store(&s, 1), stOk);
        ptId = s.toSaveAdd(p);
        ASSERT_EQ(a->store(&s, 1), stOk);
        recId = s.toSaveAdd(a->dat());
        s.endSave();
        What::deleteObj(p);
        What::deleteObj(a);
        What::deleteObj(b);
    }
    ASSERT_NE(ptId, recId);
    // The arc's reference is the first unsigned word naming the record.
    bool changed = false;
    for (auto& e : rec.entries)
        if (e.type == "uint" && e.value == recId) {
            e.value = ptId;
            changed = true;
            break;
        }
    ASSERT_TRUE(changed);
    rec.rewind();
    Status st = stOk;
    LoaderP loader(&rec, st);
    ASSERT_EQ(loader.startLoad(), stOk);
    What* w[2] = {nullptr, nullptr};
    for (What*& x : w) {
        x = readObject(loader.LoaderPtr(), st);
        ASSERT_EQ(st, stOk);
        What::initObj(x);
    }
    EXPECT_EQ(loader.endLoad(), stReadError);
    for (What* x : w) What::deleteObj(x);
}

// Constructions: the arc through three points takes the short or the long
// way by the third point; radius and two points by side; touching circles.
TEST(Arc2dConstruct, ThreePointsAndRadiusForms)
{
    Arc2d a;
    ASSERT_EQ(Arc2d::arc3Pts(&a, Pt2d(1, 0), Pt2d(0, 1), Pt2d(std::sqrt(0.5), std::sqrt(0.5))), stOk);
    EXPECT_EQ(a.sense(), 1);
    EXPECT_NEAR(a.t1() - a.t0(), kPi / 2, 1e-12);
    ASSERT_EQ(Arc2d::arc3Pts(&a, Pt2d(1, 0), Pt2d(0, 1), Pt2d(-1, 0)), stOk);
    EXPECT_EQ(a.sense(), -1);
    EXPECT_NEAR(a.t1() - a.t0(), 1.5 * kPi, 1e-12);
    EXPECT_LT(dist(at(a, a.t0()), Pt2d(1, 0)), 1e-12);
    EXPECT_LT(dist(at(a, a.t1()), Pt2d(0, 1)), 1e-12);
    Arc2d keep(4.0);
    EXPECT_EQ(Arc2d::crf3Pts(&keep, Pt2d(0, 0), Pt2d(1, 1), Pt2d(2, 2)), stCollinear);
    EXPECT_EQ(keep.radius(), 4.0);

    const double r = std::sqrt(2.0);
    ASSERT_EQ(Arc2d::arcRad2Pts(&a, r, Pt2d(0, 0), Pt2d(2, 0), 1), stOk);
    EXPECT_LT(dist(a.center(1), Pt2d(1, 1)), 1e-12);
    EXPECT_NEAR(a.t1() - a.t0(), kPi / 2, 1e-12);
    ASSERT_EQ(Arc2d::arcRad2Pts(&a, r, Pt2d(0, 0), Pt2d(2, 0), 0), stOk);
    EXPECT_LT(dist(a.center(1), Pt2d(1, -1)), 1e-12);
    EXPECT_NEAR(a.t1() - a.t0(), 1.5 * kPi, 1e-12);
    EXPECT_LT(dist(at(a, a.t0()), Pt2d(0, 0)), 1e-12);
    EXPECT_LT(dist(at(a, a.t1()), Pt2d(2, 0)), 1e-12);
    // Points a diameter apart: the midpoint, whatever the side.
    ASSERT_EQ(Arc2d::crfRad2Pts(&a, 1.0, Pt2d(0, 0), Pt2d(2, 0), 0), stOk);
    EXPECT_LT(dist(a.center(1), Pt2d(1, 0)), 1e-9);
    EXPECT_EQ(Arc2d::crfRad2Pts(&keep, -1.0, Pt2d(0, 0), Pt2d(2, 0), 0), stTangentSingular);
    // Points farther apart than the diameter make no circle.
    EXPECT_NE(Arc2d::crfRad2Pts(&keep, 1.0, Pt2d(0, 0), Pt2d(5, 0), 0), stOk);
    EXPECT_EQ(keep.radius(), 4.0);
}

// The exact rational form: nine points and quarter knots for a full circle,
// one segment up to 90.01 degrees, every point of the curve on the circle;
// too few allowed points give the fitted form instead.
TEST(Arc2dNurbs, RationalFormOfArcs)
{
    const Pt2d C(2, -1);
    Arc2d full(C, 3.0, Vers2d(0.6, 0.8), 1, 0.0, k2Pi, 0.0);
    Status st = stFailure;
    CPntCv2d* cv = full.convToNurbs(0.001, st, 0, 1024, nullptr);
    ASSERT_NE(cv, nullptr);
    What::initObj(cv);
    EXPECT_EQ(st, stOk);
    EXPECT_EQ(cv->np(), 9);
    Array<double> kn;
    cv->getKnots(kn);
    const double expect[10] = {0, 0, 0.25, 0.25, 0.5, 0.5, 0.75, 0.75, 1, 1};
    ASSERT_EQ(kn.length(), 10);
    for (int k = 0; k < 10; ++k) EXPECT_DOUBLE_EQ(kn[k], expect[k]);
    for (int k = 0; k <= 100; ++k) {
        Pt2d p;
        cv->eval(cv->t0() + k * (cv->t1() - cv->t0()) / 100.0, p);
        EXPECT_NEAR((p - C).norm(), 3.0, 1e-13);
    }
    What::deleteObj(cv);
    for (auto [deg, pts] : {std::pair{90.0, 3}, std::pair{90.02, 5}}) {
        Arc2d a(C, 3.0, Vers2d(1, 0), 0, 0.0, deg / 57.29577951308232, 0.0);
        CPntCv2d* c = a.convToNurbs(0.001, st, 0, 1024, nullptr);
        ASSERT_NE(c, nullptr);
        What::initObj(c);
        EXPECT_EQ(c->np(), pts) << deg;
        Pt2d e;
        c->eval(c->t1(), e);
        EXPECT_LT(dist(e, at(a, a.t1())), 1e-12);
        What::deleteObj(c);
    }
}
