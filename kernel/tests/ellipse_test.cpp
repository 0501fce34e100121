// Elliptic arcs and their records: evaluation against the closed form and
// OpenCASCADE, reversal and sharing, scaling, point inversion, persistence
// and the ellipses that scaled circles become.
#include <gtest/gtest.h>

#include <Geom_Ellipse.hxx>
#include <gp_Ax2.hxx>

#include <cmath>
#include <random>

#include "kernel/base/app_vect2d.h"
#include "kernel/base/dbl_e.h"
#include "kernel/base/loader.h"
#include "kernel/base/saver.h"
#include "kernel/base/plane_data.h"
#include "kernel/base/what.h"
#include "kernel/algorithms/planar_curves.h"
#include "kernel/curves/arc2d.h"
#include "kernel/curves/arc3d.h"
#include "kernel/curves/line2d.h"
#include "kernel/intersect/cc_inters.h"
#include "kernel/derived/ellipse.h"
#include "kernel/nurbs/cpnt_cv2d.h"
#include "kernel/nurbs/cpnt_cv3d.h"
#include "store_round_trip.h"
#include "test_streams.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double k2Pi = 6.283185307179586;

double len(const Vect3d& v) { return std::sqrt(v.sqnorm()); }
double len(const Vect2d& v) { return std::sqrt(v.sqnorm()); }

} // namespace

// Point and derivatives against C(t) = c + a cos t vi + b sin t vj and
// against Geom_Ellipse::D2 on the same frame (a >= b), 1000 random frames,
// parameters over [-2pi, 2pi] (absolute 1e-13, coordinates below 12).
TEST(Ellipse3dEval, RandomFramesMatchClosedFormAndOcc)
{
    std::mt19937 rng(19);
    std::uniform_real_distribution<double> u(-1.0, 1.0), ua(0.1, 5.0), ut(-k2Pi, k2Pi);
    for (int n = 0; n < 1000; ++n) {
        Vect3d x, y;
        do {
            x = Vect3d(u(rng), u(rng), u(rng));
            y = Vect3d(u(rng), u(rng), u(rng));
        } while (x.norm() < 0.1 || cross(x, y).norm() < 0.1);
        const Vers3d vi(x);
        const Vers3d vj(cross(cross(vi, y), vi));
        double a = ua(rng), b = ua(rng);
        if (a < b) std::swap(a, b);
        const Pt3d c(5 * u(rng), 5 * u(rng), 5 * u(rng));
        Ellipse3d e(c, a, b, vi, vj, 0.0, k2Pi, 0.0);
        const double t = ut(rng);
        Pt3d p;
        Vect3d d1, d2, d3, d4;
        ASSERT_EQ(e.evalPtDers(t, &p, &d1, &d2, &d3, &d4), stOk);
        const Vect3d r = vi * (a * std::cos(t)) + vj * (b * std::sin(t));
        const Vect3d tan = vi * (-a * std::sin(t)) + vj * (b * std::cos(t));
        EXPECT_LT(len(p - (c + r)), 1e-13);
        EXPECT_LT(len(d1 - tan), 1e-13);
        EXPECT_LT(len(d2 + r), 1e-13);
        EXPECT_LT(len(d3 + tan), 1e-13);
        EXPECT_LT(len(d4 - r), 1e-13);
        EXPECT_NEAR(e.tanLen(t), len(tan), 1e-13);
        const Vers3d k(cross(vi, vj));
        Handle(Geom_Ellipse) oe = new Geom_Ellipse(
            gp_Ax2(gp_Pnt(c.x, c.y, c.z), gp_Dir(k.x, k.y, k.z), gp_Dir(vi.x, vi.y, vi.z)), a, b);
        gp_Pnt op;
        gp_Vec o1, o2;
        oe->D2(t, op, o1, o2);
        EXPECT_LT(len(p - Pt3d(op.X(), op.Y(), op.Z())), 1e-13) << n;
        EXPECT_LT(len(d1 - Vect3d(o1.X(), o1.Y(), o1.Z())), 1e-13) << n;
        EXPECT_LT(len(d2 - Vect3d(o2.X(), o2.Y(), o2.Z())), 1e-13) << n;
    }
}

TEST(Ellipse2dEval, DerivativesOfBothSenses)
{
    for (int rev = 0; rev < 2; ++rev) {
        const Vers2d vi(std::cos(0.4), std::sin(0.4));
        Ellipse2d e(Pt2d(1, -2), 3.0, 1.5, vi, rev, 0.0, k2Pi, 0.0);
        EXPECT_EQ(e.sense(), rev ? -1 : 1);
        for (double t : {-2.0, 0.0, 0.7, 3.0}) {
            Pt2d p;
            Vect2d d1, d2, d3, d4;
            ASSERT_EQ(e.evalPtDers(t, &p, &d1, &d2, &d3, &d4), stOk);
            // The reversed arc keeps its points: t of the reversed arc is -t
            // of the counter-clockwise one.
            const double s = rev ? -1.0 : 1.0;
            const Vect2d vj(-vi.y, vi.x);
            const Pt2d q = Pt2d(1, -2) + vi * (3.0 * std::cos(s * t)) + vj * (1.5 * std::sin(s * t));
            EXPECT_LT(len(p - q), 1e-13);
            EXPECT_LT(len(d2 - (Pt2d(1, -2) - p)), 1e-13);
            EXPECT_LT(len(d4 - (p - Pt2d(1, -2))), 1e-13);
            EXPECT_LT(len(d3 + d1), 1e-15);
            EXPECT_NEAR(e.tanLen(t), len(d1), 1e-13);
        }
    }
}

TEST(Ellipse3dOps, FullEllipseBoxReverseSharingAndQueries)
{
    Ellipse3d full(3.0, 2.0);
    EXPECT_TRUE(full.invariant());
    EXPECT_EQ(full.t0(), 0.0);
    EXPECT_EQ(full.t1(), k2Pi);
    EXPECT_TRUE(full.isClosed());
    const Box3d bb = full.bBox();
    EXPECT_NEAR(bb.x0(), -3.0, 1e-11);
    EXPECT_NEAR(bb.x1(), 3.0, 1e-11);
    EXPECT_NEAR(bb.y0(), -2.0, 1e-11);
    EXPECT_NEAR(bb.y1(), 2.0, 1e-11);
    EXPECT_EQ(full.nPtTab(pcnProj), 9);
    EXPECT_EQ(full.nPtTab(pcnFine), 25);
    EXPECT_EQ(full.nPtTab(pcnTab), 20);

    Ellipse3d* a = new Ellipse3d(Pt3d(1, 2, 3), 3.0, 2.0, Vers3d::WorldX(), Vers3d::WorldZ(), 0.5, 2.0, 0.0);
    What::initObj(a);
    EXPECT_EQ(a->nPtTab(pcnProj), 3);
    Ellipse3d* b = new Ellipse3d(*a, 1);
    What::initObj(b);
    EXPECT_EQ(a->dat(), b->dat());
    Pt3d before;
    a->eval(0.7, before);
    a->reverse();
    EXPECT_EQ(a->t0(), -2.0);
    EXPECT_EQ(a->t1(), -0.5);
    Pt3d after;
    a->eval(-0.7, after);
    EXPECT_LT(len(after - before), 1e-14);
    // The shared record turned for the other arc too.
    EXPECT_LT(len(b->versj(1) + Vect3d(0, 0, 1)), 1e-15);
    What::deleteObj(a);
    What::deleteObj(b);

    Ellipse3d half(Pt3d(0, 0, 0), 1.0, 1.0 + 1e-13, Vers3d::WorldX(), Vers3d::WorldY(), 0.0, kPi, 0.0);
    EXPECT_EQ(half.nPtTab(pcnProj), 5);
    Pt3d c;
    double r = 0.0;
    EXPECT_EQ(half.isArc(c, r), 1);
    EXPECT_EQ(r, 1.0);
    Ellipse3d notArc(Pt3d(0, 0, 0), 1.0, 1.0 + 1e-9, Vers3d::WorldX(), Vers3d::WorldY(), 0.0, kPi, 0.0);
    EXPECT_EQ(notArc.isArc(c, r), 0);
    // The tangent is shortest at the ends of the long axis.
    EXPECT_DOUBLE_EQ(full.minTanLen(), 2.0);
    Ellipse3d arc(Pt3d(0, 0, 0), 3.0, 2.0, Vers3d::WorldX(), Vers3d::WorldY(), 0.5, 1.0, 0.0);
    EXPECT_DOUBLE_EQ(arc.minTanLen(), arc.tanLen(0.5));
}

TEST(Ellipse3dOps, PointInversion)
{
    Ellipse3d e(Pt3d(1, 1, 0), 4.0, 1.0, Vers3d::WorldX(), Vers3d::WorldY(), 0.0, k2Pi, 0.0);
    for (double t : {0.3, 2.0, 4.0, 6.0}) {
        Pt3d p;
        e.eval(t, p);
        DblE par;
        ASSERT_EQ(e.ptParE(p, par, 1), stOk);
        EXPECT_NEAR(par.value(), t, 1e-12);
    }
    // Off the ellipse: strict 0 finds the nearest point's angle, strict 1
    // refuses the point.
    const Pt3d off(1 + 2.0, 1 + 1.5, 0.0);
    DblE par;
    ASSERT_EQ(e.ptParE(off, par, 0), stOk);
    Pt3d foot;
    Vect3d d1;
    e.evalCore(par.value(), &foot, &d1, nullptr);
    EXPECT_LT(std::fabs(dot(off - foot, d1)), 1e-9 * len(d1));
    EXPECT_EQ(e.ptParE(off, par, 1), stPointNotOnCurve);
    EXPECT_EQ(e.ptParE(Pt3d(5, 1, 0.5), par, 1), stPointNotOnCurve);
}

TEST(Ellipse2dOps, PointInversionAndMirror)
{
    Ellipse2d e(Pt2d(0, 0), 2.0, 1.0, Vers2d::WorldX(), 1, 0.0, k2Pi, 0.0);
    for (double t : {-0.3, -2.0, -5.0}) {
        Pt2d p;
        e.eval(t, p);
        DblE par;
        ASSERT_EQ(e.ptParE(p, par, 1), stOk);
        EXPECT_NEAR(par.value(), t, 1e-12);
    }
    DblE par;
    EXPECT_EQ(e.ptParE(Pt2d(3, 3), par, 1), stPointNotOnCurve);
    // A mirrored arc runs over the mirrored points, point by point, with its
    // sense turned.
    Ellipse2d m(Pt2d(1, 1), 2.0, 1.0, Vers2d(1, 1), 0, 0.2, 1.4, 0.0);
    Pt2d s0, s1;
    m.eval(m.t0(), s0);
    m.eval(m.t1(), s1);
    m.mirror(AppVers2d(Vers2d::WorldY(), Pt2d(0, 0)));
    Pt2d q0, q1;
    m.eval(m.t0(), q0);
    m.eval(m.t1(), q1);
    EXPECT_LT(len(q0 - Pt2d(-s0.x, s0.y)), 1e-13);
    EXPECT_LT(len(q1 - Pt2d(-s1.x, s1.y)), 1e-13);
    EXPECT_EQ(m.sense(), -1);
    for (double t : {0.5, 1.0}) {
        Pt2d p, q;
        m.eval(t, q);
        Ellipse2d(Pt2d(1, 1), 2.0, 1.0, Vers2d(1, 1), 0, 0.2, 1.4, 0.0).eval(t, p);
        EXPECT_LT(len(q - Pt2d(-p.x, p.y)), 1e-13);
    }
}

// Non-uniform scaling in 2D gives perpendicular axes and the scaled points;
// the records keep their sense.
TEST(Ellipse2dScale, ScaledArcIsTheScaledPointSet)
{
    const Vect2d f(2.0, 1.0);
    for (int rev = 0; rev < 2; ++rev) {
        const double th = kPi / 6;
        Ellipse2d e(Pt2d(1, 2), 3.0, 1.0, Vers2d(std::cos(th), std::sin(th)), rev, 0.3, 2.5, 0.0);
        Geom2d* g = e.scale(f);
        ASSERT_NE(g, nullptr);
        What::initObj(g);
        Ellipse2d* s = Ellipse2d::cast(g);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->sense(), e.sense());
        for (int k = 0; k <= 10; ++k) {
            Pt2d p, q;
            e.eval(e.t0() + k * (e.t1() - e.t0()) / 10, p);
            s->eval(s->t0() + k * (s->t1() - s->t0()) / 10, q);
            EXPECT_LT(len(q - Pt2d(2 * p.x, p.y)), 1e-12) << rev << " " << k;
        }
        What::deleteObj(g);
    }
    // Equal scaled conjugate diameters: the scaled NURBS form.
    Ellipse2d e(Pt2d(0, 0), 1.0, 1.0, Vers2d(1, 1), 0, 0.0, k2Pi, 0.0);
    Geom2d* g = e.scale(f);
    ASSERT_NE(g, nullptr);
    What::initObj(g);
    EXPECT_TRUE(g->isDerivedFrom(clCPntCv2d));
    What::deleteObj(g);

    EllipseDat2d rec(Pt2d(0, 0), 2.0, 1.0, Vers2d(std::cos(0.3), std::sin(0.3)), 1);
    Geom2d* r = rec.scale(Vect2d(3.0, 0.5));
    What::initObj(r);
    auto* nr = static_cast<EllipseDat2d*>(r);
    EXPECT_EQ(nr->rev, 1);
    EXPECT_NEAR(nr->b, len(Vect2d(-3.0 * std::sin(0.3), 0.5 * std::cos(0.3))), 1e-15);
    What::deleteObj(r);
}

TEST(Ellipse3dScale, MoveAlongNormalAxesAlongWorldAndOblique)
{
    Ellipse3d e(Pt3d(1, 2, 3), 3.0, 1.0, Vers3d::WorldX(), Vers3d::WorldY(), 0.0, 2.0, 0.0);
    Status st = stFailure;
    Geom3d* g = e.scale(Vect3d(1, 1, 5), &st);
    ASSERT_NE(g, nullptr);
    What::initObj(g);
    Ellipse3d* s = Ellipse3d::cast(g);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(st, stOk);
    EXPECT_EQ(s->semiaxa(), 3.0);
    EXPECT_LT(len(s->center(1) - Pt3d(1, 2, 15)), 1e-14);
    What::deleteObj(g);

    g = e.scale(Vect3d(2, 1, 1), &st);
    ASSERT_NE(g, nullptr);
    What::initObj(g);
    s = Ellipse3d::cast(g);
    ASSERT_NE(s, nullptr);
    EXPECT_DOUBLE_EQ(s->semiaxa(), 6.0);
    EXPECT_DOUBLE_EQ(s->semiaxb(), 1.0);
    EXPECT_EQ(s->t1(), 2.0);
    What::deleteObj(g);

    const Vers3d vi(1, 1, 0), vj(Vers3d(-1, 1, 1));
    Ellipse3d obl(Pt3d(0, 0, 0), 2.0, 1.0, vi, Vers3d(cross(cross(vi, vj), vi)), 0.0, 2.0, 0.0);
    g = obl.scale(Vect3d(2, 1, 1), &st);
    ASSERT_NE(g, nullptr);
    What::initObj(g);
    CPntCv3d* n = CPntCv3d::cast(g);
    ASSERT_NE(n, nullptr);
    Pt3d p0, q0;
    obl.eval(obl.t0(), p0);
    n->eval(n->t0(), q0);
    EXPECT_LT(len(q0 - Pt3d(2 * p0.x, p0.y, p0.z)), 1e-9);
    What::deleteObj(g);
}

// A record shared by two arcs is scaled once in a shared transformation.
TEST(Ellipse3dScale, SharedRecordScaledOnce)
{
    Ellipse3d* a = new Ellipse3d(Pt3d(1, 0, 0), 3.0, 1.0, Vers3d::WorldX(), Vers3d::WorldY(), 0.0, 2.0, 0.0);
    What::initObj(a);
    Ellipse3d* b = new Ellipse3d(*a, 1);
    What::initObj(b);
    {
        GKTransfSharedObjs pass;
        EXPECT_EQ(a->scale(2.0), stOk);
        EXPECT_EQ(b->scale(2.0), stOk);
        EllipseDat3d* rec = const_cast<EllipseDat3d*>(a->dat());
        EXPECT_EQ(rec->scale(2.0), stRefused);
    }
    EXPECT_EQ(a->semiaxa(), 6.0);
    EXPECT_EQ(b->center(1).x, 2.0);
    What::deleteObj(a);
    What::deleteObj(b);
}

// Circles scaled non-uniformly become elliptic arcs through the scaled
// arcs' points.
TEST(EllipseOfScaledCircle, ArcsAndRecords)
{
    Arc2d arc(Pt2d(1, 1), 2.0, Vers2d(std::cos(0.5), std::sin(0.5)), 1, 0.2, 2.0, 0.0);
    Geom2d* g = arc.scale(Vect2d(2, 1));
    ASSERT_NE(g, nullptr);
    What::initObj(g);
    ParamCv2d* e = ParamCv2d::cast(g);
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(g->isDerivedFrom(clEllipse2d));
    for (int k = 0; k <= 10; ++k) {
        Pt2d p, q;
        arc.eval(arc.t0() + k * (arc.t1() - arc.t0()) / 10, p);
        e->eval(e->t0() + k * (e->t1() - e->t0()) / 10, q);
        EXPECT_LT(len(q - Pt2d(2 * p.x, p.y)), 1e-12);
    }
    What::deleteObj(g);

    Arc3d a3(Pt3d(1, 2, 3), 1.5, Vers3d::WorldX(), Vers3d::WorldY(), 0.0, 2.0, 0.0);
    Status st = stFailure;
    Geom3d* g3 = a3.scale(Vect3d(2, 1, 1), &st);
    ASSERT_NE(g3, nullptr);
    EXPECT_EQ(st, stOk);
    What::initObj(g3);
    Ellipse3d* e3 = Ellipse3d::cast(g3);
    ASSERT_NE(e3, nullptr);
    Pt3d p, q;
    a3.eval(1.1, p);
    e3->eval(1.1, q);
    EXPECT_LT(len(q - Pt3d(2 * p.x, p.y, p.z)), 1e-13);
    What::deleteObj(g3);

    ArcDat3d rec(LtPt3d(0, 0, 0), 1.0, Vers3d::WorldY(), Vers3d::WorldZ());
    Geom3d* r = rec.scale(Vect3d(1, 3, 1), nullptr);
    ASSERT_NE(r, nullptr);
    What::initObj(r);
    ASSERT_TRUE(r->isDerivedFrom(clEllipseDat3d));
    EXPECT_EQ(static_cast<EllipseDat3d*>(r)->a, 3.0);
    EXPECT_EQ(static_cast<EllipseDat3d*>(r)->b, 1.0);
    What::deleteObj(r);
}

// Store, load, store gives the same stream; a record shared by two arcs is
// written once and shared after loading; in both dimensions.
TEST(EllipseStore, RoundTripSharedAndByteIdentical)
{
    auto* a = new Ellipse3d(Pt3d(1, 2, 3), 3.0, 1.0, Vers3d::WorldX(), Vers3d::WorldZ(), 0.1, 2.0, 0.0);
    What::initObj(a);
    auto* b = new Ellipse3d(*a, 1);
    What::initObj(b);
    auto* c = new Ellipse2d(Pt2d(1, 2), 3.0, 1.0, Vers2d(0.6, 0.8), 1, 0.1, 2.0, 0.0);
    What::initObj(c);
    auto* d = new Ellipse2d(*c, 1);
    What::initObj(d);
    kt::BinaryStream s1;
    Status st = stOk;
    std::vector<What*> out = kt::roundTrip(s1, {a, b, c, d}, st);
    ASSERT_EQ(st, stOk);
    ASSERT_EQ(out.size(), 4u);
    Ellipse3d* la = Ellipse3d::cast(out[0]);
    Ellipse3d* lb = Ellipse3d::cast(out[1]);
    Ellipse2d* lc = Ellipse2d::cast(out[2]);
    Ellipse2d* ld = Ellipse2d::cast(out[3]);
    ASSERT_TRUE(la && lb && lc && ld);
    EXPECT_EQ(la->dat(), lb->dat());
    EXPECT_EQ(lc->dat(), ld->dat());
    EXPECT_EQ(lc->sense(), -1);
    for (double t : {0.3, 1.7}) {
        Pt3d p, q;
        a->eval(t, p);
        la->eval(t, q);
        EXPECT_EQ(len(p - q), 0.0);
        Pt2d p2, q2;
        c->eval(-t, p2);
        lc->eval(-t, q2);
        EXPECT_EQ(len(p2 - q2), 0.0);
    }
    kt::BinaryStream s2;
    std::vector<What*> again = kt::roundTrip(s2, {la, lb, lc, ld}, st);
    ASSERT_EQ(st, stOk);
    EXPECT_EQ(s1.bytes, s2.bytes);
    for (What* w : out) What::deleteObj(w);
    for (What* w : again) What::deleteObj(w);
    for (What* w : std::vector<What*>{a, b, c, d}) What::deleteObj(w);
}

// A record that breaks its invariant (axes not perpendicular, a negative
// semi-axis) is refused when loaded, and so is the arc built on it.
TEST(EllipseStore, BrokenRecordsAreRefused)
{
    {
        auto* rec = new EllipseDat3d(Pt3d(0, 0, 0), 2.0, 1.0, Vers3d::WorldX(), Vers3d(1, 1e-3, 0));
        auto* e = new Ellipse3d(rec, 0.0, 1.0, 0.0);
        What::initObj(e);
        EXPECT_FALSE(e->invariant());
        kt::BinaryStream s;
        Status st = stOk;
        std::vector<What*> out = kt::roundTrip(s, {e}, st);
        EXPECT_EQ(st, stReadError);
        EXPECT_TRUE(out.empty());
        What::deleteObj(e);
    }
    {
        auto* rec = new EllipseDat2d(Pt2d(0, 0), -2.0, 1.0, Vers2d::WorldX(), 0);
        auto* e = new Ellipse2d(rec, 0.0, 1.0, 0.0);
        What::initObj(e);
        kt::BinaryStream s;
        Status st = stOk;
        std::vector<What*> out = kt::roundTrip(s, {e}, st);
        EXPECT_EQ(st, stReadError);
        What::deleteObj(e);
    }
}

// Plane shadows of tilted circles are ellipses: semi-axes r and r |cos t|,
// and every point of the shadow is the shadow of a circle point.
TEST(EllipseOfTiltedCircle, ProjectionAndTwoDimensionalImage)
{
    const double r = 2.0;
    for (double tilt : {0.4, 1.2, 2.5}) {
        const Arc3d circle(Pt3d(1, 1, 3), r, Vers3d(1, 0, 0), Vers3d(0, std::cos(tilt), std::sin(tilt)), 0.0, k2Pi,
                           0.0);
        ParamCv3d* out = nullptr;
        int changed = -1;
        ASSERT_EQ(gkCurveProjOnPln(&circle, PlaneData(Vers3d::WorldZ(), 0.0, 1e-9), out, changed, nullptr), stOk);
        ASSERT_NE(out, nullptr);
        Ellipse3d* e = Ellipse3d::cast(out);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(changed, 1);
        EXPECT_NEAR(std::max(e->semiaxa(), e->semiaxb()), r, 1e-12);
        EXPECT_NEAR(std::min(e->semiaxa(), e->semiaxb()), r * std::fabs(std::cos(tilt)), 1e-12);
        ParamCv2d* img = nullptr;
        ASSERT_EQ(gkCv2dFrom3d(&circle, img, changed), stOk);
        ASSERT_NE(img, nullptr);
        EXPECT_TRUE(img->isDerivedFrom(clEllipse2d));
        for (double t : {0.0, 1.0, 2.5, 4.0}) {
            Pt3d p;
            circle.eval(t, p);
            DblE par;
            EXPECT_EQ(e->ptParE(Pt3d(p.x, p.y, 0.0), par, 1), stOk) << tilt << " " << t;
            EXPECT_EQ(img->ptParE(Pt2d(p.x, p.y), par, 1), stOk) << tilt << " " << t;
        }
        // Both run the way the circle does seen from +Z.
        Pt3d p0, p1;
        Vect3d d1;
        circle.eval(0.0, p0, d1);
        Pt2d q;
        Vect2d d2;
        DblE par;
        ASSERT_EQ(img->ptParE(Pt2d(p0.x, p0.y), par, 1), stOk);
        img->eval(par.value(), q, d2);
        EXPECT_GT(d1.x * d2.x + d1.y * d2.y, 0.0);
        What::deleteObj(out);
        What::deleteObj(img);
    }
}

// A line across a rotated, reversed ellipse: the two crossings of the
// closed form, each on both curves at the parameters the pair reports.
TEST(EllipseInters2d, LineAcrossEllipseMatchesClosedForm)
{
    const double th = 0.5, a = 3.0, b = 1.0;
    const Vers2d vi(std::cos(th), std::sin(th));
    Ellipse2d e(Pt2d(1, 1), a, b, vi, 1, -k2Pi, 0.0, 0.0);
    e.addUse();
    Line2d line(Pt2d(-5, 1.5), Pt2d(5, 1.5), 1e-12, 0.0);
    line.addUse();
    CCInters2d in(line, e, 1);
    ASSERT_EQ(in.calc(), stOk);
    ASSERT_EQ(in.numPts(), 2);
    // Closed form: in the ellipse frame the line y = 1.5 is
    // X = x' cos th + 0.5 sin th, Y = -x' sin th + 0.5 cos th (x' = x - 1);
    // (X / a)^2 + (Y / b)^2 = 1 is a quadratic in x'.
    const double c = std::cos(th), s = std::sin(th);
    const double A = c * c / (a * a) + s * s / (b * b);
    const double B = 2.0 * (0.5 * s * c / (a * a) - 0.5 * c * s / (b * b));
    const double C = 0.25 * s * s / (a * a) + 0.25 * c * c / (b * b) - 1.0;
    const double disc = std::sqrt(B * B - 4.0 * A * C);
    const double xs[2] = {1.0 + (-B - disc) / (2.0 * A), 1.0 + (-B + disc) / (2.0 * A)};
    for (int k = 0; k < 2; ++k) {
        CC2Pt r;
        ASSERT_EQ(in.getPt(k, r), stOk);
        EXPECT_NEAR(r.pt.y, 1.5, 1e-12);
        EXPECT_TRUE(std::fabs(r.pt.x - xs[0]) < 1e-12 || std::fabs(r.pt.x - xs[1]) < 1e-12) << r.pt.x;
        Pt2d onLine, onEll;
        line.eval(r.u[0], onLine);
        e.eval(r.u[1], onEll);
        EXPECT_LT(len(onLine - r.pt), 1e-12);
        EXPECT_LT(len(onEll - r.pt), 1e-12);
    }
}
