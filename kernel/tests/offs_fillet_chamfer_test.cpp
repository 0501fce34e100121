// Constructions built on offsets: fillets and chamfers between planar
// curves (the fillet against OpenCASCADE's planar fillet, the chamfer's ends
// with unequal distances) and the offset of a curve on a surface.
#include <gtest/gtest.h>

#include <BRepAdaptor_Curve.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <ChFi2d_FilletAPI.hxx>
#include <TopoDS_Edge.hxx>
#include <gp_Circ.hxx>
#include <gp_Pln.hxx>

#include <cmath>

#include "kernel/algorithms/curve_join.h"
#include "kernel/algorithms/offset_curve.h"
#include "kernel/base/gk_init.h"
#include "kernel/base/pt3d.h"
#include "kernel/curves/arc3d.h"
#include "kernel/curves/line3d.h"
#include "kernel/curves/user_defined.h"
#include "kernel/derived/cyl_srf.h"
#include "cv_on_srf_fixtures.h"

namespace {

using dt::held;

double len(const Vect3d& v) { return std::sqrt(v.sqnorm()); }

} // namespace

// Two perpendicular lines meeting at the corner C: the fillet of radius r
// touches each at r from the corner, its centre where OpenCASCADE's planar
// fillet puts it, for hints in each of the four quadrants.
TEST(OffsetBuiltJoins, FilletBetweenPerpendicularLinesMatchesOcc)
{
    gkInit();
    const Pt3d C(1, 2, 0);
    Line3d* a = held(new Line3d(Pt3d(-4, 2, 0), Pt3d(6, 2, 0), 0.0, 0.0));
    Line3d* b = held(new Line3d(Pt3d(1, -3, 0), Pt3d(1, 7, 0), 0.0, 0.0));
    const double r = 0.75;
    for (const auto& q : {std::pair{1, 1}, std::pair{-1, 1}, std::pair{-1, -1}, std::pair{1, -1}}) {
        const Pt3d hint(C.x + q.first * 0.3, C.y + q.second * 0.3, 0);
        Arc3d arc;
        double t1 = 0, t2 = 0;
        ASSERT_EQ(gkCurvesFillet(a, b, hint, r, Vers3d::WorldZ(), &arc, t1, t2, 0), stOk);
        Pt3d T1, T2, centre;
        ASSERT_EQ(a->eval(t1, T1), stOk);
        ASSERT_EQ(b->eval(t2, T2), stOk);
        EXPECT_NEAR(len(T1 - C), r, 1e-12);
        EXPECT_NEAR(len(T2 - C), r, 1e-12);
        EXPECT_NEAR(T1.x - C.x, q.first * r, 1e-12);
        EXPECT_NEAR(T2.y - C.y, q.second * r, 1e-12);
        EXPECT_NEAR(arc.radius(), r, 1e-12);

        // OpenCASCADE's fillet of the two edges in the plane z = 0 (each
        // edge cut at the corner, on the hint's side).
        TopoDS_Edge e1 = BRepBuilderAPI_MakeEdge(gp_Pnt(C.x + q.first * 5.0, C.y, 0), gp_Pnt(C.x, C.y, 0));
        TopoDS_Edge e2 = BRepBuilderAPI_MakeEdge(gp_Pnt(C.x, C.y, 0), gp_Pnt(C.x, C.y + q.second * 5.0, 0));
        ChFi2d_FilletAPI api(e1, e2, gp_Pln(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)));
        ASSERT_TRUE(api.Perform(r));
        TopoDS_Edge m1, m2;
        TopoDS_Edge f = api.Result(gp_Pnt(C.x, C.y, 0), m1, m2);
        BRepAdaptor_Curve fc(f);
        ASSERT_EQ(fc.GetType(), GeomAbs_Circle);
        const gp_Pnt oc = fc.Circle().Location();
        Pt3d cc;
        double rr = 0, a0 = 0, a1 = 0;
        Vers3d i, j;
        arc.get(cc, rr, i, j, a0, a1);
        EXPECT_LT(std::hypot(cc.x - oc.X(), cc.y - oc.Y()), 1e-9);
        EXPECT_NEAR(fc.Circle().Radius(), rr, 1e-12);
    }
    What::deleteObj(a);
    What::deleteObj(b);
}

// A chamfer with d1 != d2: its end on C1 lies at d2 from C2, its end on C2
// at d1 from C1.
TEST(OffsetBuiltJoins, ChamferWithUnequalDistances)
{
    gkInit();
    Line3d* a = held(new Line3d(Pt3d(0, 0, 0), Pt3d(10, 0, 0), 0.0, 0.0));
    Line3d* b = held(new Line3d(Pt3d(0, 0, 0), Pt3d(0, 10, 0), 0.0, 0.0));
    Pt3d P(1, 1, 0);
    Line3d line;
    double t1 = 0, t2 = 0;
    ASSERT_EQ(gkCurvesChamfer(a, b, P, 1.0, 2.5, Vers3d::WorldZ(), &line, t1, t2), stOk);
    Pt3d H1, H2;
    ASSERT_EQ(a->eval(t1, H1), stOk);
    ASSERT_EQ(b->eval(t2, H2), stOk);
    EXPECT_LT(len(H1 - Pt3d(2.5, 0, 0)), 1e-12);
    EXPECT_LT(len(H2 - Pt3d(0, 1.0, 0)), 1e-12);
    // The hint comes back as the corner of the two offsets.
    EXPECT_LT(len(P - Pt3d(2.5, 1.0, 0)), 1e-12);
    Pt3d L0, L1;
    ASSERT_EQ(line.eval(line.t0(), L0), stOk);
    ASSERT_EQ(line.eval(line.t1(), L1), stOk);
    EXPECT_LT(std::min(len(L0 - H1) + len(L1 - H2), len(L0 - H2) + len(L1 - H1)), 1e-12);
    What::deleteObj(a);
    What::deleteObj(b);
}

// A circle on a cylinder of radius R offset along the normal by d lies at
// radius R + d (the cylinder's normal points outwards); walked along the
// surface by w it is the circle of radius R at height w (or -w, by the
// walking direction N x tangent); the caller's user type 0 survives.
TEST(OffsetBuiltJoins, OffsetOfACircleOnACylinder)
{
    gkInit();
    const double R = 2.0;
    CylSrf* cyl = held(new CylSrf(new Arc3d(Pt3d(0, 0, 0), R, Vers3d::WorldX(), Vers3d::WorldY(), 0.0,
                                            6.283185307179586, 0.0),
                                  -10.0, 10.0, 0));
    Arc3d* circle = held(new Arc3d(Pt3d(0, 0, 1), R, Vers3d::WorldX(), Vers3d::WorldY(), 0.0, 6.0, 0.0));
    auto mine = [](void*, double, double*, double*, double*) { return 7; };
    ASSERT_EQ(gkDefUDCv(0, mine, nullptr, nullptr, nullptr, nullptr), stOk);
    struct Case {
        double along, normal;
        double radius, z;
    } const cases[] = {{0.0, 0.5, 2.5, 1.0}, {0.0, -0.25, 1.75, 1.0}, {0.75, 0.0, 2.0, 1.75}, {0.75, 0.3, 2.3, 1.75}};
    for (const Case& c : cases) {
        double dists[2] = {c.along, c.normal};
        ParamCv3d* out = nullptr;
        const Status st = gkOffsOnSrf(*circle, *cyl, dists, out);
        ASSERT_TRUE(st == stOk || st == 20044) << st;
        ASSERT_TRUE(out);
        What::initObj(out);
        for (int k = 0; k <= 30; ++k) {
            Pt3d P;
            ASSERT_EQ(out->eval(out->t0() + (out->t1() - out->t0()) * k / 30.0, P), stOk);
            EXPECT_NEAR(std::hypot(P.x, P.y), c.radius, 2e-3) << c.along << " " << c.normal;
            EXPECT_NEAR(P.z, c.z, 2e-3) << c.along << " " << c.normal;
        }
        What::deleteObj(out);
    }
    EXPECT_EQ(UDCv::evalP[0], static_cast<UDCvEvalFn>(mine));
    gkDefUDCv(0, nullptr, nullptr, nullptr, nullptr, nullptr);
    What::deleteObj(circle);
    What::deleteObj(cyl);
}
