// Editing of interpolating splines: point insertion and cuts, extensions
// along the tangent, the circle and the last piece, and merging a touching
// curve.
#include <gtest/gtest.h>

#include <cmath>

#include "containers/array.h"
#include "containers/list.h"
#include "kernel/algorithms/spline_edit.h"
#include "kernel/algorithms/spline_interp.h"
#include "kernel/base/pt_uv.h"
#include "kernel/curves/line2d.h"
#include "kernel/curves/line3d.h"
#include "kernel/geom/param_cv_uv.h"
#include "kernel/nurbs/cpnt_cv2d.h"
#include "kernel/nurbs/cpnt_cv3d.h"
#include "kernel/surfaces/plane_srf.h"

namespace {

CPntCv3d* splineThrough(const List<Pt3d>& pts)
{
    Status st = stFailure;
    CPntCv3d* c = gkSpline(splCircle, splCircle, pts, st, nullptr, nullptr);
    EXPECT_EQ(st, stOk);
    return c;
}

List<Pt3d> wave(int n)
{
    List<Pt3d> pts;
    for (int i = 0; i < n; ++i) pts.append(Pt3d(i, std::sin(0.8 * i), 0.2 * i));
    return pts;
}

Pt3d at(const ParamCv3d& c, double t, Vect3d* d = nullptr)
{
    Pt3d p;
    EXPECT_EQ(c.evalCore(t, &p, d, nullptr), stOk);
    return p;
}

TEST(SplineEdit, AddPointAndCut)
{
    CPntCv3d* s = splineThrough(wave(8));
    Array<double> k;
    s->getKnots(k);
    const double t = 0.5 * (k[4] + k[5]);
    Pt3d p(3.6, 0.5, 1.0);
    Status st = stFailure;
    ParamCv3d* r = gkSplineAddPoint(*s, t, st, 0, 0, &p);
    ASSERT_EQ(st, stOk);
    ASSERT_NE(r, nullptr);
    EXPECT_LT((at(*r, t) - p).norm(), 1e-12);
    for (int i = 2; i < k.length() - 2; ++i) EXPECT_LT((at(*r, k[i]) - at(*s, k[i])).norm(), 1e-12) << i;
    What::deleteObj(r);
    // Cutting at the start keeping the part before leaves a single point.
    for (Pt3d* q : {static_cast<Pt3d*>(nullptr), &p}) {
        ParamCv3d* d = gkSplineAddPoint(*s, s->t0(), st, 1, 0, q);
        EXPECT_EQ(st, stNoSolution);
        ASSERT_NE(d, nullptr);
        EXPECT_LT((at(*d, d->t1()) - at(*d, d->t0())).norm(), 1e-15);
        What::deleteObj(d);
    }
    // A cut inside keeps the part after.
    ParamCv3d* c = gkSplineAddPoint(*s, t, st, 1, 1, nullptr);
    ASSERT_EQ(st, stOk);
    EXPECT_NEAR(c->t0(), t, 1e-12);
    EXPECT_LT((at(*c, t) - at(*s, t)).norm(), 1e-12);
    What::deleteObj(c);
    What::deleteObj(s);
}

TEST(SplineEdit, ExtendLineCircleAndRefusal)
{
    CPntCv3d* s = splineThrough(wave(7));
    Vect3d d;
    const Pt3d P = at(*s, s->t1(), &d);
    const Vect3d u = d / d.norm();
    const double e = 1.7;
    Status st = stFailure;
    ParamCv3d* r = gkSplineExtend(*s, 0, e, st, 0, extSplLine);
    ASSERT_EQ(st, stOk);
    ASSERT_NE(r, nullptr);
    EXPECT_LT((at(*r, r->t1()) - (P + u * e)).norm(), 1e-9);
    What::deleteObj(r);
    // Before the start.
    Vect3d d0;
    const Pt3d P0 = at(*s, s->t0(), &d0);
    r = gkSplineExtend(*s, 1, e, st, 0, extSplLine);
    ASSERT_EQ(st, stOk);
    EXPECT_LT((at(*r, r->t0()) - (P0 - d0 * (e / d0.norm()))).norm(), 1e-9);
    What::deleteObj(r);
    // Far too long an extension is refused.
    r = gkSplineExtend(*s, 0, 1e6, st, 0, extSplLine);
    EXPECT_EQ(st, stFailure);
    EXPECT_EQ(r, nullptr);
    What::deleteObj(s);

    // A spline through points of a circle continues on the circle.
    List<Pt3d> arc;
    for (int i = 0; i < 12; ++i) {
        const double a = 1.5 * M_PI * i / 11;
        arc.append(Pt3d(1 + 3 * std::cos(a), 2 + 3 * std::sin(a), 5));
    }
    CPntCv3d* c = splineThrough(arc);
    r = gkSplineExtend(*c, 0, 1.0, st, 0, extSplCircle);
    ASSERT_EQ(st, stOk);
    const Pt3d q = at(*r, r->t1());
    EXPECT_NEAR(std::hypot(q.x - 1, q.y - 2), 3.0, 1e-9);
    EXPECT_NEAR(q.z, 5.0, 1e-9);
    What::deleteObj(r);
    What::deleteObj(c);
}

TEST(SplineEdit, MergeTouchingCurves)
{
    CPntCv3d* a = splineThrough(wave(6));
    Array<double> k;
    a->getKnots(k);
    Vect3d d;
    const Pt3d e = at(*a, a->t1(), &d);
    Line3d b(e, e + d * (2.0 / d.norm()) + Vect3d(0, 0.3, 0), 0.0, 0.0);
    Status st = stFailure;
    ParamCv3d* m = gkSplineMerge(*a, b, st, 1);
    ASSERT_EQ(st, stOk);
    ASSERT_NE(m, nullptr);
    for (int i = 2; i < k.length() - 2; ++i) EXPECT_LT((at(*m, k[i]) - at(*a, k[i])).norm(), 1e-12) << i;
    EXPECT_LT((at(*m, m->t1()) - at(b, b.t1())).norm(), 1e-12);
    What::deleteObj(m);
    // Attached before A, reversed: B's first point at A's start.
    const Pt3d s0 = at(*a, a->t0());
    Line3d b2(s0, s0 + Vect3d(-1, -1, 0), 0.0, 0.0);
    m = gkSplineMerge(*a, b2, st, 0);
    ASSERT_EQ(st, stOk);
    EXPECT_LT((at(*m, m->t0()) - (s0 + Vect3d(-1, -1, 0))).norm(), 1e-12);
    What::deleteObj(m);
    // Not touching.
    Line3d far(Pt3d(50, 50, 50), Pt3d(51, 50, 50), 0.0, 0.0);
    m = gkSplineMerge(*a, far, st, 0);
    EXPECT_EQ(st, stChainNoEnds);
    EXPECT_EQ(m, nullptr);
    What::deleteObj(a);
}

// The UV forms work on the 2D spline and hand out curves on the same
// surface; lengths are measured on the surface.
TEST(SplineEdit, CurvesOnSurface)
{
    PlaneSrf* pl = new PlaneSrf(Pt3d(0, 0, 0), Vect3d(4, 0, 1), Vect3d(0, 3, 0));
    pl->addUse();
    List<Pt2d> pts;
    for (int i = 0; i < 7; ++i) pts.append(Pt2d(0.1 + 0.1 * i, 0.5 + 0.2 * std::sin(i)));
    Status st = stFailure;
    CPntCv2d* s2 = gkSpline(splCircle, splCircle, pts, st, nullptr, nullptr);
    ASSERT_EQ(st, stOk);
    ParamCvUV* a = new ParamCvUV(s2, pl, 1e-9);
    a->addUse();
    Array<double> k;
    s2->getKnots(k);
    // A point added inside a span.
    const double t = 0.5 * (k[4] + k[5]);
    PtUV w(Pt2d(0.37, 0.61), pl, 1e-12);
    ParamCvUV* r = gkSplineAddPoint(*a, t, st, 0, 0, &w);
    ASSERT_EQ(st, stOk);
    Pt2d q;
    ASSERT_EQ(r->cv2d()->evalCore(t, &q, nullptr, nullptr), stOk);
    EXPECT_LT((q - w.pt2d()).norm(), 1e-12);
    EXPECT_EQ(r->srf(), pl);
    What::deleteObj(r);
    // A cut leaving one point gives no UV curve.
    EXPECT_EQ(gkSplineAddPoint(*a, a->t0(), st, 1, 0, nullptr), nullptr);
    EXPECT_EQ(st, stNoSolution);
    // A straight extension ends at P + e u in the parameter plane.
    Pt2d P;
    Vect2d d;
    ASSERT_EQ(s2->evalCore(s2->t1(), &P, &d, nullptr), stOk);
    r = gkSplineExtend(*a, 0, 0.2, st, 0, extSplLine);
    ASSERT_EQ(st, stOk);
    ASSERT_EQ(r->cv2d()->evalCore(r->cv2d()->t1(), &q, nullptr, nullptr), stOk);
    EXPECT_LT((q - (P + d * (0.2 / d.norm()))).norm(), 1e-9);
    What::deleteObj(r);
    // A touching straight piece merged after the end.
    ParamCvUV* b = new ParamCvUV(new Line2d(P, Pt2d(P.x + 0.1, P.y - 0.1), 0.0, 0.0), pl, 1e-9);
    b->addUse();
    r = gkSplineMerge(*a, *b, st, 1);
    ASSERT_EQ(st, stOk);
    for (int i = 2; i < k.length() - 2; ++i) {
        Pt2d x, y;
        r->cv2d()->evalCore(k[i], &x, nullptr, nullptr);
        s2->evalCore(k[i], &y, nullptr, nullptr);
        EXPECT_LT((x - y).norm(), 1e-12) << i;
    }
    What::deleteObj(r);
    What::deleteObj(b);
    What::deleteObj(a);
    What::deleteObj(pl);
}

}  // namespace
