// The offset of a planar space curve: exact for lines and arcs, folded for
// offsets of offsets, an offset curve otherwise.
#include "kernel/algorithms/offset_curve.h"

#include <algorithm>
#include <cmath>

#include "kernel/base/circle_fit.h"
#include "kernel/base/geom.h"
#include "kernel/base/interval.h"
#include "kernel/base/pt3d.h"
#include "kernel/base/vect3d.h"
#include "kernel/curves/arc3d.h"
#include "kernel/curves/curve_functions.h"
#include "kernel/curves/offs_cv3d.h"
#include "kernel/geom/param_cv3d.h"

namespace {

constexpr double kZeroDist = 2.220446049250313e-12;

// a and b parallel in either sense: the cross product of the unit vectors is
// shorter than tol.
bool parallel(const Vers3d& a, const Vers3d& b, double tol) { return cross(a, b).norm() < tol; }

// The curve trimmed to [a, b] unless that is its interval already.
void trimTo(ParamCv3d& c, const Interval& i)
{
    if (c.isIntervInfinite() || !(c.interv() == i)) (void)c.trim(i.t0(), i.t1());
}

// An offset of an offset in the same plane: one offset of the base curve,
// or the base curve itself when the distances cancel.
ParamCv3d* fold(const OffsCv3d& oc, const Vers3d& n, double x)
{
    ParamCv3d* base = oc.baseCurve();
    const double w = oc.swap() ? -1.0 : 1.0;
    const double s = dot(n, oc.normdir()) > 0.0 ? 1.0 : -1.0;
    const double d = (s * x + oc.offsdist()) * w;
    const bool bounded = !oc.isIntervInfinite();
    if (std::fabs(d) < oc.error()) {
        if (bounded) trimTo(*base, oc.swap() ? Interval(-oc.t1(), -oc.t0()) : oc.interv());
        if (oc.swap()) base->reverse();
        return base;
    }
    auto* r = new OffsCv3d(base, oc.normdir(), d, 0);
    if (oc.swap()) r->reverse();
    if (bounded) trimTo(*r, oc.interv());
    return r;
}

} // namespace

// The sampled curvature in the plane of N, with the axes w1, w2 = N x w1:
// c > 0 where the curve turns counter-clockwise about N, its centre of
// curvature then lying on the side opposite to tangent x N. An offset by d
// goes towards the centre where d and c differ in sign.
Status checkOffsetRadius(const ParamCv3d& cv, double d, const Vers3d& N)
{
    if (cv.isLine()) return stOk;
    Vers3d w1;
    if (ucross(N, std::fabs(N.x) < 0.6 ? Vers3d::WorldX() : Vers3d::WorldY(), w1) != stOk) return stFailure;
    const Vect3d w2 = cross(N, w1);
    const int n = std::max(2, cv.nPtTab(pcnShapeTest));
    const double a = cv.isIntervInfinite() ? 0.0 : cv.t0(), b = cv.isIntervInfinite() ? 1.0 : cv.t1();
    for (int i = 0; i < n; ++i) {
        const double t = a + (b - a) * i / (n - 1);
        Vect3d d1, d2;
        if (cv.evalCore(t, nullptr, &d1, &d2) != stOk) return stFailure;
        const double x1 = dot(d1, w1), y1 = dot(d1, w2), x2 = dot(d2, w1), y2 = dot(d2, w2);
        const double c = x1 * y2 - y1 * x2;
        if (d * c >= 0.0) continue;
        const double r = std::pow(x1 * x1 + y1 * y1, 1.5) / c;
        if (std::isfinite(r) && std::fabs(d) > std::fabs(r)) return stOffsetTooLarge;
    }
    return stOk;
}

Status gkOffsetCurve(const ParamCv3d* cv, const Vers3d& n, double x, ParamCv3d*& result, int checkRadius)
{
    if (std::fabs(x) < kZeroDist) {
        result = static_cast<ParamCv3d*>(cv->clone(0));
        return stOk;
    }
    if (cv->isLine()) {
        Pt3d P0, P1;
        Vers3d w;
        if (getEnds(*cv, P0, P1) != stOk || ucross(P1 - P0, n, w) != stOk) return stFailure;
        ParamCv3d* c = static_cast<ParamCv3d*>(cv->clone(0));
        c->transl(w * x);
        result = c;
        return stOk;
    }
    if (const Arc3d* arc = Arc3d::cast(cv)) {
        const Vers3d k = arc->versk(1);
        if (parallel(k, n, std::ldexp(1.0, -20))) {
            Pt3d C;
            double r = 0.0, a = 0.0, b = 0.0;
            Vers3d i, j;
            arc->get(C, r, i, j, a, b);
            const double nr = r + (dot(k, n) > 0.0 ? x : -x);
            if (nr < kZeroDist) return stOffsetTooLarge;
            result = new Arc3d(C, nr, i, j, a, b, cv->error());
            return stOk;
        }
    }
    if (checkRadius) {
        const Status st = checkOffsetRadius(*cv, x, n);
        if (st != stOk) return st;
    }
    if (const OffsCv3d* oc = OffsCv3d::cast(cv); oc && parallel(oc->normdir(), n, Geom::angTolP)) {
        result = fold(*oc, n, x);
        return stOk;
    }
    result = new OffsCv3d(static_cast<ParamCv3d*>(cv->clone(0)), n, x, 0);
    return stOk;
}
