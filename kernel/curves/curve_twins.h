// Bodies shared by the 2D and 3D lines and arcs, written once over the
// curve and point types (internal to the line and arc sources).
#pragma once

#include <cfloat>
#include <cmath>

#include "containers/array.h"
#include "kernel/base/dbl_e.h"
#include "kernel/base/gkstream.h"
#include "kernel/base/interval.h"
#include "kernel/base/loader.h"
#include "kernel/base/scalar.h"
#include "kernel/base/status.h"
#include "kernel/base/what.h"
#include "kernel/curves/curve_functions.h"

namespace curve_twins {

// Position of t against a line's interval within tol: inside, at an end,
// before or after (inside for the unbounded line).
inline TestTIntv lineIsTIn(const Interval* interv, double t, double tol)
{
    if (!interv) return ttInside;
    const double a = interv->t0(), b = interv->t1();
    if (t < 0.5 * (a + b)) {
        if (std::fabs(t - a) < tol) return ttAtStart;
        return t > a ? ttInside : ttBefore;
    }
    if (std::fabs(t - b) < tol) return ttAtEnd;
    return t < b ? ttInside : ttAfter;
}

// A segment's polyline: its two ends (20017 for a line without ends).
template <class C, class P>
Status lineFitByPolyl(const C& c, int& n, Array<P>& pts, Array<double>* params)
{
    P a, b;
    if (getEnds(c, a, b) != stOk) return stNoConvergence;
    n = 2;
    pts.resize(2);
    pts[0] = a;
    pts[1] = b;
    if (params) {
        params->resize(2);
        (*params)[0] = c.t0();
        (*params)[1] = c.t1();
    }
    return stOk;
}

// A segment as a degree-1 NURBS curve with its parametrisation, built by
// make (the 2D or 3D constructor); null with a failure for a line without
// ends.
template <class C, class P, class Cv>
Cv* lineConvToNurbs(const C& c, Status& st,
                    Cv* (*make)(short, const Array<P>&, const Array<double>&, const Array<double>*, double, Status&))
{
    Array<P> pts(2);
    if (getEnds(c, pts[0], pts[1]) != stOk) {
        st = stFailure;
        return nullptr;
    }
    Array<double> knots(2);
    knots[0] = c.t0();
    knots[1] = c.t1();
    return make(1, pts, knots, nullptr, c.error(), st);
}

// An arc's polyline: as many equally spaced points as the tolerance needs
// (at least 2, at most nMax), with their parameters.
template <class C, class P>
Status arcFitByPolyl(const C& c, double radius, int nMax, int& n, Array<P>& pts, Array<double>* params, double tol)
{
    const double a = c.t0(), b = c.t1();
    n = gkFitArcByPlyl(radius, b - a, tol, nMax);
    if (n < 2) n = 2;
    pts.resize(n);
    if (params) params->resize(n);
    for (int i = 0; i < n; ++i) {
        const double t = a + i * (b - a) / (n - 1);
        c.evalCore(t, &pts[i], nullptr, nullptr);
        if (params) (*params)[i] = t;
    }
    return stOk;
}

// Whether p lies on the arc: on its circle within the larger error and at
// an angle inside its interval.
template <class C, class P>
int arcContains(const C& c, double radius, const P& p)
{
    const double e = max(c.error(), p.error());
    if (!(std::fabs((p - c.center(1)).norm() - radius) < e)) return 0;
    return c.contains(c.ptAngle(p), radius > 0.0 ? e / radius : DBL_MAX);
}

// Reads the point of a line or arc record (a line's base point, an arc's
// centre). Older archives hold a full point record; only its coordinates
// count.
template <class P, class LtP>
Status loadRecordPoint(Loader* l, LtP& c)
{
    if (Zoda::loadVers() < 0.4f) {
        P p;
        Status st = p.P::operator()(l);
        if (st != stOk) return st;
        c = p.coord();
        return stOk;
    }
    return c(l);
}

// Reads a finite double; 5004 otherwise.
inline Status readFinite(gkstream* in, double& v)
{
    double x = 0.0;
    *in >> x;
    if (!in->good() || !std::isfinite(x)) return stReadError;
    v = x;
    return stOk;
}

// Point and derivatives of order 1 to 4 (any output may be null) at angle t
// of the circle centre + r (u cos t + j sin t); the point carries err.
template <class P, class V, class LtP>
inline void circleEval(const LtP& centre, double r, const V& u, const V& j, double err, double t, P* p, V* d1,
                       V* d2, V* d3, V* d4)
{
    const double c = std::cos(t), s = std::sin(t);
    const V v = (u * c + j * s) * r;
    if (p) *p = P(centre + v, err);
    if (d1 || d3) {
        const V dv = (j * c - u * s) * r;
        if (d1) *d1 = dv;
        if (d3) *d3 = -dv;
    }
    if (d2) *d2 = -v;
    if (d4) *d4 = v;
}

// Turns an angular domain (a, b) into (-b, a), as reversing an arc's sense
// of rotation does.
inline void negateDomain(Interval* i)
{
    if (!i) return;
    const double a = i->t0(), b = i->t1();
    i->change(-b, -a);
}

// Whether p lies on the line through origin along the unit dir (within
// the larger error) and, unless ext, inside its domain; t gets p's
// parameter and q, for a point on it, the line's point there.
template <class C, class P, class LtP, class V>
int lineIsPtOn(const C& c, const LtP& origin, const V& dir, const Interval* interv, const P& p, double& t, int ext,
               P& q)
{
    const auto d = p - P(origin);
    t = dot(dir, d);
    if (!ext && interv && c.isTIn(t, p.error()) > ttAtEnd) return 0;
    const auto r = d - dir * t;
    const double e = max(c.error(), p.error());
    if (!(r.sqnorm() < e * e)) return 0;
    c.evalCore(t, &q, nullptr, nullptr);
    return 1;
}

// A line's parameter of p with its error (the larger of the two errors);
// with chk, a point off the line or outside its domain is refused.
template <class C, class P>
Status linePtParE(const C& c, const P& p, DblE& par, int chk)
{
    par.set(c.projExt(p), max(p.error(), c.error()));
    if (!chk) return stOk;
    P q;
    c.evalCore(par.value(), &q, nullptr, nullptr);
    if (p == q && c.contains(par.value(), par.error())) return stOk;
    return stPointNotOnCurve;
}

// The distance from p to its foot on the unbounded line, the foot and its
// parameter going to q and t (either may be null).
template <class C, class P>
double lineFootDist(const C& c, const P& p, P* q, double* t)
{
    P qq;
    double tt = 0.0;
    P& Q = q ? *q : qq;
    double& T = t ? *t : tt;
    c.proj(p, T, Q, 0, 0);
    return std::sqrt(sqdist(p, Q));
}

} // namespace curve_twins
