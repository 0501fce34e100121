// Bodies shared by the 2D and 3D lines and arcs, written once over the
// curve and point types (internal to the line and arc sources).
#pragma once

#include <cfloat>
#include <cmath>

#include "containers/array.h"
#include "kernel/base/dbl_e.h"
#include "kernel/base/interval.h"
#include "kernel/base/scalar.h"
#include "kernel/base/status.h"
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

} // namespace curve_twins
