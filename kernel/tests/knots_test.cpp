// Knot vector utilities.
#include <gtest/gtest.h>

#include <iterator>
#include <vector>

#include <initializer_list>

#include "kernel/base/interval.h"
#include "kernel/base/knots.h"

namespace {

Array<double> kv(std::initializer_list<double> v)
{
    Array<double> a(static_cast<int>(v.size()));
    int i = 0;
    for (double x : v)
        a[i++] = x;
    return a;
}

}  // namespace

TEST(Knots, ValidityAndSpanCount)
{
    struct Case {
        int deg, narc;
        Array<double> k;
        int ok;
    };
    const Case cases[] = {
        {3, 1, kv({0, 0, 0, 1, 1, 1}), 1},
        {3, 2, kv({0, 0, 0, 0.5, 1, 1, 1}), 1},
        {3, 2, kv({0, 0, 0, 0.5, 0.5, 0.5, 1, 1, 1}), 1},  // a sharp joint
        {3, 2, kv({0, 0.1, 0, 0.5, 1, 1, 1}), 0},          // first values differ
        {3, 2, kv({0, 0, 0, 0.6, 0.5, 1, 1, 1}), 0},       // decreasing
        {3, 2, kv({0, 0, 0, 0.5, 0.5, 0.5, 0.5, 1, 1, 1}), 0},  // interior run of deg + 1
        {3, 3, kv({0, 0, 0, 0.5, 1, 1, 1}), 0},            // wrong span count
        {3, 1, kv({0, 0, 0, 1, 1}), 0},                    // last run too short
        {0, 1, kv({}), 0},
        {1, 1, kv({0, 1}), 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(knotsOK(c.deg, c.narc, c.k), c.ok) << c.deg << " " << c.narc;
        if (c.ok) {
            EXPECT_EQ(gkCPntCalcNArc(c.deg, c.k), c.narc);
        }
    }
}

TEST(Knots, FindSpanAndNearJoints)
{
    // Spans of 0 0 0 1 2 2 3 3 3: [0,1] s0, [1,2] s1, [2,3] s3 (2 is double).
    const Array<double> k = kv({0, 0, 0, 1, 2, 2, 3, 3, 3});
    const int np = k.length() - 3 + 1;
    struct Case {
        double x;
        int span;
        double lo, hi;
    };
    const Case cases[] = {
        {-1.0, 0, 0, 1}, {0.0, 0, 0, 1}, {0.5, 0, 0, 1}, {1.0, 0, 0, 1},  // on a knot: the span ending there
        {1.5, 1, 1, 2},  {2.0, 1, 1, 2}, {2.5, 3, 2, 3}, {3.0, 3, 2, 3}, {4.0, 3, 2, 3},
    };
    // An unclamped vector: the end spans keep their own knots below and
    // above the domain [1, 4].
    const Array<double> u = kv({-1, 0, 1, 2, 3, 4, 5, 6});
    const Case ucases[] = {{-3.0, 0, 1, 2}, {0.5, 0, 1, 2}, {1.0, 0, 1, 2}, {2.5, 1, 2, 3}, {4.0, 2, 3, 4}, {7.0, 2, 3, 4}};
    for (int v = 0; v < 2; ++v) {
        const Array<double>& kk = v == 0 ? k : u;
        const int n = v == 0 ? np : u.length() - 3 + 1;
        for (const Case& c : v == 0 ? std::vector<Case>(std::begin(cases), std::end(cases))
                                    : std::vector<Case>(std::begin(ucases), std::end(ucases))) {
            int s;
            double lo, hi;
            gkCPntFindSpan(c.x, kk, n, 3, s, lo, hi);
            EXPECT_EQ(s, c.span) << v << " " << c.x;
            EXPECT_EQ(lo, c.lo) << v << " " << c.x;
            EXPECT_EQ(hi, c.hi) << v << " " << c.x;
        }
    }
    int l, r;
    gkCPntNearJointSpans(3, k, 1.9, l, r);  // nearest knot 2 (double)
    EXPECT_EQ(l, 1);
    EXPECT_EQ(r, 3);
    gkCPntNearJointSpans(3, k, 2.2, l, r);
    EXPECT_EQ(l, 1);
    EXPECT_EQ(r, 3);
    gkCPntNearJointSpans(3, k, 2.9, l, r);  // the last knot: both the end span
    EXPECT_EQ(l, 3);
    EXPECT_EQ(r, 3);
    gkCPntNearJointSpans(3, k, 0.1, l, r);
    EXPECT_EQ(l, 0);
    EXPECT_EQ(r, 0);
}

TEST(Knots, Repetition)
{
    const Array<double> k = kv({0, 0, 0, 1, 2, 2, 3, 3, 3});
    int m = -1, f = -1;
    EXPECT_EQ(gkCPntGetKnotRepetition(3, k, 2.0 + 1e-13, m, f), stOk);
    EXPECT_EQ(m, 2);
    EXPECT_EQ(f, 4);
    EXPECT_EQ(gkCPntGetKnotRepetition(3, k, 2.0 - 1e-13, m, f), stOk);
    EXPECT_EQ(m, 2);
    EXPECT_EQ(f, 4);
    EXPECT_EQ(gkCPntGetKnotRepetition(3, k, 0.0, m, f), stOk);
    EXPECT_EQ(m, 3);
    EXPECT_EQ(f, 0);
    EXPECT_EQ(gkCPntGetKnotRepetition(3, k, 1.5, m, f), stNotAKnot);
    EXPECT_EQ(m, 0);
}

TEST(Knots, SharpJointsAndJoints)
{
    // Joints 0.2 (simple), 0.5 (sharp), 0.7 (sharp) of a quadratic.
    const Array<double> k = kv({0, 0, 0.2, 0.5, 0.5, 0.7, 0.7, 1, 1});
    List<int> j;
    gkCPntGetSpig(2, k, j);
    ASSERT_EQ(j.length(), 2);
    EXPECT_EQ(j[0], 2);
    EXPECT_EQ(j[1], 3);

    List<int> jn, first;
    List<double> par;
    Interval range(0.5, 1.0);  // a joint at the range's end is not reported
    gkCPntGetSpigPar(2, k, jn, par, &range, &first);
    ASSERT_EQ(par.length(), 1);
    EXPECT_EQ(par[0], 0.7);
    EXPECT_EQ(jn[0], 3);
    EXPECT_EQ(first[0], 5);

    List<double> joints;
    gkCPntJoints(2, k, joints, 1, nullptr);
    ASSERT_EQ(joints.length(), 5);
    EXPECT_EQ(joints[0], 0.0);
    EXPECT_EQ(joints[2], 0.5);
    EXPECT_EQ(joints[4], 1.0);
    List<double> none;
    gkCPntJoints(3, kv({0, 0, 0, 1, 1, 1}), none, 0, nullptr);
    EXPECT_EQ(none.length(), 0);

    // The legacy joint table holds 50 entries: 48 sharp joints fit, 49 not.
    for (int n : {48, 49}) {
        // Degree 1: every interior knot is sharp.
        Array<double> k1(n + 2);
        for (int i = 0; i < n + 2; ++i)
            k1[i] = i;
        int count = 0, table[50];
        EXPECT_EQ(gkCPntSpigArray(1, k1, n + 1, count, table), n == 48 ? stOk : stYr40TooManyPoints);
        EXPECT_EQ(count, n + 2);
        if (n == 48) {
            EXPECT_EQ(table[0], 0);
            EXPECT_EQ(table[48], 48);
            EXPECT_EQ(table[49], 49);
        }
    }
}

TEST(Knots, ReverseReparamWeightsAndMinSpan)
{
    Array<double> k = kv({0, 0, 0, 1, 3, 3, 4, 4, 4});
    gkCPntRevKnots(3, k);
    const double rev[] = {0, 0, 0, 1, 1, 3, 4, 4, 4};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(k[i], rev[i]);

    Array<double> r = kv({0, 0, 0, 5, 10, 10, 10});
    double t0 = 2, t1 = 5;
    gkCPntReparKnots(3, 0.0, 1.0, r, t0, t1);
    EXPECT_EQ(r[3], 0.5);
    EXPECT_EQ(r[6], 1.0);
    EXPECT_DOUBLE_EQ(t0, 0.2);
    EXPECT_DOUBLE_EQ(t1, 0.5);

    Array<double> w = kv({1, 2, 3});
    EXPECT_EQ(gkCPntNormWeights(w), 3);
    EXPECT_DOUBLE_EQ(w[0] + w[1] + w[2], 3.0);
    EXPECT_EQ(gkCPntConstWeights(kv({1, 1 + 1e-9, 1})), 1);
    EXPECT_EQ(gkCPntConstWeights(kv({1, 1.1})), 0);
    EXPECT_EQ(gkCPntMinSpan(kv({0, 0, 0, 0.5, 0.5, 1, 1, 1})), 0.5);
}
