// Bodies shared by the 2D and 3D NURBS curves, written once over their
// record type (internal to the curve sources).
#pragma once

#include <cmath>

#include "containers/array.h"
#include "kernel/base/interval.h"
#include "kernel/base/knots.h"
#include "kernel/base/scalar.h"

namespace cpnt_cv_twins {

// Degree, point count, knot count and weight count agree, so that every
// span the evaluation may touch exists. A record that fails this (built
// from inconsistent arrays, which the constructors do not check) is not
// evaluated, and no box is derived from it.
template <class R>
bool evaluable(const R* r)
{
    const int np = r->pol.length();
    return r->deg >= 1 && np > r->deg && r->knots.length() == np + r->deg - 1 && (!r->w || r->w->length() == np);
}

// The range of the record's knots.
template <class R>
Interval knotsInterval(const R& r)
{
    const Array<double>& k = r.knots;
    return Interval(k[0], k[k.length() - 1]);
}

// Whether a curve's interval differs from its knot range (0 without an
// interval).
template <class R>
int isTrimmed(const Interval* interv, const R& r)
{
    if (!interv) return 0;
    const double a = interv->t0(), b = interv->t1();
    const double tol = (std::fmax(std::fabs(a), std::fabs(b)) + 1.0) * 2.220446049250313e-12;
    return interv->compare(knotsInterval(r), tol) != gcEqual;
}

// Turns the record around (knots and points) and maps the interval onto the
// reversed knots.
template <class R>
void reverse(R& r, Interval* interv)
{
    if (r.narc != 1) gkCPntRevKnots(r.deg, r.knots);
    r.reversePts();
    if (interv) {
        const Array<double>& k = r.knots;
        const double c = k[0] + k[k.length() - 1];
        const double a = interv->t0(), b = interv->t1();
        interv->change(c - b, c - a);
    }
}

// A constant tangent length: two control points of equal weight.
template <class R>
int constTanLen(const R& r)
{
    if (r.pol.length() != 2) return 0;
    if (r.w && !isCoinc((*r.w)[0], (*r.w)[1])) return 0;
    return 1;
}

// The weights (false, array untouched, for a polynomial curve).
template <class R>
bool getWeights(const R& r, Array<double>& w)
{
    if (!r.w) return false;
    w = *r.w;
    return true;
}

// Replaces the record's weights by a copy of w (none for null: the curve
// becomes polynomial).
template <class R>
void replaceWeights(R& r, const Array<double>* w)
{
    if (w) {
        if (r.w)
            *r.w = *w;
        else
            r.w = new Array<double>(*w);
    } else {
        delete r.w;
        r.w = nullptr;
    }
}

// The largest error of the points (0 for none); a NaN error counts as none.
template <class P>
double maxPtError(const Array<P>& pts)
{
    double m = 0.0;
    for (int i = 0; i < pts.length(); ++i)
        if (pts[i].error() > m)
            m = pts[i].error();
    return m;
}

// The base sample count of a table of the curve c: its control-point count
// scaled by the share of the knot range its domain covers, at most 128 (0
// where that share is not a number).
template <class C, class R>
int knotShareSamples(const C& c, const R& r)
{
    const Array<double>& k = r.knots;
    const double r0 = (c.t1() - c.t0()) / (k[k.length() - 1] - k[0]) * r.pol.length();
    int n = r0 < 128.0 ? static_cast<int>(r0) : 128;
    if (!(r0 == r0))
        n = 0;
    return n;
}

// Joint insertion at t into the knot vector kw of degree deg, where lo and
// hi bound the span of t and idx is the index of the joint's first knot:
// when the nearer of lo and hi lies within (|t| + 1) 2.22e-12 of t, the
// knots of that value next to the joint (at most deg) take the value t and
// count towards the multiplicity r still to insert, and idx moves to the
// first of them on the low side. Returns whether the joint snapped.
inline bool snapJointToKnot(Array<double>& kw, int deg, double t, double lo, double hi, int& r, int& idx)
{
    const double tol = (std::fabs(t) + 1.0) * 2.220446049250313e-12;
    if (t - lo < hi - t && std::fabs(t - lo) < tol) {
        int m = 0;
        while (m < deg && idx - 1 - m >= 0 && kw[idx - 1 - m] == lo)
            ++m;
        for (int k = 0; k < m; ++k)
            kw[idx - 1 - k] = t;
        r -= m;
        idx -= m;
        return true;
    }
    if (t - lo >= hi - t && std::fabs(t - hi) < tol) {
        int m = 0;
        while (m < deg && idx + m < kw.length() && kw[idx + m] == hi)
            ++m;
        for (int k = 0; k < m; ++k)
            kw[idx + k] = t;
        r -= m;
        return true;
    }
    return false;
}

} // namespace cpnt_cv_twins
