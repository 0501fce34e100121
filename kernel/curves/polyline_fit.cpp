// Default bodies of fitByPolyl and length of the 2D and 3D curve interfaces:
// a curve replaced by a polyline within a tolerance, and the arc length over
// the curve or over a parameter range. The 2D and 3D bodies are the same
// algorithms on Pt2d or Pt3d points.
#include <cfloat>
#include <cmath>
#include <vector>

#include "containers/array.h"
#include "containers/list.h"
#include "kernel/base/dbl_e.h"
#include "kernel/base/inters_numeric.h"
#include "kernel/base/kernel_options.h"
#include "kernel/base/pt2d.h"
#include "kernel/base/pt3d.h"
#include "kernel/base/vect_comp.h"
#include "kernel/curves/curve_functions.h"
#include "kernel/geom/param_cv2d.h"
#include "kernel/geom/param_cv3d.h"

namespace {

const double eps = Zoda::epsP;

// The unit vector of v, for 2D and 3D.
bool unitOf(const Vect3d& v, Vers3d& u)
{
    Vect3d w;
    if (unit(v, w) != stOk) return false;
    u = Vers3d(w);
    return true;
}

bool unitOf(const Vect2d& v, Vers2d& u) { return unitVect2d(v, u) == stOk; }

double sqlen(const Vect3d& v) { return v.Vect3d::sqnorm(); }
double sqlen(const Vect2d& v) { return v.Vect2d::sqnorm(); }

// Curve types of one dimension.
template <class C> struct Dim;
template <> struct Dim<ParamCv3d> {
    using Pt = Pt3d;
    using Vect = Vect3d;
    using Vers = Vers3d;
};
template <> struct Dim<ParamCv2d> {
    using Pt = Pt2d;
    using Vect = Vect2d;
    using Vers = Vers2d;
};

// The unit tangent at t from the first derivative d, or from the
// neighbouring derivatives where d vanishes.
template <class C>
Status tangentAt(const C& c, double t, const typename Dim<C>::Vect& d, typename Dim<C>::Vers& T)
{
    if (sqlen(d) >= eps * eps && unitOf(d, T)) return stOk;
    return evalTangDege(c, t, T, nullptr) == stOk ? stOk : stNoConvergence;
}

// Both ends of a straight curve.
template <class C>
Status straightFit(const C& c, int& nPts, Array<typename Dim<C>::Pt>& pts, Array<double>* params)
{
    nPts = 2;
    pts.resize(2);
    if (params) {
        params->resize(2);
        (*params)[0] = c.t0();
        (*params)[1] = c.t1();
    }
    return evalCvPts(c, 2, pts, nullptr, 0) == stOk ? stOk : stNoConvergence;
}

// Distance from p to the segment [a, b].
template <class Pt>
double segmentDistance(const Pt& p, const Pt& a, const Pt& b)
{
    const auto d = b - a;
    const auto v = p - a;
    const double dd = sqlen(d);
    double u = dd > 0.0 ? dot(v, d) / dd : 0.0;
    u = u < 0.0 ? 0.0 : (u > 1.0 ? 1.0 : u);
    return std::sqrt(sqlen(v - d * u));
}

// Halves the chords of a sampled polyline that stray more than tol from
// the curve at a quarter, the middle or three quarters of their parameter
// interval, until none does or the polyline has maxPts points. The turning
// of the end tangents cannot see an S bend or a loop inside a step; this
// check can.
template <class C>
Status refineChords(const C& c, int maxPts, int& nPts, Array<typename Dim<C>::Pt>& pts, Array<double>& params,
                    double tol)
{
    using Pt = typename Dim<C>::Pt;
    struct Node {
        double t;
        Pt p;
    };
    std::vector<Node> out;
    out.reserve(static_cast<size_t>(maxPts));
    out.push_back({params[0], pts[0]});
    int budget = maxPts - nPts;
    std::vector<Node> stack;
    for (int i = 1; i < nPts; ++i) {
        stack.push_back({params[i], pts[i]});
        while (!stack.empty()) {
            const Node a = out.back();
            const Node b = stack.back();
            // The larger of the deviations seen and the bound h^2 max|C''| / 8
            // from the second derivatives there.
            double worst = 0.0, M2 = 0.0;
            for (int q = 1; q <= 3 && budget > 0; ++q) {
                Pt m;
                typename Dim<C>::Vect d2;
                if (c.evalCore(a.t + (b.t - a.t) * q / 4.0, &m, nullptr, &d2) != stOk) return stNoConvergence;
                worst = std::fmax(worst, segmentDistance(m, a.p, b.p));
                M2 = std::fmax(M2, sqlen(d2));
            }
            const double h = b.t - a.t;
            worst = std::fmax(worst, h * h * std::sqrt(M2) / 8.0);
            const double tm = 0.5 * (a.t + b.t);
            if (worst <= tol || budget <= 0 || !(a.t < tm && tm < b.t)) {
                out.push_back(b);
                stack.pop_back();
                continue;
            }
            Node m{tm, Pt()};
            if (c.evalCore(tm, &m.p, nullptr, nullptr) != stOk) return stNoConvergence;
            stack.push_back(m);
            --budget;
        }
    }
    nPts = static_cast<int>(out.size());
    pts.resize(nPts);
    params.resize(nPts);
    for (int i = 0; i < nPts; ++i) {
        pts[i] = out[static_cast<size_t>(i)].p;
        params[i] = out[static_cast<size_t>(i)].t;
    }
    return stOk;
}

// Adaptive sampling of 10 equal parameter steps, each subdivided after the
// turning of the curve along it, with the parameters of the points.
template <class C>
Status adaptiveFit(const C& c, int maxPts, int& nPts, Array<typename Dim<C>::Pt>& pts, Array<double>& params,
                   double tol)
{
    using Pt = typename Dim<C>::Pt;
    using Vect = typename Dim<C>::Vect;
    using Vers = typename Dim<C>::Vers;

    const double t0 = c.t0();
    const double step = (c.t1() - t0) * 0.1;
    double tk[11];
    tk[0] = t0;
    for (int k = 1; k <= 10; ++k)
        tk[k] = tk[k - 1] + step;

    Pt P[11];
    Vect D;
    // A curve that cannot be evaluated has no polyline.
    if (c.evalCore(t0, &P[0], &D, nullptr) != stOk) return stNoConvergence;
    Vers T;
    if (tangentAt(c, t0, D, T) != stOk) return stNoConvergence;

    const double chordTol = tol > c.error() ? tol : c.error();
    Pt Q = P[0];
    int n[11] = {};
    int cap = (5 * maxPts) / 11;
    bool straightBefore = false;
    for (int k = 1; k <= 10; ++k) {
        if (c.evalCore(tk[k], &P[k], &D, nullptr) != stOk) return stNoConvergence;
        Vers U;
        double L = gkVersNMod(Q, P[k], U);
        Vers T1;
        if (tangentAt(c, tk[k], D, T1) != stOk) return stNoConvergence;
        double g = L != 0.0 ? dot(U, T) : 0.0;
        double s2 = 1.0 - g * g;
        if (L <= chordTol || s2 <= Zoda::erBP || s2 <= (tol / L) * (tol / L)) {
            n[k] = k == 10 ? 1 : 0;
            straightBefore = true;
            continue;
        }
        double g1 = (g + dot(U, T1)) / 2.0;
        double theta = safeAcos(g1);
        double sigma = std::sqrt(std::fmax(0.0, 1.0 - g1 * g1));
        double phi = safeAcos(1.0 - 2.0 * tol * sigma / L);
        // A sub-chord angle of 0 cannot divide the turning: take the cap.
        int cnt = phi > 0.0 ? static_cast<int>(std::fmin(std::ceil(theta / phi), 1e9)) : cap;
        n[k] = cnt > cap ? cap : cnt;
        if (n[k] > 1 && straightBefore) n[k - 1] = 1;
        Q = P[k];
        T = T1;
        straightBefore = false;
    }

    int total = 1;
    for (int k = 1; k <= 10; ++k)
        total += n[k];
    if (total > maxPts) {
        int m = cap;
        int q = 1;
        for (int pass = 0; pass < 1000; ++pass) {
            int r = maxPts, g = 0, h = 0;
            for (int k = 1; k <= 10; ++k) {
                if (n[k] > g && n[k] >= m) {
                    n[k] = m;
                    ++h;
                } else {
                    if (n[k] > g) g = n[k];
                    r -= n[k];
                }
            }
            if (h > 0 && r >= 0) {
                q = (r - 1) / h;
                if (q >= g) break;
            }
            m = static_cast<int>(0.9 * g);
        }
        total = 1;
        for (int k = 1; k <= 10; ++k) {
            if (n[k] > q) n[k] = q;
            total += n[k];
        }
    }

    nPts = total;
    pts.resize(total);
    params.resize(total);
    pts[0] = P[0];
    params[0] = t0;
    int idx = 1;
    for (int k = 1; k <= 10; ++k) {
        if (n[k] <= 0) continue;
        double u = t0 + (k - 1) * step;
        for (int j = 1; j < n[k]; ++j) {
            u += step / n[k];
            if (c.evalCore(u, &pts[idx], nullptr, nullptr) != stOk) return stNoConvergence;
            params[idx] = u;
            ++idx;
        }
        pts[idx] = P[k];
        params[idx] = tk[k];
        ++idx;
    }
    return refineChords(c, maxPts, nPts, pts, params, chordTol);
}

// Pieces between the sharp points, each sampled after its largest second
// derivative.
template <class C>
Status sharpPieceFit(const C& c, int maxPts, int& nPts, Array<typename Dim<C>::Pt>& pts, double tol, int kind)
{
    using Vect = typename Dim<C>::Vect;

    const double t0 = c.t0(), t1 = c.t1();
    List<double> sharp;
    c.sharpPts(sharp, static_cast<SharpType>(kind));
    if (kind == shAllJoints) {
        List<double> kept;
        for (int i = 0; i < sharp.length(); ++i)
            if (t0 <= sharp[i] && sharp[i] <= t1) kept.append(sharp[i]);
        sharp = kept;
    }
    const int s = sharp.length();
    if (s >= maxPts - 2) {
        pts.resize(maxPts);
        Status st = evalCvPts(c, maxPts, pts, nullptr, 0);
        if (st != stOk) return st;
        nPts = maxPts;
        return stOk;
    }
    sharp.append(t1);
    const int perPiece = maxPts / (s + 1);
    nPts = 0;
    double a = t0;
    for (int i = 0; i <= s; ++i) {
        const double b = sharp[i];
        const double lambda = b - a;
        double M2 = 0.0;
        for (int j = 1; j <= 31; ++j) {
            Vect d2;
            Status st = c.evalCore(a + j * lambda / 32.0, nullptr, nullptr, &d2);
            if (st != stOk) return st;
            double v = sqlen(d2);
            if (v > M2) M2 = v;
        }
        // The chord of a parameter step h lies within h^2 max|C''| / 8 of
        // the curve, so the step follows the largest second derivative. The
        // 31 samples can miss a sharp bend between them: the estimate is
        // checked again on a grid twice as fine as the steps it gives, and
        // the steps follow what that grid finds, until it finds nothing
        // larger.
        int n = 1;
        double delta = 0.0;
        auto stepsFor = [&] {
            n = 1;
            delta = 0.0;
            if (zeroDen(2.0 * tol, M2)) return;
            delta = 2.0 * std::sqrt(2.0 * tol / std::sqrt(M2));
            if (lambda <= delta) {
                delta = 0.0;
            } else {
                double cnt = std::ceil(lambda / delta);
                n = cnt > perPiece ? perPiece : static_cast<int>(cnt);
                if (n < 1) n = 1;
            }
        };
        stepsFor();
        for (int round = 0; round < 8; ++round) {
            const int fine = 2 * n;
            if (fine <= 32 || n >= perPiece) break;
            double M2f = M2;
            for (int j = 1; j < fine; ++j) {
                Vect d2;
                if (c.evalCore(a + j * lambda / fine, nullptr, nullptr, &d2) != stOk) continue;
                const double v = sqlen(d2);
                if (v > M2f) M2f = v;
            }
            if (!(M2f > M2 * (1.0 + 1e-9))) break;
            // A little above what the grid found, so that a peak it only
            // grazed seldom needs another round.
            M2 = M2f * 1.21;
            stepsFor();
        }
        const bool last = i == s;
        int size = nPts + n;
        if (last && size != maxPts) ++size;
        pts.resize(size);
        Interval range(a, b - delta);
        Status st = evalCvPts(c, n, pts, &range, nPts);
        if (st != stOk) return st;
        nPts += n;
        a = b;
    }
    if (nPts == maxPts) --nPts;
    if (nPts >= pts.length()) pts.resize(nPts + 1);
    Status st = c.evalCore(t1, &pts[nPts], nullptr, nullptr);
    if (st != stOk) return st;
    ++nPts;
    return stOk;
}

template <class C>
Status fitPolyline(const C& c, int maxPts, int& nPts, Array<typename Dim<C>::Pt>& pts, Array<double>* params,
                   double tol, int kind)
{
    if (c.error() < tol && (c.isLine() || c.isDegen())) return straightFit(c, nPts, pts, params);
    if (params) return adaptiveFit(c, maxPts, nPts, pts, *params, tol);
    return sharpPieceFit(c, maxPts, nPts, pts, tol, kind);
}

template <class C>
double polylineLength(const Array<typename Dim<C>::Pt>& pts, int n)
{
    double len = 0.0;
    for (int i = 1; i < n; ++i)
        len += std::sqrt(sqdist(pts[i - 1], pts[i]));
    return len;
}

// Length of a smooth curve over [a, b]: a chord polygon whose step follows
// the largest curvature found on 31 samples.
template <class C>
double smoothLength(const C& c, double a, double b)
{
    using Pt = typename Dim<C>::Pt;
    using Vect = typename Dim<C>::Vect;
    using Vers = typename Dim<C>::Vers;

    double K = -1.0;
    bool prevTangent = false;
    Vers T;
    for (int i = 0; i <= 30; ++i) {
        Vect d1, d2;
        if (c.evalCore(a + i * (b - a) / 30.0, nullptr, &d1, &d2) != stOk) {
            prevTangent = false;
            continue;
        }
        double kappa = sqlen(d2);
        if (kappa < eps * eps) kappa = 0.0;
        if (kappa < eps && prevTangent) {
            Vect normal = d1 - T * dot(d1, T);
            kappa = sqlen(normal);
        }
        if (kappa > K) K = kappa;
        prevTangent = sqlen(d1) >= eps * eps && unitOf(d1, T);
    }

    int n;
    // No sample could be evaluated (K still -1) or no curvature: the chord.
    if (K < 0.0 || std::fabs(K) < eps) {
        n = 2;
    } else {
        double delta = 2.0 * std::sqrt(2.0 * Geom::tol() / std::sqrt(K));
        n = 99998.0 * delta <= b - a ? 100000 : static_cast<int>(std::ceil((b - a) / delta + 1.0));
    }

    const double step = (b - a) / (n - 1);
    double len = 0.0, t = a;
    Pt prev;
    bool havePrev = false;
    for (int i = 0; i < n; ++i, t += step) {
        Pt p;
        if (c.evalCore(t, &p, nullptr, nullptr) != stOk) continue;
        if (havePrev) len += std::sqrt(sqdist(prev, p));
        prev = p;
        havePrev = true;
    }
    return len;
}

} // namespace

// ------------------------------------------------------------ 3D

Status ParamCv3d::fitByPolyl(int maxPts, int& nPts, Array<Pt3d>& pts, Array<double>* params, double tol) const
{
    int kind = shCorners;
    if (GKFitCvByPolylOption::enableSharpPtsCvOnSrf() && (isDerivedFrom(clCvOnSrf) || isDerivedFrom(clOffsCv3d)))
        kind = shAllJoints;
    return fitPolyline(*this, maxPts, nPts, pts, params, tol, kind);
}

double ParamCv3d::length(double a, double b) const
{
    if (isLine()) {
        Pt3d pa, pb;
        if (evalCore(a, &pa, nullptr, nullptr) != stOk || evalCore(b, &pb, nullptr, nullptr) != stOk) return 0.0;
        return std::sqrt(sqdist(pa, pb));
    }
    List<double> sharp;
    sharpPts(sharp, shCorners);
    if (sharp.length() == 0) return smoothLength(*this, a, b);

    const ParamCv3d* cv = this;
    ParamCv3d* copy = nullptr;
    if (!(isCoinc(a, t0()) && isCoinc(b, t1()))) {
        copy = ParamCv3d::cast(clone(1));
        if (!copy) return 0.0;
        copy->trim(a, b);
        cv = copy;
    }
    Array<Pt3d> pts;
    int n = 0;
    double len = 0.0;
    if (cv->fitByPolyl(2048, n, pts, nullptr, Geom::tol()) == stOk) len = polylineLength<ParamCv3d>(pts, n);
    What::delIfUnusd(copy);
    return len;
}

double ParamCv3d::length() const { return length(t0(), t1()); }

// ------------------------------------------------------------ 2D

Status ParamCv2d::fitByPolyl(int maxPts, int& nPts, Array<Pt2d>& pts, Array<double>* params, double tol) const
{
    return fitPolyline(*this, maxPts, nPts, pts, params, tol, shCorners);
}

double ParamCv2d::length(double a, double b) const
{
    if (isLine()) {
        Pt2d pa, pb;
        if (evalCore(a, &pa, nullptr, nullptr) != stOk || evalCore(b, &pb, nullptr, nullptr) != stOk) return 0.0;
        return std::sqrt(sqdist(pa, pb));
    }
    List<double> sharp;
    sharpPts(sharp, shCorners);
    if (sharp.length() == 0) return smoothLength(*this, a, b);

    const ParamCv2d* cv = this;
    ParamCv2d* copy = nullptr;
    if (!(isCoinc(a, t0()) && isCoinc(b, t1()))) {
        copy = ParamCv2d::cast(clone(1));
        if (!copy) return 0.0;
        copy->trim(a, b);
        cv = copy;
    }
    Array<Pt2d> pts;
    int n = 0;
    double len = 0.0;
    if (cv->fitByPolyl(2048, n, pts, nullptr, Geom::tol()) == stOk) len = polylineLength<ParamCv2d>(pts, n);
    What::delIfUnusd(copy);
    return len;
}

double ParamCv2d::length() const { return length(t0(), t1()); }
