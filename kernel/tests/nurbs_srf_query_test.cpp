// Queries and constructions of NURBS surfaces: planarity, ruled and
// parallelogram tests, side rows, the ruled surface between two curves and
// the patch coefficients.
#include <gtest/gtest.h>

#include <cmath>

#include "kernel/base/plane_data.h"
#include "kernel/nurbs/cpnt_cv2d.h"
#include "kernel/nurbs/cpnt_cv3d.h"
#include "kernel/nurbs/cpnt_srf.h"

namespace {

CPntSrf* held(CPntSrf* s)
{
    What::initObj(s);
    return s;
}

BiArray<Pt3d> flat(int rows, int cols)
{
    BiArray<Pt3d> n(rows, cols);
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j)
            n(i, j) = Pt3d(j, i, 0.0, 0.0);
    return n;
}

}  // namespace

// The centre point of a flat 3 x 3 net moved off the plane by half the error
// keeps it planar, by twice the error not; a net with a collapsed first row
// is still found planar; collinear points are not planar.
TEST(NurbsSrfQuery, Planarity)
{
    const double e = 1e-6;
    for (double f : {0.5, 2.0}) {
        BiArray<Pt3d> n = flat(3, 3);
        n(1, 1) = Pt3d(1, 1, f * e, 0.0);
        CPntSrf* s = held(new CPntSrf(n, e));
        PlaneData pl;
        EXPECT_EQ(s->isPlanarWithCoef(pl), f < 1.0 ? ptPlanar : ptNotPlanar);
        if (f < 1.0) {
            EXPECT_NEAR(std::fabs(pl.z), 1.0, 1e-9);
            EXPECT_GT(pl.z, 0.0);  // oriented like Su x Sv
        }
        What::deleteObj(s);
    }
    BiArray<Pt3d> d = flat(3, 3);
    for (int j = 0; j < 3; ++j)
        d(0, j) = Pt3d(1, 0, 0, 0.0);
    CPntSrf* s = held(new CPntSrf(d, e));
    PlaneData pl;
    EXPECT_EQ(s->isPlanarWithCoef(pl), ptPlanar);
    What::deleteObj(s);
    BiArray<Pt3d> l(2, 2);
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j)
            l(i, j) = Pt3d(i + 2 * j, 0, 0, 0.0);
    s = held(new CPntSrf(l, e));
    EXPECT_EQ(s->isPlanarWithCoef(pl), ptNotPlanar);
    What::deleteObj(s);
}

TEST(NurbsSrfQuery, ParallelogramAndRuled)
{
    BiArray<Pt3d> n = flat(2, 2);
    for (double w11 : {1.002, 1.0005}) {
        BiArray<double> w(2, 2, 1.0);
        w(1, 1) = w11;
        Array<double> k(2);
        k[0] = 0;
        k[1] = 1;
        CPntSrf* s = held(new CPntSrf(1, 1, n, k, k, &w, 1e-9));
        EXPECT_EQ(s->isParallelogram(), w11 < 1.001 ? 1 : 0);
        EXPECT_EQ(s->constTanLen(), w11 < 1.001 ? 3 : 0);
        What::deleteObj(s);
    }
    BiArray<Pt3d> c(3, 2);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 2; ++j)
            c(i, j) = Pt3d(j, i, i * i * 0.3, 0.0);
    CPntSrf* s = held(new CPntSrf(c, 1e-9));
    EXPECT_EQ(s->isRuledU(0, nullptr), 1);
    Vers3d dir;
    EXPECT_EQ(s->isRuledU(1, &dir), 1);
    EXPECT_NEAR(std::fabs(dir.x), 1.0, 1e-12);
    EXPECT_EQ(s->isRuledV(1, nullptr), 0);
    What::deleteObj(s);
}

// Side rows read and written k places inward; a boundary row written on a
// surface degenerate at u = umin drags column 0 along.
TEST(NurbsSrfQuery, SideRows)
{
    BiArray<Pt3d> n(3, 3);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            n(i, j) = j == 0 ? Pt3d(0, 0, 0, 0.0) : Pt3d(j, i, 0.1 * i * j, 0.0);
    CPntSrf* s = held(new CPntSrf(n, 1e-9));
    ASSERT_TRUE(s->isDegenU0());
    Array<Pt3d> pts;
    Array<double> w;
    s->getCPSide(1, 0, pts, w);
    ASSERT_EQ(pts.length(), 3);
    EXPECT_EQ(pts[2].y, 2.0);
    EXPECT_EQ(pts[0].x, 2.0);
    Array<Pt3d> row(3);
    for (int j = 0; j < 3; ++j)
        row[j] = Pt3d(j, -1, 1, 0.0);
    s->setCPSide(0, 0, row, w);
    EXPECT_EQ(s->data()->pol(2, 0).y, -1.0);  // column 0 follows the new end
    EXPECT_EQ(s->data()->pol(0, 2).z, 1.0);
    EXPECT_TRUE(s->isDegenU0());
    What::deleteObj(s);
}

// The ruled surface between two cubic curves: degree (3, 1), rows equal to
// the curves, points on the straight segment between them.
TEST(NurbsSrfQuery, RuledSurfaceAndCoefficients)
{
    Array<Pt3d> a(4), b(4);
    for (int i = 0; i < 4; ++i) {
        a[i] = Pt3d(i, 0, std::sin(i), 0.0);
        b[i] = Pt3d(i, 2, std::cos(i), 0.0);
    }
    CPntCv3d* c0 = new CPntCv3d(a);
    CPntCv3d* c1 = new CPntCv3d(b);
    What::initObj(c0);
    What::initObj(c1);
    CPntCv3d* cvs[2] = {c0, c1};
    CPntSrf* s = held(gkRulCPntSrf(cvs));
    EXPECT_EQ(s->nU(), 3);
    EXPECT_EQ(s->nV(), 1);
    Pt3d p, q, r;
    c0->evalCore(0.3, &p, nullptr, nullptr);
    c1->evalCore(0.3, &q, nullptr, nullptr);
    s->evalCore(Pt2d(0.3, 0.25), &r, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_NEAR(r.z, 0.75 * p.z + 0.25 * q.z, 1e-12);
    double coefs[4 * 2 * 3];
    ASSERT_EQ(rspolino(*s, 0, 0, coefs), stOk);
    EXPECT_NEAR(coefs[0], a[0].x, 1e-12);  // b(0, 0) is the corner point
    EXPECT_TRUE(goodPolinRepr(*s));
    What::deleteObj(s);
    What::deleteObj(c0);
    What::deleteObj(c1);
}

// On a parallelogram the image of a parameter-plane NURBS curve is the NURBS
// curve of its mapped polygon and follows the surface exactly.
TEST(NurbsSrfQuery, ImageOnParallelogram)
{
    BiArray<Pt3d> n(2, 2);
    n(0, 0) = Pt3d(0, 0, 0, 0.0);
    n(0, 1) = Pt3d(2, 1, 0, 0.0);
    n(1, 0) = Pt3d(1, 3, 1, 0.0);
    n(1, 1) = Pt3d(3, 4, 1, 0.0);
    CPntSrf* s = held(new CPntSrf(n, 1e-9));
    ASSERT_TRUE(s->isParallelogram());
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
    ParamCv3d* c3 = s->creaCv3d(*c2);
    ASSERT_NE(CPntCv3d::cast(c3), nullptr);
    What::initObj(c3);
    for (int k = 0; k <= 10; ++k) {
        Pt2d q;
        c2->evalCore(k / 10.0, &q, nullptr, nullptr);
        Pt3d a, b;
        s->evalCore(q, &a, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
        c3->evalCore(k / 10.0, &b, nullptr, nullptr);
        EXPECT_LT(std::sqrt((a - b).sqnorm()), 1e-13);
    }
    What::deleteObj(c3);
    What::deleteObj(c2);
    What::deleteObj(s);
}

// A cubic curve with an interior knot becomes the u-min edge of a
// bilinear-in-v surface: degrees and knots are unified and the edge follows
// the curve.
TEST(NurbsSrfQuery, EdgeFromCurve)
{
    BiArray<Pt3d> n(2, 3);
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 3; ++j)
            n(i, j) = Pt3d(j + 1, 2 * i, 0, 0.0);
    Array<double> ku(4), kv(2);
    ku[0] = ku[1] = 0;
    ku[2] = ku[3] = 1;
    kv[0] = 0;
    kv[1] = 1;
    CPntSrf* s = held(new CPntSrf(2, 1, n, ku, kv, nullptr, 1e-9));
    Array<Pt3d> P(5);
    for (int i = 0; i < 5; ++i)
        P[i] = Pt3d(0, 0.5 * i, std::sin(i), 0.0);
    Array<double> ck(7);
    const double K[7] = {0, 0, 0, 0.4, 1, 1, 1};
    for (int i = 0; i < 7; ++i)
        ck[i] = K[i];
    CPntCv3d* cv = new CPntCv3d(3, P, ck, nullptr);
    What::initObj(cv);
    Pt3d before;
    cv->evalCore(0.7, &before, nullptr, nullptr);
    ASSERT_EQ(gkSetCPSrfEdgeFromCv(1, *cv, *s), stOk);
    EXPECT_EQ(s->nV(), 3);
    EXPECT_EQ(s->nkV(), cv->nk());
    EXPECT_TRUE(s->data()->invariant());
    Pt3d e;
    s->evalCore(Pt2d(0.0, 0.7), &e, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_NEAR(e.y, before.y, 1e-12);
    EXPECT_NEAR(e.z, before.z, 1e-12);
    What::deleteObj(cv);
    What::deleteObj(s);
}
