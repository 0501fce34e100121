// Surface utilities checked against closed forms: isoparametric polylines of
// NURBS surfaces and the axis of a surface of revolution.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "containers/array.h"
#include "containers/bi_array.h"
#include "containers/list.h"
#include "kernel/base/pt2d.h"
#include "kernel/base/pt3d.h"
#include "kernel/base/vect3d.h"
#include "kernel/nurbs/cpnt_srf.h"
#include "kernel/surfaces/plane_srf.h"
#include "kernel/surfaces/srf_utils.h"

namespace {

template <class T>
T* held(T* w)
{
    w->addUse();
    return w;
}

Array<double> knots(std::initializer_list<double> values)
{
    Array<double> a(static_cast<int>(values.size()));
    int i = 0;
    for (double v : values) a[i++] = v;
    return a;
}

// Degree 1 in both directions over [0, 1]^2 with v knots 0, 1/4, 1/2, 3/4, 1:
// S(u, v) = (u, v, z(v)), z piecewise linear through kZ at the knots.
const double kV[5] = {0, 0.25, 0.5, 0.75, 1};
const double kZ[5] = {0, 1, 0.5, 2, 1};

double zAt(double v)
{
    for (int i = 0; i < 4; ++i)
        if (v <= kV[i + 1]) return kZ[i] + (kZ[i + 1] - kZ[i]) * (v - kV[i]) / (kV[i + 1] - kV[i]);
    return kZ[4];
}

CPntSrf* linearInV()
{
    BiArray<Pt3d> net(5, 2);
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 2; ++j) net(i, j) = Pt3d(j, kV[i], kZ[i]);
    return held(new CPntSrf(1, 1, net, knots({0, 1}), knots({0, 0.25, 0.5, 0.75, 1}), nullptr, 1e-9));
}

void expectPoints(const float (*pts)[3], int n, const std::vector<Pt3d>& expected)
{
    ASSERT_EQ(n, static_cast<int>(expected.size()));
    for (int i = 0; i < n; ++i) {
        EXPECT_NEAR(pts[i][0], expected[i].x, 1e-6) << i;
        EXPECT_NEAR(pts[i][1], expected[i].y, 1e-6) << i;
        EXPECT_NEAR(pts[i][2], expected[i].z, 1e-6) << i;
    }
}

} // namespace

TEST(SrfUtilsIso, KnotsOfASurfaceLinearInTheRunningDirection)
{
    CPntSrf* s = linearInV();
    float pts[16][3];
    const double u = 0.3;
    struct Case {
        int maxKnots;
        std::vector<double> vs;
    } const cases[] = {
        {3, {0, 0.25, 1}},             // the first two knots, then the last
        {5, {0, 0.25, 0.5, 0.75, 1}},  // all of them
        {9, {0, 0.25, 0.5, 0.75, 1}},
    };
    for (const Case& c : cases) {
        int n = 99; // ignored for such a surface
        ASSERT_EQ(gkCalcSrfIsoUPolyline(*s, c.maxKnots, n, u, pts, nullptr), stOk);
        std::vector<Pt3d> expected;
        for (double v : c.vs) expected.push_back(Pt3d(u, v, zAt(v)));
        expectPoints(pts, n, expected);
    }

    // Extra values join the knots in ascending order of v.
    List<double> extra(8);
    extra.append(0.6);
    extra.append(0.1);
    int n = 0;
    ASSERT_EQ(gkCalcSrfIsoUPolyline(*s, 5, n, u, pts, &extra), stOk);
    std::vector<Pt3d> expected;
    for (double v : {0.0, 0.1, 0.25, 0.5, 0.6, 0.75, 1.0}) expected.push_back(Pt3d(u, v, zAt(v)));
    expectPoints(pts, n, expected);
    EXPECT_EQ(extra[0], 0.6); // the caller's values stay where they are

    // The V form runs in u: degree 1 there too, knots 0 and 1.
    n = 0;
    ASSERT_EQ(gkCalcSrfIsoVPolyline(*s, 5, n, 0.6, pts, nullptr), stOk);
    expectPoints(pts, n, {Pt3d(0, 0.6, zAt(0.6)), Pt3d(1, 0.6, zAt(0.6))});
    What::deleteObj(s);
}

TEST(SrfUtilsIso, EvenlySpreadOtherwise)
{
    // A Bezier patch of degree 2 in both directions: S(u, v) = (u, v, v^2).
    BiArray<Pt3d> net(3, 3);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) net(i, j) = Pt3d(0.5 * j, 0.5 * i, i == 2 ? 1.0 : 0.0);
    CPntSrf* s = held(new CPntSrf(net, 1e-9));
    float pts[8][3];
    int n = 4;
    ASSERT_EQ(gkCalcSrfIsoUPolyline(*s, 3, n, 0.5, pts, nullptr), stOk);
    std::vector<Pt3d> expected;
    for (int i = 0; i < 4; ++i) expected.push_back(Pt3d(0.5, i / 3.0, (i / 3.0) * (i / 3.0)));
    expectPoints(pts, n, expected);

    // u runs evenly too, with one extra value placed in order.
    List<double> extra(8);
    extra.append(0.2);
    n = 3;
    ASSERT_EQ(gkCalcSrfIsoVPolyline(*s, 3, n, 0.5, pts, &extra), stOk);
    expectPoints(pts, n, {Pt3d(0, 0.5, 0.25), Pt3d(0.2, 0.5, 0.25), Pt3d(0.5, 0.5, 0.25), Pt3d(1, 0.5, 0.25)});
    What::deleteObj(s);
}

TEST(SrfUtilsAxis, RationalCylinderAndPlane)
{
    // A quarter of the cylinder x^2 + y^2 = 4 around the line x = 1, y = -1,
    // from z = 0 to z = 3: exact rational quadratic in u, linear in v.
    const double r = 2.0, cx = 1.0, cy = -1.0, w = std::sqrt(0.5);
    BiArray<Pt3d> net(2, 3);
    BiArray<double> wt(2, 3, 1.0);
    for (int i = 0; i < 2; ++i) {
        net(i, 0) = Pt3d(cx + r, cy, 3.0 * i);
        net(i, 1) = Pt3d(cx + r, cy + r, 3.0 * i);
        net(i, 2) = Pt3d(cx, cy + r, 3.0 * i);
        wt(i, 1) = w;
    }
    CPntSrf* cyl = held(new CPntSrf(2, 1, net, knots({0, 0, 1, 1}), knots({0, 1}), &wt, 1e-9));
    Pt3d origin;
    Vers3d dir, ref;
    const int answer = gkComputeSrfAxis(*cyl, origin, dir, ref);
    ASSERT_TRUE(answer & 1) << answer;
    EXPECT_NEAR(std::fabs(dir.z), 1.0, 1e-9);
    EXPECT_NEAR(origin.x, cx, 1e-9);
    EXPECT_NEAR(origin.y, cy, 1e-9);
    EXPECT_NEAR(ref.z, 0.0, 1e-9);
    What::deleteObj(cyl);

    // A plane has no axis: the outputs stay as they were.
    PlaneSrf* plane = held(new PlaneSrf(Pt3d(0, 0, 0, 1e-9), Vect3d(1, 0, 0), Vect3d(0, 1, 0)));
    origin = Pt3d(7, 7, 7);
    dir = Vers3d(1, 0, 0);
    EXPECT_EQ(gkComputeSrfAxis(*plane, origin, dir, ref), 0);
    EXPECT_EQ(origin.x, 7.0);
    EXPECT_EQ(dir.x, 1.0);
    What::deleteObj(plane);
}
