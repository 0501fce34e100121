// The cylinder: evaluation against the closed form and OpenCASCADE, the
// reversal flag, box and mask, edges, sharing under transformations and
// persistence.
#include <gtest/gtest.h>

#include <Geom_CylindricalSurface.hxx>
#include <gp_Ax3.hxx>

#include <cmath>
#include <random>
#include <vector>

#include "kernel/base/box.h"
#include "kernel/base/loader.h"
#include "kernel/base/pt_uv.h"
#include "kernel/base/saver.h"
#include "kernel/base/transf3d.h"
#include "kernel/base/what.h"
#include "kernel/curves/arc3d.h"
#include "kernel/derived/cyl_srf.h"
#include "kernel/surfaces/rul_srf.h"
#include "store_round_trip.h"
#include "test_streams.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double k2Pi = 6.283185307179586;

double len(const Vect3d& v) { return std::sqrt(v.sqnorm()); }

CylSrf* newCyl(const Pt3d& c, double r, const Vers3d& i, const Vers3d& j, double t0, double t1, double v0, double v1,
               int rev)
{
    Arc3d* arc = new Arc3d(c, r, i, j, t0, t1, 0.0);
    CylSrf* s = new CylSrf(arc, v0, v1, rev);
    What::initObj(s);
    return s;
}

} // namespace

// Point and derivatives up to the fourth order against the closed form and
// against Geom_CylindricalSurface::D2 on the same frame, 1000 random frames
// (absolute 1e-13; coordinates below 40).
TEST(CylSrfEval, RandomFramesMatchClosedFormAndOcc)
{
    std::mt19937 rng(160);
    std::uniform_real_distribution<double> u(-1.0, 1.0), ur(0.1, 5.0), uu(-k2Pi, k2Pi), uv(-20.0, 20.0);
    for (int n = 0; n < 1000; ++n) {
        Vect3d x, y;
        do {
            x = Vect3d(u(rng), u(rng), u(rng));
            y = Vect3d(u(rng), u(rng), u(rng));
        } while (x.norm() < 0.1 || cross(x, y).norm() < 0.1);
        const Vers3d i(x);
        const Vers3d j(cross(cross(i, y), i));
        const double r = ur(rng);
        const Pt3d c(5 * u(rng), 5 * u(rng), 5 * u(rng));
        const int rev = n % 2;
        CylSrf* s = newCyl(c, r, i, j, 0.0, k2Pi, -5.0, 5.0, rev);
        ASSERT_TRUE(s->invariant());
        const Vers3d k(rev ? -cross(i, j) : cross(i, j));
        const double pu = uu(rng), pv = uv(rng);
        Pt3d p;
        Vect3d d1[2], d2[3], d3[4], d4[5];
        ASSERT_EQ(s->evalPtDers(Pt2d(pu, pv), p, d1, d2, d3, d4), stOk);
        const Vect3d rad = (i * std::cos(pu) + j * std::sin(pu)) * r;
        const Vect3d tan = (j * std::cos(pu) - i * std::sin(pu)) * r;
        EXPECT_LT(len(p - (c + rad + k * pv)), 1e-13);
        EXPECT_LT(len(d1[0] - tan), 1e-13);
        EXPECT_LT(len(d1[1] - k), 1e-15);
        EXPECT_LT(len(d2[0] + rad), 1e-13);
        EXPECT_EQ(len(d2[1]) + len(d2[2]), 0.0);
        EXPECT_LT(len(d3[0] + tan), 1e-13);
        EXPECT_EQ(len(d3[1]) + len(d3[2]) + len(d3[3]), 0.0);
        EXPECT_LT(len(d4[0] - rad), 1e-13);
        Vers3d nrm;
        ASSERT_EQ(s->evalCore(Pt2d(pu, pv), nullptr, &nrm, nullptr, nullptr, nullptr, nullptr, nullptr), stOk);
        EXPECT_LT(len(nrm - Vers3d(cross(tan, k))), 1e-13);
        // The same surface in OpenCASCADE: right-handed frame (k, i).
        Handle(Geom_CylindricalSurface) oc = new Geom_CylindricalSurface(
            gp_Ax3(gp_Pnt(c.x, c.y, c.z), gp_Dir(k.x, k.y, k.z), gp_Dir(i.x, i.y, i.z)), r);
        // With rev the OpenCASCADE u runs the other way round.
        const double ou = rev ? -pu : pu;
        gp_Pnt op;
        gp_Vec ou1, ov1, ouu, ovv, ouv;
        oc->D2(ou, pv, op, ou1, ov1, ouu, ovv, ouv);
        const double su = rev ? -1.0 : 1.0;
        EXPECT_LT(len(p - Pt3d(op.X(), op.Y(), op.Z())), 1e-13) << n;
        EXPECT_LT(len(d1[0] - Vect3d(ou1.X(), ou1.Y(), ou1.Z()) * su), 1e-13) << n;
        EXPECT_LT(len(d1[1] - Vect3d(ov1.X(), ov1.Y(), ov1.Z())), 1e-13) << n;
        EXPECT_LT(len(d2[0] - Vect3d(ouu.X(), ouu.Y(), ouu.Z())), 1e-13) << n;
        What::deleteObj(s);
    }
}

TEST(CylSrfOps, DefaultReversalBoxMaskAndEdges)
{
    CylSrf def;
    EXPECT_TRUE(def.invariant());
    EXPECT_TRUE(def.isClosedU());
    EXPECT_DOUBLE_EQ(def.length(), 10.0);

    // A half cylinder is open in u and boxes the half circle swept along v.
    CylSrf* half = newCyl(Pt3d(1, 2, 3), 2.0, Vers3d::WorldX(), Vers3d::WorldY(), 0.0, kPi, -1.0, 4.0, 0);
    EXPECT_FALSE(half->isClosedU());
    const Box3d b = half->bBox();
    EXPECT_NEAR(b.x0(), -1.0, 1e-9);
    EXPECT_NEAR(b.x1(), 3.0, 1e-9);
    EXPECT_NEAR(b.y0(), 2.0, 1e-9);
    EXPECT_NEAR(b.y1(), 4.0, 1e-9);
    EXPECT_NEAR(b.z0(), 2.0, 1e-9);
    EXPECT_NEAR(b.z1(), 7.0, 1e-9);
    // Reversed: P(u, 0) unchanged, the axis and the normal turned.
    CylSrf* rev = newCyl(Pt3d(1, 2, 3), 2.0, Vers3d::WorldX(), Vers3d::WorldY(), 0.0, kPi, -1.0, 4.0, 1);
    Pt3d p, q;
    Vers3d n1, n2;
    half->evalCore(Pt2d(0.5, 0.0), &p, &n1, nullptr, nullptr, nullptr, nullptr, nullptr);
    rev->evalCore(Pt2d(0.5, 0.0), &q, &n2, nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_LT(len(p - q), 1e-15);
    EXPECT_LT(len(n1 + n2), 1e-15);
    EXPECT_LT(len(rev->versAxis(1) + Vect3d(0, 0, 1)), 1e-15);

    // The four edges close one loop round the domain.
    Pt3d prevEnd;
    for (int e = 0; e < 4; ++e) {
        ParamCv3d* cv = half->creaOrigEdge(e);
        ASSERT_NE(cv, nullptr) << e;
        What::initObj(cv);
        Pt3d s0, s1;
        cv->eval(cv->t0(), s0);
        cv->eval(cv->t1(), s1);
        if (e > 0) {
            EXPECT_LT(len(s0 - prevEnd), 1e-12) << e;
        }
        prevEnd = s1;
        What::deleteObj(cv);
    }
    Pt3d corner;
    half->evalCore(Pt2d(0.0, -1.0), &corner, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_LT(len(prevEnd - corner), 1e-12);
    EXPECT_EQ(half->creaOrigEdge(4), nullptr);
    What::deleteObj(half);
    What::deleteObj(rev);
}

// A mirror toggles the record's flag, a rotation does not; scaling a record
// shared by two cylinders scales it once.
TEST(CylSrfOps, TransformsAndSharedScaling)
{
    CylSrf* a = newCyl(Pt3d(0, 0, 0), 1.0, Vers3d::WorldX(), Vers3d::WorldY(), 0.0, k2Pi, 0.0, 2.0, 0);
    CylSrf* b = new CylSrf(*a, 1);
    What::initObj(b);
    EXPECT_EQ(a->dat(), b->dat());
    {
        GKTransfSharedObjs pass;
        EXPECT_EQ(a->scale(2.0), stOk);
        EXPECT_EQ(b->scale(2.0), stOk);
        EXPECT_EQ(const_cast<CylSrfData*>(a->dat())->scale(2.0), stRefused);
    }
    EXPECT_DOUBLE_EQ(a->radius(), 2.0);
    EXPECT_DOUBLE_EQ(a->length(), 4.0);
    EXPECT_DOUBLE_EQ(b->length(), 4.0);
    Status st = stOk;
    EXPECT_EQ(a->dat()->scale(Vect3d(1, 2, 1), &st), nullptr);
    EXPECT_EQ(st, stFailure);

    const Transf3d mirror(Vect3d(1, 0, 0), Vect3d(0, 1, 0), Vect3d(0, 0, -1), Pt3d(0, 0, 0));
    a->transf(mirror);
    EXPECT_EQ(a->isReversed(), 1);
    EXPECT_EQ(b->isReversed(), 1);
    What::deleteObj(a);
    What::deleteObj(b);
}

// Store, load, store is byte-identical and keeps the record shared; a
// record whose arc reference names another class is refused.
TEST(CylSrfStore, RoundTripShared)
{
    CylSrf* a = newCyl(Pt3d(1, 2, 3), 1.5, Vers3d::WorldX(), Vers3d::WorldZ(), 0.5, 3.0, -1.0, 2.0, 1);
    CylSrf* b = new CylSrf(*a, 1);
    What::initObj(b);
    kt::BinaryStream s1;
    Status st = stOk;
    std::vector<What*> out = kt::roundTrip(s1, {a, b}, st);
    ASSERT_EQ(st, stOk);
    ASSERT_EQ(out.size(), 2u);
    CylSrf* la = CylSrf::cast(out[0]);
    CylSrf* lb = CylSrf::cast(out[1]);
    ASSERT_TRUE(la && lb);
    EXPECT_EQ(la->dat(), lb->dat());
    EXPECT_EQ(la->isReversed(), 1);
    EXPECT_TRUE(la->invariant());
    Pt3d p, q;
    a->evalCore(Pt2d(1.0, 0.5), &p, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    la->evalCore(Pt2d(1.0, 0.5), &q, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(len(p - q), 0.0);
    kt::BinaryStream s2;
    std::vector<What*> again = kt::roundTrip(s2, {la, lb}, st);
    ASSERT_EQ(st, stOk);
    EXPECT_EQ(s1.bytes, s2.bytes);
    for (What* w : out) What::deleteObj(w);
    for (What* w : again) What::deleteObj(w);
    What::deleteObj(a);
    What::deleteObj(b);
}

// A record with an impossible flag is refused when loaded.
TEST(CylSrfStore, BrokenRecordIsRefused)
{
    CylSrf* a = newCyl(Pt3d(0, 0, 0), 1.0, Vers3d::WorldX(), Vers3d::WorldY(), 0.0, 1.0, 0.0, 1.0, 0);
    const_cast<CylSrfData*>(a->dat())->reversed = 2;
    kt::BinaryStream s;
    Status st = stOk;
    std::vector<What*> out = kt::roundTrip(s, {a}, st);
    EXPECT_EQ(st, stReadError);
    EXPECT_TRUE(out.empty());
    What::deleteObj(a);
}

TEST(CylSrfOps, TrimAndVectorScale)
{
    CylSrf* a = newCyl(Pt3d(1, 1, 1), 2.0, Vers3d::WorldX(), Vers3d::WorldY(), 0.0, 3.0, 1.0, 2.0, 0);
    EXPECT_EQ(a->trimOrExt(Box2d(0.0, 6.2831863, 0.0, 1.0), 0), stTrimFailed);
    EXPECT_EQ(a->getUVBox(0).u1(), 3.0);
    EXPECT_EQ(a->trimOrExt(Box2d(0.5, 0.5 + k2Pi, -1.0, 4.0), 0), stOk);
    EXPECT_TRUE(a->invariant());
    EXPECT_DOUBLE_EQ(a->length(), 5.0);
    EXPECT_EQ(a->trimOrExt(Box2d(0.5, 2.0, 0.0, 4.0), 0), stOk);
    EXPECT_TRUE(a->invariant());
    EXPECT_FALSE(a->isClosedU());

    Status st = stFailure;
    Geom3d* g = a->scale(Vect3d(1, 1, 3), &st);
    ASSERT_NE(g, nullptr);
    What::initObj(g);
    CylSrf* s = CylSrf::cast(g);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(st, stOk);
    EXPECT_DOUBLE_EQ(s->length(), 12.0);
    Pt3d p, q;
    a->evalCore(Pt2d(1.0, 2.0), &p, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    s->evalCore(Pt2d(1.0, 6.0), &q, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_LT(len(q - Pt3d(p.x, p.y, 3 * p.z)), 1e-13);
    What::deleteObj(g);

    g = a->scale(Vect3d(2, 2, 2), &st);
    ASSERT_NE(g, nullptr);
    What::initObj(g);
    ASSERT_NE(CylSrf::cast(g), nullptr);
    EXPECT_DOUBLE_EQ(CylSrf::cast(g)->radius(), 4.0);
    What::deleteObj(g);

    // Stretched across the axis: a ruled surface whose points, stretched
    // back, lie on the cylinder.
    g = a->scale(Vect3d(2, 1, 1), &st);
    ASSERT_NE(g, nullptr);
    What::initObj(g);
    EXPECT_EQ(st, stOk);
    RulSrf* r = RulSrf::cast(g);
    ASSERT_NE(r, nullptr);
    const Box2d rd = r->domain();
    for (int i = 0; i <= 4; ++i)
        for (int j = 0; j <= 4; ++j) {
            Pt3d q;
            r->evalCore(Pt2d(rd.u0() + (rd.u1() - rd.u0()) * i / 4, rd.v0() + (rd.v1() - rd.v0()) * j / 4), &q,
                        nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
            EXPECT_NEAR(std::hypot(q.x / 2 - 1, q.y - 1), 2.0, 1e-12);
        }
    What::deleteObj(g);
    What::deleteObj(a);
}

// Points of the surface come back at their UV parameters, across the seam
// of a full cylinder too; a point off the cylinder is refused with check.
TEST(CylSrfOps, PointInversion)
{
    const Vers3d i(Vers3d(1, 1, 0)), j(Vers3d(-1, 1, 1));
    const Vers3d jj(cross(cross(i, j), i));
    for (int rev = 0; rev < 2; ++rev) {
        CylSrf* s = newCyl(Pt3d(1, 2, 3), 1.5, i, jj, 1.0, 1.0 + k2Pi, -2.0, 3.0, rev);
        const double u0 = s->getUVBox(0).u0();
        EXPECT_NEAR(s->getUVBox(0).u1() - u0, k2Pi, 1e-12);
        for (double du : {0.1, 1.5, 4.0, 6.0}) {
            const double u = u0 + du;
            for (double v : {-1.5, 0.0, 2.0}) {
                Pt3d p;
                s->evalCore(Pt2d(u, v), &p, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
                PtUV uv;
                ASSERT_EQ(s->ptPar(p, uv, 1), stOk);
                EXPECT_NEAR(uv.u(), u, 1e-12) << rev;
                EXPECT_NEAR(uv.v(), v, 1e-12) << rev;
            }
        }
        Pt3d p;
        s->evalCore(Pt2d(u0 + 2.0, 1.0), &p, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
        Vers3d n;
        s->evalCore(Pt2d(u0 + 2.0, 1.0), nullptr, &n, nullptr, nullptr, nullptr, nullptr, nullptr);
        PtUV uv;
        EXPECT_EQ(s->ptPar(p + n * 1e-3, uv, 1), stPointNotOnSurface);
        ASSERT_EQ(s->ptPar(p + n * 1e-3, uv, 0), stOk);
        EXPECT_NEAR(uv.u(), u0 + 2.0, 1e-12);
        What::deleteObj(s);
    }
}
