#include "kernel/curves/curve_functions.h"

#include <cmath>

#include "containers/array.h"
#include "containers/list.h"
#include "kernel/base/curvature_helpers.h"
#include "kernel/base/dbl_e.h"
#include "kernel/base/inters_numeric.h"
#include "kernel/base/pt2d.h"
#include "kernel/base/pt3d.h"
#include "kernel/base/pt_uv.h"
#include "kernel/curves/unit_tangent.h"
#include "kernel/geom/cc_entry.h"
#include "kernel/geom/param_cv2d.h"
#include "kernel/geom/param_cv3d.h"
#include "kernel/geom/param_cv_uv.h"
#include "kernel/nurbs/cpnt_cv2d.h"
#include "kernel/nurbs/cpnt_cv3d.h"

namespace {

const double eps = Zoda::epsP;

// Point evaluation of the three curve kinds.
Status pointAt(const ParamCv3d& c, double t, Pt3d& p) { return c.evalCore(t, &p, nullptr, nullptr); }
Status pointAt(const ParamCv2d& c, double t, Pt2d& p) { return c.evalCore(t, &p, nullptr, nullptr); }
Status pointAt(const ParamCvUV& c, double t, PtUV& p) { return c.evalCore(t, &p, nullptr, nullptr); }

template <class C, class P>
Status endsOf(const C& c, P& start, P& end)
{
    if (c.isIntervInfinite()) return stNoEnds;
    // A failing evaluation is passed on (the point may then be partly set).
    Status st = pointAt(c, c.t0(), start);
    if (st != stOk) return st;
    return pointAt(c, c.t1(), end);
}

template <class C, class P>
Status endAt(const C& c, bool second, P& p)
{
    if (c.isIntervInfinite()) return stNoEnds;
    return pointAt(c, second ? c.t1() : c.t0(), p);
}

template <class C, class P>
Status midOf(const C& c, P& p)
{
    if (c.isIntervInfinite()) return stNoMidPoint;
    return pointAt(c, (c.t0() + c.t1()) / 2.0, p);
}

template <class C, class P>
Status samples(const C& c, int n, Array<P>& pts, const Interval* range, int first)
{
    const double a = range ? range->t0() : c.t0();
    const double b = range ? range->t1() : c.t1();
    const double step = n > 1 ? (b - a) / (n - 1) : 1.0;
    for (int i = 0; i < n; ++i) {
        Status st = pointAt(c, a + i * step, pts[first + i]);
        if (st != stOk) return st;
    }
    return stOk;
}

// Unit vector and length helpers for 2D and 3D.
bool unitOf(const Vect3d& v, Vers3d& u)
{
    Vect3d w;
    if (unit(v, w) != stOk) return false;
    u = Vers3d(w);
    return true;
}
bool unitOf(const Vect2d& v, Vers2d& u) { return unitVect2d(v, u) == stOk; }
double sq(const Vect3d& v) { return v.Vect3d::sqnorm(); }
double sq(const Vect2d& v) { return v.Vect2d::sqnorm(); }

Status firstDer(const ParamCv3d& c, double t, Vect3d& d) { return c.evalCore(t, nullptr, &d, nullptr); }
Status firstDer(const ParamCv2d& c, double t, Vect2d& d) { return c.evalCore(t, nullptr, &d, nullptr); }
Status firstDer(const ParamCvUV& c, double t, Vect2d& d) { return c.evalCore(t, nullptr, &d, nullptr); }

template <class C, class V, class U>
Status tangDege(const C& c, double t, U& T, V* dT)
{
    const double h0 = 0.0001 * (c.t1() - c.t0());
    double h = h0;
    U tm, tp;
    bool found = false;
    for (int k = 0; k < 11 && !found; ++k, h += h0) {
        V dm, dp;
        if (firstDer(c, t - h, dm) != stOk || firstDer(c, t + h, dp) != stOk) return stNoConvergence;
        if (unitOf(dm, tm) && unitOf(dp, tp)) {
            found = true;
            break;
        }
    }
    if (!found) return stEvalFailed;
    V s = tm + tp;
    if (sq(s) < eps * eps) {
        // The tangent turns back at t: a cusp.
        if (dT) return stEvalFailed;
        if (isCoinc(t, c.t0())) {
            T = tp;
            return stOk;
        }
        if (isCoinc(t, c.t1())) {
            T = tm;
            return stOk;
        }
        return stEvalFailed;
    }
    unitOf(s, T);
    if (dT) *dT = (tp - tm) / (2.0 * h);
    return stOk;
}

template <class C, class V>
Status derivative(const C& c, double t, short k, V& d)
{
    if (k == 0) {
        typename std::conditional<std::is_same<V, Vect3d>::value, Pt3d, Pt2d>::type p;
        Status st = c.evalCore(t, &p, nullptr, nullptr);
        if (st != stOk) return st;
        d = p.vec();
        return stOk;
    }
    const double h = 0.001 * (c.t1() - c.t0());
    V a, b;
    if (k == 2) {
        Status st = c.evalCore(t + h, nullptr, &a, nullptr);
        if (st != stOk) return st;
        st = c.evalCore(t - h, nullptr, &b, nullptr);
        if (st != stOk) return st;
    } else {
        Status st = derivative(c, t + h, static_cast<short>(k - 1), a);
        if (st != stOk) return st;
        st = derivative(c, t - h, static_cast<short>(k - 1), b);
        if (st != stOk) return st;
    }
    d = (a - b) / (2.0 * h);
    return stOk;
}

} // namespace

// ------------------------------------------------------------ ends

Status getEnds(const ParamCv3d& c, Pt3d& s, Pt3d& e) { return endsOf(c, s, e); }
Status getEnds(const ParamCv2d& c, Pt2d& s, Pt2d& e) { return endsOf(c, s, e); }
Status getEnds(const ParamCvUV& c, PtUV& s, PtUV& e) { return endsOf(c, s, e); }
Status get1stEnd(const ParamCv3d& c, Pt3d& p) { return endAt(c, false, p); }
Status get1stEnd(const ParamCv2d& c, Pt2d& p) { return endAt(c, false, p); }
Status get1stEnd(const ParamCvUV& c, PtUV& p) { return endAt(c, false, p); }
Status get2ndEnd(const ParamCv3d& c, Pt3d& p) { return endAt(c, true, p); }
Status get2ndEnd(const ParamCv2d& c, Pt2d& p) { return endAt(c, true, p); }
Status get2ndEnd(const ParamCvUV& c, PtUV& p) { return endAt(c, true, p); }
Status gkCvMidPt(const ParamCv3d& c, Pt3d& p) { return midOf(c, p); }
Status gkCvMidPt(const ParamCv2d& c, Pt2d& p) { return midOf(c, p); }
Status gkCvMidPt(const ParamCvUV& c, PtUV& p) { return midOf(c, p); }

Status evalCvPts(const ParamCv3d& c, int n, Array<Pt3d>& pts, const Interval* range, int first)
{
    return samples(c, n, pts, range, first);
}

Status evalCvPts(const ParamCv2d& c, int n, Array<Pt2d>& pts, const Interval* range, int first)
{
    return samples(c, n, pts, range, first);
}

Status evalCvPts(const ParamCvUV& c, int n, Array<PtUV>& pts, const Interval* range, int first)
{
    return samples(c, n, pts, range, first);
}

// ------------------------------------------------------------ derivatives

Status gkEvalCvDer(const ParamCv3d& c, double t, short k, Vect3d& d) { return derivative(c, t, k, d); }

Status gkEvalCvDer(const ParamCv2d& c, double t, short k, Vect2d& d) { return derivative(c, t, k, d); }

Status evalTangDege(const ParamCv3d& c, double t, Vers3d& T, Vect3d* dT) { return tangDege(c, t, T, dT); }

Status evalTangDege(const ParamCv2d& c, double t, Vers2d& T, Vect2d* dT) { return tangDege(c, t, T, dT); }

Status evalTangDege(const ParamCvUV& c, double t, Vers2d& T, Vect2d* dT) { return tangDege(c, t, T, dT); }

Status cvKurvNorm(const Vect3d& d1, const Vect3d& d2, double& k, Vers3d& N)
{
    k = cvKurv(d1, d2);
    if (k == 0.0) return stZeroCurvature;
    Vers3d T;
    if (!unitOf(d1, T)) return stZeroCurvature;
    Vect3d n = cross(cross(T, d2), T);
    if (!unitOf(n, N)) return stZeroCurvature;
    return stOk;
}

Status cvKurvNorm(const Vect2d& d1, const Vect2d& d2, double& k, Vers2d& N)
{
    k = cvKurv(d1, d2);
    if (k == 0.0) return stZeroCurvature;
    Vers2d T;
    if (!unitOf(d1, T)) return stZeroCurvature;
    N = k > 0.0 ? Vers2d(-T.y, T.x) : Vers2d(T.y, -T.x);
    return stOk;
}

Status evalTangKurv(const ParamCv3d& c, double t, Vect3d& T, Vect3d& K)
{
    Vect3d d1, d2;
    Status st = c.evalCore(t, nullptr, &d1, &d2);
    if (st != stOk) return st;
    if (d1.norm() < Zoda::erBP) {
        Vers3d td;
        if (evalTangDege(c, t, td, nullptr) != stOk) return stNoConvergence;
        T = td;
        return stZeroCurvature;
    }
    Vers3d u;
    unitOf(d1, u);
    T = u;
    double k = 0.0;
    Vers3d N;
    if (cvKurvNorm(d1, d2, k, N) != stOk) return stZeroCurvature;
    K = N * std::fabs(k);
    return stOk;
}

Status evalTangKurv(const ParamCv2d& c, double t, Vers2d& T, Vect2d& K)
{
    Vect2d d1, d2;
    Status st = c.evalCore(t, nullptr, &d1, &d2);
    if (st != stOk) return st;
    if (d1.norm() < Zoda::erBP) {
        if (evalTangDege(c, t, T, nullptr) != stOk) return stNoConvergence;
        return stZeroCurvature;
    }
    unitOf(d1, T);
    double k = 0.0;
    Vers2d N;
    if (cvKurvNorm(d1, d2, k, N) != stOk) return stZeroCurvature;
    K = N * std::fabs(k);
    return stOk;
}

Status evalMidTang(const ParamCv3d& c, Vers3d& T)
{
    return unitTangentAt(c, (c.t0() + c.t1()) / 2.0, T) == stOk ? stOk : stNoConvergence;
}

double mapToCvDom(const Interval& r, const ParamCv3d& c, double x)
{
    const double a = r.t0(), b = r.t1();
    return (c.t1() * (x - a) + c.t0() * (b - x)) / (b - a);
}

// ------------------------------------------------------------ recognition

namespace {

template <class Rec, class C>
int coincident(const C& a, const C& b)
{
    List<Rec> pts;
    if (ccInters(a, b, 1, pts) != stOk) return 0;
    return pts.length() == 2 && pts[0].fl == 2 && pts[1].fl == 3;
}

template <class N>
int plainCubic(const N* n)
{
    if (!n || n->isRational() || n->n() != 3) return 0;
    int cont = 0;
    if (n->getCont(cont, 1) != stOk || cont != 2) return 0;
    List<double> sharp;
    n->sharpPts(sharp, shCorners);
    return sharp.length() == 0;
}

} // namespace

int gkAreCvsCoinc(const ParamCv3d& a, const ParamCv3d& b) { return coincident<CC3Pt>(a, b); }

int gkAreCvsCoinc(const ParamCv2d& a, const ParamCv2d& b) { return coincident<CC2Pt>(a, b); }

int isSpline(const ParamCv3d& c) { return plainCubic(CPntCv3d::cast(&c)); }

int isSpline(const ParamCv2d& c) { return plainCubic(CPntCv2d::cast(&c)); }
