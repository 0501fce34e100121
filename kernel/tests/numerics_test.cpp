// Numeric building blocks checked against independent oracles (Eigen, closed
// forms): tridiagonal and dense solvers, 1-D minimisers and root finders,
// many-variable minimisers.
#include <gtest/gtest.h>

#include <Eigen/Dense>
#include <Eigen/Sparse>
#include <Eigen/SparseLU>

#include <cmath>
#include <algorithm>
#include <cfloat>
#include <functional>
#include <random>
#include <vector>

#include "kernel/base/curvature_helpers.h"
#include "kernel/base/dense_linear.h"
#include "kernel/base/minimize1d.h"
#include "kernel/base/minimize_nd.h"
#include "kernel/base/tridiag.h"

namespace {

// ---------------------------------------------------------------- helpers

struct Fn : OneVarFunc {
    std::function<double(double)> f;
    mutable int calls = 0;
    explicit Fn(std::function<double(double)> g) : f(std::move(g)) {}
    double operator()(double x) const override
    {
        ++calls;
        return f(x);
    }
};

struct FnDer : OneVarFuncDer {
    std::function<double(double)> f, df;
    std::function<Status(double)> st = [](double) { return stOk; };
    mutable int calls = 0;
    FnDer(std::function<double(double)> g, std::function<double(double)> dg) : f(std::move(g)), df(std::move(dg)) {}
    Status operator()(double x, double& v, double* d) const override
    {
        ++calls;
        v = f(x);
        if (d)
            *d = df(x);
        return st(x);
    }
};

// (x - 1)^2 + 10 (y + 2)^2, optionally with its exact inverse Hessian.
struct Quad2 : ManyVarFunc {
    bool exactHessian = false;
    mutable int values = 0;
    double operator()(const double* x) const override
    {
        ++values;
        return (x[0] - 1) * (x[0] - 1) + 10 * (x[1] + 2) * (x[1] + 2);
    }
    double gradient(const double* x, double* g) const override
    {
        g[0] = 2 * (x[0] - 1);
        g[1] = 20 * (x[1] + 2);
        return (x[0] - 1) * (x[0] - 1) + 10 * (x[1] + 2) * (x[1] + 2);
    }
    bool invHessian(const double*, double** h) const override
    {
        if (!exactHessian)
            return false;
        h[0][0] = 0.5;
        h[0][1] = 0.0;
        h[1][0] = 0.0;
        h[1][1] = 0.05;
        return true;
    }
};

// Sum of (x_i - i)^2 in n variables.
struct Bowl : ManyVarFunc {
    int n;
    mutable int calls = 0;
    explicit Bowl(int k) : n(k) {}
    double operator()(const double* x) const override
    {
        ++calls;
        double s = 0;
        for (int i = 0; i < n; ++i)
            s += (x[i] - i) * (x[i] - i);
        return s;
    }
    double gradient(const double* x, double* g) const override
    {
        ++calls;
        for (int i = 0; i < n; ++i)
            g[i] = 2 * (x[i] - i);
        return (*this)(x);
    }
    bool invHessian(const double*, double**) const override { return false; }
};

Array<double> toArray(const std::vector<double>& v)
{
    Array<double> a(static_cast<int>(v.size()));
    for (size_t i = 0; i < v.size(); ++i)
        a[static_cast<int>(i)] = v[i];
    return a;
}

} // namespace

// ---------------------------------------------------------------- tridiagonal

TEST(Tridiag, RandomDominantSystemsMatchEigen)
{
    std::mt19937 gen(12345);
    std::uniform_real_distribution<double> off(-1.0, 1.0);
    const int n = 1000;
    double worst = 0.0;
    for (int sys = 0; sys < 100; ++sys) {
        std::vector<double> a(n), b(n), c(n), r(n);
        for (int i = 0; i < n; ++i) {
            a[i] = off(gen);
            c[i] = off(gen);
            b[i] = (std::fabs(a[i]) + std::fabs(c[i]) + 0.5 + std::fabs(off(gen))) * (off(gen) < 0 ? -1 : 1);
            r[i] = 10 * off(gen);
        }
        Array<double> A = toArray(a), B = toArray(b), C = toArray(c), R = toArray(r), U(n);
        ASSERT_EQ(gkTridiag(A, B, C, R, U), stOk);

        Eigen::SparseMatrix<double> M(n, n);
        std::vector<Eigen::Triplet<double>> t;
        for (int i = 0; i < n; ++i) {
            t.emplace_back(i, i, b[i]);
            if (i > 0)
                t.emplace_back(i, i - 1, a[i]);
            if (i < n - 1)
                t.emplace_back(i, i + 1, c[i]);
        }
        M.setFromTriplets(t.begin(), t.end());
        Eigen::SparseLU<Eigen::SparseMatrix<double>> lu;
        lu.compute(M);
        ASSERT_EQ(lu.info(), Eigen::Success);
        Eigen::VectorXd rhs = Eigen::Map<Eigen::VectorXd>(r.data(), n);
        Eigen::VectorXd x = lu.solve(rhs);
        for (int i = 0; i < n; ++i)
            worst = std::max(worst, std::fabs(x[i] - U[i]));
    }
    EXPECT_LT(worst, 1e-12);
}

TEST(Tridiag, SmallCasesAndPivotFailures)
{
    {   // n = 1
        Array<double> a = toArray({99}), b = toArray({4}), c = toArray({99}), r = toArray({2}), u(1);
        EXPECT_EQ(gkTridiag(a, b, c, r, u), stOk);
        EXPECT_DOUBLE_EQ(u[0], 0.5);
    }
    {   // the 3x3 system with solution (1, 1, 1)
        Array<double> a = toArray({7, 1, 1}), b = toArray({2, 2, 2}), c = toArray({1, 1, 7}), r = toArray({3, 4, 3}), u(3);
        EXPECT_EQ(gkTridiag(a, b, c, r, u), stOk);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(u[i], 1.0, 1e-15);
    }
    {   // zero first pivot: u untouched
        Array<double> a = toArray({0, 1}), b = toArray({0, 1}), c = toArray({1, 0}), r = toArray({1, 1}), u = toArray({-5, -5});
        EXPECT_EQ(gkTridiag(a, b, c, r, u), stZeroFirstPivot);
        EXPECT_EQ(u[0], -5);
        EXPECT_EQ(u[1], -5);
    }
    {   // second pivot vanishes
        Array<double> a = toArray({0, 1}), b = toArray({1, 1}), c = toArray({1, 0}), r = toArray({1, 1}), u(2);
        EXPECT_EQ(gkTridiag(a, b, c, r, u), stSingular);
    }
}

// ---------------------------------------------------------------- dense systems

TEST(DenseLinear, RandomSystemsMatchEigenLU)
{
    std::mt19937 gen(777);
    std::uniform_real_distribution<double> d(-5.0, 5.0);
    for (int trial = 0; trial < 200; ++trial) {
        const int n = 1 + trial % 9;
        const int m = 1 + trial % 3;
        Eigen::MatrixXd M(n, n), R(n, m);
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                M(i, j) = d(gen);
        for (int i = 0; i < n; ++i)
            for (int k = 0; k < m; ++k)
                R(i, k) = d(gen);
        // A(i, j): coefficient of variable i in equation j; B(k, j): rhs of equation j in system k.
        BiArray<double> A(n, n), B(m, n);
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                A(i, j) = M(j, i);
        for (int k = 0; k < m; ++k)
            for (int j = 0; j < n; ++j)
                B(k, j) = R(j, k);
        const BiArray<double> A0 = A;
        ASSERT_EQ(gkGauss(A, B), stOk);
        Eigen::MatrixXd X = M.partialPivLu().solve(R);
        const double scale = 1.0 + X.cwiseAbs().maxCoeff();
        for (int k = 0; k < m; ++k)
            for (int i = 0; i < n; ++i)
                EXPECT_NEAR(B(k, i), X(i, k), 1e-9 * scale) << "n=" << n << " m=" << m;
        for (int k = 0; k < n * n; ++k)
            EXPECT_EQ(A.arr[k], A0.arr[k]);
    }
}

TEST(DenseLinear, LargeSystemUsesHeapAndStillSolves)
{
    const int n = 12; // 144 + 12 values: beyond the inline area
    BiArray<double> A(n, n, 0.0), B(1, n);
    for (int i = 0; i < n; ++i) {
        A(i, i) = 2.0;
        if (i + 1 < n)
            A(i, i + 1) = 1.0;
    }
    for (int j = 0; j < n; ++j)
        B(0, j) = j + 1;
    ASSERT_EQ(gkGauss(A, B), stOk);
    // equation j: 2 x_j + x_{j-1} = j + 1
    for (int j = 0; j < n; ++j)
        EXPECT_NEAR(2 * B(0, j) + (j > 0 ? B(0, j - 1) : 0.0), j + 1.0, 1e-12);
}

TEST(DenseLinear, SingularAndPivotRules)
{
    int n = 1, m = 1, ier = -1;
    {
        double a[] = {4}, b[] = {2};
        eco_dgauss(a, b, &n, &m, &ier);
        EXPECT_EQ(ier, 0);
        EXPECT_EQ(b[0], 0.5);
        double z[] = {0}, bz[] = {2};
        eco_dgauss(z, bz, &n, &m, &ier);
        EXPECT_EQ(ier, 1);
    }
    {   // first column zero at and below the diagonal: singular at once
        n = 3;
        double a[] = {0, 0, 0, 1, 2, 3, 4, 5, 7}, b[] = {1, 2, 3};
        eco_dgauss(a, b, &n, &m, &ier);
        EXPECT_EQ(ier, 1);
    }
    {   // equal-magnitude candidates: the upper row is the pivot (no exchange)
        n = 2;
        // column order: M = [[2, 1], [-2, 3]]
        double a[] = {2, -2, 1, 3}, b[] = {3, 1};
        eco_dgauss(a, b, &n, &m, &ier);
        EXPECT_EQ(ier, 0);
        EXPECT_EQ(a[0], 1.0);  // row 0 kept and normalised by 2
        EXPECT_EQ(a[2], 0.5);
        EXPECT_NEAR(b[0], 1.0, 1e-15);
        EXPECT_NEAR(b[1], 1.0, 1e-15);
    }
    {   // gkGauss on a singular matrix reports 20007
        BiArray<double> A(2, 2), B(1, 2);
        A(0, 0) = 1; A(0, 1) = 2; A(1, 0) = 2; A(1, 1) = 4;
        B(0, 0) = 1; B(0, 1) = 1;
        EXPECT_EQ(gkGauss(A, B), stSingular);
    }
}

// ---------------------------------------------------------------- 1-D minimisers

struct MinCase {
    const char* name;
    std::function<double(double)> f, df;
    double ax, bx, cx; // bracket
    double a, b;       // interval for gkFMin
    double xstar;
};

static const std::vector<MinCase>& minCases()
{
    static const std::vector<MinCase> cases = {
        {"parabola", [](double x) { return (x - 2) * (x - 2); }, [](double x) { return 2 * (x - 2); }, 0, 1, 5, 0, 5, 2.0},
        {"cosine", [](double x) { return std::cos(x); }, [](double x) { return -std::sin(x); }, 2, 3, 4, 2, 4.5, M_PI},
        {"quartic", [](double x) { return x * x * x * x - 3 * x + 1; }, [](double x) { return 4 * x * x * x - 3; }, 0, 1, 2, -1, 2, std::cbrt(0.75)},
        {"exp-linear", [](double x) { return std::exp(x) - 2 * x; }, [](double x) { return std::exp(x) - 2; }, 0, 0.5, 2, -3, 3, std::log(2.0)},
        {"reversed bracket", [](double x) { return (x + 1) * (x + 1) + 3; }, [](double x) { return 2 * (x + 1); }, 4, -0.5, -3, -3, 4, -1.0},
    };
    return cases;
}

TEST(Minimize1d, BrentDBrentAndFMinFindTheMinimum)
{
    for (const MinCase& c : minCases()) {
        Fn f(c.f);
        FnDer fd(c.f, c.df);
        double x = 0;
        double v = gkBrent(c.ax, c.bx, c.cx, f, 1e-8, x);
        EXPECT_NEAR(x, c.xstar, 1e-7) << c.name << " brent";
        EXPECT_EQ(v, c.f(x)) << c.name;

        v = gkDBrent(c.ax, c.bx, c.cx, fd, 1e-8, x);
        EXPECT_NEAR(x, c.xstar, 1e-7) << c.name << " dbrent";
        EXPECT_EQ(v, c.f(x)) << c.name << " dbrent value at xmin";

        v = gkFMin(c.a, c.b, f, x, 1e-8);
        EXPECT_NEAR(x, c.xstar, 1e-7) << c.name << " fmin";
        EXPECT_EQ(v, c.f(x)) << c.name;
    }
}

TEST(Minimize1d, BrentRunsOutOfIterationsQuietly)
{
    // A flat function forces golden-section steps only; the huge bracket
    // cannot shrink below the tolerance in 64 steps.
    Fn flat([](double) { return 1.0; });
    double x = -1;
    const double v = gkBrent(-1e6, 0.0, 1e6, flat, 0.0, x);
    EXPECT_EQ(flat.calls, 65); // one start value and one per iteration
    EXPECT_EQ(v, 1.0);
    EXPECT_GE(x, -1e6);
    EXPECT_LE(x, 1e6);

    FnDer flatD([](double) { return 1.0; }, [](double) { return 0.0; });
    const double vd = gkDBrent(-1e6, 0.0, 1e6, flatD, 0.0, x);
    EXPECT_EQ(vd, 1.0);
    EXPECT_LE(flatD.calls, 65);
}

TEST(Minimize1d, FMinOnMonotoneFunctionAnswersTheLowerEnd)
{
    Fn inc([](double x) { return x * x * x + x; });
    double x = 0;
    const double v = gkFMin(1.0, 3.0, inc, x, 1e-8);
    EXPECT_EQ(x, 1.0);
    EXPECT_EQ(v, 2.0);
}

TEST(Minimize1d, BracketMinSwapsAndRespectsRange)
{
    Fn f([](double x) { return (x - 3) * (x - 3); });
    double ax = 1, bx = 0, cx = 0, fa, fb, fc;
    ASSERT_EQ(gkBracketMin(ax, bx, cx, fa, fb, fc, f, nullptr), stOk);
    EXPECT_EQ(fa, f.f(ax));
    EXPECT_EQ(fb, f.f(bx));
    EXPECT_EQ(fc, f.f(cx));
    EXPECT_LE(fb, fa);
    EXPECT_LE(fb, fc);
    EXPECT_GT((bx - ax) * (cx - bx), 0.0); // bx between the others
    EXPECT_GT(3.0, std::min(ax, cx));
    EXPECT_LT(3.0, std::max(ax, cx));

    // Start points 0 and 1 swap (f(1) > f(0) for a minimum at -5); the first
    // extrapolated point 0 + GOLD*(0 - 1) lies outside [-1, 2]: refused before
    // evaluating it.
    Fn g([](double x) { return (x + 5) * (x + 5); });
    double range[2] = {-1, 2};
    ax = 0;
    bx = 1;
    EXPECT_EQ(gkBracketMin(ax, bx, cx, fa, fb, fc, g, range), stSingular);
    EXPECT_EQ(g.calls, 2);
    EXPECT_EQ(ax, 1.0);
    EXPECT_EQ(bx, 0.0);

    // A function that keeps decreasing runs out of passes.
    Fn down([](double x) { return -x; });
    ax = 0;
    bx = 1;
    EXPECT_EQ(gkBracketMin(ax, bx, cx, fa, fb, fc, down, nullptr), stSingular);
}

// ---------------------------------------------------------------- root finders

TEST(RootFinders, RtSafeFindsTheFixedPointOfCosine)
{
    FnDer f([](double x) { return std::cos(x) - x; }, [](double x) { return -std::sin(x) - 1; });
    double root = 0;
    ASSERT_EQ(gkRtSafe(0.0, 1.0, f, root), stOk);
    EXPECT_NEAR(root, 0.7390851332151607, 1e-14);

    // Reversed ends and a start guess give the same root.
    const double guess = 0.2;
    ASSERT_EQ(gkRtSafe(1.0, 0.0, f, root, nullptr, nullptr, &guess), stOk);
    EXPECT_NEAR(root, 0.7390851332151607, 1e-14);
}

TEST(RootFinders, RtSafeEndCasesAndFailures)
{
    FnDer lin([](double x) { return x - 0.25; }, [](double) { return 1.0; });
    double root = -9;

    // A known zero end value: the root without any evaluation.
    const double f1 = 0.0, f2 = 0.75;
    EXPECT_EQ(gkRtSafe(0.25, 1.0, lin, root, &f1, &f2), stOk);
    EXPECT_EQ(root, 0.25);
    EXPECT_EQ(lin.calls, 0);

    // No sign change: 20028, root not written.
    root = -9;
    EXPECT_EQ(gkRtSafe(0.5, 1.0, lin, root), stOutOfRange);
    EXPECT_EQ(root, -9);

    // No sign change but a negligible end value: that end is the root.
    const double small = 1e-13, big = 1.0;
    EXPECT_EQ(gkRtSafe(2.0, 3.0, lin, root, &big, &small), stOk);
    EXPECT_EQ(root, 3.0);

    // Failing evaluation at an end, or at an iterate with 1002.
    FnDer bad([](double x) { return x - 0.25; }, [](double) { return 1.0; });
    bad.st = [](double) { return stEvalFailed; };
    root = -9;
    EXPECT_EQ(gkRtSafe(0.0, 1.0, bad, root), stNoConvergence);
    bad.st = [](double x) { return (x == 0.0 || x == 1.0) ? stOk : stEvalFailed; };
    EXPECT_EQ(gkRtSafe(0.0, 1.0, bad, root), stNoConvergence);
    EXPECT_EQ(root, -9);
}

TEST(RootFinders, RtSafeIterationLimit)
{
    // A sign jump at an irrational point, a zero derivative (every step
    // bisects) and a huge bracket: 100 bisections cannot get close enough.
    FnDer step([](double x) { return x < M_PI ? -1.0 : 1.0; }, [](double) { return 0.0; });
    double root = -9;
    EXPECT_EQ(gkRtSafe(-1e300, 1e300, step, root), stSingular);
    EXPECT_EQ(root, -9);
}

TEST(RootFinders, LaguerrePolishesAQuarticRoot)
{
    const double a[] = {-1, 0, 0, 0, 1};
    double x[] = {0.9, 0.1};
    ASSERT_EQ(gkLaguerRoot(a, 5, x), stOk);
    EXPECT_NEAR(x[0], 1.0, 1e-14);
    EXPECT_NEAR(x[1], 0.0, 1e-14);

    // A complex root: x^2 + 1 from (0.1, 0.8) gives i.
    const double q[] = {1, 0, 1};
    double z[] = {0.1, 0.8};
    ASSERT_EQ(gkLaguerRoot(q, 3, z), stOk);
    EXPECT_NEAR(z[0], 0.0, 1e-14);
    EXPECT_NEAR(z[1], 1.0, 1e-14);
}

// ---------------------------------------------------------------- many variables

TEST(MinimizeNd, VariableMetricFindsTheMinimumOfAnEllipticBowl)
{
    Quad2 f;
    double p[2] = {5, 7};
    double fret = -1;
    int iter = 0;
    ASSERT_EQ(gkVarMetricLinMin(p, 2, f, &fret, &iter, 1e-14), stOk);
    EXPECT_NEAR(p[0], 1.0, 1e-8);
    EXPECT_NEAR(p[1], -2.0, 1e-8);
    EXPECT_LT(fret, 1e-14);
    EXPECT_LE(iter, 5);

    double q[2] = {5, 7};
    ASSERT_EQ(gkVarMetricLnSrch(q, 2, f, &fret, &iter, 1e-12), stOk);
    EXPECT_NEAR(q[0], 1.0, 1e-8);
    EXPECT_NEAR(q[1], -2.0, 1e-8);
}

TEST(MinimizeNd, VariableMetricWithZeroToleranceEndsWithAFailureValue)
{
    Quad2 f;
    double p[2] = {5, 7};
    double fret = 0;
    int iter = 0;
    const Status s = gkVarMetricLinMin(p, 2, f, &fret, &iter, 0.0);
    EXPECT_TRUE(s == stZeroVector || s == stZeroDeterminant || s == stSingular) << s;
    // p holds the last accepted point: still at the minimum.
    EXPECT_NEAR(p[0], 1.0, 1e-6);
    EXPECT_NEAR(p[1], -2.0, 1e-6);
}

TEST(MinimizeNd, ManyVariablesAndLimits)
{
    // Ten variables use heap work storage.
    Bowl ten(10);
    std::vector<double> p(10, 3.0);
    double fret = 0;
    int iter = 0;
    ASSERT_EQ(gkVarMetricLinMin(p.data(), 10, ten, &fret, &iter, 1e-14), stOk);
    for (int i = 0; i < 10; ++i)
        EXPECT_NEAR(p[i], i, 1e-7);

    Bowl big(65);
    std::vector<double> q(65, 0.0);
    EXPECT_EQ(gkVarMetricLinMin(q.data(), 65, big, &fret, &iter, 1e-8), stTooMany);

    Bowl seventeen(17);
    std::vector<double> r(17, 0.0);
    EXPECT_EQ(gkVarMetricLnSrch(r.data(), 17, seventeen, &fret, &iter, 1e-8), stTooMany);
    EXPECT_EQ(seventeen.calls, 0);

    Bowl sixteen(16);
    std::vector<double> s(16, 1.0);
    ASSERT_EQ(gkVarMetricLnSrch(s.data(), 16, sixteen, &fret, &iter, 1e-12), stOk);
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(s[i], i, 1e-7);
}

TEST(MinimizeNd, ExactInverseHessianGivesTheNewtonStep)
{
    Quad2 f;
    f.exactHessian = true;
    double p[2] = {5, 7};
    double fret = -1;
    int iter = -1;
    ASSERT_EQ(gkVarMetricLnSrch(p, 2, f, &fret, &iter, 1e-12), stOk);
    // The full Newton step lands on the minimum at the first trial.
    EXPECT_NEAR(p[0], 1.0, 1e-14);
    EXPECT_NEAR(p[1], -2.0, 1e-14);
    EXPECT_LE(iter, 1);
}

TEST(MinimizeNd, LinMinFailuresLeavePointAlone)
{
    Quad2 f;
    double p[2] = {0, 0};
    double xi[2] = {0, 0};
    double fret = 0;
    EXPECT_EQ(gkLinMin(p, xi, 2, fret, f), stZeroVector);
    EXPECT_EQ(p[0], 0);
    EXPECT_EQ(p[1], 0);

    // Bounds that keep every coordinate's t-range below 1.
    double d[2] = {1, 1};
    const double lo[2] = {-0.5, -0.5}, hi[2] = {0.5, 0.5};
    EXPECT_EQ(gkLinMin(p, d, 2, fret, f, lo, hi), stSingular);
    EXPECT_EQ(p[0], 0);
    EXPECT_EQ(d[0], 1);

    // A successful line minimum moves p and turns xi into the step taken.
    p[1] = -2;
    double dir[2] = {1, 0};
    double tol = 1e-12;
    ASSERT_EQ(gkLinMin(p, dir, 2, fret, f, nullptr, nullptr, &tol), stOk);
    EXPECT_NEAR(p[0], 1.0, 1e-8);
    EXPECT_NEAR(dir[0], 1.0, 1e-8);
    EXPECT_EQ(p[1], -2.0);
    EXPECT_NEAR(fret, 0.0, 1e-15);
}

TEST(MinimizeNd, LineSearchBacktracksWithinBoundsAndGivesUp)
{
    // The function never drops below its value at xold, whatever the
    // (misleading) gradient says: the search backtracks until the step is
    // negligible and then reports it with check, x back at xold.
    struct Steep : ManyVarFunc {
        mutable std::vector<double> trials;
        double operator()(const double* x) const override
        {
            trials.push_back(x[0]);
            return std::exp(10 * x[0]) - 10 * x[0] + 1e-3;
        }
        double gradient(const double*, double*) const override { return 0; }
        bool invHessian(const double*, double**) const override { return false; }
    } f;
    const double xold[1] = {0.0};
    const double grad[1] = {-1.0};
    double step[1] = {50.0};
    double x[1] = {-7};
    double fnew = 0;
    bool check = false;
    gkLineSearch(1, xold, 1.0, grad, step, x, &fnew, 5.0, &check, f);
    EXPECT_EQ(step[0], 5.0); // capped at stpmax
    EXPECT_TRUE(check);
    EXPECT_EQ(x[0], 0.0);
    ASSERT_GE(f.trials.size(), 3u);
    EXPECT_EQ(f.trials[0], 5.0);
    for (size_t k = 1; k < f.trials.size(); ++k) {
        const double prev = f.trials[k - 1], cur = f.trials[k];
        EXPECT_GE(cur, 0.1 * prev * (1 - 1e-12)) << k;
        EXPECT_LE(cur, 0.5 * prev * (1 + 1e-12)) << k;
    }
}

// ---------------------------------------------------------------- curvature and lists

TEST(CurvatureHelpers, CurvatureTable)
{
    struct Case {
        Vect2d v, w;
        double k;
    } const cases[] = {
        {Vect2d(1, 0), Vect2d(0, 1), 1.0},
        {Vect2d(1, 0), Vect2d(0, -1), -1.0},
        {Vect2d(0, 0), Vect2d(3, 4), DBL_MAX},
        {Vect2d(2, 0), Vect2d(5, 0), 0.0},       // straight
        {Vect2d(2, 0), Vect2d(0, 1e-6), 0.0},    // below the 2^-20 floor
        {Vect2d(0, 2), Vect2d(-3, 0), 0.75},    // 6 / 2^3
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(cvKurv(c.v, c.w), c.k) << c.v.x << "," << c.v.y;
    EXPECT_DOUBLE_EQ(cvKurv(Vect3d(2, 0, 0), Vect3d(0, -3, 0)), 0.75); // never negative in 3D
    EXPECT_EQ(cvKurv(Vect3d(0, 0, 0), Vect3d(1, 0, 0)), DBL_MAX);
}

TEST(CurvatureHelpers, NormalsAndCentre)
{
    double k = -1;
    Vers3d n(0, 0, 1);
    EXPECT_EQ(kurvNorm(Vect3d(1, 0, 0), Vect3d(2, 0, 0), k, n), stZeroCurvature);
    EXPECT_EQ(n.z, 1.0); // unchanged

    // A circle of radius 5 about (1, 2, 3), at the point (6, 2, 3).
    double r = 0;
    Pt3d c;
    ASSERT_EQ(kurvInfo(Pt3d(6, 2, 3), Vect3d(0, 5, 0), Vect3d(-5, 0, 0), r, c), stOk);
    EXPECT_NEAR(r, 5.0, 1e-14);
    EXPECT_NEAR(c.x, 1.0, 1e-14);
    EXPECT_NEAR(c.y, 2.0, 1e-14);
    EXPECT_NEAR(c.z, 3.0, 1e-14);

    Vers2d n2;
    ASSERT_EQ(kurvNorm(Vect2d(0, 2), Vect2d(-3, 0), k, n2), stOk); // turning left
    EXPECT_NEAR(n2.x, -1.0, 1e-15);
    EXPECT_NEAR(n2.y, 0.0, 1e-15);
    ASSERT_EQ(kurvNorm(Vect2d(0, 2), Vect2d(3, 0), k, n2), stOk); // turning right
    EXPECT_NEAR(n2.x, 1.0, 1e-15);
    EXPECT_LT(k, 0.0);
    EXPECT_EQ(kurvNorm(Vect2d(1, 1), Vect2d(2, 2), k, n2), stZeroCurvature);
}

TEST(CurvatureHelpers, DistanceFromLine)
{
    Vers3d n(1, 0, 0);
    double dist = -1, t = -1;
    yrDisFrmLine(Vers3d(0, 0, 1), Pt3d(1, 1, 0), Pt3d(4, 5, 7), n, dist, t);
    EXPECT_NEAR(dist, 5.0, 1e-14);
    EXPECT_NEAR(t, 7.0, 1e-14);
    EXPECT_NEAR(n.x, 0.6, 1e-14);
    EXPECT_NEAR(n.y, 0.8, 1e-14);

    Vers3d keep(0, 1, 0);
    yrDisFrmLine(Vers3d(0, 0, 1), Pt3d(1, 1, 0), Pt3d(1, 1, -2), keep, dist, t);
    EXPECT_EQ(dist, 0.0);
    EXPECT_NEAR(t, -2.0, 1e-15);
    EXPECT_EQ(keep.y, 1.0);
}

TEST(CurvatureHelpers, MergeSortedLists)
{
    auto list = [](std::initializer_list<double> v) {
        List<double> l(8);
        for (double x : v)
            l.append(x);
        return l;
    };
    auto values = [](const List<double>& l) { return std::vector<double>(l.root, l.root + l.len); };
    struct Case {
        std::vector<double> a, b, out;
    } const cases[] = {
        {{0, 1, 2}, {1 + 1e-13, 3}, {0, 1, 2, 3}},
        {{}, {1, 2}, {1, 2}},
        {{1, 2}, {}, {1, 2}},
        {{0, 2, 4}, {1, 3, 5}, {0, 1, 2, 3, 4, 5}},
        {{5}, {-1, 5 + 1e-11}, {-1, 5}},
        {{5}, {5 + 1e-10}, {5, 5 + 1e-10}},
    };
    for (const Case& c : cases) {
        List<double> a(8), b(8);
        for (double x : c.a)
            a.append(x);
        for (double x : c.b)
            b.append(x);
        gkMergeLists(a, b);
        EXPECT_EQ(values(a), c.out);
    }
    List<double> a = list({0, 1, 2});
    gkMergeLists(a, list({1 + 1e-13}));
    EXPECT_EQ(a[1], 1.0); // a's value wins
}

TEST(CurvatureHelpers, SortIndexAgainstStdSort)
{
    auto sorted = [](const std::vector<double>& v) {
        List<double> l(8);
        for (double x : v)
            l.append(x);
        Array<int> idx(static_cast<int>(v.size()));
        sortIndex(l, idx);
        return std::vector<int>(idx.arr, idx.arr + v.size());
    };
    EXPECT_EQ(sorted({3, 1, 2}), (std::vector<int>{1, 2, 0}));
    EXPECT_EQ(sorted({5, 5}), (std::vector<int>{1, 0}));
    EXPECT_EQ(sorted({7}), (std::vector<int>{0}));
    Array<int> none(1);
    none[0] = 42;
    sortIndex(List<double>(8), none);
    EXPECT_EQ(none[0], 42); // nothing written

    std::mt19937 gen(5);
    std::uniform_int_distribution<int> d(0, 20);
    for (int n = 1; n < 40; ++n) {
        std::vector<double> v(n);
        for (double& x : v)
            x = d(gen);
        const std::vector<int> idx = sorted(v);
        std::vector<double> byIdx(n);
        for (int i = 0; i < n; ++i)
            byIdx[i] = v[idx[i]];
        std::vector<double> ref = v;
        std::sort(ref.begin(), ref.end());
        EXPECT_EQ(byIdx, ref) << n;
        std::vector<int> perm = idx;
        std::sort(perm.begin(), perm.end());
        for (int i = 0; i < n; ++i)
            ASSERT_EQ(perm[i], i);
    }

    // Descending order through a comparison callback.
    List<double> l(8);
    for (double x : {2.0, 9.0, 4.0})
        l.append(x);
    Array<int> idx(3);
    sortIndex(l, +[](double* a, double* b) { return comparDouble(b, a); }, idx);
    EXPECT_EQ(idx[0], 1);
    EXPECT_EQ(idx[1], 2);
    EXPECT_EQ(idx[2], 0);

    // Tolerant doubles: values within each other's error do not precede.
    List<DblE> e(8);
    e.append(DblE(1.0, 0.5));
    e.append(DblE(1.2, 0.5));
    e.append(DblE(0.0, 0.0));
    sortIndex(e, idx);
    EXPECT_EQ(idx[0], 2);
    EXPECT_EQ(idx[1], 1); // a tie: the later run's element first
    EXPECT_EQ(idx[2], 0);

    double nan = std::nan("");
    double one = 1.0;
    EXPECT_EQ(comparDouble(&nan, &one), 0);
    EXPECT_EQ(comparDouble(&one, &one), 0);
    int a = 3, b = 4;
    EXPECT_EQ(comparInt(&a, &b), -1);
    EXPECT_EQ(comparInt(&b, &a), 1);
}

TEST(CurvatureHelpers, PolylineLengthAndCopies)
{
    Array<Pt3d> p(4);
    p[0] = Pt3d(0, 0, 0);
    p[1] = Pt3d(3, 4, 0);
    p[2] = Pt3d(3, 4, 12);
    p[3] = Pt3d(100, 100, 100);
    EXPECT_DOUBLE_EQ(polyLenArr(p, 3), 17.0);
    EXPECT_EQ(polyLenArr(p, 1), 0.0);
    Array<Pt2d> q(3);
    q[0] = Pt2d(0, 0);
    q[1] = Pt2d(0, 2);
    q[2] = Pt2d(1.5, 4);
    EXPECT_DOUBLE_EQ(polyLenArr(q, 3), 4.5);

    float f[2][3];
    copyArrPt3dOnFl(2, p, f);
    EXPECT_EQ(f[1][1], 4.0f);
    Array<int> ints(3);
    ints[0] = 7;
    ints[1] = 8;
    ints[2] = 9;
    int out[2] = {0, 0};
    copyArrIntOnInt(2, ints, out);
    EXPECT_EQ(out[1], 8);
}

TEST(LtPt4d, DefaultIsTheOriginWithUnitWeight)
{
    const LtPt4d h;
    EXPECT_EQ(h.x, 0.0);
    EXPECT_EQ(h.y, 0.0);
    EXPECT_EQ(h.z, 0.0);
    EXPECT_EQ(h.w, 1.0);
}

TEST(RootFinders, LaguerreWithoutCoefficientsFails)
{
    double x[2] = {0.5, 0.25};
    EXPECT_EQ(gkLaguerRoot(nullptr, 0, x), stNoIntersection);
    EXPECT_EQ(x[0], 0.5);
}
