// Legacy arcs, the two-curve construction and the ruled and revolved nets:
// points on their circles at float precision, structures as the record
// form requires, shapes of free-form curves kept.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <random>

#include "kernel/legacy/legacy_rs.h"
#include "legacy_test_util.h"

namespace {

void evalRec(const _cur_s& r, float t, float P[3])
{
    const int zero = 0;
    int st = -1;
    rcpnt1(&zero, &r.degree, &r.n, &r.dim, r.knots, r.points, &t, P, nullptr, nullptr, &st);
    ASSERT_EQ(st, 0);
}

// Distance of P from the circle (centre c, radius r, plane normal z).
double offCircle(const float P[3], const float c[3], double r, const double z[3])
{
    double d[3] = {P[0] - c[0], P[1] - c[1], P[2] - c[2]};
    const double h = d[0] * z[0] + d[1] * z[1] + d[2] * z[2];
    for (int k = 0; k < 3; ++k) d[k] -= h * z[k];
    return std::fabs(h) + std::fabs(std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]) - r);
}

_cur_s arc(const float c[3], float r, float start, float end, const float x[3], const float y[3])
{
    _cur_s a{};
    int st = -1;
    rcarc_centr_rad_ang(x, y, c, &r, &start, &end, &a.narc, &a.njoint, a.joints, &a.n, a.knots, a.points, &st);
    EXPECT_EQ(st, 0);
    a.degree = 2, a.cont = 1, a.dim = 4, a.type = 3;
    std::memcpy(a.arc.centre, c, sizeof a.arc.centre);
    a.arc.radius = r;
    return a;
}

TEST(LegacyArc, UnitArcsAsTabled)
{
    struct Case {
        float sweep;
        int narc;
    } cases[] = {{90, 1}, {90.02f, 2}, {180, 2}, {-270, 3}, {360, 4}, {10, 1}};
    for (const Case& c : cases) {
        _cur_s r{};
        const int hom = 1;
        rcarc_unit(&hom, &c.sweep, &r.narc, &r.njoint, r.joints, &r.n, r.knots, r.points);
        r.degree = 2, r.cont = 1, r.dim = 4;
        EXPECT_EQ(r.narc, c.narc) << c.sweep;
        EXPECT_EQ(r.n, 2 * c.narc + 1);
        EXPECT_EQ(r.njoint, c.narc + 1);
        EXPECT_EQ(r.joints[r.njoint - 1], c.narc);
        const float o[3] = {0, 0, 0};
        const double z[3] = {0, 0, 1};
        for (int i = 0; i <= 32; ++i) {
            float P[3];
            evalRec(r, i / 32.0f, P);
            EXPECT_LT(offCircle(P, o, 1.0, z), 2e-6) << c.sweep;
        }
        float P[3];
        evalRec(r, 1.0f, P);
        EXPECT_NEAR(std::atan2(P[1], P[0]), std::remainder(c.sweep * M_PI / 180, 2 * M_PI), 1e-5) << c.sweep;
    }
    _cur_s q{};
    const int hom = 0;
    const float ninety = 90;
    rcarc_unit(&hom, &ninety, &q.narc, &q.njoint, q.joints, &q.n, q.knots, q.points);
    EXPECT_FLOAT_EQ(q.points[1][3], 0.70710677f);
    EXPECT_FLOAT_EQ(q.points[1][0], 1.0f);  // not homogeneous
    EXPECT_FLOAT_EQ(q.points[1][1], 1.0f);
    const float full = 360;
    rcarc_unit(&hom, &full, &q.narc, &q.njoint, q.joints, &q.n, q.knots, q.points);
    EXPECT_EQ(q.n, 9);
    EXPECT_FLOAT_EQ(q.points[3][0], -1.0f);
    EXPECT_FLOAT_EQ(q.knots[4], 0.5f);
    const float bad = 1e9f;
    rcarc_unit(&hom, &bad, &q.narc, &q.njoint, q.joints, &q.n, q.knots, q.points);
    EXPECT_EQ(q.n, 0);
}

TEST(LegacyArc, PlacedArcsFramesAndTrimming)
{
    const float s = static_cast<float>(std::sqrt(0.5));
    const float c[3] = {1, 2, 3}, x[3] = {s, 0, s}, y[3] = {0, 1, 0};
    const double z[3] = {-s, 0, s};  // x cross y
    _cur_s a = arc(c, 2.0f, 30, 120, x, y);
    for (int i = 0; i <= 20; ++i) {
        float P[3];
        evalRec(a, i / 20.0f, P);
        EXPECT_LT(offCircle(P, c, 2.0, z), 1e-5);
    }
    auto angleOf = [&](const float P[3]) {
        double d[3] = {P[0] - c[0], P[1] - c[1], P[2] - c[2]};
        return std::atan2(d[0] * y[0] + d[1] * y[1] + d[2] * y[2], d[0] * x[0] + d[1] * x[1] + d[2] * x[2]) * 180 /
               M_PI;
    };
    float P[3];
    evalRec(a, 0, P);
    EXPECT_NEAR(angleOf(P), 30.0, 1e-4);
    evalRec(a, 1, P);
    EXPECT_NEAR(angleOf(P), 120.0, 1e-4);

    // Frame and sweep: 90 for this arc, 360 for a full circle.
    float to[16], from[16], sweep = 0;
    int st = -1;
    EXPECT_EQ(rc_arc_to_ars(&a.n, &a.dim, a.points, c, to, from, &sweep, &st), from);
    EXPECT_EQ(st, 0);
    EXPECT_NEAR(sweep, 90.0f, 1e-3);
    _cur_s full = arc(c, 2.0f, 0, 360, x, y);
    rc_arc_to_ars(&full.n, &full.dim, full.points, c, to, from, &sweep, &st);
    EXPECT_NEAR(sweep, 360.0f, 1e-3);
    // Coincident first points: -1 and no frame.
    _cur_s bad = a;
    std::memcpy(bad.points[1], bad.points[0], sizeof bad.points[0]);
    EXPECT_EQ(rc_arc_to_ars(&bad.n, &bad.dim, bad.points, c, to, from, &sweep, &st), nullptr);
    EXPECT_EQ(st, -1);

    // Trimming by the points: the new arc runs between the old points.
    _cur_s t = arc(c, 2.0f, 0, 180, x, y);
    float A[3], B[3];
    evalRec(t, 0.25f, A);
    evalRec(t, 0.75f, B);
    const int byPoints = 1;
    const float t0 = 0.25f, t1 = 0.75f;
    rcarc_trim(&byPoints, c, &t.arc.radius, &t.degree, &t.cont, &t.narc, &t.njoint, t.joints, &t.n, &t.dim, t.knots,
               t.points, &t0, &t1, &st);
    ASSERT_EQ(st, 0);
    evalRec(t, 0, P);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(P[k], A[k], 1e-5);
    evalRec(t, 1, P);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(P[k], B[k], 1e-5);
    const float same = 0.25f;
    _cur_s keep = t;
    rcarc_trim(&byPoints, c, &t.arc.radius, &t.degree, &t.cont, &t.narc, &t.njoint, t.joints, &t.n, &t.dim, t.knots,
               t.points, &t0, &same, &st);
    EXPECT_EQ(st, -2);
    EXPECT_EQ(std::memcmp(&keep, &t, sizeof t), 0);
}

TEST(LegacyBuild, ArcsAndFreeFormCurves)
{
    const float c[3] = {0, 0, 0}, x[3] = {1, 0, 0}, y[3] = {0, 1, 0};
    const double z[3] = {0, 0, 1};
    std::mt19937 rng(144);
    // An arc and a cubic of three arcs: the same arc count and degree, the
    // cubic's shape kept, the arc still on its circle.
    auto cub = lt::randomRecord(rng, 3, 3, 1, false);
    CPntCv3d* cc = lt::twin(*cub);
    _cur_s a = arc(c, 3.0f, 0, 120, x, y), b = *cub;
    const float whole[4] = {0, 1, 0, 1};
    ASSERT_EQ(rc2build_s(1, &a, &b, whole), 0);
    EXPECT_EQ(a.degree, 3);
    EXPECT_EQ(b.degree, 3);
    EXPECT_GE(a.narc, 3);
    EXPECT_EQ(a.narc, b.narc);
    EXPECT_EQ(a.n, b.n);
    for (int i = 0; i < a.n + 2; ++i) EXPECT_EQ(a.knots[i], b.knots[i]);
    for (int i = 0; i <= 24; ++i) {
        const float t = i / 24.0f;
        float P[3];
        evalRec(a, t, P);
        EXPECT_LT(offCircle(P, c, 3.0, z), 1e-5);
        evalRec(b, t, P);
        Pt3d q;
        cc->eval(t, q);
        EXPECT_LT(lt::dist(P, q), 5e-5);
    }
    What::delIfUnusd(cc);

    // A half circle beside a curve of one arc: the arc is split so that no
    // piece exceeds 90 degrees, and the curve receives the split as a joint.
    auto one = lt::randomRecord(rng, 2, 1, 1, false);
    _cur_s h = arc(c, 1.0f, 0, 180, x, y), o = *one;
    ASSERT_EQ(rc2build_s(1, &h, &o, whole), 0);
    EXPECT_EQ(h.narc, 2);
    EXPECT_EQ(o.narc, 2);

    // Two arcs of 2 and 4 arcs: the first is rebuilt with 4.
    _cur_s a2 = arc(c, 1.0f, 0, 180, x, y), a4 = arc(c, 2.0f, 0, 360, x, y);
    ASSERT_EQ(a2.narc, 2);
    ASSERT_EQ(a4.narc, 4);
    ASSERT_EQ(rc2build_s(1, &a2, &a4, whole), 0);
    EXPECT_EQ(a2.narc, 4);
    EXPECT_EQ(a2.n, 9);
    for (int i = 0; i <= 16; ++i) {
        float P[3];
        evalRec(a2, i / 16.0f, P);
        EXPECT_LT(offCircle(P, c, 1.0, z), 1e-5);
        EXPECT_GE(P[1], -1e-5f);  // still the upper half
    }

    // Intervals [0, 1] and [1, 0]: b reversed, neither trimmed.
    auto p = lt::randomRecord(rng, 3, 2, 1, false), q = lt::randomRecord(rng, 3, 2, 1, false);
    _cur_s pa = *p, qa = *q;
    const float rev[4] = {0, 1, 1, 0};
    ASSERT_EQ(rc2build_s(1, &pa, &qa, rev), 0);
    float P[3], Q[3];
    evalRec(qa, 0, P);
    evalRec(*q, 1, Q);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(P[k], Q[k], 1e-5);
    // A failure (an empty interval) leaves both records as they were.
    _cur_s pa2 = *p, qa2 = *q;
    const float empty[4] = {0.3f, 0.3f, 0, 1};
    EXPECT_EQ(rc2build_s(1, &pa2, &qa2, empty), 110);
    EXPECT_EQ(std::memcmp(&pa2, p.get(), sizeof pa2), 0);
    EXPECT_EQ(std::memcmp(&qa2, q.get(), sizeof qa2), 0);
}

TEST(LegacyNets, RuledAndRevolved)
{
    auto g = std::make_unique<_surf_s>();
    _surf_s& s = *g;
    const float c0[3] = {0, 0, 0}, c1[3] = {0, 0, 5}, x[3] = {1, 0, 0}, y[3] = {0, 1, 0};
    // Two parallel arcs: the net of a cylinder piece, each row on its circle.
    _cur_s a = arc(c0, 2.0f, 0, 270, x, y), b = arc(c1, 2.0f, 0, 270, x, y);
    ASSERT_EQ(rsrul2(&a, &b, &s.degreeU, &s.contU, &s.narcU, &s.njointU, s.jointsU, &s.nU, s.knotsU, &s.degreeV,
                     &s.contV, &s.narcV, &s.njointV, s.jointsV, &s.nV, s.knotsV, &s.dim, s.net),
              0);
    EXPECT_EQ(s.nV, 2);
    EXPECT_EQ(s.nU, a.n);
    EXPECT_EQ(s.dim, 4);
    for (int i = 0; i < s.nU; ++i) {
        EXPECT_FLOAT_EQ(s.net[1][i][2] / s.net[1][i][3], 5.0f);
        EXPECT_FLOAT_EQ(s.net[0][i][3], s.net[1][i][3]);
    }
    // An arc and a line: the line takes the arc's structure and weights.
    _cur_s a2 = arc(c0, 2.0f, 0, 90, x, y), l{};
    const float lp[2][4] = {{0, 0, 3, 1}, {4, 0, 3, 1}};
    std::memcpy(l.points, lp, sizeof lp);
    l.knots[1] = 1, l.degree = 1, l.n = 2, l.dim = 3, l.narc = 1, l.njoint = 2, l.joints[1] = 1;
    ASSERT_EQ(rsrul2(&a2, &l, &s.degreeU, &s.contU, &s.narcU, &s.njointU, s.jointsU, &s.nU, s.knotsU, &s.degreeV,
                     &s.contV, &s.narcV, &s.njointV, s.jointsV, &s.nV, s.knotsV, &s.dim, s.net),
              0);
    EXPECT_EQ(l.n, a2.n);
    for (int i = 0; i <= 8; ++i) {
        float P[3];
        evalRec(l, i / 8.0f, P);
        EXPECT_NEAR(P[1], 0.0f, 1e-6);
        EXPECT_NEAR(P[2], 3.0f, 1e-6);
    }

    // Revolving a profile line parallel to the axis at distance 2: every
    // net row lies on a circle of radius 2; a point on the axis stays put.
    _cur_s u{};
    const int hom = 1;
    const float sweep = 90;
    rcarc_unit(&hom, &sweep, &u.narc, &u.njoint, u.joints, &u.n, u.knots, u.points);
    u.degree = 2, u.cont = 1, u.dim = 4;
    _cur_s prof{};
    const float pp[3][4] = {{2, 0, 0, 1}, {2, 0, 4, 1}, {0, 0, 6, 1}};
    std::memcpy(prof.points, pp, sizeof pp);
    prof.knots[0] = 0, prof.knots[1] = 0.5f, prof.knots[2] = 1;
    prof.degree = 1, prof.n = 3, prof.dim = 3, prof.narc = 2, prof.njoint = 2, prof.joints[1] = 2;
    const float axP[3] = {0, 0, 0}, axD[3] = {0, 0, 1}, start = 0;
    int st = -1;
    rsrev2(&prof.degree, &prof.cont, &prof.narc, &prof.njoint, prof.joints, &prof.n, &prof.dim, prof.knots,
           prof.points, axP, axD, &start, &u.narc, &u.njoint, u.joints, &u.n, u.knots, u.points, s.net, &st);
    ASSERT_EQ(st, 0);
    for (int i = 0; i < 2; ++i) {
        _cur_s row = u;
        std::memcpy(row.points, s.net[i], sizeof(float) * 4 * u.n);
        const float ci[3] = {0, 0, pp[i][2]};
        const double z[3] = {0, 0, 1};
        for (int j = 0; j <= 8; ++j) {
            float P[3];
            evalRec(row, j / 8.0f, P);
            EXPECT_LT(offCircle(P, ci, 2.0, z), 1e-5);
        }
    }
    for (int j = 0; j < u.n; ++j) {
        EXPECT_FLOAT_EQ(s.net[2][j][2] / s.net[2][j][3], 6.0f);
        EXPECT_FLOAT_EQ(s.net[2][j][0], 0.0f);
    }
}

// The parts forms give what the record forms give.
TEST(LegacyBuild, PartsFormsMatchRecordForms)
{
    const float c[3] = {1, 1, 0}, x[3] = {1, 0, 0}, y[3] = {0, 1, 0};
    std::mt19937 rng(7);
    auto cub = lt::randomRecord(rng, 3, 2, 1, true);
    _cur_s a = arc(c, 2.0f, 10, 200, x, y), b = *cub;
    _cur_s a2 = a, b2 = b;
    const float iv[4] = {0.1f, 0.9f, 0, 1};
    ASSERT_EQ(rc2build_s(1, &a, &b, iv), 0);
    const short types[2] = {3, 0};
    int st = -1;
    rc2build(1, types, a2.arc.centre, &a2.arc.radius, &a2.degree, &a2.cont, &a2.narc, &a2.njoint, a2.joints, &a2.n,
             &a2.dim, a2.knots, a2.points, b2.arc.centre, &b2.arc.radius, &b2.degree, &b2.cont, &b2.narc, &b2.njoint,
             b2.joints, &b2.n, &b2.dim, b2.knots, b2.points, iv, &st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(std::memcmp(a.points, a2.points, sizeof(float) * 4 * a.n), 0);
    EXPECT_EQ(std::memcmp(b.knots, b2.knots, sizeof(float) * (b.n + b.degree - 1)), 0);
    EXPECT_EQ(a.n, a2.n);

    // rcarc_nseg: three pieces over the same sweep, points on the circle.
    _cur_s q = arc(c, 2.0f, 0, 90, x, y);
    const int three = 3;
    rcarc_nseg(c, &q.arc.radius, &q.n, q.points, &three, &st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(q.n, 7);
    q.narc = 3, q.njoint = 4;
    const float k[8] = {0, 0, 1 / 3.0f, 1 / 3.0f, 2 / 3.0f, 2 / 3.0f, 1, 1};
    std::memcpy(q.knots, k, sizeof k);
    for (int j = 0; j < 4; ++j) q.joints[j] = j;
    const double z[3] = {0, 0, 1};
    for (int i = 0; i <= 12; ++i) {
        float P[3];
        evalRec(q, i / 12.0f, P);
        EXPECT_LT(offCircle(P, c, 2.0, z), 1e-5);
    }
    float P[3];
    evalRec(q, 1.0f, P);
    EXPECT_NEAR(P[0], 1.0f, 1e-5);
    EXPECT_NEAR(P[1], 3.0f, 1e-5);
}

}  // namespace
