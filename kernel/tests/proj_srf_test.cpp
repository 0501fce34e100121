// Projection of points onto surfaces, compared with OpenCASCADE's
// GeomAPI_ProjectPointOnSurf on the same surfaces (the test surfaces
// evaluate the OpenCASCADE geometry or the same closed form), and the
// mode, seam, pole and direction rules of the driver.
#include <gtest/gtest.h>

#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <Geom_Plane.hxx>
#include <Geom_SphericalSurface.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <gp_Ax3.hxx>

#include <cmath>
#include <random>

#include "containers/plist.h"
#include "kernel/base/box.h"
#include "kernel/curves/line2d.h"
#include "kernel/curves/loop.h"
#include "kernel/geom/param_cv_uv.h"
#include "kernel/solvers/surface_projection.h"
#include "kernel/surfaces/uv_plim.h"
#include "kernel/tests/solver_shapes.h"

using solver_test::FnSrf;

namespace {

// Distances agree with OpenCASCADE's lower distance within this.
constexpr double kDistTol = 1e-9;

Vect3d V(const gp_Vec& v) { return Vect3d(v.X(), v.Y(), v.Z()); }
Vect3d V(const gp_Pnt& p) { return Vect3d(p.X(), p.Y(), p.Z()); }

// A test surface evaluating an OpenCASCADE surface. Its error radius is
// 1e-7, a usual surface tolerance: feet are accepted once the tangential
// offset is below it, which leaves the distance exact to about 1e-14.
FnSrf wrap(const Handle(Geom_Surface)& s, const Box2d& dom, bool closedU = false, bool closedV = false)
{
    return FnSrf(
        [s](double u, double v, FnSrf::Ders& d) {
            gp_Pnt p;
            gp_Vec su, sv, suu, svv, suv;
            s->D2(u, v, p, su, sv, suu, svv, suv);
            d.p = V(p);
            d.su = V(su);
            d.sv = V(sv);
            d.suu = V(suu);
            d.svv = V(svv);
            d.suv = V(suv);
        },
        dom, closedU, closedV, 1e-7);
}

Handle(Geom_BSplineSurface) bumpySurface()
{
    const int n = 6;
    TColgp_Array2OfPnt P(1, n, 1, n);
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> Z(-0.4, 0.4);
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j)
            P.SetValue(i, j, gp_Pnt(2.0 * (i - 1), 2.0 * (j - 1), Z(rng)));
    TColStd_Array1OfReal K(1, 4);
    TColStd_Array1OfInteger M(1, 4);
    for (int i = 1; i <= 4; ++i) {
        K.SetValue(i, (i - 1) / 3.0);
        M.SetValue(i, (i == 1 || i == 4) ? 4 : 1);
    }
    return new Geom_BSplineSurface(P, K, K, M, M, 3, 3);
}

// Random points at heights h along the normal over interior parameters.
template <class F>
void compareWithOcc(const FnSrf& srf, const Handle(Geom_Surface)& occ, double u0, double u1, double v0, double v1,
                    double hmax, int n, F&& extraCheck)
{
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> U(u0, u1), W(v0, v1), H(-hmax, hmax);
    for (int k = 0; k < n; ++k) {
        const double u = U(rng), v = W(rng), h = H(rng);
        Pt3d S;
        Vers3d nrm;
        ASSERT_EQ(srf.evalCore(Pt2d(u, v), &S, &nrm, nullptr, nullptr, nullptr, nullptr, nullptr), stOk);
        const Pt3d P(S.x + h * nrm.x, S.y + h * nrm.y, S.z + h * nrm.z, 1e-12);
        PSPt res(&srf);
        SrfUVN fr;
        const Status st = srf.proj(P, res, fr, nullptr, psmDomain);
        ASSERT_EQ(st, stOk) << "point " << k << " u " << u << " v " << v << " h " << h;
        GeomAPI_ProjectPointOnSurf occProj(gp_Pnt(P.x, P.y, P.z), occ);
        ASSERT_GT(occProj.NbPoints(), 0);
        const double ours = (P - res.pt).norm();
        EXPECT_NEAR(ours, occProj.LowerDistance(), kDistTol) << "point " << k << " h " << h;
        // The foot is the surface point at the returned parameters.
        Pt3d Fp;
        srf.evalCore(res.uv.pt2d(), &Fp, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
        EXPECT_LT((Fp - res.pt).norm(), 1e-12);
        extraCheck(u, v, res);
    }
}

}  // namespace

TEST(ProjSrf, NurbsSurfaceAgreesWithOcc)
{
    Handle(Geom_BSplineSurface) occ = bumpySurface();
    FnSrf srf = wrap(occ, Box2d(0.0, 1.0, 0.0, 1.0));
    compareWithOcc(srf, occ, 0.05, 0.95, 0.05, 0.95, 0.3, 200, [](double u, double v, const PSPt& res) {
        EXPECT_NEAR(res.uv.u(), u, 1e-6);
        EXPECT_NEAR(res.uv.v(), v, 1e-6);
    });
}

TEST(ProjSrf, PlaneAndCylinderAgreeWithOcc)
{
    Handle(Geom_Plane) pl = new Geom_Plane(gp_Ax3(gp_Pnt(1, 2, 3), gp_Dir(1, 1, 2), gp_Dir(1, -1, 0)));
    FnSrf plane = wrap(pl, Box2d(-5.0, 5.0, -4.0, 4.0));
    compareWithOcc(plane, pl, -4.5, 4.5, -3.5, 3.5, 10.0, 100, [](double u, double v, const PSPt& res) {
        EXPECT_NEAR(res.uv.u(), u, 1e-9);
        EXPECT_NEAR(res.uv.v(), v, 1e-9);
    });

    Handle(Geom_CylindricalSurface) cy =
        new Geom_CylindricalSurface(gp_Ax3(gp_Pnt(0, 0, -1), gp_Dir(0, 0, 1), gp_Dir(1, 0, 0)), 2.0);
    FnSrf cyl = wrap(cy, Box2d(0.0, 2.0 * M_PI, -1.0, 3.0), true, false);
    // Points from near the axis to twice the radius away, all around.
    compareWithOcc(cyl, cy, 0.0, 2.0 * M_PI, -0.8, 2.8, 1.5, 200, [](double u, double, const PSPt& res) {
        EXPECT_GE(res.uv.u(), 0.0);
        EXPECT_LE(res.uv.u(), 2.0 * M_PI);
        const double du = std::fabs(res.uv.u() - u);
        EXPECT_LT(std::fmin(du, 2.0 * M_PI - du), 1e-6);
    });
}

TEST(ProjSrf, SphereAndItsPoleAgreeWithOcc)
{
    Handle(Geom_SphericalSurface) sp = new Geom_SphericalSurface(gp_Ax3(gp_Pnt(1, 0, 0), gp_Dir(0, 0, 1)), 3.0);
    FnSrf sph = wrap(sp, Box2d(0.0, 2.0 * M_PI, -M_PI / 2, M_PI / 2), true, false);
    sph.setDegen(2);
    sph.setDegen(3);
    // Latitudes up to 1.2 rad north and south, all around.
    compareWithOcc(sph, sp, 0.0, 2.0 * M_PI, -1.2, 1.2, 1.0, 200, [](double, double, const PSPt&) {});
    // A point on the axis above the pole: the foot is the pole.
    PSPt res(&sph);
    SrfUVN fr;
    const Pt3d P(1.0, 0.0, 5.0, 1e-12);
    ASSERT_EQ(sph.proj(P, res, fr, nullptr, psmDomain), stOk);
    EXPECT_NEAR((P - res.pt).norm(), 2.0, 1e-9);
    EXPECT_NEAR(res.uv.v(), M_PI / 2, 1e-6);
}

TEST(ProjSrf, PointOnSurfaceReturnsItsParameters)
{
    Handle(Geom_BSplineSurface) occ = bumpySurface();
    FnSrf srf = wrap(occ, Box2d(0.0, 1.0, 0.0, 1.0));
    const double uv[][2] = {{0.3, 0.7}, {0.5, 0.5}, {0.91, 0.12}, {0.0, 0.4}, {1.0, 1.0}};
    for (const auto& q : uv) {
        Pt3d S;
        srf.evalCore(Pt2d(q[0], q[1]), &S, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
        PSPt res(&srf);
        ASSERT_EQ(srf.proj(S, res, nullptr, psmDomain, 0.0), stOk);
        EXPECT_NEAR(res.uv.u(), q[0], 1e-7);
        EXPECT_NEAR(res.uv.v(), q[1], 1e-7);
        EXPECT_LT((S - res.pt).norm(), 1e-10);
        // minDist is the distance of the same projection.
        EXPECT_LT(srf.minDist(S, nullptr, nullptr, 0), 1e-10);
    }
}

TEST(ProjSrf, SeamFootGoesToTheSideOfTheGuess)
{
    Handle(Geom_CylindricalSurface) cy =
        new Geom_CylindricalSurface(gp_Ax3(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1), gp_Dir(1, 0, 0)), 1.0);
    FnSrf cyl = wrap(cy, Box2d(0.0, 2.0 * M_PI, 0.0, 2.0), true, false);
    const Pt3d P(1.6, 0.0, 1.0, 1e-12);  // its foot lies on the seam u = 0 = 2 pi
    struct Case {
        double guessU, wantU;
    } cases[] = {{6.1, 2.0 * M_PI}, {0.2, 0.0}, {5.0, 2.0 * M_PI}, {1.0, 0.0}};
    for (const Case& c : cases) {
        PSPt res(&cyl);
        SrfUVN fr;
        const PtUV guess(Pt2d(c.guessU, 0.5), &cyl, 1e-10);
        ASSERT_EQ(cyl.proj(P, res, fr, &guess, psmDomain), stOk) << c.guessU;
        EXPECT_NEAR(res.uv.u(), c.wantU, 1e-7) << c.guessU;
        EXPECT_NEAR(res.uv.v(), 1.0, 1e-7);
        EXPECT_NEAR((P - res.pt).norm(), 0.6, 1e-12);
    }
}

TEST(ProjSrf, ExtendedModeReportsAFootBeyondTheEdge)
{
    // The plane z = 0 over [0, 1]^2.
    FnSrf plane(
        [](double u, double v, FnSrf::Ders& d) {
            d.p = Vect3d(u, v, 0.0);
            d.su = Vect3d(1, 0, 0);
            d.sv = Vect3d(0, 1, 0);
            d.suu = d.svv = d.suv = Vect3d(0, 0, 0);
        },
        Box2d(0.0, 1.0, 0.0, 1.0));
    const Pt3d P(1.5, 0.5, 0.7, 1e-12);
    PSPt res(&plane);
    SrfUVN fr;
    // On the extended surface the foot lies beyond u = 1, the offset being
    // perpendicular to that edge: 9002 with the foot filled.
    EXPECT_EQ(plane.proj(P, res, fr, nullptr, psmExtended), stProjOutside);
    EXPECT_NEAR(res.uv.u(), 1.5, 1e-9);
    EXPECT_NEAR(res.uv.v(), 0.5, 1e-9);
    EXPECT_NEAR(res.pt.z, 0.0, 1e-12);
    // A point above the interior is an ordinary foot in both modes.
    const Pt3d Q(0.25, 0.75, -2.0, 1e-12);
    for (PSMode m : {psmDomain, psmExtended}) {
        PSPt r2(&plane);
        ASSERT_EQ(plane.proj(Q, r2, fr, nullptr, m), stOk);
        EXPECT_NEAR(r2.uv.u(), 0.25, 1e-12);
        EXPECT_NEAR(r2.uv.v(), 0.75, 1e-12);
    }
}

TEST(ProjSrf, AlongADirection)
{
    Handle(Geom_BSplineSurface) occ = bumpySurface();
    FnSrf srf = wrap(occ, Box2d(0.0, 1.0, 0.0, 1.0));
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> U(1.0, 9.0), A(-0.3, 0.3);
    for (int k = 0; k < 40; ++k) {
        const Vers3d dir(A(rng), A(rng), 1.0);
        const Pt3d P(U(rng), U(rng), 3.0, 1e-12);
        PSPt res(&srf);
        SrfUVN fr;
        // Mode 2 takes the hit behind P (the direction points away from the
        // surface); the hit lies on the line and on the surface.
        ASSERT_EQ(srf.projDir(P, dir, res, fr, nullptr, psmDirBehind), stOk) << k;
        EXPECT_LT(cross(dir, P - res.pt).norm(), 1e-9);
        EXPECT_LT(dot(res.pt - P, dir), 0.0);
        gp_Pnt F = occ->Value(res.uv.u(), res.uv.v());
        EXPECT_LT((V(F) - res.pt.vec()).norm(), 1e-9);
        // Looking the other way, the surface lies ahead of P: nothing behind.
        PSPt r2(&srf);
        EXPECT_NE(srf.projDir(P, -dir, r2, fr, nullptr, psmDirBehind), stOk);
    }
}

TEST(ProjSrf, ThresholdAcceptsANearIterateAndUnreachableAnswersNoFoot)
{
    Handle(Geom_BSplineSurface) occ = bumpySurface();
    FnSrf srf = wrap(occ, Box2d(0.0, 1.0, 0.0, 1.0));
    Pt3d S;
    srf.evalCore(Pt2d(0.4, 0.6), &S, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    const Pt3d P(S.x, S.y, S.z + 1e-4, 1e-12);
    PSPt res(&srf);
    const PtUV guess(Pt2d(0.4, 0.6), &srf, 1e-10);
    // With a squared threshold of 1e-6 the start itself is accepted.
    ASSERT_EQ(srf.proj(P, res, &guess, psmDomain, 1e-6), stOk);
    EXPECT_DOUBLE_EQ(res.uv.u(), 0.4);
    EXPECT_DOUBLE_EQ(res.uv.v(), 0.6);
    // A surface that cannot be evaluated gives 20017.
    FnSrf bad([](double, double, FnSrf::Ders& d) { d.p = Vect3d(0, 0, std::nan("")); }, Box2d(0, 1, 0, 1));
    PSPt r2(&bad);
    SrfUVN fr;
    EXPECT_EQ(bad.proj(P, r2, fr, nullptr, psmDomain), stNoConvergence);
    EXPECT_EQ(bad.minDist(P, nullptr, nullptr, 0), 1.7976931348623157e308);
}

TEST(ProjSrf, TrimmedDomainDecidesTheFootInDomainMode)
{
    // The plane z = 0 (u = x, v = y) over [0, 10]^2 without the hole [4, 6]^2.
    FnSrf* plane = new FnSrf(
        [](double u, double v, FnSrf::Ders& d) {
            d.p = Vect3d(u, v, 0.0);
            d.su = Vect3d(1, 0, 0);
            d.sv = Vect3d(0, 1, 0);
            d.suu = d.svv = d.suv = Vect3d(0, 0, 0);
        },
        Box2d(0.0, 10.0, 0.0, 10.0), false, false, 1e-9);
    plane->addUse();
    auto seg = [&](double u0, double v0, double u1, double v1) {
        return new ParamCvUV(new Line2d(Pt2d(u0, v0), Pt2d(u1, v1), 1e-9, 0.0), plane, 0.0);
    };
    auto square = [&](double a, double b, bool ccw) {
        const double q[4][2] = {{a, a}, {b, a}, {b, b}, {a, b}};
        PList<ParamCvUV*> l(8);
        for (int i = 0; i < 4; ++i) {
            const int j = ccw ? i : 3 - i, k = ccw ? (i + 1) % 4 : (6 - i) % 4;
            l.append(seg(q[j][0], q[j][1], q[k][0], q[k][1]));
        }
        return new LoopUV(l);
    };
    PList<LoopUV*> loops(4);
    loops.append(square(0, 10, true));
    loops.append(square(4, 6, false));
    plane->plim(new UVPlim(loops));
    SrfUVN fr;
    // Above the hole: the only foot lies outside the trimmed domain; 9002
    // with the foot filled. Mode 1 does not look at the trimming.
    PSPt res(plane);
    EXPECT_EQ(plane->proj(Pt3d(5, 5.5, 1, 1e-12), res, fr, nullptr, psmDomain), stProjOutside);
    EXPECT_NEAR(res.uv.u(), 5.0, 1e-9);
    EXPECT_NEAR(res.uv.v(), 5.5, 1e-9);
    PSPt r1(plane);
    EXPECT_EQ(plane->proj(Pt3d(5, 5.5, 1, 1e-12), r1, fr, nullptr, psmExtended), stOk);
    // Above the trimmed region: an ordinary foot.
    PSPt r2(plane);
    EXPECT_EQ(plane->proj(Pt3d(2, 3, -1, 1e-12), r2, fr, nullptr, psmDomain), stOk);
    EXPECT_NEAR(r2.uv.u(), 2.0, 1e-9);
    plane->plim(nullptr);
    What::deleteObj(plane);
}
