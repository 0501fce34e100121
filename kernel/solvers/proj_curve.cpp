#include "kernel/solvers/proj_curve.h"

#include <cfloat>
#include <cmath>
#include <vector>

#include "containers/array.h"
#include "containers/list.h"
#include "kernel/base/dbl_e.h"
#include "kernel/base/der_cross.h"
#include "kernel/base/interval.h"
#include "kernel/base/line_inters.h"
#include "kernel/base/pt2d.h"
#include "kernel/base/pt3d.h"
#include "kernel/base/pt_uv.h"
#include "kernel/base/scalar.h"
#include "kernel/base/vect2d.h"
#include "kernel/base/vect3d.h"
#include "kernel/curves/curve_functions.h"
#include "kernel/geom/param_cv2d.h"
#include "kernel/geom/param_cv3d.h"
#include "kernel/geom/param_cv_uv.h"
#include "kernel/nurbs/cpnt_cv2d.h"
#include "kernel/nurbs/cpnt_cv3d.h"
#include "kernel/nurbs/cpnt_cv_dat.h"

namespace {

// What the projection needs of each curve kind.
template <class C> struct CvKind;

template <> struct CvKind<ParamCv3d> {
    using P = Pt3d;
    using V = Vect3d;
    using U = Vers3d;
    static Status eval(const ParamCv3d& c, double t, P* p, V* d1, V* d2) { return c.evalCore(t, p, d1, d2); }
    static double tol(const ParamCv3d& c) { return c.error(); }
    static double ptTol(const P& p) { return p.error(); }
    static void setTol(P& p, double e) { p.error(e); }
    static bool coinc(const P& a, const P& b) { return a == b; }
    static double rel(const P& p) { return relEps(p, Zoda::epsP); }
    static Status degTan(const ParamCv3d& c, double t, U& T, V* dT) { return evalTangDege(c, t, T, dT); }
    static bool tanZero(const V& d) { return d.isZero(Zoda::epsP) != 0; }
    static Vect3d lift(const V& v) { return v; }
    static double atFraction(const ParamCv3d& c, double f) { return (1.0 - f) * c.t0() + f * c.t1(); }
    static bool isLineClass(const ParamCv3d& c) { return c.getDesc() == clLine3d; }
    static Status samples(const ParamCv3d& c, int n, Array<P>& pts) { return evalCvPts(c, n, pts, nullptr, 0); }
    static int nSamples(const ParamCv3d& c) { return c.nPtTab(pcnProj); }
};

template <> struct CvKind<ParamCv2d> {
    using P = Pt2d;
    using V = Vect2d;
    using U = Vers2d;
    static Status eval(const ParamCv2d& c, double t, P* p, V* d1, V* d2) { return c.evalCore(t, p, d1, d2); }
    static double tol(const ParamCv2d& c) { return c.error(); }
    static double ptTol(const P& p) { return p.error(); }
    static void setTol(P& p, double e) { p.error(e); }
    static bool coinc(const P& a, const P& b) { return a == b; }
    static double rel(const P& p) { return relEps(p, Zoda::epsP); }
    static Status degTan(const ParamCv2d& c, double t, U& T, V* dT) { return evalTangDege(c, t, T, dT); }
    static bool tanZero(const V& d) { return d.isZero(Zoda::epsP) != 0; }
    static Vect3d lift(const V& v) { return Vect3d(v.x, v.y, 0.0); }
    static double atFraction(const ParamCv2d& c, double f) { return cv2dParAtFraction(c, f); }
    static bool isLineClass(const ParamCv2d& c) { return c.getDesc() == clLine2d; }
    static Status samples(const ParamCv2d& c, int n, Array<P>& pts) { return evalCvPts(c, n, pts, nullptr, 0); }
    static int nSamples(const ParamCv2d& c) { return c.nPtTab(pcnProj); }
};

template <> struct CvKind<ParamCvUV> {
    using P = PtUV;
    using V = Vect2d;
    using U = Vers2d;
    static Status eval(const ParamCvUV& c, double t, P* p, V* d1, V* d2) { return c.evalCore(t, p, d1, d2); }
    static double tol(const ParamCvUV& c) { return c.error(); }
    static double ptTol(const P& p) { return p.error(); }
    static void setTol(P& p, double e) { p.error(e); }
    static bool coinc(const P& a, const P& b) { return a == b; }
    static double rel(const P& p) { return relEps(p, Zoda::epsP); }
    static Status degTan(const ParamCvUV& c, double t, U& T, V* dT) { return evalTangDege(c, t, T, dT); }
    static bool tanZero(const V& d) { return d.sqnorm() < Zoda::epsP * Zoda::epsP; }
    static Vect3d lift(const V& v) { return Vect3d(v.x, v.y, 0.0); }
    static double atFraction(const ParamCvUV& c, double f) { return map01(c, f); }
    static bool isLineClass(const ParamCvUV& c) { return c.cv2d() && c.cv2d()->getDesc() == clLine2d; }
    static Status samples(const ParamCvUV& c, int n, Array<P>& pts) { return evalCvPts(c, n, pts, nullptr, 0); }
    static int nSamples(const ParamCvUV& c) { return c.nPtTab(pcnProj); }
};

inline bool finite(double x) { return std::isfinite(x); }


}  // namespace

// ------------------------------------------------------------ projPCFunc

namespace {

// The tangential offset of pt from cv at t and its derivative (when dg is
// given); speed and slope receive |C'| and C' . C'' when given.
template <class P, class V, class U, class C>
Status offsetAt(const C& cv, const P& pt, double t, double& g, double* dg, double* speed, double* slope)
{
    using K = CvKind<C>;
    P c;
    V d1, d2;
    const bool second = dg || slope;
    if (K::eval(cv, t, &c, &d1, second ? &d2 : nullptr) != stOk)
        return stNoConvergence;
    const Vect3d d = K::lift(pt - c);
    const Vect3d D1 = K::lift(d1);
    const double n = D1.norm();
    if (speed)
        *speed = n;
    if (slope)
        *slope = dot(D1, K::lift(d2));
    // The unit tangent where the speed is not below the base tolerance (as
    // unit() decides).
    if (!(n < Zoda::erB())) {
        const Vect3d T(D1.x / n, D1.y / n, D1.z / n);
        g = dot(T, d);
        if (dg) {
            const Vect3d dT = gkDerNorm(n, K::lift(d2), T);
            *dg = dot(dT, d) - n;
        }
        return stOk;
    }
    U Tu;
    V dTu;
    if (K::degTan(cv, t, Tu, dg ? &dTu : nullptr) != stOk)
        return stNoConvergence;
    g = dot(K::lift(Tu), d);
    if (dg)
        *dg = dot(K::lift(dTu), d);
    return stOk;
}

}  // namespace

template <class P, class V, class U, class C>
Status projPCFunc<P, V, U, C>::operator()(double t, double& g, double* dg) const
{
    return offsetAt<P, V, U, C>(*cv, pt, t, g, dg, nullptr, nullptr);
}

template <class P, class V, class U, class C>
Status projPCFunc<P, V, U, C>::withSpeed(double t, double& g, double& dg, double& speed, double& slope) const
{
    return offsetAt<P, V, U, C>(*cv, pt, t, g, &dg, &speed, &slope);
}

template struct projPCFunc<Pt3d, Vect3d, Vers3d, ParamCv3d>;
template struct projPCFunc<Pt2d, Vect2d, Vers2d, ParamCv2d>;
template struct projPCFunc<PtUV, Vect2d, Vers2d, ParamCvUV>;

namespace {

// --------------------------------------------------------- projCvIterate

template <class C>
Status iterate(const typename CvKind<C>::P& P, const C& cv, double t0, typename CvKind<C>::P& foot, double& t,
               const double* range)
{
    using K = CvKind<C>;
    using Pt = typename K::P;
    using V = typename K::V;
    using U = typename K::U;

    if (cv.isDegen()) {
        Pt c;
        if (K::eval(cv, t0, &c, nullptr, nullptr) != stOk)
            return stNoConvergence;
        t = t0;
        foot = c;
        return stOk;
    }

    const double a = cv.t0(), b = cv.t1();
    const double w = b - a;
    const bool finiteDom = finite(w);
    const double pTol = (std::fabs(finiteDom ? maxabs(a, b, t0) : t0) + 1.0) * Zoda::epsP;
    const double tolQ = std::fmax(K::tol(cv), K::ptTol(P));

    bool closed = cv.isClosed() && finiteDom;
    double lo, hi, h;
    if (range) {
        lo = range[0];
        hi = range[1];
        closed = false;
        h = std::fmin(t0 - lo, hi - t0);
    } else if (!finiteDom) {
        // A curve without a domain: no range to keep to, a unit walk scale.
        lo = -DBL_MAX;
        hi = DBL_MAX;
        h = std::fabs(t0) + 1.0;
    } else if (closed) {
        lo = a;
        hi = b;
        h = w / 19.0;
    } else {
        lo = a - 10.0 * w;
        hi = b + 10.0 * w;
        h = w / 19.0;
    }

    const projPCFunc<Pt, V, U, C> func(&cv, P);
    Pt c;
    V d1, d2;
    if (K::eval(cv, t0, &c, &d1, nullptr) != stOk)
        return stNoConvergence;

    // The final answer at parameter tt: the foot there, tolerance tolQ.
    auto finish = [&](double tt) -> Status {
        if (closed) {
            while (tt > hi)
                tt -= w;
            while (tt < lo)
                tt += w;
        } else if (tt < lo || tt > hi) {
            return stProjFailed;
        }
        Pt q;
        if (K::eval(cv, tt, &q, nullptr, nullptr) != stOk)
            return stNoConvergence;
        K::setTol(q, tolQ);
        t = tt;
        foot = q;
        return stOk;
    };

    // 1. Safeguarded Newton root of the tangential offset in the nearest
    // bracket around the start: from the Newton step's size outwards, the
    // side the step points to first, so that the root found is the one
    // next to the start rather than any root of a wide bracket.
    {
        double g0, dg0;
        if (func(t0, g0, &dg0) != stOk)
            return stNoConvergence;
        // A closed curve's bracket may cross the seam.
        const double roomHi = closed ? h : hi - t0, roomLo = closed ? h : t0 - lo;
        const double hMax = range ? std::fmax(roomHi, roomLo) : h;
        const double s0 = dg0 != 0.0 ? std::fabs(g0 / dg0) : hMax;
        double hb = std::fmin(std::fmax(2.0 * s0, 10.0 * pTol), hMax);
        const int first = (dg0 != 0.0 && -g0 / dg0 < 0.0) ? -1 : 1;
        double root = t0;
        Status st = g0 == 0.0 ? stOk : stOutOfRange;
        for (int k = 0; k < 40 && st != stOk && hb > 0.0; ++k) {
            for (int side : {first, -first}) {
                const double room = side > 0 ? roomHi : roomLo;
                const double hs = std::fmin(hb, room);
                if (!(hs > 0.0))
                    continue;
                const double tb = t0 + side * hs;
                double gb;
                if (func(tb, gb, nullptr) != stOk)
                    return stNoConvergence;
                if ((gb > 0.0) == (g0 > 0.0) && gb != 0.0)
                    continue;
                const double x1 = side > 0 ? t0 : tb, x2 = side > 0 ? tb : t0;
                const double f1 = side > 0 ? g0 : gb, f2 = side > 0 ? gb : g0;
                st = gkRtSafe(x1, x2, func, root, &f1, &f2);
                if (st == stOk)
                    break;
            }
            if (hb >= hMax)
                break;
            hb = std::fmin(4.0 * hb, hMax);
        }
        if (st == stOk) {
            if (root >= lo && root <= hi)
                return finish(root);
            if (root > hi && std::fabs(root - hi) < pTol)
                return finish(hi);
            if (root < lo && std::fabs(root - lo) < pTol)
                return finish(lo);
            if (closed) {
                // A root just past the seam: one period back and polish.
                double moved = root > hi ? root - w : root + w;
                double r2 = moved;
                if (gkRtSafe(moved - 0.1 * hb, moved + 0.1 * hb, func, r2) == stOk && r2 >= lo && r2 <= hi)
                    return finish(r2);
            }
            // A root outside the search range is no foot of this search: go
            // on with the Newton fallback, which keeps to the range.
        }
    }

    // 2. Newton fallback on the tangential offset.
    double tt = t0;
    double walk = 0.0;
    double step = 0.0, prev = 0.0, prev2 = 0.0;
    double eps = 0.0;
    bool clampedHi = false, clampedLo = false;
    bool left = false;
    for (int pass = 0; pass < 19 && !left; ++pass) {
        if (K::eval(cv, tt, &c, &d1, &d2) != stOk)
            return stNoConvergence;
        const V dv = P - c;
        const Vect3d d = K::lift(dv), D1 = K::lift(d1), D2 = K::lift(d2);
        const double num = dot(d, D1), den = D1.sqnorm();
        if (pass == 0)
            eps = K::rel(c);
        if (zeroDen(num, den)) {
            if (K::coinc(P, c))
                return finish(tt);
            return stProjDegenerate;
        }
        const double x = dot(D2 - D1 * (dot(D2, D1) / den), d);
        const double denom = den > x + (std::fabs(den) + 1.0) * Zoda::epsP ? den - x : den;
        prev2 = prev;
        prev = step;
        step = num / denom;
        if (std::fabs(step) < pTol || std::fabs(step) < eps / std::sqrt(den))
            return finish(tt);
        tt += step;

        if ((clampedHi && step > 0.0) || (clampedLo && step < 0.0)) {
            // Pushed against the same end twice: look for a sign change of
            // the offset around the start instead.
            const double s = clampedHi ? std::fmin(hi - t0, 0.1 * w) : std::fmax(t0 - lo, 0.1 * w);
            double ga, gb;
            if (func(t0 - s, ga, nullptr) != stOk || func(t0 + s, gb, nullptr) != stOk)
                return stNoConvergence;
            if ((ga > 0.0) == (gb > 0.0))
                return stProjFailed;
            tt = t0;
            walk = s;
            left = true;
            break;
        }
        clampedHi = clampedLo = false;
        if (pass >= 2 && step * prev < 0.0 && prev * prev2 < 0.0 && step / prev2 > 0.999) {
            // Oscillating without shrinking: settle halfway.
            tt -= step / 2.0;
            walk = std::fabs(step / 2.0);
            left = true;
            break;
        }
        if (tt > hi) {
            if (!closed) {
                tt = hi;
                clampedHi = true;
            } else {
                tt -= w;
                if (tt > hi)
                    return stProjFailed;
            }
        } else if (tt < lo) {
            if (!closed) {
                tt = lo;
                clampedLo = true;
            } else {
                tt += w;
                if (tt < lo)
                    return stProjFailed;
            }
        }
    }
    if (!left)
        walk = std::fabs(step);

    // 3. End check: an end near the iterate or the start may be the foot.
    if (finiteDom) {
        double E = 0.0;
        bool haveEnd = false;
        if (mayBeCoinc(tt, a) || mayBeCoinc(t0, a)) {
            E = a;
            haveEnd = true;
        } else if (mayBeCoinc(tt, b) || mayBeCoinc(t0, b)) {
            E = b;
            haveEnd = true;
        }
        if (haveEnd) {
            Pt ce;
            V de;
            if (K::eval(cv, E, &ce, &de, nullptr) != stOk)
                return stNoConvergence;
            const Vect3d D = K::lift(de);
            const double num = dot(K::lift(P - ce), D);
            const double len = D.norm();
            if (zeroDen(num, len)) {
                if (K::coinc(P, ce))
                    return finish(E);
                return stProjDegenerate;
            }
            if (std::fabs(num / len) < eps)
                return finish(E);
            if (std::fabs(num / (len * len)) < 2.0 * walk)
                tt = E;
        }
    }

    // 4. Sign walk along the curve with halving at every turn.
    int dirPrev = 0;
    double s = walk;
    for (int k = 0; k < 51; ++k) {
        if (K::eval(cv, tt, &c, &d1, nullptr) != stOk)
            return stNoConvergence;
        if (K::tanZero(d1))
            return stProjDegenerate;
        const Vect3d D1 = K::lift(d1);
        const double speed = D1.norm();
        const double g = dot(K::lift(P - c), D1) / speed;
        if (std::fabs(g) < eps)
            return finish(tt);
        const int dir = g > 0.0 ? 1 : -1;
        if (dirPrev != 0 && dir != dirPrev) {
            if (s < std::fmax(eps / speed, pTol))
                return finish(tt);
            s /= 2.0;
        }
        dirPrev = dir;
        tt += s * dir;
    }
    if (K::coinc(P, c))
        return finish(tt);
    return stProjFailed;
}

// ----------------------------------------------------------- polyline

template <class Pt>
double nearestOnPolyline(const Pt& P, const Array<Pt>& pts, int n, double& sqd, List<double>* list)
{
    if (n <= 0)
        n = pts.length();
    sqd = DBL_MAX;
    if (n <= 0)
        return 0.0;
    if (n == 1) {
        const auto d = P - pts[0];
        sqd = dot(d, d);
        if (list)
            list->append(0.0);
        return 0.0;
    }
    // Nearest point of each segment; the polyline's nearest position is the
    // best of them, and the local minima of the segment distances are the
    // candidates of a search for every foot.
    const int nseg = n - 1;
    double bestPos = 0.0;
    double prevD = DBL_MAX, prevPos = 0.0;
    bool descending = true;
    for (int j = 0; j < nseg; ++j) {
        const auto e = pts[j + 1] - pts[j];
        const auto dp = P - pts[j];
        const double ee = dot(e, e);
        double u = ee > 0.0 ? dot(dp, e) / ee : 0.0;
        if (u < 0.0)
            u = 0.0;
        else if (u > 1.0)
            u = 1.0;
        const auto r = dp - e * u;
        const double d = dot(r, r);
        const double pos = j + u;
        if (d < sqd) {
            sqd = d;
            bestPos = pos;
        }
        if (list) {
            if (d <= prevD) {
                descending = true;
            } else if (descending) {
                list->append(prevPos);
                descending = false;
            }
        }
        prevD = d;
        prevPos = pos;
    }
    if (list && descending)
        list->append(prevPos);
    return bestPos;
}

// ------------------------------------------------------------ global

// Lower bounds of the squared distance from P over the spans of a NURBS
// curve with positive weights: the squared distance from P to the box of
// the span's control points, whose hull holds the span. Empty for other
// curves.
struct SpanBounds {
    std::vector<double> t0, t1, lb;

    template <class Dat>
    void fill(const Dat& d, const Vect3d& P)
    {
        const int np = d.pol.length(), p = d.deg;
        if (p < 1 || d.knots.length() != np + p - 1 || (d.w && d.w->length() != np))
            return;
        for (int s = p; s <= np - 1; ++s) {
            const double a = d.knots[s - 1], b = d.knots[s];
            if (!(a < b))
                continue;
            double lo[3] = {DBL_MAX, DBL_MAX, DBL_MAX}, hi[3] = {-DBL_MAX, -DBL_MAX, -DBL_MAX};
            bool positive = true;
            for (int k = s - p; k <= s; ++k) {
                if (d.w && !((*d.w)[k] > 0.0))
                    positive = false;
                const Vect3d q = coords(d.pol[k]);
                const double x[3] = {q.x, q.y, q.z};
                for (int e = 0; e < 3; ++e) {
                    lo[e] = x[e] < lo[e] ? x[e] : lo[e];
                    hi[e] = x[e] > hi[e] ? x[e] : hi[e];
                }
            }
            const double c[3] = {P.x, P.y, P.z};
            double d2 = 0.0;
            for (int e = 0; e < 3; ++e) {
                const double x = c[e] < lo[e] ? lo[e] - c[e] : (c[e] > hi[e] ? c[e] - hi[e] : 0.0);
                d2 += x * x;
            }
            t0.push_back(a);
            t1.push_back(b);
            // Kept a little low, against the rounding of the box.
            lb.push_back(positive ? d2 * (1.0 - 1e-9) : 0.0);
        }
    }
    static Vect3d coords(const LtPt3d& q) { return Vect3d(q.x, q.y, q.z); }
    static Vect3d coords(const LtPt2d& q) { return Vect3d(q.x, q.y, 0.0); }
};

template <class C>
void spanBounds(const C&, const typename CvKind<C>::P&, SpanBounds&)
{
}

template <>
void spanBounds<ParamCv3d>(const ParamCv3d& cv, const Pt3d& P, SpanBounds& sb)
{
    if (cv.isA(clCPntCv3d))
        sb.fill(*static_cast<const CPntCv3d&>(cv).data(), Vect3d(P.x, P.y, P.z));
}

template <>
void spanBounds<ParamCv2d>(const ParamCv2d& cv, const Pt2d& P, SpanBounds& sb)
{
    if (cv.isA(clCPntCv2d))
        sb.fill(*static_cast<const CPntCv2d&>(cv).data(), Vect3d(P.x, P.y, 0.0));
}

// Samples of a search for every foot: four per control leg, at least 17.
template <class C>
int searchSamples(const C& cv)
{
    const int m = CvKind<C>::nSamples(cv);
    const int n = 4 * (m > 3 ? m - 1 : 3) + 1;
    return n < 17 ? 17 : n;
}

// The parameters of every local minimum of the distance from P along a
// curve with a finite domain: roots of the tangential offset where it turns
// from positive to negative between two samples. With ext set, an open
// curve whose offset points beyond an end also gets the foot on that
// extension (outside [a, b]). Feet go to ts, their points to feet.
// With nearest given, only the minima that may be nearer than a point of
// the curve are looked for: the sample intervals whose spans keep farther
// from P (by their control points) are left out, and *nearest receives the
// squared distance of that point (DBL_MAX: nothing left out).
template <class C>
Status allFeet(const C& cv, const typename CvKind<C>::P& P, bool ext, List<double>& ts,
               List<typename CvKind<C>::P>& feet, double* nearest = nullptr)
{
    using K = CvKind<C>;
    using Pt = typename K::P;
    using V = typename K::V;
    using U = typename K::U;
    const int n = searchSamples(cv);
    const projPCFunc<Pt, V, U, C> func(&cv, P);
    Array<double> tt(n), gg(n), dd(n);
    for (int i = 0; i < n; ++i)
        tt[i] = K::atFraction(cv, double(i) / (n - 1));
    // skip[i]: interval i (from sample i to i + 1) is left out.
    std::vector<char> skip(n, 0);
    if (nearest) {
        *nearest = DBL_MAX;
        SpanBounds sb;
        spanBounds(cv, P, sb);
        if (!sb.lb.empty()) {
            // The nearest of the middles of the three spans of least bound
            // gives the distance nothing left out may beat.
            size_t kb[3] = {0, 0, 0};
            int nb = 0;
            for (size_t k = 0; k < sb.lb.size(); ++k) {
                int pos = nb < 3 ? nb++ : 3;
                while (pos > 0 && sb.lb[k] < sb.lb[kb[pos - 1]]) {
                    if (pos < 3)
                        kb[pos] = kb[pos - 1];
                    --pos;
                }
                if (pos < 3)
                    kb[pos] = k;
            }
            double ub = DBL_MAX;
            for (int m = 0; m < nb; ++m) {
                const double tm = std::fmin(std::fmax(0.5 * (sb.t0[kb[m]] + sb.t1[kb[m]]), tt[0]), tt[n - 1]);
                Pt q;
                if (K::eval(cv, tm, &q, nullptr, nullptr) == stOk)
                    ub = std::fmin(ub, K::lift(P - q).sqnorm());
            }
            *nearest = ub;
            // Samples and spans both run along the curve.
            size_t k = 0;
            for (int i = 0; i + 1 < n && ub < DBL_MAX; ++i) {
                while (k < sb.lb.size() && sb.t1[k] < tt[i])
                    ++k;
                double m = DBL_MAX;
                for (size_t j = k; j < sb.lb.size() && sb.t0[j] <= tt[i + 1]; ++j)
                    m = std::fmin(m, sb.lb[j]);
                skip[i] = m < DBL_MAX && m > ub;
            }
        }
    }
    // ss, hh: the speed and its slope's numerator at each sample (on the
    // stack for the usual sample counts).
    double speedBuf[2 * 96];
    std::vector<double> speedHeap(n > 96 ? 2 * n : 0);
    double* const ss = n > 96 ? speedHeap.data() : speedBuf;
    double* const hh = ss + n;
    for (int i = 0; i < n; ++i) {
        // The ends and their neighbours are always taken (seam and
        // extension tests).
        if (i > 1 && i < n - 2 && skip[i - 1] && skip[i])
            continue;
        if (func.withSpeed(tt[i], gg[i], dd[i], ss[i], hh[i]) != stOk)
            return stNoConvergence;
    }
    const double w = tt[n - 1] - tt[0];
    auto add = [&](double r) -> Status {
        for (int i = 0; i < ts.length(); ++i)
            if (std::fabs(ts[i] - r) <= 1e-12 * w)
                return stOk;
        Pt q;
        if (K::eval(cv, r, &q, nullptr, nullptr) != stOk)
            return stNoConvergence;
        K::setTol(q, std::fmax(K::tol(cv), K::ptTol(P)));
        ts.append(r);
        feet.append(q);
        return stOk;
    };
    // The minima between two samples: a root where the offset turns from
    // positive to not positive; where it keeps its sign but turns back
    // towards zero inside (a minimum and a maximum close together, next to a
    // cusp or a tight bend), finer samples look again.
    auto scan = [&](auto&& self, double ta, double tb, double ga, double gb, double da, double db,
                    int depth) -> Status {
        if (ga > 0.0 && gb <= 0.0) {
            double r = 0.5 * (ta + tb);
            if (gb == 0.0)
                r = tb;
            else if (gkRtSafe(ta, tb, func, r, &ga, &gb) != stOk)
                return stOk;
            return add(r);
        }
        const bool turns = (ga > 0.0 && gb > 0.0 && (da < 0.0 || db > 0.0)) ||
                           (ga <= 0.0 && gb <= 0.0 && (da > 0.0 || db < 0.0));
        // Only where the slopes at the ends could bring the offset to zero
        // inside.
        const double reach = 0.5 * (tb - ta) * std::fmax(std::fabs(da), std::fabs(db));
        if (!turns || depth >= 2 || std::fmin(std::fabs(ga), std::fabs(gb)) > reach)
            return stOk;
        constexpr int m = 6;
        double tp = ta, gp = ga, dp = da;
        for (int j = 1; j <= m; ++j) {
            const double tq = j == m ? tb : ta + (tb - ta) * j / m;
            double gq = gb, dq = db;
            if (j < m && func(tq, gq, &dq) != stOk)
                return stNoConvergence;
            if (self(self, tp, tq, gp, gq, dp, dq, depth + 1) != stOk)
                return stNoConvergence;
            tp = tq;
            gp = gq;
            dp = dq;
        }
        return stOk;
    };
    const bool closed = cv.isClosed();
    if (!closed && gg[0] == 0.0 && gg[1] <= 0.0 && add(tt[0]) != stOk)
        return stNoConvergence;
    // The speed's slope's numerator (C' . C'') and the speed at a parameter.
    auto speedAt = [&](double t, double& h, double& s) -> Status {
        double g, dg;
        return func.withSpeed(t, g, dg, s, h);
    };
    // An interval where the curve slows down to a near cusp: the tangent
    // turns back within a tiny stretch, and the offset changes its sign up to
    // three times next to the cusp (the foot on the incoming branch, the
    // farthest point at the turn, the foot on the outgoing branch), at
    // distances from the cusp that shrink with P's distance from it. The
    // samples there are graded geometrically towards the least speed, so
    // that every sign change is bracketed at every scale.
    auto cuspScan = [&](int i, int& done) -> Status {
        done = 0;
        const double sa = ss[i], sb = ss[i + 1], L = tt[i + 1] - tt[i];
        if (!(hh[i] < 0.0 && hh[i + 1] > 0.0))
            return stOk;
        {
            // The squared speed's cubic through the ends' values and slopes:
            // where even its least value stays above a sixteenth of the
            // greater end's there is no near cusp (the speed does not drop
            // to a quarter), and the search for the least speed is spared.
            const double fa = sa * sa, fb = sb * sb;
            const double ma = 2.0 * hh[i] * L, mb = 2.0 * hh[i + 1] * L;
            // Its slope falls from negative to positive: one root in (0, 1),
            // the least value.
            const double a2 = -3.0 * fa - 2.0 * ma + 3.0 * fb - mb, a3 = 2.0 * fa + ma - 2.0 * fb + mb;
            const double qa = 3.0 * a3, qb = 2.0 * a2, qc = ma;
            double x = 0.5;
            if (qa == 0.0) {
                if (qb != 0.0)
                    x = -qc / qb;
            } else {
                const double q = -0.5 * (qb + std::copysign(std::sqrt(std::fmax(qb * qb - 4.0 * qa * qc, 0.0)), qb));
                const double r1 = q / qa, r2 = q != 0.0 ? qc / q : r1;
                x = (r1 > 0.0 && r1 < 1.0) ? r1 : r2;
            }
            x = std::fmin(std::fmax(x, 0.0), 1.0);
            const double least = std::fmin(std::fmin(fa, fb), ((a3 * x + a2) * x + ma) * x + fa);
            if (least > 0.0625 * std::fmax(fa, fb))
                return stOk;
        }
        // The least speed: the root of the slope, by regula falsi with the
        // Illinois halving (the slope is smooth, a few steps do).
        double lo = tt[i], hi = tt[i + 1], hlo = hh[i], hhi = hh[i + 1];
        double tc = lo, sc = std::fmin(sa, sb);
        int side = 0;
        for (int k = 0; k < 80 && hi - lo > 1e-14 * w; ++k) {
            tc = (k % 8 == 7) ? 0.5 * (lo + hi) : (lo * hhi - hi * hlo) / (hhi - hlo);
            if (!(tc > lo && tc < hi))
                tc = 0.5 * (lo + hi);
            double hm;
            if (speedAt(tc, hm, sc) != stOk)
                return stNoConvergence;
            if (hm == 0.0)
                break;
            if (hm < 0.0) {
                lo = tc, hlo = hm;
                if (side < 0)
                    hhi *= 0.5;
                side = -1;
            } else {
                hi = tc, hhi = hm;
                if (side > 0)
                    hlo *= 0.5;
                side = 1;
            }
        }
        if (!(sc < 0.25 * std::fmax(sa, sb)))
            return stOk;
        // A cusp next to a sample: the graded samples reach into the
        // neighbouring interval on that side too.
        const int ia = (i > 0 && !skip[i - 1] && tc - tt[i] < 0.25 * L) ? i - 1 : i;
        const int ib = (i + 2 < n && !skip[i + 1] && tt[i + 1] - tc < 0.25 * L) ? i + 2 : i + 1;
        constexpr int grades = 44;
        double gt[2 * grades + 3], gv[2 * grades + 3], gd[2 * grades + 3];
        int m = 0;
        gt[m] = tt[ia], gv[m] = gg[ia], gd[m++] = dd[ia];
        for (int k = 1; k <= grades; ++k) {
            const double x = tc - (tc - tt[ia]) * std::ldexp(1.0, -k);
            if (x > gt[m - 1])
                gt[m++] = x;
        }
        gt[m++] = tc;
        for (int k = grades; k >= 1; --k) {
            const double x = tc + (tt[ib] - tc) * std::ldexp(1.0, -k);
            if (x > gt[m - 1] && x < tt[ib])
                gt[m++] = x;
        }
        for (int j = 1; j < m; ++j)
            if (func(gt[j], gv[j], &gd[j]) != stOk)
                return stNoConvergence;
        gt[m] = tt[ib], gv[m] = gg[ib], gd[m++] = dd[ib];
        for (int j = 0; j + 1 < m; ++j)
            if (scan(scan, gt[j], gt[j + 1], gv[j], gv[j + 1], gd[j], gd[j + 1], 1) != stOk)
                return stNoConvergence;
        // The intervals searched here (one found on the left is searched
        // again: its feet are kept once).
        done = ib - i;
        return stOk;
    };
    for (int i = 0; i + 1 < n; ++i) {
        if (skip[i])
            continue;
        int done = 0;
        if (cuspScan(i, done) != stOk)
            return stNoConvergence;
        if (done > 0) {
            i += done - 1;
            continue;
        }
        if (scan(scan, tt[i], tt[i + 1], gg[i], gg[i + 1], dd[i], dd[i + 1], 0) != stOk)
            return stNoConvergence;
    }
    if (closed && gg[n - 2] > 0.0 && gg[1] <= 0.0) {
        // A foot at the seam, whose two sides may disagree on the sign.
        Pt foot;
        double t;
        if (iterate(P, cv, tt[0], foot, t, nullptr) == stOk && add(t) != stOk)
            return stNoConvergence;
    }
    if (ext && !closed) {
        // The offset points beyond an end: the foot on the extension, or the
        // end itself where the iteration settles there.
        Pt foot;
        double t;
        if (gg[0] < 0.0 && iterate(P, cv, tt[0], foot, t, nullptr) == stOk && add(t) != stOk)
            return stNoConvergence;
        if (gg[n - 1] > 0.0 && iterate(P, cv, tt[n - 1], foot, t, nullptr) == stOk && add(t) != stOk)
            return stNoConvergence;
    }
    return stOk;
}

template <class C>
Status global(const C& cv, const typename CvKind<C>::P& P, int bounded, double& t, typename CvKind<C>::P& foot)
{
    using K = CvKind<C>;
    using Pt = typename K::P;
    using V = typename K::V;

    const double a = cv.t0(), b = cv.t1();
    if (cv.isDegen()) {
        const double tm = finite(b - a) ? (a + b) / 2.0 : 0.0;
        Pt c;
        if (K::eval(cv, tm, &c, nullptr, nullptr) != stOk)
            return stNoConvergence;
        t = tm;
        foot = c;
        return stOk;
    }

    // Bounded: a foot beyond an end is reported, unless P or the foot is
    // that end point.
    auto settle = [&](Status st) -> Status {
        if (st != stOk || !bounded || (t >= a && t <= b))
            return st;
        const double E = t < a ? a : b;
        Pt ce;
        if (K::eval(cv, E, &ce, nullptr, nullptr) != stOk)
            return stNoConvergence;
        if (K::coinc(P, ce) || K::coinc(foot, ce)) {
            t = E;
            foot = ce;
            return stOk;
        }
        return stProjOutside;
    };

    // Every local foot, the nearest kept; bounded, one inside the domain
    // before any on the extension.
    // With the spans' bounds first; where no foot inside the domain comes
    // out as near as the point the bounds were measured against (the
    // nearest point may be an end), every sample is taken again.
    auto search = [&]() -> Status {
        List<double> ts;
        List<Pt> fs;
        double ub;
        if (allFeet(cv, P, true, ts, fs, &ub) != stOk)
            return stNoConvergence;
        bool near = false;
        for (int i = 0; i < ts.length() && !near; ++i)
            near = ts[i] >= a && ts[i] <= b && K::lift(P - fs[i]).sqnorm() <= ub;
        if (!near && ub < DBL_MAX) {
            ts.clear();
            fs.clear();
            if (allFeet(cv, P, true, ts, fs) != stOk)
                return stNoConvergence;
        }
        int best = -1;
        bool bestIn = false;
        double bestD = DBL_MAX;
        for (int i = 0; i < ts.length(); ++i) {
            const bool in = ts[i] >= a && ts[i] <= b;
            const double dd = K::lift(P - fs[i]).sqnorm();
            if (best < 0 || (bounded && in && !bestIn) || ((in == bestIn || !bounded) && dd < bestD)) {
                best = i;
                bestIn = in;
                bestD = dd;
            }
        }
        if (best < 0)
            return stProjFailed;
        t = ts[best];
        foot = fs[best];
        return stOk;
    };

    const bool straight = cv.isLine() && finite(b - a);
    if (!straight) {
        if (!finite(b - a))
            return settle(iterate(P, cv, 0.0, foot, t, nullptr));
        return settle(search());
    }

    Pt ca, cb;
    if (K::eval(cv, a, &ca, nullptr, nullptr) != stOk || K::eval(cv, b, &cb, nullptr, nullptr) != stOk)
        return stNoConvergence;
    const Vect3d chord = K::lift(cb - ca);
    const double cc = chord.sqnorm();
    const double e = cc > 0.0 ? dot(K::lift(P - ca), chord) / cc : 0.0;
    double t0 = (1.0 - e) * a + e * b;
    if (!K::isLineClass(cv)) {
        Pt c;
        V d1;
        if (K::eval(cv, t0, &c, &d1, nullptr) != stOk)
            return stNoConvergence;
        const Vect3d D = K::lift(d1);
        if (D.sqnorm() != 0.0)
            t0 += dot(K::lift(P - c), D) / D.sqnorm();
        if (t0 < a)
            t0 = a;
        else if (t0 > b)
            t0 = b;
    }
    Status st = iterate(P, cv, t0, foot, t, nullptr);
    if (st != stOk || (t < a && t0 > a) || (t > b && t0 < b)) {
        // A straight curve whose parameter is not proportional to length:
        // the retry searches it like any other.
        st = search();
    }
    return settle(st);
}

// A local foot from a start value: on an open curve with a finite domain
// the search keeps to the domain (the start clamped into it), so that a
// foot on the extension is never the answer.
template <class C>
Status guessed(const typename CvKind<C>::P& P, const C& cv, double t0, typename CvKind<C>::P& foot, double& t)
{
    const double a = cv.t0(), b = cv.t1();
    if (cv.isClosed() || !finite(b - a) || cv.isDegen())
        return iterate(P, cv, t0, foot, t, nullptr);
    const double range[2] = {a, b};
    return iterate(P, cv, std::fmin(std::fmax(t0, a), b), foot, t, range);
}

}  // namespace

// ------------------------------------------------------------ exports

Status projCvGuess(const Pt3d& P, const ParamCv3d& cv, double t0, Pt3d& foot, double& t)
{
    return guessed(P, cv, t0, foot, t);
}

Status projCvGuess(const Pt2d& P, const ParamCv2d& cv, double t0, Pt2d& foot, double& t)
{
    return guessed(P, cv, t0, foot, t);
}

Status projCvGuess(const PtUV& P, const ParamCvUV& cv, double t0, PtUV& foot, double& t)
{
    return guessed(P, cv, t0, foot, t);
}

Status projCvIterate(const Pt3d& P, const ParamCv3d& cv, double t0, Pt3d& foot, double& t, int, int,
                     const double* range)
{
    return iterate(P, cv, t0, foot, t, range);
}

Status projCvIterate(const Pt2d& P, const ParamCv2d& cv, double t0, Pt2d& foot, double& t, int, int,
                     const double* range)
{
    return iterate(P, cv, t0, foot, t, range);
}

Status projCvIterate(const PtUV& P, const ParamCvUV& cv, double t0, PtUV& foot, double& t, int, int,
                     const double* range)
{
    return iterate(P, cv, t0, foot, t, range);
}

Status projCvGlobal(const ParamCv3d& cv, const Pt3d& P, int bounded, double& t, Pt3d& foot, int, int)
{
    return global(cv, P, bounded, t, foot);
}

Status projCvGlobal(const ParamCv2d& cv, const Pt2d& P, int bounded, double& t, Pt2d& foot, int, int)
{
    return global(cv, P, bounded, t, foot);
}

Status projCvGlobal(const ParamCvUV& cv, const PtUV& P, int bounded, double& t, PtUV& foot, int, int)
{
    return global(cv, P, bounded, t, foot);
}

double polylineNearest(const Pt3d& P, const Array<Pt3d>& pts, int n, double& sqd, List<double>* list)
{
    return nearestOnPolyline(P, pts, n, sqd, list);
}

double polylineNearest(const Pt2d& P, const Array<Pt2d>& pts, int n, double& sqd, List<double>* list)
{
    return nearestOnPolyline(P, pts, n, sqd, list);
}

double polylineNearest(const PtUV& P, const Array<PtUV>& pts, int n, double& sqd, List<double>* list)
{
    return nearestOnPolyline(P, pts, n, sqd, list);
}

double cv2dParAtFraction(const ParamCv2d& cv, double f)
{
    return (1.0 - f) * cv.t0() + f * cv.t1();
}

Status projAllCv3d(const ParamCv3d& cv, const Pt3d& P, int bounded, List<double>& pars, List<Pt3d>& feet)
{
    pars.clear();
    const double a = cv.t0(), b = cv.t1();
    if (cv.isDegen()) {
        const double tm = (a + b) / 2.0;
        Pt3d c;
        if (cv.evalCore(tm, &c, nullptr, nullptr) != stOk)
            return stNoConvergence;
        pars.append(tm);
        feet.append(c);
        return stOk;
    }
    List<double> ts;
    List<Pt3d> fs;
    if (allFeet(cv, P, true, ts, fs) != stOk)
        return stNoConvergence;
    Pt3d ca, cb;
    bool endsDone = false;
    for (int i = 0; i < ts.length(); ++i) {
        double t = ts[i];
        Pt3d foot = fs[i];
        if (bounded && (t < a || t > b)) {
            if (!endsDone) {
                if (cv.evalCore(a, &ca, nullptr, nullptr) != stOk || cv.evalCore(b, &cb, nullptr, nullptr) != stOk)
                    return stNoConvergence;
                endsDone = true;
            }
            const Pt3d& e = t < a ? ca : cb;
            if (!(P == e) && !(foot == e))
                continue;
            t = t < a ? a : b;
            foot = e;
        }
        pars.append(t);
        feet.append(foot);
    }
    return stOk;
}
