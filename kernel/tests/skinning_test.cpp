// Skinning and interpolating spline surfaces: bilinear patches, grids of a
// saddle, rational circle sections with weights, and a failing column that
// leaves the caller's grid alone.
#include <gtest/gtest.h>

#include <cmath>

#include "containers/array.h"
#include "containers/bi_array.h"
#include "kernel/algorithms/skinning.h"
#include "kernel/base/pt2d.h"
#include "kernel/base/pt3d.h"
#include "kernel/nurbs/cpnt_srf.h"

namespace {

Pt3d evalS(const CPntSrf& s, double u, double v)
{
    Pt3d p;
    EXPECT_EQ(s.evalCore(Pt2d(u, v), &p, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), stOk);
    return p;
}

TEST(Skinning, BilinearPatchOfTwoByTwo)
{
    BiArray<Pt3d> g(2, 2);
    g(0, 0) = Pt3d(0, 0, 0), g(0, 1) = Pt3d(2, 0, 1), g(1, 0) = Pt3d(0, 3, 2), g(1, 1) = Pt3d(2, 3, -1);
    CPntSrf* s = nullptr;
    ASSERT_EQ(gkSplineSrf(g, s, nullptr), stOk);
    EXPECT_EQ(s->nU(), 1);
    EXPECT_EQ(s->nV(), 1);
    const Pt3d m = evalS(*s, 0.5, 0.5);
    EXPECT_NEAR(m.z, 0.5, 1e-14);
    EXPECT_LT((evalS(*s, 1, 1) - g(1, 1)).norm(), 1e-14);
    What::deleteObj(s);
}

TEST(Skinning, SaddleGridThroughEveryPoint)
{
    const int r = 6, c = 8;
    BiArray<Pt3d> g(r, c);
    for (int j = 0; j < r; ++j)
        for (int i = 0; i < c; ++i) {
            const double x = -1 + 2.0 * i / (c - 1) + 0.03 * j, y = -1 + 2.0 * j / (r - 1) + 0.02 * i * i / c;
            g(j, i) = Pt3d(x, y, x * x - y * y);
        }
    CPntSrf* s = nullptr;
    ASSERT_EQ(gkSplineSrf(g, s, nullptr), stOk);
    EXPECT_EQ(s->npU(), c + 2);
    EXPECT_EQ(s->npV(), r + 2);
    Array<double>* uk = s->knotsU();
    Array<double>* vk = s->knotsV();
    for (int j = 0; j < r; ++j)
        for (int i = 0; i < c; ++i)
            EXPECT_LT((evalS(*s, (*uk)[i + 2], (*vk)[j + 2]) - g(j, i)).norm(), 1e-12) << j << " " << i;
    delete uk;
    delete vk;
    What::deleteObj(s);
    // With a box the knots are uniform over it.
    Box2d box(0, 7, 10, 15);
    ASSERT_EQ(gkSplineSrf(g, s, &box), stOk);
    EXPECT_LT((evalS(*s, 3, 12) - g(2, 3)).norm(), 1e-12);
    What::deleteObj(s);
}

TEST(Skinning, RationalCircleSections)
{
    // Full circles as rational quadratics on 9 control points.
    const double radii[4] = {1, 2, 2, 1};
    const double h = std::sqrt(0.5);
    const double cx[9] = {1, 1, 0, -1, -1, -1, 0, 1, 1}, cy[9] = {0, 1, 1, 1, 0, -1, -1, -1, 0};
    const double cw[9] = {1, h, 1, h, 1, h, 1, h, 1};
    BiArray<Pt3d> grid(4, 9);
    BiArray<double> w(4, 9);
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 9; ++i) grid(j, i) = Pt3d(radii[j] * cx[i], radii[j] * cy[i], j), w(j, i) = cw[i];
    Array<double> uk(10);
    const double ukv[10] = {0, 0, 0.25, 0.25, 0.5, 0.5, 0.75, 0.75, 1, 1};
    for (int i = 0; i < 10; ++i) uk[i] = ukv[i];
    Array<double> vk(8);
    const double vkv[8] = {0, 0, 0, 1, 2, 3, 3, 3};
    for (int i = 0; i < 8; ++i) vk[i] = vkv[i];
    Status st = stFailure;
    CPntSrf* s = gkSkinSpline(splCircle, splCircle, 4, 2, uk, vk, grid, st, &w, nullptr, nullptr);
    ASSERT_EQ(st, stOk);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(w.rows(), 6);
    EXPECT_EQ(grid.rows(), 6);
    for (int j = 0; j < 4; ++j)
        for (int k = 0; k <= 40; ++k) {
            const Pt3d p = evalS(*s, k / 40.0, j);
            EXPECT_NEAR(std::hypot(p.x, p.y), radii[j], 1e-12) << j << " " << k;
            EXPECT_NEAR(p.z, j, 1e-12);
        }
    What::deleteObj(s);
}

TEST(Skinning, FailingColumnLeavesGrid)
{
    BiArray<Pt3d> g(3, 2);
    for (int j = 0; j < 3; ++j) g(j, 0) = Pt3d(0, j, 0), g(j, 1) = Pt3d(1, j, j * j);
    const BiArray<Pt3d> before = g;
    BiArray<double> w(3, 2, 1.0);
    w(1, 1) = 0.0;  // the second column cannot be interpolated
    Array<double> vk(7);
    const double v[7] = {0, 0, 0, 1, 2, 2, 2};
    for (int i = 0; i < 7; ++i) vk[i] = v[i];
    EXPECT_EQ(gkSkinSpline(splCircle, splCircle, 3, g, vk, &w, nullptr, nullptr), stFailure);
    ASSERT_EQ(g.rows(), 3);
    ASSERT_EQ(w.rows(), 3);
    EXPECT_EQ(w(0, 0), 1.0);
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 2; ++i) EXPECT_EQ((g(j, i) - before(j, i)).norm(), 0.0);
    // Without the zero weight the same skinning succeeds.
    w(1, 1) = 1.0;
    EXPECT_EQ(gkSkinSpline(splCircle, splCircle, 3, g, vk, &w, nullptr, nullptr), stOk);
    EXPECT_EQ(g.rows(), 5);
    // Rows whose consecutive points all coincide give no usable knots.
    BiArray<Pt3d> flat(3, 3, Pt3d(1, 1, 1));
    CPntSrf* s = nullptr;
    EXPECT_EQ(gkSplineSrf(flat, s, nullptr), stPointsCoincide);
    EXPECT_EQ(s, nullptr);
}

}  // namespace
