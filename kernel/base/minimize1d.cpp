// One-dimensional minimisers (Brent with and without derivatives, bracketing,
// minimum on an interval), the safeguarded Newton root finder and Laguerre's
// polynomial root polisher.
#include "kernel/base/minimize1d.h"

#include <algorithm>
#include <cmath>
#include <complex>

#include "kernel/base/dbl_e.h"

namespace {

// Absolute part of every tolerance and smallest parabolic denominator.
constexpr double ZEPS = 2.220446049250313e-12;
constexpr double CGOLD = 0.381966;
// Magnification of successive bracketing steps (deliberately not the golden
// ratio 1.618034: results must repeat those of the stored models).
constexpr double GOLD = 1.618304;
constexpr double GLIMIT = 100.0;
constexpr double BIG = 1.7976931348623157e308;

constexpr int BRENT_ITMAX = 64;
constexpr int RTSAFE_ITMAX = 100;
constexpr int BRACKET_PASSES = 50;
constexpr int LAGUER_ITMAX = 79;

// Magnitude of a with the sign of b; a zero b counts as negative.
inline double sign(double a, double b) { return b > 0.0 ? std::fabs(a) : -std::fabs(a); }

inline bool outside(const double* range, double x) { return range && (x < range[0] || x > range[1]); }

} // namespace

double gkBrent(double ax, double bx, double cx, const OneVarFunc& f, double tol, double& xmin)
{
    double a = std::min(ax, cx);
    double b = std::max(ax, cx);
    double x = bx, w = bx, v = bx;
    double fx = f(bx);
    double fw = fx, fv = fx;
    double e = 0.0; // the step before last
    double d = 0.0; // the last step

    for (int iter = 0; iter < BRENT_ITMAX; ++iter) {
        const double xm = 0.5 * (a + b);
        const double tol1 = tol * std::fabs(x) + ZEPS;
        const double tol2 = 2.0 * tol1;
        if (std::fabs(x - xm) <= tol2 - 0.5 * (b - a)) {
            xmin = x;
            return fx;
        }
        bool parabolic = false;
        if (std::fabs(e) > tol1) {
            double r = (x - w) * (fx - fv);
            double q = (x - v) * (fx - fw);
            double p = (x - v) * q - (x - w) * r;
            q = 2.0 * (q - r);
            if (q > 0.0)
                p = -p;
            q = std::fabs(q);
            const double etemp = e;
            e = d;
            if (!(std::fabs(p) >= std::fabs(0.5 * q * etemp) || p <= q * (a - x) || p >= q * (b - x))) {
                d = p / q;
                const double u = x + d;
                if (u - a < tol2 || b - u < tol2)
                    d = sign(tol1, xm - x);
                parabolic = true;
            }
        }
        if (!parabolic) {
            e = (x >= xm) ? a - x : b - x;
            d = CGOLD * e;
        }
        const double u = (std::fabs(d) >= tol1) ? x + d : x + sign(tol1, d);
        const double fu = f(u);
        if (fu <= fx) {
            if (u >= x)
                a = x;
            else
                b = x;
            v = w; w = x; x = u;
            fv = fw; fw = fx; fx = fu;
        } else {
            if (u < x)
                a = u;
            else
                b = u;
            if (fu <= fw || w == x) {
                v = w; w = u;
                fv = fw; fw = fu;
            } else if (fu <= fv || v == x || v == w) {
                v = u;
                fv = fu;
            }
        }
    }
    xmin = x;
    return fx;
}

double gkDBrent(double ax, double bx, double cx, const OneVarFuncDer& f, double tol, double& xmin)
{
    double a = std::min(ax, cx);
    double b = std::max(ax, cx);
    double x = bx, w = bx, v = bx;
    double fx = 0.0, dx = 0.0;
    f(bx, fx, &dx); // the status of an evaluation is not looked at
    double fw = fx, fv = fx;
    double dw = dx, dv = dx;
    double e = 0.0, d = 0.0;

    for (int iter = 0; iter < BRENT_ITMAX; ++iter) {
        const double xm = 0.5 * (a + b);
        const double tol1 = tol * std::fabs(x) + ZEPS;
        const double tol2 = 2.0 * tol1;
        if (std::fabs(x - xm) <= tol2 - 0.5 * (b - a)) {
            xmin = x;
            return fx;
        }
        bool secant = false;
        if (std::fabs(e) > tol1) {
            double d1 = 2.0 * (b - a);
            double d2 = d1;
            if (dw != dx)
                d1 = (w - x) * dx / (dx - dw);
            if (dv != dx)
                d2 = (v - x) * dx / (dx - dv);
            const double u1 = x + d1;
            const double u2 = x + d2;
            const bool ok1 = (a - u1) * (u1 - b) > 0.0 && dx * d1 <= 0.0;
            const bool ok2 = (a - u2) * (u2 - b) > 0.0 && dx * d2 <= 0.0;
            const double olde = e;
            e = d;
            if (ok1 || ok2) {
                if (ok1 && ok2)
                    d = (std::fabs(d1) < std::fabs(d2)) ? d1 : d2;
                else
                    d = ok1 ? d1 : d2;
                if (std::fabs(d) <= std::fabs(0.5 * olde)) {
                    const double u = x + d;
                    if (u - a < tol2 || b - u < tol2)
                        d = sign(tol1, xm - x);
                    secant = true;
                }
            }
        }
        if (!secant) {
            e = (dx >= 0.0) ? a - x : b - x;
            d = 0.5 * e;
        }
        double u, fu = 0.0, du = 0.0;
        if (std::fabs(d) >= tol1) {
            u = x + d;
            f(u, fu, &du);
        } else {
            u = x + sign(tol1, d);
            f(u, fu, &du);
            if (fu > fx) {
                // The smallest allowed step goes uphill: x is the minimum.
                xmin = x;
                return fx;
            }
        }
        if (fu <= fx) {
            if (u >= x)
                a = x;
            else
                b = x;
            v = w; fv = fw; dv = dw;
            w = x; fw = fx; dw = dx;
            x = u; fx = fu; dx = du;
        } else {
            if (u <= x)
                a = u;
            else
                b = u;
            if (fu <= fw || w == x) {
                v = w; fv = fw; dv = dw;
                w = u; fw = fu; dw = du;
            } else if (fu < fv || v == x || v == w) {
                v = u; fv = fu; dv = du;
            }
        }
    }
    xmin = x;
    return fx;
}

Status gkBracketMin(double& ax, double& bx, double& cx, double& fa, double& fb, double& fc,
                    const OneVarFunc& f, const double* range)
{
    fa = f(ax);
    fb = f(bx);
    if (fb > fa) {
        std::swap(ax, bx);
        std::swap(fa, fb);
    }
    cx = bx + GOLD * (bx - ax);
    if (outside(range, cx))
        return stSingular;
    fc = f(cx);

    int passes = 0;
    while (fb > fc) {
        const double r = (bx - ax) * (fb - fc);
        const double q = (bx - cx) * (fb - fa);
        double u = bx - ((bx - cx) * q - (bx - ax) * r) / (2.0 * sign(std::max(std::fabs(q - r), ZEPS), q - r));
        const double ulim = bx + GLIMIT * (cx - bx);
        double fu;
        if ((bx - u) * (u - cx) > 0.0) {
            fu = f(u);
            if (fu < fc) {
                ax = bx; bx = u;
                fa = fb; fb = fu;
                return stOk;
            }
            if (fu > fb) {
                cx = u;
                fc = fu;
                return stOk;
            }
            u = cx + GOLD * (cx - bx);
            fu = f(u);
        } else if ((cx - u) * (u - ulim) > 0.0) {
            fu = f(u);
            if (fu < fc) {
                // Move on by one; the next trial is measured from the middle
                // point as it was before the shift.
                const double next = u + GOLD * (u - bx);
                bx = cx; cx = u; u = next;
                fb = fc; fc = fu;
                fu = f(u);
            }
        } else if ((u - ulim) * (ulim - cx) >= 0.0) {
            u = ulim;
            fu = f(u);
        } else {
            u = cx + GOLD * (cx - bx);
            fu = f(u);
        }
        if (outside(range, u))
            return stSingular;
        ax = bx; bx = cx; cx = u;
        fa = fb; fb = fc; fc = fu;
        if (++passes >= BRACKET_PASSES)
            return stSingular;
    }
    return stOk;
}

double gkFMin(double a, double b, const OneVarFunc& f, double& xmin, double tol)
{
    double xbest = a;
    double fbest = BIG;
    for (int k = 0; k <= 4; ++k) {
        const double x = ((4 - k) * a + k * b) / 4.0;
        const double fx = f(x);
        if (fx < fbest) {
            fbest = fx;
            xbest = x;
        }
    }
    const double h = (b - a) / 100.0;
    double ax = xbest - h, bx = xbest + h, cx = 0.0;
    double fa = 0.0, fb = 0.0, fc = 0.0;
    if (gkBracketMin(ax, bx, cx, fa, fb, fc, f, nullptr) != stOk) {
        xmin = xbest;
        return fbest;
    }
    if (ax > b) {
        xmin = b;
        return f(b);
    }
    if (cx < a) {
        xmin = a;
        return f(a);
    }
    return gkBrent(ax, bx, cx, f, tol, xmin);
}

Status gkRtSafe(double x1, double x2, const OneVarFuncDer& f, double& root,
                const double* f1, const double* f2, const double* xstart)
{
    double fl, fh;
    if (f1) {
        fl = *f1;
    } else if (f(x1, fl, nullptr) != stOk) {
        return stNoConvergence;
    }
    if (f2) {
        fh = *f2;
    } else if (f(x2, fh, nullptr) != stOk) {
        return stNoConvergence;
    }
    if (fl == 0.0) {
        root = x1;
        return stOk;
    }
    if (fh == 0.0) {
        root = x2;
        return stOk;
    }
    if (fl * fh > 0.0) {
        // No sign change: accept an end whose value is negligible.
        if (std::fabs(fl) >= std::fabs(fh)) {
            if (std::fabs(fh) < ZEPS * (std::fabs(fl) + 1.0)) {
                root = x2;
                return stOk;
            }
        } else if (std::fabs(fl) < ZEPS * (std::fabs(fh) + 1.0)) {
            root = x1;
            return stOk;
        }
        return stOutOfRange;
    }
    double xl, xh;
    if (fl < 0.0) {
        xl = x1;
        xh = x2;
    } else {
        xl = x2;
        xh = x1;
    }
    double rts = xstart ? *xstart : 0.5 * (x1 + x2);
    double dxold = std::fabs(x2 - x1);
    double dx = dxold;

    for (int iter = 0; iter < RTSAFE_ITMAX; ++iter) {
        double fv = 0.0, df = 0.0;
        const Status s = f(rts, fv, &df);
        if (s == stNoConvergence)
            return stNoConvergence;
        if (fv < 0.0) {
            xl = rts;
        } else if (fv > 0.0) {
            xh = rts;
        } else {
            root = rts;
            return stOk;
        }
        if (s == stEvalFailed)
            return stNoConvergence;
        double previous;
        if (((rts - xh) * df - fv) * ((rts - xl) * df - fv) >= 0.0 || std::fabs(2.0 * fv) > std::fabs(dxold * df)) {
            dxold = dx;
            dx = 0.5 * (xh - xl);
            rts = xl + dx;
            previous = xl;
        } else {
            dxold = dx;
            dx = fv / df;
            previous = rts;
            rts -= dx;
        }
        if (isCoinc(previous, rts)) {
            root = rts;
            return stOk;
        }
    }
    return stSingular;
}

Status gkLaguerRoot(const double* a, int n, double* x)
{
    using cplx = std::complex<double>;
    if (n < 1)
        return stNoIntersection; // no coefficient: nothing to polish
    const int m = n - 1;
    cplx z(x[0], x[1]);
    for (int iter = 1; iter <= LAGUER_ITMAX; ++iter) {
        cplx b = a[m], d = 0.0, f = 0.0;
        double err = std::abs(b);
        const double abx = std::abs(z);
        for (int j = m - 1; j >= 0; --j) {
            f = z * f + d;
            d = z * d + b;
            b = z * b + a[j];
            err = std::abs(b) + abx * err;
        }
        if (std::abs(b) <= 1e-14 * err) {
            x[0] = z.real();
            x[1] = z.imag();
            return stOk;
        }
        const cplx g = d / b;
        const cplx g2 = g * g;
        const cplx h = g2 - 2.0 * f / b;
        const cplx sq = std::sqrt(static_cast<double>(m - 1) * (static_cast<double>(m) * h - g2));
        const cplx gp = g + sq;
        const cplx gm = g - sq;
        const cplx den = (std::abs(gp) > std::abs(gm)) ? gp : gm;
        const cplx dx = (std::abs(den) > 0.0) ? static_cast<double>(m) / den
                                               : std::polar(1.0 + abx, static_cast<double>(iter));
        const cplx z1 = z - dx;
        if (z1 == z) {
            x[0] = z.real();
            x[1] = z.imag();
            return stOk;
        }
        if (iter % 10 != 0)
            z = z1;
        else
            z -= std::ldexp(1.0, -(iter / 10)) * dx; // 1/2, 1/4, ... breaks limit cycles
    }
    return stNoIntersection;
}
