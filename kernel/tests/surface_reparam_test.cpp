// Principal curvatures against OpenCASCADE's local properties, and the
// carrying over of parameter-plane curves from one surface to another.
#include <gtest/gtest.h>

#include <Geom_CylindricalSurface.hxx>
#include <Geom_ToroidalSurface.hxx>
#include <GeomLProp_SLProps.hxx>
#include <gp_Ax3.hxx>

#include <cmath>

#include "kernel/algorithms/surface_reparam.h"
#include "kernel/base/interval.h"
#include "kernel/base/surface_curvature.h"
#include "kernel/nurbs/nurbs_compat.h"
#include "uv_fixtures.h"

namespace {

constexpr double kPi = 3.141592653589793;

Vect3d v3(const gp_Vec& v) { return Vect3d(v.X(), v.Y(), v.Z()); }

struct Props {
    Vers3d n;
    Vect3d su, sv, suu, svv, suv;
    double kmax, kmin;
};

Props occProps(const Handle(Geom_Surface) & s, double u, double v)
{
    GeomLProp_SLProps p(s, u, v, 2, 1e-12);
    Props r;
    const gp_Dir n = p.Normal();
    r.n = Vers3d(n.X(), n.Y(), n.Z());
    r.su = v3(p.D1U());
    r.sv = v3(p.D1V());
    r.suu = v3(p.D2U());
    r.svv = v3(p.D2V());
    r.suv = v3(p.DUV());
    r.kmax = p.MaxCurvature();
    r.kmin = p.MinCurvature();
    return r;
}

TEST(SurfaceCurvatureOcc, CylinderOutwardNormal)
{
    Handle(Geom_Surface) cyl = new Geom_CylindricalSurface(gp_Ax3(), 3.0);
    for (double u : {0.0, 0.7, 2.5, 4.0}) {
        const Props p = occProps(cyl, u, 1.5);
        double k1 = 0, k2 = 0, K = 0;
        Vers3d d1, d2;
        EXPECT_EQ(sfKurv(p.n, p.su, p.sv, p.suu, p.svv, p.suv, k1, k2, &K, nullptr, nullptr, &d1, &d2),
                  stCurvatureFailed2);
        EXPECT_NEAR(k1, 0.0, 1e-15);
        EXPECT_NEAR(k2, -1.0 / 3.0, 1e-15);
        EXPECT_NEAR(k1, p.kmax, 1e-12);
        EXPECT_NEAR(k2, p.kmin, 1e-12);
        EXPECT_NEAR(std::fabs(d1.z), 1.0, 1e-15); // along the axis
        EXPECT_NEAR(std::fabs(dot(d2, Vers3d(p.su))), 1.0, 1e-15);
    }
}

TEST(SurfaceCurvatureOcc, TorusAtHundredPoints)
{
    Handle(Geom_Surface) tor = new Geom_ToroidalSurface(gp_Ax3(), 3.0, 1.0);
    double worst = 0.0;
    for (int i = 0; i < 10; ++i)
        for (int j = 0; j < 10; ++j) {
            const double u = 2.0 * kPi * (i + 0.3) / 10.0, v = 2.0 * kPi * (j + 0.1) / 10.0;
            const Props p = occProps(tor, u, v);
            double k1 = 0, k2 = 0, K = 0;
            const Status st = sfKurv(p.n, p.su, p.sv, p.suu, p.svv, p.suv, k1, k2, &K, nullptr, nullptr, nullptr,
                                     nullptr);
            ASSERT_TRUE(st == stOk || st == stCurvatureFailed1 || st == stCurvatureFailed2) << st;
            worst = std::max({worst, std::fabs(k1 - p.kmax), std::fabs(k2 - p.kmin),
                              std::fabs(K - p.kmax * p.kmin)});
        }
    EXPECT_LT(worst, 1e-12);
}

TEST(Reparametrize, SideCurveRebuiltOnTarget)
{
    uvfix::Plane10 from, to;
    ParamCvUV* side = new ParamCvUV(2, from.s);
    What::initObj(side);
    ParamCvUV* out = nullptr;
    ASSERT_EQ(reparametrize(side, from.s, to.s, out, false), stOk);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->indSid(), 2);
    EXPECT_EQ(out->srf(), to.s);
    EXPECT_EQ(out->cv2d(), nullptr);
    What::initObj(out);
    What::deleteObj(out);

    // The range map onto the side's range [0, length].
    EXPECT_NEAR(paramOnCvUV(Interval(1.0, 3.0), *side, 2.0), 0.5 * (side->t0() + side->t1()), 1e-12);
    EXPECT_NEAR(paramOnCvUV(Interval(1.0, 3.0), *side, 1.0), side->t0(), 1e-12);
    What::deleteObj(side);
    EXPECT_EQ(from.s->getUsedCount(), 1);
    EXPECT_EQ(to.s->getUsedCount(), 1);
}

TEST(Reparametrize, DegenerateImage)
{
    uvfix::Plane10 from, to;
    ParamCvUV* pt = new ParamCvUV(gkCreaDegenCv(Pt2d(2, 3)), from.s, 0.0);
    What::initObj(pt);
    ParamCvUV* out = nullptr;
    EXPECT_EQ(reparametrize(pt, from.s, to.s, out, true), stNoSolution);
    EXPECT_EQ(out, nullptr);
    What::deleteObj(pt);
    EXPECT_EQ(from.s->getUsedCount(), 1);
    EXPECT_EQ(to.s->getUsedCount(), 1);
}

} // namespace
