// Curve/surface intersection: lines against analytic and NURBS cylinders,
// random cubics against bicubic patches (both against OpenCASCADE), curves
// lying on the surface, the dispatch table, the protocol of the
// intersector, the point record and the distance function objects.
#include <gtest/gtest.h>

#include <GeomAPI_IntCS.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <Geom_Circle.hxx>
#include <Geom_Line.hxx>
#include <Geom_SurfaceOfRevolution.hxx>
#include <gp_Ax1.hxx>
#include <gp_Ax2.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <gp_Ax3.hxx>

#include <cfloat>
#include <cmath>
#include <random>
#include <sstream>
#include <vector>

#include "core/containers/array.h"
#include "core/containers/bi_array.h"
#include "kernel/base/csi_pt.h"
#include "kernel/base/gk_init.h"
#include "kernel/base/ps_pt.h"
#include "kernel/base/pt2d.h"
#include "kernel/base/what.h"
#include "kernel/curves/arc3d.h"
#include "kernel/curves/line3d.h"
#include "kernel/base/event_version.h"
#include "kernel/derived/cyl_srf.h"
#include "kernel/surfaces/blend_srf.h"
#include "kernel/surfaces/rev_srf.h"
#include "kernel/base/plane_data.h"
#include "kernel/intersect/cir_pln_pts.h"
#include "kernel/intersect/cs_func.h"
#include "kernel/intersect/cs_inters.h"
#include "kernel/base/cc_pt.h"
#include "kernel/intersect/ray_cv_uv.h"
#include "cs_proj_fixtures.h"
#include "uv_fixtures.h"
#include "kernel/nurbs/cpnt_cv3d.h"
#include "kernel/nurbs/cpnt_srf.h"
#include "kernel/surfaces/plane_srf.h"

namespace {

// Objects held for a test's scope.
struct Held {
    ~Held()
    {
        for (What* w : objs) What::deleteObj(w);
    }
    template <class T> T* operator()(T* p)
    {
        What::initObj(p);
        objs.push_back(p);
        return p;
    }
    std::vector<What*> objs;
};

// The cylinder of radius r about the x axis over x in [x0, x1]: analytic.
CylSrf* cylX(double r, double x0, double x1)
{
    return new CylSrf(new Arc3d(Pt3d(0, 0, 0), r, Vers3d(0, 1, 0), Vers3d(0, 0, 1), 0.0, 2 * M_PI, 0.0), x0, x1, 0);
}

// The same cylinder as a rational NURBS surface.
CPntSrf* nurbsCylX(double r, double x0, double x1)
{
    CylSrf* c = cylX(r, x0, x1);
    What::initObj(c);
    CPntSrf* n = projfix::nurbsOf(*c);
    What::deleteObj(c);
    return n;
}

Array<double> cubicKnots(int np)
{
    Array<double> k(np + 2);
    for (int i = 0; i < k.length(); ++i) k[i] = i < 3 ? 0.0 : (i >= k.length() - 3 ? np - 3 : i - 2);
    return k;
}

void occKnots(int np, TColStd_Array1OfReal& K, TColStd_Array1OfInteger& M)
{
    const int nk = np - 2;
    K.Resize(1, nk, false);
    M.Resize(1, nk, false);
    for (int i = 0; i < nk; ++i) K.SetValue(i + 1, i), M.SetValue(i + 1, (i == 0 || i == nk - 1) ? 4 : 1);
}

// The event version pinned for a scope.
struct PinnedVersion {
    explicit PinnedVersion(int v)
    {
        GkEventVersion::enable(true);
        GkEventVersion::setCurr(v);
    }
    ~PinnedVersion() { GkEventVersion::enable(false); }
};

// The dispatch tables filled as at start-up.
class CSIntersTest : public ::testing::Test {
protected:
    void SetUp() override { gkInit(); }
};

std::vector<CSIPt> run(const ParamCv3d& c, const ParamSrf& s, Status& st, int endMode = 0, int bnd = 0,
                       const CSIPt* given = nullptr)
{
    CSInters x(c, s, endMode, bnd, given);
    st = x.calc();
    List<CSIPt> l;
    x.getIntPts(l, 0);
    std::vector<CSIPt> v;
    for (int i = 0; i < l.length(); ++i) v.push_back(l[i]);
    return v;
}

} // namespace

// The line through (0, -3, z) along y against the cylinder about x of
// radius 1, through the closed form (CylSrf) and through the generic method
// (NURBS): two crossings, one touch, none; compared with OpenCASCADE.
TEST_F(CSIntersTest, LineAgainstCylinderAnalyticAndNurbs)
{
    Held held;
    const ParamSrf* srfs[2] = {held(cylX(1.0, -5, 5)), held(nurbsCylX(1.0, -5, 5))};
    Handle(Geom_CylindricalSurface) occ =
        new Geom_CylindricalSurface(gp_Ax3(gp_Pnt(0, 0, 0), gp_Dir(1, 0, 0), gp_Dir(0, 1, 0)), 1.0);
    struct Case {
        double z;
        int count;
        int kind;
    } cases[] = {{0.3, 2, 0}, {-0.7, 2, 0}, {1.0, 1, 1}, {1.2, 0, 0}};
    for (const ParamSrf* s : srfs)
        for (const Case& c : cases) {
            Line3d ln(Pt3d(0, -3, c.z), Vers3d(0, 1, 0), 6.0, 0.0, 0.0);
            Status st;
            const std::vector<CSIPt> r = run(ln, *s, st);
            SCOPED_TRACE(::testing::Message() << s->getDesc() << " z=" << c.z);
            ASSERT_EQ(static_cast<int>(r.size()), c.count);
            EXPECT_EQ(st, c.count ? stOk : stIntersFailed);
            if (c.count == 2) {
                const double y = std::sqrt(1.0 - c.z * c.z);
                EXPECT_NEAR(r[0].pt.y, -y, 1e-9);
                EXPECT_NEAR(r[1].pt.y, y, 1e-9);
                GeomAPI_IntCS ix(new Geom_Line(gp_Pnt(0, -3, c.z), gp_Dir(0, 1, 0)), occ);
                ASSERT_EQ(ix.NbPoints(), 2);
                for (int k = 0; k < 2; ++k) {
                    const gp_Pnt p = ix.Point(k + 1);
                    const double d = std::min(std::hypot(p.Y() - r[0].pt.y, p.Z() - r[0].pt.z),
                                              std::hypot(p.Y() - r[1].pt.y, p.Z() - r[1].pt.z));
                    EXPECT_LT(d, 1e-9);
                }
                if (c.z == 0.3) {
                    EXPECT_NEAR(r[1].pt.y, 0.9539392014169, 1e-9);
                }
            }
            if (c.count == 1) {
                EXPECT_NEAR(r[0].pt.y, 0.0, 1e-3);
            }
            for (const CSIPt& p : r) {
                EXPECT_EQ(p.fl, c.kind);
                EXPECT_NEAR(p.t, p.pt.y + 3.0, 1e-3);
                Pt3d S;
                ASSERT_EQ(s->eval(p.uv.pt2d(), S), stOk);
                EXPECT_LT(std::sqrt(sqdist(S, p.pt)), 1e-6);
            }
        }
}

// A ruling of the cylinder lies on it: a start/end pair over the part of the
// line inside the surface's extent; with a given point exactly one point.
TEST_F(CSIntersTest, RulingLyingOnCylinder)
{
    Held held;
    const ParamSrf* srfs[2] = {held(cylX(1.0, -2, 2)), held(nurbsCylX(1.0, -2, 2))};
    for (const ParamSrf* s : srfs) {
        Line3d ln(Pt3d(-1, 0, 1), Vers3d(1, 0, 0), 4.0, 0.0, 0.0);
        Status st;
        const std::vector<CSIPt> r = run(ln, *s, st);
        ASSERT_EQ(st, stOk) << s->getDesc();
        ASSERT_EQ(r.size(), 2u) << s->getDesc();
        EXPECT_EQ(r[0].fl, 2);
        EXPECT_EQ(r[1].fl, 3);
        EXPECT_NEAR(r[0].pt.x, -1.0, 1e-6);
        EXPECT_NEAR(r[1].pt.x, 2.0, 1e-6);
    }
    CylSrf& cy = *static_cast<CylSrf*>(const_cast<ParamSrf*>(srfs[0]));
    Line3d ln(Pt3d(-1, 0, 1), Vers3d(1, 0, 0), 4.0, 0.0, 0.0);
    CSIPt g(&cy);
    g.t = 1.5;
    g.uv = PtUV(Pt2d(M_PI / 2, 0.5), &cy);
    Status st;
    const std::vector<CSIPt> r = run(ln, cy, st, 0, 0, &g);
    ASSERT_EQ(st, stOk);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].fl, 1);
    EXPECT_NEAR(r[0].pt.x, 0.5, 1e-9);
}

// Random cubics across random bicubic patches: the points of OpenCASCADE's
// intersection within 1e-8, none missed and none extra.
TEST_F(CSIntersTest, RandomCubicsAgainstBicubicPatches)
{
    // From version 69 the sample grid may come nearer to a sharp corner;
    // the answers stay OpenCASCADE's either way.
    for (int version : {68, 69}) {
        PinnedVersion pin(version);
        std::mt19937 rng(2207);
        std::uniform_real_distribution<double> U(0.0, 1.0);
        int total = 0;
        for (int pair = 0; pair < 40; ++pair) {
            Held held;
            const int np = 5;
            BiArray<Pt3d> net(np, np);
            TColgp_Array2OfPnt P(1, np, 1, np);
            for (int j = 0; j < np; ++j)
                for (int i = 0; i < np; ++i) {
                    net(j, i) = Pt3d(2.0 * i + 0.3 * U(rng), 2.0 * j + 0.3 * U(rng), 1.6 * U(rng) - 0.8);
                    P.SetValue(i + 1, j + 1, gp_Pnt(net(j, i).x, net(j, i).y, net(j, i).z));
                }
            const Array<double> k = cubicKnots(np);
            CPntSrf* s = held(new CPntSrf(3, 3, net, k, k, nullptr, 1e-12));
            TColStd_Array1OfReal K(1, 1);
            TColStd_Array1OfInteger M(1, 1);
            occKnots(np, K, M);
            Handle(Geom_BSplineSurface) os = new Geom_BSplineSurface(P, K, K, M, M, 3, 3);

            const int nc = 6;
            Array<Pt3d> cp(nc);
            TColgp_Array1OfPnt C(1, nc);
            for (int i = 0; i < nc; ++i) {
                cp[i] = Pt3d(0.5 + 7.0 * i / (nc - 1) + U(rng), 0.5 + 7.0 * U(rng), 3.0 * U(rng) - 1.5);
                C.SetValue(i + 1, gp_Pnt(cp[i].x, cp[i].y, cp[i].z));
            }
            CPntCv3d* cv = held(new CPntCv3d(3, cp, cubicKnots(nc), nullptr));
            TColStd_Array1OfReal KC(1, 1);
            TColStd_Array1OfInteger MC(1, 1);
            occKnots(nc, KC, MC);
            Handle(Geom_BSplineCurve) oc = new Geom_BSplineCurve(C, KC, MC, 3);

            GeomAPI_IntCS ix(oc, os);
            ASSERT_TRUE(ix.IsDone());
            std::vector<gp_Pnt> ref;
            for (int i = 1; i <= ix.NbPoints(); ++i) ref.push_back(ix.Point(i));
            Status st;
            const std::vector<CSIPt> r = run(*cv, *s, st);
            SCOPED_TRACE(pair);
            ASSERT_EQ(r.size(), ref.size());
            total += static_cast<int>(r.size());
            for (size_t i = 0; i < r.size(); ++i) {
                double best = 1e300;
                for (const gp_Pnt& q : ref) best = std::min(best, std::sqrt(sqdist(r[i].pt, Pt3d(q.X(), q.Y(), q.Z()))));
                EXPECT_LT(best, 1e-8);
                if (i) {
                    EXPECT_LT(r[i - 1].t, r[i].t);
                }
            }
    }
    EXPECT_GT(total, 20);
    }
}

// The table sends each pair of kinds to its method; the exact class decides.
TEST_F(CSIntersTest, DispatchTable)
{
    Held held;
    CylSrf* cy = held(cylX(1.0, -5, 5));
    PlaneSrf* pl = held(new PlaneSrf(Pt3d(-5, -5, 0), Vect3d(10, 0, 0), Vect3d(0, 10, 0)));
    Arc3d* arc = held(new Arc3d(Pt3d(0, 0, 0), 2.0, Vers3d(0, 1, 0), Vers3d(0, 0, 1), 0.0, 2 * M_PI, 0.0));
    Array<Pt3d> sp(4);
    for (int i = 0; i < 4; ++i) sp[i] = Pt3d(-3.0 + 2.0 * i, 0.2, 0.3);
    CPntCv3d* straight = held(new CPntCv3d(3, sp, cubicKnots(4), nullptr));
    Line3d* ln = held(new Line3d(Pt3d(0, -3, 0.3), Vers3d(0, 1, 0), 6.0, 0.0, 0.0));
    CPntSrf* ns = held(nurbsCylX(1.0, -5, 5));
    struct Case {
        const ParamCv3d* c;
        const ParamSrf* s;
        const char* method;
    } cases[] = {
        {arc, cy, "intConCyl"},  {straight, cy, "intGenGen"}, {ln, cy, "intLnCyl"},   {ln, pl, "intLnPln"},
        {arc, pl, "intConPln"},  {straight, pl, "intGenPln"}, {ln, ns, "intGenGen"}, {arc, ns, "intGenGen"},
    };
    for (const Case& c : cases) {
        CSInters x(*c.c, *c.s, 0, 0, nullptr);
        EXPECT_STREQ(CSInters::methodName(CSInters::tabEntry(x.cvTabInd(), x.srfTabInd())), c.method)
            << c.c->getDesc() << "/" << c.s->getDesc();
    }
    EXPECT_STREQ(CSInters::methodName(CSInters::tabEntry(1, 3)), "intLnRev");
    EXPECT_STREQ(CSInters::methodName(CSInters::tabEntry(1, 4)), "intLnBle");
    EXPECT_STREQ(CSInters::methodName(CSInters::tabEntry(2, 3)), "intGenGen");
}

// calc once, reading before it, indices, box rejection, the plane test of a
// planar curve, copies keep the results.
TEST_F(CSIntersTest, Protocol)
{
    Held held;
    CylSrf* cy = held(cylX(1.0, -5, 5));
    Line3d ln(Pt3d(0, -3, 0.3), Vers3d(0, 1, 0), 6.0, 0.0, 0.0);
    CSInters x(ln, *cy, 0, 0, nullptr);
    List<CSIPt> out;
    CSIPt p;
    out.append(p);
    EXPECT_EQ(x.getIntPts(out, 0), stNotComputed);
    EXPECT_EQ(out.length(), 1);
    EXPECT_EQ(x.getIntPt(0, p), stNotComputed);
    ASSERT_EQ(x.calc(), stOk);
    EXPECT_EQ(x.calc(), stRefused);
    ASSERT_EQ(x.numIntPts(), 2);
    for (int i : {-1, 2}) EXPECT_EQ(x.getIntPt(i, p), stOutOfRange);
    EXPECT_EQ(x.getIntPt(1, p), stOk);
    EXPECT_NEAR(p.pt.y, 0.9539392014169, 1e-9);
    EXPECT_EQ(x.getIntPts(out, 1), stOk);
    EXPECT_EQ(out.length(), 3);
    CSInters y(x);
    EXPECT_EQ(y.numIntPts(), 2);
    EXPECT_EQ(y.calc(), stRefused);

    // Boxes apart.
    Line3d far(Pt3d(0, -3, 9), Vers3d(0, 1, 0), 6.0, 0.0, 0.0);
    CSInters z(far, *cy, 0, 0, nullptr);
    EXPECT_EQ(z.calc(), stIntersFailed);
    EXPECT_EQ(z.getIntPts(out, 0), stOk);
    EXPECT_EQ(out.length(), 0);

    // A circle in a plane parallel to a plane surface, away from it.
    PlaneSrf* pl = held(new PlaneSrf(Pt3d(-5, -5, 0), Vect3d(10, 0, 0), Vect3d(0, 10, 0)));
    Arc3d circ(Pt3d(0, 0, 0.5), 2.0, Vers3d(1, 0, 0), Vers3d(0, 1, 0), 0.0, 2 * M_PI, 0.0);
    CSInters w(circ, *pl, 0, 0, nullptr);
    EXPECT_EQ(w.calc(), stIntersFailed);
}

// Lines and circles against a plane surface, and the end and boundary modes.
TEST_F(CSIntersTest, PlaneSurfaceForms)
{
    Held held;
    PlaneSrf* pl = held(new PlaneSrf(Pt3d(-5, -5, 0), Vect3d(10, 0, 0), Vect3d(0, 10, 0)));
    struct Case {
        Pt3d a;
        Pt3d b;
        int endMode;
        int count;
    } cases[] = {
        {Pt3d(1, 2, -1), Pt3d(1, 2, 3), 0, 1},   // a crossing
        {Pt3d(1, 2, 0), Pt3d(1, 2, 3), 0, 1},    // the start on the plane
        {Pt3d(1, 2, 0), Pt3d(1, 2, 3), 1, 0},    // dropped with end mode 1
        {Pt3d(9, 2, -1), Pt3d(9, 2, 3), 0, 0},   // outside the rectangle
        {Pt3d(1, 2, 1), Pt3d(1, 2, 3), 0, 0},    // above
    };
    for (const Case& c : cases) {
        Line3d ln(c.a, c.b, 0.0, 0.0);
        Status st;
        const std::vector<CSIPt> r = run(ln, *pl, st, c.endMode);
        ASSERT_EQ(static_cast<int>(r.size()), c.count) << c.a.x << " " << c.a.z << " " << c.endMode;
        if (c.count) {
            EXPECT_NEAR(r[0].pt.z, 0.0, 1e-12);
            EXPECT_NEAR(r[0].uv.u(), c.a.x + 5, 1e-12);
        }
    }
    // A line lying in the plane, crossing the rectangle's border.
    Line3d inPl(Pt3d(-8, 1, 0), Pt3d(2, 1, 0), 0.0, 0.0);
    Status st;
    std::vector<CSIPt> r = run(inPl, *pl, st);
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].fl, 2);
    EXPECT_EQ(r[1].fl, 3);
    EXPECT_NEAR(r[0].pt.x, -5.0, 1e-9);
    EXPECT_NEAR(r[1].pt.x, 2.0, 1e-9);
    // A circle crossing the plane twice.
    Arc3d circ(Pt3d(0, 0, 0.5), 2.0, Vers3d(1, 0, 0), Vers3d(0, 0, 1), 0.0, 2 * M_PI, 0.0);
    r = run(circ, *pl, st);
    ASSERT_EQ(r.size(), 2u);
    for (const CSIPt& p : r) EXPECT_NEAR(std::fabs(p.pt.x), std::sqrt(4.0 - 0.25), 1e-9);

    // The same circle against a rectangle that holds only its crossing at
    // x > 0; with a given point near the other crossing, only that one.
    PlaneSrf* half = held(new PlaneSrf(Pt3d(0, -5, 0), Vect3d(5, 0, 0), Vect3d(0, 10, 0)));
    r = run(circ, *half, st);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_GT(r[0].pt.x, 0.0);
    EXPECT_NEAR(r[0].uv.u(), r[0].pt.x, 1e-9);
    CSIPt g(pl);
    g.t = M_PI + 0.3;
    r = run(circ, *pl, st, 0, 0, &g);
    ASSERT_EQ(st, stOk);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_LT(r[0].pt.x, 0.0);

    // A circle of radius 2 lying in the plane, the rectangle [0, 5] x [-5, 5]:
    // the half at x >= 0 as one piece from angle -pi/2 to pi/2 (the circle
    // runs from 0 to 2 pi, so two pieces around its start).
    Arc3d flat(Pt3d(0, 0, 0), 2.0, Vers3d(1, 0, 0), Vers3d(0, 1, 0), 0.0, 2 * M_PI, 0.0);
    r = run(flat, *half, st);
    ASSERT_EQ(st, stOk);
    ASSERT_EQ(r.size(), 4u);
    const int kinds[4] = {2, 3, 2, 3};
    const double ts[4] = {0.0, M_PI / 2, 3 * M_PI / 2, 2 * M_PI};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(r[static_cast<size_t>(k)].fl, kinds[k]);
        EXPECT_NEAR(r[static_cast<size_t>(k)].t, ts[k], 1e-9);
    }
}

// The entry points: the records with the curve and the tag, or 3D points;
// 10005 without a point.
TEST_F(CSIntersTest, EntryPoints)
{
    Held held;
    CylSrf* cy = held(cylX(1.0, -5, 5));
    Line3d ln(Pt3d(0, -3, 0.3), Vers3d(0, 1, 0), 6.0, 0.0, 0.0);
    List<CSIPtPlus> plus;
    ASSERT_EQ(gkIntCvSrf(&ln, cy, plus, 7), stOk);
    ASSERT_EQ(plus.length(), 2);
    EXPECT_EQ(plus[1].cv, &ln);
    EXPECT_EQ(plus[1].tag, 7);
    List<Pt3d> pts;
    ASSERT_EQ(gkIntCvSrf(ln, *cy, pts), stOk);
    ASSERT_EQ(pts.length(), 2);
    EXPECT_NEAR(pts[0].y, -0.9539392014169, 1e-9);
    Line3d miss(Pt3d(0, -3, 1.5), Vers3d(0, 1, 0), 6.0, 0.0, 0.0);
    EXPECT_EQ(gkIntCvSrf(miss, *cy, pts), stIntersFailed);
    EXPECT_EQ(pts.length(), 2);
}

// Two point records always differ; printing gives the four labelled lines.
TEST_F(CSIntersTest, PointRecord)
{
    CSIPt a, b;
    EXPECT_FALSE(a == b);
    EXPECT_TRUE(a != b);
    EXPECT_TRUE(a != a);
    a.t = 0.5;
    a.setDisc(3);
    std::ostringstream os;
    os << a;
    const std::string text = os.str();
    EXPECT_EQ(text.rfind("pt =", 0), 0u);
    size_t at = 0;
    for (const char* label : {"\nt =", "\nuv =", "\nfl ="}) {
        const size_t k = text.find(label, at);
        ASSERT_NE(k, std::string::npos) << label;
        at = k + 1;
    }
    EXPECT_NE(text.find("\nfl =3\n"), std::string::npos) << text;
}

namespace {

// A curve whose evaluation fails.
struct FailingCv : CvFunc {
    Status evalAt(double, Pt3d*, Vect3d*, Vect3d*) const override { return stNotEvaluable; }
};

} // namespace

// The squared distance: zero with a zero gradient on the surface, the
// largest double when the curve cannot be evaluated, no inverse Hessian at
// a saddle; the iso line with free v gives Sv and Svv.
TEST(CSFunc, ValuesAndFailures)
{
    Held held;
    CylSrf* cy = held(cylX(1.0, -5, 5));
    Line3d ln(Pt3d(0, -3, 0.0), Vers3d(0, 1, 0), 6.0, 0.0, 0.0);
    CSC c(&ln);
    CSFunc f(&c, cy);
    // The crossing at (0, 1, 0): t = 4, u = 0, v = 0.
    const double x[3] = {4.0, 0.0, 0.0};
    double g[3] = {1, 1, 1};
    EXPECT_NEAR(f.gradient(x, g), 0.0, 1e-24);
    for (double gi : g) EXPECT_NEAR(gi, 0.0, 1e-12);
    EXPECT_NEAR(f(x), 0.0, 1e-24);

    FailingCv bad;
    CSFunc fb(&bad, cy);
    EXPECT_EQ(fb(x), DBL_MAX);
    EXPECT_EQ(fb.gradient(x, g), DBL_MAX);
    double r0[3], r1[3], r2[3];
    double* rows[3] = {r0, r1, r2};
    EXPECT_FALSE(fb.invHessian(x, rows));

    // A point of the line beside the cylinder where the curve runs along the
    // surface's curved direction: the Hessian is indefinite.
    Line3d tan(Pt3d(0, -3, 1.0), Vers3d(0, 1, 0), 6.0, 0.0, 0.0);
    CSC ct(&tan);
    CSFunc ft(&ct, cy);
    const double xt[3] = {3.0, M_PI / 2, 0.0};
    EXPECT_FALSE(ft.invHessian(xt, rows));

    CSSrfIsop iso(0.5, cy, 0);
    Pt3d P;
    Vect3d d1, d2;
    ASSERT_EQ(iso.evalAt(1.5, &P, &d1, &d2), stOk);
    Pt3d S;
    Vers3d N;
    Vect3d su, sv, suu, svv, suv;
    ASSERT_EQ(cy->eval(Pt2d(0.5, 1.5), S, N, su, sv, suu, svv, suv), stOk);
    EXPECT_LT(sqdist(P, S), 1e-24);
    EXPECT_LT((d1 - sv).sqnorm(), 1e-24);
    EXPECT_LT((d2 - svv).sqnorm(), 1e-24);
}

// Arcs against the cylinder about x: the closed forms (CylSrf) agree with
// the generic method on the NURBS cylinder, point for point.
TEST_F(CSIntersTest, ArcsAgainstCylinder)
{
    Held held;
    CylSrf* cy = held(cylX(1.0, -5, 5));
    CPntSrf* ns = held(nurbsCylX(1.0, -5, 5));
    struct Case {
        const char* what;
        Pt3d c;
        double r;
        Vers3d i;
        Vers3d j;
        int count;
        int kind;
    } cases[] = {
        {"cross-section, crossing", Pt3d(1, 0.5, 0), 1.0, Vers3d(0, 1, 0), Vers3d(0, 0, 1), 2, 0},
        {"cross-section, inside touch", Pt3d(1, 0.5, 0), 0.5, Vers3d(0, 1, 0), Vers3d(0, 0, 1), 1, 1},
        {"cross-section, apart", Pt3d(1, 3, 0), 1.0, Vers3d(0, 1, 0), Vers3d(0, 0, 1), 0, 0},
        {"through the axis", Pt3d(0, 0, 0), 2.0, Vers3d(1, 0, 0), Vers3d(0, 0, 1), 4, 0},
        {"parallel to the axis", Pt3d(0.5, 0.6, 0), 1.5, Vers3d(1, 0, 0), Vers3d(0, 0, 1), 4, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Arc3d arc(c.c, c.r, c.i, c.j, 0.0, 2 * M_PI, 0.0);
        {
            CSInters x(arc, *cy, 0, 0, nullptr);
            EXPECT_STREQ(CSInters::methodName(CSInters::tabEntry(x.cvTabInd(), x.srfTabInd())), "intConCyl");
        }
        Status st, sn;
        const std::vector<CSIPt> r = run(arc, *cy, st);
        const std::vector<CSIPt> g = run(arc, *ns, sn);
        ASSERT_EQ(static_cast<int>(r.size()), c.count);
        ASSERT_EQ(g.size(), r.size());
        for (size_t k = 0; k < r.size(); ++k) {
            EXPECT_EQ(r[k].fl, c.kind);
            if (k) {
                EXPECT_LT(r[k - 1].t, r[k].t);
            }
            EXPECT_LT(std::sqrt(sqdist(r[k].pt, g[k].pt)), c.kind ? 1e-3 : 1e-9);
            EXPECT_NEAR(std::hypot(r[k].pt.y, r[k].pt.z), 1.0, 1e-9);
        }
    }
    // A circle coaxial with the cylinder, of its radius, lies on it.
    Arc3d on(Pt3d(1, 0, 0), 1.0, Vers3d(0, 1, 0), Vers3d(0, 0, 1), 0.0, 2 * M_PI, 0.0);
    Status st;
    const std::vector<CSIPt> r = run(on, *cy, st);
    ASSERT_EQ(st, stOk);
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].fl, 2);
    EXPECT_EQ(r[1].fl, 3);
    EXPECT_NEAR(r[1].t - r[0].t, 2 * M_PI, 1e-9);
}

// Circle/plane sections by the kinds; the foot on a chord.
TEST(CirPlnPts, KindsAndFoot)
{
    // Unit circle about z at the origin; planes x = d.
    struct Case {
        double d;
        int kind;
    } cases[] = {{2.0, 0}, {0.5, 2}, {-0.5, 2}, {1.0, 1}, {1.0 - 1e-9, 3}, {1.0 + 1e-9, 1}};
    for (const Case& c : cases) {
        Pt3d pts[3];
        double tol2 = 0.0;
        const int k = cirPlnPts(Pt3d(0, 0, 0), 1.0, Vers3d(0, 0, 1), PlaneData(Vers3d(1, 0, 0), -c.d, 0.0), 1e-6, pts,
                                tol2);
        ASSERT_EQ(k, c.kind) << c.d;
        if (k == 2) {
            for (int i = 0; i < 2; ++i) {
                EXPECT_NEAR(pts[i].x, c.d, 1e-12);
                EXPECT_NEAR(std::hypot(pts[i].x, pts[i].y), 1.0, 1e-12);
            }
            EXPECT_NEAR(pts[0].y, -pts[1].y, 1e-12);
        }
        if (k == 1 || k == 3) {
            EXPECT_NEAR(pts[0].x, 1.0, 1e-6);
        }
        if (k) {
            EXPECT_GE(tol2, 1e-6);
        }
    }
    Pt3d foot;
    double t = -1;
    footOnChord(Pt3d(3, 1, 0), Pt3d(0, 0, 0), Pt3d(2, 0, 0), foot, t);
    EXPECT_NEAR(t, 1.5, 1e-15);
    EXPECT_NEAR(foot.x, 3.0, 1e-15);
    footOnChord(Pt3d(3, 1, 0), Pt3d(1, 1, 1), Pt3d(1, 1, 1), foot, t);
    EXPECT_EQ(t, 0.0);
    EXPECT_EQ(foot.x, 1.0);
}



// The torus (3, 1) about z against lines in z = 0.5: through the reduction
// to the generating circle from version 46, by the generic route before;
// both give the closed form. A line not perpendicular to the axis takes the
// generic route in every version.
TEST_F(CSIntersTest, LineAgainstTorus)
{
    Held held;
    Arc3d* prof = new Arc3d(Pt3d(3, 0, 0), 1.0, Vers3d(1, 0, 0), Vers3d(0, 0, 1), 0.0, 2 * M_PI, 0.0);
    What::initObj(prof);
    RevSrf* tor = held(new RevSrf(Vers3d(0, 0, 1), prof, 0.0, 2 * M_PI, Pt3d(0, 0, 0)));
    What::deleteObj(prof);
    const double h = std::sqrt(0.75);
    struct Case {
        Pt3d p;
        Vers3d d;
        std::vector<double> xs;  // expected x of the points along the line
    } cases[] = {
        {Pt3d(-5, 0, 0.5), Vers3d(1, 0, 0), {-3 - h, -3 + h, 3 - h, 3 + h}},
        {Pt3d(0, -5, 0.5), Vers3d(0, 1, 0), {0, 0, 0, 0}},  // along y: x stays 0
        {Pt3d(-5, 3, 0.5), Vers3d(1, 0, 0), {-std::sqrt(std::pow(3 + h, 2) - 9), std::sqrt(std::pow(3 + h, 2) - 9)}},
        {Pt3d(-1, 0, -4), Vers3d(1, 0, 1), {3 - std::sqrt(0.5), 3 + std::sqrt(0.5)}},
    };
    for (int version : {45, 46, 70}) {
        PinnedVersion pin(version);
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message() << "version " << version << " from " << c.p.x << "," << c.p.y);
            Line3d ln(c.p, c.d, 10.0, 0.0, 0.0);
            Status st;
            const std::vector<CSIPt> r = run(ln, *tor, st);
            ASSERT_EQ(st, stOk);
            ASSERT_EQ(r.size(), c.xs.size());
            for (size_t k = 0; k < r.size(); ++k) {
                if (c.d.y == 0) {
                    EXPECT_NEAR(r[k].pt.x, c.xs[k], 1e-9);
                }
                EXPECT_EQ(r[k].fl, 0);
                Pt3d S;
                ASSERT_EQ(tor->eval(r[k].uv.pt2d(), S), stOk);
                EXPECT_LT(std::sqrt(sqdist(S, r[k].pt)), 1e-9);
                Pt3d L;
                ln.eval(r[k].t, L);
                EXPECT_LT(std::sqrt(sqdist(L, r[k].pt)), 1e-9);
                if (k) {
                    EXPECT_LT(r[k - 1].t, r[k].t);
                }
            }
        }
    }
}

// A bounded ray in the parameter plane against a segment: the first
// crossing within the length, none beyond it or behind the start.
TEST(RayCvUV, BoundedRay)
{
    Held held;
    PlaneSrf* pl = held(new PlaneSrf(Pt3d(0, 0, 0), Vect3d(10, 0, 0), Vect3d(0, 10, 0)));
    ParamCvUV* cv = held(uvfix::seg(pl, Pt2d(5, 1), Pt2d(5, 9)));
    struct Case {
        Pt2d start;
        Vers2d dir;
        double len;
        int status;
        double s;
    } cases[] = {
        {Pt2d(1, 4), Vers2d(1, 0), 10.0, 0, 4.0},
        {Pt2d(1, 4), Vers2d(1, 0), 3.0, stIntersFailed, 0.0},
        {Pt2d(6, 4), Vers2d(1, 0), 10.0, stIntersFailed, 0.0},
        {Pt2d(1, 10), Vers2d(1, 0), 10.0, stIntersFailed, 0.0},
        {Pt2d(1, 1), Vers2d(1, 1), 10.0, 0, 4.0 * std::sqrt(2.0)},
    };
    for (const Case& c : cases) {
        CCUVPt out;
        const int st = intRayCvUV(PtUV(c.start, pl, 1e-9), c.dir, c.len, *cv, out);
        ASSERT_EQ(st, c.status) << c.start.x << "," << c.start.y << " len " << c.len;
        if (st == 0) {
            EXPECT_NEAR(out.u[0], c.s, 1e-9);
            EXPECT_NEAR(out.pt.u(), 5.0, 1e-9);
        }
    }
}

// Projection onto the torus (3, 1): the foot of 1000 points around it is
// OpenCASCADE's nearest point on the same surface of revolution.
TEST_F(CSIntersTest, TorusProjectionAgainstOpenCascade)
{
    Held held;
    Arc3d* prof = new Arc3d(Pt3d(3, 0, 0), 1.0, Vers3d(1, 0, 0), Vers3d(0, 0, 1), 0.0, 2 * M_PI, 0.0);
    What::initObj(prof);
    RevSrf* tor = held(new RevSrf(Vers3d(0, 0, 1), prof, 0.0, 2 * M_PI, Pt3d(0, 0, 0)));
    What::deleteObj(prof);
    Handle(Geom_Circle) circ = new Geom_Circle(gp_Ax2(gp_Pnt(3, 0, 0), gp_Dir(0, -1, 0), gp_Dir(1, 0, 0)), 1.0);
    Handle(Geom_SurfaceOfRevolution) occ =
        new Geom_SurfaceOfRevolution(circ, gp_Ax1(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)));
    // Before version 51 the general projection runs, from 51 the reduction
    // to the generating circle; both must find OpenCASCADE's foot.
    for (int version : {50, 51}) {
        PinnedVersion pin(version);
        SCOPED_TRACE(version);
        std::mt19937 rng(119);
        std::uniform_real_distribution<double> A(0.0, 2 * M_PI), R(0.2, 1.8);
        int worse = 0;
        for (int n = 0; n < 1000; ++n) {
            // A point at distance R(rng) from the tube's centre circle, off it.
            const double phi = A(rng), psi = A(rng), rho = R(rng);
            const Pt3d P((3 + rho * std::cos(psi)) * std::cos(phi), (3 + rho * std::cos(psi)) * std::sin(phi),
                         rho * std::sin(psi));
            PSPt res(tor);
            ASSERT_EQ(tor->proj(P, res, nullptr, psmDomain, 0.0), stOk) << n;
            GeomAPI_ProjectPointOnSurf op(gp_Pnt(P.x, P.y, P.z), occ);
            ASSERT_GT(op.NbPoints(), 0);
            const double dOcc = op.LowerDistance();
            const double dOurs = std::sqrt(sqdist(P, res.pt));
            EXPECT_NEAR(dOurs, dOcc, 1e-9) << n;
            const gp_Pnt q = op.NearestPoint();
            if (std::sqrt(sqdist(res.pt, Pt3d(q.X(), q.Y(), q.Z()))) > 1e-9) ++worse;
            Pt3d S;
            ASSERT_EQ(tor->eval(res.uv.pt2d(), S), stOk);
            EXPECT_LT(std::sqrt(sqdist(S, res.pt)), 1e-9);
    }
    EXPECT_EQ(worse, 0);
    }
    // A point on the axis: the reduction answers the middle angle.
    PinnedVersion pin(51);
    PSPt res(tor);
    ASSERT_EQ(tor->proj(Pt3d(0, 0, 0.5), res, nullptr, psmDomain, 0.0), stOk);
    EXPECT_NEAR(res.uv.u(), M_PI, 1e-12);
    EXPECT_NEAR(std::hypot(res.pt.x, res.pt.y), 3.0 - 3.0 / std::sqrt(9.25), 1e-9);
}

namespace {

// A circular blend around a circular edge: the quarter of a torus tube
// (centre circle radius 5 at z = 1, tube radius 1) between the circle of
// radius 4 at z = 1 and the circle of radius 5 at z = 0, over the angles
// [-1, 4].
struct TubeBlend {
    TubeBlend()
    {
        arcs[0] = new Arc3d(Pt3d(0, 0, 1), 5.0, Vers3d(1, 0, 0), Vers3d(0, 1, 0), -1.0, 4.0, 0.0);
        arcs[1] = new Arc3d(Pt3d(0, 0, 1), 4.0, Vers3d(1, 0, 0), Vers3d(0, 1, 0), -1.0, 4.0, 0.0);
        arcs[2] = new Arc3d(Pt3d(0, 0, 0), 5.0, Vers3d(1, 0, 0), Vers3d(0, 1, 0), -1.0, 4.0, 0.0);
        for (Arc3d* a : arcs) What::initObj(a);
        b = new BlendSrf(arcs[0], arcs[1], arcs[2], btCircular, 0.0, 0, 0.5);
        What::initObj(b);
    }
    ~TubeBlend()
    {
        What::deleteObj(b);
        for (Arc3d* a : arcs) What::deleteObj(a);
    }
    Arc3d* arcs[3];
    BlendSrf* b;
};

} // namespace

// A circular blend around a circular edge is a piece of a torus tube (tube
// centre circle radius 5 at z = 1, radius 1, the quarter between z = 0 and
// r = 4): the line y = 0, z = 0.5 meets it at |x| = 5 - sqrt(0.75), through
// the revolution solver from version 55 and the generic route before.
TEST_F(CSIntersTest, LineAgainstRevolvedBlend)
{
    TubeBlend tube;
    BlendSrf* b = tube.b;
    ASSERT_TRUE(b->isRevol());
    const double x = 5.0 - std::sqrt(0.75);
    for (int version : {54, 55}) {
        PinnedVersion pin(version);
        SCOPED_TRACE(version);
        Line3d ln(Pt3d(-8, 0, 0.5), Vers3d(1, 0, 0), 16.0, 0.0, 0.0);
        Status st;
        const std::vector<CSIPt> r = run(ln, *b, st);
        ASSERT_EQ(st, stOk);
        ASSERT_EQ(r.size(), 2u);
        EXPECT_NEAR(r[0].pt.x, -x, 1e-9);
        EXPECT_NEAR(r[1].pt.x, x, 1e-9);
        for (const CSIPt& p : r) {
            EXPECT_NEAR(p.pt.z, 0.5, 1e-9);
            EXPECT_EQ(p.fl, 0);
            Pt3d S;
            ASSERT_EQ(b->eval(p.uv.pt2d(), S), stOk);
            EXPECT_LT(std::sqrt(sqdist(S, p.pt)), 1e-9);
        }
    }
}

// Projection onto the same revolved blend: the foot of points around the
// tube quarter is the closed form, before version 51 (general projection)
// and from it (reduced to the cross-section).
TEST_F(CSIntersTest, RevolvedBlendProjection)
{
    TubeBlend tube;
    BlendSrf* b = tube.b;
    for (int version : {50, 51}) {
        PinnedVersion pin(version);
        SCOPED_TRACE(version);
        std::mt19937 rng(7119);
        std::uniform_real_distribution<double> Phi(-0.8, 3.8), Psi(M_PI + 0.1, 1.5 * M_PI - 0.1), Rho(0.3, 1.7);
        for (int n = 0; n < 200; ++n) {
            const double phi = Phi(rng), psi = Psi(rng), rho = Rho(rng);
            const Vect3d radial(std::cos(phi), std::sin(phi), 0.0);
            const Pt3d C(5 * radial.x, 5 * radial.y, 1.0);
            const Vect3d dir = radial * std::cos(psi) + Vect3d(0, 0, std::sin(psi));
            const Pt3d P = C + dir * rho, F = C + dir;
            PSPt res(b);
            ASSERT_EQ(b->proj(P, res, nullptr, psmDomain, 0.0), stOk) << n;
            EXPECT_LT(std::sqrt(sqdist(res.pt, F)), 1e-9) << n;
            Pt3d S;
            ASSERT_EQ(b->eval(res.uv.pt2d(), S), stOk);
            EXPECT_LT(std::sqrt(sqdist(S, F)), 1e-9) << n;
        }
    }
}
