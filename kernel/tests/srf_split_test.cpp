// Splitting the domain of a surface by UV paths and loops, and a domain
// from loops; areas from the domains' loops.
#include <gtest/gtest.h>

#include <cmath>

#include "containers/list.h"
#include "containers/plist.h"
#include "kernel/algorithms/srf_split.h"
#include "kernel/base/gk_init.h"
#include "kernel/base/pt_uv.h"
#include "kernel/base/vect2d.h"
#include "kernel/curves/arc2d.h"
#include "kernel/curves/line2d.h"
#include "kernel/curves/loop.h"
#include "kernel/nurbs/cpnt_srf.h"
#include "containers/bi_array.h"
#include "uv_fixtures.h"

namespace {

constexpr double kPi = 3.141592653589793;

// Signed area enclosed by a loop: half the integral of x dy - y dx, by
// Simpson's rule on each curve.
double loopArea(const LoopUV& l)
{
    double a = 0.0;
    for (int i = 0; i < l.length(); ++i) {
        const ParamCvUV& c = *l[i];
        const int n = 400;
        const double t0 = c.t0(), h = (c.t1() - t0) / n;
        for (int k = 0; k <= n; ++k) {
            PtUV p;
            Vect2d d;
            c.eval(t0 + k * h, p, d);
            const double f = p.pt2d().x * d.y - p.pt2d().y * d.x;
            a += f * (k == 0 || k == n ? 1.0 : (k % 2 ? 4.0 : 2.0)) * h / 3.0;
        }
    }
    return 0.5 * a;
}

double plimArea(const UVPlim& p)
{
    double a = 0.0;
    for (int i = 0; i < p.length(); ++i)
        a += loopArea(*p[i]);
    return a;
}

class SrfSplit : public ::testing::Test {
protected:
    void SetUp() override { gkInit(); }
    void TearDown() override
    {
        for (int i = 0; i < out.length(); ++i)
            What::delIfUnusd(out[i]);
        for (int i = 0; i < cvs.length(); ++i)
            What::deleteObj(cvs[i]);
    }
    ParamCvUV* add(ParamCv2d* c)
    {
        ParamCvUV* u = new ParamCvUV(c, pl.s, 1e-6);
        u->addUse(); // the test's own use
        cvs.append(u);
        return u;
    }
    uvfix::Plane10 pl;
    PList<ParamCvUV*> cvs;
    PList<UVPlim*> out;
};

TEST_F(SrfSplit, SegmentAcrossThePlane)
{
    add(new Line2d(Pt2d(5, 0), Pt2d(5, 10), 1e-9, 0.0));
    ASSERT_EQ(gkSrfSplit(*pl.s, cvs, out, 1), stOk);
    ASSERT_EQ(out.length(), 2);
    EXPECT_NEAR(plimArea(*out[0]), 50.0, 1e-9);
    EXPECT_NEAR(plimArea(*out[1]), 50.0, 1e-9);
}

TEST_F(SrfSplit, CircleInside)
{
    add(new Arc2d(Pt2d(5, 5), 2.0, Vers2d(1, 0), 0, 0.0, 2.0 * kPi, 1e-9));
    ASSERT_EQ(gkSrfSplit(*pl.s, cvs, out, 1), stOk);
    ASSERT_EQ(out.length(), 2);
    EXPECT_NEAR(plimArea(*out[0]), 100.0 - 4.0 * kPi, 1e-9);
    EXPECT_NEAR(plimArea(*out[1]), 4.0 * kPi, 1e-9);
}

TEST_F(SrfSplit, PathThroughAHole)
{
    pl.s->plim(uvfix::squareWithHole(pl.s));
    add(new Line2d(Pt2d(0, 5), Pt2d(4, 5), 1e-9, 0.0));
    add(new Line2d(Pt2d(6, 5), Pt2d(10, 5), 1e-9, 0.0));
    ASSERT_EQ(gkSrfSplit(*pl.s, cvs, out, 1), stOk);
    ASSERT_EQ(out.length(), 2);
    EXPECT_NEAR(plimArea(*out[0]), 48.0, 1e-9);
    EXPECT_NEAR(plimArea(*out[1]), 48.0, 1e-9);
}

// An open curve touching the boundary at one end only is unused: it leaves
// the caller's list and nothing is split.
TEST_F(SrfSplit, DanglingCurveUnused)
{
    ParamCvUV* c = add(new Line2d(Pt2d(0, 5), Pt2d(4, 5), 1e-9, 0.0));
    EXPECT_EQ(gkSrfSplit(*pl.s, cvs, out, 1), stTrimPathFailed);
    EXPECT_EQ(cvs.find(c), -1);
    What::deleteObj(c);
}

// A domain from loops: a loop around the hole takes its place.
TEST_F(SrfSplit, DomainFromLoops)
{
    PList<LoopUV*> loops;
    loops.append(uvfix::squareLoop(pl.s, 0, 0, 10, 10, true));
    loops.append(uvfix::squareLoop(pl.s, 4, 4, 5, 5, false));
    loops.append(uvfix::squareLoop(pl.s, 3, 3, 7, 7, false));
    loops.append(uvfix::squareLoop(pl.s, 20, 20, 21, 21, false)); // outside: ignored
    for (int i = 0; i < loops.length(); ++i)
        loops[i]->addUse();
    UVPlim* d = nullptr;
    ASSERT_EQ(gkSrfSplit(*pl.s, loops, &d), stOk);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->length(), 2);
    EXPECT_NEAR(plimArea(*d), 84.0, 1e-9);
    What::delIfUnusd(d);
    for (int i = 0; i < loops.length(); ++i)
        What::deleteObj(loops[i]);
}

// A domain from lists of UV curves; a list that does not close gives 2001.
TEST_F(SrfSplit, TrimBoundFromCurveLists)
{
    auto square = [&](double a, double b, bool ccw) {
        auto* l = new PList<ParamCvUV*>;
        const Pt2d p[4] = {Pt2d(a, a), Pt2d(b, a), Pt2d(b, b), Pt2d(a, b)};
        for (int i = 0; i < 4; ++i) {
            const int j = ccw ? i : 3 - i, k = ccw ? (i + 1) % 4 : (6 - i) % 4;
            l->append(add(new Line2d(p[j], p[k], 1e-9, 0.0)));
        }
        return l;
    };
    PList<PList<ParamCvUV*>*> lists;
    lists.append(square(0, 10, true));
    lists.append(square(3, 5, false));
    UVPlim* d = nullptr;
    ASSERT_EQ(gkSrfTrimBound(*pl.s, lists, &d), stOk);
    ASSERT_NE(d, nullptr);
    EXPECT_NEAR(plimArea(*d), 96.0, 1e-9);
    What::delIfUnusd(d);
    lists[1]->removeAt(3);
    EXPECT_EQ(gkSrfTrimBound(*pl.s, lists, &d), stTrimLoopOpen);
    EXPECT_EQ(d, nullptr);
    for (int i = 0; i < lists.length(); ++i)
        delete lists[i];
}

} // namespace

namespace {

// A bicubic Bezier patch cut at u = 0.3: two pieces meeting there, the
// first below it, each evaluating as the original.
TEST(SrfSplitPar, UntrimmedPatch)
{
    BiArray<Pt3d> net(4, 4);
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i)
            net(j, i) = Pt3d(i, j, std::sin(1.3 * i + 0.7 * j));
    CPntSrf* s = new CPntSrf(net, 1e-12);
    What::initObj(s);
    PList<CPntSrf*> out;
    ASSERT_EQ(gkSrfSplitPar(*s, 0, 0.3, out), stOk);
    ASSERT_EQ(out.length(), 2);
    EXPECT_NEAR(out[0]->domain().u1(), 0.3, 1e-15);
    EXPECT_NEAR(out[1]->domain().u0(), 0.3, 1e-15);
    double worst = 0.0;
    for (int p = 0; p < 2; ++p) {
        const Box2d b = out[p]->domain();
        for (int i = 0; i <= 10; ++i)
            for (int j = 0; j <= 10; ++j) {
                const Pt2d uv(b.u0() + i * b.du() / 10.0, b.v0() + j * b.dv() / 10.0);
                Pt3d a, c;
                s->eval(uv, a);
                out[p]->eval(uv, c);
                worst = std::max(worst, std::sqrt((a - c).sqnorm()));
            }
    }
    EXPECT_LT(worst, 1e-12);
    for (int i = 0; i < out.length(); ++i)
        What::delIfUnusd(out[i]);
    What::deleteObj(s);
}

} // namespace
