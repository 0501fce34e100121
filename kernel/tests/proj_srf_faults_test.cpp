// Surface projection faults found on random inputs: the bounded minimum
// distance when no foot lies inside the domain (the nearest point of the
// domain's edges), checked on closed forms.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include "containers/array.h"
#include "containers/bi_array.h"
#include "kernel/base/pt_uv.h"
#include "kernel/base/what.h"
#include "kernel/nurbs/cpnt_srf.h"
#include "kernel/surfaces/plane_srf.h"

namespace {

// A full circle as a rational quadratic net row.
const double kH = std::sqrt(0.5);
const double kCx[9] = {1, 1, 0, -1, -1, -1, 0, 1, 1}, kCy[9] = {0, 1, 1, 1, 0, -1, -1, -1, 0};
const double kCw[9] = {1, kH, 1, kH, 1, kH, 1, kH, 1};

Array<double> circleKnots()
{
    Array<double> k(10);
    const double v[10] = {0, 0, 0.25, 0.25, 0.5, 0.5, 0.75, 0.75, 1, 1};
    for (int i = 0; i < 10; ++i)
        k[i] = v[i];
    return k;
}

CPntSrf* nurbsCylinder(double r, double z0, double z1)
{
    BiArray<Pt3d> net(2, 9);
    BiArray<double> w(2, 9);
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 9; ++i)
            net(j, i) = Pt3d(r * kCx[i], r * kCy[i], j ? z1 : z0), w(j, i) = kCw[i];
    Array<double> kv(2);
    kv[0] = 0, kv[1] = 1;
    CPntSrf* s = new CPntSrf(2, 1, net, circleKnots(), kv, &w, 1e-12);
    What::initObj(s);
    return s;
}

TEST(ProjSrfFaults, BoundedMinDistFallsToTheEdges)
{
    PlaneSrf* pl = new PlaneSrf(Pt3d(0, 0, 0), Vect3d(10, 0, 0), Vect3d(0, 10, 0));
    What::initObj(pl);
    Pt3d F;
    EXPECT_NEAR(pl->minDist(Pt3d(15, 5, 3, 1e-12), &F, nullptr, 0), 5.83095189, 1e-8);
    EXPECT_NEAR((F - Pt3d(10, 5, 0)).norm(), 0.0, 1e-9);
    // A corner is the nearest point beyond two sides.
    EXPECT_NEAR(pl->minDist(Pt3d(-3, 14, 1, 1e-12), &F, nullptr, 0), std::sqrt(9.0 + 16.0 + 1.0), 1e-9);
    // Inside, the foot itself.
    EXPECT_NEAR(pl->minDist(Pt3d(3, 4, -2, 1e-12), &F, nullptr, 0), 2.0, 1e-12);
    What::deleteObj(pl);

    CPntSrf* cy = nurbsCylinder(1.0, 0.0, 2.0);
    PtUV uv;
    EXPECT_NEAR(cy->minDist(Pt3d(0.5, 0, 3, 1e-12), &F, &uv, 0), 1.11803399, 1e-8);
    EXPECT_NEAR((F - Pt3d(1, 0, 2)).norm(), 0.0, 1e-8);
    // Beyond the bottom rim, off the axis plane.
    const double c = std::cos(2.0), s = std::sin(2.0);
    EXPECT_NEAR(cy->minDist(Pt3d(3 * c, 3 * s, -1, 1e-12), &F, nullptr, 0), std::sqrt(5.0), 1e-8);
    What::deleteObj(cy);
}

}  // namespace
