// Scalar helpers and tolerant comparisons: the relative tolerance rule, the
// safe-division guard and the small solvers.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <sstream>

#include "kernel/base/dbl_e.h"
#include "kernel/base/scalar.h"
#include "kernel/base/what.h"

namespace {

const double kPi = 3.141592653589793;
const double kEps = 2.220446049250313e-12;
const double kErB = 9.5367431640625e-07;

// The tolerance is (1 + max(|a|, |b|)) * the constant, and tests are strict:
// a difference of exactly the tolerance is not coincident.
TEST(TolerantCompare, AroundTheScaledTolerance)
{
    struct Case {
        double a, b;
        int coinc, mayBe;
    } cases[] = {
        {0, 0, 1, 1},
        {1e6, 1e6 + 1e-7, 1, 1},
        {0, 3e-12, 0, 1},
        {0, 1e-12, 1, 1},
        {-5, -5 - 5e-12, 1, 1},
        {-5, -5 - 1.4e-11, 0, 1},
        {1, 1 + 1.9e-6, 0, 1},
        {1, 1 + 2e-6, 0, 0},
        {1e12, 1e12 + 9e5, 0, 1},
        {1e12, 1e12 + 1e6, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isCoinc(c.a, c.b), c.coinc) << c.a << " " << c.b;
        EXPECT_EQ(isCoinc(c.b, c.a), c.coinc);
        EXPECT_EQ(mayBeCoinc(c.a, c.b), c.mayBe) << c.a << " " << c.b;
    }
}

TEST(TolerantCompare, GreaterAndLower)
{
    for (double a : {0.0, 1.0, -3.5, 1e9}) {
        EXPECT_EQ(greaterThan(a, a), 0);
        EXPECT_EQ(lowerThan(a, a), 0);
        EXPECT_EQ(greaterThanByEps(a, a), 0);
        EXPECT_EQ(lowerThanByEps(a, a), 0);
    }
    EXPECT_EQ(greaterThan(1, 1 - 3e-6), 1);
    EXPECT_EQ(greaterThan(1, 1 - 1e-6), 0);
    EXPECT_EQ(lowerThan(1 - 3e-6, 1), 1);
    EXPECT_EQ(lowerThan(1 - 1e-6, 1), 0);
    EXPECT_EQ(greaterThanByEps(1, 1 - 1e-11), 1);
    EXPECT_EQ(greaterThanByEps(1, 1 - 1e-12), 0);
    EXPECT_EQ(lowerThanByEps(-1e-11, 0), 1);
}

TEST(TolerantCompare, ZeroDenominatorGuard)
{
    EXPECT_EQ(zeroDen(0, 0), 1);
    EXPECT_EQ(zeroDen(1, 0), 1);
    EXPECT_EQ(zeroDen(1, 1e-300), 0);
    EXPECT_EQ(zeroDen(DBL_MAX, 1e-300), 1);
    EXPECT_EQ(zeroDen(std::numeric_limits<double>::quiet_NaN(), 1), 0);
}

TEST(DblE, EqualityOrderingAndErrorPropagation)
{
    EXPECT_TRUE(DblE(1, 0) == DblE(1, 0));
    EXPECT_FALSE(DblE(1, 0) == DblE(1 + 1e-15, 0));
    EXPECT_TRUE(DblE(1, 0.5) == DblE(1.5, 0));  // equality within the bound is accepted
    EXPECT_TRUE(DblE(1, 0.1) < DblE(2, 0.5));
    EXPECT_FALSE(DblE(1, 0.5) < DblE(1.5, 0.1));
    EXPECT_DOUBLE_EQ(errUpdProd(2, 0.1, 3, 0.01), 0.30000000000000004);
    EXPECT_DOUBLE_EQ(errUpdDiv(1, 0.1, 2, 0.4), 0.1);
    std::ostringstream os;
    os << DblE();
    EXPECT_EQ(os.str(), "value =0\nerror =0\n\n");
}

TEST(AngularTolerance, ChordSagittaAndArcDensity)
{
    EXPECT_EQ(angTol(1e-3, 0), kErB);
    EXPECT_NEAR(angTol(0.5e-3, 1), 0.0316, 1e-4);
    EXPECT_EQ(angTol(-1, 1), kErB);
    EXPECT_NEAR(angTol(1e-3, 0, 0.5e-3, 2), std::sqrt(2e-3), 1e-15);
    EXPECT_EQ(gkFitArcByPlyl(1, kPi, 2, 100), 2);
    EXPECT_EQ(gkFitArcByPlyl(1, kPi, 0.5, 100), 3);
    EXPECT_EQ(gkFitArcByPlyl(1, kPi, 0.5, 2), 2);
    EXPECT_EQ(isZeroEps(1e-12), 1);
    EXPECT_EQ(isZeroEps(-kEps), 0);
}

TEST(ScalarHelpers, ExtremaAndAngles)
{
    EXPECT_EQ(indMax3Abs(-3, 3, 1), 0);
    EXPECT_EQ(indMax3Abs(1, -3, 3), 1);
    EXPECT_EQ(indMax3Abs(0, 0, 0), 0);
    EXPECT_EQ(indMax3Abs(1, 2, -5), 2);
    EXPECT_EQ(maxabs(-7, 2, 3), 7.0);
    EXPECT_EQ(maxabs(1, -2, 3, -4), 4.0);
    EXPECT_EQ(max(1.0, 3.0, 2.0, -1.0), 3.0);
    EXPECT_EQ(min(4, 2, 9), 2);
    int lo = 0, hi = 0;
    minMax(5, 2, lo, hi);
    EXPECT_EQ(lo, 2);
    EXPECT_EQ(hi, 5);

    EXPECT_DOUBLE_EQ(oppAng(kPi), 2 * kPi);
    EXPECT_DOUBLE_EQ(oppAng(3 * kPi / 2), kPi / 2);
    EXPECT_DOUBLE_EQ(adjustAng(-kPi / 2), 3 * kPi / 2);
    EXPECT_DOUBLE_EQ(adjustAng(5 * kPi), 3 * kPi);
    EXPECT_EQ(adjustAng(2 * kPi), 2 * kPi);

    EXPECT_DOUBLE_EQ(gkMinOrMaxParab3Pts(-1, 0, 1, 1, 0, 1), 0.0);
    EXPECT_DOUBLE_EQ(gkMinOrMaxParab3Pts(0, 1, 2, 1, 2, 1), 2.0);
}

TEST(ScalarHelpers, QuadraticRoots)
{
    struct Case {
        double a, b, c;
        int n;
        double x1, x2;
    } cases[] = {
        {1, -3, 2, 2, 1, 2}, {1, 2, 1, 1, -1, -1}, {1, 0, 1, 0, 0, 0}, {0, 2, -4, 1, 2, 99}, {0, 0, 5, 0, 99, 99},
        {-1, 0, 4, 2, -2, 2},
    };
    for (const Case& c : cases) {
        double x1 = 99, x2 = 99;
        EXPECT_EQ(gkSolve2(c.a, c.b, c.c, x1, x2), c.n);
        EXPECT_DOUBLE_EQ(x1, c.x1);
        EXPECT_DOUBLE_EQ(x2, c.x2);
    }
}

TEST(ScalarHelpers, QuadraticRootsOfVeryDifferentSize)
{
    // a (x - p)(x - q) with roots many orders of magnitude apart: both roots
    // keep their relative accuracy, the small one included.
    struct Case {
        double a, p, q;
    } const cases[] = {
        {1, 1e-8, 1e8}, {1, -1e8, -1e-8}, {-2, 3e-7, 4e6}, {0.5, -2.5e-9, 7e7}, {3, 1e-12, 1}, {1, -1, 1e-10},
    };
    for (const Case& c : cases) {
        const double b = -c.a * (c.p + c.q), cc = c.a * c.p * c.q;
        double x1 = 0, x2 = 0;
        ASSERT_EQ(gkSolve2(c.a, b, cc, x1, x2), 2) << c.p << " " << c.q;
        const double lo = c.p < c.q ? c.p : c.q, hi = c.p < c.q ? c.q : c.p;
        EXPECT_NEAR(x1, lo, 1e-14 * std::fabs(lo)) << c.p << " " << c.q;
        EXPECT_NEAR(x2, hi, 1e-14 * std::fabs(hi)) << c.p << " " << c.q;
    }
    // The reported case: x^2 - 1e8 x + 1 has the small root 1e-8 (to 1e-24).
    double x1 = 0, x2 = 0;
    ASSERT_EQ(gkSolve2(1, -1e8, 1, x1, x2), 2);
    EXPECT_NEAR(x1, 1e-8, 1e-22);
    EXPECT_NEAR(x2, 1e8, 1e-6);
}

TEST(ScalarHelpers, TwoByTwoSystem)
{
    const double m[4] = {1, 2, 3, 4}, r[2] = {5, 6};
    double x = 0, y = 0;
    EXPECT_EQ(gkSolve2x2(m, r, x, y), stOk);
    EXPECT_DOUBLE_EQ(x, -4.0);
    EXPECT_DOUBLE_EQ(y, 4.5);
    const double s[4] = {1, 2, 2, 4}, rs[2] = {1, 2};
    x = y = 7;
    EXPECT_EQ(gkSolve2x2(s, rs, x, y), stZeroDeterminant);
    EXPECT_EQ(x, 7.0);
    EXPECT_EQ(y, 7.0);
}

}  // namespace
