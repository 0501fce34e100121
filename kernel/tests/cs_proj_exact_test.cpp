// The exact projections: a tilted circle onto a plane is an ellipse (as
// OpenCASCADE's projection on a plane), an oblique direction goes the
// generic way, rulings and circles of a cylinder keep their own geometry
// trimmed by the domain, and a curve on the target surface keeps its 2D
// curve.
#include <gtest/gtest.h>

#include <GeomAPI_ProjectPointOnCurve.hxx>
#include <GeomProjLib.hxx>
#include <Geom_Circle.hxx>
#include <Geom_Plane.hxx>
#include <gp_Ax2.hxx>

#include <cmath>

#include "kernel/curves/arc3d.h"
#include "kernel/curves/line2d.h"
#include "kernel/curves/line3d.h"
#include "kernel/derived/cv_on_srf.h"
#include "kernel/derived/cyl_srf.h"
#include "kernel/derived/ellipse.h"
#include "kernel/geom/param_cv_uv.h"
#include "kernel/intersect/cs_proj.h"
#include "kernel/nurbs/cpnt_cv3d.h"
#include "kernel/surfaces/plane_srf.h"

#include "cs_proj_fixtures.h"
#include "uv_fixtures.h"

namespace {

using namespace projfix;

struct Curves {
    ParamCv3d* c3 = nullptr;
    ParamCvUV* uv = nullptr;
    ~Curves()
    {
        delete c3;
        delete uv;
    }
};

} // namespace

// A circle of radius 2 tilted by 60 degrees, whole and as a half, projected
// along z or along the normal onto z = 0: an Ellipse3d of semi-axes 2 and
// 1 on OpenCASCADE's image.
TEST(CSProjExact, TiltedCircleOntoPlaneIsAnEllipse)
{
    Held<PlaneSrf> pl(new PlaneSrf(Pt3d(-10, -10, 0), Vect3d(20, 0, 0), Vect3d(0, 20, 0)));
    const double c60 = 0.5, s60 = std::sqrt(3.0) / 2;
    Vers3d dz(0, 0, 1);
    Handle(Geom_Plane) occPl = new Geom_Plane(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1));
    Handle(Geom_Circle) occC = new Geom_Circle(gp_Ax2(gp_Pnt(1, 2, 3), gp_Dir(0, -s60, c60), gp_Dir(1, 0, 0)), 2.0);
    Handle(Geom_Curve) occImg = GeomProjLib::ProjectOnPlane(occC, occPl, gp_Dir(0, 0, 1), Standard_False);
    ASSERT_FALSE(occImg.IsNull());
    for (double t1 : {k2Pi, kPi}) {
        Held<Arc3d> arc(new Arc3d(Pt3d(1, 2, 3), 2.0, Vers3d(1, 0, 0), Vers3d(0, c60, s60), 0.0, t1, 0.0));
        for (Vers3d* dir : {static_cast<Vers3d*>(nullptr), &dz}) {
            SCOPED_TRACE(t1);
            CSProj pr(*arc, *pl, dir, cspProject, 0, 0, 1e-7, nullptr, 0, 0);
            ASSERT_EQ(pr.calc(), stOk);
            ASSERT_EQ(pr.numPaths(), 1);
            List<CSIPt> path;
            ASSERT_EQ(pr.getPath(0, path, 0), stOk);
            EXPECT_EQ(path.length(), 2);
            Curves c;
            ASSERT_EQ(pr.getPathCvs(0, &c.c3, &c.uv, false), stOk);
            ASSERT_EQ(c.c3->getDesc(), clEllipse3d);
            const Ellipse3d& el = static_cast<const Ellipse3d&>(*c.c3);
            EXPECT_NEAR(el.semiaxa(), 2.0, 1e-12);
            EXPECT_NEAR(el.semiaxb(), 1.0, 1e-12);
            EXPECT_LT(len(el.center(1) - Pt3d(1, 2, 0)), 1e-12);
            for (int k = 0; k <= 50; ++k) {
                Pt3d P;
                const double s = c.c3->t0() + (c.c3->t1() - c.c3->t0()) * k / 50.0;
                c.c3->eval(s, P);
                EXPECT_NEAR(P.z, 0.0, 1e-12);
                GeomAPI_ProjectPointOnCurve on(gp_Pnt(P.x, P.y, P.z), occImg);
                ASSERT_GT(on.NbPoints(), 0);
                EXPECT_LT(on.LowerDistance(), 1e-9);
                // The UV curve lies on the same ellipse.
                PtUV uv;
                c.uv->eval(c.uv->t0() + (c.uv->t1() - c.uv->t0()) * k / 50.0, uv);
                Pt3d S;
                pl->eval(uv.pt2d(), S);
                double t = 0.0;
                Pt3d F;
                ASSERT_EQ(c.c3->proj(S, t, F, 1, 0), stOk);
                EXPECT_LT(len(F - S), 1e-9);
            }
            // The ends are the images of the arc's ends.
            Pt3d a0, a1, e0, e1;
            arc->eval(arc->t0(), a0);
            arc->eval(arc->t1(), a1);
            c.c3->eval(c.c3->t0(), e0);
            c.c3->eval(c.c3->t1(), e1);
            EXPECT_LT(len(e0 - Pt3d(a0.x, a0.y, 0)), 1e-9);
            EXPECT_LT(len(e1 - Pt3d(a1.x, a1.y, 0)), 1e-9);
        }
    }
}

// Along an oblique direction the image of a tilted circle is not the
// orthogonal one: the generic projection makes it, every path point lying
// on the curve point's line along the direction.
TEST(CSProjExact, ObliqueDirectionGoesGeneric)
{
    Held<PlaneSrf> pl(new PlaneSrf(Pt3d(-10, -10, 0), Vect3d(20, 0, 0), Vect3d(0, 20, 0)));
    Held<Arc3d> arc(new Arc3d(Pt3d(1, 2, 3), 2.0, Vers3d(1, 0, 0), Vers3d(0, 0.5, std::sqrt(3.0) / 2), 0.0, kPi, 0.0));
    Vers3d d(Vect3d(1, 0, 2));
    CSProj pr(*arc, *pl, &d, cspProject, 0, 0, 1e-6, nullptr, 0, 0);
    ASSERT_EQ(pr.calc(), stOk);
    ASSERT_EQ(pr.numPaths(), 1);
    List<CSIPt> path;
    ASSERT_EQ(pr.getPath(0, path, 0), stOk);
    EXPECT_GT(path.length(), 2);
    for (int k = 0; k < path.length(); ++k) {
        Pt3d P;
        arc->eval(path[k].t, P);
        EXPECT_LT(len(cross(P - path[k].pt, d)), 1e-9);
        EXPECT_NEAR(path[k].pt.z, 0.0, 1e-12);
    }
    Curves c;
    ASSERT_EQ(pr.getPathCvs(0, &c.c3, nullptr, false), stOk);
    EXPECT_NE(c.c3->getDesc(), clEllipse3d);
}

// A ruling and a circle of the cylinder keep their own kind, trimmed by the
// cylinder's heights, with straight UV images; the "on" modes refuse a
// tilted circle.
TEST(CSProjExact, RulingsAndCirclesOfACylinder)
{
    Held<CylSrf> cyl(zCyl2());
    Held<Line3d> ruling(new Line3d(Pt3d(0, 2, -7), Pt3d(0, 2, 3), 1e-12, 0.0));
    CSProj pr(*ruling, *cyl, nullptr, cspProject, 0, 0, 1e-7, nullptr, 0, 0);
    ASSERT_EQ(pr.calc(), stOk);
    ASSERT_EQ(pr.numPaths(), 1);
    {
        Curves c;
        ASSERT_EQ(pr.getPathCvs(0, &c.c3, &c.uv, false), stOk);
        EXPECT_EQ(c.c3->getDesc(), clLine3d);
        Pt3d s, e;
        c.c3->eval(c.c3->t0(), s);
        c.c3->eval(c.c3->t1(), e);
        EXPECT_LT(len(s - Pt3d(0, 2, -5)), 1e-9);
        EXPECT_LT(len(e - Pt3d(0, 2, 3)), 1e-9);
        PtUV a, b;
        c.uv->eval(c.uv->t0(), a);
        c.uv->eval(c.uv->t1(), b);
        EXPECT_NEAR(a.u(), kPi / 2, 1e-9);
        EXPECT_NEAR(b.u(), kPi / 2, 1e-9);
        EXPECT_NEAR(a.v(), -5.0, 1e-9);
        EXPECT_NEAR(b.v(), 3.0, 1e-9);
    }
    Held<Arc3d> circle(new Arc3d(Pt3d(0, 0, 1), 2.0, Vers3d::WorldX(), Vers3d::WorldY(), 0.0, k2Pi, 0.0));
    pr.set(*circle, *cyl, nullptr, cspOnWhole, 0, 0, 1e-7, nullptr, 0, 0);
    ASSERT_EQ(pr.calc(), stOk);
    ASSERT_EQ(pr.numPaths(), 1);
    {
        Curves c;
        ASSERT_EQ(pr.getPathCvs(0, &c.c3, &c.uv, false), stOk);
        EXPECT_EQ(c.c3->getDesc(), clArc3d);
        PtUV a, b;
        c.uv->eval(c.uv->t0(), a);
        c.uv->eval(c.uv->t1(), b);
        EXPECT_NEAR(a.u(), 0.0, 1e-9);
        EXPECT_NEAR(b.u(), k2Pi, 1e-9);
        EXPECT_NEAR(a.v(), 1.0, 1e-9);
        EXPECT_NEAR(b.v(), 1.0, 1e-9);
    }
    Held<Arc3d> tilted(new Arc3d(Pt3d(0, 0, 1), 2.0, Vers3d::WorldX(), Vers3d(Vect3d(0, 1, 1)), 0.0, k2Pi, 0.0));
    for (CSPrOn m : {cspOnWhole, cspOnPart}) {
        pr.set(*tilted, *cyl, nullptr, m, 0, 0, 1e-7, nullptr, 0, 0);
        EXPECT_EQ(pr.calc(), 20032);
    }
}

// A curve on the target surface keeps its own 2D curve; on an equal but
// distinct surface object it is projected like any curve.
TEST(CSProjExact, CurveOnTheTargetSurface)
{
    Held<PlaneSrf> pl(new PlaneSrf(Pt3d(0, 0, 0), Vect3d(10, 0, 0), Vect3d(0, 10, 0)));
    Held<PlaneSrf> other(new PlaneSrf(Pt3d(0, 0, 0), Vect3d(10, 0, 0), Vect3d(0, 10, 0)));
    Line2d line(Pt2d(1, 1), Pt2d(8, 3), 1e-12, 0.0);
    Held<CvOnSrf> cos(new CvOnSrf(&line, pl.ptr));
    struct Case {
        PlaneSrf* srf;
        bool exact;
    } cases[] = {{pl.ptr, true}, {other.ptr, false}};
    for (const Case& k : cases) {
        CSProj pr(*cos, *k.srf, nullptr, cspProject, 0, 0, 1e-7, nullptr, 0, 0);
        ASSERT_EQ(pr.calc(), stOk);
        ASSERT_EQ(pr.numPaths(), 1);
        Curves c;
        ASSERT_EQ(pr.getPathCvs(0, &c.c3, &c.uv, false), stOk);
        PtUV a, b;
        c.uv->eval(c.uv->t0(), a);
        c.uv->eval(c.uv->t1(), b);
        EXPECT_NEAR(a.u(), 1.0, 1e-9);
        EXPECT_NEAR(b.u(), 8.0, 1e-9);
        EXPECT_NEAR(b.v(), 3.0, 1e-9);
        EXPECT_EQ(c.c3->getDesc() == clCvOnSrf, k.exact);
    }
}

// A cubic projected onto z = 0 orthogonally and along a slanted direction
// is the cubic of the projected control points, point for point the image
// of the curve's points; a cubic whose end tangent runs along the direction
// is fitted instead and still follows the image.
TEST(CSProjExact, ControlPointCurveOntoPlane)
{
    Held<PlaneSrf> pl(new PlaneSrf(Pt3d(-10, -10, 0), Vect3d(20, 0, 0), Vect3d(0, 20, 0)));
    Vers3d slant(Vect3d(1, 0, -1));
    struct Case {
        Pt3d p1;
        Vers3d* dir;
        bool exact;
    } cases[] = {
        {Pt3d(1, 2, 2), nullptr, true},
        {Pt3d(1, 2, 2), &slant, true},
        {Pt3d(0, 0, 2), nullptr, false},  // the first leg along z
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.exact);
        Array<Pt3d> cp(4);
        cp[0] = Pt3d(0, 0, 1);
        cp[1] = k.p1;
        cp[2] = Pt3d(3, 1, 0.5);
        cp[3] = Pt3d(4, 3, 1.5);
        Held<CPntCv3d> cv(new CPntCv3d(cp));
        CSProj pr(*cv, *pl, k.dir, cspProject, 0, 0, 1e-6, nullptr, 0, 0);
        ASSERT_EQ(pr.calc(), stOk);
        ASSERT_EQ(pr.numPaths(), 1);
        Curves c;
        ASSERT_EQ(pr.getPathCvs(0, &c.c3, &c.uv, false), stOk);
        for (int j = 0; j <= 40; ++j) {
            Pt3d P, Q;
            const double t = cv->t0() + (cv->t1() - cv->t0()) * j / 40.0;
            cv->eval(t, P);
            // The image of P: along the slant x grows by z.
            const Pt3d img(P.x + (k.dir ? P.z : 0.0), P.y, 0.0);
            double s = 0.0;
            Pt3d F;
            ASSERT_EQ(c.c3->proj(img, s, F, 1, 0), stOk);
            EXPECT_LT(len(F - img), k.exact ? 1e-12 : 1e-6) << j;
            if (k.exact) {
                c.c3->eval(t, Q);
                EXPECT_LT(len(Q - img), 1e-12) << j;
                PtUV uv;
                c.uv->eval(t, uv);
                EXPECT_NEAR(uv.u(), img.x + 10, 1e-12);
                EXPECT_NEAR(uv.v(), img.y + 10, 1e-12);
            }
        }
    }
}

// The "on" modes of a segment against the plane with a square hole: wholly
// inside gives one path, across the hole the whole-curve mode refuses with
// 20035 and the partial mode keeps both pieces, off the plane both refuse.
TEST(CSProjExact, OnModesOfASegmentOnAPlane)
{
    uvfix::Plane10 pl;
    pl.s->plim(uvfix::squareWithHole(pl.s));
    struct Case {
        Pt3d a, b;
        CSPrOn mode;
        Status st;
        int paths;
    } cases[] = {
        {Pt3d(1, 1, 0), Pt3d(9, 2, 0), cspOnWhole, stOk, 1},
        {Pt3d(1, 5, 0), Pt3d(9, 5, 0), cspOnWhole, static_cast<Status>(20035), 2},
        {Pt3d(1, 5, 0), Pt3d(9, 5, 0), cspOnPart, stOk, 2},
        {Pt3d(1, 1, 0), Pt3d(9, 2, 0.5), cspOnWhole, static_cast<Status>(20032), 0},
        {Pt3d(1, 1, 0), Pt3d(9, 2, 0.5), cspOnPart, static_cast<Status>(20032), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        Held<Line3d> seg(new Line3d(c.a, c.b, 1e-12, 0.0));
        CSProj pr(*seg, *pl.s, nullptr, c.mode, 0, 0, 1e-7, nullptr, 0, 0);
        EXPECT_EQ(pr.calc(), c.st);
        EXPECT_EQ(pr.numPaths(), c.paths);
    }
}
