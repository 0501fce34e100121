// Coons surfaces: reproduction of a cylinder and of a plane, the sides at
// the boundary, ordering of the sides, the three-sided patch, exact first
// derivatives, the five-entry corner cache, the stored record and the
// check of resolved ids.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "containers/llist.h"
#include "kernel/base/aux_eval_caches.h"
#include "kernel/base/gk_init.h"
#include "kernel/base/loader.h"
#include "kernel/base/pt2d.h"
#include "kernel/base/pt3d.h"
#include "kernel/base/saver.h"
#include "kernel/base/what.h"
#include "kernel/curves/arc3d.h"
#include "kernel/curves/line2d.h"
#include "kernel/curves/line3d.h"
#include "kernel/derived/coons_srf.h"
#include "kernel/derived/cyl_srf.h"
#include "kernel/nurbs/cpnt_cv3d.h"
#include "kernel/surfaces/plane_srf.h"
#include "store_round_trip.h"
#include "test_streams.h"

namespace {

constexpr double kHalfPi = 1.5707963267948966;
constexpr double kEps = 2.220446049250313e-12;

template <class T> T* held(T* p)
{
    What::initObj(p);
    return p;
}

double dist(const Pt3d& a, const Pt3d& b) { return (a - b).norm(); }

Pt3d at(const ParamSrf& s, double u, double v)
{
    Pt3d P;
    EXPECT_EQ(s.eval(Pt2d(u, v), P), stOk);
    return P;
}

// A quarter cylinder of radius r about z, height h: (r cos a, r sin a, z).
struct Cylinder {
    explicit Cylinder(double r = 2.0, double h = 3.0) : r(r), h(h)
    {
        cyl = held(new CylSrf(new Arc3d(Pt3d(0, 0, 0), r, Vers3d(1, 0, 0), Vers3d(0, 1, 0), 0.0, kHalfPi, 0.0), 0.0,
                              h, 0));
        bottom = held(new Arc3d(Pt3d(0, 0, 0), r, Vers3d(1, 0, 0), Vers3d(0, 1, 0), 0.0, kHalfPi, 0.0));
        top = held(new Arc3d(Pt3d(0, 0, h), r, Vers3d(1, 0, 0), Vers3d(0, 1, 0), 0.0, kHalfPi, 0.0));
        right = held(new Line3d(Pt3d(0, r, 0), Pt3d(0, r, h), kEps, 0.0));
    }
    ~Cylinder()
    {
        for (What* w : std::vector<What*>{cyl, bottom, top, right}) What::deleteObj(w);
    }
    // Side 0 on the cylinder (the ruling at angle 0), the others 3D curves.
    CoonsSrf* oneSurface() const
    {
        Line2d l(Pt2d(0, 0), Pt2d(0, h), kEps, 0.0);
        return held(new CoonsSrf(cyl, &l, right, bottom, top, 1));
    }
    // All four sides on the cylinder.
    CoonsSrf* fourSurfaces() const
    {
        Line2d l0(Pt2d(0, 0), Pt2d(0, h), kEps, 0.0), l1(Pt2d(kHalfPi, h), Pt2d(kHalfPi, 0), kEps, 0.0);
        Line2d l2(Pt2d(kHalfPi, 0), Pt2d(0, 0), kEps, 0.0), l3(Pt2d(0, h), Pt2d(kHalfPi, h), kEps, 0.0);
        const ParamSrf* s[4] = {cyl, cyl, cyl, cyl};
        const ParamCv2d* c[4] = {&l0, &l1, &l2, &l3};
        const short ver[4] = {1, 1, 1, 1};
        return held(new CoonsSrf(s, c, ver));
    }
    void expectOnCylinder(const ParamSrf& s) const
    {
        for (int i = 0; i <= 10; ++i)
            for (int j = 0; j <= 10; ++j) {
                const double u = i / 10.0, v = j / 10.0;
                const Pt3d P = at(s, u, v);
                EXPECT_NEAR(std::hypot(P.x, P.y), r, 1e-12) << u << " " << v;
                EXPECT_NEAR(P.z, v * h, 1e-12) << u << " " << v;
                EXPECT_NEAR(std::atan2(P.y, P.x), u * kHalfPi, 1e-12) << u << " " << v;
            }
    }
    double r, h;
    CylSrf* cyl;
    Arc3d *bottom, *top;
    Line3d* right;
};

// The corner cache is process-wide: every test starts with it registered
// (so that changes of a patch reach it) and empty.
class CoonsPatch : public ::testing::Test {
protected:
    void SetUp() override
    {
        gkInit();
        for (int k = 0; k < AuxCoonsEval::maxEntries; ++k) AuxCoonsEval::instance().entry(k).owner = nullptr;
    }
};
using CoonsStore = CoonsPatch;

}  // namespace

// A patch bounded by two arcs and two rulings of a cylinder reproduces the
// cylinder, whether one side or all four lie on it.
TEST_F(CoonsPatch, ReproducesCylinder)
{
    Cylinder c;
    CoonsSrf* one = c.oneSurface();
    CoonsSrf* four = c.fourSurfaces();
    EXPECT_TRUE(one->invariant());
    EXPECT_TRUE(four->invariant());
    c.expectOnCylinder(*one);
    c.expectOnCylinder(*four);
    What::deleteObj(one);
    What::deleteObj(four);
}

// The exact first derivatives agree with central differences of the points
// (Gregory twists of four surface sides included) and give the normal.
TEST_F(CoonsPatch, FirstDerivativesMatchDifferences)
{
    Cylinder c;
    // A plane side with curved 3D sides, and the four-surface cylinder.
    PlaneSrf* pl = held(new PlaneSrf(Pt3d(0, 0, 0), Vect3d(1, 0, 0), Vect3d(0, 1, 0)));
    Line2d l0(Pt2d(0, 0), Pt2d(0, 2), kEps, 0.0);
    Arc3d* a1 = held(new Arc3d(Pt3d(2, 1, 0), 1.0, Vers3d(0, -1, 0), Vers3d(1, 0, 0), 0.0, 3.141592653589793, 0.0));
    Line3d* s1 = held(new Line3d(Pt3d(0, 0, 0), Pt3d(2, 0, 0), kEps, 0.0));
    Line3d* s3 = held(new Line3d(Pt3d(0, 2, 0), Pt3d(2, 2, 0), kEps, 0.0));
    CoonsSrf* flat = held(new CoonsSrf(pl, &l0, a1, s1, s3, 1));
    CoonsSrf* four = c.fourSurfaces();
    for (const CoonsSrf* s : {flat, four}) {
        const double h = 1e-6;
        for (double u : {0.0, 0.2, 0.5, 0.9})
            for (double v : {0.1, 0.5, 1.0}) {
                Pt3d P;
                Vers3d N;
                Vect3d pu, pv;
                ASSERT_EQ(s->eval(Pt2d(u, v), P, N, pu, pv), stOk);
                const Vect3d du = (at(*s, u + h, v) - at(*s, u - h, v)) / (2 * h);
                const Vect3d dv = (at(*s, u, v + h) - at(*s, u, v - h)) / (2 * h);
                EXPECT_LT((pu - du).norm(), 1e-7) << u << " " << v;
                EXPECT_LT((pv - dv).norm(), 1e-7) << u << " " << v;
                EXPECT_NEAR(dot(N, pu), 0.0, 1e-9);
            }
    }
    // The flat patch stays in its plane and reproduces its sides.
    for (int i = 0; i <= 8; ++i)
        for (int j = 0; j <= 8; ++j) EXPECT_NEAR(at(*flat, i / 8.0, j / 8.0).z, 0.0, 1e-12);
    for (double x : {0.0, 0.3, 1.0}) {
        Pt3d q;
        EXPECT_LT(dist(at(*flat, 0, x), Pt3d(0, 2 * x, 0)), 1e-12);
        a1->evalCore(a1->t0() + x * (a1->t1() - a1->t0()), &q, nullptr, nullptr);
        EXPECT_LT(dist(at(*flat, 1, x), q), 1e-12);
        EXPECT_LT(dist(at(*flat, x, 0), Pt3d(2 * x, 0, 0)), 1e-12);
        EXPECT_LT(dist(at(*flat, x, 1), Pt3d(2 * x, 2, 0)), 1e-12);
    }
    for (What* w : std::vector<What*>{flat, four, pl, a1, s1, s3}) What::deleteObj(w);
}

// Sides given in another order and direction are reordered: the same
// surface results.
TEST_F(CoonsPatch, InitOrdersAndOrientsSides)
{
    Cylinder c;
    CoonsSrf* ref = c.oneSurface();
    Arc3d* topRev = held(static_cast<Arc3d*>(c.top->clone(0)));
    topRev->reverse();
    Line3d* rightRev = held(static_cast<Line3d*>(c.right->clone(0)));
    rightRev->reverse();
    Line2d l(Pt2d(0, 0), Pt2d(0, c.h), kEps, 0.0);
    struct Order {
        const ParamCv3d *a, *b, *d;
    } orders[] = {{topRev, c.bottom, rightRev}, {c.bottom, rightRev, topRev}, {rightRev, topRev, c.bottom}};
    for (const Order& o : orders) {
        CoonsSrf* s = held(new CoonsSrf(c.cyl, &l, o.a, o.b, o.d, 1));
        for (double u : {0.0, 0.4, 1.0})
            for (double v : {0.0, 0.7, 1.0}) EXPECT_LT(dist(at(*s, u, v), at(*ref, u, v)), 1e-12);
        What::deleteObj(s);
    }
    for (What* w : std::vector<What*>{ref, topRev, rightRev}) What::deleteObj(w);
}

// The edges run once around the domain, taken from the sides (a surface
// side as a curve on its surface).
TEST_F(CoonsPatch, EdgesFromTheSides)
{
    Cylinder c;
    for (CoonsSrf* s : {c.oneSurface(), c.fourSurfaces()}) {
        const Pt3d corner[4] = {Pt3d(2, 0, 0), Pt3d(0, 2, 0), Pt3d(0, 2, 3), Pt3d(2, 0, 3)};
        for (int e = 0; e < 4; ++e) {
            ParamCv3d* cv = s->creaOrigEdge(e);
            ASSERT_NE(cv, nullptr);
            Pt3d a, b;
            cv->evalCore(cv->t0(), &a, nullptr, nullptr);
            cv->evalCore(cv->t1(), &b, nullptr, nullptr);
            EXPECT_LT(dist(a, corner[e]), 1e-12) << e;
            EXPECT_LT(dist(b, corner[(e + 1) % 4]), 1e-12) << e;
            What::delIfUnusd(cv);
        }
        // The sides themselves are untouched.
        EXPECT_LT(dist(at(*s, 0, 0), corner[0]), 1e-12);
        What::deleteObj(s);
    }
}

// Without side 3 the patch collapses to the corner along v = 1.
TEST_F(CoonsPatch, ThreeSidedPatch)
{
    PlaneSrf* pl = held(new PlaneSrf(Pt3d(0, 0, 0), Vect3d(1, 0, 0), Vect3d(0, 1, 0)));
    Line2d l0(Pt2d(0, 0), Pt2d(0, 2), kEps, 0.0);
    Line3d* s1 = held(new Line3d(Pt3d(2, 0, 0), Pt3d(0, 2, 0), kEps, 0.0));
    Line3d* s2 = held(new Line3d(Pt3d(0, 0, 0), Pt3d(2, 0, 0), kEps, 0.0));
    CoonsSrf* s = held(new CoonsSrf(pl, &l0, s1, s2, nullptr, 1));
    EXPECT_TRUE(s->invariant());
    EXPECT_TRUE(s->isDegenV1());
    for (double u : {0.0, 0.3, 0.8, 1.0}) {
        EXPECT_LT(dist(at(*s, u, 1.0), Pt3d(0, 2, 0)), 1e-12);
        EXPECT_LT(dist(at(*s, u, 0.0), Pt3d(2 * u, 0, 0)), 1e-12);
    }
    EXPECT_NEAR(at(*s, 0.4, 0.6).z, 0.0, 1e-12);
    ParamCv3d* top = s->creaOrigEdge(2);
    ASSERT_NE(top, nullptr);
    EXPECT_TRUE(top->isDegen());
    Pt3d q;
    top->evalCore(top->t0(), &q, nullptr, nullptr);
    EXPECT_LT(dist(q, Pt3d(0, 2, 0)), 1e-12);
    What::delIfUnusd(top);
    for (What* w : std::vector<What*>{s, pl, s1, s2}) What::deleteObj(w);
}

// Scaling two patches that share their sides scales each side once; the
// second patch maps its parameter-plane curve from the plane's domain
// before the scale. A kink of side 2 is a u discontinuity.
TEST_F(CoonsPatch, SharedScaleAndDiscontinuities)
{
    PlaneSrf* pl = held(new PlaneSrf(Pt3d(0, 0, 0), Vect3d(1, 0, 0), Vect3d(0, 1, 0)));
    Line2d l0(Pt2d(0, 0), Pt2d(0, 2), kEps, 0.0);
    Line3d* s1 = held(new Line3d(Pt3d(2, 0, 0), Pt3d(2, 2, 0), kEps, 0.0));
    Array<Pt3d> kink(3);
    kink[0] = Pt3d(0, 0, 0);
    kink[1] = Pt3d(1, 0, 0.5);
    kink[2] = Pt3d(2, 0, 0);
    Array<double> kn(3);
    kn[0] = 0.0;
    kn[1] = 1.0;
    kn[2] = 2.0;
    CPntCv3d* s2 = held(new CPntCv3d(1, kink, kn, nullptr));
    Line3d* s3 = held(new Line3d(Pt3d(0, 2, 0), Pt3d(2, 2, 0), kEps, 0.0));
    CoonsSrf* a = held(new CoonsSrf(pl, &l0, s1, s2, s3, 1));
    CoonsSrf* b = held(new CoonsSrf(*a, 1));
    std::vector<Pt3d> before;
    for (double u : {0.0, 0.3, 1.0})
        for (double v : {0.0, 0.6, 1.0}) before.push_back(at(*a, u, v));
    {
        GKTransfSharedObjs scope;
        EXPECT_EQ(a->scale(2.0), stOk);
        EXPECT_EQ(b->scale(2.0), stOk);
    }
    size_t k = 0;
    for (double u : {0.0, 0.3, 1.0})
        for (double v : {0.0, 0.6, 1.0}) {
            const Pt3d P = before[k++];
            EXPECT_LT(dist(at(*a, u, v), Pt3d(2 * P.x, 2 * P.y, 2 * P.z)), 1e-12) << u << " " << v;
            EXPECT_LT(dist(at(*b, u, v), Pt3d(2 * P.x, 2 * P.y, 2 * P.z)), 1e-12) << u << " " << v;
        }
    List<double> us, vs;
    a->discont(us, vs, static_cast<SharpType>(2));
    ASSERT_EQ(us.length(), 1);
    EXPECT_NEAR(us[0], 0.5, 1e-12);
    EXPECT_EQ(vs.length(), 0);
    for (What* w : std::vector<What*>{a, b, pl, s1, s2, s3}) What::deleteObj(w);
}

// Six patches evaluated in turn (the cache holds five) give what each gives
// alone.
TEST_F(CoonsPatch, CornerCacheRotation)
{
    std::vector<Cylinder*> cyls;
    std::vector<CoonsSrf*> ps;
    for (int k = 0; k < 6; ++k) {
        cyls.push_back(new Cylinder(1.0 + k, 2.0 + k));
        ps.push_back(k % 2 ? cyls[k]->fourSurfaces() : cyls[k]->oneSurface());
    }
    std::vector<Pt3d> alone;
    for (CoonsSrf* p : ps) alone.push_back(at(*p, 0.3, 0.6));
    for (int round = 0; round < 3; ++round)
        for (size_t k = 0; k < ps.size(); ++k) EXPECT_EQ(dist(at(*ps[k], 0.3, 0.6), alone[k]), 0.0);
    for (size_t k = 0; k < ps.size(); ++k) {
        What::deleteObj(ps[k]);
        delete cyls[k];
    }
}

// Store, load, store is byte-identical; shared sides stay shared; 3D-curve
// sides keep sver 1.
TEST_F(CoonsStore, RoundTrip)
{
    CoonsSrf* a = nullptr;
    {
        Cylinder c;
        a = c.oneSurface();
    }
    CoonsSrf* b = held(new CoonsSrf(*a, 1));
    kt::BinaryStream s1;
    Status st = stOk;
    std::vector<What*> out = kt::roundTrip(s1, {a, b}, st);
    ASSERT_EQ(st, stOk);
    CoonsSrf* la = CoonsSrf::cast(out[0]);
    CoonsSrf* lb = CoonsSrf::cast(out[1]);
    ASSERT_TRUE(la && lb);
    EXPECT_TRUE(la->invariant());
    EXPECT_EQ(la->srf(0), lb->srf(0));
    EXPECT_EQ(la->srf(2), lb->srf(2));
    for (int i = 1; i < 4; ++i) EXPECT_EQ(la->ver(i), 1);
    for (double u : {0.0, 0.5, 1.0}) EXPECT_EQ(dist(at(*a, u, 0.25), at(*la, u, 0.25)), 0.0);
    kt::BinaryStream s2;
    std::vector<What*> again = kt::roundTrip(s2, {la, lb}, st);
    ASSERT_EQ(st, stOk);
    EXPECT_EQ(s1.bytes, s2.bytes);
    for (What* w : out) What::deleteObj(w);
    for (What* w : again) What::deleteObj(w);
    What::deleteObj(a);
    What::deleteObj(b);
}

// A side id naming something that is neither a surface (with a curve) nor
// a 3D curve is refused.
TEST_F(CoonsStore, UpdateChecksSideClasses)
{
    Cylinder c;
    CoonsSrf* s = c.oneSurface();
    Line2d* l = held(new Line2d(Pt2d(0, 0), Pt2d(1, 0), kEps, 0.0));
    struct Case {
        unsigned int gid, cid;
    } cases[] = {{8, 0}, {7, 0}, {9, 8}, {7, 7}};  // 7 a plane curve, 8 a cylinder, 9 a 3D line
    for (const Case& k : cases) {
        kt::RecordingStream rec;
        Status st = stOk;
        LoaderP loader(&rec, st);
        loader.oldNewAdd(7, l);
        loader.oldNewAdd(8, c.cyl);
        loader.oldNewAdd(9, c.right);
        LList<unsigned int> ids;
        ids.append(0u);
        ids.append(k.gid);
        ids.append(k.cid);
        CoonsSrf* t = held(new CoonsSrf(*s, 0));
        EXPECT_EQ(t->update(loader.LoaderPtr(), ids), stReadError) << k.gid << " " << k.cid;
        What::deleteObj(t);
        for (What* w : std::vector<What*>{l, c.cyl, c.right}) What::deleteObj(w);
    }
    What::deleteObj(l);
    What::deleteObj(s);
}
