// Plane sections of curves through the general sampled method: a B-spline
// helix against OpenCASCADE, a degenerate curve, a closed curve cut at its
// seam, touches, pieces lying in the plane and the side answers.
#include <gtest/gtest.h>

#include <GeomAPI_IntCS.hxx>
#include <GeomAPI_Interpolate.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_Plane.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_HArray1OfPnt.hxx>
#include <gp_Pln.hxx>

#include <cmath>
#include <vector>

#include "core/containers/array.h"
#include "core/containers/list.h"
#include "kernel/base/csi_pt.h"
#include "kernel/base/plane_data.h"
#include "kernel/base/what.h"
#include "kernel/nurbs/cpnt_cv3d.h"

namespace {

struct Curve {
    explicit Curve(CPntCv3d* c) : ours(c) { What::initObj(ours); }
    ~Curve() { What::deleteObj(ours); }
    CPntCv3d* ours;
    Handle(Geom_BSplineCurve) occ;
};

// Our copy of an OpenCASCADE B-spline (polynomial or rational).
CPntCv3d* fromOcc(const Handle(Geom_BSplineCurve)& c)
{
    const int np = c->NbPoles();
    Array<Pt3d> pts(np);
    Array<double> w(np);
    for (int i = 0; i < np; ++i) {
        const gp_Pnt p = c->Pole(i + 1);
        pts[i] = Pt3d(p.X(), p.Y(), p.Z());
        w[i] = c->Weight(i + 1);
    }
    std::vector<double> flat;
    for (int i = 1; i <= c->NbKnots(); ++i)
        for (int m = 0; m < c->Multiplicity(i); ++m) flat.push_back(c->Knot(i));
    Array<double> k(static_cast<int>(flat.size()) - 2);
    for (int i = 0; i < k.length(); ++i) k[i] = flat[static_cast<size_t>(i + 1)];
    return new CPntCv3d(static_cast<short>(c->Degree()), pts, k, c->IsRational() ? &w : nullptr);
}

// The helix of radius 1 and pitch 1 over three turns, interpolated.
Handle(Geom_BSplineCurve) helix()
{
    const int n = 121;
    Handle(TColgp_HArray1OfPnt) P = new TColgp_HArray1OfPnt(1, n);
    for (int i = 0; i < n; ++i) {
        const double a = 6.0 * M_PI * i / (n - 1);
        P->SetValue(i + 1, gp_Pnt(std::cos(a), std::sin(a), a / (2.0 * M_PI)));
    }
    GeomAPI_Interpolate in(P, false, 1e-12);
    in.Perform();
    return in.Curve();
}

std::vector<CSIPt> section(const ParamCv3d& c, const PlaneData& pl, Status& st, int bounded = 1)
{
    List<CSIPt> l;
    st = c.xSect(pl, l, bounded);
    std::vector<CSIPt> v;
    for (int i = 0; i < l.length(); ++i) v.push_back(l[i]);
    return v;
}

} // namespace

// x = 0 is crossed six times, z = c once; each point as OpenCASCADE's.
TEST(XSect, HelixAgainstOpenCascade)
{
    Curve h(nullptr);
    h.occ = helix();
    h.ours = fromOcc(h.occ);
    What::initObj(h.ours);
    struct Case {
        Vers3d n;
        double d;
        int count;
    } cases[] = {{Vers3d(1, 0, 0), 0.0, 6}, {Vers3d(0, 0, 1), -1.3, 1}, {Vers3d(0, 1, 0), -0.5, 6},
                 {Vers3d(0, 0, 1), -2.999, 1}, {Vers3d(1, 0, 0), -1.5, 0}};
    for (const Case& c : cases) {
        Status st;
        const std::vector<CSIPt> r = section(*h.ours, PlaneData(c.n, c.d, 0.0), st);
        SCOPED_TRACE(::testing::Message() << c.n.x << c.n.y << c.n.z << " " << c.d);
        ASSERT_EQ(static_cast<int>(r.size()), c.count);
        EXPECT_EQ(st, c.count ? stOk : stAllBelowPlane);
        Handle(Geom_Plane) pl = new Geom_Plane(gp_Pln(c.n.x, c.n.y, c.n.z, c.d));
        GeomAPI_IntCS ix(h.occ, pl);
        ASSERT_EQ(ix.NbPoints(), c.count);
        for (size_t i = 0; i < r.size(); ++i) {
            EXPECT_EQ(r[i].fl, 0);
            if (i) {
                EXPECT_LT(r[i - 1].t, r[i].t);
            }
            double best = 1e300;
            for (int k = 1; k <= ix.NbPoints(); ++k) {
                const gp_Pnt q = ix.Point(k);
                best = std::min(best, std::sqrt(sqdist(r[i].pt, Pt3d(q.X(), q.Y(), q.Z()))));
            }
            EXPECT_LT(best, 1e-9);
        }
    }
}

// A curve collapsed to a point: in the plane exactly the pair (2 at t0,
// 3 at t1); off it the side.
TEST(XSect, DegenerateCurve)
{
    Array<Pt3d> pts(4);
    for (int i = 0; i < 4; ++i) pts[i] = Pt3d(1, 2, 3);
    Array<double> k(6);
    for (int i = 0; i < 6; ++i) k[i] = i < 3 ? 0.0 : 2.0;
    Curve c(new CPntCv3d(3, pts, k, nullptr));
    ASSERT_TRUE(c.ours->isDegen());
    Status st;
    std::vector<CSIPt> r = section(*c.ours, PlaneData(Vers3d(0, 0, 1), -3.0, 0.0), st, 0);
    ASSERT_EQ(st, stOk);
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].fl, 2);
    EXPECT_EQ(r[0].t, 0.0);
    EXPECT_EQ(r[1].fl, 3);
    EXPECT_EQ(r[1].t, 2.0);
    r = section(*c.ours, PlaneData(Vers3d(0, 0, 1), -1.0, 0.0), st, 0);
    EXPECT_EQ(st, stAllAbovePlane);
    EXPECT_TRUE(r.empty());
    r = section(*c.ours, PlaneData(Vers3d(0, 0, 1), -5.0, 0.0), st, 0);
    EXPECT_EQ(st, stAllBelowPlane);
}

// A closed rational circle starting at (1, 0, 0), cut by y = 0 through its
// seam: the seam point once; a touching plane: one point of kind 1; a
// plane holding the circle: one start/end pair; planes beside it: the side.
TEST(XSect, ClosedCircleSeamTouchAndPieces)
{
    const double h = std::sqrt(0.5);
    const double cx[9] = {1, 1, 0, -1, -1, -1, 0, 1, 1}, cy[9] = {0, 1, 1, 1, 0, -1, -1, -1, 0};
    const double cw[9] = {1, h, 1, h, 1, h, 1, h, 1};
    Array<Pt3d> pts(9);
    Array<double> w(9);
    for (int i = 0; i < 9; ++i) pts[i] = Pt3d(cx[i], cy[i], 0.0), w[i] = cw[i];
    Array<double> k(10);
    const double kv[10] = {0, 0, 0.25, 0.25, 0.5, 0.5, 0.75, 0.75, 1, 1};
    for (int i = 0; i < 10; ++i) k[i] = kv[i];
    Curve c(new CPntCv3d(2, pts, k, &w));
    ASSERT_TRUE(c.ours->isClosed());
    Status st;
    std::vector<CSIPt> r = section(*c.ours, PlaneData(Vers3d(0, 1, 0), 0.0, 0.0), st);
    ASSERT_EQ(st, stOk);
    ASSERT_EQ(r.size(), 2u);
    EXPECT_NEAR(r[0].pt.x, 1.0, 1e-12);
    EXPECT_NEAR(r[1].pt.x, -1.0, 1e-12);

    r = section(*c.ours, PlaneData(Vers3d(0, 1, 0), -1.0, 0.0), st);
    ASSERT_EQ(st, stOk);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].fl, 1);
    EXPECT_NEAR(r[0].pt.y, 1.0, 1e-12);
    EXPECT_NEAR(r[0].t, 0.25, 1e-6);

    r = section(*c.ours, PlaneData(Vers3d(0, 0, 1), 0.0, 0.0), st);
    ASSERT_EQ(st, stOk);
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].fl, 2);
    EXPECT_EQ(r[1].fl, 3);

    // z = 1 above the circle, z = -1 below it.
    section(*c.ours, PlaneData(Vers3d(0, 0, 1), -1.0, 0.0), st);
    EXPECT_EQ(st, stAllBelowPlane);
    section(*c.ours, PlaneData(Vers3d(0, 0, 1), 1.0, 0.0), st);
    EXPECT_EQ(st, stAllAbovePlane);
    section(*c.ours, PlaneData(Vers3d(1, 0, 0), -2.0, 0.0), st, 0);
    EXPECT_EQ(st, stAllBelowPlane);
}
