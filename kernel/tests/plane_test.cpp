// Plane records and the projection of 3D data into a plane.
#include <gtest/gtest.h>

#include <cmath>

#include "containers/array.h"
#include "kernel/base/app_vect3d.h"
#include "kernel/base/box.h"
#include "kernel/base/plane_data.h"
#include "kernel/base/plane_projector.h"
#include "kernel/base/transf3d.h"

namespace {

const double kEps = 2.220446049250313e-12;

TEST(PlaneData, ConstructionAndQueries)
{
    PlaneData p(Vers3d(0, 0, 1), 5.0, 0.0);
    EXPECT_EQ(p.error(), static_cast<float>(6 * kEps));
    PlaneData through(Pt3d(1, 2, 3, 1e-5), Vers3d(0, 0, 1), 0.0);
    EXPECT_EQ(through.d, -3.0);
    EXPECT_EQ(through.error(), 1e-5f);
    EXPECT_EQ(through.signdist(Pt3d(9, 9, 5)), 2.0);
    EXPECT_EQ(through.proj(Pt3d(9, 9, 5)).vec(), Vect3d(9, 9, 3));
    EXPECT_EQ(through.orig().vec(), Vect3d(0, 0, 3));

    Pt3d q;
    EXPECT_EQ(through.projDir(Pt3d(0, 0, 0), Vers3d(1, 0, 0), q), stProjFailed);
    EXPECT_EQ(through.projDir(Pt3d(0, 0, 0), Vers3d(0, 1, 1), q), stOk);
    EXPECT_NEAR((q.vec() - Vect3d(0, 3, 3)).norm(), 0.0, 1e-15);

    // On the plane strictly within the larger error.
    PlaneData tight(Vers3d(0, 0, 1), 0.0, 0.5);
    EXPECT_FALSE(isPtOnPln(Pt3d(0, 0, 0.5, 0.25), tight));
    EXPECT_TRUE(isPtOnPln(Pt3d(0, 0, 0.49, 0.25), tight));
}

TEST(PlaneData, ComparisonsAndChanges)
{
    PlaneData p(Vers3d(1, 2, 3), -4.0, 0.0);
    PlaneData r = p;
    r.reverse();
    EXPECT_TRUE(isCoinc(p, r, 1e-9, 1e-9));
    EXPECT_TRUE(isParal(p, r));
    PlaneData shifted(Vers3d(1, 2, 3), -4.1, 0.0);
    EXPECT_FALSE(isCoinc(p, shifted, 0.05, 1e-9));
    EXPECT_TRUE(isCoinc(p, shifted, 0.2, 1e-9));

    // Moving the plane moves its points with it.
    Mot3d m = rotation(AppVect3d(Vect3d(1, 0, 1), Pt3d(2, 0, 0)), 0.4);
    Pt3d on = p.orig();
    PlaneData moved = p;
    moved.move(m);
    EXPECT_NEAR(moved.signdist(m(on)), 0.0, 1e-13);
    EXPECT_TRUE(moved.invariant());
    PlaneData t = p;
    t.transl(Vect3d(1, 1, 1));
    EXPECT_NEAR(t.signdist(on + Vect3d(1, 1, 1)), 0.0, 1e-14);

    // Non-uniform scale: the image of a point of the plane is on the image.
    const double k = 4.0 * std::sqrt(3.0);  // (k, 0, 0) and (0, k, 0) lie on x
    PlaneData x(Vers3d(1, 1, 1), -4.0, 0.0);
    PlaneData xs = x;
    Status st = stFailure;
    xs.scale(Vect3d(2, 3, 0.5), &st);
    EXPECT_EQ(st, stOk);
    EXPECT_NEAR(x.signdist(Pt3d(k, 0, 0)), 0.0, 1e-14);
    EXPECT_NEAR(xs.signdist(Pt3d(2 * k, 0, 0)), 0.0, 1e-14);
    EXPECT_NEAR(xs.signdist(Pt3d(0, 3 * k, 0)), 0.0, 1e-14);

    // A negative uniform scale keeps the error bound positive.
    PlaneData neg(Vers3d(0, 0, 1), 1.0, 1e-4);
    neg.scale(-2.0);
    EXPECT_EQ(neg.d, -2.0);
    EXPECT_FLOAT_EQ(neg.error(), 2e-4f);
}

TEST(PlaneData, PointsOverABox)
{
    PlaneData z0(Vers3d(0, 0, 1), 0.0, 0.0);
    Array<Pt3d> pts(3);
    z0.limitWithBBox(Box3d(0, 1, 0, 1, 0, 1), pts);
    EXPECT_EQ(pts[0].vec(), Vect3d(0, 0, 0));
    EXPECT_EQ(pts[1].vec(), Vect3d(0, 1, 0));
    EXPECT_EQ(pts[2].vec(), Vect3d(1, 0, 0));
    PlaneData slanted(Vers3d(1, 0, 2), -3.0, 0.0);
    slanted.limitWithBBox(Box3d(-1, 2, -5, 5, 0, 0), pts);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(slanted.signdist(pts[i]), 0.0, 1e-15);
}

TEST(PlaneProjector, CoordinatePlanesAndGeneralPlanes)
{
    PlaneProjector down(PlaneData(Vers3d(0, 0, -1), 2.0, 0.0));
    Pt2d p = down.proj(Pt3d(3, 4, 5, 1e-3));
    EXPECT_EQ(p.x, 3.0);
    EXPECT_EQ(p.y, 4.0);
    EXPECT_EQ(p.error(), 1e-3f);
    PlaneProjector side(PlaneData(Vers3d(1, 0, 0), 0.0, 0.0));
    EXPECT_EQ(side.proj(Vect3d(1, 2, 3)), Vect2d(2, 3));
    EXPECT_EQ(side.proj(Box3d(0, 1, 2, 3, 4, 5)), Box2d(2, 3, 4, 5));
    PlaneProjector front(PlaneData(Vers3d(0, 1, 0), 0.0, 0.0));
    EXPECT_EQ(front.proj(Vect3d(1, 2, 3)), Vect2d(3, 1));

    // A general plane keeps distances within the plane.
    PlaneData g(Vers3d(1, 1, 1), -3.0, 0.0);
    PlaneProjector gp(g);
    Pt3d a = g.proj(Pt3d(5, -2, 7)), b = g.proj(Pt3d(-1, 4, 0));
    EXPECT_NEAR((gp.proj(a) - gp.proj(b)).norm(), (a - b).norm(), 1e-12);
    Box2d box = gp.proj(Box3d(0, 1, 0, 1, 0, 1));
    EXPECT_FALSE(box.isEmpty());
    EXPECT_TRUE(box.isInf() == 0);
    EXPECT_TRUE(gp.proj(Box3d()).isEmpty());
}

}  // namespace
