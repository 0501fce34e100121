// Default behaviour of the parametric surface interface and of the side
// curves of its domain, exercised through small test surfaces that
// implement only evaluation (a sphere, bilinear patches): shape mask and
// box, error rules, curvature, side curves, persistence and the passing on
// of failed evaluations.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "containers/llist.h"
#include "containers/plist.h"
#include "kernel/base/bbox_holder.h"
#include "kernel/base/box.h"
#include "kernel/base/gkstream.h"
#include "kernel/base/loader.h"
#include "kernel/base/pt2d.h"
#include "kernel/base/pt3d.h"
#include "kernel/base/pt_uv.h"
#include "kernel/base/saver.h"
#include "kernel/curves/curve_functions.h"
#include "kernel/curves/loop.h"
#include "kernel/geom/param_cv2d.h"
#include "kernel/geom/param_cv3d.h"
#include "kernel/geom/param_cv_uv.h"
#include "kernel/geom/param_srf.h"
#include "kernel/surfaces/uv_plim.h"
#include "test_streams.h"

namespace {

const double kPi = 3.14159265358979323846;

enum class SShape : int {
    Sphere = 0,   // radius a, u the longitude, v the latitude
    Bilinear = 1, // the patch through four corners
    Breaking = 2, // the bilinear patch, not evaluable for u > a
};

// A straight 3D curve from a to b over [0, |b - a|], the test surfaces'
// border curves.
class SegCv : public BoxData<ParamCv3d> {
public:
    SegCv(const Pt3d& a, const Pt3d& b, double err) : A(a.vec()), B(b.vec())
    {
        error(err);
        interv(Interval(0.0, (B - A).norm()));
        setMaskBBox(smbMaskAndBox);
    }
    SegCv(const SegCv& o, int mode) : BoxData<ParamCv3d>(o, mode), A(o.A), B(o.B) {}
    What* clone(int mode) const override { return new SegCv(*this, mode); }
    Status evalCore(double t, Pt3d* p, Vect3d* d1, Vect3d* d2) const override
    {
        const double L = (B - A).norm();
        const Vect3d u = L > 0 ? (B - A) / L : Vect3d();
        if (p) *p = Pt3d(A.x + u.x * t, A.y + u.y * t, A.z + u.z * t);
        if (d1) *d1 = u;
        if (d2) *d2 = Vect3d();
        return stOk;
    }
    void reverse() override { std::swap(A, B); }
    Vect3d A, B;
};

// The circle of radius r about (cx, cy) in the parameter plane, run
// counter-clockwise over [0, 2 pi]; a translation moves its centre.
class Circle2d : public ParamCv2d {
public:
    Circle2d(double x, double y, double rad) : cx(x), cy(y), r(rad)
    {
        interv(Interval(0.0, 2 * kPi));
        setMaskBBox(smbMaskAndBox);
    }
    Circle2d(const Circle2d& o, int mode) : ParamCv2d(o, mode), cx(o.cx), cy(o.cy), r(o.r) {}
    What* clone(int mode) const override { return new Circle2d(*this, mode); }
    Status evalCore(double t, Pt2d* p, Vect2d* d1, Vect2d* d2) const override
    {
        const double c = std::cos(t), s = std::sin(t);
        if (p) *p = Pt2d(cx + r * c, cy + r * s);
        if (d1) *d1 = Vect2d(-r * s, r * c);
        if (d2) *d2 = Vect2d(-r * c, -r * s);
        return stOk;
    }
    void transl(const Vect2d& v) override
    {
        cx += v.x;
        cy += v.y;
        setMaskBBox(smbMaskAndBox);
    }
    void reverse() override {}
    double cx, cy, r;
};

// The tag the test surface is stored with: the user-defined surface class,
// which has no loader of its own in this build; restored after each test.
constexpr Classes kTestSrfTag = clUDSrf;

class TestSrf : public BoxData<ParamSrf> {
public:
    // corners: P00, P10, P01, P11 (u first) for the patches.
    TestSrf(SShape s, const Box2d* dom, double a, const std::vector<Pt3d>& corners = {}, double err = Zoda::epsP)
        : shape(s), pa(a)
    {
        ++alive;
        for (int i = 0; i < 4 && i < static_cast<int>(corners.size()); ++i)
            c[i] = corners[i].vec();
        errorP = static_cast<float>(err);
        if (dom) domain(*dom);
        setMaskBBox(smbMaskAndBox);
    }
    TestSrf(const TestSrf& o, int mode) : BoxData<ParamSrf>(o, mode), shape(o.shape), pa(o.pa)
    {
        ++alive;
        for (int i = 0; i < 4; ++i)
            c[i] = o.c[i];
    }
    TestSrf(Loader* l, Status& st)
    {
        ++alive;
        LList<unsigned int> ids;
        st = ParamSrf::operator()(l, ids);
        if (st != stOk) return;
        gkstream* in = LoaderP::from(l)->getstream();
        int k = -1;
        *in >> k >> pa;
        for (int i = 0; i < 4; ++i)
            *in >> c[i].x >> c[i].y >> c[i].z;
        if (!in->good() || k < 0 || k > 2) {
            st = stReadError;
            return;
        }
        shape = static_cast<SShape>(k);
        LoaderP::from(l)->toChangeAdd(this, ids);
    }

    ~TestSrf() override { --alive; }

    // The number of test surfaces in existence.
    static inline int alive = 0;

    Classes getDesc() const override { return kTestSrfTag; }
    What* clone(int mode) const override { return new TestSrf(*this, mode); }
    Status store(Saver* s, int header) const override
    {
        gkstream* out = s->getstream();
        if (header) {
            *out << getStoreId(s) << static_cast<int>(kTestSrfTag);
            if (!out->good()) return stWriteError;
        }
        Status st = ParamSrf::store(s, 0);
        if (st != stOk) return st;
        *out << static_cast<int>(shape) << pa;
        for (int i = 0; i < 4; ++i)
            *out << c[i].x << c[i].y << c[i].z;
        return out->good() ? stOk : stWriteError;
    }

    Status evalCore(const Pt2d& uv, Pt3d* p, Vers3d* n, Vect3d* su, Vect3d* sv, Vect3d* suu, Vect3d* svv,
                    Vect3d* suv) const override
    {
        const double u = uv.x, v = uv.y;
        Vect3d P, Su, Sv, Suu, Svv, Suv;
        if (shape == SShape::Sphere) {
            const double R = pa, cu = std::cos(u), su_ = std::sin(u), cv = std::cos(v), sv_ = std::sin(v);
            P = Vect3d(R * cv * cu, R * cv * su_, R * sv_);
            Su = Vect3d(-R * cv * su_, R * cv * cu, 0);
            Sv = Vect3d(-R * sv_ * cu, -R * sv_ * su_, R * cv);
            Suu = Vect3d(-R * cv * cu, -R * cv * su_, 0);
            Svv = Vect3d(-R * cv * cu, -R * cv * su_, -R * sv_);
            Suv = Vect3d(R * sv_ * su_, -R * sv_ * cu, 0);
        } else {
            if (shape == SShape::Breaking && u > pa) return stNoConvergence;
            Box2d d = domain();
            const double du = d.u1() - d.u0(), dv = d.v1() - d.v0();
            const double s = (u - d.u0()) / du, r = (v - d.v0()) / dv;
            P = c[0] * ((1 - s) * (1 - r)) + c[1] * (s * (1 - r)) + c[2] * ((1 - s) * r) + c[3] * (s * r);
            Su = ((c[1] - c[0]) * (1 - r) + (c[3] - c[2]) * r) / du;
            Sv = ((c[2] - c[0]) * (1 - s) + (c[3] - c[1]) * s) / dv;
            Suv = (c[3] - c[1] - c[2] + c[0]) / (du * dv);
        }
        if (p) {
            *p = Pt3d(P.x, P.y, P.z);
            if (p->error() < errorP) p->error(errorP);
        }
        if (n) {
            Vect3d w;
            if (unit(cross(Su, Sv), w) == stOk) *n = Vers3d(w);
        }
        if (su) *su = Su;
        if (sv) *sv = Sv;
        if (suu) *suu = Suu;
        if (svv) *svv = Svv;
        if (suv) *suv = Suv;
        return stOk;
    }
    // The straight chord between the ends of a side (exact for the
    // patches, whose sides are straight).
    ParamCv3d* creaOrigEdge(int side) const override
    {
        const Box2d d = domain();
        const Pt2d corner[4] = {Pt2d(d.u0(), d.v0()), Pt2d(d.u1(), d.v0()), Pt2d(d.u1(), d.v1()),
                                Pt2d(d.u0(), d.v1())};
        Pt3d a, b;
        if (side < 0 || side > 3 || eval(corner[side], a) != stOk || eval(corner[(side + 1) % 4], b) != stOk)
            return nullptr;
        return new SegCv(a, b, errorP);
    }
    double minUTanLen() const override { return 0.0; }
    double minVTanLen() const override { return shape == SShape::Sphere ? pa : 0.0; }

    SShape shape = SShape::Bilinear;
    double pa = 0;
    Vect3d c[4];
};

TestSrf* makeSrf(SShape s, const Box2d& dom, double a, const std::vector<Pt3d>& corners = {},
                 double err = Zoda::epsP)
{
    TestSrf* t = new TestSrf(s, &dom, a, corners, err);
    What::initObj(t);
    return t;
}

TestSrf* sphere(double R)
{
    return makeSrf(SShape::Sphere, Box2d(0, 2 * kPi, -kPi / 2, kPi / 2), R);
}

// The twisted patch over [0, 2] x [0, 1].
TestSrf* patch()
{
    return makeSrf(SShape::Bilinear, Box2d(0, 2, 0, 1), 0,
                   {Pt3d(0, 0, 0), Pt3d(2, 0, 0), Pt3d(0, 1, 0.5), Pt3d(2, 1, 1)});
}

class ParamSurface : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved_ = gkLoadFn(kTestSrfTag);
        gkRegisterLoadFn(kTestSrfTag, &gkLoadNew<TestSrf>);
    }
    void TearDown() override { gkRegisterLoadFn(kTestSrfTag, saved_); }
    GkLoadFn saved_ = nullptr;
};

// ------------------------------------------------------------ shape

TEST_F(ParamSurface, SphereIsClosedInUWithTwoCollapsedSides)
{
    TestSrf* s = sphere(2);
    EXPECT_EQ(s->mask(), ParamSrf::maskClosedU | ParamSrf::maskDegenV0 | ParamSrf::maskDegenV1);
    EXPECT_TRUE(s->isClosedU());
    EXPECT_FALSE(s->isClosedV());
    EXPECT_FALSE(s->isDegenU0());

    // The box of the 8 x 8 grid grown by a fifth of its extent holds the
    // whole sphere.
    Box3d b = s->bBox();
    for (int i = 0; i <= 40; ++i)
        for (int j = 0; j <= 20; ++j) {
            Pt3d p;
            ASSERT_EQ(s->eval(Pt2d(2 * kPi * i / 40, -kPi / 2 + kPi * j / 20), p), stOk);
            EXPECT_TRUE(isPtInBox(b, p));
        }
    EXPECT_LT(b.x1(), 2 * 1.4 + 1e-9);

    std::ostringstream os;
    s->print(os);
    const std::string txt = os.str();
    EXPECT_NE(txt.find("Superficie non trimmata\n"), std::string::npos);
    EXPECT_NE(txt.find("Superficie chiusa in u\n"), std::string::npos);
    EXPECT_NE(txt.find("Curva v iniziale degenere\n"), std::string::npos);
    EXPECT_NE(txt.find("Curva v finale degenere\n"), std::string::npos);
    EXPECT_EQ(txt.find("Superficie chiusa in v\n"), std::string::npos);
    What::deleteObj(s);
}

TEST_F(ParamSurface, SphereCurvatureReportsTheUmbilic)
{
    TestSrf* s = sphere(2);
    for (Pt2d uv : {Pt2d(0.3, 0.2), Pt2d(4.0, -1.0)}) {
        double k1 = 0, k2 = 0;
        Status st = s->kurv(uv, k1, k2, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
        EXPECT_EQ(st, stCurvatureFailed0);
        EXPECT_NEAR(std::fabs(k1), 0.5, 1e-12);
        EXPECT_NEAR(std::fabs(k2), 0.5, 1e-12);
        double k = 0;
        ASSERT_EQ(s->dirKurv(uv, Vect2d(1, 2), k), stOk);
        EXPECT_NEAR(std::fabs(k), 0.5, 1e-12);
        double lu = 0, lv = 0;
        s->tanLen(uv, lu, lv);
        EXPECT_NEAR(lu, 2 * std::cos(uv.y), 1e-14);
        EXPECT_NEAR(lv, 2.0, 1e-14);
    }
    What::deleteObj(s);
}

TEST_F(ParamSurface, PatchMaskBoxAndUnsupportedChanges)
{
    TestSrf* s = patch();
    EXPECT_EQ(s->mask(), 0);
    Box3d b = s->bBox();
    // Corners span [0, 2] x [0, 1] x [0, 1]; a fifth of each extent more
    // (the points carry their relative errors, some 1e-11).
    EXPECT_NEAR(b.x0(), -0.4, 1e-10);
    EXPECT_NEAR(b.x1(), 2.4, 1e-10);
    EXPECT_NEAR(b.y1(), 1.2, 1e-10);
    EXPECT_NEAR(b.z1(), 1.2, 1e-10);
    EXPECT_EQ(s->getUVBox(1).u1(), 2.0);
    EXPECT_EQ(s->reverseUOrV(0), stSingular);
    EXPECT_EQ(s->exchangeUV(), stSingular);
    EXPECT_EQ(s->extOverlaps(*s), 0);
    // A surface class without its own scaling gives no scaled copy.
    Status st = stOk;
    EXPECT_EQ(s->scale(Vect3d(2, 2, 2), &st), nullptr);
    EXPECT_EQ(st, stFailure);
    int flags[11];
    s->hasApproxDers(flags);
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ(flags[i], i < 5 ? 0 : 1);
    What::deleteObj(s);
}

TEST_F(ParamSurface, CollapsedEdgeAndRaisedErrorClosingTheSurface)
{
    // The v = vmin edge collapses to the origin.
    TestSrf* cone = makeSrf(SShape::Bilinear, Box2d(0, 2, 0, 1), 0,
                            {Pt3d(0, 0, 0), Pt3d(0, 0, 0), Pt3d(0, 1, 1), Pt3d(2, 1, 1)});
    EXPECT_EQ(cone->mask(), ParamSrf::maskDegenV0);

    // A strip 0.01 wide: its u = umin and u = umax curves lie 0.01 apart;
    // once the points carry an error of 0.02 they coincide (and so do the
    // points along each row).
    TestSrf* strip = makeSrf(SShape::Bilinear, Box2d(0, 1, 0, 1), 0,
                             {Pt3d(0, 0, 0), Pt3d(0.01, 0, 0), Pt3d(0, 1, 0), Pt3d(0.01, 1, 0)}, 1e-4);
    EXPECT_FALSE(strip->isClosedU());
    strip->setError(0.02);
    EXPECT_TRUE(strip->isClosedU());
    EXPECT_TRUE(strip->isDegenV0());
    EXPECT_FALSE(strip->isClosedV());
    strip->setError(5000);
    EXPECT_FLOAT_EQ(strip->error(), Geom::hugeErrP);
    What::deleteObj(cone);
    What::deleteObj(strip);
}

// ------------------------------------------------------- side curves

TEST_F(ParamSurface, SideCurvesRunCounterClockwiseAroundTheDomain)
{
    TestSrf* s = patch();
    struct Side {
        double len;
        Pt2d start, end, tangent;
        int alongU, atMax;
        double value;
    };
    const Side sides[4] = {
        {2, Pt2d(0, 0), Pt2d(2, 0), Pt2d(1, 0), 1, 0, 0.0},
        {1, Pt2d(2, 0), Pt2d(2, 1), Pt2d(0, 1), 0, 1, 2.0},
        {2, Pt2d(2, 1), Pt2d(0, 1), Pt2d(-1, 0), 1, 1, 1.0},
        {1, Pt2d(0, 1), Pt2d(0, 0), Pt2d(0, -1), 0, 0, 0.0},
    };
    for (int k = 0; k < 4; ++k) {
        ParamCvUV* c = new ParamCvUV(k, s);
        What::initObj(c);
        EXPECT_EQ(c->mask(), ParamCvUV::maskLine) << k;
        EXPECT_EQ(c->t0(), 0.0);
        EXPECT_EQ(c->t1(), sides[k].len);
        EXPECT_EQ(c->length(), sides[k].len);
        EXPECT_FALSE(c->isIntervInfinite());
        PtUV a, b;
        ASSERT_EQ(getEnds(*c, a, b), stOk);
        EXPECT_EQ(a.u(), sides[k].start.x) << k;
        EXPECT_EQ(a.v(), sides[k].start.y) << k;
        EXPECT_EQ(b.u(), sides[k].end.x) << k;
        EXPECT_EQ(b.v(), sides[k].end.y) << k;
        PtUV m;
        Vect2d d1, d2;
        ASSERT_EQ(c->evalCore(0.5, &m, &d1, &d2), stOk);
        EXPECT_EQ(d1.x, sides[k].tangent.x);
        EXPECT_EQ(d1.y, sides[k].tangent.y);
        EXPECT_EQ(d2.x, 0.0);
        EXPECT_EQ(m.srf(), s);
        int side = -1, alongU = -1, atMax = -1;
        double value = -1;
        ASSERT_EQ(c->isOnDomSide(side, alongU, atMax, value), 1);
        EXPECT_EQ(side, k);
        EXPECT_EQ(alongU, sides[k].alongU);
        EXPECT_EQ(atMax, sides[k].atMax);
        EXPECT_EQ(value, sides[k].value);
        EXPECT_EQ(map01(*c, 0.5), sides[k].len / 2);
        EXPECT_EQ(mapTo01(*c, sides[k].len / 2), 0.5);

        // On the surface: the point and the tangent Su u' + Sv v'.
        Pt3d P;
        Vect3d D;
        Vers3d N;
        ASSERT_EQ(evalCvOnSrf(*c, 0.5, P, D, N, nullptr, nullptr), stOk);
        Pt3d Q;
        Vect3d su, sv;
        Vers3d n;
        s->eval(m.pt2d(), Q, n, su, sv);
        EXPECT_TRUE(P == Q);
        Vect3d expect = su * sides[k].tangent.x + sv * sides[k].tangent.y;
        EXPECT_LT((D - expect).norm(), 1e-15);
        // The tangent length in space at the start.
        s->eval(a.pt2d(), Q, n, su, sv);
        EXPECT_NEAR(c->tanLen0(), (su * sides[k].tangent.x + sv * sides[k].tangent.y).norm(), 1e-15);
        What::deleteObj(c);
    }
    // Side 2 at s = 0.5: the point (1.5, 1).
    ParamCvUV* top = new ParamCvUV(2, s);
    What::initObj(top);
    PtUV p;
    ASSERT_EQ(top->eval(0.5, p), stOk);
    EXPECT_EQ(p.u(), 1.5);
    EXPECT_EQ(p.v(), 1.0);
    Box2d bb = top->bBox();
    EXPECT_EQ(bb.v0(), 1.0);
    EXPECT_EQ(bb.v1(), 1.0);
    EXPECT_EQ(bb.u1(), 2.0);
    What::deleteObj(top);
    What::deleteObj(s);
}

TEST_F(ParamSurface, SideOnACollapsedEdgeIsDegenerate)
{
    TestSrf* cone = makeSrf(SShape::Bilinear, Box2d(0, 2, 0, 1), 0,
                            {Pt3d(0, 0, 0), Pt3d(0, 0, 0), Pt3d(0, 1, 1), Pt3d(2, 1, 1)});
    for (int k = 0; k < 4; ++k) {
        ParamCvUV* c = new ParamCvUV(k, cone);
        What::initObj(c);
        EXPECT_EQ(c->mask(), k == 0 ? ParamCvUV::maskLine | ParamCvUV::maskDegen : ParamCvUV::maskLine) << k;
        What::deleteObj(c);
    }
    // On the sphere both latitude sides collapse, the longitude sides do not.
    TestSrf* s = sphere(2);
    for (int k = 0; k < 4; ++k) {
        ParamCvUV* c = new ParamCvUV(k, s);
        What::initObj(c);
        EXPECT_EQ(c->isDegen() != 0, k % 2 == 0) << k;
        What::deleteObj(c);
    }
    What::deleteObj(cone);
    What::deleteObj(s);
}

TEST_F(ParamSurface, CurvesOfTheParameterPlane)
{
    TestSrf* s = patch();
    Circle2d* c2 = new Circle2d(1, 0.5, 0.3);
    What::initObj(c2);
    ParamCvUV* uv = new ParamCvUV(c2, s, 0.0);
    What::initObj(uv);
    EXPECT_EQ(uv->error(), s->error());
    EXPECT_EQ(uv->mask(), ParamCvUV::maskClosed);
    EXPECT_EQ(uv->t1(), 2 * kPi);

    // On the surface: the point S(c(t)) and the tangent Su u' + Sv v'.
    for (double t : {0.0, 1.0, 4.0}) {
        Pt3d P;
        Vect3d D;
        Vers3d N;
        PtUV q;
        Vect2d d;
        ASSERT_EQ(evalCvOnSrf(*uv, t, P, D, N, &q, &d), stOk);
        EXPECT_NEAR(q.u(), 1 + 0.3 * std::cos(t), 1e-15);
        Pt3d Q;
        Vect3d su, sv;
        Vers3d n;
        s->eval(q.pt2d(), Q, n, su, sv);
        EXPECT_TRUE(P == Q);
        EXPECT_LT((D - (su * d.x + sv * d.y)).norm(), 1e-15);
    }

    // Where a parameter lies: by the parameter at the ends, or by the point
    // on the surface beyond them.
    PtUV end, mid;
    uv->eval(2 * kPi, end);
    uv->eval(1.0, mid);
    EXPECT_EQ(uv->isTIn(1.0, mid), ttInside);
    EXPECT_EQ(uv->isTIn(2 * kPi * (1 + 1e-13), mid), ttAtEnd);
    EXPECT_EQ(uv->isTIn(2 * kPi + 0.5, end), ttAtEnd);
    EXPECT_EQ(uv->isTIn(2 * kPi + 0.5, mid), ttAfter);
    EXPECT_EQ(uv->isTIn(-0.5, mid), ttBefore);

    // A second UV curve shares the 2D curve; moving the first gives it a
    // private copy, so the second and the original stay.
    ParamCvUV* other = new ParamCvUV(c2, s, 0.0);
    What::initObj(other);
    uv->transl(Vect2d(0.25, 0));
    PtUV a, b;
    uv->eval(0.0, a);
    other->eval(0.0, b);
    EXPECT_NEAR(a.u(), 1.55, 1e-15);
    EXPECT_NEAR(b.u(), 1.3, 1e-15);
    EXPECT_EQ(c2->cx, 1.0);
    EXPECT_NE(uv->cv2d(), other->cv2d());

    // A trimmed copy shares nothing that its trimming changes.
    ParamCvUV* half = trimmedCopy(*other, Interval(0, kPi), 1);
    ASSERT_NE(half, nullptr);
    What::initObj(half);
    EXPECT_EQ(half->t1(), kPi);
    EXPECT_EQ(other->t1(), 2 * kPi);
    EXPECT_EQ(c2->t1(), 2 * kPi);
    EXPECT_FALSE(half->isClosed());

    What::deleteObj(half);
    What::deleteObj(other);
    What::deleteObj(uv);
    What::deleteObj(c2);
    What::deleteObj(s);
}

TEST_F(ParamSurface, ClosedCurveOnACollapsedSurfaceIsDegenerate)
{
    // All four corners at one point: every curve of the plane maps there.
    TestSrf* dot = makeSrf(SShape::Bilinear, Box2d(0, 2, 0, 1), 0,
                           {Pt3d(1, 1, 1), Pt3d(1, 1, 1), Pt3d(1, 1, 1), Pt3d(1, 1, 1)});
    Circle2d* c2 = new Circle2d(1, 0.5, 0.3);
    What::initObj(c2);
    ParamCvUV* uv = new ParamCvUV(c2, dot, 0.0);
    What::initObj(uv);
    EXPECT_EQ(uv->mask(), ParamCvUV::maskClosed | ParamCvUV::maskDegen);
    What::deleteObj(uv);
    What::deleteObj(c2);
    What::deleteObj(dot);
}

TEST_F(ParamSurface, SpaceCurveOfASideTakesTheLargerError)
{
    TestSrf* s = patch();
    ParamCvUV* side = new ParamCvUV(0, s);
    What::initObj(side);
    side->error(1e-3);
    ParamCv3d* c = gkCreaCv3dFromUV(*side);
    ASSERT_NE(c, nullptr);
    What::initObj(c);
    EXPECT_FLOAT_EQ(c->error(), 1e-3f);
    Pt3d a, b;
    ASSERT_EQ(getEnds(*c, a, b), stOk);
    EXPECT_TRUE(a == Pt3d(0, 0, 0));
    EXPECT_TRUE(b == Pt3d(2, 0, 0));
    What::deleteObj(c);

    // Without a larger error the curve keeps its own.
    ParamCvUV* plain = new ParamCvUV(1, s);
    What::initObj(plain);
    c = gkCreaCv3dFromUV(*plain);
    ASSERT_NE(c, nullptr);
    What::initObj(c);
    EXPECT_FLOAT_EQ(c->error(), s->error());
    What::deleteObj(c);
    What::deleteObj(plain);
    What::deleteObj(side);
    What::deleteObj(s);
}

// ----------------------------------------------------- trimmed surfaces

// Trims s to the loop of its four sides; the domain is held by s alone.
UVPlim* trimToSides(TestSrf* s)
{
    PList<ParamCvUV*> cvs;
    for (int k = 0; k < 4; ++k)
        cvs.append(new ParamCvUV(k, s));
    LoopUV* loop = new LoopUV(cvs);
    UVPlim* p = new UVPlim(loop);
    s->plim(p);
    return p;
}

// The curves of the trimmed domain of s.
std::vector<const ParamCvUV*> trimCurves(const ParamSrf& s)
{
    std::vector<const ParamCvUV*> out;
    const UVPlim* p = s.plim();
    if (!p) return out;
    for (int i = 0; i < p->length(); ++i) {
        const LoopUV* l = (*p)[i];
        for (int j = 0; l && j < l->length(); ++j)
            out.push_back((*l)[j]);
    }
    return out;
}

TEST_F(ParamSurface, TrimmedSurfaceHeldOnlyByItsCurvesGoesWithItsLastHolder)
{
    const int before = TestSrf::alive;
    TestSrf* s = patch();
    trimToSides(s);
    ASSERT_TRUE(s->isPlim());
    EXPECT_EQ(s->getUsedCount(), 5);
    EXPECT_EQ(trimCurves(*s).size(), 4u);
    What::deleteObj(s);
    EXPECT_EQ(TestSrf::alive, before);
}

TEST_F(ParamSurface, SharedTrimmedDomainLetsTheSurfaceGoUntrimmed)
{
    const int before = TestSrf::alive;
    TestSrf* s = patch();
    UVPlim* p = trimToSides(s);
    p->addUse();
    What::deleteObj(s);
    // Its curves still hold it; it no longer holds the domain.
    ASSERT_EQ(TestSrf::alive, before + 1);
    EXPECT_FALSE(s->isPlim());
    EXPECT_EQ(s->getUsedCount(), 4);
    // The domain's last holder lets the curves go, and with them the
    // surface.
    What::deleteObj(p);
    EXPECT_EQ(TestSrf::alive, before);
}

TEST_F(ParamSurface, TrimmingCurvesMustLieInTheDomain)
{
    // A loop of one circle of the parameter plane, inside the domain
    // [0, 2] x [0, 1] or reaching out of it.
    for (double cy : {0.5, 1.2}) {
        TestSrf* s = patch();
        Circle2d* c2 = new Circle2d(1, cy, 0.3);
        PList<ParamCvUV*> cvs;
        cvs.append(new ParamCvUV(c2, s, 0.0));
        s->plim(new UVPlim(new LoopUV(cvs)));
        EXPECT_EQ(s->invariant() != 0, cy == 0.5) << cy;
        What::deleteObj(s);
    }
    // The sides of the domain are exempt.
    TestSrf* s = patch();
    trimToSides(s);
    EXPECT_TRUE(s->invariant());
    What::deleteObj(s);
}

TEST_F(ParamSurface, CopiesOfATrimmedSurfaceOwnTheirDomain)
{
    const int before = TestSrf::alive;
    TestSrf* s = patch();
    trimToSides(s);
    ParamSrf* deep = ParamSrf::cast(s->clone(0));
    ASSERT_NE(deep, nullptr);
    What::initObj(deep);
    ASSERT_TRUE(deep->isPlim());
    EXPECT_NE(deep->plim(), s->plim());
    for (const ParamCvUV* c : trimCurves(*deep))
        EXPECT_EQ(c->srf(), deep);
    for (const ParamCvUV* c : trimCurves(*s))
        EXPECT_EQ(c->srf(), s);

    // Without the domain: an untrimmed clone, the source untouched.
    ParamSrf* bare = s->cloneNoPlim(0);
    ASSERT_NE(bare, nullptr);
    What::initObj(bare);
    EXPECT_FALSE(bare->isPlim());
    EXPECT_TRUE(s->isPlim());

    // A larger error reaches the trimming curves.
    s->setError(1e-3);
    for (const ParamCvUV* c : trimCurves(*s))
        EXPECT_FLOAT_EQ(c->error(), 1e-3f);
    for (const ParamCvUV* c : trimCurves(*deep))
        EXPECT_LT(c->error(), 1e-3f);

    std::ostringstream os;
    s->print(os);
    EXPECT_NE(os.str().find("Superficie trimmata\nBordo:\n"), std::string::npos);

    What::deleteObj(bare);
    What::deleteObj(deep);
    What::deleteObj(s);
    EXPECT_EQ(TestSrf::alive, before);
}

// ------------------------------------------------------- persistence

template <class Obj>
std::vector<unsigned char> storeObj(const Obj& o)
{
    kt::BinaryStream bin;
    Saver s(&bin);
    s.startSave();
    EXPECT_EQ(o.store(&s, 1), stOk);
    s.endSave();
    return bin.bytes;
}

What* loadObj(const std::vector<unsigned char>& bytes, Status& st)
{
    kt::BinaryStream bin;
    bin.bytes = bytes;
    LoaderP loader(&bin, st);
    st = loader.startLoad();
    if (st != stOk) return nullptr;
    What* w = readObject(loader.LoaderPtr(), st);
    if (st != stOk || !w) return w;
    What::initObj(w);
    st = loader.endLoad();
    return w;
}

TEST_F(ParamSurface, StoreLoadStoreIsByteIdentical)
{
    TestSrf* s = sphere(2);
    TestSrf* unbounded = new TestSrf(SShape::Sphere, nullptr, 1);
    What::initObj(unbounded);
    EXPECT_TRUE(unbounded->bBox().isInf());
    EXPECT_EQ(unbounded->mask(), 0);
    for (TestSrf* o : {s, unbounded}) {
        std::vector<unsigned char> first = storeObj(*o);
        Status st;
        What* w = loadObj(first, st);
        ASSERT_EQ(st, stOk);
        ASSERT_NE(w, nullptr);
        TestSrf* back = static_cast<TestSrf*>(w);
        EXPECT_EQ(back->mask(), o->mask());
        EXPECT_EQ(back->isPlim(), 0);
        EXPECT_EQ(back->isDomainInfinite(), o->isDomainInfinite());
        EXPECT_EQ(storeObj(*back), first);
        What::deleteObj(w);
    }
    What::deleteObj(s);
    What::deleteObj(unbounded);
}

TEST_F(ParamSurface, TrimmedSurfaceStoreLoadStore)
{
    const int before = TestSrf::alive;
    TestSrf* s = patch();
    trimToSides(s);
    std::vector<unsigned char> first = storeObj(*s);
    Status st;
    What* w = loadObj(first, st);
    ASSERT_EQ(st, stOk);
    ASSERT_NE(w, nullptr);
    TestSrf* back = static_cast<TestSrf*>(w);
    ASSERT_TRUE(back->isPlim());
    std::vector<const ParamCvUV*> cvs = trimCurves(*back);
    ASSERT_EQ(cvs.size(), 4u);
    for (size_t k = 0; k < cvs.size(); ++k) {
        EXPECT_EQ(cvs[k]->srf(), back);
        EXPECT_EQ(cvs[k]->indSid(), static_cast<short>(k));
    }
    EXPECT_EQ(back->getUsedCount(), s->getUsedCount());
    EXPECT_EQ(storeObj(*back), first);
    What::deleteObj(w);
    What::deleteObj(s);
    EXPECT_EQ(TestSrf::alive, before);
}

TEST_F(ParamSurface, RecordLayoutOfTheSurfacePart)
{
    // Use count, box, motion flag, error; domain flag and box record;
    // trimming flag; mask.
    TestSrf* s = sphere(2);
    TestSrf* unbounded = new TestSrf(SShape::Sphere, nullptr, 1);
    What::initObj(unbounded);
    auto types = [](const ParamSrf& o) {
        kt::RecordingStream rec;
        Saver sv(&rec);
        EXPECT_EQ(o.ParamSrf::store(&sv, 0), stOk);
        std::vector<std::string> t;
        for (const auto& e : rec.entries)
            t.push_back(e.type);
        return std::make_pair(t, rec.entries);
    };
    const std::vector<std::string> head = {"int", "double", "double", "double", "double", "double", "double",
                                           "short", "float"};
    auto [tu, eu] = types(*unbounded);
    std::vector<std::string> expectU = head;
    for (const char* x : {"short", "short", "char"})
        expectU.push_back(x);
    EXPECT_EQ(tu, expectU);
    EXPECT_EQ(eu[9].value, 0);
    EXPECT_EQ(eu[10].value, 0);

    auto [tb, eb] = types(*s);
    std::vector<std::string> expectB = head;
    for (const char* x : {"short", "int", "double", "double", "double", "double", "short", "char"})
        expectB.push_back(x);
    EXPECT_EQ(tb, expectB);
    EXPECT_EQ(eb[9].value, 1);
    EXPECT_EQ(eb[12].value, 2 * kPi);
    EXPECT_EQ(eb[15].value, 0);
    EXPECT_EQ(eb[16].value, s->mask());
    What::deleteObj(s);
    What::deleteObj(unbounded);
}

TEST_F(ParamSurface, SideCurveStoredWithItsSurface)
{
    // The curve alone holds the surface, as after loading (the use counts
    // are part of the records).
    TestSrf* s = sphere(2);
    ParamCvUV* c = new ParamCvUV(2, s);
    What::initObj(c);
    const std::uint8_t srfMask = s->mask();
    What::deleteObj(s);
    std::vector<unsigned char> first = storeObj(*c);
    Status st;
    What* w = loadObj(first, st);
    ASSERT_EQ(st, stOk);
    ParamCvUV* back = ParamCvUV::cast(w);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->indSid(), 2);
    ASSERT_NE(back->srf(), nullptr);
    EXPECT_EQ(back->srf()->mask(), srfMask);
    EXPECT_EQ(back->mask(), c->mask());
    EXPECT_EQ(storeObj(*back), first);
    What::deleteObj(w);
    What::deleteObj(c);
}

// ------------------------------------------------ failed evaluations

TEST_F(ParamSurface, FailedEvaluationsArePassedOn)
{
    TestSrf* s = makeSrf(SShape::Breaking, Box2d(0, 2, 0, 1), 1.0,
                         {Pt3d(0, 0, 0), Pt3d(2, 0, 0), Pt3d(0, 1, 0), Pt3d(2, 1, 0)});
    // No trusted box and no shape flags when the grid cannot be sampled.
    EXPECT_TRUE(s->bBox().isInf());
    EXPECT_EQ(s->mask(), 0);
    double k1 = 0, k2 = 0;
    EXPECT_EQ(s->kurv(Pt2d(1.5, 0.5), k1, k2, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
              stNoConvergence);
    double k = 0;
    EXPECT_EQ(s->dirKurv(Pt2d(1.5, 0.5), Vect2d(1, 0), k), stNoConvergence);
    double lu = 1, lv = 1;
    s->tanLen(Pt2d(1.5, 0.5), lu, lv);
    EXPECT_EQ(lu, 0.0);
    EXPECT_EQ(lv, 0.0);

    // A side running into the part that cannot be evaluated.
    ParamCvUV* c = new ParamCvUV(0, s);
    What::initObj(c);
    Pt3d P;
    Vect3d D;
    Vers3d N;
    EXPECT_EQ(evalCvOnSrf(*c, 1.5, P, D, N, nullptr, nullptr), stNoConvergence);
    EXPECT_EQ(evalCvOnSrf(*c, 0.5, P, D, N, nullptr, nullptr), stOk);
    What::deleteObj(c);
    What::deleteObj(s);
}

} // namespace
