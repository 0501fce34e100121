// Curves projected on a plane: a helix's shadow against the circle,
// random NURBS curves against OpenCASCADE's plane projection, reversal,
// sharp points, masks, shared base curves, scaling and persistence.
#include <gtest/gtest.h>

#include <GeomProjLib.hxx>
#include <Geom_Plane.hxx>
#include <gp_Pln.hxx>

#include <cmath>
#include <functional>
#include <random>
#include <vector>

#include "containers/list.h"
#include "kernel/algorithms/planar_curves.h"
#include "kernel/base/loader.h"
#include "kernel/base/plane_data.h"
#include "kernel/base/pt2d.h"
#include "kernel/base/pt3d.h"
#include "kernel/base/saver.h"
#include "kernel/base/transf3d.h"
#include "kernel/curves/arc3d.h"
#include "kernel/curves/line2d.h"
#include "kernel/derived/cv_on_srf.h"
#include "kernel/derived/cv_proj_on_pln.h"
#include "kernel/derived/cyl_srf.h"
#include "kernel/nurbs/cpnt_cv3d.h"
#include "nurbs_test_util.h"
#include "cv_on_srf_fixtures.h"
#include "store_round_trip.h"
#include "test_streams.h"

namespace {

double len(const Vect3d& v) { return std::sqrt(v.sqnorm()); }

using dt::held;
using dt::jointedCubic;

// The helix r (cos bt, sin bt) + ct over [0, t1 hypot(b, c)], by arc
// length of its parameter line.
CvOnSrf* helix(double r, double b, double c, double t1)
{
    const double l = std::hypot(b, c);
    return dt::helix(r, Vers2d(b / l, c / l), t1 * l);
}

} // namespace

// The shadow of a helix on z = 0 is its circle: point and derivatives up
// to the fourth order by the closed form; a reversed curve flips the odd
// orders and keeps the even ones, in both evaluations.
TEST(CvProjOnPlnEval, HelixShadowIsItsCircle)
{
    const double r = 2.5, a = 1.0 / std::hypot(1.0, 0.4), b = a, c = 0.4 * a;
    CvOnSrf* h = helix(r, 1.0, 0.4, 12.0);
    const double L = h->t1();
    CvProjOnPln* p = held(new CvProjOnPln(h, PlaneData(Vers3d(0, 0, 1), 0.0, 0.0), 1));
    ASSERT_TRUE(p->invariant());
    EXPECT_TRUE(p->mask() & 8);
    EXPECT_FALSE(p->mask() & 2);
    (void)c;
    for (int rev = 0; rev < 2; ++rev) {
        for (double t : {0.0, 1.7, 5.2, L}) {
            const double s = rev ? L - t : t, u = b * s;
            const double sg = rev ? -1.0 : 1.0;
            const Vect3d R(std::cos(u), std::sin(u), 0), T(-std::sin(u), std::cos(u), 0);
            const Vect3d want[5] = {R * r, T * (r * b * sg), R * (-r * b * b), T * (-r * b * b * b * sg),
                                    R * (r * b * b * b * b)};
            Pt3d P;
            Vect3d d[4];
            ASSERT_EQ(p->evalCore(t, &P, &d[0], &d[1]), stOk);
            EXPECT_LT(len(P - Pt3d(0, 0, 0) - want[0]), 1e-12);
            EXPECT_LT(len(d[0] - want[1]), 1e-12);
            EXPECT_LT(len(d[1] - want[2]), 1e-12);
            Pt3d Q;
            ASSERT_EQ(p->evalPtDers(t, &Q, &d[0], &d[1], &d[2], &d[3]), stOk);
            EXPECT_LT(len(Q - P), 1e-12);
            for (int k = 0; k < 4; ++k) EXPECT_LT(len(d[k] - want[k + 1]), 1e-11) << "order " << k + 1;
        }
        p->reverse();
    }
    // Twice reversed: as before, bit for bit.
    Pt3d P0, P1;
    ASSERT_EQ(p->eval(3.3, P0), stOk);
    p->reverse();
    p->reverse();
    ASSERT_EQ(p->eval(3.3, P1), stOk);
    EXPECT_EQ(len(P1 - P0), 0.0);
    What::deleteObj(p);
    What::deleteObj(h);
    (void)a;
}

// Random NURBS curves onto random oblique planes: OpenCASCADE projects the
// poles along the normal keeping the parametrisation, which is exact.
TEST(CvProjOnPlnEval, MatchesOccProjectOnPlane)
{
    std::mt19937 rng(1919);
    std::uniform_real_distribution<double> U(-1.0, 1.0);
    for (int k = 0; k < 40; ++k) {
        nt::CurveData cd = nt::randomCurve(rng, 3, 5, k % 2 == 1);
        CPntCv3d* cv = held(new CPntCv3d(3, cd.pts, cd.knots, cd.rational ? &cd.w : nullptr));
        Vect3d n(U(rng), U(rng), U(rng));
        if (len(n) < 0.1) n = Vect3d(0, 0, 1);
        const Vers3d nv(n);
        const Pt3d O(U(rng) * 3, U(rng) * 3, U(rng) * 3);
        const PlaneData pl(O, nv, 0.0);
        CvProjOnPln* p = held(new CvProjOnPln(cv, pl, 0));
        ASSERT_TRUE(p->invariant());
        Handle(Geom_Plane) op = new Geom_Plane(gp_Pln(gp_Pnt(O.x, O.y, O.z), gp_Dir(nv.x, nv.y, nv.z)));
        Handle(Geom_Curve) oc = GeomProjLib::ProjectOnPlane(nt::toOcc(cd), op, gp_Dir(nv.x, nv.y, nv.z), true);
        ASSERT_FALSE(oc.IsNull());
        for (int i = 0; i <= 20; ++i) {
            const double t = p->t0() + (p->t1() - p->t0()) * i / 20.0;
            Pt3d P;
            Vect3d d1, d2;
            ASSERT_EQ(p->evalCore(t, &P, &d1, &d2), stOk);
            gp_Pnt Q;
            gp_Vec e1, e2;
            oc->D2(t, Q, e1, e2);
            EXPECT_LT(len(P - Pt3d(Q.X(), Q.Y(), Q.Z())), 1e-10);
            EXPECT_LT(len(d1 - Vect3d(e1.X(), e1.Y(), e1.Z())), 1e-9 * (1.0 + e1.Magnitude()));
            EXPECT_LT(len(d2 - Vect3d(e2.X(), e2.Y(), e2.Z())), 1e-8 * (1.0 + e2.Magnitude()));
            EXPECT_LT(std::fabs(pl.signdist(P)), 1e-12);
        }
        What::deleteObj(p);
        What::deleteObj(cv);
    }
}

// Sharp points of a reversed curve are mirrored into increasing order.
TEST(CvProjOnPlnOps, ReversedSharpPointsAreMirrored)
{
    CPntCv3d* cv = jointedCubic();
    CvProjOnPln* p = held(new CvProjOnPln(cv, PlaneData(Vers3d(0, 1, 0), 1.0, 0.0), 1));
    List<double> fwd, back;
    p->sharpPts(fwd, shAllJoints);
    ASSERT_EQ(fwd.length(), 3);
    EXPECT_DOUBLE_EQ(fwd[0], 1.0);
    EXPECT_DOUBLE_EQ(fwd[2], 4.0);
    p->reverse();
    p->sharpPts(back, shAllJoints);
    ASSERT_EQ(back.length(), 3);
    EXPECT_DOUBLE_EQ(back[0], 6.0);
    EXPECT_DOUBLE_EQ(back[1], 8.0);
    EXPECT_DOUBLE_EQ(back[2], 9.0);
    // Trimming takes base parameters: the reversed piece shows [2, 4] backwards.
    ASSERT_EQ(p->trim(2.0, 4.0), stOk);
    EXPECT_TRUE(p->invariant());
    Pt3d A, B;
    ASSERT_EQ(p->eval(2.0, A), stOk);
    ASSERT_EQ(cv->eval(4.0, B), stOk);
    EXPECT_LT(std::fabs(A.x - B.x) + std::fabs(A.z - B.z), 1e-12);
    EXPECT_NEAR(A.y, -1.0, 1e-12);
    What::deleteObj(p);
    What::deleteObj(cv);
}

// A half circle seen edge-on projects to a segment: straight from the
// samples, planar always; a whole circle doubles back and keeps only its
// closed bit. A shared base curve moves with the projection, and is scaled
// once when two projections sharing it are scaled in one pass.
TEST(CvProjOnPlnOps, MaskSharingAndScale)
{
    Arc3d* circ = held(new Arc3d(Pt3d(1, 2, 3), 2.0, Vers3d::WorldX(), Vers3d::WorldZ(), 0.0, 6.283185307179586,
                                 0.0));
    Arc3d* half = held(new Arc3d(Pt3d(1, 2, 3), 2.0, Vers3d::WorldX(), Vers3d::WorldZ(), 0.0, 3.0, 0.0));
    struct Case {
        const ParamCv3d* cv;
        Vers3d n;
        int mask;
    } cases[] = {{circ, Vers3d(0, 1, 0), 1 + 8}, {circ, Vers3d(0, 0, 1), 1 + 8}, {half, Vers3d(0, 0, 1), 2 + 8},
                 {half, Vers3d(0, 1, 0), 8}};
    for (const Case& c : cases) {
        CvProjOnPln* p = held(new CvProjOnPln(c.cv, PlaneData(c.n, 0.0, 0.0), 0));
        EXPECT_EQ(p->mask(), c.mask) << c.n.x << " " << c.n.y << " " << c.n.z;
        What::deleteObj(p);
    }
    CvProjOnPln* p = held(new CvProjOnPln(circ, PlaneData(Vers3d(0, 0, 1), 0.0, 0.0), 0));
    CvProjOnPln* q = held(new CvProjOnPln(circ, PlaneData(Vers3d(0, 1, 0), 0.0, 0.0), 1));
    CvProjOnPln* q2 = held(new CvProjOnPln(circ, PlaneData(Vers3d(0, 0.6, 0.8), 0.0, 0.0), 1));
    Pt3d before;
    ASSERT_EQ(circ->eval(0.5, before), stOk);
    q->transl(Vect3d(0, 0, 4));
    Pt3d after;
    ASSERT_EQ(circ->eval(0.5, after), stOk);
    EXPECT_LT(len(after - before - Vect3d(0, 0, 4)), 1e-12);
    EXPECT_NE(p->curv(), circ);
    q->reverse();
    {
        GKTransfSharedObjs pass;
        ASSERT_EQ(q->scale(2.0), stOk);
        ASSERT_EQ(q2->scale(2.0), stOk);
    }
    EXPECT_TRUE(q->invariant());
    EXPECT_TRUE(q2->invariant());
    EXPECT_EQ(q->interv(), circ->interv());
    EXPECT_NEAR(circ->semiaxb(), 4.0, 1e-12);
    Pt3d s;
    ASSERT_EQ(q->eval(q->t0(), s), stOk);
    EXPECT_NEAR(s.y, 0.0, 1e-12);
    EXPECT_NEAR(s.x, 2.0 * (1.0 + 2.0), 1e-12);
    // Non-uniform: a new curve over the scaled base curve.
    Status st = stFailure;
    Geom3d* g = p->scale(Vect3d(1.0, 3.0, 1.0), &st);
    ASSERT_TRUE(g);
    EXPECT_EQ(st, stOk);
    CvProjOnPln* ps = CvProjOnPln::cast(g);
    ASSERT_TRUE(ps);
    What::initObj(ps);
    EXPECT_TRUE(ps->invariant());
    for (double f : {0.1, 0.4, 0.8}) {
        const double t = p->t0() + f * (p->t1() - p->t0());
        Pt3d A, B;
        ASSERT_EQ(p->eval(t, A), stOk);
        ASSERT_EQ(ps->eval(t, B), stOk);
        EXPECT_LT(len(B - Pt3d(A.x, 3.0 * A.y, A.z)), 1e-12);
    }
    for (CvProjOnPln* c : {ps, p, q, q2}) What::deleteObj(c);
    What::deleteObj(circ);
    What::deleteObj(half);
}

// The projection of a curve without an exact planar image is the derived
// curve.
TEST(CvProjOnPlnOps, ProjectionEntryBuildsIt)
{
    CvOnSrf* h = helix(1.5, 1.0, 0.3, 9.0);
    ParamCv3d* out = nullptr;
    int changed = 0;
    ASSERT_EQ(gkCurveProjOnPln(h, PlaneData(Vers3d(0, 0, 1), -1.0, 0.0), out, changed, nullptr), stOk);
    ASSERT_TRUE(out);
    What::initObj(out);
    EXPECT_TRUE(out->isA(clCvProjOnPln));
    Pt3d P;
    ASSERT_EQ(out->eval(2.0, P), stOk);
    EXPECT_NEAR(P.z, 1.0, 1e-12);
    EXPECT_NEAR(std::hypot(P.x, P.y), 1.5, 1e-12);
    What::deleteObj(out);
    What::deleteObj(h);
}

// Store, load, store: the same bytes; two projections of one shared base
// curve still share it.
TEST(CvProjOnPlnStore, RoundTripKeepsSharing)
{
    CPntCv3d* cv = jointedCubic();
    CvProjOnPln* a = held(new CvProjOnPln(cv, PlaneData(Vers3d(0, 0, 1), 0.5, 0.0), 1));
    CvProjOnPln* b = held(new CvProjOnPln(cv, PlaneData(Vers3d(0.6, 0, 0.8), -1.0, 0.0), 1));
    b->reverse();
    What::deleteObj(cv);
    std::vector<What*> out = dt::reloadSame({a, b});
    ASSERT_EQ(out.size(), 2u);
    CvProjOnPln* la = CvProjOnPln::cast(out[0]);
    CvProjOnPln* lb = CvProjOnPln::cast(out[1]);
    ASSERT_TRUE(la && lb);
    EXPECT_TRUE(la->invariant() && lb->invariant());
    EXPECT_EQ(la->curv(), lb->curv());
    EXPECT_EQ(lb->isReversed(), 1);
    for (double t : {0.0, 3.3, 10.0}) {
        Pt3d p, q;
        ASSERT_EQ(b->eval(t, p), stOk);
        ASSERT_EQ(lb->eval(t, q), stOk);
        EXPECT_EQ(len(p - q), 0.0);
    }
    for (What* w : out) What::deleteObj(w);
    What::deleteObj(a);
    What::deleteObj(b);
}

// Damaged records are refused with 5004 and nothing kept; the undamaged
// record loads.
TEST(CvProjOnPlnStore, BrokenRecordsAreRefused)
{
    CPntCv3d* cv = jointedCubic();
    CvProjOnPln* p = held(new CvProjOnPln(cv, PlaneData(Vers3d(0, 0, 1), 0.5, 0.0), 1));
    p->reverse();
    Line2d* line = held(new Line2d(Pt2d(1, 2), Vers2d(1, 0), 4.0, 0.0, 0.0));
    using Damage = std::function<void(kt::RecordingStream&)>;
    struct Case {
        const char* name;
        Damage damage;
        Status want;
    } cases[] = {
        {"intact", [](kt::RecordingStream&) {}, stOk},
        {"reversed flag 2",
         [](kt::RecordingStream& r) {
             // The plane's distance 0.5 and error, then the flag.
             for (size_t i = 0; i + 2 < r.entries.size(); ++i)
                 if (r.entries[i].type == "double" && r.entries[i].value == 0.5 && r.entries[i + 1].type == "float" &&
                     r.entries[i + 2].type == "int") {
                     r.entries[i + 2].value = 2;
                     return;
                 }
             ADD_FAILURE();
         },
         stReadError},
        {"NaN plane distance",
         [](kt::RecordingStream& r) {
             for (auto& e : r.entries)
                 if (e.type == "double" && e.value == 0.5) {
                     e.value = std::nan("");
                     return;
                 }
             ADD_FAILURE();
         },
         stReadError},
        {"base curve is a 2D line",
         [](kt::RecordingStream& r) {
             const unsigned line = dt::headerId(r, clLine2d), base = dt::headerId(r, clCPntCv3d);
             // The reference: the base curve's id not followed by its class.
             for (size_t i = 0; i + 1 < r.entries.size(); ++i)
                 if (r.entries[i].type == "uint" && r.entries[i].value == base &&
                     !(r.entries[i + 1].type == "int" && r.entries[i + 1].value == static_cast<int>(clCPntCv3d))) {
                     r.entries[i].value = line;
                     return;
                 }
             ADD_FAILURE();
         },
         stReadError},
    };
    for (const Case& c : cases) EXPECT_EQ(dt::loadDamaged(p, line, c.damage), c.want) << c.name;
    What::deleteObj(p);
    What::deleteObj(line);
    What::deleteObj(cv);
}
