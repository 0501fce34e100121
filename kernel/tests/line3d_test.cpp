// The three-dimensional line: parametrisation, box and masks, projections,
// plane crossing (against OpenCASCADE), transformations of shared records,
// persistence and the older record form.
#include <gtest/gtest.h>

#include <GeomAPI_IntCS.hxx>
#include <Geom_Line.hxx>
#include <Geom_Plane.hxx>
#include <gp_Pln.hxx>

#include <cfloat>
#include <cmath>

#include "containers/array.h"
#include "containers/list.h"
#include "kernel/base/box.h"
#include "kernel/base/csi_pt.h"
#include "kernel/base/dbl_e.h"
#include "kernel/base/loader.h"
#include "kernel/base/plane_data.h"
#include "kernel/base/saver.h"
#include "kernel/base/transf3d.h"
#include "kernel/curves/line3d.h"
#include "kernel/legacy/legacy_records.h"
#include "kernel/nurbs/cpnt_cv3d.h"
#include "test_streams.h"

namespace {

double dist(const Pt3d& a, const Pt3d& b) { return std::sqrt((a - b).sqnorm()); }

} // namespace

TEST(Line3d, DefaultLine)
{
    Line3d l;
    EXPECT_TRUE(l.invariant());
    EXPECT_TRUE(l.isLine());
    EXPECT_FALSE(l.isDegen());
    EXPECT_TRUE(l.isIntervInfinite());
    EXPECT_FLOAT_EQ(l.error(), static_cast<float>(2.220446049250313e-12));
    const Box3d b = l.bBox();
    EXPECT_EQ(b.x0(), -DBL_MAX);
    EXPECT_EQ(b.z1(), DBL_MAX);
}

// The segment from (0,0,0) to (1,1,0) starting at t0 = 2: the first point at
// 2, the second at 2 + sqrt 2, the box the two points grown by the error.
TEST(Line3d, TwoPointSegmentWithStartParameter)
{
    const Pt3d p1(0, 0, 0, 1e-9), p2(1, 1, 0, 1e-9);
    Line3d l(p1, p2, 0.0, 2.0);
    ASSERT_TRUE(l.invariant());
    EXPECT_DOUBLE_EQ(l.t0(), 2.0);
    EXPECT_DOUBLE_EQ(l.t1(), 2.0 + std::sqrt(2.0));
    Pt3d a, b;
    l.eval(2.0, a);
    l.eval(2.0 + std::sqrt(2.0), b);
    EXPECT_LT(dist(a, p1), 1e-15);
    EXPECT_LT(dist(b, p2), 1e-15);
    const double e = l.error();
    EXPECT_FLOAT_EQ(static_cast<float>(e), 1e-9f);
    const Box3d bb = l.bBox();
    EXPECT_NEAR(bb.x0(), -e, 1e-15);
    EXPECT_NEAR(bb.x1(), 1 + e, 1e-15);
    EXPECT_NEAR(bb.y0(), -e, 1e-15);
    EXPECT_NEAR(bb.y1(), 1 + e, 1e-15);
    EXPECT_NEAR(bb.z0(), -e, 1e-15);
    EXPECT_NEAR(bb.z1(), e, 1e-15);
    EXPECT_DOUBLE_EQ(l.length(), std::sqrt(2.0));
    // Shorter than its error: degenerate.
    Line3d tiny(Pt3d(0, 0, 0, 1e-3), Pt3d(1e-4, 0, 0, 1e-3), 0.0, 0.0);
    EXPECT_TRUE(tiny.isDegen());
    // Coincident points still give a unit direction, never a NaN one.
    Line3d zero(Pt3d(1, 1, 1), Pt3d(1, 1, 1), 0.0, 0.0);
    EXPECT_TRUE(zero.vers().invariant());
    EXPECT_TRUE(zero.isDegen());
}

TEST(Line3d, TablesAndDerivatives)
{
    Line3d l(Pt3d(1, 2, 3), Vect3d(0, 3, 4));
    EXPECT_EQ(l.nPtTab(pcnDefault), 2);
    EXPECT_EQ(l.nPtTab(pcnProj), 3);
    EXPECT_EQ(l.nPtTab(pcnFine), 25);
    EXPECT_EQ(l.nPtTab(pcnShapeTest), 20);
    EXPECT_EQ(l.nPtTab(pcnCoarse), 2);
    Pt3d p;
    Vect3d d1, d2, d3, d4;
    ASSERT_EQ(l.evalPtDers(2.5, &p, &d1, &d2, &d3, &d4), stOk);
    EXPECT_LT(dist(p, Pt3d(1, 3.5, 5)), 1e-15);
    EXPECT_EQ(d1, Vect3d(0, 0.6, 0.8));
    EXPECT_EQ(d2.sqnorm() + d3.sqnorm() + d4.sqnorm(), 0.0);
    Vers3d n;
    EXPECT_EQ(l.evalNorm(1.0, p, d1, n), stZeroCurvature);
    // The interval position with the end test at the midpoint.
    EXPECT_EQ(l.isTIn(2.5, 1e-9), ttInside);
    EXPECT_EQ(l.isTIn(0.0, 1e-9), ttAtStart);
    EXPECT_EQ(l.isTIn(5.0, 1e-9), ttAtEnd);
    EXPECT_EQ(l.isTIn(-1.0, 1e-9), ttBefore);
    EXPECT_EQ(l.isTIn(6.0, 1e-9), ttAfter);
}

// The plane crossing of the z axis: one point at t = 5 against z = 5 (as
// GeomAPI_IntCS finds), a side status for x = 1, an overlap for x = 0.
TEST(Line3d, PlaneCrossing)
{
    Line3d zAxis(Pt3d(0, 0, 0), Vers3d::WorldZ());
    {
        List<CSIPt> pts;
        ASSERT_EQ(zAxis.xSect(PlaneData(Vers3d::WorldZ(), -5.0, 0.0), pts, 0), stOk);
        ASSERT_EQ(pts.length(), 1);
        EXPECT_DOUBLE_EQ(pts[0].t, 5.0);
        Handle(Geom_Line) ol = new Geom_Line(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1));
        Handle(Geom_Plane) op = new Geom_Plane(gp_Pln(gp_Pnt(0, 0, 5), gp_Dir(0, 0, 1)));
        GeomAPI_IntCS inter(ol, op);
        ASSERT_TRUE(inter.IsDone());
        ASSERT_EQ(inter.NbPoints(), 1);
        const gp_Pnt q = inter.Point(1);
        EXPECT_LT(dist(pts[0].pt, Pt3d(q.X(), q.Y(), q.Z())), 1e-12);
        double u = 0, v = 0, w = 0;
        inter.Parameters(1, u, v, w);
        EXPECT_NEAR(w, pts[0].t, 1e-12);
    }
    {
        List<CSIPt> pts;
        EXPECT_EQ(zAxis.xSect(PlaneData(Vers3d::WorldX(), -1.0, 0.0), pts, 0), stAllBelowPlane);
        EXPECT_EQ(zAxis.xSect(PlaneData(Vers3d::WorldX(), 1.0, 0.0), pts, 0), stAllAbovePlane);
        EXPECT_EQ(pts.length(), 0);
    }
    {
        List<CSIPt> pts;
        Line3d seg(Pt3d(0, 0, -1), Vect3d(0, 0, 4));
        ASSERT_EQ(seg.xSect(PlaneData(Vers3d::WorldX(), 0.0, 0.0), pts, 0), stOk);
        ASSERT_EQ(pts.length(), 2);
        EXPECT_EQ(pts[0].fl, 2);
        EXPECT_EQ(pts[1].fl, 3);
        EXPECT_DOUBLE_EQ(pts[0].pt.z, -1.0);
        EXPECT_DOUBLE_EQ(pts[1].pt.z, 3.0);
    }
    {
        // The segment test of the bounded form.
        Line3d seg(Pt3d(0, 0, 0), Vect3d(0, 0, 4));
        List<CSIPt> pts;
        ASSERT_EQ(seg.xSect(PlaneData(Vers3d::WorldZ(), -1.0, 0.0), pts, 1), stOk);
        ASSERT_EQ(pts.length(), 1);
        EXPECT_NEAR(pts[0].t, 1.0, 1e-15);
        EXPECT_EQ(seg.xSect(PlaneData(Vers3d::WorldZ(), -9.0, 0.0), pts, 1), stAllBelowPlane);
        // An unbounded line has no segment to test: the line test answers.
        List<CSIPt> one;
        ASSERT_EQ(zAxis.xSect(PlaneData(Vers3d::WorldZ(), -5.0, 0.0), one, 1), stOk);
        ASSERT_EQ(one.length(), 1);
        EXPECT_DOUBLE_EQ(one[0].t, 5.0);
    }
}

TEST(Line3d, Projections)
{
    Line3d l(Pt3d(0, 0, 0), Vect3d(10, 0, 0));
    double t = 0;
    Pt3d q;
    EXPECT_EQ(l.proj(Pt3d(3, 4, 0), t, q, 1, 0), stOk);
    EXPECT_DOUBLE_EQ(t, 3.0);
    EXPECT_EQ(l.proj(Pt3d(12, 4, 0), t, q, 1, 0), stProjOutside);
    EXPECT_DOUBLE_EQ(q.x, 12.0);
    // Along a direction parallel to the line from a point off it: none.
    EXPECT_EQ(l.projDir(Pt3d(1, 1, 0), Vers3d::WorldX(), q, t, 0), stProjFailed);
    // Along a skew direction that meets the line: the meeting point.
    EXPECT_EQ(l.projDir(Pt3d(2, 3, 3), Vers3d(1, -1, -1), q, t, 1), stOk);
    EXPECT_NEAR(t, 5.0, 1e-14);
    EXPECT_LT(dist(q, Pt3d(5, 0, 0)), 1e-14);
    // A direction that misses the line.
    EXPECT_EQ(l.projDir(Pt3d(2, 3, 3), Vers3d(1, -1, 0), q, t, 0), stProjFailed);
    // Parameter of a point with the on-line check.
    DblE par;
    EXPECT_EQ(l.ptParE(Pt3d(4, 0, 0), par, 1), stOk);
    EXPECT_DOUBLE_EQ(par.value(), 4.0);
    EXPECT_EQ(l.ptParE(Pt3d(4, 1, 0), par, 1), stPointNotOnCurve);
    EXPECT_NEAR(l.minDist(Pt3d(20, 3, 4), nullptr, nullptr, 1), 5.0, 1e-14);
    EXPECT_NEAR(sqDistPtExtLn(Pt3d(20, 3, 4), l), 25.0, 1e-13);
}

// Reversal keeps the point set; scaling and transforming shared records.
TEST(Line3d, ReverseAndSharedRecordChanges)
{
    Line3d* a = new Line3d(Pt3d(1, 0, 0), Vers3d::WorldY(), 5.0, 0.0, 2.0);
    What::initObj(a);
    Line3d* b = new Line3d(*a, 1);
    What::initObj(b);
    ASSERT_EQ(a->dat(), b->dat());
    Pt3d before;
    a->eval(3.0, before);
    a->reverse();
    EXPECT_DOUBLE_EQ(a->t0(), -5.0);
    EXPECT_DOUBLE_EQ(a->t1(), -2.0);
    Pt3d after;
    a->eval(-3.0, after);
    EXPECT_LT(dist(before, after), 1e-15);
    // The sharer sees the reversed direction.
    EXPECT_DOUBLE_EQ(b->vers().y, -1.0);
    a->reverse();

    // A motion applied to both lines moves the shared record twice.
    const Mot3d m(Vers3d::WorldX(), Vers3d::WorldY(), Vers3d::WorldZ(), Pt3d(0, 0, 1));
    a->move(m);
    b->move(m);
    EXPECT_DOUBLE_EQ(a->pt().z, 2.0);
    // Uniform scaling inside one shared-transformation pass scales the
    // record once.
    {
        GKTransfSharedObjs pass;
        EXPECT_EQ(a->scale(2.0), stOk);
        EXPECT_EQ(b->scale(2.0), stOk);
    }
    EXPECT_DOUBLE_EQ(a->pt().z, 4.0);
    EXPECT_DOUBLE_EQ(a->t1(), 10.0);
    EXPECT_DOUBLE_EQ(b->t1(), 10.0);
    // Non-uniform scale: a new line with its own record.
    Status st = stFailure;
    Geom3d* g = a->scale(Vect3d(1, 3, 1), &st);
    ASSERT_NE(g, nullptr);
    What::initObj(g);
    Line3d* s = Line3d::cast(g);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(st, stOk);
    EXPECT_NE(s->dat(), a->dat());
    EXPECT_DOUBLE_EQ(s->t1(), 30.0);
    What::deleteObj(g);
    What::deleteObj(a);
    What::deleteObj(b);
}

// Two lines sharing a record store it once and reload sharing it; a line
// with its own record embeds it.
TEST(Line3d, StoreAndReloadSharing)
{
    kt::RecordingStream rec;
    {
        Line3d* a = new Line3d(Pt3d(1, 2, 3), Pt3d(4, 6, 3), 0.0, 2.0);
        What::initObj(a);
        Line3d* b = new Line3d(*a, 1);
        What::initObj(b);
        Line3d* c = new Line3d(Pt3d(0, 0, 0), Vers3d::WorldZ());
        What::initObj(c);
        Saver s(&rec);
        s.startSave();
        ASSERT_EQ(a->store(&s, 1), stOk);
        ASSERT_EQ(b->store(&s, 1), stOk);
        ASSERT_EQ(c->store(&s, 1), stOk);
        s.endSave();
        What::deleteObj(a);
        What::deleteObj(b);
        What::deleteObj(c);
    }
    rec.rewind();
    Status st = stOk;
    LoaderP loader(&rec, st);
    ASSERT_EQ(loader.startLoad(), stOk);
    What* w[3];
    for (What*& x : w) {
        x = readObject(loader.LoaderPtr(), st);
        ASSERT_EQ(st, stOk);
        What::initObj(x);
    }
    ASSERT_EQ(loader.endLoad(), stOk);
    Line3d* a = Line3d::cast(w[0]);
    Line3d* b = Line3d::cast(w[1]);
    Line3d* c = Line3d::cast(w[2]);
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(a->dat(), b->dat());
    EXPECT_EQ(a->dat()->getUsedCount(), 2);
    EXPECT_EQ(c->dat()->getUsedCount(), 1);
    EXPECT_TRUE(a->invariant());
    EXPECT_TRUE(c->invariant());
    EXPECT_TRUE(c->isIntervInfinite());
    Pt3d p;
    a->eval(2.0 + 5.0, p);
    EXPECT_LT(dist(p, Pt3d(4, 6, 3)), 1e-14);
    for (What* x : w) What::deleteObj(x);
}

TEST(Line3d, OlderRecordAndNurbsForm)
{
    Line3d l(Pt3d(1, 2, 3), Pt3d(4, 6, 3), 0.0, 0.0);
    _cur_s r{};
    ASSERT_EQ(l.ParamCv3d::yr40get(r), stOk);
    EXPECT_EQ(r.degree, 1);
    EXPECT_EQ(r.n, 2);
    EXPECT_EQ(r.dim, 3);
    EXPECT_EQ(r.type, 2);
    EXPECT_FLOAT_EQ(r.points[1][1], 6.0f);
    Line3d back;
    ASSERT_EQ(back.ParamCv3d::yr40mod(r), stOk);
    EXPECT_DOUBLE_EQ(back.t1(), 5.0);
    EXPECT_GE(back.error(), Geom::tol() * 0.999);
    r.n = 3;
    EXPECT_EQ(back.ParamCv3d::yr40mod(r), stYr40BadRecord);
    EXPECT_DOUBLE_EQ(back.t1(), 5.0);
    Line3d unbounded;
    EXPECT_EQ(unbounded.ParamCv3d::yr40get(r), stYr40NoData);

    Status st = stFailure;
    CPntCv3d* cv = l.convToNurbs(0.001, st, 1, 100, nullptr);
    ASSERT_NE(cv, nullptr);
    What::initObj(cv);
    for (double t : {0.0, 1.3, 5.0}) {
        Pt3d p, q;
        l.eval(t, p);
        cv->eval(t, q);
        EXPECT_LT(dist(p, q), 1e-14);
    }
    What::deleteObj(cv);
    EXPECT_EQ(unbounded.convToNurbs(0.001, st, 1, 100, nullptr), nullptr);
    EXPECT_EQ(st, stFailure);
}
