// Interpolation of points by clamped cubic B-splines: knot vectors, the
// tridiagonal system with its end rows, circle and polynomial estimates of
// missing end derivatives, and the mode-driven and homogeneous forms.
#include "kernel/algorithms/spline_interp.h"

#include <algorithm>
#include <cmath>

#include "containers/array.h"
#include "containers/list.h"
#include "kernel/base/circle_fit.h"
#include "kernel/base/geom.h"
#include "kernel/base/pt2d.h"
#include "kernel/base/pt3d.h"
#include "kernel/base/tridiag.h"
#include "kernel/base/vect2d.h"
#include "kernel/base/vect3d.h"
#include "kernel/nurbs/cpnt_cv2d.h"
#include "kernel/nurbs/cpnt_cv3d.h"

namespace {

constexpr double kEpsP = 2.220446049250313e-12;
constexpr double kErB = 9.5367431640625e-07;

template <class P> struct Tr;
template <> struct Tr<Pt3d> {
    using V = Vect3d;
    using Dir = Vers3d;
    using Cv = CPntCv3d;
    static constexpr int D = 3;
};
template <> struct Tr<Pt2d> {
    using V = Vect2d;
    using Dir = Vers2d;
    using Cv = CPntCv2d;
    static constexpr int D = 2;
};

Status cen3(const Pt3d& a, const Pt3d& b, const Pt3d& c, Pt3d& C, double& r) { return gkCen3p(a, b, c, C, r); }
Status cen3(const Pt2d& a, const Pt2d& b, const Pt2d& c, Pt2d& C, double& r) { return cen3p2d(a, b, c, C, r); }

template <class V> bool unitOf(const V& v, V& out)
{
    const double l = std::sqrt(dot(v, v));
    if (!(l >= kErB)) return false;
    out = v / l;
    return true;
}

template <class V> V zeroV() { return V() * 0.0; }

// End conditions of one end of the system: a tangent (with the factor that
// turns it into the offset of the second control point) and a second
// derivative, each optional.
struct EndRow {
    const double* tan = nullptr;
    const double* sec = nullptr;
    double g = -1.0;  // tangent factor; negative: a third of the end knot span
};

// The tridiagonal system through the n points P (D doubles each) on the
// compact knots k of m = n + 2 (+1 per second derivative) control points.
// out receives the m control points; on failure it is left as it came.
Status solveCore(int D, int n, const double* P, const Array<double>& k, double* out, const EndRow& beg,
                 const EndRow& end)
{
    const int f = (beg.tan && beg.sec) ? 2 : 1;
    const int m = n + 1 + f + ((end.tan && end.sec) ? 1 : 0);
    Array<double> a(n, 0.0), b(n, 0.0), c(n, 0.0);
    Array<double> R(n * D, 0.0);
    Array<double> W(m * D, 0.0);
    for (int d = 0; d < D; ++d) {
        W[d] = P[d];
        W[(m - 1) * D + d] = P[(n - 1) * D + d];
    }
    // Start row.
    {
        const double d1 = k[3] - k[0], d2 = k[4] - k[0];
        if (!beg.tan) {
            b[0] = d1 + d2;
            c[0] = -d1;
            for (int d = 0; d < D; ++d) R[d] = d2 * P[d];
        } else {
            const double g = beg.g >= 0.0 ? beg.g : d1 / 3.0;
            b[0] = 1.0;
            for (int d = 0; d < D; ++d) R[d] = P[d] + g * beg.tan[d];
            if (beg.sec) {
                for (int d = 0; d < D; ++d) {
                    const double D1 = R[d];
                    W[D + d] = D1;
                    R[d] = D1 + (d2 / d1) * (D1 - P[d]) + (d1 * d2 / 6.0) * beg.sec[d];
                }
            }
        }
    }
    // Interior rows: the three cubic basis values at the point's knot.
    for (int j = 1; j + 1 < n; ++j) {
        const double t0 = k[f + j - 1], t1 = k[f + j], t2 = k[f + j + 1], t3 = k[f + j + 2], t4 = k[f + j + 3];
        a[j] = (t3 - t2) * (t3 - t2) / ((t3 - t1) * (t3 - t0));
        c[j] = (t2 - t1) * (t2 - t1) / ((t3 - t1) * (t4 - t1));
        b[j] = ((t3 - t0) * (t4 - t2) * (t2 - t1) + (t3 - t2) * (t2 - t0) * (t4 - t1)) /
               ((t3 - t0) * (t3 - t1) * (t4 - t1));
        for (int d = 0; d < D; ++d) R[j * D + d] = P[j * D + d];
    }
    // End row.
    {
        const int j = n - 1;
        const double d1 = k[m - 1] - k[m - 2], d2 = k[m - 1] - k[m - 3];
        const double* Pe = P + j * D;
        if (!end.tan) {
            b[j] = d1 + d2;
            a[j] = -d1;
            for (int d = 0; d < D; ++d) R[j * D + d] = d2 * Pe[d];
        } else {
            const double g = end.g >= 0.0 ? end.g : d1 / 3.0;
            b[j] = 1.0;
            a[j] = 0.0;
            for (int d = 0; d < D; ++d) R[j * D + d] = Pe[d] - g * end.tan[d];
            if (end.sec) {
                for (int d = 0; d < D; ++d) {
                    const double Dm = R[j * D + d];
                    W[(m - 2) * D + d] = Dm;
                    R[j * D + d] = Dm + (d2 / d1) * (Dm - Pe[d]) + (d1 * d2 / 6.0) * end.sec[d];
                }
            }
        }
    }
    Array<double> r(n), u(n);
    for (int d = 0; d < D; ++d) {
        for (int j = 0; j < n; ++j) r[j] = R[j * D + d];
        const Status st = gkTridiag(a, b, c, r, u);
        if (st != stOk) return st;
        for (int j = 0; j < n; ++j) W[(f + j) * D + d] = u[j];
    }
    for (int i = 0; i < m * D; ++i)
        if (!std::isfinite(W[i])) return stSingular;
    for (int i = 0; i < m * D; ++i) out[i] = W[i];
    return stOk;
}

template <class P> void toRaw(const List<P>& pts, int n, Array<double>& raw)
{
    constexpr int D = Tr<P>::D;
    raw.resize(n * D);
    for (int i = 0; i < n; ++i)
        for (int d = 0; d < D; ++d) raw[i * D + d] = pts[i][d];
}

// Control points from the solution, with the error bounds: the end points
// keep those of the end data points, the others take the largest one.
template <class P> void fromRaw(const List<P>& pts, int n, const Array<double>& raw, int m, Array<P>& ctrl)
{
    constexpr int D = Tr<P>::D;
    double err = 0.0;
    for (int i = 0; i < n; ++i) err = std::max(err, pts[i].error());
    ctrl.resize(m);
    for (int i = 0; i < m; ++i) {
        P p = pts[0];
        for (int d = 0; d < D; ++d) p[d] = raw[i * D + d];
        p.error(err);
        ctrl[i] = p;
    }
    ctrl[0] = pts[0];
    ctrl[m - 1] = pts[n - 1];
}

// The spline solve on points: tangents and second derivatives optional.
template <class P>
Status solvePts(const List<P>& pts, const Array<double>& k, Array<P>& ctrl, const typename Tr<P>::V* bT,
                const typename Tr<P>::V* eT, const typename Tr<P>::V* bS, const typename Tr<P>::V* eS)
{
    constexpr int D = Tr<P>::D;
    const int n = pts.length();
    Array<double> raw;
    toRaw(pts, n, raw);
    double bt[3], et[3], bs[3], es[3];
    EndRow beg, end;
    if (bT) {
        for (int d = 0; d < D; ++d) bt[d] = (*bT)[d];
        beg.tan = bt;
        if (bS) {
            for (int d = 0; d < D; ++d) bs[d] = (*bS)[d];
            beg.sec = bs;
        }
    }
    if (eT) {
        for (int d = 0; d < D; ++d) et[d] = (*eT)[d];
        end.tan = et;
        if (eS) {
            for (int d = 0; d < D; ++d) es[d] = (*eS)[d];
            end.sec = es;
        }
    }
    const int m = n + 2 + (beg.sec ? 1 : 0) + (end.sec ? 1 : 0);
    Array<double> out(m * D);
    const Status st = solveCore(D, n, raw.data(), k, out.data(), beg, end);
    if (st != stOk) return st;
    fromRaw(pts, n, out, m, ctrl);
    return stOk;
}

// The straight cubic through two points: control points at thirds.
template <class P> void straightCubic(const P& a, const P& b, Array<P>& ctrl)
{
    ctrl.resize(4);
    const double err = std::max(a.error(), b.error());
    for (int i = 0; i < 4; ++i) {
        P p = a + (b - a) * (i / 3.0);
        p.error(err);
        ctrl[i] = p;
    }
    ctrl[0] = a;
    ctrl[3] = b;
}

// The distinct knot values (indices 2 .. m - 1) rise strictly.
bool knotsRise(const Array<double>& k, int m)
{
    for (int i = 2; i + 1 <= m - 1; ++i)
        if (!(k[i] < k[i + 1])) return false;
    for (int i = 0; i < k.length(); ++i)
        if (!std::isfinite(k[i])) return false;
    return true;
}

template <class P> bool isClosedList(const List<P>& pts) { return pts[0] == pts[pts.length() - 1] ? true : false; }

enum CircleAt { circStart, circEnd, circJoint, circReflect };

// Unit tangent direction at an end from the circle through three points,
// oriented along the end chord; false when the circle cannot be formed.
template <class P> bool circleDir(const List<P>& pts, CircleAt where, typename Tr<P>::V& t)
{
    using V = typename Tr<P>::V;
    const int n = pts.length();
    if (n < 3) return false;
    P C;
    double r = 0.0;
    P a, b, c, at;
    V ch;
    switch (where) {
    case circStart:
        a = pts[0], b = pts[1], c = pts[2], at = pts[0], ch = pts[1] - pts[0];
        break;
    case circEnd:
        a = pts[n - 3], b = pts[n - 2], c = pts[n - 1], at = pts[n - 1], ch = pts[n - 1] - pts[n - 2];
        break;
    case circJoint:
        a = pts[n - 2], b = pts[0], c = pts[1], at = pts[0], ch = pts[1] - pts[0];
        break;
    case circReflect:
        a = pts[0] + (pts[0] - pts[n - 2]), b = pts[0], c = pts[1], at = pts[0], ch = pts[1] - pts[0];
        break;
    }
    if (cen3(a, b, c, C, r) != stOk) return false;
    V nrm;
    if (!unitOf(V(C - at), nrm)) return false;
    return unitOf(V(ch - nrm * dot(ch, nrm)), t);
}

// Plain interpolation on prepared knots: missing tangents from circles.
template <class P>
Status plainInterp(const List<P>& pts, const Array<double>& k, Array<P>& ctrl, const typename Tr<P>::V* bT,
                   const typename Tr<P>::V* eT, const typename Tr<P>::V* bS, const typename Tr<P>::V* eS)
{
    using V = typename Tr<P>::V;
    const int n = pts.length();
    if (n == 2 && !bT && !eT) {
        straightCubic(pts[0], pts[1], ctrl);
        return stOk;
    }
    const int m = n + 2 + (bS ? 1 : 0) + (eS ? 1 : 0);
    V bt, et;
    bool hasB = bT != nullptr, hasE = eT != nullptr, joint = false;
    if (hasB) bt = *bT;
    if (hasE) et = *eT;
    if (n >= 3 && !hasB) {
        V t;
        if (!isClosedList(pts) || hasE) {
            if (circleDir(pts, circStart, t)) {
                bt = t * ((pts[1] - pts[0]).norm() / (k[3] - k[0]));
                hasB = true;
            }
        } else {
            joint = true;
            if (circleDir(pts, circJoint, t)) {
                bt = t * ((pts[1] - pts[0]).norm() / (k[3] - k[0]));
                et = t * ((pts[n - 1] - pts[n - 2]).norm() / (k[m + 1] - k[m - 2]));
                hasB = hasE = true;
            }
        }
    }
    if (n >= 3 && !hasE && !joint) {
        V t;
        if (circleDir(pts, circEnd, t)) {
            et = t * ((pts[n - 1] - pts[n - 2]).norm() / (k[m + 1] - k[m - 2]));
            hasE = true;
        }
    }
    return solvePts(pts, k, ctrl, hasB ? &bt : nullptr, hasE ? &et : nullptr, hasB ? bS : nullptr,
                    hasE ? eS : nullptr);
}

template <class P> Status chordKnots(const List<P>& pts, Array<double>& knots)
{
    const int n = pts.length();
    if (n < 2) return stFailure;
    Array<double> k(n + 4);
    k[0] = k[1] = k[2] = 0.0;
    for (int i = 1; i < n; ++i) {
        const double a = maxAbsCoord(pts[i - 1]);
        const double s = (pts[i] - pts[i - 1]).sqnorm();
        const double lim = (a + 1.0) * kEpsP;
        if (s < lim * lim) return stCoincidentPoints;
        k[i + 2] = k[i + 1] + std::sqrt(s);
    }
    k[n + 2] = k[n + 3] = k[n + 1];
    knots = k;
    return stOk;
}

// Knot vector from parameters with the extra knots of second derivatives.
void knotsFromParams(const Array<double>& u, bool bSec, bool eSec, Array<double>& k)
{
    const int n = u.length();
    Array<double> r(n + 4 + (bSec ? 1 : 0) + (eSec ? 1 : 0));
    int j = 0;
    for (int i = 0; i < 3; ++i) r[j++] = u[0];
    if (bSec) r[j++] = u[1] * 0.3333333333333333 + u[0] * 0.6666666666666667;
    for (int i = 1; i + 1 < n; ++i) r[j++] = u[i];
    if (eSec) r[j++] = u[n - 2] * 0.3333333333333333 + u[n - 1] * 0.6666666666666667;
    for (int i = 0; i < 3; ++i) r[j++] = u[n - 1];
    k = r;
}

bool paramsRise(const Array<double>& u)
{
    for (int i = 0; i < u.length(); ++i)
        if (!std::isfinite(u[i])) return false;
    for (int i = 0; i + 1 < u.length(); ++i)
        if (!(u[i] < u[i + 1])) return false;
    return true;
}

void paramsFromKnots(const Array<double>& k, int n, Array<double>& u)
{
    u.resize(n);
    for (int i = 0; i < n; ++i) u[i] = k[i + 2];
}

template <class P> typename Tr<P>::Cv* newCurve(const Array<P>& ctrl, const Array<double>& knots)
{
    return new typename Tr<P>::Cv(3, ctrl, knots, nullptr);
}

// ------------------------------------------------------------- estimates

// Newton form of the polynomial through (x[i], Q[i]), i = 0 .. deg, and its
// first or second derivative at x[0].
template <class V> V newtonDer(const double* x, const V* Q, int deg, int order)
{
    V c[6];
    for (int i = 0; i <= deg; ++i) c[i] = Q[i] - Q[0];
    for (int j = 1; j <= deg; ++j)
        for (int i = deg; i >= j; --i) c[i] = (c[i] - c[i - 1]) / (x[i] - x[i - j]);
    V r = zeroV<V>();
    const double x0 = x[0];
    for (int j = 1; j <= deg; ++j) {
        if (order == 1) {
            double p = 1.0;
            for (int i = 1; i < j; ++i) p *= x0 - x[i];
            r += c[j] * p;
        } else if (j >= 2) {
            double s = 0.0;
            for (int l = 1; l < j; ++l) {
                double p = 1.0;
                for (int i = 1; i < j; ++i)
                    if (i != l) p *= x0 - x[i];
                s += p;
            }
            r += c[j] * (2.0 * s);
        }
    }
    return r;
}

template <class P> struct Nodes {
    using V = typename Tr<P>::V;
    double x[6];
    V q[6];
    P p[6];
    int count = 0;
};

// Open-end nodes: x0 the end, then inward.
template <class P> void openNodes(const List<P>& pts, const Array<double>& u, int n, bool atEnd, Nodes<P>& nd)
{
    nd.count = std::min(n, 6);
    for (int i = 0; i < nd.count; ++i) {
        const int j = atEnd ? n - 1 - i : i;
        nd.x[i] = u[j];
        nd.p[i] = pts[j];
        nd.q[i] = pts[j] - pts[0];
    }
}

// Joint nodes of a closed list.
template <class P> void jointNodes(const List<P>& pts, const Array<double>& u, int n, Nodes<P>& nd)
{
    const double d = u[1] - u[0];
    const int idx[5] = {n - 1, n - 2, 1, n - 3, 2};
    const double xs[5] = {u[n - 1], u[n - 2], u[n - 1] + d, n >= 3 ? u[n - 3] : 0.0,
                          u[n - 1] + d + (n >= 3 ? u[2] - u[1] : 0.0)};
    nd.count = n >= 5 ? 5 : 3;
    for (int i = 0; i < nd.count; ++i) {
        nd.x[i] = xs[i];
        nd.p[i] = pts[idx[i]];
        nd.q[i] = pts[idx[i]] - pts[0];
    }
}

template <class P>
bool useJoint(const List<P>& pts, int n, bool periodic, bool otherFree)
{
    return periodic && otherFree && n >= 3 && (pts[0] - pts[n - 1]).norm() < Geom::tolP;
}

// Natural spline through all points: its end derivative (start or end, or
// the mean of both for the joint).
template <class P>
bool naturalDer(const List<P>& pts, const Array<double>& u, int n, int which, bool otherFree,
                const typename Tr<P>::V& otherTan, typename Tr<P>::V& res)
{
    using V = typename Tr<P>::V;
    List<P> q;
    for (int i = 0; i < n; ++i) q.append(pts[i]);
    Array<double> k;
    knotsFromParams(u, false, false, k);
    Array<P> ctrl;
    const V* bT = (which == 1 && !otherFree) ? &otherTan : nullptr;
    const V* eT = (which == 0 && !otherFree) ? &otherTan : nullptr;
    if (solvePts(q, k, ctrl, bT, eT, (const V*)nullptr, (const V*)nullptr) != stOk) return false;
    const int m = n + 2;
    const V ds = (ctrl[1] - ctrl[0]) * (3.0 / (u[1] - u[0]));
    const V de = (ctrl[m - 1] - ctrl[m - 2]) * (3.0 / (u[n - 1] - u[n - 2]));
    res = which == 0 ? ds : (which == 1 ? de : (ds + de) * 0.5);
    return true;
}

template <class P>
typename Tr<P>::V qFree(int mode, const List<P>& pts, const Array<double>& u, bool periodic, bool otherFree,
                        const typename Tr<P>::V& otherTan, bool atEnd, int order)
{
    using V = typename Tr<P>::V;
    const int n = std::min(u.length(), pts.length());
    if (n <= 1) return zeroV<V>();
    if (useJoint(pts, n, periodic, otherFree)) {
        const V chord = (pts[n - 1] - pts[n - 2]) / (u[n - 1] - u[n - 2]);
        if (order == 1 && (n == 2 || mode == 2 || mode > 4)) return chord;
        if (order == 2 && (mode != 0 && mode != 3 && mode != 4)) return zeroV<V>();
        Nodes<P> nd;
        jointNodes(pts, u, n, nd);
        if (mode == 1) {
            V r;
            return naturalDer(pts, u, n, 2, true, zeroV<V>(), r) ? r : chord;
        }
        if (mode == 0) {
            P C;
            double R = 0.0;
            if (cen3(pts[n - 1], pts[n - 2], pts[1], C, R) != stOk) return order == 1 ? chord : zeroV<V>();
            const double speed = (pts[n - 2] - pts[n - 1]).norm() / (u[n - 1] - u[n - 2]);
            const V r = pts[n - 1] - C;
            if (order == 2) return (C - pts[n - 1]) * (speed * speed / (R * R));
            const V D = newtonDer(nd.x, nd.q, 2, 1);
            V t;
            if (!unitOf(V(D - r * (dot(D, r) / (R * R))), t)) return chord;
            return t * speed;
        }
        const int deg = (mode == 4 && n >= 5) ? 4 : 2;
        return newtonDer(nd.x, nd.q, deg, order);
    }
    const V chord = atEnd ? V((pts[n - 1] - pts[n - 2]) / (u[n - 1] - u[n - 2]))
                          : V((pts[1] - pts[0]) / (u[1] - u[0]));
    if (order == 1 && (n == 2 || mode == 2 || mode > 4)) return chord;
    if (order == 2 && (n <= 2 || mode == 1 || mode == 2 || mode > 4)) return zeroV<V>();
    Nodes<P> nd;
    openNodes(pts, u, n, atEnd, nd);
    if (mode == 0) {
        P C;
        double R = 0.0;
        if (cen3(nd.p[0], nd.p[1], nd.p[2], C, R) != stOk) return order == 1 ? chord : zeroV<V>();
        const V ch = nd.p[1] - nd.p[0];
        const double speed = ch.norm() / std::fabs(nd.x[1] - nd.x[0]);
        if (order == 2) return (C - nd.p[0]) * (speed * speed / (R * R));
        const V r = nd.p[0] - C;
        V t;
        if (!unitOf(V(ch - r * (dot(ch, r) / (R * R))), t)) return chord;
        // ch points inward at the end: the derivative runs the other way.
        return atEnd ? V(t * -speed) : V(t * speed);
    }
    if (mode == 1) {
        V r;
        return naturalDer(pts, u, n, atEnd ? 1 : 0, otherFree, otherTan, r) ? r : chord;
    }
    const int deg = mode == 3 ? std::min(n - 1, 3) : std::min(n - 1, 5);
    return newtonDer(nd.x, nd.q, deg, order);
}

// ------------------------------------------------------------ mode forms

// End directions of the mode form (circle estimates, joint of a closed
// list). reflect: begMode 2 at a closed joint mirrors the previous point.
template <class P>
void modeDirections(gkSplineMode bm, gkSplineMode em, const List<P>& pts, bool closed, const typename Tr<P>::V* bD,
                    const typename Tr<P>::V* eD, bool reflect, typename Tr<P>::V& bOut, bool& hasB,
                    typename Tr<P>::V& eOut, bool& hasE)
{
    using V = typename Tr<P>::V;
    hasB = bD != nullptr;
    hasE = eD != nullptr;
    if (hasB) bOut = *bD;
    if (hasE) eOut = *eD;
    bool circleEnd = !eD && em == splCircle && !(closed && !bD && bm != splNatural);
    if (!bD && bm != splNatural) {
        V t;
        if (!closed || eD || em == splNatural) {
            if (circleDir(pts, circStart, t)) bOut = t, hasB = true;
        } else if (bm == splCircle || (bm == splChord && reflect)) {
            if (circleDir(pts, bm == splCircle ? circJoint : circReflect, t)) {
                bOut = t;
                eOut = bm == splCircle ? t : V(t * -1.0);
                hasB = hasE = true;
            } else {
                circleEnd = false;
            }
        }
    }
    if (circleEnd) {
        V t;
        if (circleDir(pts, circEnd, t)) eOut = t, hasE = true;
    }
}

template <class P>
Status modeForm(gkSplineMode bm, gkSplineMode em, const List<P>& pts, Array<double>& knots, Array<P>& ctrl,
                const typename Tr<P>::Dir* bD, const typename Tr<P>::Dir* eD)
{
    using V = typename Tr<P>::V;
    const int n = pts.length();
    if (n < 2) return stFailure;
    bool chordal = false;
    Array<double> k;
    if (knots.length() == 0) {
        const Status st = chordKnots(pts, k);
        if (st != stOk) return st;
        chordal = true;
    } else {
        if (knots.length() != n + 4) return stFailure;
        if (!knotsRise(knots, n + 2)) return stPointsCoincide;
        k = knots;
    }
    if (ctrl.length() != n + 2) return stFailure;
    if (chordal) knots = k;
    if (n == 2) {
        if (!bD && !eD) {
            straightCubic(pts[0], pts[1], ctrl);
            return stOk;
        }
        if (!bD) bm = splNatural;
        if (!eD) em = splNatural;
    }
    const int m = n + 2;
    const bool closed = isClosedList(pts);
    V bt, et;
    bool hasB = false, hasE = false;
    const V* bv = bD;
    const V* ev = eD;
    modeDirections(bm, em, pts, closed, bv, ev, true, bt, hasB, et, hasE);
    if (hasB) bt = bt * (chordal ? 1.0 : (pts[1] - pts[0]).norm() / (k[3] - k[0]));
    if (hasE) et = et * (chordal ? 1.0 : (pts[n - 1] - pts[n - 2]).norm() / (k[m + 1] - k[m - 2]));
    const bool polyB = bm == splPoly3 || bm == splPoly5, polyE = em == splPoly3 || em == splPoly5;
    if (polyB || polyE) {
        const bool closure = (closed && bm == splChord) || em == splChord;
        Array<double> u;
        paramsFromKnots(k, n, u);
        const bool noB = !hasB, noE = !hasE;
        if (polyB) {
            bt = gkQFreeBeg1stDeriv(bm, pts, u, closure, noE, hasE ? et : zeroV<V>());
            hasB = true;
        }
        if (polyE) {
            et = gkQFreeEnd1stDeriv(em, pts, u, closure, noB, hasB ? bt : zeroV<V>());
            hasE = true;
        }
    }
    Array<P> out;
    const Status st = solvePts(pts, k, out, hasB ? &bt : nullptr, hasE ? &et : nullptr, (const V*)nullptr,
                               (const V*)nullptr);
    if (st != stOk) return st;
    ctrl = out;
    return stOk;
}

template <class P>
Status curvForm(const List<P>& pts, Array<double>& knots, Array<P>& ctrl, const typename Tr<P>::Dir* bD,
                const typename Tr<P>::Dir* eD, const typename Tr<P>::V* bC, const typename Tr<P>::V* eC)
{
    using V = typename Tr<P>::V;
    const int n = pts.length();
    if (n < 2) return stFailure;
    Array<double> u;
    if (knots.length() == 0) {
        Array<double> k;
        const Status st = chordKnots(pts, k);
        if (st != stOk) return st;
        paramsFromKnots(k, n, u);
    } else {
        if (knots.length() < n + 2) return stFailure;
        paramsFromKnots(knots, n, u);
    }
    if (!paramsRise(u)) return stPointsCoincide;
    V bt, et, bs, es;
    bool hasBS = false, hasES = false;
    if (bD) {
        const double L = (pts[1] - pts[0]).norm() / (u[1] - u[0]);
        bt = V(*bD) * L;
        if (bC) bs = (*bC) * (L * L), hasBS = true;
    }
    if (eD) {
        const double L = (pts[n - 1] - pts[n - 2]).norm() / (u[n - 1] - u[n - 2]);
        et = V(*eD) * L;
        if (eC) es = (*eC) * (L * L), hasES = true;
    }
    Array<double> k;
    knotsFromParams(u, hasBS, hasES, k);
    Array<P> out;
    const Status st = plainInterp(pts, k, out, bD ? &bt : nullptr, eD ? &et : nullptr, hasBS ? &bs : nullptr,
                                  hasES ? &es : nullptr);
    if (st != stOk) return st;
    knots = k;
    ctrl = out;
    return stOk;
}

template <class P>
Status modeOrCurv(gkSplineMode bm, gkSplineMode em, const List<P>& pts, Array<double>& knots, Array<P>& ctrl,
                  const typename Tr<P>::Dir* bD, const typename Tr<P>::Dir* eD, const typename Tr<P>::V* bC,
                  const typename Tr<P>::V* eC)
{
    if (bC || eC) return curvForm(pts, knots, ctrl, bD, eD, bC, eC);
    return modeForm(bm, em, pts, knots, ctrl, bD, eD);
}

template <class P>
typename Tr<P>::Cv* modeCurve(gkSplineMode bm, gkSplineMode em, const List<P>& pts, Array<double>& knots,
                              Status& st, const typename Tr<P>::Dir* bD, const typename Tr<P>::Dir* eD,
                              const typename Tr<P>::V* bC, const typename Tr<P>::V* eC)
{
    if (pts.length() < 2) {
        st = stFailure;
        return nullptr;
    }
    Array<P> ctrl(pts.length() + 2);
    st = modeOrCurv(bm, em, pts, knots, ctrl, bD, eD, bC, eC);
    if (st != stOk) return nullptr;
    return newCurve(ctrl, knots);
}

template <class P>
Status estimateForm(gkSplineMode bm, const typename Tr<P>::V* bT, gkSplineMode em, const typename Tr<P>::V* eT,
                    bool closure, const List<P>& pts, Array<double>& knots, Array<P>& ctrl)
{
    using V = typename Tr<P>::V;
    const int n = pts.length();
    if (n < 2) return stFailure;
    Array<double> k;
    if (knots.length() == 0) {
        const Status st = chordKnots(pts, k);
        if (st != stOk) return st;
        knots = k;
    } else {
        if (knots.length() != n + 4) return stFailure;
        if (!knotsRise(knots, n + 2)) return stPointsCoincide;
        k = knots;
    }
    const bool closed = isClosedList(pts);
    V bt, et;
    if (bT) bt = *bT;
    if (eT) et = *eT;
    if (!bT || !eT) {
        Array<double> u;
        paramsFromKnots(k, n, u);
        if (!bT) {
            const gkSplineMode md = (closed && closure && bm == splChord) ? splPoly3 : bm;
            bt = gkQFreeBeg1stDeriv(md, pts, u, closure, !eT, eT ? *eT : zeroV<V>());
        }
        if (!eT) {
            const gkSplineMode md = (closed && closure && em == splChord) ? splPoly3 : em;
            et = gkQFreeEnd1stDeriv(md, pts, u, closure, !bT, bt);
        }
    }
    Array<P> out;
    const Status st = solvePts(pts, k, out, &bt, &et, (const V*)nullptr, (const V*)nullptr);
    if (st != stOk) return st;
    ctrl = out;
    return stOk;
}

template <class P>
Status plainChecked(const List<P>& pts, const Array<double>& knots, Array<P>& ctrl, const typename Tr<P>::V* bT,
                    const typename Tr<P>::V* eT)
{
    const int n = pts.length();
    if (n < 2 || ctrl.length() != n + 2) return stFailure;
    if (n == 2 && !bT && !eT) return plainInterp(pts, knots, ctrl, bT, eT, nullptr, nullptr);
    if (knots.length() != n + 4) return stFailure;
    if (!knotsRise(knots, n + 2)) return stPointsCoincide;
    Array<P> out;
    const Status st = plainInterp(pts, knots, out, bT, eT, nullptr, nullptr);
    if (st == stOk) ctrl = out;
    return st;
}

template <class P>
typename Tr<P>::Cv* plainCurve(const List<P>& pts, const Array<double>& knots, Status& st,
                               const typename Tr<P>::V* bT, const typename Tr<P>::V* eT)
{
    Array<P> ctrl(std::max(pts.length() + 2, 0));
    st = plainChecked(pts, knots, ctrl, bT, eT);
    if (st != stOk) return nullptr;
    if (knots.length() != pts.length() + 4) {
        st = stFailure;
        return nullptr;
    }
    return newCurve(ctrl, knots);
}

template <class P>
typename Tr<P>::Cv* byParams(const List<P>& pts, const Array<double>& u, Status& st, const typename Tr<P>::V* bT,
                             const typename Tr<P>::V* eT, const typename Tr<P>::V* bS, const typename Tr<P>::V* eS)
{
    const int n = pts.length();
    if (n < 2 || u.length() != n || (bS && !bT) || (eS && !eT)) {
        st = stFailure;
        return nullptr;
    }
    if (!paramsRise(u)) {
        st = stPointsCoincide;
        return nullptr;
    }
    Array<double> k;
    knotsFromParams(u, bS != nullptr, eS != nullptr, k);
    Array<P> ctrl;
    st = plainInterp(pts, k, ctrl, bT, eT, bS, eS);
    if (st != stOk) return nullptr;
    return newCurve(ctrl, k);
}

// ------------------------------------------------------------ homogeneous

Status ratSolve(const List<LtPt4d>& pts, const Array<double>& k, Array<LtPt4d>& ctrl, const Vect3d* bT,
                const Vect3d* eT)
{
    const int n = pts.length();
    const int m = n + 2;
    Array<double> raw(n * 4);
    for (int i = 0; i < n; ++i) {
        raw[i * 4] = pts[i].x, raw[i * 4 + 1] = pts[i].y, raw[i * 4 + 2] = pts[i].z, raw[i * 4 + 3] = pts[i].w;
    }
    double bt[4] = {0, 0, 0, 0}, et[4] = {0, 0, 0, 0};
    EndRow beg, end;
    if (bT) {
        bt[0] = bT->x, bt[1] = bT->y, bt[2] = bT->z;
        beg.tan = bt;
        const double w0 = pts[0].w, w1 = pts[1].w;
        beg.g = w0 * (w0 / w1) * (k[3] - k[0]) / 3.0;
    }
    if (eT) {
        et[0] = eT->x, et[1] = eT->y, et[2] = eT->z;
        end.tan = et;
        const double w0 = pts[n - 1].w, w1 = pts[n - 2].w;
        end.g = w0 * (w0 / w1) * (k[m - 1] - k[m - 2]) / 3.0;
    }
    Array<double> out(m * 4);
    const Status st = solveCore(4, n, raw.data(), k, out.data(), beg, end);
    if (st != stOk) return st;
    ctrl.resize(m);
    for (int i = 0; i < m; ++i) ctrl[i] = LtPt4d(out[i * 4], out[i * 4 + 1], out[i * 4 + 2], out[i * 4 + 3]);
    return stOk;
}

Status ratCheck(const List<LtPt4d>& pts, const Array<double>& k, const Array<LtPt4d>& ctrl)
{
    const int n = pts.length();
    if (n < 2 || k.length() != n + 4 || ctrl.length() != n + 2) return stFailure;
    for (int i = 0; i < n; ++i)
        if (pts[i].w == 0.0 || !std::isfinite(pts[i].w)) return stSingular;
    if (!knotsRise(k, n + 2)) return stPointsCoincide;
    return stOk;
}

void ratThirds(const List<LtPt4d>& pts, Array<LtPt4d>& ctrl)
{
    const LtPt4d& a = pts[0];
    const LtPt4d& b = pts[1];
    ctrl.resize(4);
    for (int i = 0; i < 4; ++i) {
        const double s = i / 3.0;
        ctrl[i] = LtPt4d(a.x + s * (b.x - a.x), a.y + s * (b.y - a.y), a.z + s * (b.z - a.z), a.w + s * (b.w - a.w));
    }
}

}  // namespace

// ------------------------------------------------------------ entry points

Status splineKnotsByChord(const List<Pt2d>& pts, Array<double>& knots) { return chordKnots(pts, knots); }
Status splineKnotsByChord(const List<Pt3d>& pts, Array<double>& knots) { return chordKnots(pts, knots); }

Status gkSpline(const List<Pt2d>& pts, Array<double>& knots, Array<Pt2d>& ctrl, const Vect2d* begTan,
                const Vect2d* endTan)
{
    return plainChecked(pts, knots, ctrl, begTan, endTan);
}
Status gkSpline(const List<Pt3d>& pts, Array<double>& knots, Array<Pt3d>& ctrl, const Vect3d* begTan,
                const Vect3d* endTan)
{
    return plainChecked(pts, knots, ctrl, begTan, endTan);
}

CPntCv2d* gkSpline(const List<Pt2d>& pts, const Array<double>& knots, Status& st, const Vect2d* begTan,
                   const Vect2d* endTan)
{
    return plainCurve(pts, knots, st, begTan, endTan);
}
CPntCv3d* gkSpline(const List<Pt3d>& pts, const Array<double>& knots, Status& st, const Vect3d* begTan,
                   const Vect3d* endTan)
{
    return plainCurve(pts, knots, st, begTan, endTan);
}

CPntCv2d* splineByParams2d(const List<Pt2d>& pts, const Array<double>& params, Status& st, const Vect2d* begTan,
                           const Vect2d* endTan, const Vect2d* begSecond, const Vect2d* endSecond)
{
    return byParams(pts, params, st, begTan, endTan, begSecond, endSecond);
}
CPntCv3d* splineByParams3d(const List<Pt3d>& pts, const Array<double>& params, Status& st, const Vect3d* begTan,
                           const Vect3d* endTan, const Vect3d* begSecond, const Vect3d* endSecond)
{
    return byParams(pts, params, st, begTan, endTan, begSecond, endSecond);
}

#define GK_QFREE(NAME, P, V, END, ORDER)                                                                     \
    V NAME(gkSplineMode mode, const List<P>& pts, const Array<double>& pars, bool periodic, bool otherEndFree, \
           const V& otherTangent)                                                                             \
    {                                                                                                         \
        return qFree<P>(mode, pts, pars, periodic, otherEndFree, otherTangent, END, ORDER);                   \
    }
GK_QFREE(gkQFreeBeg1stDeriv, Pt2d, Vect2d, false, 1)
GK_QFREE(gkQFreeEnd1stDeriv, Pt2d, Vect2d, true, 1)
GK_QFREE(gkQFreeBeg2ndDeriv, Pt2d, Vect2d, false, 2)
GK_QFREE(gkQFreeEnd2ndDeriv, Pt2d, Vect2d, true, 2)
GK_QFREE(gkQFreeBeg1stDeriv, Pt3d, Vect3d, false, 1)
GK_QFREE(gkQFreeEnd1stDeriv, Pt3d, Vect3d, true, 1)
GK_QFREE(gkQFreeBeg2ndDeriv, Pt3d, Vect3d, false, 2)
GK_QFREE(gkQFreeEnd2ndDeriv, Pt3d, Vect3d, true, 2)
#undef GK_QFREE

Status gkSpline(gkSplineMode begMode, gkSplineMode endMode, const List<Pt2d>& pts, Array<double>& knots,
                Array<Pt2d>& ctrl, Vers2d* begDir, Vers2d* endDir, Vect2d* begCurv, Vect2d* endCurv)
{
    return modeOrCurv(begMode, endMode, pts, knots, ctrl, begDir, endDir, begCurv, endCurv);
}
Status gkSpline(gkSplineMode begMode, gkSplineMode endMode, const List<Pt3d>& pts, Array<double>& knots,
                Array<Pt3d>& ctrl, Vers3d* begDir, Vers3d* endDir, Vect3d* begCurv, Vect3d* endCurv)
{
    return modeOrCurv(begMode, endMode, pts, knots, ctrl, begDir, endDir, begCurv, endCurv);
}
CPntCv2d* gkSpline(gkSplineMode begMode, gkSplineMode endMode, const List<Pt2d>& pts, Array<double>& knots,
                   Status& st, Vers2d* begDir, Vers2d* endDir, Vect2d* begCurv, Vect2d* endCurv)
{
    return modeCurve(begMode, endMode, pts, knots, st, begDir, endDir, begCurv, endCurv);
}
CPntCv3d* gkSpline(gkSplineMode begMode, gkSplineMode endMode, const List<Pt3d>& pts, Array<double>& knots,
                   Status& st, Vers3d* begDir, Vers3d* endDir, Vect3d* begCurv, Vect3d* endCurv)
{
    return modeCurve(begMode, endMode, pts, knots, st, begDir, endDir, begCurv, endCurv);
}
CPntCv2d* gkSpline(gkSplineMode begMode, gkSplineMode endMode, const List<Pt2d>& pts, Status& st, Vers2d* begDir,
                   Vers2d* endDir)
{
    Array<double> knots;
    return modeCurve(begMode, endMode, pts, knots, st, begDir, endDir, (const Vect2d*)nullptr,
                     (const Vect2d*)nullptr);
}
CPntCv3d* gkSpline(gkSplineMode begMode, gkSplineMode endMode, const List<Pt3d>& pts, Status& st, Vers3d* begDir,
                   Vers3d* endDir)
{
    Array<double> knots;
    return modeCurve(begMode, endMode, pts, knots, st, begDir, endDir, (const Vect3d*)nullptr,
                     (const Vect3d*)nullptr);
}

Status gkSpline(gkSplineMode begMode, const Vect2d* begTan, gkSplineMode endMode, const Vect2d* endTan,
                bool closure, const List<Pt2d>& pts, Array<double>& knots, Array<Pt2d>& ctrl)
{
    return estimateForm(begMode, begTan, endMode, endTan, closure, pts, knots, ctrl);
}
Status gkSpline(gkSplineMode begMode, const Vect3d* begTan, gkSplineMode endMode, const Vect3d* endTan,
                bool closure, const List<Pt3d>& pts, Array<double>& knots, Array<Pt3d>& ctrl)
{
    return estimateForm(begMode, begTan, endMode, endTan, closure, pts, knots, ctrl);
}

Status gkSpline(const List<LtPt4d>& pts, Array<double>& knots, Array<LtPt4d>& ctrl, const Vect3d* begTan,
                const Vect3d* endTan)
{
    const Status chk = ratCheck(pts, knots, ctrl);
    if (chk != stOk) return chk;
    return ratSolve(pts, knots, ctrl, begTan, endTan);
}

Status gkSpline(gkSplineMode begMode, gkSplineMode endMode, const List<LtPt4d>& pts, const Array<double>& knots,
                Array<LtPt4d>& ctrl, double tol, Vers3d* begDir, Vers3d* endDir)
{
    const Status chk = ratCheck(pts, knots, ctrl);
    if (chk != stOk) return chk;
    const int n = pts.length();
    if (n == 2) {
        if (!begDir && !endDir) {
            ratThirds(pts, ctrl);
            return stOk;
        }
        if (!begDir) begMode = splNatural;
        if (!endDir) endMode = splNatural;
    }
    const LtPt4d& a = pts[0];
    const LtPt4d& b = pts[n - 1];
    const double d4 = std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z) +
                                (a.w - b.w) * (a.w - b.w));
    const bool closed = d4 < tol;
    List<Pt3d> E(n);
    for (int i = 0; i < n; ++i) E.append(Pt3d(pts[i].x / pts[i].w, pts[i].y / pts[i].w, pts[i].z / pts[i].w));
    Vect3d bt, et;
    bool hasB = false, hasE = false;
    modeDirections<Pt3d>(begMode, endMode, E, closed, begDir, endDir, false, bt, hasB, et, hasE);
    const int m = n + 2;
    if (hasB) bt = bt * ((E[1] - E[0]).norm() / (knots[3] - knots[0]));
    if (hasE) et = et * ((E[n - 1] - E[n - 2]).norm() / (knots[m + 1] - knots[m - 2]));
    return ratSolve(pts, knots, ctrl, hasB ? &bt : nullptr, hasE ? &et : nullptr);
}
