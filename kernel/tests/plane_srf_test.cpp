// The plane surface: evaluation, inversion on skewed axes, projections
// against OpenCASCADE's Geom_Plane, edges, images of parameter-plane
// curves, transformations of shared records, persistence (current and
// older layouts) and the older patch record.
#include <gtest/gtest.h>

#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <Geom_Plane.hxx>
#include <gp_Pln.hxx>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <random>

#include "containers/array.h"
#include "kernel/base/box.h"
#include "kernel/base/loader.h"
#include "kernel/base/plane_data.h"
#include "kernel/base/pt_uv.h"
#include "kernel/base/saver.h"
#include "kernel/base/transf3d.h"
#include "kernel/curves/arc2d.h"
#include "kernel/curves/arc3d.h"
#include "kernel/curves/line2d.h"
#include "kernel/curves/line3d.h"
#include "kernel/legacy/legacy_records.h"
#include "kernel/nurbs/cpnt_cv2d.h"
#include "kernel/nurbs/cpnt_cv3d.h"
#include "kernel/nurbs/cpnt_srf.h"
#include "kernel/solvers/surface_projection.h"
#include "kernel/surfaces/plane_srf.h"
#include "test_streams.h"

namespace {

constexpr double kPi = 3.141592653589793;

double dist(const Pt3d& a, const Pt3d& b) { return std::sqrt((a - b).sqnorm()); }

// A plane whose axes meet at 60 degrees, tilted in space.
PlaneSrf* skewPlane()
{
    const Vers3d u(1, 2, 2);
    const Vers3d w(cross(u, Vect3d(0, 0, 1)));
    const Vers3d v(u * std::cos(kPi / 3) + w * std::sin(kPi / 3));
    PlaneSrf* s = new PlaneSrf(Pt3d(1, -2, 3), u * 4.0, v * 5.0);
    What::initObj(s);
    return s;
}

struct Holder {
    PlaneSrf* s;
    ~Holder() { What::deleteObj(s); }
};

} // namespace

TEST(PlaneSrf, AxisAlignedPlane)
{
    const Pt3d O(1, 2, 3);
    Holder h{new PlaneSrf(O, Vect3d(2, 0, 0), Vect3d(0, 3, 0))};
    What::initObj(h.s);
    PlaneSrf& s = *h.s;
    ASSERT_TRUE(s.invariant());
    const Box2d d = s.domain();
    EXPECT_EQ(d.u0(), 0.0);
    EXPECT_EQ(d.u1(), 2.0);
    EXPECT_EQ(d.v1(), 3.0);
    double lu = 0, lv = 0;
    s.tanLen(Pt2d(0.5, 0.5), lu, lv);
    EXPECT_EQ(lu, 1.0);
    EXPECT_EQ(lv, 1.0);
    Pt3d p;
    ASSERT_EQ(s.eval(Pt2d(1, 1), p), stOk);
    EXPECT_LT(dist(p, Pt3d(2, 3, 3)), 1e-15);
    EXPECT_EQ(s.mask(), 0);
    EXPECT_TRUE(s.isUPerpToV());
    EXPECT_EQ(s.isPlanar(), ptPlanar);
    PlaneData pl;
    s.getCoef(pl);
    EXPECT_NEAR(pl.d, -3.0, 1e-15);
    EXPECT_NEAR(s.signdist(Pt3d(0, 0, 10)), 7.0, 1e-14);
    const Box3d b = s.bBox();
    EXPECT_NEAR(b.x0(), 1.0, 1e-9);
    EXPECT_NEAR(b.x1(), 3.0, 1e-9);
    EXPECT_NEAR(b.y1(), 5.0, 1e-9);
    // Edges run around the domain counter-clockwise.
    const Pt3d corners[4] = {Pt3d(1, 2, 3), Pt3d(3, 2, 3), Pt3d(3, 5, 3), Pt3d(1, 5, 3)};
    for (int side = 0; side < 4; ++side) {
        ParamCv3d* e = s.creaOrigEdge(side);
        ASSERT_NE(e, nullptr);
        What::initObj(e);
        Pt3d a, z;
        e->eval(e->t0(), a);
        e->eval(e->t1(), z);
        EXPECT_LT(dist(a, corners[side]), 1e-14) << side;
        EXPECT_LT(dist(z, corners[(side + 1) % 4]), 1e-14) << side;
        What::deleteObj(e);
    }
    EXPECT_EQ(s.creaOrigEdge(4), nullptr);
}

// Skewed axes: the inversion of S(u, v) returns (u, v), and the feet of
// points off the plane are those of Geom_Plane.
TEST(PlaneSrf, SkewAxesInversionAndOccFeet)
{
    Holder h{skewPlane()};
    PlaneSrf& s = *h.s;
    ASSERT_TRUE(s.invariant());
    EXPECT_FALSE(s.isUPerpToV());
    Vers3d U, V;
    s.getVers(U, V);
    EXPECT_NEAR(dot(U, V), 0.5, 1e-15);
    const Pt3d O = s.orig();
    const Vers3d n = s.norm();
    Handle(Geom_Plane) occ = new Geom_Plane(gp_Pln(gp_Pnt(O.x, O.y, O.z), gp_Dir(n.x, n.y, n.z)));
    std::mt19937 rng(60);
    std::uniform_real_distribution<double> uu(-20.0, 20.0), hh(-5.0, 5.0);
    for (int k = 0; k < 1000; ++k) {
        const double u = uu(rng), v = uu(rng);
        Pt3d p;
        s.eval(Pt2d(u, v), p);
        PtUV q(&s);
        s.projExt(p, q);
        EXPECT_NEAR(q.u(), u, 1e-12);
        EXPECT_NEAR(q.v(), v, 1e-12);
        // Off the plane: the foot is the orthogonal one.
        const Pt3d off = p + n * hh(rng);
        PSPt res(&s);
        const Status st = s.proj(off, res, nullptr, psmExtended, 0.0);
        EXPECT_TRUE(st == stOk || st == stProjOutside);
        GeomAPI_ProjectPointOnSurf op(gp_Pnt(off.x, off.y, off.z), occ);
        ASSERT_GE(op.NbPoints(), 1);
        const gp_Pnt f = op.NearestPoint();
        EXPECT_LT(dist(res.pt, Pt3d(f.X(), f.Y(), f.Z())), 1e-11);
        EXPECT_NEAR(res.uv.u(), u, 1e-11);
        if (k < 50) {
            EXPECT_NEAR(s.minDist(off, nullptr, nullptr, 1), op.LowerDistance(), 1e-11);
        }
    }
}

TEST(PlaneSrf, ProjectionStatuses)
{
    Holder h{new PlaneSrf(Pt3d(0, 0, 0), Vect3d(2, 0, 0), Vect3d(0, 3, 0))};
    What::initObj(h.s);
    PlaneSrf& s = *h.s;
    // Outside the domain in mode 1: 9002 with the foot filled.
    PSPt res(&s);
    EXPECT_EQ(s.proj(Pt3d(5, 1, 4), res, nullptr, psmExtended, 0.0), stProjOutside);
    EXPECT_LT(dist(res.pt, Pt3d(5, 1, 0)), 1e-15);
    EXPECT_DOUBLE_EQ(res.uv.u(), 5.0);
    SrfUVN fr;
    EXPECT_EQ(s.proj(Pt3d(1, 1, 4), res, fr, nullptr, psmDomain), stOk);
    EXPECT_EQ(fr.n, Vect3d(0, 0, 1));
    // Along a direction: ahead of the point in mode 2 is refused, a mode 3
    // is not supported, a parallel direction finds nothing.
    EXPECT_EQ(s.projDir(Pt3d(1, 1, -4), Vers3d(0, 0, 1), res, nullptr, psmDirBehind), stProjModeUnsupported);
    EXPECT_EQ(s.projDir(Pt3d(1, 1, 4), Vers3d(0, 0, 1), res, nullptr, psmDirBehind), stOk);
    EXPECT_LT(dist(res.pt, Pt3d(1, 1, 0)), 1e-15);
    EXPECT_EQ(s.projDir(Pt3d(1, 1, 4), Vers3d(0, 0, 1), res, nullptr, psmDirFirstHit), stProjModeUnsupported);
    EXPECT_EQ(s.projDir(Pt3d(1, 1, 4), Vers3d(1, 0, 0), res, nullptr, psmDomain), stProjFailed);
    EXPECT_EQ(s.projDir(Pt3d(1, 7, 4), Vers3d(0, 0, -1), res, nullptr, psmDomain), stProjOutside);
    // Parameters of a point with the on-plane check.
    PtUV q(&s);
    EXPECT_EQ(s.ptPar(Pt3d(1, 1, 0.5), q, 1), stPointNotOnSurface);
    EXPECT_EQ(s.ptPar(Pt3d(1, 1, 0), q, 1), stOk);
    EXPECT_DOUBLE_EQ(q.v(), 1.0);
}

TEST(PlaneSrf, UnboundedPlaneAndPlaneRecords)
{
    Holder h{new PlaneSrf()};
    What::initObj(h.s);
    EXPECT_TRUE(h.s->isDomainInfinite());
    EXPECT_TRUE(h.s->bBox().isEmpty());
    EXPECT_EQ(h.s->mask(), 0);
    // The bounded plane of the record x = 3 starts on the x axis.
    PlaneSrf* p = gkCreatePlanefromCoef(PlaneData(Vers3d::WorldX(), -3.0, 0.0), 2.0, 4.0);
    ASSERT_NE(p, nullptr);
    What::initObj(p);
    EXPECT_LT(dist(p->orig(), Pt3d(3, 0, 0)), 1e-15);
    EXPECT_DOUBLE_EQ(p->domain().u1(), 2.0);
    EXPECT_DOUBLE_EQ(p->domain().v1(), 4.0);
    EXPECT_NEAR(std::fabs(p->norm().x), 1.0, 1e-15);
    What::deleteObj(p);
    // Centred on a point.
    p = gkCreatePlanefromCoef(PlaneData(Vers3d::WorldZ(), -1.0, 0.0), Pt3d(5, 5, 1), 2.0, 2.0);
    ASSERT_NE(p, nullptr);
    What::initObj(p);
    Pt3d c;
    p->eval(Pt2d(1, 1), c);
    EXPECT_LT(dist(c, Pt3d(5, 5, 1)), 1e-14);
    What::deleteObj(p);
}

// Images of parameter-plane curves: a circle becomes an Arc3d on
// perpendicular axes only.
TEST(PlaneSrf, ImageOfAParameterCircle)
{
    Holder h{new PlaneSrf(Pt3d(1, 1, 1), Vect3d(0, 4, 0), Vect3d(0, 0, 4))};
    What::initObj(h.s);
    for (int rev : {0, 1}) {
        Arc2d a(Pt2d(2, 2), 1.0, Vers2d(1, 0), rev, 0.0, 2.0, 0.0);
        ParamCv3d* c = h.s->creaCv3d(a);
        ASSERT_NE(c, nullptr);
        What::initObj(c);
        ASSERT_NE(Arc3d::cast(c), nullptr);
        for (double t : {0.0, 0.7, 2.0}) {
            Pt2d q;
            a.eval(t, q);
            Pt3d expect, got;
            h.s->eval(q, expect);
            c->eval(t, got);
            EXPECT_LT(dist(expect, got), 1e-14) << rev << " " << t;
        }
        What::deleteObj(c);
    }
    Holder sk{skewPlane()};
    Arc2d a(Pt2d(2, 2), 1.0, Vers2d(1, 0), 0, 0.0, 2.0, 0.0);
    ParamCv3d* c = sk.s->creaCv3d(a);
    if (c) {
        What::initObj(c);
        EXPECT_EQ(Arc3d::cast(c), nullptr);
        What::deleteObj(c);
    }
}

// Shared records: a motion through one plane moves its sharer; uniform
// scaling in one pass scales the record once; the non-uniform scale is a
// new plane on its own record.
TEST(PlaneSrf, SharedRecordTransformations)
{
    Holder a{new PlaneSrf(Pt3d(1, 0, 0), Vect3d(1, 0, 0), Vect3d(0, 1, 0))};
    What::initObj(a.s);
    Holder b{new PlaneSrf(*a.s, 1)};
    What::initObj(b.s);
    ASSERT_EQ(a.s->dat(), b.s->dat());
    a.s->transl(Vect3d(0, 0, 2));
    EXPECT_DOUBLE_EQ(b.s->orig().z, 2.0);
    {
        GKTransfSharedObjs pass;
        EXPECT_EQ(a.s->scale(3.0), stOk);
        EXPECT_EQ(b.s->scale(3.0), stOk);
    }
    EXPECT_DOUBLE_EQ(a.s->orig().x, 3.0);
    EXPECT_DOUBLE_EQ(a.s->orig().z, 6.0);
    EXPECT_DOUBLE_EQ(a.s->domain().u1(), 3.0);
    Status st = stFailure;
    Geom3d* g = a.s->scale(Vect3d(2, 1, 1), &st);
    ASSERT_NE(g, nullptr);
    What::initObj(g);
    PlaneSrf* p = PlaneSrf::cast(g);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(st, stOk);
    EXPECT_NE(p->dat(), a.s->dat());
    EXPECT_DOUBLE_EQ(p->domain().u1(), 6.0);
    EXPECT_DOUBLE_EQ(p->orig().x, 6.0);
    EXPECT_TRUE(p->invariant());
    What::deleteObj(g);
}

TEST(PlaneSrf, StoreAndReload)
{
    kt::RecordingStream rec;
    {
        Holder a{skewPlane()};
        Holder b{new PlaneSrf(*a.s, 1)};
        What::initObj(b.s);
        Saver s(&rec);
        s.startSave();
        ASSERT_EQ(a.s->store(&s, 1), stOk);
        ASSERT_EQ(b.s->store(&s, 1), stOk);
        s.endSave();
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
    PlaneSrf* a = PlaneSrf::cast(w[0]);
    PlaneSrf* b = PlaneSrf::cast(w[1]);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->dat(), b->dat());
    EXPECT_EQ(a->dat()->getUsedCount(), 2);
    EXPECT_TRUE(a->invariant());
    Holder ref{skewPlane()};
    Pt3d p, q;
    a->eval(Pt2d(1.5, 2.5), p);
    ref.s->eval(Pt2d(1.5, 2.5), q);
    EXPECT_EQ(dist(p, q), 0.0);
    for (What* x : w) What::deleteObj(x);
}

// A record written before version 0.4 holds its origin as a whole point.
TEST(PlaneSrf, OlderRecordLayout)
{
    kt::RecordingStream rec;
    rec.put(0);  // use count
    rec.put(0);  // the point's use count
    rec.put(1.0);
    rec.put(2.0);
    rec.put(3.0);
    rec.put(1e-6f);  // the point's error
    for (double c : {1.0, 0.0, 0.0, 0.0, 1.0, 0.0}) rec.put(c);
    rec.rewind();
    const float saved = Zoda::loadingVersion;
    Zoda::loadingVersion = 0.3f;
    Status st = stOk;
    LoaderP loader(&rec, st);
    PlaneSrfDat* d = new PlaneSrfDat(loader.LoaderPtr(), st);
    Zoda::loadingVersion = saved;
    EXPECT_EQ(st, stOk);
    EXPECT_EQ(d->orig.z, 3.0);
    EXPECT_EQ(d->v.y, 1.0);
    delete d;
}

TEST(PlaneSrf, OlderPatchRecord)
{
    Holder h{new PlaneSrf(Pt3d(1, 2, 3), Vect3d(2, 0, 0), Vect3d(0, 0, 5))};
    What::initObj(h.s);
    _surf_s r{};
    ASSERT_EQ(h.s->ParamSrf::yr40get(r), stOk);
    Holder back{new PlaneSrf()};
    What::initObj(back.s);
    ASSERT_EQ(back.s->ParamSrf::yr40mod(r), stOk);
    EXPECT_DOUBLE_EQ(back.s->domain().u1(), 2.0);
    EXPECT_DOUBLE_EQ(back.s->domain().v1(), 5.0);
    Pt3d p;
    back.s->eval(Pt2d(1, 1), p);
    EXPECT_LT(dist(p, Pt3d(2, 2, 4)), 1e-6);
    // Not a parallelogram: refused, nothing changed.
    r.net[1][1][0] += 1.0f;
    EXPECT_EQ(back.s->ParamSrf::yr40mod(r), stYr40BadRecord);
    EXPECT_DOUBLE_EQ(back.s->domain().v1(), 5.0);
}

// The bilinear NURBS form evaluates as the plane over the whole domain
// (skewed axes); an unbounded plane has none.
TEST(PlaneSrf, NurbsFormEvaluatesIdentically)
{
    Holder h{skewPlane()};
    Status st = stFailure;
    double err = 0;
    {
        Holder t{new PlaneSrf(*h.s, 0)};
        What::initObj(t.s);
        CPntSrf* n = t.s->convToNurbs(0.001, st, err, 0, 0, 0);
        ASSERT_NE(n, nullptr);
        What::initObj(n);
        EXPECT_EQ(st, stOk);
        const Box2d d = t.s->domain();
        std::mt19937 rng(5);
        std::uniform_real_distribution<double> uu(0.0, 1.0);
        for (int k = 0; k < 200; ++k) {
            const Pt2d q(d.u0() + uu(rng) * (d.u1() - d.u0()), d.v0() + uu(rng) * (d.v1() - d.v0()));
            Pt3d a, b;
            ASSERT_EQ(t.s->eval(q, a), stOk);
            ASSERT_EQ(n->eval(q, b), stOk);
            EXPECT_LT(dist(a, b), 1e-13);
        }
        What::deleteObj(n);
    }
    Holder u{new PlaneSrf()};
    What::initObj(u.s);
    EXPECT_EQ(u.s->convToNurbs(0.001, st, err, 0, 0, 0), nullptr);
    EXPECT_EQ(st, stFailure);
}

// A parameter-plane line maps to the 3D line between the images of its ends,
// on skewed axes too.
TEST(PlaneSrf, ImageOfAParameterLine)
{
    Holder h{skewPlane()};
    Line2d l(Pt2d(0.5, 0.5), Pt2d(3, 2), 0.0, 0.0);
    ParamCv3d* c = h.s->creaCv3d(l);
    ASSERT_NE(c, nullptr);
    What::initObj(c);
    ASSERT_NE(Line3d::cast(c), nullptr);
    Pt3d a, b, ea, eb;
    c->eval(c->t0(), a);
    c->eval(c->t1(), b);
    h.s->eval(Pt2d(0.5, 0.5), ea);
    h.s->eval(Pt2d(3, 2), eb);
    EXPECT_LT(dist(a, ea), 1e-13);
    EXPECT_LT(dist(b, eb), 1e-13);
    What::deleteObj(c);
}

// A parameter-plane NURBS curve maps to a NURBS curve through the images
// of its control points: the same points as the plane of the curve.
TEST(PlaneSrf, ImageOfAParameterNurbsCurve)
{
    Holder h{skewPlane()};
    Array<Pt2d> pts(3);
    pts[0] = Pt2d(1, 0);
    pts[1] = Pt2d(1, 1);
    pts[2] = Pt2d(0, 1);
    Array<double> kn(4), w(3);
    kn[0] = kn[1] = 0.0;
    kn[2] = kn[3] = 1.0;
    w[0] = 1.0;
    w[1] = std::sqrt(0.5);
    w[2] = 1.0;
    CPntCv2d* c2 = new CPntCv2d(2, pts, kn, &w);
    What::initObj(c2);
    ParamCv3d* c3 = h.s->creaCv3d(*c2);
    ASSERT_NE(c3, nullptr);
    What::initObj(c3);
    ASSERT_NE(CPntCv3d::cast(c3), nullptr);
    for (int k = 0; k <= 20; ++k) {
        const double t = k / 20.0;
        Pt2d q;
        c2->eval(t, q);
        Pt3d a, b;
        h.s->eval(q, a);
        c3->eval(t, b);
        EXPECT_LT(dist(a, b), 1e-13) << t;
    }
    What::deleteObj(c3);
    What::deleteObj(c2);
}

// Fitting the domain to a geometry: one whose projection lies inside leaves
// the domain as it is; one that overlaps it makes the domain exactly its
// projection widened by twice the larger error.
TEST(PlaneSrf, DomainFitToAGeometry)
{
    Holder h{new PlaneSrf(Pt3d(0, 0, 0), Vect3d(10, 0, 0), Vect3d(0, 10, 0))};
    What::initObj(h.s);
    Line3d inside(Pt3d(1, 1, 0), Pt3d(3, 2, 0), 0.0, 0.0);
    gkExtPlnToBBox(inside, *h.s);
    EXPECT_EQ(h.s->domain().u0(), 0.0);
    EXPECT_EQ(h.s->domain().u1(), 10.0);
    EXPECT_EQ(h.s->domain().v1(), 10.0);
    Line3d over(Pt3d(8, 8, 1), Pt3d(12, 9, 1), 0.0, 0.0);
    // The widening uses the errors before the fit (the fitted plane's error
    // may grow with its new box).
    const double w = 2.0 * std::max(static_cast<double>(over.error()), static_cast<double>(h.s->error()));
    gkExtPlnToBBox(over, *h.s);
    // The corners of the geometry's box projected (each parameter point
    // summed with its error), widened: within the errors of the ends.
    const Box3d gb = over.bBox();
    EXPECT_LE(h.s->domain().u0(), gb.x0() - w);
    EXPECT_GE(h.s->domain().u1(), gb.x1() + w);
    EXPECT_NEAR(h.s->domain().u0(), 8.0, 1e-9);
    EXPECT_NEAR(h.s->domain().u1(), 12.0, 1e-9);
    EXPECT_NEAR(h.s->domain().v0(), 8.0, 1e-9);
    EXPECT_NEAR(h.s->domain().v1(), 9.0, 1e-9);
    EXPECT_TRUE(h.s->invariant());
}

// Rigid changes move the record (and every sharer); the older patch net
// builds the same plane.
TEST(PlaneSrf, MotionAndOlderPatchConstructor)
{
    Holder h{new PlaneSrf(Pt3d(1, 2, 3), Vect3d(2, 0, 0), Vect3d(0, 3, 0))};
    What::initObj(h.s);
    const Mot3d m(Vers3d::WorldY(), -Vers3d::WorldX(), Vers3d::WorldZ(), Pt3d(10, 0, 0));
    h.s->move(m);
    Pt3d p;
    h.s->eval(Pt2d(1, 1), p);
    // (2, 3, 3) turned by 90 degrees about z and moved by (10, 0, 0).
    EXPECT_LT(dist(p, Pt3d(7, 2, 3)), 1e-13);
    EXPECT_TRUE(h.s->invariant());
    const Box3d b = h.s->bBox();
    EXPECT_NEAR(b.x0(), 5.0, 1e-9);
    EXPECT_NEAR(b.x1(), 8.0, 1e-9);

    float net[2][100][4] = {};
    const float pts[2][2][4] = {{{1, 2, 3, 1}, {3, 2, 3, 1}}, {{1, 5, 3, 1}, {3, 5, 3, 1}}};
    for (int r = 0; r < 2; ++r)
        for (int k = 0; k < 2; ++k)
            for (int c = 0; c < 4; ++c) net[r][k][c] = pts[r][k][c] * 2.0f;  // homogeneous, w = 2
    Holder g{new PlaneSrf(4, net)};
    What::initObj(g.s);
    EXPECT_DOUBLE_EQ(g.s->domain().u1(), 2.0);
    EXPECT_DOUBLE_EQ(g.s->domain().v1(), 3.0);
    g.s->eval(Pt2d(1, 1), p);
    EXPECT_LT(dist(p, Pt3d(2, 3, 3)), 1e-6);
}

namespace {

// A plane whose test can mark one side of its domain degenerate.
class MarkablePlane : public PlaneSrf {
public:
    using PlaneSrf::PlaneSrf;
    void markSide(int side)
    {
        if (side == 0) setDegenU0T();
        if (side == 1) setDegenV0T();
        if (side == 2) setDegenU1T();
        if (side == 3) setDegenV1T();
    }
};

} // namespace

// The plane's invariant refuses a side marked degenerate, whichever it is;
// the lengths of the sides themselves do not decide.
TEST(PlaneSrf, InvariantRefusesADegenerateSide)
{
    for (int side = 0; side < 4; ++side) {
        MarkablePlane p(Pt3d(1, -2, 3), Vect3d(4, 0, 0), Vect3d(1, 5, 0));
        ASSERT_TRUE(p.invariant());
        p.markSide(side);
        EXPECT_FALSE(p.invariant()) << side;
    }
    PlaneSrf thin(Pt3d(0, 0, 0), Vect3d(1e-13, 0, 0), Vect3d(0, 1, 0));
    EXPECT_TRUE(thin.invariant());
}
