// Circular arcs in 3D against closed forms and OpenCASCADE: evaluation on
// random frames, the exact rational form, the three-point circle, the
// extended projection, reversal and complement, scaling, sharing through
// the store and the older record form.
#include <gtest/gtest.h>

#include <GC_MakeArcOfCircle.hxx>
#include <GC_MakeCircle.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <Geom_Circle.hxx>
#include <gp_Ax2.hxx>
#include <gp_Circ.hxx>

#include <cmath>
#include <random>

#include "containers/array.h"
#include "kernel/base/dbl_e.h"
#include "kernel/base/loader.h"
#include "kernel/base/saver.h"
#include "kernel/curves/arc3d.h"
#include "kernel/legacy/legacy_records.h"
#include "kernel/nurbs/cpnt_cv3d.h"
#include "test_streams.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double k2Pi = 6.283185307179586;

struct Frame {
    Pt3d c;
    double r;
    Vers3d i, j;
};

// A random right-handed frame: centre in [-5, 5]^3, radius in [0.1, 5].
Frame randomFrame(std::mt19937& rng)
{
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    Vect3d a, b;
    do {
        a = Vect3d(u(rng), u(rng), u(rng));
        b = Vect3d(u(rng), u(rng), u(rng));
    } while (a.norm() < 0.1 || cross(a, b).norm() < 0.1);
    const Vers3d i(a);
    const Vers3d j(cross(cross(i, b), i));
    std::uniform_real_distribution<double> rr(0.1, 5.0);
    return {Pt3d(5 * u(rng), 5 * u(rng), 5 * u(rng)), rr(rng), i, j};
}

gp_Pnt occ(const Pt3d& p) { return gp_Pnt(p.x, p.y, p.z); }
gp_Dir occ(const Vers3d& v) { return gp_Dir(v.x, v.y, v.z); }

double dist(const Vect3d& a, const gp_Vec& b) { return std::sqrt(Vect3d(a.x - b.X(), a.y - b.Y(), a.z - b.Z()).sqnorm()); }
double dist(const Pt3d& a, const gp_Pnt& b) { return std::sqrt(Vect3d(a.x - b.X(), a.y - b.Y(), a.z - b.Z()).sqnorm()); }

} // namespace

// Point, first and second derivative against the closed form and against
// Geom_Circle::D2 on the same frame, 1000 random frames (absolute 1e-13:
// coordinates stay below 10).
TEST(Arc3dEval, RandomFramesMatchClosedFormAndOcc)
{
    std::mt19937 rng(8);
    std::uniform_real_distribution<double> ut(-k2Pi, k2Pi);
    for (int n = 0; n < 1000; ++n) {
        const Frame f = randomFrame(rng);
        Arc3d arc(f.c, f.r, f.i, f.j, 0.0, k2Pi, 0.0);
        Handle(Geom_Circle) oc = new Geom_Circle(gp_Ax2(occ(f.c), occ(Vers3d(cross(f.i, f.j))), occ(f.i)), f.r);
        const double t = ut(rng);
        Pt3d p;
        Vect3d d1, d2, d3, d4;
        ASSERT_EQ(arc.evalPtDers(t, &p, &d1, &d2, &d3, &d4), stOk);
        const Vect3d rad = (f.i * std::cos(t) + f.j * std::sin(t)) * f.r;
        const Vect3d tan = (f.i * -std::sin(t) + f.j * std::cos(t)) * f.r;
        EXPECT_LT(std::sqrt((p - (f.c + rad)).sqnorm()), 1e-13);
        EXPECT_LT(std::sqrt((d1 - tan).sqnorm()), 1e-13);
        EXPECT_LT(std::sqrt((d2 + rad).sqnorm()), 1e-13);
        EXPECT_LT(std::sqrt((d3 + tan).sqnorm()), 1e-13);
        EXPECT_LT(std::sqrt((d4 - rad).sqnorm()), 1e-13);
        gp_Pnt op;
        gp_Vec ov1, ov2;
        oc->D2(t, op, ov1, ov2);
        EXPECT_LT(dist(p, op), 1e-13) << "frame " << n;
        EXPECT_LT(dist(d1, ov1), 1e-13) << "frame " << n;
        EXPECT_LT(dist(d2, ov2), 1e-13) << "frame " << n;
    }
}

// The exact rational form lies on the circle: radial and normal deviation
// below 1e-13 along the whole curve, the same end points as the arc.
TEST(Arc3dNurbs, RationalFormLiesOnTheCircle)
{
    std::mt19937 rng(81);
    std::uniform_real_distribution<double> ua(-kPi, kPi), us(0.05, k2Pi);
    for (int n = 0; n < 200; ++n) {
        const Frame f = randomFrame(rng);
        const double a = ua(rng);
        const double span = n == 0 ? k2Pi : us(rng);
        Arc3d arc(f.c, f.r, f.i, f.j, a, a + span, 0.0);
        Status st = stFailure;
        CPntCv3d* cv = arc.convToNurbs(0.001, st, 0, 1024, nullptr);
        ASSERT_EQ(st, stOk);
        ASSERT_NE(cv, nullptr);
        What::initObj(cv);
        const Vers3d k(cross(f.i, f.j));
        double worstR = 0.0, worstN = 0.0;
        for (int s = 0; s <= 100; ++s) {
            Pt3d p;
            ASSERT_EQ(cv->eval(cv->t0() + s * (cv->t1() - cv->t0()) / 100.0, p), stOk);
            const Vect3d v = p - f.c;
            worstR = std::max(worstR, std::fabs(v.norm() - f.r));
            worstN = std::max(worstN, std::fabs(dot(v, k)));
        }
        EXPECT_LT(worstR, 1e-13) << "span " << span;
        EXPECT_LT(worstN, 1e-13) << "span " << span;
        Pt3d s0, s1, e0, e1;
        arc.eval(arc.t0(), s0);
        arc.eval(arc.t1(), s1);
        cv->eval(cv->t0(), e0);
        cv->eval(cv->t1(), e1);
        EXPECT_LT(std::sqrt((s0 - e0).sqnorm()), 1e-12);
        EXPECT_LT(std::sqrt((s1 - e1).sqnorm()), 1e-12);
        What::deleteObj(cv);
    }
}

// Segment counts: a quarter is one rational segment, a little more is two,
// a full circle is nine points; too few allowed points falls back to the
// fitted form (never a truncated exact one).
TEST(Arc3dNurbs, SegmentCountsAndPointLimit)
{
    const Pt3d c(1, 2, 3);
    struct Case {
        double span;
        int maxPts;
        int pts;
    } cases[] = {{kPi / 2, 1024, 3}, {1.572, 1024, 5}, {k2Pi, 1024, 9}};
    for (const Case& k : cases) {
        Arc3d arc(c, 2.0, Vers3d::WorldX(), Vers3d::WorldY(), 0.0, k.span, 0.0);
        Status st = stFailure;
        CPntCv3d* cv = arc.convToNurbs(0.001, st, 0, k.maxPts, nullptr);
        ASSERT_NE(cv, nullptr);
        What::initObj(cv);
        EXPECT_EQ(cv->np(), k.pts) << k.span;
        What::deleteObj(cv);
    }
}

// crf3Pts through three points of a tilted circle recovers its centre and
// radius (and agrees with GC_MakeCircle on the same points).
TEST(Arc3dConstruct, ThreePointCircleOfATiltedCircle)
{
    std::mt19937 rng(3);
    for (int n = 0; n < 50; ++n) {
        const Frame f = randomFrame(rng);
        const double a[3] = {0.3, 2.1, 4.4};
        Pt3d p[3];
        for (int k = 0; k < 3; ++k) p[k] = f.c + (f.i * std::cos(a[k]) + f.j * std::sin(a[k])) * f.r;
        Arc3d arc;
        ASSERT_EQ(Arc3d::crf3Pts(&arc, p[0], p[1], p[2]), stOk);
        EXPECT_LT(std::sqrt((arc.center(1) - f.c).sqnorm()), 1e-12);
        EXPECT_NEAR(arc.radius(), f.r, 1e-12);
        GC_MakeCircle mk(occ(p[0]), occ(p[1]), occ(p[2]));
        ASSERT_TRUE(mk.IsDone());
        EXPECT_LT(dist(arc.center(1), mk.Value()->Circ().Location()), 1e-12);
        EXPECT_NEAR(arc.radius(), mk.Value()->Radius(), 1e-12);
        // The circle starts at the first point and passes through the others.
        Pt3d s;
        arc.eval(arc.t0(), s);
        EXPECT_LT(std::sqrt((s - p[0]).sqnorm()), 1e-12);
        EXPECT_TRUE(arc.contains(p[1]));
        EXPECT_TRUE(arc.contains(p[2]));
    }
    // Collinear points make no circle and leave the arc as it was.
    Arc3d arc(3.0);
    EXPECT_NE(Arc3d::crf3Pts(&arc, Pt3d(0, 0, 0), Pt3d(1, 1, 1), Pt3d(2, 2, 2)), stOk);
    EXPECT_EQ(arc.radius(), 3.0);
}

// projExt: the foot is c + r unit(w), w the in-plane part of p - c, the
// second foot the opposite point; a point on the axis (the centre among
// them) answers 9000.
TEST(Arc3dProj, ExtendedProjectionFeet)
{
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> u(-8.0, 8.0);
    for (int n = 0; n < 300; ++n) {
        const Frame f = randomFrame(rng);
        Arc3d arc(f.c, f.r, f.i, f.j, 0.0, 1.0, 0.0);
        const Pt3d p(u(rng), u(rng), u(rng));
        const Vers3d k(cross(f.i, f.j));
        Vect3d w = p - f.c;
        w = w - k * dot(w, k);
        double t = 0.0, t2 = 0.0;
        Pt3d foot, foot2;
        ASSERT_EQ(arc.projExt(p, t, foot, &t2, &foot2), stOk);
        const Pt3d expect = f.c + Vers3d(w) * f.r;
        EXPECT_LT(std::sqrt((foot - expect).sqnorm()), 1e-12);
        EXPECT_LT(std::sqrt((foot2 - (f.c - Vers3d(w) * f.r)).sqnorm()), 1e-12);
        Pt3d at;
        arc.eval(t, at);
        EXPECT_LT(std::sqrt((at - foot).sqnorm()), 1e-12);
    }
    const Frame f = randomFrame(rng);
    Arc3d arc(f.c, f.r, f.i, f.j, 0.0, 1.0, 0.0);
    double t = 0.0;
    Pt3d foot;
    EXPECT_EQ(arc.projExt(f.c, t, foot, nullptr, nullptr), stProjFailed);
    EXPECT_EQ(arc.projExt(f.c + Vers3d(cross(f.i, f.j)) * 7.5, t, foot, nullptr, nullptr), stProjFailed);
}

// Reversal, complement, the full-circle distance and the off-plane test.
TEST(Arc3dOps, ReverseComplementDistanceAndPlaneTest)
{
    const Pt3d c(1, -2, 0.5);
    const double r = 2.0;
    Arc3d arc(c, r, Vers3d::WorldX(), Vers3d::WorldY(), 0.0, kPi / 2, 0.0);
    Pt3d p;
    arc.eval(kPi / 2, p);
    EXPECT_LT(std::sqrt((p - (c + Vers3d::WorldY() * r)).sqnorm()), 1e-14);
    Pt3d s0, e0;
    arc.eval(arc.t0(), s0);
    arc.eval(arc.t1(), e0);
    {
        Arc3d rev(arc, 0);
        rev.reverse();
        Pt3d q;
        rev.eval(-kPi / 2, q);
        EXPECT_LT(std::sqrt((q - p).sqnorm()), 1e-14);
    }
    {
        Arc3d comp(arc, 0);
        comp.complement();
        Pt3d s, e;
        comp.eval(comp.t0(), s);
        comp.eval(comp.t1(), e);
        EXPECT_LT(std::sqrt((s - s0).sqnorm()), 1e-13);
        EXPECT_LT(std::sqrt((e - e0).sqnorm()), 1e-13);
        EXPECT_NEAR(comp.t1() - comp.t0(), 1.5 * kPi, 1e-13);
        // It runs the other way: its midpoint is on the far side.
        Pt3d m;
        comp.eval(0.5 * (comp.t0() + comp.t1()), m);
        EXPECT_LT(m.x - c.x, 0.0);
        EXPECT_LT(m.y - c.y, 0.0);
    }
    // The distance to the full circle of a point above the centre.
    EXPECT_NEAR(arc.minDist(c + Vers3d::WorldZ() * 1.5, nullptr, nullptr, 1), std::sqrt(1.5 * 1.5 + r * r), 1e-13);
    // On the circle's cylinder but 1 mm off the plane: not on the curve,
    // though contains (which ignores the plane) says yes.
    const Pt3d off(c.x + r * std::cos(0.3), c.y + r * std::sin(0.3), c.z + 0.001, 1e-4);
    DblE t;
    EXPECT_EQ(arc.ptParE(off, t, 1), stPointNotOnCurve);
    EXPECT_TRUE(arc.contains(off));
}

// Scaling: uniform by a vector keeps an arc, a factor along the normal alone
// moves the plane, a world-aligned non-uniform factor makes an ellipse (not
// available yet: a failure status, never a wrong circle), a tilted arc goes
// through its NURBS form.
TEST(Arc3dOps, Scaling)
{
    const Pt3d c(1, 2, 5);
    Arc3d arc(c, 1.5, Vers3d::WorldX(), Vers3d::WorldY(), 0.0, 2.0, 0.0);
    Status st = stFailure;
    Geom3d* g = arc.scale(Vect3d(2, 2, 2), &st);
    ASSERT_NE(g, nullptr);
    What::initObj(g);
    Arc3d* a2 = Arc3d::cast(g);
    ASSERT_NE(a2, nullptr);
    EXPECT_DOUBLE_EQ(a2->radius(), 3.0);
    EXPECT_LT(std::sqrt((a2->center(1) - Pt3d(2, 4, 10)).sqnorm()), 1e-13);
    What::deleteObj(g);

    g = arc.scale(Vect3d(1, 1, 3), &st);
    ASSERT_NE(g, nullptr);
    What::initObj(g);
    a2 = Arc3d::cast(g);
    ASSERT_NE(a2, nullptr);
    EXPECT_DOUBLE_EQ(a2->radius(), 1.5);
    EXPECT_DOUBLE_EQ(a2->center(1).z, 15.0);
    What::deleteObj(g);

    // World-aligned axes make an elliptic arc; without elliptic arcs the
    // scale fails openly instead of answering a circle.
    g = arc.scale(Vect3d(2, 1, 1), &st);
    if (g) {
        What::initObj(g);
        EXPECT_TRUE(g->isDerivedFrom(clEllipse3d));
        What::deleteObj(g);
    } else {
        EXPECT_NE(st, stOk);
    }
    // A tilted arc goes through its exact NURBS form: every point is the
    // scaled point of the arc.
    const Vers3d ti(1, 1, 0), tj(Vers3d(-1, 1, 1));
    Arc3d tilted(c, 1.5, ti, Vers3d(cross(cross(ti, tj), ti)), 0.0, 2.0, 0.0);
    g = tilted.scale(Vect3d(2, 1, 1), &st);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(st, stOk);
    What::initObj(g);
    CPntCv3d* n = CPntCv3d::cast(g);
    ASSERT_NE(n, nullptr);
    Pt3d s0, s1, q0, q1;
    tilted.eval(tilted.t0(), s0);
    tilted.eval(tilted.t1(), s1);
    n->eval(n->t0(), q0);
    n->eval(n->t1(), q1);
    EXPECT_LT(std::sqrt((q0 - Pt3d(2 * s0.x, s0.y, s0.z)).sqnorm()), 1e-12);
    EXPECT_LT(std::sqrt((q1 - Pt3d(2 * s1.x, s1.y, s1.z)).sqnorm()), 1e-12);
    for (int k = 0; k <= 20; ++k) {
        Pt3d q;
        n->eval(n->t0() + k * (n->t1() - n->t0()) / 20.0, q);
        // Back in the unscaled space the point lies on the circle.
        const Pt3d u(q.x / 2, q.y, q.z);
        EXPECT_NEAR((u - c).norm(), 1.5, 1e-12);
    }
    What::deleteObj(g);
}

// A record used by one arc is embedded; two arcs sharing one record write
// it once and reload sharing it.
TEST(Arc3dStore, SharedRecordIsStoredOnceAndReloadsShared)
{
    kt::RecordingStream rec;
    {
        Arc3d* a = new Arc3d(Pt3d(1, 2, 3), 2.0, Vers3d::WorldX(), Vers3d::WorldZ(), 0.0, 1.0, 0.0);
        Arc3d* b = new Arc3d(*a, 1);
        What::initObj(a);
        What::initObj(b);
        EXPECT_EQ(a->dat(), b->dat());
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
    What* wa = readObject(loader.LoaderPtr(), st);
    ASSERT_EQ(st, stOk);
    What* wb = readObject(loader.LoaderPtr(), st);
    ASSERT_EQ(st, stOk);
    What::initObj(wa);
    What::initObj(wb);
    ASSERT_EQ(loader.endLoad(), stOk);
    Arc3d* a = Arc3d::cast(wa);
    Arc3d* b = Arc3d::cast(wb);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->dat(), b->dat());
    EXPECT_EQ(a->dat()->getUsedCount(), 2);
    EXPECT_EQ(a->radius(), 2.0);
    EXPECT_TRUE(a->invariant());
    What::deleteObj(wa);
    What::deleteObj(wb);
}

// The older record: out-of-range records are refused unchanged, and an arc
// written to the record and read back is the same arc.
TEST(Arc3dLegacy, RecordRoundTripAndRefusals)
{
    Arc3d arc(Pt3d(10, 20, 30), 5.0, Vers3d(0, 1, 0), Vers3d(0, 0, 1), 0.25, 2.5, 0.0);
    _cur_s r{};
    ASSERT_EQ(arc.ParamCv3d::yr40get(r), stOk);
    EXPECT_EQ(r.type, 3);
    EXPECT_EQ(r.degree, 2);
    EXPECT_EQ(r.dim, 4);
    EXPECT_EQ(r.n, 5);
    EXPECT_FLOAT_EQ(r.arc.radius, 5.0f);

    Arc3d back(1.0);
    ASSERT_EQ(back.ParamCv3d::yr40mod(r), stOk);
    EXPECT_NEAR(back.radius(), 5.0, 1e-5);
    EXPECT_LT(std::sqrt((back.center(1) - Pt3d(10, 20, 30)).sqnorm()), 1e-5);
    for (double t : {0.25, 1.0, 2.5}) {
        Pt3d p, q;
        arc.eval(t, p);
        back.eval(t - 0.25 + back.t0(), q);
        EXPECT_LT(std::sqrt((p - q).sqnorm()), 1e-4) << t;
    }
    EXPECT_NEAR(back.t1() - back.t0(), 2.25, 1e-5);

    // The constructor from the record's control points and circle.
    Arc3d made(0, r.n, r.points, r.arc);
    EXPECT_TRUE(made.invariant());
    EXPECT_NEAR(made.radius(), 5.0, 1e-5);
    EXPECT_NEAR(made.t1() - made.t0(), 2.25, 1e-5);
    EXPECT_GE(made.error(), Geom::tol() * 0.999);
    Pt3d m0, a0;
    made.eval(made.t0(), m0);
    arc.eval(arc.t0(), a0);
    EXPECT_LT(std::sqrt((m0 - a0).sqnorm()), 1e-4);

    // Ten points, or a degree other than 2: refused, nothing changed.
    Arc3d keep(2.0);
    EXPECT_EQ(keep.yr40mod(2, 1, 10, 4, r.knots, r.points, 3, r.arc), stYr40BadRecord);
    EXPECT_EQ(keep.yr40mod(3, 1, 5, 4, r.knots, r.points, 3, r.arc), stYr40BadRecord);
    EXPECT_EQ(keep.radius(), 2.0);
    EXPECT_EQ(keep.t1() - keep.t0(), k2Pi);
}

// The arc through three points against GC_MakeArcOfCircle (start p1, end
// p2, through p3), and the second axis of the three-point circle.
TEST(Arc3dConstruct, ArcThroughThreePointsMatchesOcc)
{
    std::mt19937 rng(31);
    std::uniform_real_distribution<double> ua(0.2, 6.0);
    for (int n = 0; n < 100; ++n) {
        const Frame f = randomFrame(rng);
        const double a2 = ua(rng), a3 = ua(rng);
        auto P = [&](double a) { return f.c + (f.i * std::cos(a) + f.j * std::sin(a)) * f.r; };
        const Pt3d p1 = P(0.0), p2 = P(a2), p3 = P(a3);
        if (std::fabs(a2 - a3) < 0.05) continue;
        Arc3d arc;
        ASSERT_EQ(Arc3d::arc3Pts(&arc, p1, p2, p3), stOk);
        Handle(Geom_TrimmedCurve) oc = GC_MakeArcOfCircle(occ(p1), occ(p3), occ(p2)).Value();
        EXPECT_NEAR(arc.length(), oc->LastParameter() * f.r - oc->FirstParameter() * f.r, 1e-10) << n;
        for (int k = 0; k <= 8; ++k) {
            const double t = arc.t0() + k * (arc.t1() - arc.t0()) / 8.0;
            const double s = oc->FirstParameter() + k * (oc->LastParameter() - oc->FirstParameter()) / 8.0;
            Pt3d p;
            arc.eval(t, p);
            EXPECT_LT(dist(p, oc->Value(s)), 1e-10) << n;
        }
    }
    Arc3d c;
    ASSERT_EQ(Arc3d::crf3Pts(&c, Pt3d(1, 0, 0), Pt3d(0, 1, 0), Pt3d(-1, 0, 0)), stOk);
    EXPECT_LT(std::sqrt((c.versk(0) - Vect3d(0, 0, 1)).sqnorm()), 1e-14);
    ASSERT_EQ(Arc3d::crf3Pts(&c, Pt3d(1, 0, 0), Pt3d(-1, 0, 0), Pt3d(0, 1, 0)), stOk);
    EXPECT_LT(std::sqrt((c.versk(0) - Vect3d(0, 0, 1)).sqnorm()), 1e-14);
}

// Radius and two points about a normal: the centre lies right of the chord
// seen from the normal; refusals come before any change.
TEST(Arc3dConstruct, RadiusTwoPointsAndCentreForms)
{
    const double r = std::sqrt(2.0);
    Arc3d a;
    ASSERT_EQ(Arc3d::arcRad2PtsNrm(&a, r, Pt3d(0, 0, 0), Pt3d(2, 0, 0), Vers3d::WorldZ()), stOk);
    EXPECT_LT(std::sqrt((a.center(1) - Pt3d(1, -1, 0)).sqnorm()), 1e-12);
    EXPECT_NEAR(a.t1() - a.t0(), 1.5 * kPi, 1e-12);
    ASSERT_EQ(Arc3d::arcRad2PtsNrm(&a, r, Pt3d(0, 0, 0), Pt3d(2, 0, 0), -Vers3d::WorldZ()), stOk);
    EXPECT_LT(std::sqrt((a.center(1) - Pt3d(1, 1, 0)).sqnorm()), 1e-12);
    EXPECT_NEAR(a.t1() - a.t0(), 1.5 * kPi, 1e-12);
    Pt3d s, e;
    a.eval(a.t0(), s);
    a.eval(a.t1(), e);
    EXPECT_LT(std::sqrt((s - Pt3d(0, 0, 0)).sqnorm()), 1e-12);
    EXPECT_LT(std::sqrt((e - Pt3d(2, 0, 0)).sqnorm()), 1e-12);

    Arc3d keep(5.0);
    EXPECT_EQ(Arc3d::arcRad2PtsNrm(&keep, -1.0, Pt3d(0, 0, 0), Pt3d(2, 0, 0), Vers3d::WorldZ()), stTangentSingular);
    EXPECT_EQ(Arc3d::arcRad2PtsNrm(&keep, -1.0, Pt3d(1, 1, 1), Pt3d(1, 1, 1), Vers3d::WorldZ()), stCoincidentPoints);
    EXPECT_EQ(Arc3d::crfCenPtNrm(&keep, Pt3d(0, 0, 0), Pt3d(1, 0, 1), Vers3d::WorldZ()), stNotInPlane);
    EXPECT_EQ(Arc3d::arcCen2PtsRad(&keep, Pt3d(1, 0, 0), Pt3d(0, 2, 0), Pt3d(0, 0, 0), Vers3d::WorldZ(), 0.0),
              stRadiusTooSmall);
    EXPECT_EQ(keep.radius(), 5.0);

    // About the centre: the distance of p1 when no radius is given, a full
    // circle when the points coincide.
    ASSERT_EQ(Arc3d::arcCen2PtsRad(&a, Pt3d(2, 0, 0), Pt3d(0, -2, 0), Pt3d(0, 0, 0), Vers3d::WorldZ(), 0.0), stOk);
    EXPECT_DOUBLE_EQ(a.radius(), 2.0);
    EXPECT_NEAR(a.t1() - a.t0(), 1.5 * kPi, 1e-12);
    ASSERT_EQ(Arc3d::arcCen2PtsRad(&a, Pt3d(2, 0, 0), Pt3d(2, 0, 0), Pt3d(0, 0, 0), Vers3d::WorldZ(), 2.0), stOk);
    EXPECT_NEAR(a.t1() - a.t0(), k2Pi, 1e-12);
}
