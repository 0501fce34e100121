// Joining chains of space curves into one curve.
#include <gtest/gtest.h>

#include <cmath>

#include "containers/plist.h"
#include "kernel/algorithms/curve_join.h"
#include "kernel/base/gk_init.h"
#include "kernel/curves/arc3d.h"
#include "kernel/curves/line3d.h"
#include "kernel/nurbs/cpnt_cv3d.h"

namespace {

constexpr double kPi = 3.141592653589793;

struct Owned {
    PList<ParamCv3d*> cvs;
    ParamCv3d* add(ParamCv3d* c)
    {
        What::initObj(c);
        cvs.append(c);
        return c;
    }
    ~Owned()
    {
        for (int i = 0; i < cvs.length(); ++i)
            What::deleteObj(cvs[i]);
    }
};

double dist(const Pt3d& a, const Pt3d& b) { return std::sqrt((a - b).sqnorm()); }

TEST(CvsJoin, CollinearLinesGiveALine)
{
    Owned o;
    o.add(new Line3d(Pt3d(0, 0, 0), Pt3d(1, 1, 0), 0.0, 0.0));
    o.add(new Line3d(Pt3d(3, 3, 0), Pt3d(1, 1, 0), 0.0, 0.0)); // head to head
    Status st = stFailure;
    int contacts = -1;
    ParamCv3d* j = gkCvsJoin(o.cvs, st, contacts, 1e-6);
    ASSERT_EQ(st, stOk);
    ASSERT_NE(j, nullptr);
    EXPECT_TRUE(j->isDerivedFrom(clLine3d));
    EXPECT_EQ(contacts, 1);
    Pt3d a, b;
    j->eval(j->t0(), a);
    j->eval(j->t1(), b);
    EXPECT_LT(dist(a, Pt3d(0, 0, 0)), 1e-12);
    EXPECT_LT(dist(b, Pt3d(3, 3, 0)), 1e-12);
    What::delIfUnusd(j);
}

TEST(CvsJoin, LineAndArcGiveNurbsOnTotalLength)
{
    gkInit();
    Owned o;
    const ParamCv3d* ln = o.add(new Line3d(Pt3d(-2, 1, 0), Pt3d(0, 1, 0), 0.0, 0.0));
    // The quarter arc from (0, 1) to (1, 0) about the origin, run clockwise.
    const ParamCv3d* arc = o.add(new Arc3d(Pt3d(0, 0, 0), 1.0, Vers3d(0, 1, 0), Vers3d(1, 0, 0), 0.0, kPi / 2, 0.0));
    Status st = stFailure;
    int contacts = -1;
    ParamCv3d* j = gkCvsJoin(o.cvs, st, contacts, 1e-9);
    ASSERT_EQ(st, stOk);
    ASSERT_NE(j, nullptr);
    ASSERT_TRUE(j->isDerivedFrom(clCPntCv3d));
    const double total = 2.0 + kPi / 2.0;
    EXPECT_NEAR(j->t0(), 0.0, 1e-12);
    EXPECT_NEAR(j->t1(), total, 1e-12);
    // The pieces keep their shapes: the line part, then points on the arc.
    for (double s : {0.0, 0.5, 1.0, 2.0}) {
        Pt3d p;
        j->eval(s, p);
        EXPECT_LT(dist(p, Pt3d(-2 + s, 1, 0)), 1e-9) << s;
    }
    for (int k = 1; k < 10; ++k) {
        Pt3d p;
        j->eval(2.0 + k * (total - 2.0) / 10.0, p);
        EXPECT_NEAR(std::hypot(p.x, p.y), 1.0, 1e-9) << k;
    }
    Pt3d e, ae;
    j->eval(j->t1(), e);
    arc->eval(arc->t1(), ae);
    EXPECT_LT(dist(e, ae), 1e-9);
    (void)ln;
    What::delIfUnusd(j);
}

TEST(CvsJoin, CurvesThatDoNotTouch)
{
    gkInit();
    Owned o;
    o.add(new Line3d(Pt3d(0, 0, 0), Pt3d(1, 0, 0), 0.0, 0.0));
    o.add(new Arc3d(Pt3d(5, 5, 0), 1.0, Vers3d(1, 0, 0), Vers3d(0, 1, 0), 0.0, 1.0, 0.0));
    Status st = stOk;
    int contacts = -1;
    EXPECT_EQ(gkCvsJoin(o.cvs, st, contacts, 1e-9), nullptr);
    EXPECT_EQ(st, stChainNoEnds);
    EXPECT_EQ(contacts, 0);

    Owned lines;
    lines.add(new Line3d(Pt3d(0, 0, 0), Pt3d(1, 0, 0), 0.0, 0.0));
    lines.add(new Line3d(Pt3d(2, 0, 0), Pt3d(3, 0, 0), 0.0, 0.0));
    EXPECT_EQ(gkCvsJoin(lines.cvs, st, contacts, 1e-9), nullptr);
    EXPECT_EQ(st, stChainNoEnds);
}

} // namespace

namespace {

TEST(CrvGap, ParallelAndShortCurves)
{
    const Line3d a(Pt3d(0, 0, 0), Pt3d(4, 0, 0), 0.0, 0.0);
    const Line3d b(Pt3d(0, 1, 0), Pt3d(4, 1, 0), 0.0, 0.0);
    double gap = -1;
    Pt3d pts[2];
    ASSERT_EQ(gkCrvGap(&a, &b, gap, pts), stOk);
    EXPECT_NEAR(gap, 1.0, 1e-12);
    EXPECT_NEAR(pts[0].x, pts[1].x, 1e-12);

    // Only the stretch of the shorter curve counts.
    const Line3d shortB(Pt3d(1, 0.5, 0), Pt3d(3, 0.5, 0), 0.0, 0.0);
    ASSERT_EQ(gkCrvGap(&a, &shortB, gap, pts), stOk);
    EXPECT_NEAR(gap, 0.5, 1e-12);
    EXPECT_GE(pts[0].x, 1.0 - 1e-12);
    EXPECT_LE(pts[0].x, 3.0 + 1e-12);
}

} // namespace
