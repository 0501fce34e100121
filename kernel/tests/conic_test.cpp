// The conic bases through circular arcs: shape masks and tight boxes, the
// point in the conic's own frame, the plane and the plane section.
#include <gtest/gtest.h>

#include <cmath>

#include "containers/list.h"
#include "kernel/base/box.h"
#include "kernel/base/csi_pt.h"
#include "kernel/base/plane_data.h"
#include "kernel/curves/arc2d.h"
#include "kernel/curves/arc3d.h"

namespace {
constexpr double kPi = 3.141592653589793;
constexpr double k2Pi = 6.283185307179586;
} // namespace

TEST(Conic, MasksOfFullAndCollapsedArcs)
{
    Arc2d full2(Pt2d(1, 2), 3.0, Vers2d(1, 0), 0, 0.0, k2Pi, 0.0);
    EXPECT_EQ(full2.mask(), 1);
    Arc3d full3(Pt3d(1, 2, 3), 3.0, Vers3d::WorldX(), Vers3d::WorldY(), 0.0, k2Pi, 0.0);
    EXPECT_EQ(full3.mask(), 9);
    Arc3d zero3(Pt3d(1, 2, 3), 3.0, Vers3d::WorldX(), Vers3d::WorldY(), 0.0, 1.0, 0.0);
    zero3.setArcSpan(0.5, 0.5 + 1e-14);
    EXPECT_EQ(zero3.mask(), 12);
    Arc3d quarter(Pt3d(1, 2, 3), 3.0, Vers3d::WorldX(), Vers3d::WorldY(), 0.0, kPi / 2, 0.0);
    EXPECT_EQ(quarter.mask(), 8);
}

// The tight box of an arc holds exactly its extreme points.
TEST(Conic, TightBoxesOfArcs)
{
    // A 2D quarter from angle 0 to pi/2 about (1, 2), radius 3.
    Arc2d q2(Pt2d(1, 2), 3.0, Vers2d(1, 0), 0, 0.0, kPi / 2, 0.0);
    Box2d b2;
    q2.getBBox(b2);
    EXPECT_NEAR(b2.u0(), 1.0, 1e-9);
    EXPECT_NEAR(b2.u1(), 4.0, 1e-9);
    EXPECT_NEAR(b2.v0(), 2.0, 1e-9);
    EXPECT_NEAR(b2.v1(), 5.0, 1e-9);
    // First axis along y: the x extremes come from pi/2 and 3 pi/2.
    Arc2d full(Pt2d(0, 0), 2.0, Vers2d(0, 1), 1, 0.0, k2Pi, 0.0);
    Box2d bf;
    full.getBBox(bf);
    EXPECT_NEAR(bf.u0(), -2.0, 1e-9);
    EXPECT_NEAR(bf.u1(), 2.0, 1e-9);
    // A tilted 3D half circle passes over its top.
    const Vers3d i(1, 0, 1), j(0, 1, 0);
    Arc3d h(Pt3d(0, 0, 0), 1.0, i, j, -kPi / 2, kPi / 2, 0.0);
    const Box3d b3 = h.bBox();
    EXPECT_NEAR(b3.x1(), std::sqrt(0.5), 1e-9);
    EXPECT_NEAR(b3.z1(), std::sqrt(0.5), 1e-9);
    EXPECT_NEAR(b3.y0(), -1.0, 1e-9);
    EXPECT_NEAR(b3.y1(), 1.0, 1e-9);
    EXPECT_NEAR(b3.x0(), 0.0, 1e-9);
}

// The point in the conic's frame is (a cos t, b sin t) whatever the sense.
TEST(Conic, PointInOwnFrame)
{
    for (int rev : {0, 1}) {
        Arc2d a(Pt2d(3, -1), 2.0, Vers2d(0.6, 0.8), rev, 0.0, k2Pi, 0.0);
        const double t = a.t0() + 1.1;
        Pt2d p;
        a.eval(t, p);
        const Pt2d q = a.ptRel(p);
        EXPECT_NEAR(q.x, 2.0 * std::cos(t), 1e-13) << rev;
        EXPECT_NEAR(q.y, 2.0 * std::sin(t), 1e-13) << rev;
        EXPECT_NEAR(a.ptAngle(p), t, 1e-13);
    }
    Arc3d a(Pt3d(1, 2, 3), 2.0, Vers3d(0, 0, 1), Vers3d(1, 0, 0), 0.0, k2Pi, 0.0);
    Pt3d p;
    a.eval(2.0, p);
    const Pt3d q = a.ptRel(p);
    EXPECT_NEAR(q.x, 2.0 * std::cos(2.0), 1e-13);
    EXPECT_NEAR(q.y, 2.0 * std::sin(2.0), 1e-13);
    EXPECT_NEAR(q.z, 0.0, 1e-13);
    EXPECT_EQ(a.versk(0), Vect3d(0, 1, 0));
    EXPECT_EQ(a.isArc(), 1);
}

// A plane the arc does not reach: the side of the start point decides.
TEST(Conic, PlaneSectionSides)
{
    Arc3d a(Pt3d(0, 0, 0), 1.0, Vers3d::WorldX(), Vers3d::WorldY(), 0.0, kPi / 2, 0.0);
    List<CSIPt> pts;
    EXPECT_EQ(a.xSect(PlaneData(Vers3d::WorldX(), 5.0, 0.0), pts, 0), stAllAbovePlane);
    EXPECT_EQ(a.xSect(PlaneData(Vers3d::WorldX(), -5.0, 0.0), pts, 0), stAllBelowPlane);
    PlaneData pl;
    ASSERT_EQ(a.planeData(pl), stOk);
    EXPECT_EQ(pl.normal(), Vect3d(0, 0, 1));
    Arc3d b(Pt3d(5, 5, 0), 2.0, Vers3d::WorldY(), Vers3d::WorldX(), 0.0, 1.0, 0.0);
    EXPECT_TRUE(a.coplanar(b));
}
