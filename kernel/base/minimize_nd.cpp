// Line minimisation and the variable-metric minimisers.
#include "kernel/base/minimize_nd.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>

#include "kernel/base/dbl_e.h"

namespace {

constexpr double DBL_EPS = 2.220446049250313e-16;
constexpr double BIG = 1.7976931348623157e308;
// 1.1 * sqrt(DBL_EPS): default relative accuracy of a line minimum.
constexpr double LINMIN_TOL = 1.6391277313232423e-8;
// Smallest relative step of the backtracking minimiser (4 DBL_EPS).
constexpr double TOLX = 8.881784197001252e-16;
constexpr double ALF = 1e-4;
constexpr double TINY_DEN = 1e-30;

constexpr int LINMIN_MAXVARS = 64;
constexpr int LNSRCH_MAXVARS = 16;
constexpr int VARMETRIC_ITMAX = 32;

// Work storage of a minimiser: an inline area for small problems, else one
// heap block obtained without throwing. Released on every exit.
class WorkArea {
public:
    WorkArea(double* local, int localSize, int size)
    {
        if (size <= localSize) {
            data_ = local;
        } else {
            heap_.reset(new (std::nothrow) double[size]);
            data_ = heap_.get();
        }
    }
    double* data() const { return data_; }

private:
    double* data_ = nullptr;
    std::unique_ptr<double[]> heap_;
};

} // namespace

double F1dim::operator()(double t) const
{
    double local[4];
    std::unique_ptr<double[]> heap;
    double* x = local;
    if (n_ > 4) {
        heap.reset(new (std::nothrow) double[n_]);
        if (!heap)
            return 0.0;
        x = heap.get();
    }
    for (int i = 0; i < n_; ++i)
        x[i] = t * xi_[i] + p_[i];
    return (*func_)(x);
}

Status gkLinMin(double* p, double* xi, int n, double& fret, const ManyVarFunc& f,
                const double* lo, const double* hi, double* tol)
{
    double tolT = LINMIN_TOL;
    if (tol && std::fabs(*tol) >= tolT)
        tolT = std::fabs(*tol);

    bool voidDir = true;
    for (int i = 0; i < n; ++i) {
        if (std::fabs(xi[i]) >= DBL_EPS * (std::fabs(p[i]) + 1.0)) {
            voidDir = false;
            break;
        }
    }
    if (voidDir)
        return stZeroVector;

    // Range of t allowed by the bounds: from the smallest lower end to the
    // largest upper end over the coordinates the direction moves.
    double range[2] = {BIG, -BIG};
    const bool bounded = lo && hi;
    if (bounded) {
        for (int i = 0; i < n; ++i) {
            const double da = lo[i] - p[i];
            const double db = hi[i] - p[i];
            const double m = std::max(std::fabs(da), std::fabs(db));
            if (zeroDen(m, xi[i]))
                continue;
            const double inv = 1.0 / xi[i];
            const double ta = inv * da;
            const double tb = inv * db;
            range[0] = std::min(range[0], std::min(ta, tb));
            range[1] = std::max(range[1], std::max(ta, tb));
        }
        if (range[1] < 1.0)
            return stSingular;
    }

    F1dim line(&f, n, p, xi);
    double ax = 0.0, bx = 1.0, cx = 0.0, fa = 0.0, fb = 0.0, fc = 0.0;
    if (gkBracketMin(ax, bx, cx, fa, fb, fc, line, bounded ? range : nullptr) != stOk)
        return stSingular;
    double tmin = 0.0;
    fret = gkBrent(ax, bx, cx, line, tolT, tmin);
    for (int i = 0; i < n; ++i) {
        xi[i] = tmin * xi[i];
        p[i] = p[i] + xi[i];
    }
    return stOk;
}

Status gkVarMetricLinMin(double* p, int n, const ManyVarFunc& f, double* fret, int* iter,
                         double ftol, const double* lo, const double* hi)
{
    *iter = 0;
    if (n > LINMIN_MAXVARS)
        return stTooMany;

    // H (n*n), then g, dg, hdg, xi.
    double local[4 * 4 + 4 * 4];
    WorkArea work(local, 32, n * n + 4 * n);
    if (!work.data())
        return stNoMemory;
    double* H = work.data();
    double* g = H + n * n;
    double* dg = g + n;
    double* hdg = dg + n;
    double* xi = hdg + n;

    double fp = f.gradient(p, g);
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j)
            H[i * n + j] = 0.0;
        H[i * n + i] = 1.0;
        xi[i] = -g[i];
    }
    for (int its = 1;; ++its) {
        *iter = its;
        const Status s = gkLinMin(p, xi, n, *fret, f, lo, hi, nullptr);
        if (s != stOk)
            return s;
        if (std::fabs(*fret - fp) < ftol * (std::max(std::fabs(*fret), std::fabs(fp)) + 1.0))
            return stOk;
        fp = *fret;
        for (int i = 0; i < n; ++i)
            dg[i] = g[i];
        *fret = f.gradient(p, g);
        for (int i = 0; i < n; ++i)
            dg[i] = g[i] - dg[i];
        for (int i = 0; i < n; ++i) {
            hdg[i] = 0.0;
            for (int j = 0; j < n; ++j)
                hdg[i] += H[i * n + j] * dg[j];
        }
        double fac = 0.0, fae = 0.0;
        for (int i = 0; i < n; ++i) {
            fac += dg[i] * xi[i];
            fae += dg[i] * hdg[i];
        }
        if (std::fabs(fac) < TINY_DEN || std::fabs(fae) < TINY_DEN)
            return stZeroDeterminant;
        const double facInv = 1.0 / fac;
        const double fad = 1.0 / fae;
        // dg is no longer needed: it receives u.
        double* u = dg;
        for (int i = 0; i < n; ++i)
            u[i] = facInv * xi[i] - fad * hdg[i];
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                H[i * n + j] += facInv * xi[i] * xi[j] - fad * hdg[i] * hdg[j] + fae * u[i] * u[j];
        for (int i = 0; i < n; ++i) {
            xi[i] = 0.0;
            for (int j = 0; j < n; ++j)
                xi[i] -= H[i * n + j] * g[j];
        }
        if (its >= VARMETRIC_ITMAX)
            return stSingular;
    }
}

void gkLineSearch(int n, const double* xold, double fold, const double* g, double* step,
                  double* x, double* fnew, double stpmax, bool* check, const ManyVarFunc& f)
{
    *check = false;
    double sum = 0.0;
    for (int i = 0; i < n; ++i)
        sum += step[i] * step[i];
    sum = std::sqrt(sum);
    if (sum > stpmax)
        for (int i = 0; i < n; ++i)
            step[i] *= stpmax / sum;
    double slope = 0.0;
    for (int i = 0; i < n; ++i)
        slope += g[i] * step[i];
    double test = 0.0;
    for (int i = 0; i < n; ++i)
        test = std::max(test, std::fabs(step[i]) / std::max(std::fabs(xold[i]), 1.0));
    const double alamin = DBL_EPS / test;
    double alam = 1.0, alam2 = 0.0, f2 = 0.0;
    for (;;) {
        for (int i = 0; i < n; ++i)
            x[i] = xold[i] + alam * step[i];
        *fnew = f(x);
        if (alam < alamin) {
            for (int i = 0; i < n; ++i)
                x[i] = xold[i];
            *check = true;
            return;
        }
        if (*fnew <= fold + ALF * alam * slope)
            return;
        double tmplam;
        if (alam == 1.0) {
            tmplam = -slope / (2.0 * (*fnew - fold - slope));
        } else {
            const double rhs1 = *fnew - fold - alam * slope;
            const double rhs2 = f2 - fold - alam2 * slope;
            const double a = (rhs1 / (alam * alam) - rhs2 / (alam2 * alam2)) / (alam - alam2);
            const double b = (-alam2 * rhs1 / (alam * alam) + alam * rhs2 / (alam2 * alam2)) / (alam - alam2);
            if (a == 0.0) {
                tmplam = -slope / (2.0 * b);
            } else {
                const double disc = b * b - 3.0 * a * slope;
                if (disc < 0.0)
                    tmplam = 0.5 * alam;
                else if (b <= 0.0)
                    tmplam = (-b + std::sqrt(disc)) / (3.0 * a);
                else
                    tmplam = -slope / (b + std::sqrt(disc));
            }
            if (tmplam > 0.5 * alam)
                tmplam = 0.5 * alam;
        }
        alam2 = alam;
        f2 = *fnew;
        // The first argument only when greater: a NaN trial falls back to a
        // tenth of the step instead of poisoning the loop.
        alam = tmplam > 0.1 * alam ? tmplam : 0.1 * alam;
    }
}

Status gkVarMetricLnSrch(double* p, int n, const ManyVarFunc& f, double* fret, int* iter, double gtol)
{
    if (n > LNSRCH_MAXVARS)
        return stTooMany;

    // H (n*n), then g, dg, hdg, xi, pnew, plus n row pointers for invHessian.
    double local[36];
    WorkArea work(local, 36, n * (n + 5));
    if (!work.data())
        return stNoMemory;
    double* H = work.data();
    double* g = H + n * n;
    double* dg = g + n;
    double* hdg = dg + n;
    double* xi = hdg + n;
    double* pnew = xi + n;
    double* rows[LNSRCH_MAXVARS];
    for (int i = 0; i < n; ++i)
        rows[i] = H + i * n;

    double fp = f.gradient(p, g);
    double sum = 0.0;
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j)
            H[i * n + j] = 0.0;
        H[i * n + i] = 1.0;
        xi[i] = -g[i];
        sum += p[i] * p[i];
    }
    if (f.invHessian(p, rows)) {
        for (int i = 0; i < n; ++i) {
            xi[i] = 0.0;
            for (int j = 0; j < n; ++j)
                xi[i] -= H[i * n + j] * g[j];
        }
    }
    const double stpmax = 100.0 * std::max(std::sqrt(sum), static_cast<double>(n));

    int its = 0;
    for (; its < VARMETRIC_ITMAX; ++its) {
        bool check = false;
        gkLineSearch(n, p, fp, g, xi, pnew, fret, stpmax, &check, f);
        fp = *fret;
        for (int i = 0; i < n; ++i) {
            xi[i] = pnew[i] - p[i];
            p[i] = pnew[i];
        }
        double test = 0.0;
        for (int i = 0; i < n; ++i)
            test = std::max(test, std::fabs(xi[i]) / std::max(std::fabs(p[i]), 1.0));
        if (test < TOLX)
            break;
        for (int i = 0; i < n; ++i)
            dg[i] = g[i];
        f.gradient(p, g);
        const double den = std::max(*fret, 1.0);
        test = 0.0;
        for (int i = 0; i < n; ++i)
            test = std::max(test, std::fabs(g[i]) * std::max(std::fabs(p[i]), 1.0) / den);
        if (test < gtol)
            break;
        for (int i = 0; i < n; ++i)
            dg[i] = g[i] - dg[i];
        for (int i = 0; i < n; ++i) {
            hdg[i] = 0.0;
            for (int j = 0; j < n; ++j)
                hdg[i] += H[i * n + j] * dg[j];
        }
        double fac = 0.0, fae = 0.0, sumdg = 0.0, sumxi = 0.0;
        for (int i = 0; i < n; ++i) {
            fac += dg[i] * xi[i];
            fae += dg[i] * hdg[i];
            sumdg += dg[i] * dg[i];
            sumxi += xi[i] * xi[i];
        }
        if (fac > std::sqrt(DBL_EPS * sumdg * sumxi)) {
            const double facInv = 1.0 / fac;
            const double fad = 1.0 / fae;
            double* u = dg; // dg is no longer needed
            for (int i = 0; i < n; ++i)
                u[i] = facInv * xi[i] - fad * hdg[i];
            for (int i = 0; i < n; ++i) {
                for (int j = i; j < n; ++j) {
                    H[i * n + j] += facInv * xi[i] * xi[j] - fad * hdg[i] * hdg[j] + fae * u[i] * u[j];
                    H[j * n + i] = H[i * n + j];
                }
            }
        }
        for (int i = 0; i < n; ++i) {
            xi[i] = 0.0;
            for (int j = 0; j < n; ++j)
                xi[i] -= H[i * n + j] * g[j];
        }
    }
    *iter = its;
    return stOk;
}
