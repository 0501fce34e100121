// The exit of a parameter-plane curve from a trimmed domain: a plane over
// [0, 10]^2 with a hole [4, 6]^2, curves crossing the outer loop, the hole,
// nothing, or starting on the border.
#include <gtest/gtest.h>

#include "containers/plist.h"
#include "kernel/base/pt_uv.h"
#include "kernel/curves/line2d.h"
#include "kernel/curves/loop.h"
#include "kernel/geom/param_cv_uv.h"
#include <cmath>
#include "kernel/solvers/srf_edges.h"
#include "kernel/surfaces/plane_srf.h"
#include "kernel/surfaces/uv_plim.h"

extern "C" void gkInit();

namespace {

ParamCvUV* uvSeg(const ParamSrf* s, double u0, double v0, double u1, double v1)
{
    return new ParamCvUV(new Line2d(Pt2d(u0, v0), Pt2d(u1, v1), 1e-9, 0.0), s, 0.0);
}

LoopUV* square(const ParamSrf* s, double a, double b, bool ccw)
{
    const double p[4][2] = {{a, a}, {b, a}, {b, b}, {a, b}};
    PList<ParamCvUV*> l(8);
    for (int i = 0; i < 4; ++i) {
        const int j = ccw ? i : 3 - i, k = ccw ? (i + 1) % 4 : (6 - i) % 4;
        l.append(uvSeg(s, p[j][0], p[j][1], p[k][0], p[k][1]));
    }
    return new LoopUV(l);
}

struct Domain {
    PlaneSrf* s;
    UVPlim* plim;
    Domain()
    {
        gkInit();
        s = new PlaneSrf(Pt3d(0, 0, 0, 1e-9), Vect3d(10, 0, 0), Vect3d(0, 10, 0));
        s->addUse();
        PList<LoopUV*> loops(4);
        loops.append(square(s, 0, 10, true));
        loops.append(square(s, 4, 6, false));
        plim = new UVPlim(loops);
        plim->addUse();
    }
    ~Domain()
    {
        What::deleteObj(plim);
        What::deleteObj(s);
    }
};

}  // namespace

TEST(SolverSrfEdges, FirstHitAlongTheCurve)
{
    Domain d;
    // From (2, 5) to (12, 5): the outer loop at u = 10, but the hole's edge
    // at u = 4 comes first.
    ParamCvUV* c = uvSeg(d.s, 2, 5, 12, 5);
    c->addUse();
    double par = -1;
    int loop = -1, edge = -1;
    ParamCvUV* hit = nullptr;
    ASSERT_EQ(intLnSrfEdges(*d.plim, *c, par, loop, edge, hit, ilseStrict), stOk);
    EXPECT_EQ(loop, 1);
    ASSERT_NE(hit, nullptr);
    PtUV end;
    c->evalCore(c->t1(), &end, nullptr, nullptr);
    EXPECT_NEAR(end.u(), 4.0, 1e-9);
    EXPECT_NEAR(end.v(), 5.0, 1e-9);
    What::deleteObj(c);

    // Crossing the outer loop only.
    c = uvSeg(d.s, 2, 2, 2, 13);
    c->addUse();
    ASSERT_EQ(intLnSrfEdges(*d.plim, *c, par, loop, edge, hit, ilseStrict), stOk);
    EXPECT_EQ(loop, 0);
    c->evalCore(c->t1(), &end, nullptr, nullptr);
    EXPECT_NEAR(end.v(), 10.0, 1e-9);
    What::deleteObj(c);
}

TEST(SolverSrfEdges, NoHitAndStartsOnTheBorder)
{
    Domain d;
    double par;
    int loop, edge;
    ParamCvUV* hit = nullptr;
    ParamCvUV* c = uvSeg(d.s, 1, 1, 3, 2);
    c->addUse();
    EXPECT_EQ(intLnSrfEdges(*d.plim, *c, par, loop, edge, hit, ilseStrict), stIntersFailed);
    EXPECT_NEAR(c->t1() - c->t0(), std::sqrt(5.0), 1e-12);
    What::deleteObj(c);
    // Starting on the left side and leaving the domain: 30005 in mode 0; a
    // hit at the start point itself is 20016 in mode 1.
    c = uvSeg(d.s, 0, 5, -3, 5);
    c->addUse();
    EXPECT_EQ(intLnSrfEdges(*d.plim, *c, par, loop, edge, hit, ilseStrict), static_cast<Status>(30005));
    EXPECT_EQ(intLnSrfEdges(*d.plim, *c, par, loop, edge, hit, ilseAccept), stCoincidentPoints);
    What::deleteObj(c);
    // Starting there and entering: the start is ignored in mode 0.
    c = uvSeg(d.s, 0, 5, 3, 5);
    c->addUse();
    EXPECT_EQ(intLnSrfEdges(*d.plim, *c, par, loop, edge, hit, ilseStrict), stIntersFailed);
    What::deleteObj(c);
}
