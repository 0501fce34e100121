// Chains: refinement of UV chains at their junctions (trim, tolerance,
// bridges) and the senses, vertices and turns of a chain of space curves.
#include <gtest/gtest.h>

#include <cmath>

#include "containers/array.h"
#include "containers/plist.h"
#include "kernel/algorithms/chains.h"
#include "kernel/base/gk_init.h"
#include "kernel/base/pt_uv.h"
#include "kernel/curves/line2d.h"
#include "kernel/curves/line3d.h"
#include "uv_fixtures.h"

namespace {

constexpr double kPi = 3.141592653589793;

ParamCvUV* uvSeg(const ParamSrf* s, Pt2d a, Pt2d b, double err)
{
    ParamCvUV* c = new ParamCvUV(new Line2d(a, b, 1e-9, 0.0), s, err);
    What::initObj(c);
    return c;
}

void release(PList<ParamCvUV*>& l)
{
    for (int i = 0; i < l.length(); ++i)
        What::deleteObj(l[i]);
}

Pt2d endOf(const ParamCvUV& c, bool start)
{
    PtUV p;
    c.eval(start ? c.t0() : c.t1(), p);
    return p.pt2d();
}

class Chains : public ::testing::Test {
protected:
    void SetUp() override { gkInit(); }
    uvfix::Plane10 pl;
};

TEST_F(Chains, RefineTrimsSmallOverlapAndKeepsExactJoint)
{
    PList<ParamCvUV*> l;
    l.append(uvSeg(pl.s, Pt2d(0, 0), Pt2d(1.0001, 0), 1e-3));
    l.append(uvSeg(pl.s, Pt2d(1, -0.0001), Pt2d(1, 1), 1e-3));
    l.append(uvSeg(pl.s, Pt2d(1, 1), Pt2d(2, 1), 1e-3));
    ASSERT_EQ(gkChainRefine(l, 0, 1), stOk);
    ASSERT_EQ(l.length(), 3);
    EXPECT_NEAR(endOf(*l[0], false).x, 1.0, 1e-9);
    EXPECT_NEAR(endOf(*l[1], true).y, 0.0, 1e-9);
    EXPECT_NEAR(endOf(*l[1], false).y, 1.0, 1e-12);
    EXPECT_NEAR(endOf(*l[2], true).x, 1.0, 1e-12);
    release(l);
}

TEST_F(Chains, RefineBridgesOrRaisesTolerance)
{
    auto make = [&](PList<ParamCvUV*>& l) {
        l.append(uvSeg(pl.s, Pt2d(0, 0), Pt2d(1, 0), 1e-6));
        l.append(uvSeg(pl.s, Pt2d(1, 0.5), Pt2d(2, 0.5), 1e-6));
        l.append(uvSeg(pl.s, Pt2d(2, 1), Pt2d(3, 1), 1e-6));
    };
    {
        PList<ParamCvUV*> l;
        make(l);
        ASSERT_EQ(gkChainRefine(l, 0, 0), stOk);
        ASSERT_EQ(l.length(), 5);
        for (int i = 0; i + 1 < l.length(); ++i) {
            const Pt2d e = endOf(*l[i], false), s = endOf(*l[i + 1], true);
            EXPECT_LT(std::hypot(e.x - s.x, e.y - s.y), 1e-9) << i;
        }
        release(l);
    }
    {
        PList<ParamCvUV*> l;
        make(l);
        ASSERT_EQ(gkChainRefine(l, 0, 1), stOk);
        ASSERT_EQ(l.length(), 3);
        EXPECT_NEAR(l[0]->cv2d()->error(), 0.55, 1e-6);
        release(l);
    }
    // A gap larger than both pieces in both directions: 10005.
    PList<ParamCvUV*> l;
    l.append(uvSeg(pl.s, Pt2d(0, 0), Pt2d(0.1, 0), 1e-6));
    l.append(uvSeg(pl.s, Pt2d(5, 5), Pt2d(5, 5.1), 1e-6));
    EXPECT_EQ(gkChainRefine(l, 0, 1), stIntersFailed);
    release(l);
}

struct Chain3d {
    PList<ParamCv3d*> l;
    void add(Pt3d a, Pt3d b)
    {
        ParamCv3d* c = new Line3d(a, b, 0.0, 0.0);
        What::initObj(c);
        l.append(c);
    }
    ~Chain3d()
    {
        for (int i = 0; i < l.length(); ++i)
            What::deleteObj(l[i]);
    }
};

TEST_F(Chains, EndsOfSquare)
{
    Chain3d sq;
    sq.add({0, 0, 0}, {1, 0, 0});
    sq.add({1, 1, 0}, {1, 0, 0}); // given reversed
    sq.add({1, 1, 0}, {0, 1, 0});
    sq.add({0, 1, 0}, {0, 0, 0});
    Array<Pt3d> v(4);
    Array<int> s(4);
    Array<double> ang(4);
    ASSERT_EQ(gkChainEnds(1, sq.l, Vers3d(0, 0, 1), v, s, ang), stOk);
    const int senses[4] = {1, -1, 1, 1};
    const Pt3d verts[4] = {{1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(s[i], senses[i]) << i;
        EXPECT_LT(std::sqrt((v[i] - verts[i]).sqnorm()), 1e-12) << i;
        EXPECT_NEAR(ang[i], kPi / 2.0, 1e-12) << i;
    }
    // About the opposite normal the turns are negative.
    ASSERT_EQ(gkChainEnds(1, sq.l, Vers3d(0, 0, -1), v, s, ang), stOk);
    EXPECT_NEAR(ang[0], -kPi / 2.0, 1e-12);
    // Arrays not sized for the chain.
    Array<double> shortAng(3);
    EXPECT_EQ(gkChainEnds(1, sq.l, Vers3d(0, 0, 1), v, s, shortAng), stFailure);
    // Open: one angle fewer is enough.
    EXPECT_EQ(gkChainEnds(0, sq.l, Vers3d(0, 0, 1), v, s, shortAng), stOk);

    Chain3d broken;
    broken.add({0, 0, 0}, {1, 0, 0});
    broken.add({1, 0, 0}, {1, 1, 0});
    broken.add({5, 5, 0}, {6, 5, 0});
    EXPECT_EQ(gkChainEnds(0, broken.l, Vers3d(0, 0, 1), v, s, ang), stChainNoEnds);
}

} // namespace
