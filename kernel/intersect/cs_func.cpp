// The curve functions and the squared curve/surface distance.
#include "kernel/intersect/cs_func.h"

#include <cfloat>
#include <cmath>

#include "kernel/base/pt2d.h"
#include "kernel/geom/param_cv3d.h"
#include "kernel/geom/param_srf.h"

Status CSC::evalAt(double t, Pt3d* p, Vect3d* d1, Vect3d* d2) const { return curve->evalCore(t, p, d1, d2); }

Status CSSrfIsop::evalAt(double t, Pt3d* p, Vect3d* d1, Vect3d* d2) const
{
    Pt2d uv;
    uv[fixedIdx] = isoValue;
    uv[freeIdx] = t;
    Vect3d* su = freeIdx == 0 ? d1 : nullptr;
    Vect3d* sv = freeIdx == 1 ? d1 : nullptr;
    Vect3d* suu = freeIdx == 0 ? d2 : nullptr;
    Vect3d* svv = freeIdx == 1 ? d2 : nullptr;
    return srf->evalCore(uv, p, nullptr, su, sv, suu, svv, nullptr);
}

double CSFunc::operator()(const double* x) const
{
    if (cv->evalAt(x[0], &C, nullptr, nullptr) != stOk) return DBL_MAX;
    if (srf->evalCore(Pt2d(x[1], x[2]), &S, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr) != stOk)
        return DBL_MAX;
    return sqdist(C, S);
}

double CSFunc::gradient(const double* x, double* g) const
{
    if (cv->evalAt(x[0], &C, &dC, nullptr) != stOk ||
        srf->evalCore(Pt2d(x[1], x[2]), &S, nullptr, &Su, &Sv, nullptr, nullptr, nullptr) != stOk) {
        g[0] = g[1] = g[2] = 0.0;
        return DBL_MAX;
    }
    const Vect3d D = C - S;
    g[0] = 2.0 * dot(D, dC);
    g[1] = -2.0 * dot(D, Su);
    g[2] = -2.0 * dot(D, Sv);
    return D.sqnorm();
}

bool CSFunc::invHessian(const double* x, double** h) const
{
    int approx[11] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    srf->hasApproxDers(approx);
    for (int i = 0; i < 5; ++i)
        if (approx[i]) return false;
    Vect3d d2C, Suu, Svv, Suv;
    if (cv->evalAt(x[0], &C, &dC, &d2C) != stOk ||
        srf->evalCore(Pt2d(x[1], x[2]), &S, nullptr, &Su, &Sv, &Suu, &Svv, &Suv) != stOk)
        return false;
    const Vect3d D = C - S;
    const double a = 2.0 * (dot(dC, dC) + dot(d2C, D));
    const double b = 2.0 * (dot(Su, Su) - dot(Suu, D));
    const double c = 2.0 * (dot(Sv, Sv) - dot(Svv, D));
    const double hh = -2.0 * dot(Su, dC);
    const double g = -2.0 * dot(Sv, dC);
    const double e = 2.0 * (dot(Su, Sv) - dot(Suv, D));
    const double A = b * c - e * e;
    const double B = e * g - c * hh;
    const double K = e * hh - b * g;
    const double det = g * K + hh * B + a * A;
    if (!(det >= Zoda::epsP)) return false;
    h[0][0] = A / det;
    h[0][1] = B / det;
    h[0][2] = K / det;
    h[1][0] = B / det;
    h[1][1] = (a * c - g * g) / det;
    h[1][2] = (hh * g - e * a) / det;
    h[2][0] = K / det;
    h[2][1] = (hh * g - e * a) / det;
    h[2][2] = (a * b - hh * hh) / det;
    return true;
}
