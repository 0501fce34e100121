// Surfaces swept along one path: the translational sweep, scaled sweeps,
// two profiles meeting at an end and reached exactly past an inflection,
// iso curves and rulings, persistence.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "containers/array.h"
#include "kernel/base/gk_init.h"
#include "kernel/base/pt2d.h"
#include "kernel/base/pt3d.h"
#include "kernel/base/transf3d.h"
#include "kernel/curves/arc3d.h"
#include "kernel/curves/line2d.h"
#include "kernel/curves/line3d.h"
#include "kernel/geom/param_cv_uv.h"
#include "kernel/surfaces/plane_srf.h"
#include "kernel/nurbs/cpnt_cv3d.h"
#include "kernel/surfaces/mono_driven_srf.h"
#include "cv_on_srf_fixtures.h"
#include "offs_fixtures.h"

namespace {

using dt::held;

double len(const Vect3d& v) { return std::sqrt(v.sqnorm()); }

using ot::arr;

CPntCv3d* cubic(std::initializer_list<Pt3d> p, std::initializer_list<double> knots)
{
    Array<Pt3d> pts(static_cast<int>(p.size()));
    int i = 0;
    for (const Pt3d& q : p) pts[i++] = q;
    return held(new CPntCv3d(3, pts, arr(knots), nullptr));
}

// A space path over [0, 2].
CPntCv3d* path() { return cubic({Pt3d(0, 0, 0), Pt3d(2, 1, 0.5), Pt3d(4, -1, 1), Pt3d(6, 0, 3), Pt3d(7, 2, 3)}, {0, 0, 0, 1, 2, 2, 2}); }

// An S-shaped planar path with one inflection, over [0, 1].
CPntCv3d* sPath() { return cubic({Pt3d(0, 0, 0), Pt3d(2, 3, 0), Pt3d(4, -3, 0), Pt3d(6, 0, 0)}, {0, 0, 0, 1, 1, 1}); }

Arc3d* profileArc()
{
    return held(new Arc3d(Pt3d(0, 0, 0), 0.5, Vers3d::WorldY(), Vers3d::WorldZ(), 0.0, 3.0, 0.0));
}

Pt3d at(const ParamSrf& s, double u, double v)
{
    Pt3d P;
    EXPECT_EQ(s.eval(Pt2d(u, v), P), stOk);
    return P;
}

Pt3d onCurve(const ParamCv3d& c, double x)
{
    Pt3d P;
    EXPECT_EQ(c.eval(c.t0() * (1 - x) + c.t1() * x, P), stOk);
    return P;
}

} // namespace

// Rule 0 with scale 1 translates the profile: every iso-v curve is the
// profile moved by the path's displacement. With scale 2 the profile at the
// end is twice as large about the path's end point.
TEST(MonoDrivenSrfEval, TranslationalAndScaledSweeps)
{
    CPntCv3d* p = path();
    Arc3d* prof = profileArc();
    MonoDrivenSrf* s = held(new MonoDrivenSrf(p, prof, Vers3d::WorldZ(), 0, nullptr, nullptr, 1.0));
    MonoDrivenSrf* g = held(new MonoDrivenSrf(p, prof, Vers3d::WorldZ(), 0, nullptr, nullptr, 2.0));
    EXPECT_TRUE(s->invariant());
    const Pt3d O = onCurve(*p, 0.0);
    for (double v : {0.0, 0.3, 0.77, 1.0}) {
        const Vect3d shift = onCurve(*p, v) - O;
        const double k = 1.0 + v;
        for (double u : {0.0, 0.2, 0.5, 1.0}) {
            const Pt3d Q = onCurve(*prof, u);
            EXPECT_LT(len(at(*s, u, v) - (Q + shift)), 1e-12);
            const Pt3d C = onCurve(*p, v);
            EXPECT_LT(len(at(*g, u, v) - (C + (Q - O) * k)), 1e-12);
        }
        // The exact iso curve is the same translated copy.
        ParamCv3d* iso = s->creaIsopCv(1, v);
        ASSERT_TRUE(iso);
        EXPECT_LT(len(onCurve(*iso, 0.4) - (onCurve(*prof, 0.4) + shift)), 1e-12);
        What::delIfUnusd(iso);
    }
    // Derivatives along the path are the path's derivative.
    Pt3d P;
    Vers3d N;
    Vect3d Su, Sv;
    ASSERT_EQ(s->eval(Pt2d(0.3, 0.4), P, N, Su, Sv), stOk);
    Vect3d D;
    Pt3d C;
    ASSERT_EQ(p->eval(0.8, C, D), stOk);
    EXPECT_LT(len(Sv - D * 2.0), 1e-6 * len(D));
    for (What* w : std::initializer_list<What*>{s, g, prof, p}) What::deleteObj(w);
}

// Two profiles sharing their start: that point along the whole edge u = 0,
// exactly. Along a path with one inflection and the curvature frame, the
// second profile is met exactly at the end.
TEST(MonoDrivenSrfEval, TwoProfilesMeetTheirEnds)
{
    gkInit();
    CPntCv3d* p = path();
    Line3d* a = held(new Line3d(Pt3d(0, 0, 0), Pt3d(0, 1, 0), 0.0, 0.0));
    Line3d* b = held(new Line3d(Pt3d(0, 0, 0), Pt3d(0, 0.3, 2), 0.0, 0.0));
    const double w[2] = {1.0, 2.0};
    MonoDrivenSrf* s = held(new MonoDrivenSrf(p, a, b, Vers3d::WorldZ(), 2, nullptr, w, 0, nullptr));
    EXPECT_TRUE(s->invariant());
    for (int k = 0; k <= 20; ++k) EXPECT_EQ(len(at(*s, 0.0, k / 20.0) - Pt3d(0, 0, 0)), 0.0) << k;
    What::deleteObj(s);

    CPntCv3d* sp = sPath();
    // Profiles in the plane across the path's start and end.
    Line3d* c = held(new Line3d(Pt3d(0, 0, -1), Pt3d(0, 0.5, 1), 0.0, 0.0));
    Line3d* d = held(new Line3d(Pt3d(6, 0.2, -1), Pt3d(6, 0.4, 1.5), 0.0, 0.0));
    MonoDrivenSrf* t = held(new MonoDrivenSrf(sp, c, d, Vers3d::WorldZ(), 1, nullptr, w, 0, nullptr));
    for (double u : {0.0, 0.5, 1.0}) {
        EXPECT_LT(len(at(*t, u, 0.0) - onCurve(*c, u)), 1e-12) << u;
        EXPECT_LT(len(at(*t, u, 1.0) - onCurve(*d, u)), 1e-12) << u;
    }
    // A blend law other than 0 cannot be evaluated.
    MonoDrivenSrf* bad = held(new MonoDrivenSrf(sp, c, d, Vers3d::WorldZ(), 1, nullptr, w, 3, nullptr));
    Pt3d P;
    EXPECT_EQ(bad->eval(Pt2d(0.5, 0.5), P), stFailure);
    for (What* x : std::initializer_list<What*>{t, bad, c, d, sp, a, b, p}) What::deleteObj(x);
}

// Exact iso curves only across the path of a one-profile surface; a
// straight path with a straight profile is ruled both ways.
TEST(MonoDrivenSrfOps, IsoCurvesAndRulings)
{
    Line3d* p = held(new Line3d(Pt3d(0, 0, 0), Pt3d(5, 0, 0), 0.0, 0.0));
    Line3d* a = held(new Line3d(Pt3d(0, 0, 0), Pt3d(0, 1, 1), 0.0, 0.0));
    Line3d* b = held(new Line3d(Pt3d(0, 0, 0), Pt3d(0, 2, 0), 0.0, 0.0));
    MonoDrivenSrf* s = held(new MonoDrivenSrf(p, a, Vers3d::WorldZ(), 2, nullptr, nullptr, 1.0));
    const double w[2] = {1.0, 1.0};
    MonoDrivenSrf* t = held(new MonoDrivenSrf(p, a, b, Vers3d::WorldZ(), 2, nullptr, w, 0, nullptr));
    EXPECT_EQ(s->isRuledU(0, nullptr), 1);
    EXPECT_EQ(s->isRuledV(0, nullptr), 1);
    EXPECT_EQ(t->isRuledV(0, nullptr), 1);
    ParamCv3d* e0 = s->creaOrigEdge(0);
    ASSERT_TRUE(e0);
    EXPECT_TRUE(Line3d::cast(e0));
    What::delIfUnusd(e0);
    for (What* w2 : std::initializer_list<What*>{s, t, a, b, p}) What::deleteObj(w2);
}

// Store, load, store: the same bytes, the same points; a driving object
// of another class or a frame rule out of range: 5004.
TEST(MonoDrivenSrfStore, RoundTripAndDamage)
{
    CPntCv3d* p = path();
    Arc3d* prof = profileArc();
    Line3d* b = held(new Line3d(Pt3d(0, 0, 0), Pt3d(0, 0.3, 2), 0.0, 0.0));
    const double w[2] = {1.0, 2.0};
    MonoDrivenSrf* s = held(new MonoDrivenSrf(p, prof, Vers3d(0, 0.6, 0.8), 2, nullptr, nullptr, 1.5));
    MonoDrivenSrf* t = held(new MonoDrivenSrf(p, prof, b, Vers3d::WorldZ(), 1, nullptr, w, 0, nullptr));
    What::deleteObj(p);
    What::deleteObj(prof);
    What::deleteObj(b);
    std::vector<What*> out = dt::reloadSame({s, t});
    ASSERT_EQ(out.size(), 2u);
    for (int i = 0; i < 2; ++i) {
        const MonoDrivenSrf* o = i ? t : s;
        MonoDrivenSrf* l = MonoDrivenSrf::cast(out[i]);
        ASSERT_TRUE(l);
        EXPECT_TRUE(l->invariant());
        for (int k = 0; k < 100; ++k) {
            const Pt2d uv((k % 10) / 9.0, (k / 10) / 9.0);
            EXPECT_EQ(len(at(*o, uv.x, uv.y) - at(*l, uv.x, uv.y)), 0.0);
        }
    }
    EXPECT_EQ(MonoDrivenSrf::cast(out[0])->drv(), MonoDrivenSrf::cast(out[1])->drv());
    for (What* x : out) What::deleteObj(x);

    Transf3d* other = held(new Transf3d());
    // The scale factor 1.5 is followed by the blend type and the two ids.
    auto sf = [](kt::RecordingStream& r) -> kt::RecordingStream::Entry* {
        for (auto& e : r.entries)
            if (e.type == "double" && e.value == 1.5) return &e;
        return nullptr;
    };
    struct Case {
        const char* name;
        std::function<void(kt::RecordingStream&)> damage;
        Status want;
    } cases[] = {
        {"intact", [](kt::RecordingStream&) {}, stOk},
        {"rule 7", [&](kt::RecordingStream& r) { (sf(r) - 1)->value = 7; }, stReadError},
        {"driver not a curve", [&](kt::RecordingStream& r) { (sf(r) + 2)->value = dt::headerId(r, clTransf3d); },
         stReadError},
        {"profile not a curve", [&](kt::RecordingStream& r) { (sf(r) + 3)->value = dt::headerId(r, clTransf3d); },
         stReadError},
    };
    for (const Case& c : cases) EXPECT_EQ(dt::loadDamaged(s, other, c.damage), c.want) << c.name;
    What::deleteObj(other);
    What::deleteObj(s);
    What::deleteObj(t);
}

// The reference-surface frame along a line over a plane: the second axis
// is the plane's normal, the first lies along the line, the origin on it;
// a driving plane with an edge on it sweeps the profile in its normal's
// frame (rule 4).
TEST(MonoDrivenSrfOps, SurfaceFrames)
{
    PlaneSrf* pl = held(new PlaneSrf(Pt3d(0, 0, 1), Vect3d(10, 0, 0), Vect3d(0, 10, 0)));
    Line3d* l = held(new Line3d(Pt3d(1, 1, 1), Pt3d(5, 3, 1), 0.0, 0.0));
    Mot3d M;
    ASSERT_EQ(gkRefSysOnCvOnSrf(pl, l, 0.5, M), stOk);
    EXPECT_LT(len(M.orig() - Pt3d(3, 2, 1)), 1e-12);
    EXPECT_LT(len(cross(M.uy(), Vers3d::WorldZ())), 1e-12);
    EXPECT_LT(len(cross(M.ux(), Vect3d(2, 1, 0))), 1e-12);

    Line2d* l2 = held(new Line2d(Pt2d(0.1, 0.1), Pt2d(0.5, 0.3), 0.0, 0.0));
    ParamCvUV* edge = held(new ParamCvUV(l2, pl, 1e-9));
    Line3d* prof = held(new Line3d(Pt3d(0, 0, 0), Pt3d(0, 0, 1), 0.0, 0.0));
    MonoDrivenSrf* s = held(new MonoDrivenSrf(pl, prof, Vers3d::WorldZ(), 4, nullptr, edge, 1.0));
    EXPECT_TRUE(s->invariant());
    // The profile, along the normal at the start, stays along the normal.
    for (double v : {0.0, 0.5, 1.0}) {
        const Vect3d up = at(*s, 1.0, v) - at(*s, 0.0, v);
        EXPECT_LT(len(up - Vect3d(0, 0, std::sqrt(up.sqnorm()))), 1e-12) << v;
    }
    for (What* w : std::initializer_list<What*>{s, prof, edge, l2, l, pl}) What::deleteObj(w);
}

// A path whose frames cannot be built (a fixed direction along the path
// itself) answers -1 everywhere.
TEST(MonoDrivenSrfEval, NoFrameNoPoint)
{
    Line3d* p = held(new Line3d(Pt3d(0, 0, 0), Pt3d(0, 0, 5), 0.0, 0.0));
    Line3d* a = held(new Line3d(Pt3d(0, 0, 0), Pt3d(1, 0, 0), 0.0, 0.0));
    MonoDrivenSrf* s = held(new MonoDrivenSrf(p, a, Vers3d::WorldZ(), 2, nullptr, nullptr, 1.0));
    Pt3d P(7, 7, 7);
    for (double v : {0.0, 0.5, 1.0}) EXPECT_EQ(s->eval(Pt2d(0.5, v), P), stFailure);
    for (What* w : std::initializer_list<What*>{s, a, p}) What::deleteObj(w);
}
