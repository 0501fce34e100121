// Parameter-plane points, the small numeric helpers of the intersection code
// and the line and plane tests of point sets.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "containers/array.h"
#include "containers/bi_array.h"
#include "kernel/base/box.h"
#include "kernel/base/inters_numeric.h"
#include "kernel/base/plane_data.h"
#include "kernel/base/point_set_tests.h"
#include "kernel/base/pt2d.h"
#include "kernel/base/pt3d.h"
#include "kernel/base/pt_uv.h"
#include "kernel/base/transf2d.h"

namespace {

Array<Pt3d> pts3(const std::vector<std::array<double, 3>>& v, double err = 1e-9)
{
    Array<Pt3d> a(static_cast<int>(v.size()));
    for (int i = 0; i < a.length(); ++i) a[i] = Pt3d(v[i][0], v[i][1], v[i][2], err);
    return a;
}

Array<Pt2d> pts2(const std::vector<std::array<double, 2>>& v, double err = 1e-9)
{
    Array<Pt2d> a(static_cast<int>(v.size()));
    for (int i = 0; i < a.length(); ++i) a[i] = Pt2d(v[i][0], v[i][1], err);
    return a;
}

// ---------------------------------------------------------------- PtUV

TEST(PtUV, DefaultsAndArithmetic)
{
    PtUV p;
    EXPECT_DOUBLE_EQ(p.error(), static_cast<float>(2.220446049250313e-12));
    EXPECT_EQ(p.srf(), nullptr);
    EXPECT_TRUE(p.invariant());

    // operator+ recomputes the UV error from the new coordinates, += keeps
    // the larger of the old error and the vector's.
    PtUV q(1.0, 2.0, nullptr, 1e-6);
    q.pt2d(Pt2d(1.0, 2.0, 1e-3));
    PtUV r = q + Vect2d(99.0, 0.0);
    EXPECT_DOUBLE_EQ(r[0], 100.0);
    EXPECT_NEAR(r.uvError(), 101.0 * 2.220446e-12, 1e-15);
    EXPECT_FLOAT_EQ(static_cast<float>(r.error()), 1e-6f);
    PtUV s = q;
    s += Vect2d(0.5, -0.5);
    EXPECT_DOUBLE_EQ(s.u(), 1.5);
    EXPECT_DOUBLE_EQ(s.v(), 1.5);
    EXPECT_FLOAT_EQ(static_cast<float>(s.uvError()), 1e-3f);
    s -= Vect2d(0.5, -0.5);
    Vect2d d = s - q;
    EXPECT_DOUBLE_EQ(d.x, 0.0);
    EXPECT_DOUBLE_EQ(d.y, 0.0);

    Box2d b = q.bBox();
    EXPECT_DOUBLE_EQ(b.u0(), 1.0);
    EXPECT_DOUBLE_EQ(b.u1(), 1.0);
    EXPECT_DOUBLE_EQ(b.v0(), 2.0);
    EXPECT_DOUBLE_EQ(b.v1(), 2.0);

    q.move(translation(1.0, -1.0));
    EXPECT_DOUBLE_EQ(q.u(), 2.0);
    EXPECT_DOUBLE_EQ(q.v(), 1.0);

    What* c = q.clone(0);
    ASSERT_NE(PtUV::cast(c), nullptr);
    EXPECT_DOUBLE_EQ(PtUV::cast(c)->u(), 2.0);
    What::delIfUnusd(c);
}

// ---------------------------------------------------------------- numerics

TEST(IntersNumeric, SmallFunctions)
{
    EXPECT_EQ(safeAcos(1.5), 0.0);
    EXPECT_DOUBLE_EQ(safeAcos(-2.0), 3.141592653589793);
    EXPECT_DOUBLE_EQ(safeAcos(0.0), std::acos(0.0));
    EXPECT_TRUE(isTiny(-5.0));
    EXPECT_FALSE(isTiny(1e-11));
    EXPECT_TRUE(isEqual(1.0, 1.0 + 1e-9, 1e-8));
    EXPECT_FALSE(isEqual(1.0, 1.1, 1e-8));

    Vers2d u;
    EXPECT_EQ(unitVect2d(Vect2d(3.0, 4.0), u), stOk);
    EXPECT_DOUBLE_EQ(u.x, 0.6);
    EXPECT_DOUBLE_EQ(u.y, 0.8);
    Vers2d keep(0.0, 1.0);
    EXPECT_EQ(unitVect2d(Vect2d(5e-7, 5e-7), keep), stZeroVector);
    EXPECT_DOUBLE_EQ(keep.y, 1.0);

    EXPECT_TRUE(isParalVect2d(Vect2d(1, 0), Vect2d(2, 1e-9), 1e-6));
    EXPECT_FALSE(isParalVect2d(Vect2d(1, 0), Vect2d(1, 1), 1e-6));

    PlaneData a(Vers3d(0, 0, 1), -1.0, 1e-6), b(Vers3d(0, 0, -1), 5.0, 1e-6), c(Vers3d(0, 1, 1), 0.0, 1e-6);
    EXPECT_TRUE(isParal(a, b, 1e-9));
    EXPECT_FALSE(isParal(a, c, 1e-3));
}

TEST(IntersNumeric, WrapParam)
{
    struct Case {
        double t;
        int closed;
        double expect;
        int countAfter;
    } cases[] = {
        {1.5, 0, 1.5, 0},  // inside resets the count
        {2.5, 1, 1.5, 7},  // closed: one period down, count untouched
        {-0.25, 1, 0.75, 7},
        {2.5, 0, 2.0, 8},  // open: clamped, count raised
        {-3.0, 0, 1.0, 8},
    };
    for (const Case& c : cases) {
        double t = c.t;
        int count = 7;
        wrapParam(t, 1.0, 2.0, c.closed, count);
        EXPECT_DOUBLE_EQ(t, c.expect) << c.t;
        EXPECT_EQ(count, c.t >= 1.0 && c.t <= 2.0 ? 0 : c.countAfter) << c.t;
    }
}

// ---------------------------------------------------------------- line tests

TEST(PointSetLine, PointsWithErrors)
{
    Vers3d dir;
    // Collinear in order: 1 and the direction from the first to the farthest.
    EXPECT_EQ(checkPtsOnLine(3, pts3({{0, 0, 0}, {1, 1, 0}, {2, 2, 0}}), dir), ltOnLine);
    EXPECT_NEAR(dir.x, std::sqrt(0.5), 1e-15);
    EXPECT_NEAR(dir.y, std::sqrt(0.5), 1e-15);
    // Middle point off by far more than the errors.
    EXPECT_EQ(checkPtsOnLine(3, pts3({{0, 0, 0}, {1, 1e-6, 0}, {2, 0, 0}}), dir), ltNotOnLine);
    // The largest error of the points is the tolerance.
    Array<Pt3d> mixed = pts3({{0, 0, 0}, {1, 1e-6, 0}, {2, 0, 0}});
    mixed[2].error(1e-5);
    EXPECT_EQ(checkPtsOnLine(3, mixed, dir), ltOnLine);
    // Forward, back, forward: on the line but not in order.
    EXPECT_EQ(checkPtsOnLine(4, pts3({{0, 0, 0}, {2, 0, 0}, {1, 0, 0}, {3, 0, 0}}), dir), ltBackward);
    // All within the tolerance of the first.
    EXPECT_EQ(checkPtsOnLine(4, pts3({{0, 0, 0}, {1e-10, 0, 0}, {0, 1e-10, 0}, {0, 0, 0}}), dir), ltDegen);
    // Two points: coincident or a line.
    EXPECT_EQ(checkPtsOnLine(2, pts3({{1, 1, 1}, {1, 1, 1}}), dir), ltDegen);
    EXPECT_EQ(checkPtsOnLine(2, pts3({{1, 1, 1}, {1, 1, 5}}), dir), ltOnLine);
    EXPECT_DOUBLE_EQ(dir.z, 1.0);
    // A count larger than the array is held to the array.
    EXPECT_EQ(checkPtsOnLine(40, pts3({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}), dir), ltOnLine);

    Vers2d d2;
    EXPECT_EQ(checkPtsOnLine(3, pts2({{0, 0}, {1, 2}, {2, 4}}), d2), ltOnLine);
    EXPECT_EQ(checkPtsOnLine(3, pts2({{0, 0}, {2, 4}, {1, 2}}), d2), ltOnLine) << "farthest point is skipped";
    EXPECT_EQ(checkPtsOnLine(4, pts2({{0, 0}, {2, 4}, {1, 2}, {1.5, 3}}), d2), ltOnLine) << "farthest point is skipped";
    EXPECT_EQ(checkPtsOnLine(5, pts2({{0, 0}, {2, 4}, {1, 2}, {0.5, 1}, {3, 6}}), d2), ltBackward);
}

TEST(PointSetLine, PlainCoordinatesAndTieOfFarthest)
{
    Vers2d d;
    int inOrder = -1;
    // Equal distances: the highest index is the farthest point, so the
    // direction runs towards (0, 1) and the point (1, 0) is off the line.
    LtPt2d sq[] = {{0, 0}, {1, 0}, {0, 1}};
    EXPECT_EQ(ptsOnLine(sq, 3, d, inOrder, 1e-6), ltNotOnLine);
    EXPECT_DOUBLE_EQ(d.y, 1.0);
    EXPECT_EQ(inOrder, 1);

    LtPt2d back[] = {{0, 0}, {3, 0}, {1, 1e-4}, {2, 0}, {0.5, 0}};
    EXPECT_EQ(ptsOnLine(back, 5, d, inOrder, 1e-3), ltOnLine);
    EXPECT_EQ(inOrder, 0);
    EXPECT_EQ(checkPtsOnLine(5, back, d, 1e-3), ltBackward);
    EXPECT_EQ(checkPtsOnLine(5, back, d, 1e-5), ltNotOnLine);

    LtPt3d same[] = {{1, 2, 3}, {1, 2, 3 + 1e-7}, {1, 2, 3}};
    Vers3d d3;
    EXPECT_EQ(checkPtsOnLine(3, same, d3, 1e-6), ltDegen);
}

TEST(PointSetLine, ControlNets)
{
    // A bilinear patch (hyperbolic paraboloid): rows and columns are straight
    // lines, not parallel to each other.
    BiArray<LtPt3d> net(3, 4);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 4; ++j) {
            double s = i / 2.0, t = j / 3.0;
            net(i, j) = LtPt3d(t, s, s * t);
        }
    Vers3d dir;
    EXPECT_EQ(netRowsOnLines(net, 1e-9, &dir), 1);
    EXPECT_NEAR(dir.x, 1.0, 1e-15);  // first row: z = 0, along x
    EXPECT_EQ(netColsOnLines(net, 1e-9, nullptr), 1);

    // Bending one point of the last row: the rows fail even though the first
    // two agree, and so does the column through the point.
    net(2, 2).z += 0.1;
    EXPECT_EQ(netRowsOnLines(net, 1e-9, &dir), 0);
    EXPECT_EQ(netColsOnLines(net, 1e-9, nullptr), 0);
    net(2, 2).z -= 0.1;
    // A column out of order (a reversed column is still in order along its
    // own direction, so the middle point is moved to the front).
    std::swap(net(0, 1), net(1, 1));
    EXPECT_EQ(netColsOnLines(net, 1e-9, nullptr), 0);
}

// ---------------------------------------------------------------- plane test

TEST(PointSetPlane, PlanarNotPlanarAndDegenerate)
{
    PlaneData pl;
    // Four coplanar points in general position on x + y + z = 3.
    Array<Pt3d> four = pts3({{3, 0, 0}, {0, 3, 0}, {1, 1, 1}, {0, 0, 3}});
    ASSERT_EQ(ptsOnPlane(4, four, pl), 1);
    Vers3d n = pl.normal();
    double k = 1.0 / std::sqrt(3.0);
    EXPECT_NEAR(std::fabs(n.x), k, 1e-12);
    EXPECT_NEAR(std::fabs(n.y), k, 1e-12);
    EXPECT_NEAR(std::fabs(n.z), k, 1e-12);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(pl.signdist(four[i]), 0.0, 1e-12);

    // Five well-spread points, one far off the plane of the others.
    Array<Pt3d> five = pts3({{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}, {2, 2, 0.5}}, 1e-6);
    EXPECT_EQ(ptsOnPlane(5, five, pl), 0);

    // A point just beyond the tolerance but within 3 tolerances: the first
    // normal is retried by the robust construction.
    Array<Pt3d> near = pts3({{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}, {2, 2, 2e-6}}, 1e-6);
    EXPECT_EQ(ptsOnPlane(5, near, pl), 0);
    Array<Pt3d> within = pts3({{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}, {2, 2, 5e-7}}, 1e-6);
    EXPECT_EQ(ptsOnPlane(5, within, pl), 1);

    EXPECT_EQ(ptsOnPlane(4, pts3({{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {5, 5, 5}}), pl), 5);
    EXPECT_EQ(ptsOnPlane(3, pts3({{1, 1, 1}, {1, 1, 1}, {1, 1, 1}}), pl), 5);
}

} // namespace
