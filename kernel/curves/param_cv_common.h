// Code shared by the 2D and 3D parametric curve interfaces (internal to the
// curve sources): derivatives by central differences and the average speed
// of a curve over its domain.
#pragma once

#include <cstdint>

#include "kernel/base/gkstream.h"
#include "kernel/base/interval.h"
#include "kernel/base/loader.h"
#include "kernel/base/status.h"

namespace param_cv_detail {

// Coefficients of the central difference of order m (1 to 4) on the samples
// F(t + j h), j = -3 .. 3 (index j + 3), and the power of h it divides by.
struct Stencil {
    double c[7];
    int hPow;
    double div;
};

inline const Stencil& stencil(int m)
{
    static const Stencil s[5] = {
        {{0, 0, 0, 1, 0, 0, 0}, 0, 1.0},
        {{0, 0, -1, 0, 1, 0, 0}, 1, 2.0},
        {{0, 0, 1, -2, 1, 0, 0}, 2, 1.0},
        {{0, -1, 2, 0, -2, 1, 0}, 3, 2.0},
        {{1, -2, -1, 4, -1, -2, 1}, 4, 4.0},
    };
    return s[m];
}

// Point and derivatives of order 1 to 4 of a curve at t (any output may be
// null). evalCore gives the point and those first and second derivatives
// that hasApproxDers does not declare estimates; every other derivative is a
// central difference, with step h = 0.001 (t1 - t0), of the highest exact
// derivative of lower order (or of the points). Each sample parameter is
// evaluated once, asking only for what is needed there. The first failing
// evaluation is answered.
template <class C, class P, class V>
Status finiteDiffDers(const C& c, double t, P* p, V* d1, V* d2, V* d3, V* d4)
{
    int flags[3] = {0, 0, 0};
    c.hasApproxDers(flags);
    const bool exact1 = flags[0] == 0;
    const bool exact2 = flags[1] == 0;
    const int src2 = exact1 ? 1 : 0;                  // source of an estimated D2
    const int src34 = exact2 ? 2 : (exact1 ? 1 : 0); // source of D3 and D4

    // need[o][j + 3]: the derivative of order o is read at t + j h.
    bool need[3][7] = {};
    auto require = [&](int src, int m) {
        const Stencil& s = stencil(m);
        for (int j = 0; j < 7; ++j)
            if (s.c[j] != 0.0) need[src][j] = true;
    };
    if (p) need[0][3] = true;
    if (d1) {
        if (exact1)
            need[1][3] = true;
        else
            require(0, 1);
    }
    if (d2) {
        if (exact2)
            need[2][3] = true;
        else
            require(src2, 2 - src2);
    }
    if (d3) require(src34, 3 - src34);
    if (d4) require(src34, 4 - src34);

    const double h = 0.001 * (c.t1() - c.t0());
    P pts[7];
    V f[3][7];
    for (int j = 0; j < 7; ++j) {
        if (!need[0][j] && !need[1][j] && !need[2][j]) continue;
        Status st = c.evalCore(t + (j - 3) * h, need[0][j] ? &pts[j] : nullptr, need[1][j] ? &f[1][j] : nullptr,
                               need[2][j] ? &f[2][j] : nullptr);
        if (st != stOk) return st;
        if (need[0][j]) f[0][j] = pts[j].vec();
    }

    auto diff = [&](int src, int m) {
        const Stencil& s = stencil(m);
        V r;
        for (int j = 0; j < 7; ++j)
            if (s.c[j] != 0.0) r += f[src][j] * s.c[j];
        double hp = 1.0;
        for (int k = 0; k < s.hPow; ++k)
            hp *= h;
        return r / (s.div * hp);
    };

    if (p) *p = pts[3];
    if (d1) *d1 = exact1 ? f[1][3] : diff(0, 1);
    if (d2) *d2 = exact2 ? f[2][3] : diff(src2, 2 - src2);
    if (d3) *d3 = diff(src34, 3 - src34);
    if (d4) *d4 = diff(src34, 4 - src34);
    return stOk;
}

// The length of the 8-chord polyline through the points at
// t0 + k (t1 - t0) / 8, k = 0 .. 8; the first failing evaluation is answered.
template <class C, class P>
Status eightChordLength(const C& c, double& len)
{
    const double t0 = c.t0(), t1 = c.t1();
    P prev, cur;
    len = 0.0;
    for (int k = 0; k <= 8; ++k) {
        Status st = c.evalCore(t0 + k * (t1 - t0) / 8.0, &cur, nullptr, nullptr);
        if (st != stOk) return st;
        if (k > 0) len += (cur - prev).norm();
        prev = cur;
    }
    return stOk;
}

// Reads what a stored parametric curve holds after its Cv part: the domain
// flag, the domain (an angular interval when angular is set) and the mask
// byte. A domain that is not an increasing range of numbers is refused with
// 5004; the domain read replaces intervP either way, so the curve owns it.
inline Status loadDomainAndMask(Loader* l, int angular, Interval*& intervP, std::uint8_t& maskP)
{
    gkstream& in = *LoaderP::from(l)->getstream();
    short hasDomain = 0;
    in >> hasDomain;
    if (!in.good()) return stReadError;
    if (hasDomain) {
        Status dst = stOk;
        Interval* d = angular ? new AngInterv(l, dst) : new Interval(l, dst);
        delete intervP;
        intervP = d;
        if (dst != stOk) return dst;
        if (!d->invariant()) return stReadError;
    }
    char m = 0;
    in >> m;
    if (!in.good()) return stReadError;
    maskP = static_cast<std::uint8_t>(m);
    return stOk;
}

} // namespace param_cv_detail
