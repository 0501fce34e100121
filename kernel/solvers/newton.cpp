#include "kernel/solvers/newton.h"

#include <cmath>

#include "containers/array.h"
#include "kernel/base/event_version.h"
#include "kernel/base/what.h"
#include "kernel/solvers/lu.h"

namespace {

constexpr int kLocal = 20;
// Square root of the double-precision machine epsilon.
constexpr double kGuardThreshold = 1.4901161193847656e-8;
constexpr double kNearSingularRow = 1e-11;
constexpr double kSingularCut = 1e-6;

// A vector of count doubles: fixed local storage up to `Local` entries,
// allocated beyond. Released with the object on every way out.
template <int Local>
class WorkVec {
public:
    explicit WorkVec(int count)
    {
        if (count > Local) {
            heap_.resize(count);
            p_ = &heap_[0];
        } else {
            p_ = local_;
        }
    }
    WorkVec(const WorkVec&) = delete;
    WorkVec& operator=(const WorkVec&) = delete;
    double* get() { return p_; }
    double& operator[](int i) { return p_[i]; }

private:
    double local_[Local];
    Array<double> heap_;
    double* p_;
};

// The best-iterate guard shared by both drivers.
struct Guard {
    bool active = true;
    double best = 0.0;
    double last = 0.0;
    int stopIdx;

    explicit Guard(int ntrial) : stopIdx(ntrial - 1) {}

    // Called after the step p (n values) was added to x at iteration k.
    void update(int k, int n, const double* p, const double* x, double* saved)
    {
        if (!active || k == 0)
            return;
        double s = 0.0;
        for (int i = 0; i < n; ++i)
            s += std::fabs(p[i]);
        if (k == 1) {
            best = s;
            save(n, x, saved);
            return;
        }
        last = s;
        if (best >= kGuardThreshold || s < best) {
            best = s;
            save(n, x, saved);
        } else if (k > 5) {
            active = false;
            stopIdx = k - 1;
        }
    }
    bool stopped(int ntrial) const { return stopIdx < ntrial - 1; }

    static void save(int n, const double* x, double* saved)
    {
        for (int i = 0; i < n; ++i)
            saved[i] = x[i];
    }
};

inline double hypotSafe(double a, double b)
{
    const double fa = std::fabs(a), fb = std::fabs(b);
    if (fa > fb) {
        const double q = fb / fa;
        return fa * std::sqrt(1.0 + q * q);
    }
    if (fb == 0.0)
        return 0.0;
    const double q = fa / fb;
    return fb * std::sqrt(1.0 + q * q);
}

// |a| with the sign of b (b = 0 counts as positive).
inline double signOf(double a, double b) { return b >= 0.0 ? std::fabs(a) : -std::fabs(a); }

}  // namespace

int mnewt(int n, double* const x, double* const fvec, double* const fjac, int ntrial,
          NewtonCallback usrfun, void* user, double* accuracy)
{
    if (accuracy)
        *accuracy = -1.0;

    int localIdx[kLocal];
    Array<int> heapIdx;
    int* indx = localIdx;
    if (n > kLocal) {
        heapIdx.resize(n);
        indx = &heapIdx[0];
    }
    WorkVec<kLocal> p(n), saved(n);
    Guard guard(ntrial);

    for (int k = 0; k < ntrial; ++k) {
        if (usrfun(0, x, fvec, fjac, user) != 0)
            return 1;
        int r = usrfun(1, nullptr, fvec, nullptr, user);
        if (r == 1)
            return 0;
        if (r != 0)
            return 1;
        for (int i = 0; i < n; ++i)
            p[i] = -fvec[i];
        double parity;
        if (luDecomp(fjac, n, indx, &parity) != 0)
            return -2;
        luBackSubst(fjac, n, indx, p.get());
        r = usrfun(2, p.get(), nullptr, nullptr, user);
        for (int i = 0; i < n; ++i)
            x[i] += p[i];
        if (r == 1) {
            if (accuracy)
                *accuracy = kNewtonStepAccuracy;
            return 0;
        }
        if (r == 2)
            return 2;
        if (r != 0)
            return 1;
        guard.update(k, n, p.get(), x, saved.get());
    }

    // A row of the last factors that is negligible throughout marks a
    // (nearly) singular system.
    bool nearSingular = false;
    for (int i = 0; i < n && !nearSingular; ++i) {
        const double* row = fjac + i * n;
        bool small = true;
        for (int j = 0; j < n && small; ++j)
            small = std::fabs(row[j]) < kNearSingularRow;
        nearSingular = small;
    }
    const bool restore =
        guard.stopped(ntrial) && (accuracy != nullptr || GkEventVersion::getCurr() >= 43);
    if (restore) {
        for (int i = 0; i < n; ++i)
            x[i] = saved[i];
        if (accuracy) {
            *accuracy = guard.last;
            return nearSingular ? -5 : -3;
        }
    }
    return nearSingular ? -4 : -1;
}

int mnewt_sing(int m, int n, double* const x, double* const fvec, double* const fjac, int ntrial,
               NewtonCallback usrfun, void* user, double* accuracy)
{
    if (accuracy)
        *accuracy = -1.0;

    // The negated residual holds m values (at least n, for safety).
    WorkVec<kLocal> b(m > n ? m : n), p(n), w(n), saved(n);
    WorkVec<kLocal * kLocal> v(n * n);
    Guard guard(ntrial);

    for (int k = 0; k < ntrial; ++k) {
        if (usrfun(0, x, fvec, fjac, user) != 0)
            return 1;
        int r = usrfun(1, nullptr, fvec, nullptr, user);
        if (r == 1)
            return 0;
        if (r != 0)
            return r;
        for (int i = 0; i < m; ++i)
            b[i] = -fvec[i];
        if (svdDecomp(fjac, m, n, w.get(), v.get()) != 0)
            return -2;
        double wmax = 0.0;
        for (int j = 0; j < n; ++j)
            if (w[j] > wmax)
                wmax = w[j];
        const double wmin = wmax * kSingularCut;
        for (int j = 0; j < n; ++j)
            if (w[j] < wmin)
                w[j] = 0.0;
        svdBackSubst(fjac, w.get(), v.get(), m, n, b.get(), p.get());
        r = usrfun(2, p.get(), nullptr, nullptr, user);
        for (int i = 0; i < n; ++i)
            x[i] += p[i];
        if (r == 1) {
            if (accuracy)
                *accuracy = kNewtonStepAccuracy;
            return 0;
        }
        if (r != 0)
            return r;
        guard.update(k, n, p.get(), x, saved.get());
    }

    if (accuracy && guard.stopped(ntrial)) {
        for (int i = 0; i < n; ++i)
            x[i] = saved[i];
        *accuracy = guard.last;
        return -3;
    }
    return -1;
}

int svdDecomp(double* a, int m, int n, double* w, double* v)
{
    if (m < n)
        return 1;
    auto A = [a, n](int i, int j) -> double& { return a[i * n + j]; };
    auto V = [v, n](int i, int j) -> double& { return v[i * n + j]; };
    WorkVec<kLocal> e(n);

    // Householder reduction to upper bidiagonal form.
    double g = 0.0, scale = 0.0, anorm = 0.0;
    int l = 0;
    for (int i = 0; i < n; ++i) {
        l = i + 1;
        e[i] = scale * g;
        g = 0.0;
        scale = 0.0;
        double s = 0.0;
        for (int k = i; k < m; ++k)
            scale += std::fabs(A(k, i));
        if (scale != 0.0) {
            for (int k = i; k < m; ++k) {
                A(k, i) /= scale;
                s += A(k, i) * A(k, i);
            }
            double f = A(i, i);
            g = -signOf(std::sqrt(s), f);
            const double h = f * g - s;
            A(i, i) = f - g;
            for (int j = l; j < n; ++j) {
                double sum = 0.0;
                for (int k = i; k < m; ++k)
                    sum += A(k, i) * A(k, j);
                f = sum / h;
                for (int k = i; k < m; ++k)
                    A(k, j) += f * A(k, i);
            }
            for (int k = i; k < m; ++k)
                A(k, i) *= scale;
        }
        w[i] = scale * g;
        g = 0.0;
        scale = 0.0;
        s = 0.0;
        if (i != n - 1) {
            for (int k = l; k < n; ++k)
                scale += std::fabs(A(i, k));
            if (scale != 0.0) {
                for (int k = l; k < n; ++k) {
                    A(i, k) /= scale;
                    s += A(i, k) * A(i, k);
                }
                const double f = A(i, l);
                g = -signOf(std::sqrt(s), f);
                const double h = f * g - s;
                A(i, l) = f - g;
                for (int k = l; k < n; ++k)
                    e[k] = A(i, k) / h;
                for (int j = l; j < m; ++j) {
                    double sum = 0.0;
                    for (int k = l; k < n; ++k)
                        sum += A(j, k) * A(i, k);
                    for (int k = l; k < n; ++k)
                        A(j, k) += sum * e[k];
                }
                for (int k = l; k < n; ++k)
                    A(i, k) *= scale;
            }
        }
        const double t = std::fabs(w[i]) + std::fabs(e[i]);
        if (t > anorm)
            anorm = t;
    }

    // Right-hand transformations into V.
    for (int i = n - 1; i >= 0; --i) {
        if (i < n - 1) {
            if (g != 0.0) {
                for (int j = l; j < n; ++j)
                    V(j, i) = (A(i, j) / A(i, l)) / g;
                for (int j = l; j < n; ++j) {
                    double s = 0.0;
                    for (int k = l; k < n; ++k)
                        s += A(i, k) * V(k, j);
                    for (int k = l; k < n; ++k)
                        V(k, j) += s * V(k, i);
                }
            }
            for (int j = l; j < n; ++j)
                V(i, j) = V(j, i) = 0.0;
        }
        V(i, i) = 1.0;
        g = e[i];
        l = i;
    }

    // Left-hand transformations: A becomes U.
    for (int i = n - 1; i >= 0; --i) {
        l = i + 1;
        g = w[i];
        for (int j = l; j < n; ++j)
            A(i, j) = 0.0;
        if (g != 0.0) {
            g = 1.0 / g;
            for (int j = l; j < n; ++j) {
                double s = 0.0;
                for (int k = l; k < m; ++k)
                    s += A(k, i) * A(k, j);
                const double f = (s / A(i, i)) * g;
                for (int k = i; k < m; ++k)
                    A(k, j) += f * A(k, i);
            }
            for (int j = i; j < m; ++j)
                A(j, i) *= g;
        } else {
            for (int j = i; j < m; ++j)
                A(j, i) = 0.0;
        }
        A(i, i) += 1.0;
    }

    // Diagonalisation of the bidiagonal form.
    const double tol = (std::fabs(anorm) + 1.0) * Zoda::eps();
    for (int k = n - 1; k >= 0; --k) {
        for (int its = 1; its <= 30; ++its) {
            bool cancel = true;
            int nm = 0;
            for (l = k; l >= 0; --l) {
                nm = l - 1;
                if (std::fabs(e[l]) < tol) {  // e[0] is always 0
                    cancel = false;
                    break;
                }
                if (std::fabs(w[nm]) < tol)
                    break;
            }
            if (cancel) {
                double c = 0.0, s = 1.0;
                for (int i = l; i <= k; ++i) {
                    const double f = s * e[i];
                    e[i] = c * e[i];
                    if (std::fabs(f) < tol)
                        break;
                    g = w[i];
                    double h = hypotSafe(f, g);
                    w[i] = h;
                    h = 1.0 / h;
                    c = g * h;
                    s = -f * h;
                    for (int j = 0; j < m; ++j) {
                        const double y = A(j, nm), z = A(j, i);
                        A(j, nm) = y * c + z * s;
                        A(j, i) = z * c - y * s;
                    }
                }
            }
            double z = w[k];
            if (l == k) {
                if (z < 0.0) {
                    w[k] = -z;
                    for (int j = 0; j < n; ++j)
                        V(j, k) = -V(j, k);
                }
                break;
            }
            if (its == 30)
                return 1;
            // Shift from the bottom 2 x 2 minor.
            double x = w[l];
            nm = k - 1;
            double y = w[nm];
            g = e[nm];
            double h = e[k];
            double f = ((y - z) * (y + z) + (g - h) * (g + h)) / (2.0 * h * y);
            g = hypotSafe(f, 1.0);
            f = ((x - z) * (x + z) + h * ((y / (f + signOf(g, f))) - h)) / x;
            // Next QR transformation: chase the bulge.
            double c = 1.0, s = 1.0;
            for (int j = l; j <= nm; ++j) {
                const int i = j + 1;
                g = e[i];
                y = w[i];
                h = s * g;
                g = c * g;
                z = hypotSafe(f, h);
                e[j] = z;
                c = f / z;
                s = h / z;
                f = x * c + g * s;
                g = g * c - x * s;
                h = y * s;
                y *= c;
                for (int jj = 0; jj < n; ++jj) {
                    const double xv = V(jj, j), zv = V(jj, i);
                    V(jj, j) = xv * c + zv * s;
                    V(jj, i) = zv * c - xv * s;
                }
                z = hypotSafe(f, h);
                w[j] = z;
                if (z != 0.0) {
                    z = 1.0 / z;
                    c = f * z;
                    s = h * z;
                }
                f = c * g + s * y;
                x = c * y - s * g;
                for (int jj = 0; jj < m; ++jj) {
                    const double yu = A(jj, j), zu = A(jj, i);
                    A(jj, j) = yu * c + zu * s;
                    A(jj, i) = zu * c - yu * s;
                }
            }
            e[l] = 0.0;
            e[k] = f;
            w[k] = x;
        }
    }
    return 0;
}

void svdBackSubst(const double* u, const double* w, const double* v, int m, int n, const double* b,
                  double* x)
{
    WorkVec<kLocal> t(n);
    for (int j = 0; j < n; ++j) {
        double s = 0.0;
        if (w[j] != 0.0) {
            for (int i = 0; i < m; ++i)
                s += u[i * n + j] * b[i];
            s /= w[j];
        }
        t[j] = s;
    }
    for (int j = 0; j < n; ++j) {
        double s = 0.0;
        for (int jj = 0; jj < n; ++jj)
            s += v[j * n + jj] * t[jj];
        x[j] = s;
    }
}
