// Compatible NURBS curves and degenerate curves.
#include <gtest/gtest.h>

#include <cmath>

#include "kernel/curves/line3d.h"
#include "kernel/nurbs/cpnt_cv3d.h"
#include "kernel/nurbs/nurbs_compat.h"

namespace {

Array<double> kv(std::initializer_list<double> l)
{
    Array<double> a(static_cast<int>(l.size()));
    int i = 0;
    for (double x : l)
        a[i++] = x;
    return a;
}

CPntCv3d* curve(int deg, std::initializer_list<double> knots, double y, double dir = 1.0)
{
    Array<double> k = kv(knots);
    const int np = k.length() - deg + 1;
    Array<Pt3d> P(np);
    for (int i = 0; i < np; ++i) {
        const double x = dir > 0 ? i : np - 1 - i;
        P[i] = Pt3d(x, y, std::sin(x));
    }
    CPntCv3d* c = new CPntCv3d(static_cast<short>(deg), P, k, nullptr);
    What::initObj(c);
    return c;
}

}  // namespace

TEST(NurbsCompat, DegenerateAndLineCurves)
{
    ParamCv3d* d = creaLnOrCPCv(Pt3d(1, 2, 3), Pt3d(1, 2, 3));
    ASSERT_NE(CPntCv3d::cast(d), nullptr);
    EXPECT_TRUE(d->isDegen());
    What::initObj(d);
    What::deleteObj(d);
    ParamCv3d* l = creaLnOrCPCv(Pt3d(0, 0, 0), Pt3d(3, 4, 0));
    ASSERT_NE(Line3d::cast(l), nullptr);
    EXPECT_NEAR(l->t1() - l->t0(), 5.0, 1e-12);
    What::initObj(l);
    What::deleteObj(l);
}

// A quadratic and a cubic with interior knots 0.5 and 0.5000001 on
// different intervals: one degree, one interval, one knot 0.50000005 with
// the larger multiplicity; a point becomes a degenerate curve on the same
// knots; the shapes are kept.
TEST(NurbsCompat, OneDegreeOneKnotVector)
{
    CPntCv3d* a = curve(3, {0, 0, 0, 0.5, 1, 1, 1}, 0.0);
    CPntCv3d* b = curve(2, {0, 0, 1.0000002, 2, 2}, 1.0);  // interior 0.5000001 after reparam
    Pt3d* p = new Pt3d(5, 5, 5);
    Pt3d before;
    b->evalCore(1.0, &before, nullptr, nullptr);
    PList<Geom3d*> objs;
    objs.append(a);
    objs.append(p);
    objs.append(b);
    ASSERT_EQ(gkCPntUnifN(0, objs), stOk);
    for (int i = 0; i < 3; ++i) {
        CPntCv3d* c = CPntCv3d::cast(objs[i]);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->n(), 3);
        // The elevated quadratic's joint has multiplicity 2, which the
        // cubic takes too.
        ASSERT_EQ(c->nk(), 8);
        EXPECT_NEAR(c->data()->knots[3], 0.50000005, 1e-15);
        EXPECT_EQ(c->data()->knots[3], c->data()->knots[4]);
        EXPECT_EQ(c->data()->knots[0], 0.0);
        EXPECT_EQ(c->data()->knots[7], 1.0);
    }
    EXPECT_TRUE(CPntCv3d::cast(objs[1])->isDegen());
    Pt3d after;
    CPntCv3d::cast(objs[2])->evalCore(0.5, &after, nullptr, nullptr);
    EXPECT_NEAR(after.x, before.x, 1e-5);
    for (int i = 0; i < 3; ++i)
        What::deleteObj(objs[i]);
}

// With the orientation flag a curve running opposite to its predecessor is
// reversed; without it nothing turns. A rational curve makes all rational.
TEST(NurbsCompat, OrientationAndWeights)
{
    for (int orient : {0, 1}) {
        CPntCv3d* a = curve(3, {0, 0, 0, 1, 1, 1}, 0.0);
        CPntCv3d* b = curve(3, {0, 0, 0, 1, 1, 1}, 0.5, -1.0);
        b->makeRational();
        PList<CPntCv3d*> l;
        l.append(a);
        l.append(b);
        ASSERT_EQ(gkCPntUnifN(orient, l), stOk);
        Pt3d s;
        l[1]->evalCore(0.0, &s, nullptr, nullptr);
        EXPECT_NEAR(s.x, orient ? 0.0 : 3.0, 1e-12);
        EXPECT_TRUE(l[0]->isRational());
        What::deleteObj(l[0]);
        What::deleteObj(l[1]);
    }
}
