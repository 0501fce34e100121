// Cosine curves of a parameter plane: the closed form with its u window,
// reversal, the exact transformations, the spline of a general scale, the
// box of trimmed curves and persistence of both record versions.
#include <gtest/gtest.h>

#include <cmath>

#include "kernel/base/app_vect2d.h"
#include "kernel/base/box.h"
#include "kernel/base/loader.h"
#include "kernel/base/saver.h"
#include "kernel/base/transf2d.h"
#include "kernel/base/what.h"
#include "kernel/curves/cos2d.h"
#include "kernel/nurbs/cpnt_cv2d.h"
#include "store_round_trip.h"
#include "test_streams.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double k2Pi = 6.283185307179586;

double len(const Vect2d& v) { return std::sqrt(v.sqnorm()); }

Pt2d at(const ParamCv2d& c, double t)
{
    Pt2d p;
    c.eval(t, p);
    return p;
}

} // namespace

// Points and derivatives against u = u0 + t + 2 pi k, v = v0 + a cos t, the
// turn count k from the window of the interval's middle.
TEST(Cos2dEval, ClosedFormAndWindow)
{
    const struct {
        double v0, a, u0, uMin;
        double shift;  // the whole turns the window asks for
    } cases[] = {
        {0.0, 1.0, 0.0, 0.0, 0.0},
        {2.0, -0.5, 0.3, -kPi, -k2Pi},   // middle 0.3 + pi lies above the window
        {-1.0, 3.0, -7.0, 0.0, k2Pi},  // middle -7 + pi below it
        {0.5, 0.25, 1.0, 10.0, k2Pi},
    };
    for (const auto& c : cases) {
        Cos2d cv(c.v0, c.a, c.u0, 0.0, c.uMin);
        EXPECT_TRUE(cv.invariant());
        for (int n = 0; n <= 16; ++n) {
            const double t = k2Pi * n / 16.0;
            Pt2d p;
            Vect2d d1, d2, d3, d4;
            ASSERT_EQ(cv.evalPtDers(t, &p, &d1, &d2, &d3, &d4), stOk);
            EXPECT_NEAR(p.x, c.u0 + t + c.shift, 1e-12) << c.uMin << " " << n;
            EXPECT_NEAR(p.y, c.v0 + c.a * std::cos(t), 1e-13);
            EXPECT_LT(len(d1 - Vect2d(1.0, -c.a * std::sin(t))), 1e-13);
            EXPECT_LT(len(d2 - Vect2d(0.0, -c.a * std::cos(t))), 1e-13);
            EXPECT_LT(len(d3 - Vect2d(0.0, c.a * std::sin(t))), 1e-13);
            EXPECT_LT(len(d4 - Vect2d(0.0, c.a * std::cos(t))), 1e-13);
            EXPECT_NEAR(cv.tanLen(t), len(d1), 1e-13);
        }
    }
}

// Reversal keeps the points and runs the other way; twice restores.
TEST(Cos2dOps, Reverse)
{
    Cos2d cv(1.0, 0.75, 0.4, 0.0, 0.0);
    Cos2d r(cv, 0);
    r.reverse();
    EXPECT_EQ(r.sense(), -1);
    EXPECT_EQ(r.t0(), -k2Pi);
    EXPECT_EQ(r.t1(), 0.0);
    for (double t : {0.0, 0.7, 2.5, 6.0}) {
        EXPECT_LT(len(at(cv, t) - at(r, -t)), 1e-13) << t;
        Pt2d p, q;
        Vect2d d, e;
        cv.eval(t, p, d);
        r.eval(-t, q, e);
        EXPECT_LT(len(d + e), 1e-13) << t;
    }
    r.reverse();
    EXPECT_EQ(r.sense(), 1);
    EXPECT_EQ(r.t0(), 0.0);
    EXPECT_EQ(r.t1(), k2Pi);
    for (double t : {0.0, 1.1, 4.0}) EXPECT_EQ(len(at(cv, t) - at(r, t)), 0.0);
}

// Translation, the translation part of a motion, and mirroring about
// horizontal and vertical axes map every point; an oblique axis changes
// nothing.
TEST(Cos2dOps, TransformsMapThePoints)
{
    const Cos2d base(1.0, 0.5, 0.3, 0.0, 0.0);
    struct Case {
        const char* name;
        void (*apply)(Cos2d&);
        Pt2d (*image)(const Pt2d&);
    };
    const Case cases[] = {
        {"transl", [](Cos2d& c) { c.transl(Vect2d(0.7, -2.0)); },
         [](const Pt2d& p) { return Pt2d(p.x + 0.7, p.y - 2.0); }},
        // A rotation by 90 degrees about (1, 0): only the origin's image counts.
        {"move", [](Cos2d& c) { c.move(Mot2d(Vers2d(0.0, 1.0), Vers2d(-1.0, 0.0), Pt2d(1.0, -1.0))); },
         [](const Pt2d& p) { return Pt2d(p.x + 1.0, p.y - 1.0); }},
        {"horizontal", [](Cos2d& c) { c.mirror(AppVers2d(Vers2d(1.0, 0.0), Pt2d(1.5, 2.0))); },
         [](const Pt2d& p) { return Pt2d(p.x, 4.0 - p.y); }},
        {"vertical", [](Cos2d& c) { c.mirror(AppVers2d(Vers2d(0.0, 1.0), Pt2d(1.5, 2.0))); },
         [](const Pt2d& p) { return Pt2d(3.0 - p.x, p.y); }},
        {"oblique", [](Cos2d& c) { c.mirror(AppVers2d(Vers2d(Vect2d(1.0, 1.0)), Pt2d(1.5, 2.0))); },
         [](const Pt2d& p) { return p; }},
    };
    for (const Case& c : cases) {
        Cos2d cv(base, 0);
        c.apply(cv);
        EXPECT_TRUE(cv.invariant()) << c.name;
        Box2d box;
        cv.getBBox(box);
        for (int n = 0; n <= 12; ++n) {
            const double s = k2Pi * n / 12.0;
            const Pt2d p = at(cv, s);
            EXPECT_LT(len(p - c.image(at(base, s))), 1e-12) << c.name << " " << n;
            EXPECT_TRUE(p.x >= box.u0() && p.x <= box.u1() && p.y >= box.v0() && p.y <= box.v1()) << c.name;
        }
    }
}

// fu exactly 1 keeps a cosine curve scaled in v; any other fu gives a
// NURBS curve through the scaled points.
TEST(Cos2dOps, ScaleExactInVElseSpline)
{
    const Cos2d cv(1.0, 0.5, 0.3, 0.0, 0.0);
    const struct {
        double fu, fv;
        bool exact;
    } cases[] = {{1.0, 3.0, true}, {1.0, -1.0, true}, {2.0, 1.0, false}, {0.5, 2.0, false}};
    for (const auto& c : cases) {
        Geom2d* g = cv.scale(Vect2d(c.fu, c.fv));
        ASSERT_NE(g, nullptr);
        What::initObj(g);
        const ParamCv2d* s = dynamic_cast<const ParamCv2d*>(g);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->isA(clCos2d), c.exact);
        EXPECT_EQ(s->isA(clCPntCv2d), !c.exact);
        for (int n = 0; n <= 24; ++n) {
            const double t = k2Pi * n / 24.0;
            const Pt2d p = at(cv, t);
            const Pt2d want(p.x * c.fu, p.y * c.fv);
            if (c.exact) {
                EXPECT_LT(len(at(*s, t) - want), 1e-13) << c.fu << " " << n;
            } else {
                double tt = 0.0;
                Pt2d q;
                s->proj(want, tt, q, 0, 0);
                EXPECT_LT(len(q - want), 1e-3) << c.fu << " " << n;
            }
        }
        What::deleteObj(g);
    }
}

// The box holds every point of trimmed curves, also where a maximum of the
// cosine (a multiple of 2 pi) lies inside the interval but not at an end.
TEST(Cos2dBox, TrimmedCurvesAreInsideTheirBox)
{
    const struct {
        double lo, hi;
    } cases[] = {{1.0, 7.0}, {-2.0, 0.5}, {0.2, 3.0}, {-7.0, -5.0}, {0.0, k2Pi}};
    for (const auto& c : cases) {
        Cos2d cv(0.5, 2.0, 0.0, 0.0, -10.0);
        ASSERT_EQ(cv.trim(Interval(c.lo, c.hi)), stOk);
        Box2d box;
        cv.getBBox(box);
        double vmin = 1e300, vmax = -1e300;
        for (int n = 0; n <= 400; ++n) {
            const Pt2d p = at(cv, c.lo + (c.hi - c.lo) * n / 400.0);
            vmin = std::min(vmin, p.y);
            vmax = std::max(vmax, p.y);
            EXPECT_TRUE(p.x >= box.u0() && p.x <= box.u1() && p.y >= box.v0() && p.y <= box.v1())
                << c.lo << " " << c.hi << " " << n;
        }
        EXPECT_LT(vmin - box.v0(), 1e-3) << c.lo;
        EXPECT_LT(box.v1() - vmax, 1e-3) << c.lo;
    }
}

// Store, load, store gives the same bytes and the same curve; a record of a
// version below 0.1 has no window start and loads with uMin 0; a zero
// amplitude or a non-finite member is refused.
TEST(Cos2dStore, RoundTripOldVersionAndBrokenRecords)
{
    auto* c = new Cos2d(2.0, -0.5, 0.3, 1e-7, -kPi);
    What::initObj(c);
    c->reverse();
    kt::BinaryStream s1;
    Status st = stOk;
    std::vector<What*> out = kt::roundTrip(s1, {c}, st);
    ASSERT_EQ(st, stOk);
    ASSERT_EQ(out.size(), 1u);
    Cos2d* l = Cos2d::cast(out[0]);
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->sense(), -1);
    EXPECT_EQ(l->uMin(), -kPi);
    EXPECT_EQ(l->error(), c->error());
    for (double t : {-6.0, -3.0, -0.1}) EXPECT_EQ(len(at(*c, t) - at(*l, t)), 0.0);
    kt::BinaryStream s2;
    std::vector<What*> again = kt::roundTrip(s2, {l}, st);
    ASSERT_EQ(st, stOk);
    EXPECT_EQ(s1.bytes, s2.bytes);
    for (What* w : out) What::deleteObj(w);
    for (What* w : again) What::deleteObj(w);

    // The members written by hand after the curve part: v0, a, u0, [uMin,] reversed.
    auto load = [&](float version, double a, bool withUMin, Status& lst) {
        kt::BinaryStream bin;
        Saver sv(&bin);
        EXPECT_EQ(c->ParamCv2d::store(&sv, 0), stOk);
        gkstream* o = sv.getstream();
        *o << 2.0 << a << 0.3;
        if (withUMin) *o << 5.0;
        *o << 0;
        bin.rewind();
        const float saved = Zoda::loadingVersion;
        Zoda::loadingVersion = version;
        LoaderP loader(&bin, lst);
        Cos2d* back = new Cos2d(&loader, lst);
        Zoda::loadingVersion = saved;
        What::initObj(back);
        const double u = back->uMin();
        What::deleteObj(back);
        return u;
    };
    Status lst = stOk;
    EXPECT_EQ(load(0.05f, -0.5, false, lst), 0.0);
    EXPECT_EQ(lst, stOk);
    EXPECT_EQ(load(0.1f, -0.5, true, lst), 5.0);
    EXPECT_EQ(lst, stOk);
    load(1.0f, 0.0, true, lst);
    EXPECT_EQ(lst, stReadError);
    load(1.0f, NAN, true, lst);
    EXPECT_EQ(lst, stReadError);
    What::deleteObj(c);
}
