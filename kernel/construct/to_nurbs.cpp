// Layer construct: conversions and constructions over the intersection and algorithms below.
// Conversion to NURBS: the default conversion of the curve interfaces (a
// degree-1 curve for straight curves, a fitted spline otherwise) and the
// exact rational forms of circular and elliptic arcs where the caller lets
// the parametrisation change.
#include "kernel/nurbs/cpnt_new.h"

#include <cmath>

#include "kernel/algorithms/spline_fit.h"
#include "kernel/base/pt2d.h"
#include "kernel/base/pt3d.h"
#include "kernel/curves/arc2d.h"
#include "kernel/curves/arc3d.h"
#include "kernel/curves/arc_construct.h"
#include "kernel/curves/cos2d.h"
#include "containers/list.h"
#include "kernel/curves/curve_functions.h"
#include "kernel/derived/ellipse.h"
#include "kernel/nurbs/cpnt_cv2d.h"
#include "kernel/nurbs/cpnt_cv3d.h"

CPntCv3d* ParamCv3d::convToNurbs(double tol, Status& st, int keepParam, int maxPts, double* params) const
{
    if (isLine()) {
        Array<Pt3d> pts(2);
        if (getEnds(*this, pts[0], pts[1]) != stOk) {
            st = stFailure;
            return nullptr;
        }
        st = stOk;
        if (keepParam) {
            Array<double> knots(2);
            knots[0] = t0();
            knots[1] = t1();
            return new CPntCv3d(1, pts, knots, nullptr);
        }
        return new CPntCv3d(pts);
    }
    ParamCv3d* fit = fitCvBySpline(*this, st, tol, maxPts, keepParam, params, 1, 1);
    if (fit && (st == stOk || st == stFitTolerance) && fit->isDerivedFrom(clCPntCv3d)) return static_cast<CPntCv3d*>(fit);
    if (fit) What::delIfUnusd(fit);
    if (st == stOk) st = stFailure;
    return nullptr;
}

CPntCv2d* ParamCv2d::convToNurbs(double tol, Status& st, int keepParam, int maxPts, double* params) const
{
    if (isLine()) {
        Array<Pt2d> pts(2);
        if (getEnds(*this, pts[0], pts[1]) != stOk) {
            st = stFailure;
            return nullptr;
        }
        if (keepParam) {
            Array<double> knots(2);
            knots[0] = t0();
            knots[1] = t1();
            return gkNewCPntCv2d(1, pts, knots, nullptr, 0.0, st);
        }
        return gkNewCPntCv2d(pts, st);
    }
    ParamCv2d* fit = fitCvBySpline(*this, st, tol, maxPts, keepParam, params, 1, 1);
    if (fit && (st == stOk || st == stFitTolerance) && fit->isDerivedFrom(clCPntCv2d)) return static_cast<CPntCv2d*>(fit);
    if (fit) What::delIfUnusd(fit);
    if (st == stOk) st = stFailure;
    return nullptr;
}

CPntCv3d* Arc3d::convToNurbs(double tol, Status& st, int keepParam, int maxPts, double* params) const
{
    if (keepParam) return ParamCv3d::convToNurbs(tol, st, keepParam, maxPts, params);
    st = stOk;
    Array<double> knots, weights;
    Array<Pt3d> pts;
    if (gkArcNurbs(*this, knots, pts, weights) != stOk) {
        st = stFailure;
        return nullptr;
    }
    if (pts.length() > maxPts) return ParamCv3d::convToNurbs(tol, st, 0, maxPts, params);
    CPntCv3d* cv = new CPntCv3d(2, pts, knots, &weights);
    cv->setError(error());
    return cv;
}

CPntCv2d* Arc2d::convToNurbs(double tol, Status& st, int keepParam, int maxPts, double* params) const
{
    if (keepParam) return ParamCv2d::convToNurbs(tol, st, keepParam, maxPts, params);
    st = stOk;
    Array<double> knots, weights;
    Array<Pt2d> pts;
    gkArcNurbs(*this, knots, pts, weights);
    if (pts.length() > maxPts) return ParamCv2d::convToNurbs(tol, st, 0, maxPts, params);
    return gkNewCPntCv2d(2, pts, knots, &weights, error(), st);
}

namespace {

// The rational quadratic form of c + a cos t vi + b sin t vj over [t0, t1]:
// the unit arc's exact form turned to the start angle and mapped by the
// affine map of the ellipse, which keeps the weights.
template <class P, class V>
void ellipseNurbs(int closed, double t0, double t1, const P& c, double a, const V& vi, double b, const V& vj,
                  Array<double>& knots, Array<P>& pts, Array<double>& weights)
{
    Array<Pt3d> unit;
    gkUnitArcNurbs(closed, t1 - t0, knots, unit, weights);
    const double ct = std::cos(t0), st = std::sin(t0);
    pts.resize(unit.length());
    for (int k = 0; k < unit.length(); ++k) {
        const double x = unit[k].x * ct - unit[k].y * st, y = unit[k].x * st + unit[k].y * ct;
        pts[k] = c + vi * (a * x) + vj * (b * y);
    }
    if (closed) pts[pts.length() - 1] = pts[0];
}

} // namespace

CPntCv3d* Ellipse3d::convToNurbs(double tol, Status& st, int keepParam, int maxPts, double* params) const
{
    if (keepParam || isIntervInfinite()) return ParamCv3d::convToNurbs(tol, st, keepParam, maxPts, params);
    st = stOk;
    Array<double> knots, weights;
    Array<Pt3d> pts;
    ellipseNurbs(isClosed(), t0(), t1(), center(1), semiaxa(), Vect3d(versi(1)), semiaxb(), Vect3d(versj(1)), knots,
                 pts, weights);
    if (pts.length() > maxPts) return ParamCv3d::convToNurbs(tol, st, 0, maxPts, params);
    CPntCv3d* cv = new CPntCv3d(2, pts, knots, &weights);
    cv->setError(error());
    return cv;
}

CPntCv2d* Ellipse2d::convToNurbs(double tol, Status& st, int keepParam, int maxPts, double* params) const
{
    if (keepParam || isIntervInfinite()) return ParamCv2d::convToNurbs(tol, st, keepParam, maxPts, params);
    st = stOk;
    Array<double> knots, weights;
    Array<Pt2d> pts;
    ellipseNurbs(isClosed(), t0(), t1(), center(1), semiaxa(), Vect2d(versi(1)), semiaxb(), Vect2d(sensej(1)), knots,
                 pts, weights);
    if (pts.length() > maxPts) return ParamCv2d::convToNurbs(tol, st, 0, maxPts, params);
    return gkNewCPntCv2d(2, pts, knots, &weights, error(), st);
}

// A cosine curve stretched in v alone stays one; any other scale follows
// the curve by a spline through twelve steps of its interval and scales it.
Geom2d* Cos2d::scale(const Vect2d& f) const
{
    if (f.x == 1.0) {
        Cos2d* c = new Cos2d(*this, 1);
        c->a *= f.y;
        c->v0 *= f.y;
        c->setMaskBBox(smbMaskAndBox);
        return c;
    }
    List<double> samples(8);
    const double lo = t0(), hi = t1();
    for (int i = 0; i < 12; ++i) samples.append(lo + i * (hi - lo) / 12.0);
    samples.append(hi);
    CPntCv2d* fit = nullptr;
    const Status st = fitCvBySplCore(*this, samples, fit, 10000, Geom::tol(), 1);
    if (!fit) return nullptr;
    What::initObj(fit);
    Geom2d* r = st == stOk || st == stFitTolerance ? fit->scale(f) : nullptr;
    What::deleteObj(fit);
    return r;
}
