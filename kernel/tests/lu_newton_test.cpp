// LU decomposition, the Newton drivers and the singular value decomposition,
// checked against Eigen and against closed-form solutions.
#include <gtest/gtest.h>

#include <Eigen/Dense>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <vector>

#include "kernel/base/event_version.h"
#include "kernel/solvers/lu.h"
#include "kernel/solvers/newton.h"

namespace {

using RowMat = Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>;

// A random, diagonally dominated (well-conditioned) n x n matrix.
RowMat randomWellConditioned(int n, std::mt19937& rng)
{
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    RowMat a(n, n);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            a(i, j) = u(rng);
    for (int i = 0; i < n; ++i)
        a(i, i) += (u(rng) > 0 ? 1.0 : -1.0) * (n + 1.0);
    return a;
}

// ------------------------------------------------------------------ LU

TEST(LuDecomp, SolvesRandomSystemsLikeEigen)
{
    std::mt19937 rng(12345);
    std::uniform_real_distribution<double> u(-10.0, 10.0);
    for (int n = 2; n <= 25; ++n) {
        for (int rep = 0; rep < 4; ++rep) {
            RowMat a = randomWellConditioned(n, rng);
            // Mix the rows so that pivoting has something to do.
            for (int i = 0; i + 1 < n; i += 2)
                a.row(i).swap(a.row(i + 1));
            Eigen::VectorXd b(n);
            for (int i = 0; i < n; ++i)
                b(i) = rep == 3 && i < n / 2 ? 0.0 : u(rng);  // leading zeros once
            const Eigen::VectorXd ref = a.partialPivLu().solve(b);

            std::vector<double> f(a.data(), a.data() + n * n);
            std::vector<int> indx(n, -7);
            double d = 0.0;
            ASSERT_EQ(luDecomp(f.data(), n, indx.data(), &d), 0) << n;
            std::vector<double> x(b.data(), b.data() + n);
            luBackSubst(f.data(), n, indx.data(), x.data());
            for (int i = 0; i < n; ++i)
                EXPECT_NEAR(x[i], ref(i), 1e-12 * (ref.norm() + 1.0)) << "n=" << n << " i=" << i;

            // The parity and the diagonal of U give the determinant.
            double det = d;
            for (int i = 0; i < n; ++i)
                det *= f[i * n + i];
            const double refDet = a.determinant();
            EXPECT_NEAR(det / refDet, 1.0, 1e-10) << n;

            // The same factors serve a second right-hand side.
            Eigen::VectorXd b2 = Eigen::VectorXd::Ones(n);
            const Eigen::VectorXd ref2 = a.partialPivLu().solve(b2);
            std::vector<double> x2(n, 1.0);
            luBackSubst(f.data(), n, indx.data(), x2.data());
            for (int i = 0; i < n; ++i)
                EXPECT_NEAR(x2[i], ref2(i), 1e-12 * (ref2.norm() + 1.0));
        }
    }
}

TEST(LuDecomp, ZeroRowFailsAndLeavesTheMatrix)
{
    struct Case {
        int n;
        std::vector<double> a;
    };
    const Case cases[] = {
        {1, {0.0}},
        {3, {1, 2, 3, 0, 0, 0, 4, 5, 6}},
        {22, std::vector<double>(22 * 22, 0.0)},  // allocating size
    };
    for (const Case& c : cases) {
        std::vector<double> f = c.a;
        std::vector<int> indx(c.n, 9);
        double d = -5.0;
        EXPECT_EQ(luDecomp(f.data(), c.n, indx.data(), &d), 1) << c.n;
        EXPECT_EQ(f, c.a);
        EXPECT_EQ(d, 1.0);
        for (int p : indx)
            EXPECT_EQ(p, 0);
    }
}

TEST(LuDecomp, ZeroPivotIsReplacedNotReported)
{
    double a[4] = {1, 2, 2, 4};
    int indx[2];
    double d;
    ASSERT_EQ(luDecomp(a, 2, indx, &d), 0);
    EXPECT_TRUE(a[3] == 1e-20 || a[0] == 1e-20);
}

TEST(LuDecomp, PivotChoiceAndIdentity)
{
    // Equal scaled figures in column 0: the later row becomes the pivot.
    double a[4] = {1, 0, 1, 1};
    int indx[2];
    double d;
    ASSERT_EQ(luDecomp(a, 2, indx, &d), 0);
    EXPECT_EQ(indx[0], 1);
    EXPECT_EQ(d, -1.0);

    const int n = 6;
    std::vector<double> id(n * n, 0.0);
    for (int i = 0; i < n; ++i)
        id[i * n + i] = 1.0;
    std::vector<double> f = id;
    std::vector<int> p(n);
    ASSERT_EQ(luDecomp(f.data(), n, p.data(), &d), 0);
    EXPECT_EQ(d, 1.0);
    EXPECT_EQ(f, id);
    for (int i = 0; i < n; ++i)
        EXPECT_EQ(p[i], i);
}

// --------------------------------------------------------------- Newton

// A Newton system given by lambdas; mode 2 converges when the step sum is
// below stepTol and diverges above 1e6, as the kernel's callers do.
struct System {
    int m = 0, n = 0;
    std::function<void(const double*, double*, double*)> eval;  // x -> f, J
    double stepTol = 2.220446049250313e-14;
    int evals = 0;
    // Optional overrides of the answers to modes 1 and 2.
    std::function<int()> mode1;
    std::function<int(double*)> mode2;
};

int systemCallback(int mode, double* const x, double* const fvec, double* const fjac, void* user)
{
    System& s = *static_cast<System*>(user);
    switch (mode) {
    case 0:
        ++s.evals;
        s.eval(x, fvec, fjac);
        return 0;
    case 1:
        return s.mode1 ? s.mode1() : 0;
    case 2: {
        if (s.mode2)
            return s.mode2(x);
        double sum = 0.0;
        for (int i = 0; i < s.n; ++i)
            sum += std::fabs(x[i]);
        if (sum < s.stepTol)
            return 1;
        return sum > 1e6 ? 2 : 0;
    }
    default:
        return 1;
    }
}

TEST(Mnewt, ConvergesOnNonlinearSystems)
{
    struct Case {
        const char* name;
        System sys;
        std::vector<double> start, root;
    };
    std::vector<Case> cases;
    {
        System s;  // circle of radius 2 and the line y = x
        s.n = 2;
        s.eval = [](const double* x, double* f, double* j) {
            f[0] = x[0] * x[0] + x[1] * x[1] - 4.0;
            f[1] = x[1] - x[0];
            j[0] = 2 * x[0], j[1] = 2 * x[1], j[2] = -1, j[3] = 1;
        };
        cases.push_back({"circle/line", s, {1.0, 0.5}, {std::sqrt(2.0), std::sqrt(2.0)}});
    }
    {
        System s;  // two circles of radius 2 about (+-1, 0)
        s.n = 2;
        s.eval = [](const double* x, double* f, double* j) {
            f[0] = (x[0] - 1) * (x[0] - 1) + x[1] * x[1] - 4.0;
            f[1] = (x[0] + 1) * (x[0] + 1) + x[1] * x[1] - 4.0;
            j[0] = 2 * (x[0] - 1), j[1] = 2 * x[1], j[2] = 2 * (x[0] + 1), j[3] = 2 * x[1];
        };
        cases.push_back({"two circles", s, {0.3, 1.0}, {0.0, std::sqrt(3.0)}});
    }
    {
        System s;  // gradient of Rosenbrock's function
        s.n = 2;
        s.eval = [](const double* x, double* f, double* j) {
            const double a = x[0], b = x[1];
            f[0] = -2 * (1 - a) - 400 * a * (b - a * a);
            f[1] = 200 * (b - a * a);
            j[0] = 2 - 400 * (b - 3 * a * a), j[1] = -400 * a, j[2] = -400 * a, j[3] = 200;
        };
        cases.push_back({"rosenbrock gradient", s, {-1.2, 1.0}, {1.0, 1.0}});
    }
    {
        System s;  // a linear system of 21 unknowns (allocated work storage)
        s.n = 21;
        s.eval = [](const double* x, double* f, double* j) {
            for (int i = 0; i < 21; ++i) {
                f[i] = 0.0;
                for (int k = 0; k < 21; ++k) {
                    const double a = i == k ? 30.0 : 1.0 / (1.0 + i + k);
                    j[i * 21 + k] = a;
                    f[i] += a * (x[k] - (k + 1.0));
                }
            }
        };
        std::vector<double> root(21);
        for (int k = 0; k < 21; ++k)
            root[k] = k + 1.0;
        cases.push_back({"linear 21", s, std::vector<double>(21, 0.0), root});
    }
    for (Case& c : cases) {
        const int n = c.sys.n;
        std::vector<double> x = c.start, f(n), j(n * n);
        double acc = 0.0;
        const int r = mnewt(n, x.data(), f.data(), j.data(), 30, systemCallback, &c.sys, &acc);
        EXPECT_EQ(r, 0) << c.name;
        EXPECT_EQ(acc, kNewtonStepAccuracy) << c.name;
        for (int i = 0; i < n; ++i)
            EXPECT_NEAR(x[i], c.root[i], 1e-10) << c.name << " " << i;
    }
}

TEST(Mnewt, CallbackAnswersDecideTheResult)
{
    System base;
    base.n = 2;
    base.eval = [](const double* x, double* f, double* j) {
        f[0] = x[0] - 1.0, f[1] = x[1] - 2.0;
        j[0] = 1, j[1] = 0, j[2] = 0, j[3] = 1;
    };
    struct Case {
        const char* name;
        std::function<int()> mode1;
        std::function<int(double*)> mode2;
        int mnewtResult, singResult;
        std::vector<double> x;  // x on return
        double acc;
    };
    const Case cases[] = {
        {"mode1 converged", [] { return 1; }, nullptr, 0, 0, {0, 0}, -1.0},
        {"mode2 converged", nullptr, [](double*) { return 1; }, 0, 0, {1, 2}, kNewtonStepAccuracy},
        {"mode2 diverged", nullptr, [](double*) { return 2; }, 2, 2, {1, 2}, -1.0},
        {"mode1 other", [] { return 5; }, nullptr, 1, 5, {0, 0}, -1.0},
        {"mode2 other", nullptr, [](double*) { return 7; }, 1, 7, {1, 2}, -1.0},
        {"mode2 scales", nullptr, [](double* p) { p[0] *= 0.5, p[1] *= 0.5; return 1; }, 0, 0,
         {0.5, 1.0}, kNewtonStepAccuracy},
    };
    for (const Case& c : cases) {
        for (int sing = 0; sing < 2; ++sing) {
            System s = base;
            s.mode1 = c.mode1;
            s.mode2 = c.mode2;
            double x[2] = {0, 0}, f[2], j[4];
            double acc = 0.0;
            const int r = sing ? mnewt_sing(2, 2, x, f, j, 10, systemCallback, &s, &acc)
                               : mnewt(2, x, f, j, 10, systemCallback, &s, &acc);
            EXPECT_EQ(r, sing ? c.singResult : c.mnewtResult) << c.name << " sing=" << sing;
            EXPECT_NEAR(x[0], c.x[0], 1e-15) << c.name;
            EXPECT_NEAR(x[1], c.x[1], 1e-15) << c.name;
            EXPECT_EQ(acc, c.acc) << c.name;
            EXPECT_EQ(s.evals, 1) << c.name;
        }
    }
}

TEST(Mnewt, EvaluationFailureAndSingularJacobian)
{
    // Mode 0 failing: result 1, x untouched.
    auto failing = [](int mode, double* const, double* const, double* const, void*) {
        return mode == 0 ? 3 : 0;
    };
    double x[2] = {4, 5}, f[2], j[4];
    EXPECT_EQ(mnewt(2, x, f, j, 10, failing, nullptr, nullptr), 1);
    EXPECT_EQ(mnewt_sing(2, 2, x, f, j, 10, failing, nullptr, nullptr), 1);
    EXPECT_EQ(x[0], 4.0);

    // A zero row in the Jacobian: -2 after one evaluation, Jacobian intact.
    System s;
    s.n = 2;
    s.eval = [](const double*, double* f, double* j) {
        f[0] = 1, f[1] = 1;
        j[0] = 1, j[1] = 2, j[2] = 0, j[3] = 0;
    };
    EXPECT_EQ(mnewt(2, x, f, j, 10, systemCallback, &s, nullptr), -2);
    EXPECT_EQ(s.evals, 1);
    EXPECT_EQ(j[0], 1.0);
    EXPECT_EQ(j[1], 2.0);

    // More unknowns than equations cannot be decomposed.
    System w;
    w.m = 1, w.n = 2;
    w.eval = [](const double* x, double* f, double* j) {
        f[0] = x[0] + x[1];
        j[0] = 1, j[1] = 1;
    };
    double x2[2] = {1, 1}, f2[2], j2[4];
    EXPECT_EQ(mnewt_sing(1, 2, x2, f2, j2, 10, systemCallback, &w, nullptr), -2);
    EXPECT_EQ(w.evals, 1);
}

// A one-unknown system whose Newton steps follow a prescribed list: the
// residual at evaluation k is -steps[k] with a unit Jacobian.
struct Scripted {
    std::vector<double> steps;
    int k = 0;
};

int scriptedCallback(int mode, double* const x, double* const fvec, double* const fjac, void* user)
{
    Scripted& s = *static_cast<Scripted*>(user);
    if (mode == 0) {
        fvec[0] = -s.steps[s.k];
        fjac[0] = 1.0;
        return 0;
    }
    (void)x;
    if (mode == 2)
        ++s.k;
    return 0;
}

TEST(Mnewt, CapReachedPutsBackTheBestIterate)
{
    // Steps shrink below the guard threshold, then grow from index 6 on.
    const std::vector<double> late = {1.0, 0.1, 1e-3, 1e-9, 1e-10, 1e-12, 1e-5, 1e-4, 1e-3, 1e-2};
    // Growth at index 5 does not stop the guard: it stops at the growth of
    // index 7 and puts back the iterate after step 6.
    const std::vector<double> early = {1.0, 0.1, 1e-3, 1e-9, 1e-10, 1e-5, 1e-11, 1e-4, 1e-3, 1e-2};
    auto sumUpTo = [](const std::vector<double>& s, int last) {
        double x = 0.0;
        for (int i = 0; i <= last; ++i)
            x += s[i];
        return x;
    };
    const double bestLate = sumUpTo(late, 5);  // iterate after the smallest step
    const double allLate = sumUpTo(late, 9);
    const double bestEarly = sumUpTo(early, 6);

    struct Case {
        const char* name;
        const std::vector<double>* steps;
        bool sing, withAcc;
        int version;  // 0: no event version set
        int result;
        double x;
    };
    const Case cases[] = {
        {"mnewt acc", &late, false, true, 0, -3, bestLate},
        {"mnewt no acc, new version", &late, false, false, 0, -1, bestLate},
        {"mnewt no acc, version 42", &late, false, false, 42, -1, allLate},
        {"mnewt no acc, version 43", &late, false, false, 43, -1, bestLate},
        {"mnewt early growth", &early, false, true, 0, -3, bestEarly},
        {"sing acc", &late, true, true, 0, -3, bestLate},
        {"sing no acc", &late, true, false, 0, -1, allLate},
        {"sing early growth", &early, true, true, 0, -3, bestEarly},
    };
    for (const Case& c : cases) {
        if (c.version)
            GkEventVersion::enable(true), GkEventVersion::setCurr(c.version);
        Scripted s;
        s.steps = *c.steps;
        double x = 0.0, f, j, acc = 0.0;
        const int r = c.sing
                          ? mnewt_sing(1, 1, &x, &f, &j, 10, scriptedCallback, &s, c.withAcc ? &acc : nullptr)
                          : mnewt(1, &x, &f, &j, 10, scriptedCallback, &s, c.withAcc ? &acc : nullptr);
        if (c.version)
            GkEventVersion::enable(false);
        EXPECT_EQ(r, c.result) << c.name;
        EXPECT_NEAR(x, c.x, 1e-15) << c.name;
        if (c.withAcc && r == -3) {  // the step sum of the comparison that stopped the guard
            EXPECT_EQ(acc, c.steps == &late ? late[6] : early[7]) << c.name;
        }
    }
}

TEST(Mnewt, NearSingularRowAfterTheCap)
{
    // x^2 = 0 from far away: the Jacobian 2x keeps shrinking, no convergence
    // within 60 steps of halving, and the last factor row falls below 1e-11.
    System s;
    s.n = 1;
    s.stepTol = 0.0;
    s.eval = [](const double* x, double* f, double* j) {
        f[0] = x[0] * x[0];
        j[0] = 2 * x[0];
    };
    double x = 1.0, f, j;
    EXPECT_EQ(mnewt(1, &x, &f, &j, 60, systemCallback, &s, nullptr), -4);
    EXPECT_LT(std::fabs(x), 1e-12);

    // No iteration at all: the matrix as passed decides.
    int calls = 0;
    auto counting = [](int, double* const, double* const, double* const, void* u) {
        ++*static_cast<int*>(u);
        return 0;
    };
    double jz[4] = {0, 0, 1, 1}, jn[4] = {1, 0, 0, 1}, x2[2] = {0, 0}, f2[2];
    EXPECT_EQ(mnewt(2, x2, f2, jz, 0, counting, &calls, nullptr), -4);
    EXPECT_EQ(mnewt(2, x2, f2, jn, -1, counting, &calls, nullptr), -1);
    EXPECT_EQ(mnewt_sing(2, 2, x2, f2, jn, 0, counting, &calls, nullptr), -1);
    EXPECT_EQ(calls, 0);
}

TEST(MnewtSing, RankDeficientAndOverdeterminedSystems)
{
    // Three equations, two unknowns, rank 1: the minimum-length step goes
    // from the origin straight to (1, 1).
    System a;
    a.m = 3, a.n = 2;
    a.eval = [](const double* x, double* f, double* j) {
        const double s = x[0] + x[1] - 2.0;
        f[0] = s, f[1] = s, f[2] = 2 * s;
        j[0] = 1, j[1] = 1, j[2] = 1, j[3] = 1, j[4] = 2, j[5] = 2;
    };
    double x[2] = {0, 0}, f[3], jac[6], acc;
    EXPECT_EQ(mnewt_sing(3, 2, x, f, jac, 10, systemCallback, &a, &acc), 0);
    EXPECT_NEAR(x[0], 1.0, 1e-12);
    EXPECT_NEAR(x[1], 1.0, 1e-12);

    // Ten equations in six unknowns with a common root: distances of a point
    // from ten fixed points equal the true distances, plus linear terms.
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    std::vector<double> root(6), centres(60), radii(10);
    for (double& r : root)
        r = u(rng);
    for (double& c : centres)
        c = 3 * u(rng);
    for (int i = 0; i < 10; ++i) {
        double s = 0.0;
        for (int k = 0; k < 6; ++k)
            s += (root[k] - centres[i * 6 + k]) * (root[k] - centres[i * 6 + k]);
        radii[i] = s;
    }
    System b;
    b.m = 10, b.n = 6;
    b.eval = [&](const double* x, double* f, double* j) {
        for (int i = 0; i < 10; ++i) {
            double s = 0.0;
            for (int k = 0; k < 6; ++k) {
                const double d = x[k] - centres[i * 6 + k];
                s += d * d;
                j[i * 6 + k] = 2 * d;
            }
            f[i] = s - radii[i];
        }
    };
    std::vector<double> y(6), fy(10), jy(60);
    for (int k = 0; k < 6; ++k)
        y[k] = root[k] + 0.2 * u(rng);
    EXPECT_EQ(mnewt_sing(10, 6, y.data(), fy.data(), jy.data(), 30, systemCallback, &b, nullptr), 0);
    for (int k = 0; k < 6; ++k)
        EXPECT_NEAR(y[k], root[k], 1e-10);
}

TEST(SvdDecomp, MatchesEigenAndRebuildsTheMatrix)
{
    std::mt19937 rng(99);
    std::uniform_real_distribution<double> u(-2.0, 2.0);
    const std::pair<int, int> shapes[] = {{1, 1}, {2, 2}, {3, 2}, {9, 9}, {10, 6}, {25, 21}, {5, 3}};
    for (auto [m, n] : shapes) {
        RowMat a(m, n);
        for (int i = 0; i < m; ++i)
            for (int k = 0; k < n; ++k)
                a(i, k) = u(rng);
        if (n >= 3)
            a.col(2) = a.col(0) + a.col(1);  // rank deficient
        std::vector<double> uu(a.data(), a.data() + m * n), w(n), v(n * n);
        ASSERT_EQ(svdDecomp(uu.data(), m, n, w.data(), v.data()), 0);
        Eigen::JacobiSVD<RowMat> ref(a);
        std::vector<double> ws = w;
        std::sort(ws.rbegin(), ws.rend());
        for (int k = 0; k < n; ++k) {
            EXPECT_GE(w[k], 0.0);
            EXPECT_NEAR(ws[k], ref.singularValues()(k), 1e-12 * (ref.singularValues()(0) + 1)) << m << "x" << n;
        }
        Eigen::Map<RowMat> U(uu.data(), m, n), V(v.data(), n, n);
        const RowMat back = U * Eigen::VectorXd(Eigen::Map<Eigen::VectorXd>(w.data(), n)).asDiagonal() * V.transpose();
        EXPECT_LT((back - a).norm(), 1e-12 * (a.norm() + 1)) << m << "x" << n;
        EXPECT_LT((V.transpose() * V - RowMat::Identity(n, n)).norm(), 1e-12);
    }
    double a[2] = {1, 2}, w[2], v[4];
    EXPECT_EQ(svdDecomp(a, 1, 2, w, v), 1);
}

}  // namespace
