// 2D curves of 3D curves: a helix seen from above against its circle,
// reversal, sharp points, sharing, scaling against the scaled 3D points,
// the 2D-form entry and persistence.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "containers/list.h"
#include "kernel/algorithms/planar_curves.h"
#include "kernel/base/gk_init.h"
#include "kernel/base/loader.h"
#include "kernel/base/pt2d.h"
#include "kernel/base/pt3d.h"
#include "kernel/base/saver.h"
#include "kernel/base/transf2d.h"
#include "kernel/curves/arc3d.h"
#include "kernel/curves/line2d.h"
#include "kernel/derived/cv2d_from3d.h"
#include "kernel/derived/cv_on_srf.h"
#include "kernel/derived/cyl_srf.h"
#include "kernel/nurbs/cpnt_cv3d.h"
#include "cv_on_srf_fixtures.h"
#include "store_round_trip.h"
#include "test_streams.h"

namespace {

double len(const Vect2d& v) { return std::hypot(v.x, v.y); }

using dt::held;
using dt::jointedCubic;

// The helix r (cos u, sin u, c u) for u in [0, turns 2 pi], by arc length
// of its parameter line.
CvOnSrf* helix(double r, double c, double turns)
{
    const double l = std::hypot(1.0, c);
    return dt::helix(r, Vers2d(1.0 / l, c / l), turns * 6.283185307179586 * l);
}

} // namespace

// A helix of whole turns is a circle seen from above; its mask comes from
// the 3D curve (neither closed nor straight). Reversed, the odd orders
// change sign and the even ones do not, in both evaluations.
TEST(Cv2dFrom3dEval, HelixIsCircle)
{
    const double r = 1.5, c = 0.35, l = std::hypot(1.0, c), k = 1.0 / l;
    CvOnSrf* h = helix(r, c, 2.0);
    Cv2dFrom3d* cv = held(new Cv2dFrom3d(h));
    ASSERT_TRUE(cv->invariant());
    EXPECT_EQ(cv->mask(), 0);
    const double L = cv->t1();
    for (int rev = 0; rev < 2; ++rev) {
        const double sg = rev ? -1.0 : 1.0;
        for (double t : {0.0, 2.2, 7.9, L}) {
            const double u = (rev ? L - t : t) * k;
            const Vect2d R(std::cos(u), std::sin(u)), T(-std::sin(u), std::cos(u));
            const Vect2d want[4] = {T * (r * k * sg), R * (-r * k * k), T * (-r * k * k * k * sg),
                                    R * (r * k * k * k * k)};
            Pt2d P;
            Vect2d d[4];
            ASSERT_EQ(cv->evalCore(t, &P, &d[0], &d[1]), stOk);
            EXPECT_LT(std::hypot(P.x - r * R.x, P.y - r * R.y), 1e-12);
            EXPECT_LT(len(d[0] - want[0]), 1e-12);
            EXPECT_LT(len(d[1] - want[1]), 1e-12);
            ASSERT_EQ(cv->evalPtDers(t, &P, &d[0], &d[1], &d[2], &d[3]), stOk);
            for (int o = 0; o < 4; ++o) EXPECT_LT(len(d[o] - want[o]), 1e-11) << "order " << o + 1;
        }
        cv->reverse();
    }
    What::deleteObj(cv);
    What::deleteObj(h);
}

// Sharp points of a reversed curve are mirrored into increasing order; a
// copy in mode 1 shares the 3D curve, so moving it moves the source's.
TEST(Cv2dFrom3dOps, SharpPointsAndSharing)
{
    CPntCv3d* n = jointedCubic();
    CvOnSrf* h = helix(1.0, 0.2, 1.0);
    // A NURBS curve is never wrapped: the wrapper is for other curves.
    Cv2dFrom3d* bad = held(new Cv2dFrom3d(n));
    EXPECT_FALSE(bad->invariant());
    List<double> fwd, back;
    bad->sharpPts(fwd, shAllJoints);
    bad->reverse();
    bad->sharpPts(back, shAllJoints);
    ASSERT_EQ(fwd.length(), 3);
    ASSERT_EQ(back.length(), 3);
    const double want[3] = {6.0, 8.0, 9.0};
    for (int i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(back[i], want[i]);
    What::deleteObj(bad);

    Cv2dFrom3d* a = held(new Cv2dFrom3d(h));
    Cv2dFrom3d* b = held(static_cast<Cv2dFrom3d*>(a->clone(1)));
    EXPECT_EQ(a->curv3d(), b->curv3d());
    Pt2d before, after;
    ASSERT_EQ(a->eval(1.0, before), stOk);
    b->transl(Vect2d(3.0, -1.0));
    ASSERT_EQ(a->eval(1.0, after), stOk);
    EXPECT_NEAR(after.x - before.x, 3.0, 1e-12);
    EXPECT_NEAR(after.y - before.y, -1.0, 1e-12);
    Cv2dFrom3d* deep = held(static_cast<Cv2dFrom3d*>(a->clone(0)));
    EXPECT_NE(deep->curv3d(), a->curv3d());
    for (Cv2dFrom3d* c : {a, b, deep}) What::deleteObj(c);
    What::deleteObj(h);
    What::deleteObj(n);
}

// Scaling: uniformly the curve stays on the scaled points over the mapped
// interval, also for a reversed sub-range; non-uniformly a new 2D curve
// runs through the scaled points between the scaled ends (within the
// tolerance of the NURBS form the 3D curve takes).
TEST(Cv2dFrom3dOps, ScaleFollowsScaledPoints)
{
    gkInit();
    for (int rev = 0; rev < 2; ++rev) {
        CvOnSrf* h = helix(2.0, 0.3, 1.0);
        Cv2dFrom3d* cv = held(new Cv2dFrom3d(h));
        ASSERT_EQ(cv->trim(1.0, 3.0), stOk);
        if (rev) cv->reverse();
        std::vector<Pt2d> pts;
        for (int i = 0; i <= 4; ++i) {
            Pt2d p;
            ASSERT_EQ(cv->eval(1.0 + 0.5 * i, p), stOk);
            pts.push_back(p);
        }
        Geom2d* g = cv->scale(Vect2d(2.0, 0.5));
        ASSERT_TRUE(g);
        ParamCv2d* ns = ParamCv2d::cast(g);
        ASSERT_TRUE(ns);
        What::initObj(ns);
        Pt2d s0, s1;
        ASSERT_EQ(ns->eval(ns->t0(), s0), stOk);
        ASSERT_EQ(ns->eval(ns->t1(), s1), stOk);
        // The 3D curve's non-uniform image is a NURBS fit within 0.001.
        EXPECT_LT(std::hypot(s0.x - 2.0 * pts[0].x, s0.y - 0.5 * pts[0].y), 1e-3) << rev;
        EXPECT_LT(std::hypot(s1.x - 2.0 * pts[4].x, s1.y - 0.5 * pts[4].y), 1e-3) << rev;
        for (const Pt2d& p : pts) {
            double t = 0;
            Pt2d Q;
            const Pt2d S(2.0 * p.x, 0.5 * p.y);
            ASSERT_EQ(ns->proj(S, t, Q, 1, 0), stOk);
            EXPECT_LT(std::hypot(Q.x - S.x, Q.y - S.y), 1e-3);
        }
        What::deleteObj(ns);
        ASSERT_EQ(cv->scale(3.0), stOk);
        EXPECT_TRUE(cv->invariant());
        for (int i = 0; i <= 4; ++i) {
            const double t = cv->t0() + (cv->t1() - cv->t0()) * i / 4.0;
            Pt2d p;
            ASSERT_EQ(cv->eval(t, p), stOk);
            EXPECT_LT(std::hypot(p.x - 3.0 * pts[i].x, p.y - 3.0 * pts[i].y), 1e-9) << rev << " " << i;
        }
        What::deleteObj(cv);
        What::deleteObj(h);
    }
}

// A helix has no native 2D form: the 2D-form entry wraps it.
TEST(Cv2dFrom3dOps, TwoDFormEntryWrapsOtherCurves)
{
    CvOnSrf* h = helix(1.0, 0.5, 1.5);
    ParamCv2d* out = nullptr;
    int changed = 0;
    ASSERT_EQ(gkCv2dFrom3d(h, out, changed), stOk);
    ASSERT_TRUE(out);
    What::initObj(out);
    EXPECT_TRUE(out->isA(clCv2dFrom3d));
    EXPECT_TRUE(out->invariant());
    What::deleteObj(out);
    What::deleteObj(h);
}

// Store, load, store: the same bytes; two curves over one 3D curve still
// share it; damaged records are refused with 5004.
TEST(Cv2dFrom3dStore, RoundTripAndBrokenRecords)
{
    CvOnSrf* h = dt::helix(1.0, Vers2d(0.6, 0.8), 9.0);
    Cv2dFrom3d* a = held(new Cv2dFrom3d(h));
    Cv2dFrom3d* b = held(new Cv2dFrom3d(h));
    b->reverse();
    // The archive keeps use counts: the two curves are the helix's users.
    What::deleteObj(h);
    std::vector<What*> out = dt::reloadSame({a, b});
    ASSERT_EQ(out.size(), 2u);
    Cv2dFrom3d* la = Cv2dFrom3d::cast(out[0]);
    Cv2dFrom3d* lb = Cv2dFrom3d::cast(out[1]);
    ASSERT_TRUE(la && lb);
    EXPECT_TRUE(la->invariant() && lb->invariant());
    EXPECT_EQ(la->curv3d(), lb->curv3d());
    EXPECT_EQ(lb->isReversed(), 1);
    Pt2d p, q;
    ASSERT_EQ(b->eval(2.0, p), stOk);
    ASSERT_EQ(lb->eval(2.0, q), stOk);
    EXPECT_EQ(p.x, q.x);
    EXPECT_EQ(p.y, q.y);
    for (What* w : out) What::deleteObj(w);

    // The record with a 2D line stored beside it; the wrapper's flag is the
    // int right before the 3D curve's id.
    Line2d* line = held(new Line2d(Pt2d(1, 2), Vers2d(1, 0), 4.0, 0.0, 0.0));
    auto flagAt = [](kt::RecordingStream& r) -> size_t {
        for (size_t i = 0; i + 1 < r.entries.size(); ++i)
            if (r.entries[i].type == "int" && r.entries[i].value == static_cast<int>(clCv2dFrom3d))
                for (size_t j = i + 1; j + 1 < r.entries.size(); ++j)
                    if (r.entries[j].type == "int" && r.entries[j + 1].type == "uint") return j;
        return 0;
    };
    struct Case {
        const char* name;
        std::function<void(kt::RecordingStream&)> damage;
        Status want;
    } cases[] = {
        {"intact", [](kt::RecordingStream&) {}, stOk},
        {"reversed flag 3", [&](kt::RecordingStream& r) { r.entries[flagAt(r)].value = 3; }, stReadError},
        {"3D curve is a 2D line",
         [&](kt::RecordingStream& r) { r.entries[flagAt(r) + 1].value = dt::headerId(r, clLine2d); }, stReadError},
    };
    for (const Case& c : cases) EXPECT_EQ(dt::loadDamaged(b, line, c.damage), c.want) << c.name;
    What::deleteObj(line);
    What::deleteObj(a);
    What::deleteObj(b);
}
