// Fillets and chamfers between planar curves, which are built from the
// curves' offsets: the fillet against OpenCASCADE's planar fillet, the
// chamfer's ends with unequal distances.
#include <gtest/gtest.h>

#include <BRepAdaptor_Curve.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <ChFi2d_FilletAPI.hxx>
#include <TopoDS_Edge.hxx>
#include <gp_Circ.hxx>
#include <gp_Pln.hxx>

#include <cmath>

#include "kernel/algorithms/curve_join.h"
#include "kernel/base/gk_init.h"
#include "kernel/base/pt3d.h"
#include "kernel/curves/arc3d.h"
#include "kernel/curves/line3d.h"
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
