// Code shared by the 2D and 3D parametric curve interfaces (internal to the
// curve sources): derivatives by central differences and the average speed
// of a curve over its domain.
#pragma once

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <ostream>

#include "containers/list.h"
#include "kernel/base/dbl_e.h"
#include "kernel/base/gkstream.h"
#include "kernel/base/interval.h"
#include "kernel/base/loader.h"
#include "kernel/base/saver.h"
#include "kernel/base/status.h"

namespace param_cv_detail {

// A copy of a curve's domain (null for none), of the same kind (an angular
// domain stays angular).
inline Interval* cloneDomain(const Interval* i) { return i ? Interval::cast(i->clone(0)) : nullptr; }

// Replaces the domain d by a copy of src (none for null).
inline void copyDomain(Interval*& d, const Interval* src)
{
    delete d;
    d = cloneDomain(src);
}

// Sets the bounds of the domain d to those of i, keeping its kind; a curve
// without a domain gets a copy of i.
inline void assignDomain(Interval*& d, const Interval& i)
{
    if (d)
        d->Interval::operator=(i);
    else
        d = cloneDomain(&i);
}

// What a parametric curve prints after its Cv part: its domain and the
// shape its mask tells.
template <class C>
void printDomainAndShape(std::ostream& os, const C& c, const Interval* intervP)
{
    os << "interval: ";
    if (intervP)
        intervP->print(os);
    else
        os << "intervP 0\n";
    if (c.isDegen())
        os << "Curva degenere\n";
    else if (c.isLine())
        os << "Curva lineare\n";
    else if (c.isClosed())
        os << "Curva chiusa\n";
}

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

// Writes what loadDomainAndMask reads.
inline Status storeDomainAndMask(Saver* s, const Interval* intervP, std::uint8_t maskP)
{
    gkstream& out = *s->getstream();
    out << static_cast<short>(intervP ? 1 : 0);
    if (!out.good()) return stWriteError;
    if (intervP) {
        Status st = intervP->store(s, 0);
        if (st != stOk) return st;
    }
    out << static_cast<char>(maskP);
    return out.good() ? stOk : stWriteError;
}

// Sets the domain to (a, b), making one where the curve had none; an
// angular domain normalises the pair.
inline void setDomain(Interval*& intervP, double a, double b)
{
    if (intervP)
        intervP->change(a, b);
    else
        intervP = new Interval(a, b);
}

// Parameter of a point on the curve c with its error: the foot of the
// projection, its error divided by the speed there (or, where the speed is
// too small for that, by the average speed over the domain; the divisor
// 8 (t1 - t0) is the established one: the parameter error stays on the
// safe side). With check, a point outside box or off the curve is refused.
template <class C, class P, class B>
Status ptParEByProj(const C& c, const B& box, const P& pt, DblE& par, int check)
{
    if (check && !isPtInBox(box, pt)) return stPointNotOnCurve;
    double t = 0.0;
    P Q;
    if (c.proj(pt, t, Q, 1, 0) != stOk) return stPointNotOnCurve;
    if (check && !(pt == Q)) return stPointNotOnCurve;
    if (c.isDegen()) {
        par.set(t, DBL_MAX);
        return stOk;
    }
    const double e = Q.error();
    double L = c.tanLen(t);
    const double span = c.t1() - c.t0();
    if (e / (span / 2.0) >= L) {
        double chords = 0.0;
        Status st = eightChordLength<C, P>(c, chords);
        if (st != stOk) return st;
        L = chords / (8.0 * span);
    }
    par.set(t, e / L);
    return stOk;
}

// Whether pt lies on c within the parameter error of its domain.
template <class C, class P>
int containsPt(const C& c, const P& pt)
{
    DblE par;
    if (c.ptParE(pt, par, 1) != stOk) return 0;
    Interval i = c.interv();
    return i.t0() - par.error() < par.value() && par.value() < i.t1() + par.error();
}

// Whether pt lies on the unbounded extension of c; t gets its parameter.
template <class C, class P>
int onExtension(const C& c, const P& pt, double& t)
{
    P Q;
    Status st = c.proj(pt, t, Q, 0, 0);
    return (st == stOk || st == stProjOutside) && pt == Q;
}

// Distance from pt to c (the foot and its parameter into Q and t, each
// optional). With k == 0 the nearest point of the bounded curve: the nearer
// of the foot inside the domain and the two ends. DBL_MAX where nothing can
// be told.
template <class C, class P>
double minDistByProj(const C& c, const P& pt, P* Q, double* t, int k)
{
    P q;
    double tt = 0.0;
    P& foot = Q ? *Q : q;
    double& par = t ? *t : tt;
    Status st = c.proj(pt, par, foot, 1, 0);
    if (k != 0) return st == stOk ? std::sqrt(sqdist(pt, foot)) : DBL_MAX;
    double best = st == stOk ? std::sqrt(sqdist(pt, foot)) : DBL_MAX;
    if (c.isClosed() && st == stOk) return best;
    P a, b;
    if (getEnds(c, a, b) != stOk) return st == stOk ? best : DBL_MAX;
    const double da = std::sqrt(sqdist(pt, a)), db = std::sqrt(sqdist(pt, b));
    if (da < best && da <= db) {
        foot = a;
        par = c.t0();
        return da;
    }
    if (db < best) {
        foot = b;
        par = c.t1();
        return db;
    }
    return best;
}

// Of the hits of a line through the projected point (u[0] along the line,
// u[1] on the curve), the one nearest that point; stProjFailed for none.
template <class Hit, class P>
Status nearestLineHit(const List<Hit>& pts, P& Q, double& t)
{
    if (pts.length() == 0) return stProjFailed;
    int best = 0;
    for (int i = 1; i < pts.length(); ++i)
        if (std::fabs(pts[i].u[0]) < std::fabs(pts[best].u[0])) best = i;
    Q = pts[best].pt;
    t = pts[best].u[1];
    return stOk;
}

} // namespace param_cv_detail
