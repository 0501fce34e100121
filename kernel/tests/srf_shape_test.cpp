// Shape defaults of the parametric surface (planarity with the plane, mean
// lengths and turning of the parameter lines) on surfaces given by closed
// forms.
#include <gtest/gtest.h>

#include <cmath>

#include "kernel/base/bbox_holder.h"
#include "kernel/base/box.h"
#include "kernel/base/plane_data.h"
#include "kernel/base/pt2d.h"
#include "kernel/base/pt3d.h"
#include "kernel/base/transf3d.h"
#include "kernel/base/vect2d.h"
#include "kernel/base/vect3d.h"
#include "kernel/curves/line2d.h"
#include "kernel/curves/line3d.h"
#include "kernel/geom/param_srf.h"
#include "kernel/surfaces/srf_utils.h"

namespace {

// S(u, v) = (cos u, sin u, v) (kind 0) or (u, v, 0.5 u + 0.25 v) (kind 1).
class FormSrf : public BoxData<ParamSrf> {
public:
    FormSrf(int kind, const Box2d& dom) : kind_(kind)
    {
        domain(dom);
        setMaskBBox(smbMaskAndBox);
    }
    FormSrf(const FormSrf& o, int mode) : BoxData<ParamSrf>(o, mode), kind_(o.kind_) {}
    What* clone(int mode) const override { return new FormSrf(*this, mode); }
    Status evalCore(const Pt2d& uv, Pt3d* p, Vers3d* n, Vect3d* su, Vect3d* sv, Vect3d* suu, Vect3d* svv,
                    Vect3d* suv) const override
    {
        const double u = uv.x, v = uv.y;
        Vect3d a, b;
        if (kind_ == 0) {
            if (p) *p = Pt3d(std::cos(u), std::sin(u), v);
            a = Vect3d(-std::sin(u), std::cos(u), 0);
            b = Vect3d(0, 0, 1);
            if (suu) *suu = Vect3d(-std::cos(u), -std::sin(u), 0);
        } else {
            if (p) *p = Pt3d(u, v, 0.5 * u + 0.25 * v);
            a = Vect3d(1, 0, 0.5);
            b = Vect3d(0, 1, 0.25);
            if (suu) *suu = Vect3d(0, 0, 0);
        }
        if (su) *su = a;
        if (sv) *sv = b;
        if (svv) *svv = Vect3d(0, 0, 0);
        if (suv) *suv = Vect3d(0, 0, 0);
        if (n) {
            Vers3d w;
            ucross(a, b, w);
            *n = w;
        }
        return stOk;
    }
    // Straight parameter lines of the tilted plane (none for the cylinder).
    ParamCv3d* creaIsopCvP(int dir, double t) const override
    {
        if (kind_ != 1) return nullptr;
        const Box2d d = domain();
        Pt3d a, b;
        if (dir) {
            eval(Pt2d(d.u0(), t), a);
            eval(Pt2d(d.u1(), t), b);
        } else {
            eval(Pt2d(t, d.v0()), a);
            eval(Pt2d(t, d.v1()), b);
        }
        return new Line3d(a, b, 1e-12, 0.0);
    }
    ParamCv3d* creaOrigEdge(int side) const override
    {
        const Box2d d = domain();
        ParamCv3d* e = nullptr;
        switch (side) {
        case 0: e = creaIsopCvP(1, d.v0()); break;
        case 1: e = creaIsopCvP(0, d.u1()); break;
        case 2: e = creaIsopCvP(1, d.v1()); break;
        default: e = creaIsopCvP(0, d.u0()); break;
        }
        if (e && side >= 2) e->reverse();
        return e;
    }
    double minUTanLen() const override { return 1.0; }
    // The tilted plane has constant tangent lengths in both directions.
    int constTanLen() const override { return kind_ == 1 ? 3 : 0; }
    double minVTanLen() const override { return 1.0; }
    void apprLenAngPublic(double& a, double& b, double& c, double& d) const { apprLenAng(a, b, c, d); }
    void hasApproxDers(int* const flags) const override
    {
        for (int i = 0; i < 11; ++i) flags[i] = allApprox ? 1 : (i < 5 ? 0 : 1);
    }
    bool allApprox = false;

private:
    int kind_;
};

} // namespace

TEST(SrfShape, PlanarityAndPlane)
{
    FormSrf* cyl = new FormSrf(0, Box2d(0, M_PI, 0, 2));
    cyl->addUse();
    PlaneData pl;
    EXPECT_EQ(cyl->ParamSrf::isPlanarWithCoef(pl), ptNotPlanar);
    FormSrf* tilted = new FormSrf(1, Box2d(0, 3, 0, 2));
    tilted->addUse();
    ASSERT_EQ(tilted->ParamSrf::isPlanarWithCoef(pl), ptPlanar);
    const double l = std::sqrt(0.25 + 0.0625 + 1.0);
    EXPECT_NEAR(pl.x, -0.5 / l, 1e-12);
    EXPECT_NEAR(pl.y, -0.25 / l, 1e-12);
    EXPECT_NEAR(pl.z, 1.0 / l, 1e-12);
    EXPECT_NEAR(pl.signdist(Pt3d(1, 1, 0.75)), 0.0, 1e-12);
    What::deleteObj(cyl);
    What::deleteObj(tilted);
}

TEST(SrfShape, LengthsAndTurningOfParameterLines)
{
    FormSrf* cyl = new FormSrf(0, Box2d(0, M_PI, 0, 2));
    cyl->addUse();
    double lu, lv, au, av;
    cyl->apprLenAngPublic(lu, lv, au, av);
    EXPECT_NEAR(lu, 8.0 * std::sin(M_PI / 8.0), 1e-12);
    EXPECT_NEAR(au, 3.0 * M_PI / 4.0, 1e-12);
    EXPECT_NEAR(lv, 2.0, 1e-12);
    EXPECT_NEAR(av, 0.0, 1e-12);
    What::deleteObj(cyl);
}

TEST(SrfShape, DerivativesByDifferences)
{
    FormSrf* cyl = new FormSrf(0, Box2d(0, M_PI, 0, 2));
    cyl->addUse();
    const double u = 0.7;
    for (bool approx : {false, true}) {
        cyl->allApprox = approx;
        Pt3d P;
        Vect3d d1[2], d2[3], d3[4], d4[5];
        ASSERT_EQ(cyl->evalPtDers(Pt2d(u, 1.0), P, d1, d2, d3, d4), stOk);
        const double tol1 = approx ? 1e-5 : 1e-15, tol3 = approx ? 1e-3 : 1e-5;
        EXPECT_NEAR(d1[0].x, -std::sin(u), tol1);
        EXPECT_NEAR(d2[0].y, -std::sin(u), approx ? 1e-4 : 1e-15);
        EXPECT_NEAR(d3[0].x, std::sin(u), tol3) << approx;
        EXPECT_NEAR(d3[0].y, -std::cos(u), tol3) << approx;
        EXPECT_NEAR(d3[1].x, 0.0, tol3);
        EXPECT_NEAR(d4[0].x, std::cos(u), approx ? 1e-2 : 1e-4) << approx;
        EXPECT_NEAR(d4[4].z, 0.0, 1e-3);
    }
    What::deleteObj(cyl);
}

TEST(SrfShape, AxisOfACylinderPatch)
{
    FormSrf* cyl = new FormSrf(0, Box2d(0, M_PI, 0, 2));
    cyl->addUse();
    Line3d axis;
    Vers3d ref;
    double r = 0.0, len = 0.0, ang = 0.0;
    ASSERT_EQ(cyl->computeSrfAxis(axis, ref, r, len, &ang), 3);
    EXPECT_NEAR(r, 1.0, 1e-12);
    EXPECT_NEAR(len, 2.0, 1e-12);
    EXPECT_NEAR(std::fabs(axis.vers(1).z), 1.0, 1e-12);
    EXPECT_NEAR(ref.x, 1.0, 1e-12);
    EXPECT_NEAR(ang, M_PI, 1e-9);
    EXPECT_EQ(cyl->isAxial(), 1);
    What::deleteObj(cyl);

    FormSrf* tilted = new FormSrf(1, Box2d(0, 3, 0, 2));
    tilted->addUse();
    EXPECT_EQ(tilted->computeSrfAxis(axis, ref, r, len, nullptr), 0);
    EXPECT_EQ(tilted->isAxial(), 0);
    What::deleteObj(tilted);
}

TEST(SrfShape, TabulationCounts)
{
    FormSrf* cyl = new FormSrf(0, Box2d(0, M_PI, 0, 2));
    cyl->addUse();
    int nu = 0, nv = 0;
    cyl->nPtTab(nu, nv);
    // sqrt(lenU / lenV) = sqrt(8 sin(pi / 8) / 2): 15 r and 15 / r.
    EXPECT_EQ(nu, 18);
    EXPECT_EQ(nv, 12);
    What::deleteObj(cyl);
}

TEST(SrfShape, ImagesOfStraightParameterLines)
{
    FormSrf* pl = new FormSrf(1, Box2d(0, 3, 0, 2));
    pl->addUse();
    struct Case {
        Pt2d a, b;
    } cases[] = {
        {Pt2d(0.5, 1), Pt2d(2.5, 1)}, // inside, along u
        {Pt2d(2, 1.5), Pt2d(2, 0.5)}, // inside, along v, backwards
        {Pt2d(3, 0), Pt2d(1, 0)},     // part of side 0 against its sense
        {Pt2d(0, 2), Pt2d(3, 2)},     // all of side 2 against its sense
        {Pt2d(3, 0), Pt2d(3, 2)},     // all of side 1
    };
    for (const Case& c : cases) {
        Line2d l(c.a, c.b, 1e-12, 0.0);
        ParamCv3d* e = pl->creaCv3d(l);
        ASSERT_NE(e, nullptr) << c.a.x << " " << c.a.y;
        What::initObj(e);
        Pt3d s, r, ws, wr;
        e->eval(e->t0(), s);
        e->eval(e->t1(), r);
        pl->eval(c.a, ws);
        pl->eval(c.b, wr);
        EXPECT_LT(std::sqrt(sqdist(s, ws)), 1e-9) << c.a.x << " " << c.a.y;
        EXPECT_LT(std::sqrt(sqdist(r, wr)), 1e-9) << c.b.x << " " << c.b.y;
        What::deleteObj(e);
    }
    // A slanted line has no exact image here: it lies on the surface as a
    // curve on it.
    Line2d slanted(Pt2d(0.5, 0.5), Pt2d(2, 1.5), 1e-12, 0.0);
    ParamCv3d* on = pl->creaCv3d(slanted);
    ASSERT_NE(on, nullptr);
    What::initObj(on);
    EXPECT_EQ(on->getDesc(), clCvOnSrf);
    Pt3d m, wm;
    on->eval(0.5 * (on->t0() + on->t1()), m);
    pl->eval(Pt2d(1.25, 1.0), wm);
    EXPECT_LT(std::sqrt(sqdist(m, wm)), 1e-9);
    What::deleteObj(on);
    What::deleteObj(pl);
}

TEST(SrfShape, TangentPlaneFrame)
{
    Mot3d toPlane;
    const Vect3d du(0, 2, 0), dv(-1, 1, 0);
    ASSERT_EQ(sfTgPl(Pt3d(5, 5, 5), Vers3d(0, 0, 1), du, dv, toPlane), stOk);
    const Vect2d a = derUVToTgPl(Vect2d(1, 0), du, dv, toPlane);
    EXPECT_NEAR(a.x, 2.0, 1e-12);
    EXPECT_NEAR(a.y, 0.0, 1e-12);
    const Vect2d b = derUVToTgPl(Vect2d(0, 1), du, dv, toPlane);
    EXPECT_NEAR(b.x, 1.0, 1e-12);
    EXPECT_NEAR(b.y, 1.0, 1e-12);
    const Vect2d c = der2UVToTgPl(Vect2d(1, 1), Vect2d(0, 0), du, dv, Vect3d(1, 0, 0), Vect3d(0, 0, 3),
                                  Vect3d(0, 0, 0), toPlane);
    EXPECT_NEAR(c.x, 0.0, 1e-12);
    EXPECT_NEAR(c.y, -1.0, 1e-12);
    // du along the normal: the frame follows dv.
    ASSERT_EQ(sfTgPl(Pt3d(0, 0, 0), Vers3d(0, 0, 1), Vect3d(0, 0, 1), Vect3d(0, 3, 0), toPlane), stOk);
    const Vect2d d = derUVToTgPl(Vect2d(0, 1), Vect3d(0, 0, 1), Vect3d(0, 3, 0), toPlane);
    EXPECT_NEAR(d.x, 0.0, 1e-12);
    EXPECT_NEAR(d.y, 3.0, 1e-12);
}
