// Offset space curves: the offset construction's cases, evaluation against
// OpenCASCADE, reversal, box, scaling and persistence.
#include <gtest/gtest.h>

#include <Geom_OffsetCurve.hxx>
#include <gp_Dir.hxx>
#include <gp_Pnt.hxx>
#include <gp_Vec.hxx>

#include <cmath>
#include <functional>
#include <vector>

#include "containers/array.h"
#include "containers/list.h"
#include "kernel/algorithms/offset_curve.h"
#include "kernel/base/box.h"
#include "kernel/base/loader_state.h"
#include "kernel/base/geom.h"
#include "kernel/base/pt3d.h"
#include "kernel/base/transf3d.h"
#include "kernel/curves/arc3d.h"
#include "kernel/curves/curve_functions.h"
#include "kernel/curves/line3d.h"
#include "kernel/curves/offs_cv3d.h"
#include "kernel/nurbs/cpnt_cv3d.h"
#include "cv_on_srf_fixtures.h"
#include "offs_fixtures.h"
#include "nurbs_test_util.h"

namespace {

using dt::held;

double len(const Vect3d& v) { return std::sqrt(v.sqnorm()); }

using ot::arr;

// A planar cubic in z = 0 over [0, 3] with two simple joints.
struct PlanarCubic {
    Array<Pt3d> pts;
    Array<double> knots = arr({0, 0, 0, 1, 2, 3, 3, 3});
    PlanarCubic() : pts(6)
    {
        const double xy[6][2] = {{0, 0}, {1, 2}, {3, 2.5}, {4, 0.5}, {6, 1}, {7, 3}};
        for (int i = 0; i < 6; ++i) pts[i] = Pt3d(xy[i][0], xy[i][1], 0.0);
    }
    CPntCv3d* make() const { return held(new CPntCv3d(3, pts, knots, nullptr)); }
};

// The parabola y = x^2 / 2 over x in [-1, 1] (radius of curvature 1 at its
// vertex), as a quadratic Bezier arc over [0, 1].
CPntCv3d* parabola()
{
    Array<Pt3d> pts(3);
    pts[0] = Pt3d(-1, 0.5, 0);
    pts[1] = Pt3d(0, -0.5, 0);
    pts[2] = Pt3d(1, 0.5, 0);
    return held(new CPntCv3d(2, pts, arr({0, 0, 1, 1}), nullptr));
}

Arc3d* circle(double r, const Vers3d& i, const Vers3d& j)
{
    return held(new Arc3d(Pt3d(0, 0, 0), r, i, j, 0.0, 6.283185307179586, 0.0));
}

// The largest distance between two curves over n parameters of their
// common interval.
double maxDist(const ParamCv3d& a, const ParamCv3d& b, int n = 41)
{
    double m = 0.0;
    for (int k = 0; k <= n; ++k) {
        const double t = a.t0() + (a.t1() - a.t0()) * k / n;
        Pt3d p, q;
        if (a.eval(t, p) != stOk || b.eval(t, q) != stOk) return 1e300;
        m = std::max(m, len(p - q));
    }
    return m;
}

} // namespace

// The construction's answers: exact lines and arcs, folded offsets, the
// radius check, and the failures that make no curve.
TEST(OffsetCurve, CasesOfTheConstruction)
{
    const Vers3d Z = Vers3d::WorldZ();
    Line3d* line = held(new Line3d(Pt3d(0, 0, 0), Pt3d(1, 0, 0), 0.0, 0.0));
    Arc3d* ccw = circle(5.0, Vers3d::WorldX(), Vers3d::WorldY());
    Arc3d* tilted = circle(5.0, Vers3d::WorldX(), Vers3d(0, 0.6, 0.8));
    CPntCv3d* par = parabola();

    // Results checked by their shape.
    auto isLineAtY = [](double y) {
        return [y](ParamCv3d* r) {
            Pt3d a, b;
            ASSERT_TRUE(r->isLine());
            ASSERT_EQ(r->eval(r->t0(), a), stOk);
            ASSERT_EQ(r->eval(r->t1(), b), stOk);
            EXPECT_NEAR(len(a - Pt3d(0, y, 0)), 0.0, 1e-14);
            EXPECT_NEAR(len(b - Pt3d(1, y, 0)), 0.0, 1e-14);
        };
    };
    auto isArcOfRadius = [](double rad) {
        return [rad](ParamCv3d* r) {
            Arc3d* a = Arc3d::cast(r);
            ASSERT_TRUE(a);
            EXPECT_NEAR(a->radius(), rad, 1e-14);
        };
    };
    auto isOffsetOf = [](const ParamCv3d* base, double d) {
        return [base, d](ParamCv3d* r) {
            OffsCv3d* o = OffsCv3d::cast(r);
            ASSERT_TRUE(o);
            EXPECT_EQ(o->offsdist(), d);
            EXPECT_EQ(o->swap(), 0);
            EXPECT_EQ(maxDist(*o->base(), *base), 0.0);
        };
    };
    struct Case {
        const char* name;
        const ParamCv3d* cv;
        Vers3d n;
        double x;
        int check;
        Status want;
        std::function<void(ParamCv3d*)> shape;
    } cases[] = {
        {"tiny distance copies", tilted, Vers3d::WorldX(), 1e-13, 1, stOk,
         [&](ParamCv3d* r) { EXPECT_EQ(maxDist(*r, *tilted), 0.0); }},
        {"line moved to y = -2", line, Z, 2.0, 0, stOk, isLineAtY(-2.0)},
        {"line along the normal", line, Vers3d::WorldX(), 1.0, 0, stFailure, nullptr},
        {"circle enlarged", ccw, Z, 2.0, 0, stOk, isArcOfRadius(7.0)},
        {"circle collapsed", ccw, Z, -5.0, 0, stOffsetTooLarge, nullptr},
        {"circle, normal reversed", ccw, -Z, 2.0, 0, stOk, isArcOfRadius(3.0)},
        {"arc in another plane", tilted, Z, 1.0, 0, stOk, isOffsetOf(tilted, 1.0)},
        {"parabola towards its centre, checked", par, Z, -1.5, 1, stOffsetTooLarge, nullptr},
        {"parabola towards its centre, unchecked", par, Z, -1.5, 0, stOk, isOffsetOf(par, -1.5)},
        {"parabola away from its centre, checked", par, Z, 1.5, 1, stOk, isOffsetOf(par, 1.5)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ParamCv3d* untouched = reinterpret_cast<ParamCv3d*>(0x1);
        ParamCv3d* r = untouched;
        ASSERT_EQ(gkOffsetCurve(c.cv, c.n, c.x, r, c.check), c.want);
        if (c.want != stOk) {
            EXPECT_EQ(r, untouched);
            continue;
        }
        ASSERT_NE(r, c.cv);
        What::initObj(r);
        EXPECT_TRUE(r->invariant());
        if (c.shape) c.shape(r);
        What::deleteObj(r);
    }
    for (What* w : std::initializer_list<What*>{line, ccw, tilted, par}) What::deleteObj(w);
}

// An offset of an offset in the same plane is one offset of the base;
// offsetting back gives the base itself over the offset's interval, also
// through a reversed (swapped) offset.
TEST(OffsetCurve, OffsetsOfOffsetsFold)
{
    const Vers3d Z = Vers3d::WorldZ();
    CPntCv3d* base = PlanarCubic().make();
    OffsCv3d* o3 = held(new OffsCv3d(base, Z, 0.3, 0));
    (void)o3->trim(0.5, 2.5);
    for (int swapped = 0; swapped < 2; ++swapped) {
        SCOPED_TRACE(swapped ? "swapped" : "plain");
        OffsCv3d* src = held(new OffsCv3d(*o3, 0));
        if (swapped) src->reverse();
        const double sense = swapped ? -1.0 : 1.0;
        // The same sense of the plane normal and the reversed one.
        for (double s : {1.0, -1.0}) {
            ParamCv3d* r = nullptr;
            ASSERT_EQ(gkOffsetCurve(src, Z * s, s * 0.2, r, 0), stOk);
            What::initObj(r);
            OffsCv3d* f = OffsCv3d::cast(r);
            ASSERT_TRUE(f);
            EXPECT_EQ(OffsCv3d::cast(f->base()), nullptr);
            // A swapped offset runs against its base: 0.2 to its right is
            // 0.2 back towards the base.
            EXPECT_NEAR(f->offsdist(), swapped ? -0.1 : 0.5, 1e-15);
            EXPECT_EQ(f->swap(), swapped);
            // The folded curve is the offset of the offset, point by point.
            OffsCv3d twice(src, Z * s, s * 0.2, 0);
            EXPECT_LT(maxDist(*f, twice), 1e-9);
            What::deleteObj(r);
        }
        ParamCv3d* back = nullptr;
        ASSERT_EQ(gkOffsetCurve(src, Z, -0.3 * sense, back, 0), stOk);
        What::initObj(back);
        EXPECT_TRUE(CPntCv3d::cast(back));
        // The base piece under the offset's interval, run in the offset's
        // direction.
        Pt3d b0, b1, s0, s1;
        ASSERT_EQ(getEnds(*back, b0, b1), stOk);
        ASSERT_EQ(base->eval(swapped ? 2.5 : 0.5, s0), stOk);
        ASSERT_EQ(base->eval(swapped ? 0.5 : 2.5, s1), stOk);
        EXPECT_LT(len(b0 - s0), 1e-14);
        EXPECT_LT(len(b1 - s1), 1e-14);
        for (int k = 0; k <= 10; ++k) {
            Pt3d p;
            ASSERT_EQ(back->eval(back->t0() + (back->t1() - back->t0()) * k / 10.0, p), stOk);
            EXPECT_LT(base->minDist(p, nullptr, nullptr, 0), 1e-12);
        }
        What::deleteObj(back);
        What::deleteObj(src);
    }
    What::deleteObj(o3);
    What::deleteObj(base);
}

// Point and first derivative as OpenCASCADE's offset curve (which moves
// along tangent x direction too); the numeric second derivative nearly.
TEST(OffsCv3dEval, MatchesOccOffsetCurve)
{
    PlanarCubic pc;
    CPntCv3d* base = pc.make();
    Handle(Geom_BSplineCurve) ob = nt::toOcc(3, pc.pts, pc.knots, nullptr);
    for (double d : {0.25, -0.4}) {
        OffsCv3d* o = held(new OffsCv3d(base, Vers3d::WorldZ(), d, 0));
        Handle(Geom_OffsetCurve) oc = new Geom_OffsetCurve(ob, d, gp_Dir(0, 0, 1));
        for (int k = 0; k <= 60; ++k) {
            const double t = 0.02 + 2.96 * k / 60.0;
            Pt3d P;
            Vect3d D1, D2;
            ASSERT_EQ(o->eval(t, P, D1, D2), stOk);
            gp_Pnt q;
            gp_Vec v1, v2;
            oc->D2(t, q, v1, v2);
            EXPECT_LT(len(P - Pt3d(q.X(), q.Y(), q.Z())), 1e-13);
            EXPECT_LT(len(D1 - Vect3d(v1.X(), v1.Y(), v1.Z())), 1e-12 * (1.0 + v1.Magnitude()));
            EXPECT_LT(len(D2 - Vect3d(v2.X(), v2.Y(), v2.Z())), 1e-3 * (1.0 + v2.Magnitude()));
        }
        What::deleteObj(o);
    }
    What::deleteObj(base);
}

// Reversal keeps the point set and twice gives the same curve; a tangent
// along the normal is refused; sharp points are kind 2 only.
TEST(OffsCv3dOps, ReversalZeroTangentAndSharpPoints)
{
    CPntCv3d* base = PlanarCubic().make();
    OffsCv3d* o = held(new OffsCv3d(base, Vers3d::WorldZ(), 0.3, 0));
    (void)o->trim(0.4, 2.6);
    OffsCv3d* r = held(new OffsCv3d(*o, 0));
    r->reverse();
    EXPECT_EQ(r->t0(), -2.6);
    EXPECT_EQ(r->t1(), -0.4);
    EXPECT_EQ(r->offsdist(), -0.3);
    for (double t : {0.4, 1.0, 1.7, 2.6}) {
        Pt3d p, q;
        Vect3d a, b;
        ASSERT_EQ(o->eval(t, p, a), stOk);
        ASSERT_EQ(r->eval(-t, q, b), stOk);
        EXPECT_LT(len(p - q), 1e-14);
        EXPECT_LT(len(a + b), 1e-12);
    }
    List<double> sharp;
    r->sharpPts(sharp, shAllJoints);
    ASSERT_EQ(sharp.length(), 2);
    EXPECT_EQ(sharp[0], -2.0);
    EXPECT_EQ(sharp[1], -1.0);
    List<double> mine;
    mine.append(42.0);
    r->sharpPts(mine, shCorners);
    ASSERT_EQ(mine.length(), 1);
    EXPECT_EQ(mine[0], 42.0);
    r->reverse();
    EXPECT_EQ(r->t0(), 0.4);
    EXPECT_EQ(r->t1(), 2.6);
    EXPECT_EQ(r->offsdist(), 0.3);
    EXPECT_EQ(r->swap(), 0);

    // A straight base along the normal: no offset direction.
    Line3d* up = held(new Line3d(Pt3d(0, 0, 0), Pt3d(0, 0, 1), 0.0, 0.0));
    OffsCv3d* bad = held(new OffsCv3d(up, Vers3d::WorldZ(), 1.0, 0));
    Pt3d P(7, 7, 7);
    EXPECT_EQ(bad->eval(0.5, P), stEvalFailed);
    for (What* w : std::initializer_list<What*>{o, r, bad, up, base}) What::deleteObj(w);
}

// A small offset grows the base's box; a large one is sampled; both hold
// the curve. The mask says planar for a planar base in the offset plane.
TEST(OffsCv3dOps, BoxAndMask)
{
    CPntCv3d* base = PlanarCubic().make();
    for (double d : {0.2, 3.0, -5.0}) {
        OffsCv3d* o = held(new OffsCv3d(base, Vers3d::WorldZ(), d, 0));
        const Box3d b = o->bBox();
        const Box3d bb = base->bBox();
        const double diag = std::sqrt(bb.dx() * bb.dx() + bb.dy() * bb.dy() + bb.dz() * bb.dz());
        if (std::fabs(d) < 0.2 * diag) {
            EXPECT_NEAR(b.x0(), bb.x0() - std::fabs(d), 1e-12);
        }
        for (int k = 0; k <= 200; ++k) {
            Pt3d p;
            ASSERT_EQ(o->eval(3.0 * k / 200.0, p), stOk);
            EXPECT_TRUE(p.x >= b.x0() && p.x <= b.x1() && p.y >= b.y0() && p.y <= b.y1()) << d << " " << k;
        }
        EXPECT_TRUE(o->isPlanar() == ptPlanar);
        EXPECT_FALSE(o->isClosed());
        What::deleteObj(o);
    }
    What::deleteObj(base);
}

// Scaling: uniform keeps the offset (distance scaled); non-uniform along
// the normal only keeps an OffsCv3d with flag 0; any other gives NURBS.
TEST(OffsCv3dOps, Scaling)
{
    CPntCv3d* base = PlanarCubic().make();
    OffsCv3d* o = held(new OffsCv3d(base, Vers3d::WorldZ(), 0.3, 0));
    o->reverse();
    {
        OffsCv3d c(*o, 0);
        ASSERT_EQ(c.scale(2.0), stOk);
        EXPECT_EQ(c.offsdist(), -0.6);
        for (double t : {-2.9, -1.5, -0.1}) {
            Pt3d p, q;
            ASSERT_EQ(o->eval(t, p), stOk);
            ASSERT_EQ(c.eval(t, q), stOk);
            EXPECT_LT(len(q - Pt3d(2 * p.x, 2 * p.y, 2 * p.z)), 1e-12);
        }
    }
    struct Case {
        Vect3d f;
        bool keepsOffset;
    } cases[] = {{Vect3d(1, 1, 3), true}, {Vect3d(3, 1, 1), false}};
    for (const Case& c : cases) {
        Status st = stFailure;
        Geom3d* g = o->scale(c.f, &st);
        ASSERT_TRUE(g);
        ParamCv3d* s = ParamCv3d::cast(g);
        What::initObj(s);
        EXPECT_EQ(st, stOk);
        if (c.keepsOffset) {
            OffsCv3d* so = OffsCv3d::cast(s);
            ASSERT_TRUE(so);
            EXPECT_EQ(so->swap(), 0);
            EXPECT_EQ(std::fabs(so->offsdist()), 0.3);
        } else {
            EXPECT_TRUE(CPntCv3d::cast(s));
        }
        // Both answer the scaled point set: compare at the scaled points.
        for (int k = 0; k <= 20; ++k) {
            Pt3d p;
            ASSERT_EQ(o->eval(o->t0() + (o->t1() - o->t0()) * k / 20.0, p), stOk);
            const Pt3d want(p.x * c.f.x, p.y * c.f.y, p.z * c.f.z);
            // The NURBS form holds the offset within the kernel tolerance,
            // stretched by the scale.
            EXPECT_LT(s->minDist(want, nullptr, nullptr, 0), c.keepsOffset ? 1e-9 : 3.0 * Geom::tol()) << k;
        }
        What::deleteObj(s);
    }
    What::deleteObj(o);
    What::deleteObj(base);
}

// Store, load, store: the same bytes, the same points at 100 parameters;
// two offsets of one base still share it; damaged records give 5004.
TEST(OffsCv3dStore, RoundTripAndDamage)
{
    CPntCv3d* base = PlanarCubic().make();
    OffsCv3d* a = held(new OffsCv3d(base, Vers3d::WorldZ(), 0.3, 0));
    OffsCv3d* b = held(new OffsCv3d(base, Vers3d(0, 0, -1), 0.7, 0));
    b->reverse();
    // The stored use counts must be those the loaded objects get.
    What::deleteObj(base);
    std::vector<What*> out = dt::reloadSame({a, b});
    ASSERT_EQ(out.size(), 2u);
    OffsCv3d* la = OffsCv3d::cast(out[0]);
    OffsCv3d* lb = OffsCv3d::cast(out[1]);
    ASSERT_TRUE(la && lb);
    EXPECT_EQ(la->base(), lb->base());
    EXPECT_TRUE(la->invariant() && lb->invariant());
    for (auto [o, l] : {std::pair{a, la}, std::pair{b, lb}}) {
        for (int k = 0; k < 100; ++k) {
            const double t = o->t0() + (o->t1() - o->t0()) * k / 99.0;
            Pt3d p, q;
            Vect3d d, e;
            ASSERT_EQ(o->eval(t, p, d), stOk);
            ASSERT_EQ(l->eval(t, q, e), stOk);
            EXPECT_EQ(len(p - q), 0.0);
            EXPECT_EQ(len(d - e), 0.0);
        }
    }
    for (What* w : out) What::deleteObj(w);

    Transf3d* other = held(new Transf3d());
    using Damage = std::function<void(kt::RecordingStream&)>;
    // The entry after the base id: the distance 0.3.
    auto at = [](kt::RecordingStream& r, double v) -> kt::RecordingStream::Entry* {
        for (auto& e : r.entries)
            if (e.type == "double" && e.value == v) return &e;
        return nullptr;
    };
    struct Case {
        const char* name;
        Damage damage;
        Status want;
    } cases[] = {
        {"intact", [](kt::RecordingStream&) {}, stOk},
        {"NaN distance", [&](kt::RecordingStream& r) { at(r, 0.3)->value = std::nan(""); }, stReadError},
        {"direction not unit", [&](kt::RecordingStream& r) { (at(r, 0.3) + 3)->value = 2.0; }, stReadError},
        {"flag 2", [&](kt::RecordingStream& r) { (at(r, 0.3) + 4)->value = 2; }, stReadError},
        {"base is the offset itself",
         [&](kt::RecordingStream& r) { (at(r, 0.3) - 1)->value = dt::headerId(r, clOffsCv3d); }, stReadError},
        {"base is not a curve",
         [&](kt::RecordingStream& r) { (at(r, 0.3) - 1)->value = dt::headerId(r, clTransf3d); }, stReadError},
        {"base is missing", [&](kt::RecordingStream& r) { (at(r, 0.3) - 1)->value = 9999; }, stLoadUnknownAddress},
    };
    for (const Case& c : cases) EXPECT_EQ(dt::loadDamaged(a, other, c.damage), c.want) << c.name;
    What::deleteObj(other);
    What::deleteObj(a);
    What::deleteObj(b);
}

// Archives below 0.29 gave an offset its base's interval: the repair of
// such archives gives a trimmed or swapped offset its base's interval
// back (carried for a swapped one); the later steps leave it alone.
TEST(OffsCv3dStore, RepairOfOldArchivesGivesTheBaseInterval)
{
    Line3d* base = held(new Line3d(Pt3d(0, 0, 0), Vers3d::WorldX(), 4.0, 0.0, 0.0));
    struct Case {
        int step;
        bool swapped;
        double t0, t1;
    } const cases[] = {{1, false, 0.0, 4.0}, {1, true, -4.0, 0.0}, {2, false, 1.0, 3.0}, {5, false, 1.0, 3.0}};
    for (const Case& c : cases) {
        OffsCv3d* o = held(new OffsCv3d(base, Vers3d::WorldZ(), 0.5, 0));
        ASSERT_EQ(o->trim(1.0, 3.0), stOk);
        if (c.swapped) o->reverse();
        gkRunLoaderRepairStep(c.step, std::vector<What*>{o});
        EXPECT_EQ(o->t0(), c.t0) << c.step;
        EXPECT_EQ(o->t1(), c.t1) << c.step;
        Pt3d P;
        ASSERT_EQ(o->eval(c.t0, P), stOk);
        EXPECT_NEAR(len(P - Pt3d(std::fabs(c.t0), -0.5, 0)), 0.0, 1e-14);
        EXPECT_TRUE(o->invariant());
        What::deleteObj(o);
    }
    What::deleteObj(base);
}

// A general map carries the offset's points: a mirror (the side turns with
// the determinant's sign) and a uniform scale (the distance scales).
TEST(OffsCv3dOps, MapsCarryThePoints)
{
    CPntCv3d* base = PlanarCubic().make();
    const Transf3d maps[] = {Transf3d(Vect3d(-1, 0, 0), Vect3d(0, 1, 0), Vect3d(0, 0, 1), Pt3d(2, 0, 0)),
                             Transf3d(Vect3d(0, 2, 0), Vect3d(-2, 0, 0), Vect3d(0, 0, 2), Pt3d(0, 1, 5))};
    for (const Transf3d& m : maps) {
        OffsCv3d* o = held(new OffsCv3d(base, Vers3d::WorldZ(), 0.3, 0));
        OffsCv3d* c = held(new OffsCv3d(*o, 0));
        c->transf(m);
        for (double t : {0.1, 1.3, 2.9}) {
            Pt3d p, q;
            ASSERT_EQ(o->eval(t, p), stOk);
            ASSERT_EQ(c->eval(t, q), stOk);
            EXPECT_LT(len(q - m(p)), 1e-12) << t;
        }
        What::deleteObj(c);
        What::deleteObj(o);
    }
    What::deleteObj(base);
}
