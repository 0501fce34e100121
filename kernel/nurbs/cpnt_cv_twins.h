// Bodies shared by the 2D and 3D NURBS curves, written once over their
// record type (internal to the curve sources).
#pragma once

#include <cmath>

#include "containers/array.h"
#include "kernel/base/interval.h"
#include "kernel/base/scalar.h"
#include "kernel/nurbs/knots.h"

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

} // namespace cpnt_cv_twins
