// Surface projection faults found on random inputs: the bounded minimum
// distance when no foot lies inside the domain (the nearest point of the
// domain's edges), checked on closed forms; the nearest of several local
// feet on random nets beside OpenCASCADE's GeomAPI_ProjectPointOnSurf; feet
// next to a sphere's pole.
#include <gtest/gtest.h>

#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <Geom_BSplineSurface.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array2OfPnt.hxx>

#include <cfloat>
#include <cmath>
#include <random>

#include "containers/array.h"
#include "containers/bi_array.h"
#include "kernel/base/pt_uv.h"
#include "kernel/base/what.h"
#include "kernel/base/ps_pt.h"
#include "kernel/nurbs/cpnt_srf.h"
#include "kernel/solvers/surface_projection.h"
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

// The unit sphere about the origin: 9 x 5 rational net, both pole rows
// collapsed.
CPntSrf* nurbsSphere()
{
    const double px[5] = {0, 1, 1, 1, 0}, pz[5] = {-1, -1, 0, 1, 1}, pw[5] = {1, kH, 1, kH, 1};
    BiArray<Pt3d> net(5, 9);
    BiArray<double> w(5, 9);
    for (int j = 0; j < 5; ++j)
        for (int i = 0; i < 9; ++i)
            net(j, i) = Pt3d(px[j] * kCx[i], px[j] * kCy[i], pz[j]), w(j, i) = kCw[i] * pw[j];
    Array<double> kv(6);
    const double v[6] = {0, 0, 0.5, 0.5, 1, 1};
    for (int i = 0; i < 6; ++i)
        kv[i] = v[i];
    CPntSrf* s = new CPntSrf(2, 2, net, circleKnots(), kv, &w, 1e-12);
    What::initObj(s);
    return s;
}

TEST(ProjSrfFaults, FeetNextToASpherePole)
{
    CPntSrf* sp = nurbsSphere();
    PSPt res(sp);
    const Pt3d P(9.5533648912560608e-09, 2.9552020666133954e-09, 2, 1e-12);
    ASSERT_EQ(sp->proj(P, res, nullptr, psmDomain, 0.0), stOk);
    EXPECT_NEAR((P - res.pt).norm(), 1.0, 1e-9);
    EXPECT_NEAR(sp->minDist(P, nullptr, nullptr, 0), 1.0, 1e-9);

    // Points at polar angles from 1e-9 to 0.1 rad of either pole, inside and
    // outside: the distance is | |P| - 1 |.
    std::mt19937 rng(1606);
    std::uniform_real_distribution<double> L(-9.0, -1.0), A(0.0, 2 * M_PI), R(0.3, 3.0);
    int misses = 0;
    for (int k = 0; k < 300; ++k) {
        const double th = std::pow(10.0, L(rng)), ph = A(rng), r = R(rng);
        const double z = (k % 2 ? 1.0 : -1.0) * r * std::cos(th);
        const Pt3d Q(r * std::sin(th) * std::cos(ph), r * std::sin(th) * std::sin(ph), z, 1e-12);
        PSPt f(sp);
        const Status st = sp->proj(Q, f, nullptr, psmDomain, 0.0);
        if (st != stOk || std::fabs((Q - f.pt).norm() - std::fabs(r - 1.0)) > 1e-7) {
            ++misses;
            ADD_FAILURE() << k << " theta " << th << " r " << r << " status " << st << " dist "
                          << (Q - f.pt).norm();
        }
    }
    EXPECT_EQ(misses, 0);
    What::deleteObj(sp);
}

// Random 6 x 4 biquadratic nets over wavy ground: the distance from random
// points is never above OpenCASCADE's nearest foot.
TEST(ProjSrfFaults, RandomBiquadraticNetsBesideOcc)
{
    std::mt19937 rng(1607);
    std::uniform_real_distribution<double> Z(-1.5, 1.5), X(-1.0, 11.0), Y(-1.0, 7.0), H(-1.0, 1.0);
    int compared = 0;
    for (int n = 0; n < 40; ++n) {
        const int nu = 6, nv = 4;
        BiArray<Pt3d> net(nv, nu);
        TColgp_Array2OfPnt poles(1, nu, 1, nv);
        for (int j = 0; j < nv; ++j)
            for (int i = 0; i < nu; ++i) {
                net(j, i) = Pt3d(2.0 * i, 2.0 * j, Z(rng));
                poles.SetValue(i + 1, j + 1, gp_Pnt(net(j, i).x, net(j, i).y, net(j, i).z));
            }
        // Compact knots: u 0 0 1 2 3 4 4 (uniform, clamped), v 0 0 1 2 2.
        Array<double> ku(7), kv(5);
        const double uk[7] = {0, 0, 1, 2, 3, 4, 4}, vk[5] = {0, 0, 1, 2, 2};
        for (int i = 0; i < 7; ++i)
            ku[i] = uk[i];
        for (int i = 0; i < 5; ++i)
            kv[i] = vk[i];
        CPntSrf* ours = new CPntSrf(2, 2, net, ku, kv, nullptr, 1e-9);
        What::initObj(ours);
        TColStd_Array1OfReal KU(1, 5), KV(1, 3);
        TColStd_Array1OfInteger MU(1, 5), MV(1, 3);
        for (int i = 0; i < 5; ++i)
            KU.SetValue(i + 1, i), MU.SetValue(i + 1, (i == 0 || i == 4) ? 3 : 1);
        for (int i = 0; i < 3; ++i)
            KV.SetValue(i + 1, i), MV.SetValue(i + 1, (i == 0 || i == 2) ? 3 : 1);
        Handle(Geom_BSplineSurface) occ = new Geom_BSplineSurface(poles, KU, KV, MU, MV, 2, 2);
        for (int k = 0; k < 10; ++k) {
            const Pt3d P(X(rng), Y(rng), H(rng), 1e-12);
            GeomAPI_ProjectPointOnSurf op(gp_Pnt(P.x, P.y, P.z), occ);
            if (op.NbPoints() == 0)
                continue;
            ++compared;
            double ou, ov;
            op.LowerDistanceParameters(ou, ov);
            PtUV fuv;
            EXPECT_LE(ours->minDist(P, nullptr, &fuv, 0), op.LowerDistance() + 1e-7) << "net " << n << " point " << k;
            // Where the nearest foot is inside, a foot answered is never a
            // farther local one.
            PSPt f(ours);
            if (ou > 1e-6 && ou < 4.0 - 1e-6 && ov > 1e-6 && ov < 2.0 - 1e-6 &&
                ours->proj(P, f, nullptr, psmDomain, 0.0) == stOk) {
                EXPECT_LE((P - f.pt).norm(), op.LowerDistance() + 1e-7) << "net " << n << " point " << k;
            }
        }
        What::deleteObj(ours);
    }
    EXPECT_GT(compared, 300);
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
