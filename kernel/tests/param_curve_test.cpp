// Default behaviour of the parametric curve interfaces, exercised through
// small test curves that implement only evaluation: shape mask and box,
// plane and arc recognition, tangent lengths, parameter tests, derivatives
// by central differences against closed forms, polylines and lengths,
// persistence, and the passing on of failed evaluations.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include <GCPnts_AbscissaPoint.hxx>
#include <GeomAdaptor_Curve.hxx>
#include <Geom_Ellipse.hxx>
#include <gp_Ax2.hxx>
#include <gp_Elips.hxx>

#include "containers/array.h"
#include "containers/list.h"
#include "containers/llist.h"
#include "kernel/base/bbox_holder.h"
#include "kernel/base/dbl_e.h"
#include "kernel/base/gkstream.h"
#include "kernel/base/interval.h"
#include "kernel/base/loader.h"
#include "kernel/base/plane_data.h"
#include "kernel/base/pt2d.h"
#include "kernel/base/pt3d.h"
#include "kernel/base/saver.h"
#include "kernel/curves/curve_functions.h"
#include "kernel/geom/param_cv2d.h"
#include "kernel/geom/param_cv3d.h"
#include "test_streams.h"

namespace {

const double kPi = 3.14159265358979323846;

// Shapes of the test curve. Every shape is given by two numbers a, b.
enum class Shape : int {
    Ellipse = 0,      // (a cos t, b sin t, 0)
    Helix = 1,        // (a cos t, a sin t, b t)
    Point = 2,        // (a, b, 1)
    Segment = 3,      // (1 + a t, 2 + b t, 3 + t)
    TiltedCircle = 4, // (1, 2, 3) + a (cos t (1, 0, 0) + sin t (0, 0.6, 0.8))
    Breaking = 5,     // the ellipse with a = b = 1, not evaluable for t > a
    Cusp = 6,         // (t^2, t^4, 0): the tangent turns back at t = 0
};

// The tag the test curve is stored with: the user-defined curve class, which
// has no loader of its own in this build; the table is restored after each
// test.
constexpr Classes kTestCvTag = clUDCv;

class TestCv : public BoxData<ParamCv3d> {
public:
    TestCv(Shape s, double a, double b, const Interval* dom, double err = Zoda::epsP, int approx = 0)
        : shape(s), pa(a), pb(b), approxP(approx)
    {
        error(err);
        if (dom) interv(*dom);
        setMaskBBox(smbMaskAndBox);
    }
    TestCv(const TestCv& o, int mode)
        : BoxData<ParamCv3d>(o, mode), shape(o.shape), pa(o.pa), pb(o.pb), approxP(o.approxP), rev(o.rev)
    {
    }
    TestCv(Loader* l, Status& st)
    {
        LList<unsigned int> ids;
        st = ParamCv3d::operator()(l, ids, 0);
        if (st != stOk) return;
        gkstream* in = LoaderP::from(l)->getstream();
        int k = -1;
        *in >> k >> pa >> pb;
        if (!in->good() || k < 0 || k > 6) {
            st = stReadError;
            return;
        }
        shape = static_cast<Shape>(k);
        if (ids.len > 0) LoaderP::from(l)->toChangeAdd(this, ids);
    }

    Classes getDesc() const override { return kTestCvTag; }
    What* clone(int mode) const override { return new TestCv(*this, mode); }
    Status store(Saver* s, int header) const override
    {
        gkstream* out = s->getstream();
        if (header) {
            *out << getStoreId(s) << static_cast<int>(kTestCvTag);
            if (!out->good()) return stWriteError;
        }
        Status st = ParamCv3d::store(s, 0);
        if (st != stOk) return st;
        *out << static_cast<int>(shape) << pa << pb;
        return out->good() ? stOk : stWriteError;
    }

    Status evalCore(double t, Pt3d* p, Vect3d* d1, Vect3d* d2) const override
    {
        double sgn = 1.0;
        if (rev) {
            t = t0() + t1() - t;
            sgn = -1.0;
        }
        double x = 0, y = 0, z = 0;
        Vect3d v1, v2;
        const double c = std::cos(t), s = std::sin(t);
        switch (shape) {
        case Shape::Breaking:
            if (t > pa) return stNoConvergence;
            x = c, y = s;
            v1 = Vect3d(-s, c, 0);
            v2 = Vect3d(-c, -s, 0);
            break;
        case Shape::Ellipse:
            x = pa * c, y = pb * s;
            v1 = Vect3d(-pa * s, pb * c, 0);
            v2 = Vect3d(-pa * c, -pb * s, 0);
            break;
        case Shape::Helix:
            x = pa * c, y = pa * s, z = pb * t;
            v1 = Vect3d(-pa * s, pa * c, pb);
            v2 = Vect3d(-pa * c, -pa * s, 0);
            break;
        case Shape::Point:
            x = pa, y = pb, z = 1;
            break;
        case Shape::Segment:
            x = 1 + pa * t, y = 2 + pb * t, z = 3 + t;
            v1 = Vect3d(pa, pb, 1);
            break;
        case Shape::TiltedCircle:
            x = 1 + pa * c, y = 2 + pa * s * 0.6, z = 3 + pa * s * 0.8;
            v1 = Vect3d(-pa * s, pa * c * 0.6, pa * c * 0.8);
            v2 = Vect3d(-pa * c, -pa * s * 0.6, -pa * s * 0.8);
            break;
        case Shape::Cusp:
            x = t * t, y = t * t * t * t;
            v1 = Vect3d(2 * t, 4 * t * t * t, 0);
            v2 = Vect3d(2, 12 * t * t, 0);
            break;
        }
        if (p) {
            *p = Pt3d(x, y, z);
            if (p->error() < errorP) p->error(errorP);
        }
        if (d1) *d1 = v1 * sgn;
        if (d2) *d2 = v2;
        return stOk;
    }
    void reverse() override { rev = !rev; }
    // The segment answers with the exact foot on its line (9002 beyond its
    // ends when bounded); the other shapes use the general projection.
    Status proj(const Pt3d& P, double& t, Pt3d& Q, int bounded, int flag) const override
    {
        if (shape != Shape::Segment || rev) return ParamCv3d::proj(P, t, Q, bounded, flag);
        const Vect3d d(pa, pb, 1);
        t = dot(Vect3d(P.x - 1, P.y - 2, P.z - 3), d) / d.sqnorm();
        evalCore(t, &Q, nullptr, nullptr);
        return bounded && !isIntervInfinite() && (t < t0() || t > t1()) ? stProjOutside : stOk;
    }
    void hasApproxDers(int* const f) const override
    {
        f[0] = f[1] = approxP;
        f[2] = 0;
    }

    using ParamCv3d::setGeneric;
    using ParamCv3d::setMaskBBox;
    using Cv3d::error;
    using Cv3d::scaleBBoxErr;
    using Cv3d::translBBoxAdjErr;

    Shape shape = Shape::Point;
    double pa = 0, pb = 0;
    int approxP = 0;
    bool rev = false;
};

// The tag of the planar test curve: a planar class whose loader the tests
// replace by the test curve's own while they run.
constexpr Classes kTestCv2dTag = clCos2d;

// A planar test curve: the ellipse (a cos t, b sin t), or the same ellipse
// run clockwise when b < 0.
class TestCv2d : public ParamCv2d {
public:
    TestCv2d(double a, double b, const Interval& dom) : pa(a), pb(b)
    {
        interv(dom);
        setMaskBBox(smbMaskAndBox);
    }
    TestCv2d(const TestCv2d& o, int mode) : ParamCv2d(o, mode), pa(o.pa), pb(o.pb) {}
    // Stored like an arc: its domain is read back as an angular interval.
    TestCv2d(Loader* l, Status& st)
    {
        LList<unsigned int> ids;
        st = ParamCv2d::operator()(l, ids, 1);
        if (st != stOk) return;
        gkstream* in = LoaderP::from(l)->getstream();
        *in >> pa >> pb;
        if (!in->good()) {
            st = stReadError;
            return;
        }
        if (ids.len > 0) LoaderP::from(l)->toChangeAdd(this, ids);
    }
    Classes getDesc() const override { return kTestCv2dTag; }
    Status store(Saver* s, int header) const override
    {
        gkstream* out = s->getstream();
        if (header) {
            *out << getStoreId(s) << static_cast<int>(kTestCv2dTag);
            if (!out->good()) return stWriteError;
        }
        Status st = ParamCv2d::store(s, 0);
        if (st != stOk) return st;
        *out << pa << pb;
        return out->good() ? stOk : stWriteError;
    }
    What* clone(int mode) const override { return new TestCv2d(*this, mode); }
    Status evalCore(double t, Pt2d* p, Vect2d* d1, Vect2d* d2) const override
    {
        const double c = std::cos(t), s = std::sin(t);
        if (p) *p = Pt2d(pa * c, pb * s);
        if (d1) *d1 = Vect2d(-pa * s, pb * c);
        if (d2) *d2 = Vect2d(-pa * c, -pb * s);
        return stOk;
    }
    void reverse() override {}
    using Cv2d::error;
    using Cv2d::scaleBBoxErr;
    using Cv2d::translBBoxAdjErr;
    double pa, pb;
};

TestCv* make(Shape s, double a, double b, double t0, double t1, double err = Zoda::epsP, int approx = 0)
{
    Interval dom(t0, t1);
    TestCv* c = new TestCv(s, a, b, &dom, err, approx);
    What::initObj(c);
    return c;
}

// The bytes of an archive holding the curve.
std::vector<unsigned char> storeCurve(const ParamCv3d& c)
{
    kt::BinaryStream bin;
    Saver s(&bin);
    s.startSave();
    EXPECT_EQ(c.store(&s, 1), stOk);
    s.endSave();
    return bin.bytes;
}

// Distance of q from the ellipse (a cos t, b sin t, 0), by dense sampling and
// a few Newton steps.
double distToEllipse(const Pt3d& q, double a, double b)
{
    double best = DBL_MAX, bt = 0;
    for (int i = 0; i < 4000; ++i) {
        double t = 2 * kPi * i / 4000;
        double d = std::hypot(a * std::cos(t) - q.x, b * std::sin(t) - q.y);
        if (d < best) best = d, bt = t;
    }
    for (int k = 0; k < 20; ++k) {
        double c = std::cos(bt), s = std::sin(bt);
        double fx = a * c - q.x, fy = b * s - q.y;
        double g = -a * s * fx + b * c * fy;
        double gp = a * a * s * s + b * b * c * c - a * c * fx - b * s * fy;
        if (gp == 0) break;
        bt -= g / gp;
    }
    return std::hypot(std::hypot(a * std::cos(bt) - q.x, b * std::sin(bt) - q.y), q.z);
}

class ParamCurve : public ::testing::Test {
protected:
    void SetUp() override
    {
        savedLoad_ = gkLoadFn(kTestCvTag);
        gkRegisterLoadFn(kTestCvTag, &gkLoadNew<TestCv>);
        savedLoad2d_ = gkLoadFn(kTestCv2dTag);
        gkRegisterLoadFn(kTestCv2dTag, &gkLoadNew<TestCv2d>);
        savedTol_ = Geom::tol();
    }
    void TearDown() override
    {
        gkRegisterLoadFn(kTestCvTag, savedLoad_);
        gkRegisterLoadFn(kTestCv2dTag, savedLoad2d_);
        Geom::tol(savedTol_);
    }
    GkLoadFn savedLoad_ = nullptr;
    GkLoadFn savedLoad2d_ = nullptr;
    double savedTol_ = 0;
};

// ------------------------------------------------------------------ shape

TEST_F(ParamCurve, EllipseIsClosedPlanarNotAnArcWithItsLength)
{
    TestCv* e = make(Shape::Ellipse, 3, 2, 0, 2 * kPi);
    EXPECT_EQ(e->mask(), ParamCv3d::maskClosed | ParamCv3d::maskPlanar);
    EXPECT_EQ(e->isPlanar(), ptPlanar);
    PlaneData pl;
    ASSERT_EQ(e->isPlanarWithCoef(pl), ptPlanar);
    EXPECT_NEAR(std::fabs(pl.normal().z), 1.0, 1e-12);
    EXPECT_EQ(e->isArc(), 0);

    // The box: the points of a polyline within 100 tol (0.1) of the curve,
    // grown by that tolerance on every side: it holds the curve and exceeds
    // it by at most 0.1.
    Box3d b = e->bBox();
    EXPECT_GE(b.x1(), 3.0);
    EXPECT_LE(b.x1(), 3.1 + 1e-9);
    EXPECT_LE(b.x0(), -3.0);
    EXPECT_GE(b.x0(), -3.1 - 1e-9);
    EXPECT_GE(b.y1(), 2.0);
    EXPECT_LE(b.y1(), 2.1 + 1e-9);
    EXPECT_NEAR(b.z0(), -0.1, 1e-9);
    for (int i = 0; i < 100; ++i) {
        Pt3d p;
        e->eval(2 * kPi * i / 100, p);
        EXPECT_TRUE(isPtInBox(b, p));
    }

    // Length: the chord polygon whose step follows the largest curvature
    // deviates by about the model tolerance from the curve on each chord,
    // so it falls short by less than 1e-3 of the length; OpenCASCADE's
    // integration is exact to 1e-9.
    Handle(Geom_Ellipse) ge = new Geom_Ellipse(gp_Elips(gp_Ax2(), 3.0, 2.0));
    GeomAdaptor_Curve ad(ge);
    const double ref = GCPnts_AbscissaPoint::Length(ad, 0.0, 2 * kPi, 1e-12);
    EXPECT_NEAR(ref, 15.8654395893, 1e-9);
    const double len = e->length();
    EXPECT_LT(len, ref);
    EXPECT_NEAR(len, ref, 1e-3 * ref);
    What::deleteObj(e);
}

TEST_F(ParamCurve, CirclesAreRecognisedAsArcs)
{
    // Full circle of radius 2 in the xy plane, and a quarter of one tilted
    // out of every coordinate plane and centred away from the origin.
    TestCv* c = make(Shape::Ellipse, 2, 2, 0, 2 * kPi);
    Pt3d C;
    double r = 0;
    ASSERT_EQ(c->isArc(C, r), 1);
    EXPECT_NEAR(r, 2.0, 1e-10);
    EXPECT_NEAR(std::sqrt(sqdist(C, Pt3d(0, 0, 0))), 0.0, 1e-10);

    TestCv* q = make(Shape::TiltedCircle, 1.5, 0, 0, kPi / 2, 1e-9);
    EXPECT_EQ(q->mask(), ParamCv3d::maskPlanar);
    ASSERT_EQ(q->isArc(C, r), 1);
    EXPECT_NEAR(r, 1.5, 1e-9);
    EXPECT_NEAR(C.x, 1.0, 1e-9);
    EXPECT_NEAR(C.y, 2.0, 1e-9);
    EXPECT_NEAR(C.z, 3.0, 1e-9);
    PlaneData pl;
    ASSERT_EQ(q->isPlanarWithCoef(pl), ptPlanar);
    EXPECT_NEAR(std::fabs(pl.normal().y), 0.8, 1e-12);
    EXPECT_NEAR(std::fabs(pl.normal().z), 0.6, 1e-12);
    What::deleteObj(c);
    What::deleteObj(q);
}

TEST_F(ParamCurve, LinesPointsAndUnboundedCurves)
{
    TestCv* s = make(Shape::Segment, 1, -1, 0, 2);
    EXPECT_EQ(s->mask(), ParamCv3d::maskLine);
    EXPECT_EQ(s->isPlanar(), ptStraight);
    EXPECT_EQ(s->nPtTab(pcnDefault), 2);
    EXPECT_EQ(s->nPtTab(pcnShapeTest), 20);
    EXPECT_EQ(s->nPtTab(pcnFine), 25);
    EXPECT_NEAR(s->length(), 2 * std::sqrt(3.0), 1e-12);

    TestCv* p = make(Shape::Point, 4, 5, 0, 1);
    EXPECT_EQ(p->mask(), ParamCv3d::maskDegen);
    EXPECT_EQ(p->isPlanar(), ptDegenerate);
    DblE par;
    ASSERT_EQ(p->ptParE(Pt3d(4, 5, 1), par, 1), stOk);
    EXPECT_EQ(par.error(), DBL_MAX);

    TestCv* inf = new TestCv(Shape::Segment, 1, 0, nullptr);
    What::initObj(inf);
    EXPECT_TRUE(inf->isIntervInfinite());
    EXPECT_EQ(inf->t0(), -DBL_MAX);
    EXPECT_EQ(inf->t1(), DBL_MAX);
    EXPECT_EQ(inf->mask(), 0);
    EXPECT_TRUE(inf->bBox().isInf());
    EXPECT_EQ(inf->isTIn(1e300, Pt3d()), ttInside);
    EXPECT_TRUE(inf->contains(-1e300, 0.0));
    Pt3d a, b;
    EXPECT_EQ(getEnds(*inf, a, b), stNoEnds);
    EXPECT_EQ(gkCvMidPt(*inf, a), stNoMidPoint);
    What::deleteObj(s);
    What::deleteObj(p);
    What::deleteObj(inf);
}

TEST_F(ParamCurve, FastModeGivesAnInfiniteBoxAndAnEndPointMask)
{
    GKFastMode fm;
    fm.enable();
    TestCv* e = make(Shape::Ellipse, 3, 2, 0, 2 * kPi);
    EXPECT_TRUE(e->bBox().isInf());
    EXPECT_EQ(e->mask(), ParamCv3d::maskClosed);
    TestCv* p = make(Shape::Point, 1, 1, 0, 1);
    EXPECT_EQ(p->mask(), ParamCv3d::maskDegen);
    What::deleteObj(e);
    What::deleteObj(p);
}

TEST_F(ParamCurve, TrimKeepsTheErrorAndSetErrorRecomputesOnlyOnAChange)
{
    TestCv* e = make(Shape::Ellipse, 3, 2, 0, 2 * kPi, 1e-4);
    ASSERT_EQ(e->trim(0, kPi / 2), stOk);
    EXPECT_FLOAT_EQ(e->error(), 1e-4f);
    EXPECT_EQ(e->t1(), kPi / 2);
    EXPECT_EQ(e->mask(), ParamCv3d::maskPlanar);

    // A nearly equal error keeps the mask as it is; a different one
    // recomputes it.
    e->setGeneric();
    e->setError(1e-4 * (1 + 1e-9));
    EXPECT_EQ(e->mask(), 0);
    e->setError(2e-4);
    EXPECT_EQ(e->mask(), ParamCv3d::maskPlanar);
    Box3d before = e->bBox();
    e->setError(5000);
    EXPECT_FLOAT_EQ(e->error(), Geom::hugeErrP);
    EXPECT_NEAR(e->bBox().x1() - before.x1(), 1000 - 2e-4, 1e-3);
    What::deleteObj(e);
}

TEST_F(ParamCurve, StaleBoxIsReportedNotFailed)
{
    TestCv* e = make(Shape::Ellipse, 3, 2, 0, 2 * kPi);
    EXPECT_TRUE(e->invariant());
    e->setBBox(10, 11, 10, 11, 10, 11);
    testing::internal::CaptureStdout();
    EXPECT_TRUE(e->invariant());
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("ParamCv3d with wrong bounding box !\n"), std::string::npos);

    testing::internal::CaptureStdout();
    e->print(std::cout);
    const std::string txt = testing::internal::GetCapturedStdout();
    EXPECT_NE(txt.find("interval: "), std::string::npos);
    EXPECT_NE(txt.find("Curva chiusa\n"), std::string::npos);
    What::deleteObj(e);
}

// ---------------------------------------------------------- error bound

TEST_F(ParamCurve, ErrorBoundFollowsBoxesAndCoordinates)
{
    TestCv* e = make(Shape::Ellipse, 3, 2, 0, 2 * kPi, 1e-4);
    // A change below eps moves the bound, not the box.
    Box3d before = e->bBox();
    e->Cv3d::setError(e->error() + 1e-13);
    EXPECT_EQ(e->bBox().x1(), before.x1());

    // Far from the origin the coordinates' resolution exceeds the bound.
    e->error(1e-9);
    e->translBBoxAdjErr(Vect3d(1e6, 0, 0));
    EXPECT_NEAR(e->error(), Zoda::epsP * (1e6 + 3.1 + 1), 1e-12);
    TestCv* inf = new TestCv(Shape::Segment, 1, 0, nullptr, 1e-9);
    What::initObj(inf);
    inf->translBBoxAdjErr(Vect3d(1e6, 0, 0));
    EXPECT_FLOAT_EQ(inf->error(), 1e-9f);

    // Scaling: the 3D bound is capped, the 2D one is not.
    e->error(600);
    e->scaleBBoxErr(2);
    EXPECT_FLOAT_EQ(e->error(), Geom::hugeErrP);
    TestCv2d c2(1, 1, Interval(0, 1));
    c2.error(600);
    Box2d b2;
    c2.getBBox(b2);
    c2.scaleBBoxErr(2);
    EXPECT_FLOAT_EQ(c2.error(), 1200.0f);
    Box2d b2s;
    c2.getBBox(b2s);
    EXPECT_DOUBLE_EQ(b2s.u1(), 2 * b2.u1());

    // The box must be at least twice the bound wide (by the coarse
    // relative comparison); an empty box passes.
    TestCv* p = make(Shape::Ellipse, 3, 2, 0, 2 * kPi, 0.01);
    p->setBBox(0, 0.001, 0, 1, 0, 1);
    EXPECT_FALSE(p->invariant());
    p->error(1e-9);
    p->setBBox(0, 1e-12, 0, 1, 0, 1);
    testing::internal::CaptureStdout();
    EXPECT_TRUE(p->invariant());
    testing::internal::GetCapturedStdout();
    p->error(0.6);
    EXPECT_FALSE(p->invariant());
    What::deleteObj(e);
    What::deleteObj(inf);
    What::deleteObj(p);
}

TEST_F(ParamCurve, WriteFailuresAndDamagedErrors)
{
    TestCv* h = make(Shape::Helix, 1, 0.5, 0, 4 * kPi);
    // Every write position fails with 6000.
    for (int n = 0; n < 12; ++n) {
        kt::BinaryStream bin;
        kt::FailingStream f(bin, n);
        Saver s(&f);
        EXPECT_EQ(h->ParamCv3d::store(&s, 0), stWriteError) << n;
    }
    // A record whose error is negative is damaged: 5004.
    std::vector<unsigned char> bytes = storeCurve(*h);
    // The float error follows the header (13 bytes), id and tag (8), use
    // count (4), box (48) and motion flag (2).
    const size_t at = 13 + 8 + 4 + 48 + 2;
    float e = 0;
    std::memcpy(&e, bytes.data() + at, 4);
    ASSERT_FLOAT_EQ(e, h->error());
    const float neg = -1.0f;
    std::memcpy(bytes.data() + at, &neg, 4);
    kt::BinaryStream bin;
    bin.bytes = bytes;
    Status st;
    LoaderP loader(&bin, st);
    ASSERT_EQ(loader.startLoad(), stOk);
    What* w = readObject(loader.LoaderPtr(), st);
    EXPECT_EQ(st, stReadError);
    if (w) What::delIfUnusd(w);
    What::deleteObj(h);
}

// ------------------------------------------------------------ derivatives

// Closed-form derivatives of the helix (cos t, sin t, t / 2).
Vect3d helixDer(int k, double t)
{
    const double c = std::cos(t), s = std::sin(t);
    switch (k) {
    case 1: return Vect3d(-s, c, 0.5);
    case 2: return Vect3d(-c, -s, 0);
    case 3: return Vect3d(s, -c, 0);
    default: return Vect3d(c, s, 0);
    }
}

double maxDiff(const Vect3d& a, const Vect3d& b) { return (a - b).norm(); }

TEST_F(ParamCurve, HelixDerivativesByCentralDifferences)
{
    // Step h = 0.001 (t1 - t0) = 0.004 pi. Differencing exact second
    // derivatives is second order: D3 is off by at most h^2 |D5| / 6 and D4
    // by h^2 |D6| / 12, both below 3e-5 here. Differencing points (the first
    // and second derivatives declared estimates) loses more: the order-3
    // and order-4 stencils are off by h^2 |D5| / 4 and 5 h^2 |D6| / 12 (the
    // sums of c_j j^5 / 5! and c_j j^6 / 6! over their coefficients).
    TestCv* h = make(Shape::Helix, 1, 0.5, 0, 4 * kPi);
    TestCv* ha = make(Shape::Helix, 1, 0.5, 0, 4 * kPi, Zoda::epsP, 1);
    const double step = 0.001 * 4 * kPi;
    for (double t : {0.3, 2.0, 5.5, 10.0}) {
        Pt3d p;
        Vect3d d[4];
        ASSERT_EQ(h->evalPtDers(t, &p, &d[0], &d[1], &d[2], &d[3]), stOk);
        EXPECT_NEAR(p.x, std::cos(t), 1e-15);
        EXPECT_LT(maxDiff(d[0], helixDer(1, t)), 1e-15);
        EXPECT_LT(maxDiff(d[1], helixDer(2, t)), 1e-15);
        EXPECT_LT(maxDiff(d[2], helixDer(3, t)), step * step / 6 * 1.01);
        EXPECT_LT(maxDiff(d[3], helixDer(4, t)), step * step / 12 * 1.01);

        // Only the third derivative asked: the same value.
        Vect3d d3only;
        ASSERT_EQ(h->evalPtDers(t, nullptr, nullptr, nullptr, &d3only, nullptr), stOk);
        EXPECT_EQ(d3only.x, d[2].x);
        EXPECT_EQ(d3only.z, d[2].z);

        ASSERT_EQ(ha->evalPtDers(t, &p, &d[0], &d[1], &d[2], &d[3]), stOk);
        EXPECT_LT(maxDiff(d[0], helixDer(1, t)), step * step / 6 * 1.01);
        EXPECT_LT(maxDiff(d[1], helixDer(2, t)), step * step / 12 * 1.01);
        EXPECT_LT(maxDiff(d[2], helixDer(3, t)), step * step / 4 * 1.01);
        EXPECT_LT(maxDiff(d[3], helixDer(4, t)), 5 * step * step / 12 * 1.01);

        // The free-standing differences: order 2 differences the exact first
        // derivative, order 3 recurses on it.
        Vect3d g;
        ASSERT_EQ(gkEvalCvDer(*h, t, 2, g), stOk);
        EXPECT_LT(maxDiff(g, helixDer(2, t)), step * step / 6 * 1.01);
        ASSERT_EQ(gkEvalCvDer(*h, t, 3, g), stOk);
        EXPECT_LT(maxDiff(g, helixDer(3, t)), step * step);
    }
    What::deleteObj(h);
    What::deleteObj(ha);
}

TEST_F(ParamCurve, HelixTangentNormalCurvatureAndParameters)
{
    TestCv* h = make(Shape::Helix, 1, 0.5, 0, 4 * kPi);
    EXPECT_EQ(h->mask(), 0);
    EXPECT_EQ(h->isPlanar(), ptNotPlanar);
    EXPECT_NEAR(h->tanLen(1.0), std::sqrt(1.25), 1e-15);
    EXPECT_NEAR(h->minTanLen(), std::sqrt(1.25), 1e-12);
    // Arc length of the helix: sqrt(1.25) per unit of t.
    // The chords (24 of them) fall short by about (k s)^2 / 24 of each
    // arc s: some 6e-4 in all.
    EXPECT_LT(h->length(1.0, 3.0), 2 * std::sqrt(1.25));
    EXPECT_NEAR(h->length(1.0, 3.0), 2 * std::sqrt(1.25), 1e-3);

    for (double t : {0.0, 0.3, 2.0, 5.5, 4 * kPi - 0.1, 4 * kPi}) {
        Pt3d P, Q;
        h->eval(t, P);
        DblE par;
        ASSERT_EQ(h->ptParE(P, par, 1), stOk) << t;
        EXPECT_NEAR(par.value(), t, 1e-9);
        EXPECT_LT(par.error(), 1e-9);
        double tt = -1;
        ASSERT_EQ(h->ptPar(P, tt, 1), stOk);
        EXPECT_NEAR(tt, t, 1e-9);
        EXPECT_EQ(h->isPtOn(P, tt, Q, nullptr), 1);
        EXPECT_TRUE(h->contains(P));

        Vect3d D1;
        Vers3d N;
        ASSERT_EQ(h->evalNorm(t, P, D1, N), stOk);
        EXPECT_NEAR(N.x, -std::cos(t), 1e-12);
        EXPECT_NEAR(N.y, -std::sin(t), 1e-12);

        // Curvature r / (r^2 + c^2) = 0.8 towards the axis.
        Vect3d T, K;
        ASSERT_EQ(evalTangKurv(*h, t, T, K), stOk);
        EXPECT_NEAR(K.x, -0.8 * std::cos(t), 1e-12);
        EXPECT_NEAR(K.y, -0.8 * std::sin(t), 1e-12);
        EXPECT_NEAR(K.z, 0.0, 1e-12);
    }

    Vers3d mid;
    ASSERT_EQ(evalMidTang(*h, mid), stOk);
    EXPECT_NEAR(mid.z, 0.5 / std::sqrt(1.25), 1e-12);
    EXPECT_NEAR(mapToCvDom(Interval(0, 1), *h, 0.25), kPi, 1e-12);

    // A point off the curve is not on it and has no parameter.
    DblE par;
    EXPECT_EQ(h->ptParE(Pt3d(0, 0, 1), par, 1), stPointNotOnCurve);
    EXPECT_FALSE(h->contains(Pt3d(3, 3, 3)));

    // Where a parameter lies against the domain, with the tolerance of P
    // (1e-3 over a tangent length of 1.118).
    Pt3d tolPt(0, 0, 0, 1e-3);
    EXPECT_EQ(h->isTIn(0.0, tolPt), ttAtStart);
    EXPECT_EQ(h->isTIn(-5e-4, tolPt), ttAtStart);
    EXPECT_EQ(h->isTIn(-0.01, tolPt), ttBefore);
    EXPECT_EQ(h->isTIn(0.01, tolPt), ttInside);
    EXPECT_EQ(h->isTIn(4 * kPi, tolPt), ttAtEnd);
    EXPECT_EQ(h->isTIn(4 * kPi + 0.01, tolPt), ttAfter);
    EXPECT_TRUE(h->contains(-0.5, 0.6));
    EXPECT_FALSE(h->contains(-0.5, 0.5));
    What::deleteObj(h);
}

TEST_F(ParamCurve, DistanceFallsBackToTheNearerEnd)
{
    // The segment from (1, 2, 3) to (3, 2, 5) on [0, 2].
    TestCv* s = make(Shape::Segment, 1, 0, 0, 2);
    Pt3d foot;
    double t = -1;
    EXPECT_NEAR(s->minDist(Pt3d(3, 2, 3), &foot, &t, 0), std::sqrt(2.0), 1e-12);
    EXPECT_NEAR(t, 1.0, 1e-12);
    // Feet beyond the ends: the end points, with their parameters.
    EXPECT_NEAR(s->minDist(Pt3d(5, 2, 7), &foot, &t, 0), 2 * std::sqrt(2.0), 1e-12);
    EXPECT_EQ(t, 2.0);
    EXPECT_TRUE(foot == Pt3d(3, 2, 5));
    EXPECT_NEAR(s->minDist(Pt3d(-1, 2, 1), nullptr, &t, 0), 2 * std::sqrt(2.0), 1e-12);
    EXPECT_EQ(t, 0.0);
    // Without the fallback the projection's failure shows.
    EXPECT_EQ(s->minDist(Pt3d(5, 2, 7), nullptr, nullptr, 1), DBL_MAX);
    // The end tolerance of isPtOn: a point just past the end, within its
    // error over the tangent length sqrt 2, is on the curve.
    double tt = 0;
    EXPECT_EQ(s->isPtOnExt(Pt3d(5, 2, 7), tt), 1);
    EXPECT_EQ(tt, 4.0);
    What::deleteObj(s);
}

TEST_F(ParamCurve, StraightAndStationaryPoints)
{
    TestCv* s = make(Shape::Segment, 1, 0, 0, 1);
    Pt3d P;
    Vect3d D1;
    Vers3d N;
    EXPECT_EQ(s->evalNorm(0.5, P, D1, N), stZeroCurvature);

    // (t^2, t^4): the first derivative vanishes at 0 and the curve runs
    // back along itself: no tangent inside the domain, the leaving one at
    // its start.
    TestCv* c = make(Shape::Cusp, 0, 0, -1, 1);
    Vers3d T;
    EXPECT_EQ(evalTangDege(*c, 0.0, T, nullptr), stEvalFailed);
    TestCv* half = make(Shape::Cusp, 0, 0, 0, 1);
    ASSERT_EQ(evalTangDege(*half, 0.0, T, nullptr), stOk);
    EXPECT_NEAR(T.x, 1.0, 1e-6);
    What::deleteObj(s);
    What::deleteObj(c);
    What::deleteObj(half);
}

// ---------------------------------------------------------- polylines

TEST_F(ParamCurve, PolylineOfAnEllipseStaysWithinTheTolerance)
{
    TestCv* e = make(Shape::Ellipse, 3, 2, 0, 2 * kPi);
    const double tol = 1e-3;
    Array<Pt3d> pts;
    int n = 0;
    ASSERT_EQ(e->fitByPolyl(512, n, pts, nullptr, tol), stOk);
    // delta = 2 sqrt(2 tol / 3): 122 points over [0, 2 pi - delta], then
    // the end point.
    EXPECT_EQ(n, 123);
    Pt3d a, b;
    e->eval(0, a);
    e->eval(2 * kPi, b);
    EXPECT_TRUE(pts[0] == a);
    EXPECT_TRUE(pts[n - 1] == b);
    for (int i = 0; i + 1 < n; ++i) {
        EXPECT_LT(distToEllipse(pts[i], 3, 2), 1e-12);
        Pt3d mid((pts[i].x + pts[i + 1].x) / 2, (pts[i].y + pts[i + 1].y) / 2, 0);
        EXPECT_LT(distToEllipse(mid, 3, 2), tol * 1.05) << i;
    }

    // With parameters: ten equal steps subdivided after the turning; the
    // parameters grow and every vertex is the curve's point there.
    Array<double> par;
    ASSERT_EQ(e->fitByPolyl(512, n, pts, &par, tol), stOk);
    EXPECT_EQ(par[0], 0.0);
    EXPECT_NEAR(par[n - 1], 2 * kPi, 1e-12);
    for (int i = 0; i < n; ++i) {
        Pt3d p;
        e->eval(par[i], p);
        EXPECT_TRUE(p == pts[i]);
        if (i) {
            EXPECT_GT(par[i], par[i - 1]);
        }
    }
    for (int i = 0; i + 1 < n; ++i) {
        Pt3d mid((pts[i].x + pts[i + 1].x) / 2, (pts[i].y + pts[i + 1].y) / 2, 0);
        EXPECT_LT(distToEllipse(mid, 3, 2), 1.5 * tol) << i;
    }

    // Eleven points at most: the counts are cut, the ends stay.
    ASSERT_EQ(e->fitByPolyl(11, n, pts, &par, tol), stOk);
    EXPECT_LE(n, 11);
    EXPECT_EQ(par[0], 0.0);
    EXPECT_NEAR(par[n - 1], 2 * kPi, 1e-12);
    What::deleteObj(e);
}

TEST_F(ParamCurve, StraightCurvesGiveTwoPoints)
{
    TestCv* s = make(Shape::Segment, 1, 2, 0.5, 2);
    Array<Pt3d> pts;
    Array<double> par;
    int n = 0;
    ASSERT_EQ(s->fitByPolyl(100, n, pts, &par, 1e-3), stOk);
    ASSERT_EQ(n, 2);
    EXPECT_EQ(par[0], 0.5);
    EXPECT_EQ(par[1], 2.0);
    EXPECT_NEAR(pts[1].x, 3.0, 1e-15);
    // A straight curve whose error exceeds the tolerance takes the sampled
    // path: every step is straight, only the last sample stays a vertex.
    TestCv* loose = make(Shape::Segment, 1, 2, 0.5, 2, 1e-2);
    ASSERT_EQ(loose->fitByPolyl(100, n, pts, &par, 1e-3), stOk);
    ASSERT_EQ(n, 2);
    EXPECT_EQ(par[0], 0.5);
    EXPECT_NEAR(par[1], 2.0, 1e-15);
    What::deleteObj(loose);
    What::deleteObj(s);
}

TEST_F(ParamCurve, LengthOfAUnitHalfCircleFollowsTheChordRule)
{
    // K = 1, delta = 2 sqrt(0.002): 37 points, 36 chords of the angle pi/36.
    Geom::tol(0.001);
    TestCv* c = make(Shape::Ellipse, 1, 1, 0, kPi);
    EXPECT_NEAR(c->length(), 72 * std::sin(kPi / 72), 1e-12);
    TestCv2d c2(1, 1, Interval(0, kPi));
    EXPECT_NEAR(c2.length(), 72 * std::sin(kPi / 72), 1e-12);
    What::deleteObj(c);
}

// ----------------------------------------------------------- 2D curves

TEST_F(ParamCurve, PlanarCurveNormalsCurvatureAndArcs)
{
    TestCv2d left(2, 2, Interval(0, 2 * kPi));
    TestCv2d right(2, -2, Interval(0, 2 * kPi));
    EXPECT_EQ(left.mask(), ParamCv2d::maskClosed);
    for (double t : {0.0, 1.0, 4.0}) {
        Pt2d P;
        Vect2d D1;
        Vers2d N;
        // Counter-clockwise: the left normal points to the centre.
        ASSERT_EQ(left.evalNorm(t, P, D1, N), stOk);
        EXPECT_NEAR(N.x, -std::cos(t), 1e-12);
        EXPECT_NEAR(N.y, -std::sin(t), 1e-12);
        EXPECT_NEAR(left.kurv(t), 0.5, 1e-12);
        // Clockwise: the right normal, still towards the centre.
        ASSERT_EQ(right.evalNorm(t, P, D1, N), stOk);
        EXPECT_NEAR(N.x, -std::cos(t), 1e-12);
        EXPECT_NEAR(N.y, std::sin(t), 1e-12);
        EXPECT_NEAR(right.kurv(t), -0.5, 1e-12);
        Vers2d T;
        Vect2d K;
        ASSERT_EQ(evalTangKurv(right, t, T, K), stOk);
        EXPECT_NEAR(K.x, -0.5 * std::cos(t), 1e-12);
        EXPECT_NEAR(K.y, 0.5 * std::sin(t), 1e-12);
    }
    Pt2d C;
    double r = 0;
    EXPECT_EQ(left.isArc(C, r), 1);
    EXPECT_NEAR(r, 2.0, 1e-10);
    TestCv2d ell(3, 2, Interval(0, 2 * kPi));
    EXPECT_EQ(ell.isArc(C, r), 0);
    EXPECT_EQ(ell.nPtTab(pcnDefault), 20);

    // The parameter of a point and the parameter tests.
    Pt2d P;
    ell.eval(2.5, P);
    DblE par;
    ASSERT_EQ(ell.ptParE(P, par, 1), stOk);
    EXPECT_NEAR(par.value(), 2.5, 1e-9);
    EXPECT_EQ(ell.isTIn(0.0, Pt2d(0, 0, 1e-3)), ttAtStart);
    EXPECT_EQ(ell.isTIn(-0.01, Pt2d(0, 0, 1e-3)), ttBefore);
    EXPECT_EQ(ell.isTIn(2 * kPi + 1e-4, Pt2d(0, 0, 1e-3)), ttAtEnd);
}

TEST_F(ParamCurve, PlanarTrimOfAnAngularDomainIsNormalised)
{
    TestCv2d c(1, 1, AngInterv(0, kPi));
    ASSERT_EQ(c.trim(7.0, 8.0), stOk);
    EXPECT_NEAR(c.t0(), 7.0 - 2 * kPi, 1e-12);
    EXPECT_NEAR(c.t1(), 8.0 - 2 * kPi, 1e-12);
}

// ---------------------------------------------------------- persistence

TEST_F(ParamCurve, StoreLoadStoreIsByteIdentical)
{
    TestCv* h = make(Shape::Helix, 1, 0.5, 0, 4 * kPi, 1e-5);
    TestCv* inf = new TestCv(Shape::Segment, 1, 2, nullptr);
    What::initObj(inf);
    for (TestCv* c : {h, inf}) {
        std::vector<unsigned char> first = storeCurve(*c);
        kt::BinaryStream bin;
        bin.bytes = first;
        Status st;
        LoaderP loader(&bin, st);
        ASSERT_EQ(loader.startLoad(), stOk);
        What* w = readObject(loader.LoaderPtr(), st);
        ASSERT_EQ(st, stOk);
        ASSERT_NE(w, nullptr);
        What::initObj(w);
        ASSERT_EQ(loader.endLoad(), stOk);
        TestCv* back = static_cast<TestCv*>(w);
        EXPECT_EQ(back->mask(), c->mask());
        EXPECT_EQ(back->error(), c->error());
        EXPECT_EQ(back->isIntervInfinite(), c->isIntervInfinite());
        EXPECT_EQ(storeCurve(*back), first);
        What::deleteObj(w);
    }
    What::deleteObj(h);
    What::deleteObj(inf);
}

TEST_F(ParamCurve, PlanarCurveStoreLoadStoreWithAngularDomain)
{
    TestCv2d* c = new TestCv2d(2, 1, AngInterv(0.5, 2.5));
    What::initObj(c);
    ASSERT_TRUE(c->hasAngIntv());
    kt::BinaryStream bin;
    {
        Saver s(&bin);
        s.startSave();
        ASSERT_EQ(c->store(&s, 1), stOk);
        s.endSave();
    }
    const std::vector<unsigned char> first = bin.bytes;
    bin.rewind();
    Status st;
    LoaderP loader(&bin, st);
    ASSERT_EQ(loader.startLoad(), stOk);
    What* w = readObject(loader.LoaderPtr(), st);
    ASSERT_EQ(st, stOk);
    ASSERT_NE(w, nullptr);
    What::initObj(w);
    ASSERT_EQ(loader.endLoad(), stOk);
    TestCv2d* back = static_cast<TestCv2d*>(w);
    EXPECT_TRUE(back->hasAngIntv());
    EXPECT_EQ(back->t0(), 0.5);
    EXPECT_EQ(back->t1(), 2.5);
    EXPECT_EQ(back->mask(), c->mask());
    kt::BinaryStream again;
    {
        Saver s(&again);
        s.startSave();
        ASSERT_EQ(back->store(&s, 1), stOk);
        s.endSave();
    }
    EXPECT_EQ(again.bytes, first);

    // The planar defaults of scaling: nothing changes.
    EXPECT_EQ(c->scale(2.0), stOk);
    EXPECT_EQ(c->t1(), 2.5);
    Geom2d* g = c->scale(Vect2d(1, 2));
    EXPECT_EQ(g, nullptr);
    What::deleteObj(w);
    What::deleteObj(c);
}

TEST_F(ParamCurve, TruncatedRecordsAnswerReadFailures)
{
    TestCv* h = make(Shape::Helix, 1, 0.5, 0, 4 * kPi);
    std::vector<unsigned char> all = storeCurve(*h);
    // Cut the record after the header, inside the box, the domain and the
    // mask: every cut is a read failure, none a crash or a half curve.
    for (size_t cut : {std::size_t(14), std::size_t(30), std::size_t(80), std::size_t(100), all.size() - 20}) {
        kt::BinaryStream bin;
        bin.bytes.assign(all.begin(), all.begin() + static_cast<long>(cut));
        Status st;
        LoaderP loader(&bin, st);
        loader.startLoad();
        st = stOk;
        What* w = readObject(loader.LoaderPtr(), st);
        EXPECT_TRUE(st != stOk || w == nullptr) << cut;
        if (w) What::delIfUnusd(w);
    }
    What::deleteObj(h);
}

// ------------------------------------------------- failed evaluations

TEST_F(ParamCurve, FailedEvaluationsArePassedOn)
{
    // The unit circle, not evaluable beyond t = 2 on [0, 3].
    TestCv* b = make(Shape::Breaking, 2.0, 0, 0, 3);
    Pt3d p;
    Vect3d d[4];
    EXPECT_EQ(b->evalPtDers(1.0, &p, &d[0], &d[1], &d[2], &d[3]), stOk);
    // The stencil of D3 and D4 reaches beyond 2.
    EXPECT_EQ(b->evalPtDers(1.999, &p, &d[0], &d[1], &d[2], &d[3]), stNoConvergence);
    EXPECT_EQ(b->evalPtDers(1.999, &p, &d[0], &d[1], nullptr, nullptr), stOk);
    Vect3d g;
    EXPECT_EQ(gkEvalCvDer(*b, 1.999, 3, g), stNoConvergence);
    Pt3d a, e;
    EXPECT_EQ(getEnds(*b, a, e), stNoConvergence);
    Array<Pt3d> pts(5);
    EXPECT_EQ(evalCvPts(*b, 5, pts, nullptr, 0), stNoConvergence);
    int n = 0;
    Array<double> par;
    EXPECT_NE(b->fitByPolyl(100, n, pts, &par, 1e-3), stOk);
    Vect3d T, K;
    EXPECT_EQ(evalTangKurv(*b, 2.5, T, K), stNoConvergence);
    // No trusted box and no shape flags for a curve that cannot be sampled.
    EXPECT_TRUE(b->bBox().isInf());
    EXPECT_EQ(b->mask(), 0);
    EXPECT_EQ(b->isArc(), 0);
    What::deleteObj(b);
}

} // namespace
