// The legacy single-precision curve library: helpers, evaluation, knot
// insertion, joints, trimming and reversal, against the double-precision
// NURBS curves at float tolerance; damaged records refused untouched.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <random>

#include "kernel/base/geom.h"
#include "kernel/legacy/legacy_rc.h"
#include "legacy_test_util.h"

namespace {

// ---------------------------------------------------------------- helpers

TEST(LegacyVec, UnitCrossAndLineDistance)
{
    struct Case {
        float v[3];
        int status;
        float out[3];
    } cases[] = {
        {{0, 0, 1e-6f}, -1, {9, 9, 9}},  // too short: destination untouched
        {{0, 0, 2e-5f}, 0, {0, 0, 1}},
        {{3, 4, 0}, 0, {0.6f, 0.8f, 0}},
    };
    for (const Case& c : cases) {
        float out[3] = {9, 9, 9};
        int st = 7;
        vunit(c.v, out, &st);
        EXPECT_EQ(st, c.status);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(out[i], c.out[i], 1e-6);
    }
    const float x[3] = {1, 0, 0}, y[3] = {0, 2, 0};
    float z[3];
    int st = 1;
    vxwu(x, y, z, &st);
    EXPECT_EQ(st, 0);
    EXPECT_FLOAT_EQ(z[2], 1.0f);
    vxwu(x, x, z, &st);
    EXPECT_EQ(st, -1);

    const float dir[3] = {0, 0, 1}, base[3] = {1, 1, 0}, on[3] = {1, 1, 4}, off[3] = {4, 5, -2};
    float perp[3], d = -1, t = -1;
    eco3_dis_frm_line_n(dir, base, on, perp, &d, &t);
    EXPECT_EQ(d, 0.0f);
    EXPECT_EQ(t, 4.0f);
    EXPECT_EQ(perp[0], 0.0f);
    EXPECT_EQ(perp[1], 0.0f);
    eco3_dis_frm_line_n(dir, base, off, perp, &d, &t);
    EXPECT_FLOAT_EQ(d, 5.0f);
    EXPECT_FLOAT_EQ(t, -2.0f);
    EXPECT_FLOAT_EQ(perp[0], 0.6f);
    EXPECT_FLOAT_EQ(perp[1], 0.8f);

    int zero = 0;
    float src[2] = {1, 2}, dst[2] = {5, 6};
    copy_real(&zero, src, dst);
    EXPECT_EQ(dst[0], 5.0f);
}

TEST(LegacyVec, ArcAnglesNormalised)
{
    struct Case {
        float s, e, outS, outE;
        int status;
    } cases[] = {
        {350, 10, -10, 10, 0},
        {30, 30, -330, 30, 0},
        {0, 0, 0, 360, 0},
        {10, 100, 10, 100, 0},
        {0, 500, 0, 360, 0},
        {100, -700, 100, -700, -1},
    };
    for (const Case& c : cases) {
        float s = c.s, e = c.e;
        int st = 9;
        eco_check_arc_angs(&s, &e, &st);
        EXPECT_EQ(st, c.status) << c.s << " " << c.e;
        EXPECT_FLOAT_EQ(s, c.outS) << c.s << " " << c.e;
        EXPECT_FLOAT_EQ(e, c.outE) << c.s << " " << c.e;
    }
}

TEST(LegacyVec, FrameMatricesAndRotation)
{
    // A rotated orthonormal frame: to-frame maps o to 0 and o + x to (1,0,0);
    // frame-to-world maps them back.
    const double a = 0.7;
    const float x[3] = {float(std::cos(a)), float(std::sin(a)), 0}, y[3] = {float(-std::sin(a)), float(std::cos(a)), 0},
                z[3] = {0, 0, 1}, o[3] = {2, -3, 5};
    float to[16], from[16], p[3], q[3];
    eco_build_mar(x, y, z, o, to);
    EXPECT_EQ(eco_build_mar_inv(x, y, z, o, from), from);
    eco3_matxvet(to, o, p);
    for (float v : p) EXPECT_NEAR(v, 0.0f, 1e-5);
    const float ox[3] = {o[0] + x[0], o[1] + x[1], o[2] + x[2]};
    eco3_matxvet(to, ox, p);
    EXPECT_NEAR(p[0], 1.0f, 1e-6);
    EXPECT_NEAR(p[1], 0.0f, 1e-6);
    eco3_matxvet(from, p, q);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(q[i], ox[i], 1e-5);

    const float axis[3] = {0, 0, 1}, v[3] = {1, 0, 0};
    const float ninety = 90;
    eco_rot_vect(axis, v, &ninety, p);
    EXPECT_NEAR(p[0], 0.0f, 1e-7);
    EXPECT_NEAR(p[1], 1.0f, 1e-7);
    const double dax[3] = {1, 0, 0}, dv[3] = {0, 1, 0};
    double dout[3];
    eco_rot_vect_d(dax, dv, 90.0, dout);
    EXPECT_NEAR(dout[2], 1.0, 1e-15);
}

// ------------------------------------------------------------- evaluation

TEST(LegacyEval, SpanLocation)
{
    const float lin[1] = {0};  // degree 1, n 2: knots [0, 1]
    const float lk[2] = {0, 1};
    (void)lin;
    const float q[6] = {0, 0, 0.5f, 0.5f, 1, 1};  // degree 2, n 5
    struct Case {
        const float* knots;
        int deg, n;
        float t;
        int span;
        float t0, t1;
    } cases[] = {
        {lk, 1, 2, 0.5f, 0, 0, 1}, {lk, 1, 2, 1.3f, 0, 0, 1}, {lk, 1, 2, -0.2f, 0, 0, 1},
        {q, 2, 5, 0.5f, 2, 0.5f, 1}, {q, 2, 5, 0.25f, 0, 0, 0.5f}, {q, 2, 5, 1.0f, 2, 0.5f, 1},
    };
    for (const Case& c : cases) {
        int span = -9;
        float t0 = -9, t1 = -9;
        rctloc(&c.t, &c.deg, c.knots, &c.n, &span, &t0, &t1);
        EXPECT_EQ(span, c.span) << c.t;
        EXPECT_EQ(t0, c.t0) << c.t;
        EXPECT_EQ(t1, c.t1) << c.t;
    }
}

// Every evaluator against the double NURBS curve, degrees 1-7, polynomial
// and rational, several multiplicities.
TEST(LegacyEval, MatchesDoubleCurves)
{
    std::mt19937 rng(1901);
    std::uniform_real_distribution<double> U(0.0, 1.0);
    for (int deg = 1; deg <= 7; ++deg)
        for (int rational = 0; rational < 2; ++rational)
            for (int mult = 1; mult <= deg; ++mult) {
                auto r = lt::randomRecord(rng, deg, 1 + static_cast<int>(rng() % 6), mult, rational);
                CPntCv3d* cv = lt::twin(*r);
                const int two = 2, one = 1, zero = 0;
                int st = -1;
                for (int i = 0; i <= 40; ++i) {
                    const float t = i == 0 ? 0.0f : i == 40 ? 1.0f : static_cast<float>(U(rng));
                    Pt3d p;
                    Vect3d d1, d2;
                    ASSERT_EQ(cv->eval(t, p, d1, d2), 0);
                    const double tol = 2e-5 * (1 + lt::norm(Vect3d(p.x, p.y, p.z)));
                    float P[3], D1[3], D2[3], H[4];
                    rcpnt(i == 0 ? &one : &zero, &two, &r->degree, &r->n, &r->dim, r->knots, r->points, &t, P, D1, D2,
                          &st);
                    ASSERT_EQ(st, 0);
                    EXPECT_LT(lt::dist(P, p), tol);
                    EXPECT_LT(lt::dist(D1, d1), 2e-5 * (1 + lt::norm(d1)));
                    EXPECT_LT(lt::dist(D2, d2), 1e-4 * (1 + lt::norm(d2)));
                    rcpnt1(&two, &r->degree, &r->n, &r->dim, r->knots, r->points, &t, P, D1, D2, &st);
                    ASSERT_EQ(st, 0);
                    EXPECT_LT(lt::dist(P, p), tol);
                    EXPECT_LT(lt::dist(D2, d2), 1e-4 * (1 + lt::norm(d2)));
                    rcpnt4(i == 0 ? &one : &zero, &one, &r->degree, &r->n, &r->dim, r->knots, r->points, &t, H, D1,
                           D2, &st);
                    ASSERT_EQ(st, 0);
                    const float c[3] = {H[0] / H[3], H[1] / H[3], H[2] / H[3]};
                    EXPECT_LT(lt::dist(c, p), tol);
                    float Hd[4];
                    const int direct = -666;
                    rcpnt4(&direct, &one, &r->degree, &r->n, &r->dim, r->knots, r->points, &t, Hd, D1, D2, &st);
                    for (int k = 0; k < 4; ++k) EXPECT_NEAR(Hd[k], H[k], 2e-5 * (1 + std::fabs(H[k])));
                    double Pd[3], D1d[3], D2d[3];
                    ASSERT_EQ(rcpnt_sd(0, 1, r.get(), t, Pd, D1d, D2d), 0);
                    EXPECT_NEAR(Pd[0], p.x, tol);
                }
                What::delIfUnusd(cv);
            }
}

TEST(LegacyEval, QuarterCircleStaysOnTheCircle)
{
    _cur_s r{};
    const float s = static_cast<float>(std::sqrt(0.5));
    const float pts[3][4] = {{1, 0, 0, 1}, {s, s, 0, s}, {0, 1, 0, 1}};
    std::memcpy(r.points, pts, sizeof pts);
    const float k[4] = {0, 0, 1, 1};
    std::memcpy(r.knots, k, sizeof k);
    r.degree = 2, r.n = 3, r.dim = 4;
    CPntCv3d* cv = lt::twin(r);
    const int one = 1, zero = 0;
    int st = -1;
    for (int i = 0; i <= 100; ++i) {
        const float t = i / 100.0f;
        float P[3], D1[3], D2[3];
        rcpnt(i ? &zero : &one, &one, &r.degree, &r.n, &r.dim, r.knots, r.points, &t, P, D1, D2, &st);
        ASSERT_EQ(st, 0);
        EXPECT_NEAR(std::hypot(P[0], P[1]), 1.0, 1e-6);
        Pt3d p;
        cv->eval(t, p);
        EXPECT_LT(lt::dist(P, p), 1e-6);
        if (i == 0) {
            EXPECT_NEAR(D1[0], 0.0f, 1e-6);  // tangent at (1, 0) is vertical
            EXPECT_GT(D1[1], 0.0f);
        }
    }
    What::delIfUnusd(cv);
}

// The cache knows which curve filled it: a second curve evaluated without a
// restart gets its own spans; order 0 writes no derivatives.
TEST(LegacyEval, CacheFollowsTheRecord)
{
    std::mt19937 rng(77);
    auto a = lt::randomRecord(rng, 3, 5, 1, false);
    auto b = lt::randomRecord(rng, 3, 5, 1, true);
    CPntCv3d* cb = lt::twin(*b);
    const int one = 1, zero = 0, order0 = 0;
    int st = -1;
    float P[3], D1[3] = {7, 7, 7}, D2[3] = {8, 8, 8};
    for (float t = 0; t <= 1.0f; t += 0.1f)
        rcpnt(&zero, &one, &a->degree, &a->n, &a->dim, a->knots, a->points, &t, P, D1, D2, &st);
    for (float t = 0; t <= 1.0f; t += 0.05f) {
        rcpnt(&zero, &order0, &b->degree, &b->n, &b->dim, b->knots, b->points, &t, P, D1, D2, &st);
        ASSERT_EQ(st, 0);
        Pt3d p;
        cb->eval(t, p);
        EXPECT_LT(lt::dist(P, p), 2e-5 * (1 + std::fabs(p.x) + std::fabs(p.y) + std::fabs(p.z)));
    }
    EXPECT_EQ(D2[0], 8.0f);
    // A curve changed in place is restarted with mode 1 and then seen anew.
    b->points[0][0] += 1.0f;
    const float t0 = 0.0f;
    rcpnt(&one, &order0, &b->degree, &b->n, &b->dim, b->knots, b->points, &t0, P, D1, D2, &st);
    EXPECT_FLOAT_EQ(P[0], b->points[0][0] / b->points[0][3]);
    // The largest records fill the cache exactly: degree 7 with 93 spans and
    // degree 1 with 99, every span visited.
    for (int deg : {7, 1}) {
        auto big = lt::randomRecord(rng, deg, 100 - deg, 1, false);
        ASSERT_EQ(big->n, 100);
        CPntCv3d* cv = lt::twin(*big);
        for (int i = 0; i <= 400; ++i) {
            const float t = ((i * 37) % 401) / 400.0f;
            rcpnt(i ? &zero : &one, &order0, &big->degree, &big->n, &big->dim, big->knots, big->points, &t, P, D1, D2,
                  &st);
            ASSERT_EQ(st, 0);
            Pt3d p;
            cv->eval(t, p);
            EXPECT_LT(lt::dist(P, p), 1e-4);
        }
        What::delIfUnusd(cv);
    }
    What::delIfUnusd(cb);
}

// ------------------------------------------------------ damaged records

// Every routine refuses a damaged record with 101 and leaves it (and the
// other curve of a pair) as it was.
TEST(LegacyRecords, DamagedRecordsRefusedUntouched)
{
    std::mt19937 rng(4242);
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    for (int iter = 0; iter < 400; ++iter) {
        auto r = lt::randomRecord(rng, 1 + static_cast<int>(rng() % 7), 1 + static_cast<int>(rng() % 8), 1, iter % 2);
        switch (iter % 10) {
        case 0: r->n = 101 + static_cast<int>(rng() % 1000); break;
        case 1: r->n = -static_cast<int>(rng() % 5); break;
        case 2: r->degree = (rng() % 2) ? 0 : 8 + static_cast<int>(rng() % 100); break;
        case 3: r->knots[rng() % (r->n + r->degree - 1)] = nan; break;
        case 4: r->points[rng() % r->n][rng() % 3] = inf; break;
        case 5: {  // knots that decrease
            const int i = r->degree + static_cast<int>(rng() % r->n) % (r->n - 1);
            r->knots[i] = -0.5f;
            break;
        }
        case 6: r->dim = static_cast<int>(rng() % 3); break;
        case 7: r->njoint = (rng() % 2) ? 51 + static_cast<int>(rng() % 100) : 1; break;
        case 8: r->joints[1] = r->narc + 1 + static_cast<int>(rng() % 50); break;
        case 9:
            if (r->dim == 4)
                r->points[rng() % r->n][3] = -1.0f;
            else
                r->cont = r->degree + static_cast<int>(rng() % 3);
            break;
        }
        const _cur_s before = *r;
        const int zero = 0, one = 1, two = 2, three = 3;
        int st = 0;
        float P[3], D1[3], D2[3];
        const float t = 0.3f, a = 0.2f, b = 0.7f;
        const bool structural = iter % 10 >= 7;  // only routines that read the joints see these
        if (!structural) {
            rcpnt(&one, &two, &r->degree, &r->n, &r->dim, r->knots, r->points, &t, P, D1, D2, &st);
            EXPECT_EQ(st, 101) << iter;
            rcpnt(&zero, &two, &r->degree, &r->n, &r->dim, r->knots, r->points, &t, P, D1, D2, &st);
            EXPECT_EQ(st, 101) << iter;
            rcpnt1(&two, &r->degree, &r->n, &r->dim, r->knots, r->points, &t, P, D1, D2, &st);
            EXPECT_EQ(st, 101) << iter;
            float nk[2] = {0.4f, 0.6f};
            rcinsert(r->knots, nk, &two, &r->degree, &r->n, &r->dim, r->points);
            rcmswtch(&three, &r->degree, &r->n, &r->narc, &r->njoint, r->joints, &r->dim, r->knots, r->points, &st);
            EXPECT_EQ(st, 101) << iter;
        }
        EXPECT_EQ(rcptrim_s(a, b, r.get()), 101) << iter;
        auto other = lt::randomRecord(rng, 3, 2, 1, false);
        const _cur_s otherBefore = *other;
        const float whole[4] = {0, 1, 0, 1};
        EXPECT_EQ(rc2build_s(1, r.get(), other.get(), whole), 101) << iter;
        EXPECT_EQ(rc2build_s(1, other.get(), r.get(), whole), 101) << iter;
        rcunif(&other->degree, &other->cont, &other->narc, &other->njoint, other->joints, &other->n, &other->dim,
               other->knots, other->points, &r->degree, &r->cont, &r->narc, &r->njoint, r->joints, &r->n, &r->dim,
               r->knots, r->points, &st);
        EXPECT_EQ(st, 101) << iter;
        EXPECT_EQ(std::memcmp(&otherBefore, other.get(), sizeof otherBefore), 0) << iter;
        rcdegen(&r->degree, &r->cont, &r->narc, &r->njoint, r->joints, &r->n, &r->dim, r->knots, r->points);
        int ai = -1, jp = -1;
        const int cap = 100;
        rcinsspi(&r->degree, &r->cont, &r->narc, &r->njoint, r->joints, &r->n, &r->dim, r->knots, r->points, &t, &cap,
                 &ai, &jp, &st);
        EXPECT_EQ(st, 101) << iter;
        EXPECT_EQ(std::memcmp(&before, r.get(), sizeof before), 0) << iter;
    }
}

// -------------------------------------------------- trimming and editing

using lt::recDist;

TEST(LegacyTrim, BezierPiecesAndEdgeCases)
{
    _cur_s r{};
    const float pts[4][4] = {{0, 0, 0, 1}, {1, 2, 0, 1}, {3, 2, 1, 1}, {4, 0, 0, 1}};
    std::memcpy(r.points, pts, sizeof pts);
    const float k[6] = {0, 0, 0, 1, 1, 1};
    std::memcpy(r.knots, k, sizeof k);
    r.degree = 3, r.n = 4, r.dim = 3, r.cont = 2, r.narc = 1, r.njoint = 2, r.joints[1] = 1;
    CPntCv3d* cv = lt::twin(r);

    _cur_s same = r;
    EXPECT_EQ(rcptrim_s(0, 1, &same), 0);
    EXPECT_EQ(std::memcmp(&same, &r, sizeof r), 0);
    EXPECT_EQ(rcptrim_s(0.2, 0.2000001, &same), 110);
    EXPECT_EQ(rcptrim_s(-0.5, 0.000001, &same), 110);
    EXPECT_EQ(rcptrim_s(0.999995, 1.5, &same), 110);

    _cur_s m = r;
    ASSERT_EQ(rcptrim_s(0.25, 0.75, &m), 0);
    EXPECT_EQ(m.n, 4);
    EXPECT_EQ(m.narc, 1);
    for (float t : {0.0f, 0.5f, 1.0f}) EXPECT_LT(recDist(m, t, *cv, 0.25 + 0.5 * t), 2e-6);

    // Extension of a line: 1.5 times as long with the same start.
    _cur_s l{};
    const float lp[2][4] = {{1, 1, 0, 1}, {3, 1, 0, 1}};
    std::memcpy(l.points, lp, sizeof lp);
    l.knots[0] = 0, l.knots[1] = 1;
    l.degree = 1, l.n = 2, l.dim = 3, l.narc = 1, l.njoint = 2, l.joints[1] = 1;
    ASSERT_EQ(rcptrim_s(0, 1.5, &l), 0);
    EXPECT_FLOAT_EQ(l.points[0][0], 1.0f);
    EXPECT_FLOAT_EQ(l.points[1][0], 4.0f);

    // Extension at both ends of the cubic follows its polynomial.
    _cur_s e = r;
    ASSERT_EQ(rcptrim_s(-0.5, 1.25, &e), 0);
    auto bez = [&](double t, int d) {
        const double b[4] = {(1 - t) * (1 - t) * (1 - t), 3 * t * (1 - t) * (1 - t), 3 * t * t * (1 - t), t * t * t};
        double s = 0;
        for (int i = 0; i < 4; ++i) s += b[i] * pts[i][d];
        return s;
    };
    for (float u : {0.0f, 0.3f, 1.0f}) {
        const double t = -0.5 + 1.75 * u;
        const int zero = 0, one = 1;
        int st = -1;
        float P[3];
        rcpnt(&one, &zero, &e.degree, &e.n, &e.dim, e.knots, e.points, &u, P, nullptr, nullptr, &st);
        for (int d = 0; d < 3; ++d) EXPECT_NEAR(P[d], bez(t, d), 1e-5);
    }
    What::delIfUnusd(cv);
}

// Random curves trimmed to random intervals (inside, and beyond an end)
// keep their shape: the trimmed record at s equals the input at t0 + s (t1 -
// t0), and its structure stays consistent.
TEST(LegacyTrim, RandomCurvesKeepTheirShape)
{
    std::mt19937 rng(314);
    std::uniform_real_distribution<double> U(0.0, 1.0);
    for (int iter = 0; iter < 120; ++iter) {
        const int deg = 1 + iter % 5;
        auto r = lt::randomRecord(rng, deg, 1 + static_cast<int>(rng() % 6), 1 + static_cast<int>(rng() % deg),
                                  iter % 3 == 0);
        CPntCv3d* cv = lt::twin(*r);
        double a = U(rng) * 0.6, b = a + 0.05 + U(rng) * (1.0 - a - 0.05);
        if (iter % 4 == 1) b = 1.0 + 0.2 * U(rng);
        const float fa = static_cast<float>(a), fb = static_cast<float>(b);
        _cur_s m = *r;
        const int st = rcptrim_s(fa, fb, &m);
        if (st == 103) {  // an extended weight gone too small
            What::delIfUnusd(cv);
            continue;
        }
        ASSERT_EQ(st, 0) << iter;
        EXPECT_EQ(m.n, m.narc * m.degree + (m.njoint - m.narc - 1) * m.cont + 1);
        EXPECT_EQ(m.knots[0], 0.0f);
        EXPECT_EQ(m.knots[m.n + m.degree - 2], 1.0f);
        for (int i = 0; i <= 10; ++i) {
            const float s = i / 10.0f;
            const double t = double(fa) + s * (double(fb) - double(fa));
            if (t > 1.0) continue;  // beyond the twin's knots
            EXPECT_LT(recDist(m, s, *cv, t), 5e-5 * 10) << iter << " " << s;
        }
        What::delIfUnusd(cv);
    }
}

TEST(LegacyTrim, FailuresLeaveTheRecordAsItWas)
{
    // A rational quadratic whose weight falls towards its start: trimming
    // the end inside and extending the start fails (103) with nothing kept.
    _cur_s r{};
    const float pts[3][4] = {{0, 0, 0, 0.02f}, {1, 1, 0, 1}, {2, 0, 0, 1}};
    std::memcpy(r.points, pts, sizeof pts);
    const float k[4] = {0, 0, 1, 1};
    std::memcpy(r.knots, k, sizeof k);
    r.degree = 2, r.n = 3, r.dim = 4, r.cont = 1, r.narc = 1, r.njoint = 2, r.joints[1] = 1;
    const _cur_s before = r;
    EXPECT_EQ(rcptrim_s(-0.5, 0.6, &r), 103);
    EXPECT_EQ(std::memcmp(&before, &r, sizeof r), 0);

    // A joint that does not fit the capacity: 101, nothing changed.
    std::mt19937 rng(5);
    auto big = lt::randomRecord(rng, 3, 96, 1, false);
    ASSERT_EQ(big->n, 99);
    const _cur_s b0 = *big;
    const int cap = 100;
    const float t = 0.5f + 0.1f / 96;
    int ai = -1, jp = -1, st = 0;
    rcinsspi(&big->degree, &big->cont, &big->narc, &big->njoint, big->joints, &big->n, &big->dim, big->knots,
             big->points, &t, &cap, &ai, &jp, &st);
    EXPECT_EQ(st, 101);
    EXPECT_EQ(std::memcmp(&b0, big.get(), sizeof b0), 0);
}

TEST(LegacyEdit, InsertJointAndReverse)
{
    std::mt19937 rng(11);
    auto r = lt::randomRecord(rng, 3, 4, 1, true);
    CPntCv3d* cv = lt::twin(*r);
    // Knot insertion keeps the curve.
    _cur_s a = *r;
    const float nk[3] = {0.1f, 0.1f, 0.6f};
    const int three = 3;
    rcinsert(a.knots, nk, &three, &a.degree, &a.n, &a.dim, a.points);
    EXPECT_EQ(a.n, r->n + 3);
    for (float t = 0; t <= 1.0f; t += 0.125f) EXPECT_LT(recDist(a, t, *cv, t), 5e-5);

    // A joint inside an arc: full multiplicity, one more arc, same curve.
    _cur_s j = *r;
    const float t = 0.41f;
    const int cap = 100;
    int ai = -1, jp = -1, st = -1;
    rcinsspi(&j.degree, &j.cont, &j.narc, &j.njoint, j.joints, &j.n, &j.dim, j.knots, j.points, &t, &cap, &ai, &jp,
             &st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(j.narc, r->narc + 1);
    EXPECT_EQ(j.njoint, 3);
    EXPECT_EQ(j.joints[jp - 1], ai);
    EXPECT_EQ(j.n, r->n + 3);
    for (float s = 0; s <= 1.0f; s += 0.125f) EXPECT_LT(recDist(j, s, *cv, s), 5e-5);
    // The same parameter again is already a joint: nothing inserted.
    _cur_s j2 = j;
    rcinsspi(&j2.degree, &j2.cont, &j2.narc, &j2.njoint, j2.joints, &j2.n, &j2.dim, j2.knots, j2.points, &t, &cap, &ai,
             &jp, &st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(j2.n, j.n);

    // Reversal: twice is the identity; the reversed curve runs backwards.
    _cur_s v = j;
    EXPECT_EQ(rcmswtch_s(3, &v), 0);
    for (float s = 0; s <= 1.0f; s += 0.125f) EXPECT_LT(recDist(v, s, *cv, 1.0 - s), 5e-5);
    EXPECT_EQ(rcmswtch_s(3, &v), 0);
    EXPECT_EQ(std::memcmp(v.points, j.points, sizeof v.points), 0);
    EXPECT_EQ(std::memcmp(v.joints, j.joints, sizeof v.joints), 0);
    for (int i = 0; i < v.n + v.degree - 1; ++i) EXPECT_NEAR(v.knots[i], j.knots[i], 1e-7);

    _cur_s q{};
    const float qk[5] = {0, 0, 0.3f, 1, 1};
    std::memcpy(q.knots, qk, sizeof qk);
    q.degree = 2, q.n = 4, q.dim = 3, q.narc = 2, q.njoint = 2, q.joints[1] = 2, q.cont = 1;
    for (int i = 0; i < 4; ++i) q.points[i][3] = 1;
    EXPECT_EQ(rcmswtch_s(0, &q), 0);
    const float want[5] = {0, 0, 0.7f, 1, 1};
    for (int i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(q.knots[i], want[i]);
    What::delIfUnusd(cv);
}

// ------------------------------------------------------------ unification

int unif(_cur_s& a, _cur_s& b)
{
    int st = -7;
    rcunif(&a.degree, &a.cont, &a.narc, &a.njoint, a.joints, &a.n, &a.dim, a.knots, a.points, &b.degree, &b.cont,
           &b.narc, &b.njoint, b.joints, &b.n, &b.dim, b.knots, b.points, &st);
    return st;
}

_cur_s line(float x0, float y0, float x1, float y1)
{
    _cur_s l{};
    const float lp[2][4] = {{x0, y0, 0, 1}, {x1, y1, 0, 1}};
    std::memcpy(l.points, lp, sizeof lp);
    l.knots[0] = 0, l.knots[1] = 1;
    l.degree = 1, l.n = 2, l.dim = 3, l.narc = 1, l.njoint = 2, l.joints[1] = 1;
    return l;
}

TEST(LegacyUnif, LinesElevationAndContinuity)
{
    _cur_s a = line(0, 0, 1, 0), b = line(0, 1, 2, 1);
    const _cur_s a0 = a, b0 = b;
    EXPECT_EQ(unif(a, b), 0);
    EXPECT_EQ(std::memcmp(&a, &a0, sizeof a), 0);
    EXPECT_EQ(std::memcmp(&b, &b0, sizeof b), 0);

    // A line beside a cubic of three arcs: the line's points on the cubic's
    // Greville abscissae, so that both run alike; the line stays straight.
    std::mt19937 rng(31);
    auto cub = lt::randomRecord(rng, 3, 3, 1, false);
    _cur_s l = line(0, 5, 6, 5);
    _cur_s c = *cub;
    ASSERT_EQ(unif(c, l), 0);
    EXPECT_EQ(std::memcmp(&c, cub.get(), sizeof c), 0);
    _cur_s lc = c;  // the segment's points with the cubic's structure
    std::memcpy(lc.points, l.points, sizeof lc.points);
    for (float t = 0; t <= 1.0f; t += 0.125f) {
        const int one = 1, zero = 0;
        int st = -1;
        float P[3];
        rcpnt1(&zero, &lc.degree, &lc.n, &lc.dim, lc.knots, lc.points, &t, P, nullptr, nullptr, &st);
        (void)one;
        EXPECT_NEAR(P[1], 5.0f, 1e-6);
        EXPECT_NEAR(P[0], 6.0f * t, 1e-5);  // Greville points of a line give its own parameterisation
    }

    // A quadratic and a cubic: the quadratic is raised, its shape kept.
    auto q = lt::randomRecord(rng, 2, 2, 1, true);
    auto k = lt::randomRecord(rng, 3, 2, 1, false);
    CPntCv3d* qc = lt::twin(*q);
    _cur_s qa = *q, kb = *k;
    ASSERT_EQ(unif(qa, kb), 0);
    EXPECT_EQ(qa.degree, 3);
    EXPECT_EQ(qa.n, kb.n);
    for (int i = 0; i < qa.n + 2; ++i) EXPECT_FLOAT_EQ(qa.knots[i], kb.knots[i]);
    for (float t : {0.0f, 0.5f, 1.0f}) EXPECT_LT(recDist(qa, t, *qc, t), 2e-5);
    What::delIfUnusd(qc);

    // rcconlow from cont 2 to 1 on a cubic of four arcs: three knots more.
    auto c4 = lt::randomRecord(rng, 3, 4, 1, false);
    const int target = 1;
    int st = -1;
    const int n0 = c4->n;
    rcconlow(&c4->cont, &target, &c4->degree, &c4->narc, &c4->njoint, c4->joints, &c4->n, &c4->dim, c4->knots,
             c4->points, &st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(c4->n, n0 + 3);
    c4->cont = target;  // the caller's part
    const int up = 3;
    rcconlow(&c4->cont, &up, &c4->degree, &c4->narc, &c4->njoint, c4->joints, &c4->n, &c4->dim, c4->knots,
             c4->points, &st);
    EXPECT_EQ(st, 1);
}

// Random pairs (no joints to snap): one degree, one knot vector, one joint
// table, and each curve keeps its shape at every parameter.
TEST(LegacyUnif, RandomPairsKeepTheirShapes)
{
    std::mt19937 rng(2718);
    for (int iter = 0; iter < 60; ++iter) {
        const int da = 2 + iter % 3, db = 2 + static_cast<int>(rng() % 3);  // cont > 0: no joints snap
        auto a = lt::randomRecord(rng, da, 1 + static_cast<int>(rng() % 5), 1, iter % 2);
        auto b = lt::randomRecord(rng, db, 1 + static_cast<int>(rng() % 5), 1, iter % 3 == 0);
        CPntCv3d* ca = lt::twin(*a);
        CPntCv3d* cb = lt::twin(*b);
        _cur_s x = *a, y = *b;
        ASSERT_EQ(unif(x, y), 0) << iter;
        EXPECT_EQ(x.degree, y.degree);
        EXPECT_EQ(x.n, y.n);
        EXPECT_EQ(x.cont, y.cont);
        EXPECT_EQ(x.njoint, y.njoint);
        for (int i = 0; i < x.n + x.degree - 1; ++i) EXPECT_NEAR(x.knots[i], y.knots[i], 0.001) << iter;
        for (int i = 0; i <= 16; ++i) {
            const float t = i / 16.0f;
            EXPECT_LT(recDist(x, t, *ca, t), 1e-4) << iter;
            EXPECT_LT(recDist(y, t, *cb, t), 1e-4) << iter;
        }
        // Both are records the library accepts again.
        _cur_s z = x;
        EXPECT_EQ(rcptrim_s(0, 1, &z), 0);
        What::delIfUnusd(ca);
        What::delIfUnusd(cb);
    }
    // A union of knots beyond 100 points: 101 and both unchanged.
    auto a = lt::randomRecord(rng, 1, 60, 1, false);
    auto b = lt::randomRecord(rng, 1, 60, 1, false);
    const _cur_s a0 = *a, b0 = *b;
    EXPECT_EQ(unif(*a, *b), 101);
    EXPECT_EQ(std::memcmp(&a0, a.get(), sizeof a0), 0);
    EXPECT_EQ(std::memcmp(&b0, b.get(), sizeof b0), 0);
}

// Joints snap onto the other curve's arc ends closer than 0.03 when the
// neighbouring knots leave room; knots closer than 0.001 count as one.
TEST(LegacyUnif, JointSnappingAndNearKnots)
{
    auto cubic = [](std::initializer_list<float> knots, int cont, int narc, std::initializer_list<int> joints) {
        _cur_s r{};
        int i = 0;
        for (float k : knots) r.knots[i++] = k;
        r.degree = 3, r.cont = cont, r.narc = narc, r.dim = 3, r.n = i - 2;
        r.njoint = 0;
        for (int j : joints) r.joints[r.njoint++] = j;
        for (int k = 0; k < r.n; ++k) {
            r.points[k][0] = float(k), r.points[k][1] = float((k * 7) % 5), r.points[k][2] = 0, r.points[k][3] = 1;
        }
        return r;
    };
    const _cur_s a0 = cubic({0, 0, 0, 0.2f, 0.5f, 0.5f, 0.5f, 0.8f, 1, 1, 1}, 2, 4, {0, 2, 4});
    const _cur_s b0 = cubic({0, 0, 0, 0.51f, 1, 1, 1}, 2, 2, {0, 2});
    _cur_s a = a0, b = b0;
    ASSERT_EQ(unif(a, b), 0);
    EXPECT_FLOAT_EQ(a.knots[4], 0.51f);  // the joint moved onto b's arc end
    EXPECT_EQ(a.njoint, 3);
    EXPECT_EQ(a.joints[1], 2);
    EXPECT_EQ(b.njoint, 3);
    EXPECT_EQ(a.n, b.n);
    for (int i = 0; i < a.n + 2; ++i) EXPECT_FLOAT_EQ(a.knots[i], b.knots[i]);
    // a keeps its shape under the moved parameters: the joint's point stays.
    float P[3], Q[3];
    const int zero = 0;
    int st = -1;
    const float ta = 0.51f, t0 = 0.5f;
    rcpnt1(&zero, &a.degree, &a.n, &a.dim, a.knots, a.points, &ta, P, nullptr, nullptr, &st);
    rcpnt1(&zero, &a0.degree, &a0.n, &a0.dim, a0.knots, a0.points, &t0, Q, nullptr, nullptr, &st);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(P[k], Q[k], 1e-5);

    // A knot just before the joint leaves no room: no snap, 0.51 inserted.
    _cur_s c = cubic({0, 0, 0, 0.49f, 0.5f, 0.5f, 0.5f, 0.8f, 1, 1, 1}, 2, 4, {0, 2, 4}), d = b0;
    ASSERT_EQ(unif(c, d), 0);
    EXPECT_FLOAT_EQ(c.knots[4], 0.5f);
    EXPECT_EQ(c.n, 10);

    // 0.5 and 0.5005 are one knot: nothing is inserted.
    _cur_s e = cubic({0, 0, 0, 0.5f, 1, 1, 1}, 2, 2, {0, 2}), f = cubic({0, 0, 0, 0.5005f, 1, 1, 1}, 2, 2, {0, 2});
    ASSERT_EQ(unif(e, f), 0);
    EXPECT_EQ(e.n, 5);
    EXPECT_EQ(f.n, 5);

    // The parts forms of the two steps.
    const float ka[5] = {0.2f, 0.5f, 0.5f, 1, 1}, kb[4] = {0.5005f, 0.7f, 1, 1};
    float intoA[100], intoB[100];
    int na = -1, nb = -1;
    rcunift(ka, kb, &na, intoA, &nb, intoB);
    ASSERT_EQ(na, 1);
    ASSERT_EQ(nb, 2);
    EXPECT_FLOAT_EQ(intoA[0], 0.7f);
    EXPECT_FLOAT_EQ(intoB[0], 0.2f);
    EXPECT_FLOAT_EQ(intoB[1], 0.5f);
    _cur_s g = a0;
    const int deg = 3, cnt = 3, list[3] = {0, 2, 4}, otherNarc = 2;
    const float ends[3] = {0, 0.51f, 1};
    rcunisp(&deg, &g.cont, &cnt, list, g.knots, &otherNarc, ends);
    EXPECT_FLOAT_EQ(g.knots[4], 0.51f);
    EXPECT_FLOAT_EQ(g.knots[6], 0.51f);
    EXPECT_FLOAT_EQ(g.knots[7], a.knots[7]);
}

}  // namespace
