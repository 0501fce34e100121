// Curves on surfaces, further: evaluation on a bicubic NURBS patch against
// OpenCASCADE, scaling that remaps the parameter-plane curve, joint points,
// the quick mask of straight pieces on flat ruled surfaces, and the curves
// on surfaces that surfaces answer where no exact image exists.
#include <gtest/gtest.h>

#include <Adaptor3d_CurveOnSurface.hxx>
#include <Geom2dAdaptor_Curve.hxx>
#include <Geom2d_Line.hxx>
#include <GeomAdaptor_Surface.hxx>
#include <Geom_BSplineSurface.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array2OfPnt.hxx>

#include <cmath>
#include <random>

#include "containers/array.h"
#include "containers/bi_array.h"
#include "containers/list.h"
#include "kernel/base/gk_init.h"
#include "kernel/base/pt2d.h"
#include "kernel/base/pt3d.h"
#include "kernel/curves/arc3d.h"
#include "kernel/curves/line2d.h"
#include "kernel/derived/cv_on_srf.h"
#include "kernel/derived/cyl_srf.h"
#include "kernel/nurbs/cpnt_srf.h"
#include "cv_on_srf_fixtures.h"

namespace {

double len(const Vect3d& v) { return std::sqrt(v.sqnorm()); }

using dt::held;

// A bicubic bumpy patch over [0, 2] x [0, 2] with a joint at 1 both ways,
// and its OpenCASCADE twin.
struct Patch {
    CPntSrf* ours = nullptr;
    Handle(Geom_BSplineSurface) occ;
};

Patch bumpyPatch(std::mt19937& rng)
{
    std::uniform_real_distribution<double> U(-1.0, 1.0);
    const int np = 5;
    BiArray<Pt3d> net(np, np);
    TColgp_Array2OfPnt P(1, np, 1, np);
    for (int j = 0; j < np; ++j)
        for (int i = 0; i < np; ++i) {
            net(j, i) = Pt3d(2.0 * i + 0.3 * U(rng), 2.0 * j + 0.3 * U(rng), 0.8 * U(rng));
            P.SetValue(i + 1, j + 1, gp_Pnt(net(j, i).x, net(j, i).y, net(j, i).z));
        }
    Array<double> k(np + 2);
    const double kv[] = {0, 0, 0, 1, 2, 2, 2};
    for (int i = 0; i < np + 2; ++i) k[i] = kv[i];
    Patch p;
    p.ours = held(new CPntSrf(3, 3, net, k, k, nullptr, 1e-12));
    TColStd_Array1OfReal K(1, 3);
    TColStd_Array1OfInteger M(1, 3);
    for (int i = 0; i < 3; ++i) K.SetValue(i + 1, i), M.SetValue(i + 1, (i == 0 || i == 2) ? 4 : 1);
    p.occ = new Geom_BSplineSurface(P, K, K, M, M, 3, 3);
    return p;
}

// A cone v (cos u, sin u, 1) over [0, pi] x [0, 2]: apex at v = 0, and no
// exact iso curves of its own.
class ConeSrf : public BoxData<ParamSrf> {
public:
    ConeSrf()
    {
        domain(Box2d(0, 3.14159265358979, 0, 2));
        setMaskBBox(smbMaskAndBox);
    }
    ConeSrf(const ConeSrf& o, int mode) : BoxData<ParamSrf>(o, mode) {}
    What* clone(int mode) const override { return new ConeSrf(*this, mode); }
    Status evalCore(const Pt2d& uv, Pt3d* p, Vers3d* n, Vect3d* su, Vect3d* sv, Vect3d* suu, Vect3d* svv,
                    Vect3d* suv) const override
    {
        const double u = uv.x, v = uv.y, c = std::cos(u), s = std::sin(u);
        if (p) *p = Pt3d(v * c, v * s, v);
        if (su) *su = Vect3d(-v * s, v * c, 0);
        if (sv) *sv = Vect3d(c, s, 1);
        if (suu) *suu = Vect3d(-v * c, -v * s, 0);
        if (svv) *svv = Vect3d(0, 0, 0);
        if (suv) *suv = Vect3d(-s, c, 0);
        if (n) *n = Vers3d(Vect3d(c, s, -1));
        return stOk;
    }
    ParamCv3d* creaOrigEdge(int) const override { return nullptr; }
    double minUTanLen() const override { return 0.0; }
    double minVTanLen() const override { return 1.0; }
};

} // namespace

// A parameter-plane line on a bicubic patch: point and first two
// derivatives against OpenCASCADE's curve on surface, the third and fourth
// against central differences of the lower orders.
TEST(CvOnSrfNurbs, MatchesOccCurveOnSurface)
{
    std::mt19937 rng(2024);
    std::uniform_real_distribution<double> U(0.05, 1.95);
    for (int k = 0; k < 10; ++k) {
        Patch pt = bumpyPatch(rng);
        const Pt2d a(U(rng), U(rng)), b(U(rng), U(rng));
        Line2d line(a, b, 1e-12, 0.0);
        CvOnSrf* cv = held(new CvOnSrf(&line, pt.ours));
        ASSERT_TRUE(cv->invariant());
        const double L = cv->t1();
        Handle(Geom2d_Line) ol = new Geom2d_Line(gp_Pnt2d(a.x, a.y), gp_Dir2d(b.x - a.x, b.y - a.y));
        Adaptor3d_CurveOnSurface occ(new Geom2dAdaptor_Curve(ol), new GeomAdaptor_Surface(pt.occ));
        for (int i = 0; i <= 10; ++i) {
            const double t = L * i / 10.0;
            Pt3d P;
            Vect3d d[4];
            ASSERT_EQ(cv->evalCore(t, &P, &d[0], &d[1]), stOk);
            gp_Pnt Q;
            gp_Vec e1, e2;
            occ.D2(t, Q, e1, e2);
            EXPECT_LT(len(P - Pt3d(Q.X(), Q.Y(), Q.Z())), 1e-10);
            EXPECT_LT(len(d[0] - Vect3d(e1.X(), e1.Y(), e1.Z())), 1e-10 * (1 + e1.Magnitude()));
            EXPECT_LT(len(d[1] - Vect3d(e2.X(), e2.Y(), e2.Z())), 1e-10 * (1 + e2.Magnitude()));
            // Away from the joints the higher orders are smooth: compare
            // with differences of the exact lower orders.
            ASSERT_EQ(cv->evalPtDers(t, nullptr, &d[0], &d[1], &d[2], &d[3]), stOk);
            const double h = 1e-4;
            Pt2d uvm, uvp;
            line.eval(t - 2 * h, uvm);
            line.eval(t + 2 * h, uvp);
            if ((uvm.x - 1.0) * (uvp.x - 1.0) <= 0.0 || (uvm.y - 1.0) * (uvp.y - 1.0) <= 0.0) continue;
            if (t - 2 * h < 0 || t + 2 * h > L) continue;
            Vect3d m2, p2, m3, p3, x1, x2;
            ASSERT_EQ(cv->evalPtDers(t - h, nullptr, &x1, &m2, &m3, nullptr), stOk);
            ASSERT_EQ(cv->evalPtDers(t + h, nullptr, &x2, &p2, &p3, nullptr), stOk);
            EXPECT_LT(len(d[2] - (p2 - m2) * (0.5 / h)), 1e-5 * (1 + len(d[2])));
            EXPECT_LT(len(d[3] - (p3 - m3) * (0.5 / h)), 1e-4 * (1 + len(d[3])));
        }
        What::deleteObj(cv);
        What::deleteObj(pt.ours);
    }
}

// Joint points (kind 2): the parameter-plane curve's crossings of the
// patch's joint lines u = 1 and v = 1, in order, inside the interval only.
TEST(CvOnSrfNurbs, JointPointsAreJointLineCrossings)
{
    std::mt19937 rng(7);
    Patch pt = bumpyPatch(rng);
    struct Case {
        Pt2d a, b;
        std::vector<double> fractions;  // of the line's length
    } cases[] = {
        {Pt2d(0.2, 0.4), Pt2d(1.8, 1.2), {0.5, 0.75}},  // u = 1 at 1/2, v = 1 at 3/4
        {Pt2d(1.5, 0.2), Pt2d(1.5, 1.8), {0.5}},        // along v: v = 1 only
        {Pt2d(0.2, 0.2), Pt2d(0.8, 0.6), {}},           // inside one span
        {Pt2d(1.0, 0.2), Pt2d(1.8, 0.6), {}},           // starting on u = 1: not inside
    };
    for (const Case& c : cases) {
        Line2d line(c.a, c.b, 1e-12, 0.0);
        CvOnSrf* cv = held(new CvOnSrf(&line, pt.ours));
        List<double> pars;
        cv->sharpPts(pars, shCorners);
        EXPECT_EQ(pars.length(), 0);
        cv->sharpPts(pars, shAllJoints);
        ASSERT_EQ(pars.length(), static_cast<int>(c.fractions.size())) << c.a.x << " " << c.a.y;
        for (int i = 0; i < pars.length(); ++i) EXPECT_NEAR(pars[i], c.fractions[i] * cv->t1(), 1e-9);
        What::deleteObj(cv);
    }
    What::deleteObj(pt.ours);
}

// Scaling a cylinder scales its height parameter: the parameter-plane
// curve and the interval are remapped so that the same (scaled) points are
// reached, also when two curves share the cylinder in one transformation.
TEST(CvOnSrfOps, ScaleRemapsParameterPlaneCurve)
{
    CylSrf* s = held(new CylSrf(new Arc3d(Pt3d(1, 0, 0), 2.0, Vers3d::WorldX(), Vers3d::WorldY(), 0.0,
                                          6.283185307179586, 0.0),
                                -3.0, 3.0, 0));
    Line2d l1(Pt2d(0.5, -1.0), Vers2d(0.6, 0.8), 3.0, 0.0, 0.0);
    Line2d l2(Pt2d(1.0, 2.0), Vers2d(0.0, -1.0), 4.0, 0.0, 0.0);
    CvOnSrf* a = held(new CvOnSrf(&l1, s));
    CvOnSrf* b = held(new CvOnSrf(&l2, s));
    ASSERT_EQ(a->trim(0.5, 2.5), stOk);
    const double fr[] = {0.0, 0.3, 0.7, 1.0};
    std::vector<Pt3d> pa, pb;
    for (double f : fr) {
        Pt3d p;
        a->eval(a->t0() + f * (a->t1() - a->t0()), p);
        pa.push_back(p);
        b->eval(b->t0() + f * (b->t1() - b->t0()), p);
        pb.push_back(p);
    }
    {
        GKTransfSharedObjs pass;
        ASSERT_EQ(a->scale(2.5), stOk);
        ASSERT_EQ(b->scale(2.5), stOk);
    }
    EXPECT_TRUE(a->invariant());
    EXPECT_TRUE(b->invariant());
    EXPECT_EQ(a->surf(), b->surf());
    for (int i = 0; i < 4; ++i) {
        Pt3d p, q;
        ASSERT_EQ(a->eval(a->t0() + fr[i] * (a->t1() - a->t0()), p), stOk);
        ASSERT_EQ(b->eval(b->t0() + fr[i] * (b->t1() - b->t0()), q), stOk);
        EXPECT_LT(len(p - Pt3d(2.5 * pa[i].x, 2.5 * pa[i].y, 2.5 * pa[i].z)), 1e-12) << i;
        EXPECT_LT(len(q - Pt3d(2.5 * pb[i].x, 2.5 * pb[i].y, 2.5 * pb[i].z)), 1e-12) << i;
    }
    // Non-uniform: a NURBS curve within the conversion tolerance.
    Status st = stFailure;
    Geom3d* g = a->scale(Vect3d(1.0, 2.0, 0.5), &st);
    ASSERT_TRUE(g);
    ParamCv3d* n = ParamCv3d::cast(g);
    ASSERT_TRUE(n);
    What::initObj(n);
    EXPECT_EQ(n->getDesc(), clCPntCv3d);
    for (int i = 0; i < 4; ++i) {
        Pt3d p, q;
        a->eval(a->t0() + fr[i] * (a->t1() - a->t0()), p);
        double t = 0;
        const Pt3d S(p.x, 2.0 * p.y, 0.5 * p.z);
        ASSERT_EQ(n->proj(S, t, q, 1, 0), stOk);
        EXPECT_LT(len(q - S), 1e-3);
    }
    What::deleteObj(n);
    What::deleteObj(a);
    What::deleteObj(b);
    What::deleteObj(s);
}

// Straight parameter-plane pieces on a flat ruled patch take the quick
// mask: straight, or degenerate along a collapsed border.
TEST(CvOnSrfOps, QuickMaskOnFlatRuledPatch)
{
    BiArray<Pt3d> quad(2, 2), tri(2, 2);
    quad(0, 0) = Pt3d(0, 0, 1), quad(0, 1) = Pt3d(4, 0, 1), quad(1, 0) = Pt3d(0, 3, 1), quad(1, 1) = Pt3d(5, 3, 1);
    tri(0, 0) = Pt3d(2, 0, 0), tri(0, 1) = Pt3d(2, 0, 0), tri(1, 0) = Pt3d(0, 3, 0), tri(1, 1) = Pt3d(4, 3, 0);
    CPntSrf* q = held(new CPntSrf(quad, 1e-12));
    CPntSrf* t = held(new CPntSrf(tri, 1e-12));
    ASSERT_TRUE(t->isDegenV0());
    struct Case {
        const CPntSrf* s;
        Pt2d a, b;
        int mask;
    } cases[] = {
        {q, Pt2d(0.1, 0.5), Pt2d(0.9, 0.5), 2},  // along u inside
        {q, Pt2d(0.3, 0.1), Pt2d(0.3, 0.8), 2},  // along v inside
        {t, Pt2d(0.1, 0.0), Pt2d(0.9, 0.0), 4},  // on the apex border
        {t, Pt2d(0.1, 0.6), Pt2d(0.9, 0.6), 2},  // along u off the apex
    };
    for (const Case& c : cases) {
        Line2d line(c.a, c.b, 1e-12, 0.0);
        CvOnSrf* cv = held(new CvOnSrf(&line, c.s));
        EXPECT_EQ(cv->mask(), c.mask) << c.a.x << " " << c.a.y;
        EXPECT_TRUE(cv->invariant());
        What::deleteObj(cv);
    }
    What::deleteObj(q);
    What::deleteObj(t);
}

// A surface without exact iso curves answers curves on itself; along the
// apex border a point curve.
TEST(CvOnSrfOps, SurfacesAnswerCurvesOnThemselves)
{
    ConeSrf* cone = held(new ConeSrf());
    ParamCv3d* iso = cone->creaIsopCv(0, 1.0);
    ASSERT_TRUE(iso);
    What::initObj(iso);
    EXPECT_EQ(iso->getDesc(), clCvOnSrf);
    Pt3d p;
    ASSERT_EQ(iso->eval(iso->t1(), p), stOk);
    EXPECT_LT(len(p - Pt3d(2 * std::cos(1.0), 2 * std::sin(1.0), 2)), 1e-12);
    What::deleteObj(iso);
    ParamCv3d* apex = cone->creaIsopCv(1, 0.0);
    ASSERT_TRUE(apex);
    What::initObj(apex);
    EXPECT_TRUE(apex->isDegen());
    EXPECT_NE(apex->getDesc(), clCvOnSrf);
    What::deleteObj(apex);
    EXPECT_EQ(cone->getUsedCount(), 1);
    Line2d slanted(Pt2d(0.2, 0.5), Pt2d(2.0, 1.5), 1e-12, 0.0);
    ParamCv3d* on = cone->creaCv3d(slanted);
    ASSERT_TRUE(on);
    What::initObj(on);
    EXPECT_EQ(on->getDesc(), clCvOnSrf);
    What::deleteObj(on);
    What::deleteObj(cone);
}
