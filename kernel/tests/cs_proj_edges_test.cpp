// The point projections along a direction through the curve/surface
// intersection hook, and onto the boundary edges of untrimmed and trimmed
// surfaces.
#include <gtest/gtest.h>

#include <cmath>

#include "kernel/curves/arc3d.h"
#include "kernel/curves/line3d.h"
#include "kernel/derived/cyl_srf.h"
#include "kernel/intersect/proj_srf_edges.h"
#include "cs_proj_fixtures.h"
#include "uv_fixtures.h"

namespace {

using namespace projfix;

// The crossings of a segment with the cylinder x^2 + y^2 = 4, |z| <= 5.
Status segCyl2(const Line3d& seg, const ParamSrf&, List<Pt3d>& pts)
{
    Pt3d a, b;
    seg.eval(seg.t0(), a);
    seg.eval(seg.t1(), b);
    const Vect3d d = b - a;
    const double A = d.x * d.x + d.y * d.y, B = 2 * (a.x * d.x + a.y * d.y), C = a.x * a.x + a.y * a.y - 4;
    const double D = B * B - 4 * A * C;
    if (A == 0.0 || D < 0.0) return stOk;
    for (double s : {(-B - std::sqrt(D)) / (2 * A), (-B + std::sqrt(D)) / (2 * A)}) {
        const Pt3d X = a + s * d;
        if (s >= 0.0 && s <= 1.0 && std::fabs(X.z) <= 5.0) pts.append(X);
    }
    return stOk;
}

struct HookScope {
    explicit HookScope(SegSrfIntersFn f) : old(gkSegSrfIntersFn) { gkSegSrfIntersFn = f; }
    ~HookScope() { gkSegSrfIntersFn = old; }
    SegSrfIntersFn old;
};

} // namespace

// The nearest hit in front of P wins over a nearer one behind it; without
// a hit in front the one behind is taken; a miss, a box without extent
// along the line and a missing intersection are refused.
TEST(ProjDirPtOnSrf, NearestHitInFrontFirst)
{
    Held<CylSrf> cyl(zCyl2());
    Pt3d hit(9, 9, 9);
    {
        // The curve/surface intersection itself: the hit in front.
        ASSERT_EQ(gkProjDirPtOnSrf(Pt3d(-1, 0, 0), *cyl, Vers3d(1, 0, 0), hit), stOk);
        EXPECT_NEAR(hit.x, 2.0, 1e-9);
        HookScope none(nullptr);
        hit = Pt3d(9, 9, 9);
        EXPECT_EQ(gkProjDirPtOnSrf(Pt3d(-1, 0, 0), *cyl, Vers3d(1, 0, 0), hit), 20028);
        EXPECT_EQ(hit.x, 9.0);
    }
    {
        HookScope h(&segCyl2);
        struct Case {
            Pt3d P;
            Vers3d e;
            Status st;
            double x;
        } cases[] = {
            {Pt3d(-1, 0, 0), Vers3d(1, 0, 0), stOk, 2.0},    // in front, farther than behind
            {Pt3d(1, 0, 0), Vers3d(1, 0, 0), stOk, 2.0},
            {Pt3d(3, 0, 0), Vers3d(1, 0, 0), stOk, 2.0},     // both behind: the nearer
            {Pt3d(-2, 0, 0), Vers3d(1, 0, 0), stOk, 2.0},    // the hit at P is ignored
            {Pt3d(0, 3, 0), Vers3d(1, 0, 0), static_cast<Status>(9000), 0.0},  // a miss
        };
        for (const auto& c : cases) {
            Pt3d q(9, 9, 9);
            EXPECT_EQ(gkProjDirPtOnSrf(c.P, *cyl, c.e, q), c.st) << c.P.x;
            if (c.st == stOk) {
                EXPECT_NEAR(q.x, c.x, 1e-12);
                EXPECT_NEAR(q.y, 0.0, 1e-12);
            }
        }
        // The plane's box has no extent along its normal.
        uvfix::Plane10 pl;
        EXPECT_EQ(gkProjDirPtOnSrf(Pt3d(5, 5, 3), *pl.s, Vers3d(0, 0, 1), hit), 9000);
    }
}

// The nearest boundary point of the plane [0, 10]^2 with and without its
// square hole, the three parameter modes, the side filter, and the answer
// when no edge qualifies.
TEST(ProjPtOnSrfEdgs, NearestEdgePoint)
{
    uvfix::Plane10 pl;
    int loop = -7, curve = -7;
    double par = -7.0;
    Pt3d Q(9, 9, 9);
    PtUV uv;
    ASSERT_EQ(gkProjPtOnSrfEdgs(Pt3d(3, -3, 2), *pl.s, loop, curve, par, Q, pseNormalised, &uv, 0), stOk);
    EXPECT_EQ(loop, 0);
    EXPECT_LT(len(Q - Pt3d(3, 0, 0)), 1e-12);
    EXPECT_NEAR(par, 0.3, 1e-12);
    EXPECT_NEAR(uv.u(), 3.0, 1e-12);
    EXPECT_NEAR(uv.v(), 0.0, 1e-12);
    int curve0 = curve;
    // The 3D curve's own parameter at the same point.
    double p3 = 0.0;
    ASSERT_EQ(gkProjPtOnSrfEdgs(Pt3d(3, -3, 2), *pl.s, loop, curve, p3, Q, pse3d, nullptr, 0), stOk);
    EXPECT_EQ(curve, curve0);
    EXPECT_LT(len(Q - Pt3d(3, 0, 0)), 1e-12);
    EXPECT_NE(p3, par);

    // Untrimmed and asked to skip the sides: no edge qualifies, nothing is
    // written.
    loop = curve = -7;
    par = -7.0;
    Q = Pt3d(9, 9, 9);
    EXPECT_EQ(gkProjPtOnSrfEdgs(Pt3d(3, -3, 2), *pl.s, loop, curve, par, Q, pse3d, nullptr, 1), 9000);
    EXPECT_EQ(loop, -7);
    EXPECT_EQ(curve, -7);
    EXPECT_EQ(par, -7.0);
    EXPECT_EQ(Q.x, 9.0);

    // With the hole: a point above the hole finds its border; skipping the
    // sides of the domain leaves only the hole for a point outside.
    pl.s->plim(uvfix::squareWithHole(pl.s));
    ASSERT_EQ(gkProjPtOnSrfEdgs(Pt3d(5, 4.5, 1), *pl.s, loop, curve, par, Q, pse3d, nullptr, 0), stOk);
    EXPECT_EQ(loop, 1);
    EXPECT_LT(len(Q - Pt3d(5, 4, 0)), 1e-12);
    ASSERT_EQ(gkProjPtOnSrfEdgs(Pt3d(5, -3, 0), *pl.s, loop, curve, par, Q, pse3d, nullptr, 0), stOk);
    EXPECT_EQ(loop, 0);
    ASSERT_EQ(gkProjPtOnSrfEdgs(Pt3d(5, -3, 0), *pl.s, loop, curve, par, Q, pse3d, nullptr, 1), stOk);
    EXPECT_EQ(loop, 1);
    EXPECT_LT(len(Q - Pt3d(5, 4, 0)), 1e-12);
    // A point on an edge is its own answer.
    ASSERT_EQ(gkProjPtOnSrfEdgs(Pt3d(6, 5, 0), *pl.s, loop, curve, par, Q, pse3d, nullptr, 0), stOk);
    EXPECT_EQ(loop, 1);
    EXPECT_LT(len(Q - Pt3d(6, 5, 0)), 1e-12);
}
