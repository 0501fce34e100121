// Common ends, inflections of planar curves and the vertex of a surface
// nearest a pick ray.
#include <gtest/gtest.h>

#include <cmath>

#include "containers/array.h"
#include "containers/list.h"
#include "kernel/algorithms/curve_queries.h"
#include "kernel/base/pt2d.h"
#include "kernel/base/transf_data.h"
#include "kernel/curves/arc3d.h"
#include "kernel/curves/line3d.h"
#include "kernel/nurbs/cpnt_cv3d.h"
#include "uv_fixtures.h"

namespace {

TEST(ExtrEquiv, CommonEnds)
{
    const Line3d a(Pt3d(0, 0, 0), Pt3d(1, 0, 0), 0.0, 0.0);
    const Line3d b(Pt3d(1, 0, 0), Pt3d(1, 2, 0), 0.0, 5.0);
    const Line3d c(Pt3d(0, 0, 0), Pt3d(0, 3, 0), 0.0, 0.0);
    const Line3d far(Pt3d(7, 7, 7), Pt3d(8, 8, 8), 0.0, 0.0);
    Array<double> par(2);
    Pt3d P;
    ASSERT_EQ(gkExtrEquiv(&a, &b, par, P), stOk);
    EXPECT_DOUBLE_EQ(par[0], a.t1());
    EXPECT_DOUBLE_EQ(par[1], b.t0());
    ASSERT_EQ(gkExtrEquiv(&a, &c, par, P), stOk);
    EXPECT_DOUBLE_EQ(par[0], a.t0());
    EXPECT_DOUBLE_EQ(par[1], c.t0());
    EXPECT_EQ(gkExtrEquiv(&a, &far, par, P), stExtrNotEquivalent);
    Array<double> tooShort(1);
    EXPECT_EQ(gkExtrEquiv(&a, &b, tooShort, P), stFailure);
}

TEST(FindFlx, PlanarCubicHasOneInflection)
{
    Array<Pt3d> pts(4);
    pts[0] = Pt3d(-1, -1, 0);
    pts[1] = Pt3d(-1.0 / 3.0, 1, 0);
    pts[2] = Pt3d(1.0 / 3.0, -1, 0);
    pts[3] = Pt3d(1, 1, 0);
    CPntCv3d s(pts);
    List<double> pars;
    gkFindFlx(&s, pars, nullptr, nullptr);
    ASSERT_EQ(pars.length(), 1);
    EXPECT_NEAR(pars[0], 0.5, 9.5367431640625e-07);

    // The same curve in a tilted plane.
    CPntCv3d tilted(s, 0);
    tilted.move(Mot3d(Vers3d(1, 0, 1), Vers3d(0, 1, 0), Pt3d(1, 2, 3)));
    gkFindFlx(&tilted, pars, nullptr, nullptr);
    ASSERT_EQ(pars.length(), 1);
    EXPECT_NEAR(pars[0], 0.5, 9.5367431640625e-07);

    // A transformation without an out copy works on a clone: the caller's
    // curve is unchanged.
    TransfData move(Pt3d(0, 0, 0), Vect3d(0, 0, 5), 1.0);
    gkFindFlx(&s, pars, nullptr, &move);
    ASSERT_EQ(pars.length(), 1);
    Pt3d p;
    s.eval(s.t0(), p);
    EXPECT_NEAR(p.z, 0.0, 0.0);

    // Circles and straight curves have none.
    const Arc3d circle(Pt3d(0, 0, 0), 1.0, Vers3d(1, 0, 0), Vers3d(0, 1, 0), 0.0, 6.0, 0.0);
    gkFindFlx(&circle, pars, nullptr, nullptr);
    EXPECT_EQ(pars.length(), 0);
    Array<Pt3d> straight(3);
    straight[0] = Pt3d(0, 0, 0);
    straight[1] = Pt3d(1, 1, 1);
    straight[2] = Pt3d(2, 2, 2);
    const CPntCv3d ln(straight);
    gkFindFlx(&ln, pars, nullptr, nullptr);
    EXPECT_EQ(pars.length(), 0);
}

TEST(GetSurfVert, PickThroughACorner)
{
    uvfix::Plane10 pl;
    float R[3] = {10.0f, 10.0f, 5.0f};
    double D[3] = {0, 0, -1};
    Pt3d V;
    Pt2d uv;
    double dist = -1;
    ASSERT_EQ(gkGetSurfVert(pl.s, R, D, V, uv, dist), stOk);
    EXPECT_NEAR(dist, 0.0, 1e-12);
    EXPECT_NEAR(V.x, 10.0, 1e-12);
    EXPECT_NEAR(V.y, 10.0, 1e-12);
}

} // namespace
