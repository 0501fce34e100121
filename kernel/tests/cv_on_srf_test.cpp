// Curves on surfaces: evaluation against closed forms on a plane and on a
// cylinder, mask and box on a plane, reversal, persistence and the repair
// of older flag bytes.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "kernel/base/box.h"
#include "kernel/base/loader_state.h"
#include "kernel/base/pt2d.h"
#include "kernel/base/pt3d.h"
#include "kernel/base/what.h"
#include "kernel/curves/arc3d.h"
#include "kernel/curves/line2d.h"
#include "kernel/derived/cv_on_srf.h"
#include "kernel/derived/cyl_srf.h"
#include "kernel/surfaces/plane_srf.h"
#include "store_round_trip.h"
#include "test_streams.h"

namespace {

double len(const Vect3d& v) { return std::sqrt(v.sqnorm()); }

CvOnSrf* newCvOnSrf(const ParamCv2d& c, const ParamSrf& s)
{
    CvOnSrf* cv = new CvOnSrf(&c, &s);
    What::initObj(cv);
    return cv;
}

void expectNear(const Vect3d& a, const Vect3d& b, double tol)
{
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

// Gives access to the flag byte, as an older archive could have written it.
class FlaggedCvOnSrf : public CvOnSrf {
public:
    using CvOnSrf::CvOnSrf;
    void setMask(std::uint8_t m) { maskP = m; }
};

} // namespace

// A line of the parameter plane of a cylinder is a helix:
// C(t) = c + r (cos u i + sin u j) + v k, u = u0 + a t, v = v0 + b t.
// Point and derivatives up to the fourth order by both evaluations.
TEST(CvOnSrfEval, HelixOnCylinderMatchesClosedForm)
{
    const Pt3d c(1.0, -2.0, 0.5);
    const double r = 1.75;
    const Vers3d i(1.0, 1.0, 0.0), j(-1.0, 1.0, 0.0);
    const Vect3d k = cross(i, j);
    CylSrf* s = new CylSrf(new Arc3d(c, r, i, j, 0.0, 6.283185307179586, 0.0), -5.0, 5.0, 0);
    What::initObj(s);
    struct Case {
        double u0, v0, ang;
    } cases[] = {{0.3, -1.0, 0.6}, {1.0, 2.0, -1.2}, {2.0, 0.0, 0.0}, {0.5, -3.0, 1.5707963267948966}};
    for (const Case& cs : cases) {
        const Vers2d dir(std::cos(cs.ang), std::sin(cs.ang));
        Line2d line(Pt2d(cs.u0, cs.v0), dir, 2.0, 0.0, 0.0);
        CvOnSrf* cv = newCvOnSrf(line, *s);
        ASSERT_TRUE(cv->invariant());
        const double a = dir.x, b = dir.y;
        for (double t : {0.0, 0.7, 1.3, 2.0}) {
            const double u = cs.u0 + a * t, v = cs.v0 + b * t;
            const Vect3d radial = i * std::cos(u) + j * std::sin(u);
            const Vect3d tang = j * std::cos(u) - i * std::sin(u);
            const Pt3d P = c + radial * r + k * v;
            const Vect3d D1 = tang * (r * a) + k * b;
            const Vect3d D2 = radial * (-r * a * a);
            const Vect3d D3 = tang * (-r * a * a * a);
            const Vect3d D4 = radial * (r * a * a * a * a);
            Pt3d p;
            Vect3d d1, d2;
            ASSERT_EQ(cv->evalCore(t, &p, &d1, &d2), stOk);
            expectNear(p - Pt3d(0, 0, 0), P - Pt3d(0, 0, 0), 1e-12);
            expectNear(d1, D1, 1e-12);
            expectNear(d2, D2, 1e-12);
            Vect3d e1, e2, e3, e4;
            Pt3d q;
            ASSERT_EQ(cv->evalPtDers(t, &q, &e1, &e2, &e3, &e4), stOk);
            expectNear(q - Pt3d(0, 0, 0), P - Pt3d(0, 0, 0), 1e-12);
            expectNear(e1, D1, 1e-12);
            expectNear(e2, D2, 1e-12);
            expectNear(e3, D3, 1e-11);
            expectNear(e4, D4, 1e-10);
            Pt2d uv;
            Vers3d n;
            ASSERT_EQ(cv->evalUV(t, q, uv, n), stOk);
            EXPECT_NEAR(uv.x, u, 1e-14);
            EXPECT_NEAR(uv.y, v, 1e-14);
            EXPECT_NEAR(std::fabs(dot(n, radial)), 1.0, 1e-12);
        }
        What::deleteObj(cv);
    }
    What::deleteObj(s);
}

// On a plane the curve is O + u U + v V; a straight segment is planar and
// straight, its box spanned by the two mapped end points.
TEST(CvOnSrfEval, SegmentOnPlane)
{
    const Pt3d O(1.0, 2.0, 3.0);
    const Vect3d U(0.0, 3.0, 4.0), V(2.0, 0.0, 0.0);
    PlaneSrf* pl = new PlaneSrf(O, U, V);
    What::initObj(pl);
    const Vers3d eu(U), ev(V);
    Line2d line(Pt2d(0.5, 0.25), Vers2d(0.6, 0.8), 1.5, 0.0, 0.0);
    CvOnSrf* cv = newCvOnSrf(line, *pl);
    ASSERT_TRUE(cv->invariant());
    EXPECT_EQ(cv->mask(), ParamCv3d::maskPlanar | ParamCv3d::maskLine);
    EXPECT_EQ(cv->t0(), 0.0);
    EXPECT_EQ(cv->t1(), 1.5);
    for (double t : {0.0, 0.4, 1.5}) {
        Pt3d p;
        Vect3d d1, d2;
        ASSERT_EQ(cv->evalCore(t, &p, &d1, &d2), stOk);
        const Pt3d P = O + eu * (0.5 + 0.6 * t) + ev * (0.25 + 0.8 * t);
        EXPECT_LT(len(p - P), 1e-14);
        expectNear(d1, eu * 0.6 + ev * 0.8, 1e-15);
        expectNear(d2, Vect3d(0, 0, 0), 1e-15);
    }
    Box3d expect;
    expect.sum(O + eu * 0.5 + ev * 0.25);
    expect.sum(O + eu * (0.5 + 0.9) + ev * (0.25 + 1.2));
    // The box grows by the part of the curve's error the plane lacks.
    const double g = cv->error() - pl->error() + 1e-10;
    const Box3d b = cv->bBox();
    EXPECT_NEAR(b.x0(), expect.x0(), g);
    EXPECT_NEAR(b.x1(), expect.x1(), g);
    EXPECT_NEAR(b.y0(), expect.y0(), g);
    EXPECT_NEAR(b.y1(), expect.y1(), g);
    EXPECT_NEAR(b.z0(), expect.z0(), g);
    EXPECT_NEAR(b.z1(), expect.z1(), g);
    EXPECT_LE(b.x0(), expect.x0());
    EXPECT_GE(b.z1(), expect.z1());
    What::deleteObj(cv);
    What::deleteObj(pl);
}

// A sub-range of the parameter-plane curve's interval stays the same piece,
// mirrored, after reversal; a UV curve shared with a copy is left alone.
TEST(CvOnSrfOps, ReverseKeepsSubRangeAndSharedCurve)
{
    PlaneSrf* pl = new PlaneSrf(Pt3d(0, 0, 0), Vect3d(20, 0, 0), Vect3d(0, 20, 0));
    What::initObj(pl);
    Line2d line(Pt2d(1.0, 1.0), Vers2d(1.0, 0.0), 10.0, 0.0, 0.0);
    CvOnSrf* cv = newCvOnSrf(line, *pl);
    ASSERT_EQ(cv->trim(2.0, 3.0), stOk);
    Pt3d a, b;
    ASSERT_EQ(cv->eval(2.0, a), stOk);
    ASSERT_EQ(cv->eval(3.0, b), stOk);
    CvOnSrf* copy = new CvOnSrf(*cv, 1);
    What::initObj(copy);
    ASSERT_EQ(copy->curv(), cv->curv());
    cv->reverse();
    EXPECT_NE(copy->curv(), cv->curv());
    // The reversed line runs over [-10, 0]: the piece is [-3, -2].
    EXPECT_NEAR(cv->t0(), cv->curv()->t1() - 3.0, 1e-14);
    EXPECT_NEAR(cv->t1(), cv->curv()->t1() - 2.0, 1e-14);
    Pt3d ra, rb;
    ASSERT_EQ(cv->eval(cv->t0(), ra), stOk);
    ASSERT_EQ(cv->eval(cv->t1(), rb), stOk);
    EXPECT_LT(len(ra - b), 1e-13);
    EXPECT_LT(len(rb - a), 1e-13);
    Pt3d ca;
    ASSERT_EQ(copy->eval(2.0, ca), stOk);
    EXPECT_LT(len(ca - a), 1e-13);
    What::deleteObj(copy);
    What::deleteObj(cv);
    What::deleteObj(pl);
}

// Store, load, store is byte-identical; two curves on one surface still
// share it; the UV curve and the surface come back in that order.
TEST(CvOnSrfStore, RoundTripKeepsSharing)
{
    CylSrf* s = new CylSrf(new Arc3d(Pt3d(0, 0, 0), 2.0, Vers3d::WorldX(), Vers3d::WorldY(), 0.0, 3.0, 0.0), 0.0,
                           4.0, 0);
    What::initObj(s);
    Line2d l1(Pt2d(0.5, 1.0), Vers2d(0.6, 0.8), 2.0, 0.0, 0.0);
    Line2d l2(Pt2d(1.0, 0.0), Vers2d(0.0, 1.0), 3.0, 0.0, 0.0);
    CvOnSrf* a = newCvOnSrf(l1, *s);
    CvOnSrf* b = newCvOnSrf(l2, *s);
    // The archive keeps use counts: the curves are the surface's only users.
    What::deleteObj(s);
    kt::BinaryStream s1;
    Status st = stOk;
    std::vector<What*> out = kt::roundTrip(s1, {a, b}, st);
    ASSERT_EQ(st, stOk);
    ASSERT_EQ(out.size(), 2u);
    CvOnSrf* la = CvOnSrf::cast(out[0]);
    CvOnSrf* lb = CvOnSrf::cast(out[1]);
    ASSERT_TRUE(la && lb);
    EXPECT_TRUE(la->invariant());
    EXPECT_EQ(la->surf(), lb->surf());
    EXPECT_TRUE(la->curv()->isA(clLine2d));
    EXPECT_TRUE(la->surf()->isA(clCylSrf));
    for (double t : {0.0, 1.1, 2.0}) {
        Pt3d p, q;
        ASSERT_EQ(a->eval(t, p), stOk);
        ASSERT_EQ(la->eval(t, q), stOk);
        EXPECT_EQ(len(p - q), 0.0);
    }
    kt::BinaryStream s2;
    std::vector<What*> again = kt::roundTrip(s2, {la, lb}, st);
    ASSERT_EQ(st, stOk);
    EXPECT_EQ(s1.bytes, s2.bytes);
    for (What* w : out) What::deleteObj(w);
    for (What* w : again) What::deleteObj(w);
    What::deleteObj(a);
    What::deleteObj(b);
}

// A record whose error is below its surface's is refused.
TEST(CvOnSrfStore, ErrorBelowSurfaceIsRefused)
{
    CylSrf* s = new CylSrf(new Arc3d(Pt3d(0, 0, 0), 2.0, Vers3d::WorldX(), Vers3d::WorldY(), 0.0, 3.0, 0.0), 0.0,
                           4.0, 0);
    What::initObj(s);
    s->setError(1e-3);
    Line2d l1(Pt2d(0.5, 1.0), Vers2d(0.6, 0.8), 2.0, 0.0, 0.0);
    CvOnSrf* a = newCvOnSrf(l1, *s);
    a->setError(1e-9);
    kt::BinaryStream buf;
    Status st = stOk;
    std::vector<What*> out = kt::roundTrip(buf, {a}, st);
    EXPECT_EQ(st, stReadError);
    EXPECT_TRUE(out.empty());
    What::deleteObj(a);
    What::deleteObj(s);
}

// Older archives could mark a curve degenerate and closed or straight at
// once: the repair drops the degenerate flag, nothing else.
TEST(CvOnSrfStore, RepairClearsImpossibleDegenerateFlag)
{
    PlaneSrf* pl = new PlaneSrf(Pt3d(0, 0, 0), Vect3d(5, 0, 0), Vect3d(0, 5, 0));
    What::initObj(pl);
    Line2d line(Pt2d(1.0, 1.0), Vers2d(1.0, 0.0), 2.0, 0.0, 0.0);
    FlaggedCvOnSrf* cv = new FlaggedCvOnSrf(&line, pl);
    What::initObj(cv);
    const std::uint8_t D = ParamCv3d::maskDegen, L = ParamCv3d::maskLine, C = ParamCv3d::maskClosed,
                       P = ParamCv3d::maskPlanar;
    struct Case {
        std::uint8_t in, out;
    } cases[] = {{D | L | P, L | P}, {D | C, C}, {D | P, D | P}, {L | P, L | P}};
    for (const Case& c : cases) {
        cv->setMask(c.in);
        gkRepairCvOnSrfFlags(cv);
        EXPECT_EQ(cv->mask(), c.out);
    }
    What::deleteObj(cv);
    What::deleteObj(pl);
}

// Replacing the parameter-plane curve takes a copy with its interval;
// trimming both keeps them in step.
TEST(CvOnSrfOps, ReplaceAndTrimCurve)
{
    PlaneSrf* pl = new PlaneSrf(Pt3d(0, 0, 0), Vect3d(20, 0, 0), Vect3d(0, 20, 0));
    What::initObj(pl);
    Line2d l1(Pt2d(1.0, 1.0), Vers2d(1.0, 0.0), 10.0, 0.0, 0.0);
    Line2d l2(Pt2d(2.0, 3.0), Vers2d(0.0, 1.0), 4.0, 0.0, 1.0);
    CvOnSrf* cv = newCvOnSrf(l1, *pl);
    cv->curv(&l2);
    EXPECT_NE(cv->curv(), &l2);
    EXPECT_EQ(cv->t0(), 1.0);
    EXPECT_EQ(cv->t1(), 4.0);
    EXPECT_TRUE(cv->invariant());
    ASSERT_EQ(cv->trimCv2dToo(2.0, 3.0), stOk);
    EXPECT_EQ(cv->curv()->t0(), 2.0);
    EXPECT_EQ(cv->curv()->t1(), 3.0);
    EXPECT_EQ(cv->t0(), 2.0);
    EXPECT_EQ(cv->t1(), 3.0);
    Pt3d p;
    ASSERT_EQ(cv->eval(2.5, p), stOk);
    EXPECT_LT(len(p - Pt3d(2.0, 5.5, 0.0)), 1e-14);
    What::deleteObj(cv);
    What::deleteObj(pl);
}
