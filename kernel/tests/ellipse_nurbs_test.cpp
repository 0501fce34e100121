// The exact rational form of elliptic arcs, the image of a plane's conic in
// the plane's parameters and the plane's image of a parameter-plane ellipse.
#include <gtest/gtest.h>

#include <GeomConvert.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_Ellipse.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <gp_Ax2.hxx>

#include <cmath>

#include "containers/array.h"
#include "kernel/base/pt_uv.h"
#include "kernel/base/what.h"
#include "kernel/curves/arc2d.h"
#include "kernel/curves/arc3d.h"
#include "kernel/derived/ellipse.h"
#include "kernel/nurbs/cpnt_cv2d.h"
#include "kernel/nurbs/cpnt_cv3d.h"
#include "kernel/surfaces/plane_srf.h"

namespace {

constexpr double k2Pi = 6.283185307179586;

double len(const Vect3d& v) { return std::sqrt(v.sqnorm()); }
double len(const Vect2d& v) { return std::sqrt(v.sqnorm()); }

template <class T>
struct Owned {
    explicit Owned(T* p) : ptr(p)
    {
        if (ptr) What::initObj(ptr);
    }
    ~Owned()
    {
        if (ptr) What::deleteObj(ptr);
    }
    T* operator->() const { return ptr; }
    T* ptr;
};

} // namespace

// Control points, weights and points against GeomConvert's rational form of
// the same trimmed ellipse (its knots are the angles, ours run over [0, 1]);
// the full ellipse too. Absolute 1e-12.
TEST(EllipseNurbs, ArcsMatchGeomConvert)
{
    const Pt3d c(1.0, -2.0, 0.5);
    const Vers3d vi(Vect3d(1.0, 2.0, -1.0));
    const Vers3d vj(cross(cross(vi, Vect3d(0.3, -1.0, 2.0)), vi));
    const Vers3d k(cross(vi, vj));
    const double a = 3.0, b = 1.25;
    const struct {
        double t0, t1;
    } cases[] = {{0.0, 1.0}, {0.3, 2.5}, {-1.0, 3.0}, {0.5, 6.0}, {2.0, 2.0 + 4.5}, {0.0, k2Pi}};
    for (const auto& cs : cases) {
        Ellipse3d e(c, a, b, vi, vj, cs.t0, cs.t1, 0.0);
        Status st = stFailure;
        Owned<CPntCv3d> cv(e.convToNurbs(1e-6, st, 0, 1024, nullptr));
        ASSERT_NE(cv.ptr, nullptr);
        EXPECT_EQ(st, stOk);
        Handle(Geom_Ellipse) oe = new Geom_Ellipse(
            gp_Ax2(gp_Pnt(c.x, c.y, c.z), gp_Dir(k.x, k.y, k.z), gp_Dir(vi.x, vi.y, vi.z)), a, b);
        Handle(Geom_Curve) oc = new Geom_TrimmedCurve(oe, cs.t0, cs.t1);
        // Our segments turn by at most a quarter turn (and 0.001): the same
        // count of segments is asked of the peer.
        const int m = e.isClosed() ? 4 : static_cast<int>((cs.t1 - cs.t0) / 1.5717963267948966 + 1.0);
        const Convert_ParameterisationType kinds[] = {Convert_TgtThetaOver2_1, Convert_TgtThetaOver2_2,
                                                      Convert_TgtThetaOver2_3, Convert_TgtThetaOver2_4};
        ASSERT_LE(m, 4);
        Handle(Geom_BSplineCurve) ob = GeomConvert::CurveToBSplineCurve(oc, kinds[m - 1]);
        Array<Pt3d> pts;
        Array<double> w;
        cv->getCtrlPts(pts);
        ASSERT_TRUE(cv->getWeights(w));
        ASSERT_EQ(pts.length(), ob->NbPoles()) << cs.t0 << " " << cs.t1;
        for (int n = 0; n < pts.length(); ++n) {
            const gp_Pnt op = ob->Pole(n + 1);
            EXPECT_LT(len(pts[n] - Pt3d(op.X(), op.Y(), op.Z())), 1e-12) << n;
            EXPECT_NEAR(w[n] / w[0], ob->Weight(n + 1) / ob->Weight(1), 1e-12) << n;
        }
        const double o0 = ob->FirstParameter(), o1 = ob->LastParameter();
        for (int n = 0; n <= 40; ++n) {
            const double s = cv->t0() + (cv->t1() - cv->t0()) * n / 40.0;
            Pt3d p;
            ASSERT_EQ(cv->eval(s, p), stOk);
            const gp_Pnt op = ob->Value(o0 + (o1 - o0) * (s - cv->t0()) / (cv->t1() - cv->t0()));
            EXPECT_LT(len(p - Pt3d(op.X(), op.Y(), op.Z())), 1e-12) << n;
        }
        // The ends are the arc's ends.
        Pt3d e0, e1, n0, n1;
        e.eval(e.t0(), e0);
        e.eval(e.t1(), e1);
        cv->eval(cv->t0(), n0);
        cv->eval(cv->t1(), n1);
        EXPECT_LT(len(e0 - n0), 1e-12);
        EXPECT_LT(len(e1 - n1), 1e-12);
    }
}

// The 2D form of both senses: every point on the ellipse, the ends the
// arc's ends in the arc's order, the error kept.
TEST(EllipseNurbs, PlanarArcsOfBothSenses)
{
    for (int rev = 0; rev < 2; ++rev) {
        const Vers2d vi(Vect2d(0.6, 0.8));
        Ellipse2d e(Pt2d(2.0, -1.0), 2.5, 0.75, vi, rev, 0.4, 4.0, 1e-9);
        Status st = stFailure;
        Owned<CPntCv2d> cv(e.convToNurbs(1e-6, st, 0, 1024, nullptr));
        ASSERT_NE(cv.ptr, nullptr);
        EXPECT_EQ(st, stOk);
        EXPECT_GE(cv->error(), 1e-9 * (1 - 1e-6));
        const Vers2d vj(Vect2d(-vi.y, vi.x));
        for (int n = 0; n <= 50; ++n) {
            Pt2d p;
            cv->eval(cv->t0() + (cv->t1() - cv->t0()) * n / 50.0, p);
            const Vect2d d = p - Pt2d(2.0, -1.0);
            const double x = dot(d, vi) / 2.5, y = dot(d, vj) / 0.75;
            EXPECT_NEAR(x * x + y * y, 1.0, 1e-13) << rev << " " << n;
        }
        Pt2d a0, a1, b0, b1;
        e.eval(e.t0(), a0);
        e.eval(e.t1(), a1);
        cv->eval(cv->t0(), b0);
        cv->eval(cv->t1(), b1);
        EXPECT_LT(len(a0 - b0), 1e-13) << rev;
        EXPECT_LT(len(a1 - b1), 1e-13) << rev;
    }
}

// A conic lying on a plane comes back in the plane's parameters: the plane's
// image of the 2D curve is the conic point by point (a clockwise conic
// comes out reversed, over [-2pi, 0], and runs the conic's way); a circle
// gives an Arc2d.
TEST(ConicInPlaneUV, ImagesOfCirclesAndEllipses)
{
    const Vect3d U(0.0, 2.0, 2.0), V(-3.0, 0.0, 0.0);
    PlaneSrf pl(Pt3d(1.0, 2.0, 3.0), U, V);
    Vers3d u, v;
    pl.getVers(u, v);
    const Vers3d n(cross(u, v));
    const Pt3d C = pl.orig() + u * 0.7 + v * -1.2;
    const Vers3d ax(u * std::cos(0.4) + v * std::sin(0.4));
    for (int sense = 0; sense < 2; ++sense) {
        Vers3d ay(cross(n, ax));
        if (sense) ay = -ay;
        Ellipse3d e3(C, 2.0, 0.5, ax, ay, 0.0, k2Pi, 0.0);
        Arc3d a3(C, 1.5, ax, ay, 0.0, k2Pi, 0.0);
        for (const Conic3d* c3 : {static_cast<const Conic3d*>(&e3), static_cast<const Conic3d*>(&a3)}) {
            Owned<ParamCv2d> c2(conicInPlaneUV(*c3, pl));
            ASSERT_NE(c2.ptr, nullptr);
            EXPECT_TRUE(c2->isA(c3 == &a3 ? clArc2d : clEllipse2d));
            EXPECT_EQ(c2->t0(), sense ? -k2Pi : 0.0);
            EXPECT_EQ(c2->t1(), sense ? 0.0 : k2Pi);
            for (int m = 0; m <= 12; ++m) {
                const double t = k2Pi * m / 12.0;
                Pt2d q;
                c2->eval(c2->t0() + t, q);
                Pt3d p, s;
                c3->eval(t, p);
                pl.eval(Pt2d(q.x, q.y), s);
                EXPECT_LT(len(p - s), 1e-12) << sense << " " << m;
            }
        }
    }
}

// On a plane whose directions are not perpendicular the image of a circle
// or an ellipse is an ellipse on its principal axes: the plane maps its
// points onto the conic, the conic's points onto it, and it runs the
// conic's way.
TEST(ConicInPlaneUV, SkewPlaneGivesPrincipalEllipse)
{
    PlaneSrf pl(Pt3d(0.5, -1.0, 2.0), Vect3d(2.0, 0.0, 0.0), Vect3d(1.0, 1.0, 0.0));
    const Pt3d C(1.0, 0.5, 2.0);
    for (int sense = 0; sense < 2; ++sense) {
        const Vers3d ax(Vect3d(0.8, 0.6, 0.0));
        Vers3d ay(cross(Vect3d(0, 0, 1), ax));
        if (sense) ay = -ay;
        Ellipse3d e3(C, 2.0, 0.7, ax, ay, 0.0, k2Pi, 0.0);
        Arc3d a3(C, 1.5, ax, ay, 0.0, k2Pi, 0.0);
        for (const Conic3d* c3 : {static_cast<const Conic3d*>(&e3), static_cast<const Conic3d*>(&a3)}) {
            Owned<ParamCv2d> c2(conicInPlaneUV(*c3, pl));
            ASSERT_NE(c2.ptr, nullptr);
            ASSERT_TRUE(c2->isA(clEllipse2d));
            for (int m = 0; m < 24; ++m) {
                const double t = k2Pi * m / 24.0;
                Pt2d q;
                c2->eval(c2->t0() + t, q);
                Pt3d s;
                pl.eval(Pt2d(q.x, q.y), s);
                Pt3d foot;
                EXPECT_LT(c3->minDist(s, &foot, nullptr, 0), 1e-12) << sense << " " << m;
                Pt3d p;
                Vect3d d;
                c3->eval(t, p, d);
                PtUV uv;
                ASSERT_EQ(pl.ptPar(p, uv, 1), stOk);
                EXPECT_LT(c2->minDist(uv.pt2d(), nullptr, nullptr, 0), 1e-12) << sense << " " << m;
                // Along the 2D curve the image moves with the conic.
                Pt2d q1;
                Vect2d d2;
                c2->eval(c2->t0() + t, q1, d2);
                Pt3d s1, s2;
                pl.eval(Pt2d(q1.x, q1.y), s1);
                pl.eval(Pt2d(q1.x + 1e-4 * d2.x, q1.y + 1e-4 * d2.y), s2);
                double tp = 0.0;
                Pt3d on;
                c3->minDist(s1, &on, &tp, 0);
                Vect3d dd;
                c3->eval(tp, on, dd);
                EXPECT_GT(dot(s2 - s1, dd), 0.0) << sense << " " << m;
            }
        }
    }
}

// The plane's image of an Ellipse2d is an Ellipse3d through the images of
// its points, in both senses and for a partial arc.
TEST(PlaneSrfCreaCv3d, EllipseBecomesEllipse3d)
{
    PlaneSrf pl(Pt3d(0.0, 1.0, -1.0), Vect3d(1.0, 1.0, 0.0), Vect3d(0.0, 0.0, 2.0));
    for (int rev = 0; rev < 2; ++rev) {
        Ellipse2d e2(Pt2d(0.5, 0.25), 1.5, 0.5, Vers2d(Vect2d(1.0, -1.0)), rev, 0.3, 2.9, 0.0);
        Owned<ParamCv3d> c3(pl.creaCv3d(e2));
        ASSERT_NE(c3.ptr, nullptr);
        ASSERT_TRUE(c3->isA(clEllipse3d)) << rev;
        EXPECT_EQ(c3->t0(), e2.t0());
        EXPECT_EQ(c3->t1(), e2.t1());
        for (int m = 0; m <= 10; ++m) {
            const double t = e2.t0() + (e2.t1() - e2.t0()) * m / 10.0;
            Pt2d q;
            e2.eval(t, q);
            Pt3d p, s;
            c3->eval(t, p);
            pl.eval(Pt2d(q.x, q.y), s);
            EXPECT_LT(len(p - s), 1e-13) << rev << " " << m;
        }
    }
}
