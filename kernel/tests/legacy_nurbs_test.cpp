// NURBS curves and surfaces and the older float records: conversion both
// ways at float precision, the record's structure, trimmed and
// reparameterised curves, the general conversion beyond the limits, and
// damaged records refused with nothing changed.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <random>

#include "kernel/base/box.h"
#include "kernel/base/geom.h"
#include "kernel/legacy/legacy_rs.h"
#include "kernel/nurbs/cpnt_cv2d.h"
#include "kernel/nurbs/cpnt_srf.h"
#include "legacy_test_util.h"

namespace {

double pdist(const Pt3d& a, const Pt3d& b) { return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z)); }

struct Deleter {
    void operator()(What* w) const { What::delIfUnusd(w); }
};
template <class T>
using Own = std::unique_ptr<T, Deleter>;

Own<CPntCv3d> curve(short deg, std::initializer_list<double> knots, int rational, std::mt19937& rng)
{
    std::uniform_real_distribution<double> U(-5.0, 5.0);
    Array<double> k(static_cast<int>(knots.size()));
    int i = 0;
    for (double v : knots) k[i++] = v;
    const int np = k.length() - deg + 1;
    Array<Pt3d> p(np);
    Array<double> w(np);
    for (int j = 0; j < np; ++j) {
        p[j] = Pt3d(U(rng), U(rng), U(rng));
        w[j] = 1.0 + 0.1 * (U(rng) + 5.0);
    }
    return Own<CPntCv3d>(new CPntCv3d(deg, p, k, rational ? &w : nullptr));
}

using lt::recDist;

TEST(LegacyNurbsCurve, RecordStructure)
{
    std::mt19937 rng(3);
    auto bez = curve(3, {0, 0, 0, 1, 1, 1}, 0, rng);
    _cur_s r{};
    ASSERT_EQ(bez->ParamCv3d::yr40get(r), 0);
    EXPECT_EQ(r.type, 0);
    EXPECT_EQ(r.degree, 3);
    EXPECT_EQ(r.cont, 2);
    EXPECT_EQ(r.narc, 1);
    EXPECT_EQ(r.njoint, 2);
    EXPECT_EQ(r.joints[1], 1);
    EXPECT_EQ(r.n, 4);
    EXPECT_EQ(r.dim, 3);
    const float k[6] = {0, 0, 0, 1, 1, 1};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(r.knots[i], k[i]);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(r.points[i][3], 1.0f);

    // A C1 joint and a sharp joint: cont 1, the sharp joint in the table.
    auto mixed = curve(3, {0, 0, 0, 0.3, 0.3, 0.6, 0.6, 0.6, 1, 1, 1}, 1, rng);
    ASSERT_EQ(mixed->ParamCv3d::yr40get(r), 0);
    EXPECT_EQ(r.cont, 1);
    EXPECT_EQ(r.njoint, 3);
    EXPECT_EQ(r.joints[0], 0);
    EXPECT_EQ(r.joints[1], 2);
    EXPECT_EQ(r.joints[2], 3);
    EXPECT_EQ(r.dim, 4);

    // A C2 and a C1 joint: the C2 one is lowered to C1 by one more knot.
    auto lowered = curve(3, {0, 0, 0, 0.3, 0.6, 0.6, 1, 1, 1}, 0, rng);
    ASSERT_EQ(lowered->ParamCv3d::yr40get(r), 0);
    EXPECT_EQ(r.cont, 1);
    EXPECT_EQ(r.n, 8);
    EXPECT_EQ(r.njoint, 2);
    for (double t : {0.0, 0.2, 0.3, 0.45, 0.9, 1.0}) EXPECT_LT(recDist(r, t, *lowered, t), 2e-5);
    // Every handed-out record is one the library accepts.
    const _cur_s keep = r;
    EXPECT_EQ(rcptrim_s(0, 1, &r), 0);
    EXPECT_EQ(std::memcmp(&keep, &r, sizeof r), 0);
}

// Degrees 1-7, polynomial and rational, several multiplicities: the record
// evaluates like the curve, and yr40mod (and the constructor) of it gives
// the curve back within float precision.
TEST(LegacyNurbsCurve, RoundTrips)
{
    std::mt19937 rng(19);
    for (int deg = 1; deg <= 7; ++deg)
        for (int rational = 0; rational < 2; ++rational) {
            nt::CurveData d = nt::randomCurve(rng, deg, 1 + static_cast<int>(rng() % 5), rational, deg);
            Own<CPntCv3d> cv(new CPntCv3d(static_cast<short>(deg), d.pts, d.knots, rational ? &d.w : nullptr));
            const double a = cv->t0(), b = cv->t1();
            _cur_s r{};
            ASSERT_EQ(cv->ParamCv3d::yr40get(r), 0) << deg;
            EXPECT_EQ(r.n, r.narc * r.degree + (r.njoint - r.narc - 1) * r.cont + 1);
            for (int i = 0; i <= 20; ++i) EXPECT_LT(recDist(r, i / 20.0, *cv, a + (b - a) * i / 20.0), 5e-5) << deg;

            Own<CPntCv3d> back(new CPntCv3d(*cv, 0));
            ASSERT_EQ(back->ParamCv3d::yr40mod(r), 0);
            EXPECT_EQ(back->t0(), 0.0);
            EXPECT_EQ(back->t1(), 1.0);
            EXPECT_EQ(back->isRational(), rational);
            EXPECT_TRUE(back->invariant());
            Status st = stFitFailed;
            Own<CPntCv3d> made(new CPntCv3d(r.degree, r.narc, r.n, r.dim, r.knots, r.points, &st));
            EXPECT_EQ(st, 0);
            EXPECT_TRUE(made->invariant());
            for (int i = 0; i <= 20; ++i) {
                Pt3d p, q, m;
                cv->eval(a + (b - a) * i / 20.0, p);
                back->eval(i / 20.0, q);
                made->eval(i / 20.0, m);
                EXPECT_LT(pdist(p, q), 5e-5);
                EXPECT_LT(pdist(p, m), 5e-5);
            }
        }
}

TEST(LegacyNurbsCurve, ReparameterisedAndTrimmed)
{
    std::mt19937 rng(8);
    auto cv = curve(3, {0, 0, 0, 4, 7, 10, 10, 10}, 1, rng);
    Own<CPntCv3d> t(new CPntCv3d(*cv, 0));
    ASSERT_EQ(t->trim(2, 5), 0);
    _cur_s r{};
    ASSERT_EQ(t->ParamCv3d::yr40get(r), 0);
    for (int i = 0; i <= 10; ++i) EXPECT_LT(recDist(r, i / 10.0, *cv, 2 + 0.3 * i), 5e-5);
    // The curve's own knots are not touched.
    EXPECT_EQ(cv->knotsInterval().t1(), 10.0);
    EXPECT_EQ(t->knotsInterval().t1(), 10.0);

    // Knots ending at 1 + 1e-13: no reparameterisation, and the record's
    // end not being exactly 1 sends it to the general conversion, which
    // still hands over the curve (its own parameterisation, same ends).
    auto off = curve(3, {0, 0, 0, 0.5, 1 + 1e-13, 1 + 1e-13, 1 + 1e-13}, 0, rng);
    ASSERT_EQ(off->ParamCv3d::yr40get(r), 0);
    EXPECT_LT(recDist(r, 0.0, *off, 0.0), 1e-4);
    EXPECT_LT(recDist(r, 1.0, *off, 1.0 + 1e-13), 1e-4);
}

TEST(LegacyNurbsCurve, BeyondTheLimitsTakesTheGeneralConversion)
{
    std::mt19937 rng(21);
    nt::CurveData d8 = nt::randomCurve(rng, 8, 2, false);
    nt::CurveData big = nt::randomCurve(rng, 2, 99, false);  // 101 points
    for (nt::CurveData* d : {&d8, &big}) {
        Own<CPntCv3d> cv(new CPntCv3d(static_cast<short>(d->deg), d->pts, d->knots, nullptr));
        _cur_s r{};
        const Status st = cv->ParamCv3d::yr40get(r);
        if (st != 0) continue;  // the fit may refuse; never a record beyond the limits
        EXPECT_LE(r.degree, 7);
        EXPECT_LE(r.n, 100);
    }
}

// Damaged records are refused by yr40mod and the constructor with the
// status of the fault, and the curve keeps its geometry.
TEST(LegacyNurbsCurve, DamagedRecordsRefused)
{
    std::mt19937 rng(66);
    auto cv = curve(3, {0, 0, 0, 0.5, 1, 1, 1}, 1, rng);
    _cur_s good{};
    ASSERT_EQ(cv->ParamCv3d::yr40get(good), 0);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (int iter = 0; iter < 300; ++iter) {
        _cur_s r = good;
        Status want = stYr40BadRecord;
        switch (iter % 8) {
        case 0: r.degree = (iter % 16) ? 8 + static_cast<int>(rng() % 50) : 0, want = stYr40DegreeTooHigh; break;
        case 1: r.n = 101 + static_cast<int>(rng() % 10000), want = stYr40TooManyPoints; break;
        case 2: r.n = -static_cast<int>(rng() % 4), want = stYr40TooManyPoints; break;
        case 3: r.knots[rng() % 7] = nan; break;
        case 4: r.knots[3] = -2.0f; break;  // decreasing
        case 5: r.points[rng() % 5][rng() % 4] = nan; break;
        case 6: r.points[rng() % 5][3] = -0.5f; break;
        case 7: r.dim = 5 + static_cast<int>(rng() % 3); break;
        }
        Own<CPntCv3d> c(new CPntCv3d(*cv, 0));
        EXPECT_EQ(c->ParamCv3d::yr40mod(r), want) << iter;
        _cur_s after{};
        ASSERT_EQ(c->ParamCv3d::yr40get(after), 0);
        EXPECT_EQ(std::memcmp(&after, &good, sizeof good), 0) << iter;
        Status st = stOk;
        Own<CPntCv3d> made(new CPntCv3d(r.degree, r.narc, r.n, r.dim, r.knots, r.points, &st));
        EXPECT_EQ(st, want);
        EXPECT_FALSE(made->invariant());
    }
}

// ---------------------------------------------------------------- 2D

TEST(LegacyNurbsCurve2d, WeightsBoxAndRoundTrip)
{
    Array<Pt2d> p(5);
    for (int i = 0; i < 5; ++i) p[i] = Pt2d(i, (i * 7) % 3);
    Array<double> k(7);
    const double kv[7] = {0, 0, 0, 0.4, 1, 1, 1};
    for (int i = 0; i < 7; ++i) k[i] = kv[i];
    Array<double> twos(5, 2.0), uneven(5, 1.0);
    uneven[1] = 2.0;
    float box[4], knots[102], pts[100][2];
    int n = 0;
    Own<CPntCv2d> equal(new CPntCv2d(3, p, k, &twos));
    ASSERT_EQ(equal->yr40get(box, n, knots, pts), 0);
    EXPECT_EQ(n, 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(pts[i][0], float(p[i].x));
        EXPECT_EQ(pts[i][1], float(p[i].y));
    }
    EXPECT_NEAR(box[0], 0.0f, 1e-6);
    EXPECT_NEAR(box[1], 4.0f, 1e-6);
    // Unequal weights: the general conversion, which fits a cubic.
    Own<CPntCv2d> rational(new CPntCv2d(3, p, k, &uneven));
    ASSERT_EQ(rational->yr40get(box, n, knots, pts), 0);
    Status st = stFitFailed;
    Own<CPntCv2d> back(new CPntCv2d(box, n, knots, pts, &st));
    ASSERT_EQ(st, 0);
    for (double t : {0.0, 1.0}) {  // the fit has its own parameterisation
        Pt2d a, b;
        rational->eval(t, a);
        back->eval(t, b);
        EXPECT_LT(std::hypot(a.x - b.x, a.y - b.y), 1e-4);
    }

    // yr40mod with a flat box: every side moves out by the error bound.
    Own<CPntCv2d> c(new CPntCv2d(3, p, k, nullptr));
    const int flags = c->mask();
    const float flat[4] = {0, 10, 0, 0};
    float kk[7], pp[5][2];
    for (int i = 0; i < 7; ++i) kk[i] = float(kv[i]);
    for (int i = 0; i < 5; ++i) pp[i][0] = float(p[i].x), pp[i][1] = 0.0f;
    ASSERT_EQ(c->yr40mod(flat, 5, kk, pp), 0);
    Box2d b;
    c->getBBox(b);
    EXPECT_NEAR(b.v1() - b.v0(), 2 * c->error(), 1e-12);
    EXPECT_NEAR(b.v1(), c->error(), 1e-12);
    EXPECT_EQ(c->mask(), flags);
    // Damaged: nothing changes.
    float badk[7];
    std::memcpy(badk, kk, sizeof kk);
    badk[4] = 0.1f;
    EXPECT_EQ(c->yr40mod(flat, 5, badk, pp), stYr40BadRecord);
    EXPECT_EQ(c->yr40mod(flat, 101, kk, pp), stYr40TooManyPoints);
    EXPECT_EQ(c->knotsInterval().t1(), 1.0);
}

// ------------------------------------------------------------- surface

Own<CPntSrf> surface(std::initializer_list<double> ku, int rational, std::mt19937& rng, double u0 = 0,
                     double u1 = 1)
{
    std::uniform_real_distribution<double> U(-3.0, 3.0);
    Array<double> k(static_cast<int>(ku.size())), kv(4);
    int i = 0;
    for (double v : ku) k[i++] = u0 + (u1 - u0) * v;
    kv[0] = kv[1] = 0, kv[2] = kv[3] = 1;  // quadratic in v... degree 2 with 3 points
    Array<double> kv2(4);
    kv2[0] = 0, kv2[1] = 0, kv2[2] = 1, kv2[3] = 1;
    const int nu = k.length() - 3 + 1, nv = 3;
    BiArray<Pt3d> net(nv, nu);
    BiArray<double> w(nv, nu);
    for (int r = 0; r < nv; ++r)
        for (int c = 0; c < nu; ++c) {
            net(r, c) = Pt3d(c + 0.3 * U(rng), r + 0.3 * U(rng), U(rng));
            w(r, c) = 1.0 + 0.1 * (U(rng) + 3.0);
        }
    return Own<CPntSrf>(new CPntSrf(3, 2, net, k, kv2, rational ? &w : nullptr, Geom::tol()));
}

double srfDist(const _surf_s& r, double u, double v, const CPntSrf& s, double su, double sv)
{
    Own<CPntSrf> f(CPntSrf::fromYr40(r.degreeU, r.nU, r.knotsU, r.degreeV, r.nV, r.knotsV, r.dim, r.net, nullptr));
    EXPECT_TRUE(f);
    if (!f) return 1e9;
    Pt3d a, b;
    f->eval(Pt2d(u, v), a);
    s.eval(Pt2d(su, sv), b);
    return pdist(a, b);
}

TEST(LegacyNurbsSurface, RecordStructureAndRoundTrip)
{
    std::mt19937 rng(124);
    auto heap = std::make_unique<_surf_s>();
    _surf_s& r = *heap;
    struct Case {
        std::initializer_list<double> ku;
        int contU, njointU, nU, jointU1;
    } cases[] = {
        {{0, 0, 0, 0.5, 1, 1, 1}, 2, 2, 5, 2},
        {{0, 0, 0, 0.5, 0.5, 0.5, 1, 1, 1}, 0, 2, 7, 2},
        {{0, 0, 0, 0.3, 0.6, 0.6, 1, 1, 1}, 1, 2, 8, 3},
    };
    for (const Case& c : cases) {
        for (int rational = 0; rational < 2; ++rational) {
            auto s = surface(c.ku, rational, rng);
            ASSERT_EQ(s->ParamSrf::yr40get(r), 0);
            EXPECT_EQ(r.degreeU, 3);
            EXPECT_EQ(r.contU, c.contU);
            EXPECT_EQ(r.njointU, c.njointU);
            EXPECT_EQ(r.jointsU[1], c.jointU1);
            EXPECT_EQ(r.nU, c.nU);
            EXPECT_EQ(r.nV, 3);
            EXPECT_EQ(r.dim, rational ? 4 : 3);
            for (double u : {0.0, 0.3, 0.55, 1.0})
                for (double v : {0.0, 0.4, 1.0}) EXPECT_LT(srfDist(r, u, v, *s, u, v), 5e-5);
            // yr40mod of the group gives the surface back.
            Own<CPntSrf> back(new CPntSrf(*s, 0));
            ASSERT_EQ(back->ParamSrf::yr40mod(r), 0);
            EXPECT_TRUE(back->invariant());
            for (double u : {0.1, 0.7})
                for (double v : {0.2, 0.9}) {
                    Pt3d a, b;
                    back->eval(Pt2d(u, v), a);
                    s->eval(Pt2d(u, v), b);
                    EXPECT_LT(pdist(a, b), 5e-5);
                }
        }
    }
    // Knots over [2, 5]: handed over on [0, 1], the surface's knots kept.
    auto s = surface({0, 0, 0, 0.5, 1, 1, 1}, 1, rng, 2, 5);
    ASSERT_EQ(s->ParamSrf::yr40get(r), 0);
    EXPECT_EQ(r.knotsU[3], 0.5f);
    EXPECT_EQ(s->knotsBox().u0(), 2.0);
    EXPECT_LT(srfDist(r, 0.5, 0.5, *s, 3.5, 0.5), 5e-5);
}

TEST(LegacyNurbsSurface, ModWeightsDomainAndDamage)
{
    std::mt19937 rng(9);
    auto heap = std::make_unique<_surf_s>();
    _surf_s& r = *heap;
    auto s = surface({0, 0, 0, 0.5, 1, 1, 1}, 0, rng);
    ASSERT_EQ(s->ParamSrf::yr40get(r), 0);
    // dim 4 with every W = 2: the stored coordinates halved.
    _surf_s& h = *std::make_unique<_surf_s>(r).release();
    std::unique_ptr<_surf_s> hOwn(&h);
    h.dim = 4;
    for (int i = 0; i < h.nV; ++i)
        for (int j = 0; j < h.nU; ++j) h.net[i][j][3] = 2.0f;
    Own<CPntSrf> c(new CPntSrf(*s, 0));
    ASSERT_EQ(c->ParamSrf::yr40mod(h), 0);
    EXPECT_TRUE(c->isRational());
    std::unique_ptr<BiArray<Pt3d>> pts(c->ctrlPts());
    EXPECT_NEAR((*pts)(1, 2).x, r.net[1][2][0] / 2.0, 1e-6);
    // Knots over [0, 3]: the domain is still [0, 1] x [0, 1].
    for (int i = 0; i < h.nU + h.degreeU - 1; ++i) h.knotsU[i] *= 3.0f;
    ASSERT_EQ(c->ParamSrf::yr40mod(h), 0);
    EXPECT_EQ(c->domain().u1(), 1.0);

    // Damaged groups: refused, the surface as it was.
    Own<CPntSrf> d(new CPntSrf(*s, 0));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (int iter = 0; iter < 60; ++iter) {
        _surf_s& b = *std::make_unique<_surf_s>(r).release();
        std::unique_ptr<_surf_s> bOwn(&b);
        Status want = stYr40BadRecord;
        switch (iter % 6) {
        case 0: b.degreeV = 8 + iter, want = stYr40DegreeTooHigh; break;
        case 1: b.nU = 101 + iter * 1000, want = stYr40TooManyPoints; break;
        case 2: b.nV = -iter, want = stYr40TooManyPoints; break;
        case 3: b.knotsV[rng() % 4] = nan; break;
        case 4: b.net[rng() % 3][rng() % 5][rng() % 3] = nan; break;
        case 5: b.knotsU[4] = 0.1f; break;
        }
        EXPECT_EQ(d->ParamSrf::yr40mod(b), want) << iter;
        Status st = stOk;
        EXPECT_EQ(CPntSrf::fromYr40(b.degreeU, b.nU, b.knotsU, b.degreeV, b.nV, b.knotsV, b.dim, b.net, &st), nullptr);
        EXPECT_EQ(st, want);
    }
    EXPECT_LT(srfDist(r, 0.3, 0.3, *d, 0.3, 0.3), 5e-5);
}

// ------------------------------------------------------ surface routines

TEST(LegacySurfaceRoutines, TrimPlaneAndParallelogram)
{
    auto heap = std::make_unique<_surf_s>();
    _surf_s& s = *heap;
    s.degreeU = s.degreeV = 1, s.nU = s.nV = 2, s.dim = 3;
    s.contU = s.contV = 0, s.narcU = s.narcV = 1, s.njointU = s.njointV = 2;
    s.jointsU[1] = s.jointsV[1] = 1;
    s.knotsU[0] = s.knotsV[0] = 0, s.knotsU[1] = s.knotsV[1] = 1;
    const float sq[2][2][3] = {{{0, 0, 0}, {4, 0, 0}}, {{0, 2, 0}, {4, 2, 0}}};
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j) {
            for (int k = 0; k < 3; ++k) s.net[i][j][k] = sq[i][j][k];
            s.net[i][j][3] = 1.0f;
        }
    auto call = [](_surf_s& x, float u0, float v0, float u1, float v1) {
        int st = -5;
        rsptrim(&u0, &v0, &u1, &v1, &x.degreeU, &x.contU, &x.narcU, &x.njointU, x.jointsU, &x.nU, x.knotsU,
                &x.degreeV, &x.contV, &x.narcV, &x.njointV, x.jointsV, &x.nV, x.knotsV, &x.dim, x.net, &st);
        return st;
    };
    auto same = std::make_unique<_surf_s>(s);
    EXPECT_EQ(call(*same, 0, 0, 1, 1), 0);
    EXPECT_EQ(std::memcmp(same.get(), &s, sizeof s), 0);
    auto t = std::make_unique<_surf_s>(s);
    EXPECT_EQ(call(*t, 0.25f, 0, 0.75f, 1), 0);
    EXPECT_EQ(t->nU, 2);
    EXPECT_FLOAT_EQ(t->net[0][0][0], 1.0f);
    EXPECT_FLOAT_EQ(t->net[1][1][0], 3.0f);
    // An empty interval: 110 and nothing changed.
    auto e = std::make_unique<_surf_s>(s);
    EXPECT_EQ(call(*e, 0.5f, 0, 0.5f, 1), 110);
    EXPECT_EQ(std::memcmp(e.get(), &s, sizeof s), 0);

    int res = -1;
    rz_plane_ch(&s.degreeU, &s.contU, &s.narcU, &s.njointU, s.jointsU, &s.nU, s.knotsU, &s.degreeV, &s.contV,
                &s.narcV, &s.njointV, s.jointsV, &s.nV, s.knotsV, &s.dim, s.net, &res);
    EXPECT_EQ(res, 0);
    auto tw = std::make_unique<_surf_s>(s);
    tw->net[1][1][2] = 0.3f;  // one corner lifted by 15% of the short side
    rz_plane_ch(&tw->degreeU, &tw->contU, &tw->narcU, &tw->njointU, tw->jointsU, &tw->nU, tw->knotsU, &tw->degreeV,
                &tw->contV, &tw->narcV, &tw->njointV, tw->jointsV, &tw->nV, tw->knotsV, &tw->dim, tw->net, &res);
    EXPECT_EQ(res, 1);

    EXPECT_EQ(eco3_check_parallelogram(&s), 1);
    auto tr = std::make_unique<_surf_s>(s);
    tr->net[1][1][0] = 3.0f;  // trapezoid
    EXPECT_EQ(eco3_check_parallelogram(tr.get()), 0);
    auto wt = std::make_unique<_surf_s>(s);
    wt->dim = 4;
    wt->net[1][1][3] = 1.01f;
    for (int k = 0; k < 3; ++k) wt->net[1][1][k] *= 1.01f;
    EXPECT_EQ(eco3_check_parallelogram(wt.get()), 0);
    auto n3 = std::make_unique<_surf_s>(s);
    n3->nU = 3;
    EXPECT_EQ(eco3_check_parallelogram(n3.get()), 0);
}

// A trimmed surface hands over its net cut to the domain; a trimmed 2D
// cubic its record cut to the interval.
TEST(LegacyNurbsSurface, TrimmedSurfaceAndCurve2d)
{
    std::mt19937 rng(55);
    auto heap = std::make_unique<_surf_s>();
    _surf_s& r = *heap;
    auto s = surface({0, 0, 0, 0.5, 1, 1, 1}, 1, rng, 0, 2);
    ASSERT_EQ(s->trimOrExt(Box2d(0.4, 1.6, 0.2, 0.9), 0), 0);
    ASSERT_TRUE(s->isTrimmed());
    ASSERT_EQ(s->ParamSrf::yr40get(r), 0);
    for (double u : {0.0, 0.5, 1.0})
        for (double v : {0.0, 0.5, 1.0})
            EXPECT_LT(srfDist(r, u, v, *s, 0.4 + 1.2 * u, 0.2 + 0.7 * v), 5e-5) << u << " " << v;

    Array<Pt2d> p(6);
    for (int i = 0; i < 6; ++i) p[i] = Pt2d(i, (i * 5) % 4);
    Array<double> k(8);
    const double kv[8] = {0, 0, 0, 1, 2, 3, 3, 3};
    for (int i = 0; i < 8; ++i) k[i] = kv[i];
    Own<CPntCv2d> c(new CPntCv2d(3, p, k, nullptr));
    ASSERT_EQ(c->trim(0.6, 2.1), 0);
    float box[4], knots[102], pts[100][2];
    int n = 0;
    ASSERT_EQ(c->yr40get(box, n, knots, pts), 0);
    Status st = stFitFailed;
    Own<CPntCv2d> back(new CPntCv2d(box, n, knots, pts, &st));
    ASSERT_EQ(st, 0);
    for (int i = 0; i <= 10; ++i) {
        Pt2d a, b;
        c->eval(0.6 + 0.15 * i, a);
        back->eval(i / 10.0, b);
        EXPECT_LT(std::hypot(a.x - b.x, a.y - b.y), 5e-5);
    }
}

}  // namespace
