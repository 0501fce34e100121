// Spline fitting of curves (adaptive interpolation at curve samples, with
// refinement of the spans out of tolerance) and of point sequences (a
// growing subset of the points interpolated until all are within
// tolerance).
#include "kernel/algorithms/spline_fit.h"

#include <algorithm>
#include <cmath>

#include "containers/array.h"
#include "containers/list.h"
#include "containers/plist.h"
#include "kernel/algorithms/spline_interp.h"
#include "kernel/base/event_version.h"
#include "kernel/base/geom.h"
#include "kernel/base/pt2d.h"
#include "kernel/base/pt3d.h"
#include "kernel/base/pt_uv.h"
#include "kernel/base/vect2d.h"
#include "kernel/base/vect3d.h"
#include "kernel/curves/curve_functions.h"
#include "kernel/curves/line2d.h"
#include "kernel/curves/line3d.h"
#include "kernel/geom/param_cv_uv.h"
#include "kernel/geom/param_srf.h"
#include "kernel/nurbs/cpnt_cv2d.h"
#include "kernel/nurbs/cpnt_cv3d.h"
#include "kernel/nurbs/nurbs_compat.h"
#include "kernel/solvers/proj_curve.h"

namespace {

constexpr double kEpsP = 2.220446049250313e-12;
constexpr double kErB = 9.5367431640625e-07;

// Status values internal to the adaptive fit.
constexpr Status kFirstPass = stRefused;   // converged on the first pass (20021)
constexpr Status kNeedsRefine = stFitFailed;  // refinement needed with haveCurve (20015)

template <class P> struct Ft;
template <> struct Ft<Pt3d> {
    using V = Vect3d;
    using Dir = Vers3d;
    using Cv = ParamCv3d;
    using Spl = CPntCv3d;
    using Ln = Line3d;
};
template <> struct Ft<Pt2d> {
    using V = Vect2d;
    using Dir = Vers2d;
    using Cv = ParamCv2d;
    using Spl = CPntCv2d;
    using Ln = Line2d;
};

Status tanCurv(const ParamCv3d& c, double t, Vect3d& T, Vect3d& K) { return evalTangKurv(c, t, T, K); }
Status tanCurv(const ParamCv2d& c, double t, Vect2d& T, Vect2d& K)
{
    Vers2d v;
    const Status st = evalTangKurv(c, t, v, K);
    if (st != stNoConvergence) T = v;
    return st;
}

CPntCv3d* splByParams(const List<Pt3d>& p, const Array<double>& u, Status& st, const Vect3d* a, const Vect3d* b,
                      const Vect3d* c, const Vect3d* d)
{
    return splineByParams3d(p, u, st, a, b, c, d);
}
CPntCv2d* splByParams(const List<Pt2d>& p, const Array<double>& u, Status& st, const Vect2d* a, const Vect2d* b,
                      const Vect2d* c, const Vect2d* d)
{
    return splineByParams2d(p, u, st, a, b, c, d);
}

template <class P> void release(P* obj)
{
    if (obj) What::deleteObj(obj);
}

template <class P> typename Ft<P>::Spl* degenSpline(const P& p)
{
    using Spl = typename Ft<P>::Spl;
    return static_cast<Spl*>(gkCreaDegenCv(p));
}

template <class C> void raiseErr(C* c, double tol)
{
    if (c && c->error() < tol) c->setError(tol);
}

template <class P> void listToArray(const List<double>& l, Array<double>& a)
{
    a.resize(l.length());
    for (int i = 0; i < l.length(); ++i) a[i] = l[i];
}

// The end of a checked pass of the adaptive fits: the spline is kept when
// the budget ran out (20044) or every span passed (20021 on the first pass,
// else 0); otherwise it is dropped, and with haveCurve the fit ends with
// 20015. True with the result in r when the fit ends.
template <class S> bool passOutcome(S* spl, bool budget, bool allPass, int pass, int haveCurve, S*& out, Status& r)
{
    if (budget || allPass) {
        out = spl;
        r = budget ? stFitTolerance : (pass == 1 ? kFirstPass : stOk);
        return true;
    }
    release(spl);
    if (haveCurve) {
        r = kNeedsRefine;
        return true;
    }
    return false;
}

// The adaptive interpolation of cv at the samples (see fitCvBySpline).
template <class P>
Status fitSplAdapt(const typename Ft<P>::Cv& cv, double tol, int derivMode, int secondDer, int haveCurve,
                   int maxCtrl, double* devOut, List<double>& samples, typename Ft<P>::Spl*& out)
{
    using V = typename Ft<P>::V;
    using Dir = typename Ft<P>::Dir;
    using Spl = typename Ft<P>::Spl;
    out = nullptr;
    // 1. The sample points, dropping those within tol of the previous one.
    List<P> pts;
    List<double> pars;
    for (int i = 0; i < samples.length(); ++i) {
        P p;
        if (cv.evalCore(samples[i], &p, nullptr, nullptr) != stOk) return stNoConvergence;
        if (pts.length() > 0 && (p - pts.last()).norm() < tol) continue;
        pts.append(p);
        pars.append(samples[i]);
    }
    samples = pars;
    if (pts.length() < 2) {
        if (pts.length() == 0) return stNoConvergence;
        out = degenSpline(pts[0]);
        return stOk;
    }
    // 2. End conditions.
    const bool useSec = secondDer && maxCtrl >= 6;
    const int maxPts = useSec ? maxCtrl - 4 : maxCtrl - 2;
    const double lo = samples[0], hi = samples.last();
    V t0, t1, k0, k1;
    bool hasT0 = false, hasT1 = false, hasK0 = false, hasK1 = false;
    if (derivMode) {
        P q;
        if (cv.evalCore(lo, &q, &t0, useSec ? &k0 : nullptr) != stOk) return stNoConvergence;
        if (cv.evalCore(hi, &q, &t1, useSec ? &k1 : nullptr) != stOk) return stNoConvergence;
        hasT0 = hasT1 = true;
        hasK0 = hasK1 = useSec;
    } else {
        const Status s0 = tanCurv(cv, lo, t0, k0);
        const Status s1 = tanCurv(cv, hi, t1, k1);
        hasT0 = s0 == stOk || s0 == stZeroCurvature;
        hasT1 = s1 == stOk || s1 == stZeroCurvature;
        hasK0 = useSec && s0 == stOk;
        hasK1 = useSec && s1 == stOk;
    }
    for (int pass = 1;; ++pass) {
        // a. Interpolate.
        Spl* spl = nullptr;
        Array<double> kappa;
        Status st = stOk;
        if (derivMode) {
            Array<double> u;
            listToArray<P>(pars, u);
            spl = splByParams(pts, u, st, &t0, &t1, hasK0 ? &k0 : nullptr, hasK1 ? &k1 : nullptr);
            kappa = u;
        } else {
            Array<double> knots;
            Dir d0(t0), d1(t1);
            V c0 = k0, c1 = k1;
            spl = gkSpline(splCircle, splCircle, pts, knots, st, hasT0 ? &d0 : nullptr, hasT1 ? &d1 : nullptr,
                           hasK0 ? &c0 : nullptr, hasK1 ? &c1 : nullptr);
            Array<double> kk;
            if (spl && splineKnotsByChord(pts, kk) == stOk) {
                kappa.resize(pts.length());
                for (int i = 0; i < pts.length(); ++i) kappa[i] = kk[i + 2];
            } else if (spl) {
                st = stFailure;
            }
        }
        if (!spl || st != stOk) {
            release(spl);
            return stFailure;
        }
        // b. Check every span against the curve.
        int ns = 1;
        if (pass == 1) {
            ns = std::max(3, (30 + pts.length() - 1) / pts.length());
            if (ns % 2 == 0) ++ns;
        }
        const int mid = ns / 2;
        const int nOld = pts.length();
        bool allPass = true, budget = false;
        int shift = 0;  // points inserted before the current span
        for (int k = 0; k + 1 < nOld && !budget; ++k) {
            const int a = k + shift;
            const double tk = pars[a], tk1 = pars[a + 1];
            const double range[2] = {kappa[k], kappa[k + 1]};
            bool haveCand = false, spanFails = false;
            double candT = 0.0;
            P candP;
            double dev = 0.0;
            for (int v = 0; v < ns && !spanFails; ++v) {
                const int m = v == 0 ? mid + 1 : (v <= mid ? v : v + 1);
                const double t = tk + m * (tk1 - tk) / (ns + 1);
                const double s = kappa[k] + m * (kappa[k + 1] - kappa[k]) / (ns + 1);
                P C;
                if (cv.evalCore(t, &C, nullptr, nullptr) != stOk) continue;
                if (!haveCand) haveCand = true, candT = t, candP = C;
                P S;
                double sf = s;
                if (projCvIterate(C, *spl, s, S, sf, 0, 0, range) != stOk) continue;
                const double d = (C - S).norm();
                if (d < tol || (C - pts[a]).norm() < tol || (C - pts[a + 1]).norm() < tol) continue;
                spanFails = true;
                dev = d;
            }
            if (!spanFails) continue;
            allPass = false;
            if (pts.length() >= maxPts) {
                if (devOut) *devOut = dev;
                budget = true;
                break;
            }
            if (haveCurve) break;
            pts.insert(a + 1, candP);
            pars.insert(a + 1, candT);
            ++shift;
        }
        samples = pars;
        Status r = stOk;
        if (passOutcome(spl, budget, allPass, pass, haveCurve, out, r)) return r;
    }
}

bool finiteRange(double lo, double hi)
{
    return std::isfinite(lo) && std::isfinite(hi) && std::fabs(lo) <= 1e300 && std::fabs(hi) <= 1e300 && lo < hi;
}

// The outer loop of the curve fits: evenly spaced start samples, halved
// while a fit needs no refinement; a straight result becomes the line from
// a to b unless keepSpline. adapt(samples, haveCurve, spline) runs the
// adaptive interpolation.
template <class P, class Adapt>
typename Ft<P>::Cv* fitLoop(double lo, double hi, bool closed, const P& a, const P& b, Status& status, double tol,
                            int maxCtrl, int keepSpline, Adapt adapt)
{
    using Spl = typename Ft<P>::Spl;
    using Ln = typename Ft<P>::Ln;
    int n = std::max(2, std::min(maxCtrl - 2, 8));
    const int nMin = closed ? n : std::max(4, n / 2);
    Spl* best = nullptr;
    status = stOk;
    for (;;) {
        List<double> samples;
        for (int i = 0; i < n; ++i) samples.append(i == n - 1 ? hi : lo + i * (hi - lo) / (n - 1));
        Spl* spl = nullptr;
        const Status r = adapt(samples, best != nullptr, spl);
        if (r == stOk || r == kFirstPass || r == stFitTolerance) {
            release(best);
            best = spl;
            status = r == kFirstPass ? stOk : r;
            if (best->isLine() && !keepSpline) {
                release(best);
                Ln* ln = new Ln(a, b, kEpsP, 0.0);
                raiseErr(ln, tol);
                return ln;
            }
            if (r == kFirstPass && n >= nMin && n > 2) {
                n /= 2;
                continue;
            }
            raiseErr(best, tol);
            return best;
        }
        if (r == kNeedsRefine) {
            raiseErr(best, tol);
            return best;
        }
        status = r;
        release(best);
        return nullptr;
    }
}

template <class P>
typename Ft<P>::Cv* fitCurve(const typename Ft<P>::Cv& cv, Status& status, double tol, int maxCtrl, int derivMode,
                             double* devOut, int keepSpline, int secondDer)
{
    using Cv = typename Ft<P>::Cv;
    using Spl = typename Ft<P>::Spl;
    if (!(tol > 0.0) || maxCtrl < 4) {
        status = stFailure;
        return nullptr;
    }
    if (cv.isLine() || cv.isDegen()) {
        P a, b;
        status = getEnds(cv, a, b);
        if (status != stOk) return nullptr;
        Cv* res = nullptr;
        if (keepSpline) {
            Array<P> two(2);
            two[0] = a, two[1] = b;
            res = new Spl(two);
        } else {
            res = creaLnOrCPCv(a, b);
        }
        raiseErr(res, tol);
        return res;
    }
    const double lo = cv.t0(), hi = cv.t1();
    P a, b;
    if (!finiteRange(lo, hi)) {
        status = stFailure;
        return nullptr;
    }
    if (getEnds(cv, a, b) != stOk) {
        status = stNoConvergence;
        return nullptr;
    }
    return fitLoop<P>(lo, hi, cv.isClosed(), a, b, status, tol, maxCtrl, keepSpline,
                      [&](List<double>& samples, int haveCurve, typename Ft<P>::Spl*& spl) {
                          return fitSplAdapt<P>(cv, tol, derivMode, secondDer, haveCurve, maxCtrl, devOut, samples,
                                                spl);
                      });
}


// ------------------------------------------------------------ UV curves

// The adaptive fit of a curve in a surface's parameter plane: the (u, v)
// are interpolated at the curve's own parameters with its (u, v) end
// derivatives; the spline's samples are mapped onto the surface and their
// feet searched on the curve's 3D image img, so tolerances compare 3D
// distances.
Status fitSplAdaptUV(const ParamCvUV& cv, const ParamCv3d& img, double tol, int secondDer, int haveCurve,
                     int maxCtrl, double* devOut, List<double>& samples, CPntCv2d*& out)
{
    out = nullptr;
    const ParamSrf& srf = *cv.srf();
    const double lo = cv.t0(), hi = cv.t1(), i0 = img.t0(), i1 = img.t1();
    auto to3d = [&](double t) { return i0 + (t - lo) * (i1 - i0) / (hi - lo); };
    auto fromImg = [&](double t) { return lo + (t - i0) * (hi - lo) / (i1 - i0); };
    auto onSrf = [&](const Pt2d& w, Pt3d& P) {
        return srf.evalCore(w, &P, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr) == stOk;
    };
    List<Pt2d> pts;
    List<Pt3d> p3;
    List<double> pars;
    for (int i = 0; i < samples.length(); ++i) {
        PtUV w;
        Pt3d P;
        if (cv.evalCore(samples[i], &w, nullptr, nullptr) != stOk || !onSrf(w.pt2d(), P)) return stNoConvergence;
        if (pts.length() > 0) {
            const bool drop = samples.length() == 2 ? (w.pt2d() == pts.last()) != 0 : (P - p3.last()).norm() < tol;
            if (drop) continue;
        }
        pts.append(w.pt2d());
        p3.append(P);
        pars.append(samples[i]);
    }
    samples = pars;
    if (pts.length() < 2) {
        if (pts.length() == 0) return stNoConvergence;
        out = degenSpline(pts[0]);
        return stOk;
    }
    const bool useSec = secondDer && maxCtrl >= 6;
    const int maxPts = useSec ? maxCtrl - 4 : maxCtrl - 2;
    PtUV w;
    Vect2d t0, t1, k0, k1;
    if (cv.evalCore(lo, &w, &t0, useSec ? &k0 : nullptr) != stOk ||
        cv.evalCore(hi, &w, &t1, useSec ? &k1 : nullptr) != stOk)
        return stNoConvergence;
    for (int pass = 1;; ++pass) {
        Array<double> u;
        listToArray<Pt2d>(pars, u);
        Status st = stOk;
        CPntCv2d* spl = splineByParams2d(pts, u, st, &t0, &t1, useSec ? &k0 : nullptr, useSec ? &k1 : nullptr);
        if (!spl) return stFailure;
        int ns = 1;
        if (pass == 1) {
            ns = std::max(3, (30 + pts.length() - 1) / pts.length());
            if (ns % 2 == 0) ++ns;
        }
        const int mid = ns / 2;
        const int nOld = pts.length();
        bool allPass = true, budget = false;
        int shift = 0;
        for (int k = 0; k + 1 < nOld && !budget; ++k) {
            const int a = k + shift;
            const double tk = u[k], tk1 = u[k + 1];
            const double range[2] = {to3d(tk), to3d(tk1)};
            bool spanFails = false, haveCand = false;
            double candT = 0.0, dev = 0.0;
            for (int v = 0; v < ns && !spanFails; ++v) {
                const int m = v == 0 ? mid + 1 : (v <= mid ? v : v + 1);
                const double sp = tk + m * (tk1 - tk) / (ns + 1);
                Pt2d q;
                Pt3d Q, F;
                if (spl->evalCore(sp, &q, nullptr, nullptr) != stOk || !onSrf(q, Q)) continue;
                double tf = to3d(sp);
                if (projCvIterate(Q, img, tf, F, tf, 0, 0, range) != stOk) {
                    if (v == 0) break;  // the middle sample has no foot: the span passes
                    continue;
                }
                if (!haveCand) haveCand = true, candT = fromImg(tf);
                const double d = (Q - F).norm();
                if (d < tol || (Q - p3[a]).norm() < tol || (Q - p3[a + 1]).norm() < tol) continue;
                spanFails = true;
                dev = d;
            }
            if (!spanFails) continue;
            allPass = false;
            if (pts.length() >= maxPts) {
                if (devOut) *devOut = dev;
                budget = true;
                break;
            }
            if (haveCurve) break;
            PtUV cw;
            Pt3d CP;
            if (!haveCand || cv.evalCore(candT, &cw, nullptr, nullptr) != stOk || !onSrf(cw.pt2d(), CP) ||
                !(candT > pars[a] && candT < pars[a + 1])) {
                // No usable refinement point: the fit cannot get closer.
                release(spl);
                return stNoConvergence;
            }
            pts.insert(a + 1, cw.pt2d());
            p3.insert(a + 1, CP);
            pars.insert(a + 1, candT);
            ++shift;
        }
        samples = pars;
        Status r = stOk;
        if (passOutcome(spl, budget, allPass, pass, haveCurve, out, r)) return r;
    }
}

template <class P>
Status splCore(const typename Ft<P>::Cv& cv, List<double>& samples, typename Ft<P>::Spl*& out, int maxCtrl,
               double tol)
{
    out = nullptr;
    Status r = fitSplAdapt<P>(cv, tol, 0, 0, 0, maxCtrl, nullptr, samples, out);
    if (r == kFirstPass) r = stOk;
    if (r == stOk || r == stFitTolerance) raiseErr(out, tol);
    return r;
}

// ------------------------------------------------------------ point sequences

template <class P> bool chordParallel(const typename Ft<P>::V* d, const typename Ft<P>::V& chord)
{
    if (!d) return true;
    // Squared sine of the angle by Lagrange's identity (2D and 3D alike).
    const double aa = dot(*d, *d), bb = dot(chord, chord), ab = dot(*d, chord);
    const double lim = Geom::angTolP;
    return aa * bb - ab * ab < lim * lim * aa * bb;
}

template <class V> bool normalise(const V& v, V& out)
{
    const double l = std::sqrt(dot(v, v));
    if (!(l >= kErB)) return false;
    out = v / l;
    return true;
}

// Cumulative chord lengths of the points (the default parameters).
template <class Q> void chordParams(const List<Q>& pts, Array<double>& u)
{
    u.resize(pts.length());
    if (pts.length() == 0) return;
    u[0] = 0.0;
    for (int i = 1; i < pts.length(); ++i) u[i] = u[i - 1] + (pts[i] - pts[i - 1]).norm();
}

// The core of the point fits: the subset grows by the worst point of every
// interval out of tolerance. u holds one parameter per point (computed:
// chord lengths made by the caller); sqDev(spline, j, d) gives the squared
// deviation of point j from the spline at u[j] (false: evaluation failed).
template <class P, class Dev>
typename Ft<P>::Spl* fitPtsSubset(const Array<double>& u, bool computed, const List<P>& pts,
                                  const typename Ft<P>::V* bT, const typename Ft<P>::V* eT,
                                  const typename Ft<P>::V* bS, const typename Ft<P>::V* eS, bool unitTangents,
                                  Status& st, double tol, Dev sqDev)
{
    using V = typename Ft<P>::V;
    using Dir = typename Ft<P>::Dir;
    using Spl = typename Ft<P>::Spl;
    const int N = pts.length();
    st = stFailure;
    if (N < 2 || u.length() != N) return nullptr;
    const bool bothT = bT && eT;
    const bool closedSeq = pts[0] == pts[N - 1];
    bool closedShort = false;
    int m = 2;
    if (N > 2) {
        if (N / 20 > 3) {
            m = N / 20;
        } else {
            m = 3;
            if (!bothT && closedSeq) {
                if (N >= 4)
                    m = 4;
                else
                    closedShort = true;
            }
        }
    }
    List<int> subset;
    for (int i = 0; i < m; ++i) subset.append(int(i * double(N - 1) / (m - 1) + 0.5));
    for (int i = 0; i + 1 < N; ++i)
        if (!(u[i] < u[i + 1])) return nullptr;
    V bt, et;
    bool hasB = bT != nullptr, hasE = eT != nullptr;
    if (hasB) bt = *bT;
    if (hasE) et = *eT;
    if (unitTangents || computed || closedShort) {
        if (hasB) hasB = normalise(*bT, bt);
        if (hasE) hasE = normalise(*eT, et);
    }
    auto fitSubset = [&](const List<int>& idx) -> Spl* {
        List<P> sp;
        Array<double> su(idx.length());
        for (int i = 0; i < idx.length(); ++i) sp.append(pts[idx[i]]), su[i] = u[idx[i]];
        Status s = stOk;
        Spl* c = nullptr;
        Array<double> knots(su.length() + 4);
        for (int i = 0; i < knots.length(); ++i) knots[i] = su[std::min(std::max(i - 2, 0), su.length() - 1)];
        if (bS || eS) {
            c = splByParams(sp, su, s, hasB ? &bt : nullptr, hasE ? &et : nullptr, hasB ? bS : nullptr,
                            hasE ? eS : nullptr);
        } else if (closedShort || unitTangents) {
            Dir db(bt), de(et);
            const gkSplineMode md = closedShort ? splNatural : splCircle;
            c = gkSpline(md, md, sp, knots, s, hasB ? &db : nullptr, hasE ? &de : nullptr, (V*)nullptr, (V*)nullptr);
        } else {
            c = gkSpline(sp, knots, s, hasB ? &bt : nullptr, hasE ? &et : nullptr);
        }
        if (s != stOk) {
            release(c);
            return nullptr;
        }
        return c;
    };
    for (int fit = 0;; ++fit) {
        Spl* spl = fitSubset(subset);
        if (!spl) return nullptr;
        List<int> grown;
        bool grew = false;
        for (int i = 0; i + 1 < subset.length(); ++i) {
            grown.append(subset[i]);
            int worst = -1;
            double wd = -1.0;
            for (int j = subset[i] + 1; j < subset[i + 1]; ++j) {
                double d = 0.0;
                if (!sqDev(*spl, j, d)) {
                    release(spl);
                    return nullptr;
                }
                if (d > wd) wd = d, worst = j;
            }
            if (worst >= 0 && !(wd < tol * tol)) {
                grown.append(worst);
                grew = true;
            }
        }
        grown.append(subset.last());
        if (!grew) {
            st = stOk;
            return spl;
        }
        release(spl);
        subset = grown;
        if (fit + 1 >= 21) {
            List<int> all;
            for (int i = 0; i < N; ++i) all.append(i);
            const bool keepUnit = unitTangents;
            unitTangents = false;
            const bool keepShort = closedShort;
            closedShort = false;
            Spl* c = fitSubset(all);
            unitTangents = keepUnit, closedShort = keepShort;
            if (!c) return nullptr;
            st = stOk;
            return c;
        }
    }
}

template <class P>
typename Ft<P>::Cv* fitPts(const List<P>& pts, Array<double>* params, const typename Ft<P>::V* bT,
                           const typename Ft<P>::V* eT, Status& st, PtFitMode mode, double tol,
                           const typename Ft<P>::V* bS, const typename Ft<P>::V* eS)
{
    using Cv = typename Ft<P>::Cv;
    using Ln = typename Ft<P>::Ln;
    st = stFailure;
    const int N = pts.length();
    if (N < 2 || !(tol > 0.0)) return nullptr;
    if (N == 2) {
        if (pts[0] == pts[1]) {
            st = stOk;
            return gkCreaDegenCv(pts[0]);
        }
        const auto chord = pts[1] - pts[0];
        if (chordParallel<P>(bT, chord) && chordParallel<P>(eT, chord)) {
            st = stOk;
            return new Ln(pts[0], pts[1], kEpsP, 0.0);
        }
    }
    const bool unitT = !(mode == pfmFullDerivs || bS || eS);
    if (params && params->length() != N) return nullptr;
    Array<double> u;
    if (params)
        u = *params;
    else
        chordParams(pts, u);
    auto dev = [&](const typename Ft<P>::Spl& c, int j, double& d) {
        P q;
        if (c.evalCore(u[j], &q, nullptr, nullptr) != stOk) return false;
        d = (q - pts[j]).sqnorm();
        return true;
    };
    auto* spl = fitPtsSubset<P>(u, params == nullptr, pts, bT, eT, bS, eS, unitT, st, tol, dev);
    if (!spl) {
        st = stFailure;
        return nullptr;
    }
    double avg = 0.0;
    for (int i = 0; i < N; ++i) avg += pts[i].error();
    avg /= N;
    spl->setError(std::max(tol, avg));
    if (spl->isLine() && (mode == pfmLineIfStraight || spl->na() == 1)) {
        release(spl);
        Cv* ln = new Ln(pts[0], pts[N - 1], kEpsP, 0.0);
        return ln;
    }
    return spl;
}

}  // namespace

ParamCv3d* fitCvBySpline(const ParamCv3d& cv, Status& status, double tol, int maxCtrl, int derivMode,
                         double* devOut, int keepSpline, int secondDer)
{
    return fitCurve<Pt3d>(cv, status, tol, maxCtrl, derivMode, devOut, keepSpline, secondDer);
}
ParamCv2d* fitCvBySpline(const ParamCv2d& cv, Status& status, double tol, int maxCtrl, int derivMode,
                         double* devOut, int keepSpline, int secondDer)
{
    return fitCurve<Pt2d>(cv, status, tol, maxCtrl, derivMode, devOut, keepSpline, secondDer);
}

ParamCvUV* fitCvBySpline(const ParamCvUV& cv, Status& status, double tol, int maxCtrl, int, double* devOut,
                         int keepSpline, int secondDer)
{
    status = stFailure;
    const ParamSrf* srf = cv.srf();
    if (!srf || !(tol > 0.0) || maxCtrl < 4) return nullptr;
    const double err = std::max<double>(tol, cv.error());
    PtUV a, b;
    if (getEnds(cv, a, b) != stOk) {
        status = stNoConvergence;
        return nullptr;
    }
    ParamCv2d* res = nullptr;
    if (cv.isLine() || cv.isDegen()) {
        if (keepSpline) {
            Array<Pt2d> two(2);
            two[0] = a.pt2d(), two[1] = b.pt2d();
            res = new CPntCv2d(two);
        } else {
            res = creaLnOrCPCv(a.pt2d(), b.pt2d());
        }
        status = stOk;
    } else {
        const double lo = cv.t0(), hi = cv.t1();
        if (!finiteRange(lo, hi)) return nullptr;
        // The 3D image of the curve, built in the kernel's fast mode.
        ParamCv3d* img = nullptr;
        {
            GKFastMode fast;
            fast.enable();
            img = gkCreaCv3dFromUV(cv);
        }
        if (!img) return nullptr;
        img->addUse();
        res = fitLoop<Pt2d>(lo, hi, cv.isClosed(), a.pt2d(), b.pt2d(), status, tol, maxCtrl, keepSpline,
                            [&](List<double>& samples, int haveCurve, CPntCv2d*& spl) {
                                return fitSplAdaptUV(cv, *img, tol, secondDer, haveCurve, maxCtrl, devOut, samples,
                                                     spl);
                            });
        What::deleteObj(img);
        if (!res) return nullptr;
    }
    return new ParamCvUV(res, srf, err);
}

Status fitCvBySplCore(const ParamCv3d& cv, List<double>& samples, CPntCv3d*& out, int maxCtrl, double tol, int)
{
    return splCore<Pt3d>(cv, samples, out, maxCtrl, tol);
}
Status fitCvBySplCore(const ParamCv2d& cv, List<double>& samples, CPntCv2d*& out, int maxCtrl, double tol, int)
{
    return splCore<Pt2d>(cv, samples, out, maxCtrl, tol);
}

Status gkNurbsToSpline(const ParamCv3d& cv, PList<ParamCv3d*>& out, double tol)
{
    if (isSpline(cv)) return stOutOfRange;
    List<double> bounds;
    bounds.append(cv.t0());
    if (cv.isDerivedFrom(clCPntCv3d)) {
        List<int> joints;
        List<double> params;
        const Status js = static_cast<const CPntCv3d&>(cv).sharpJnts(joints, params, shTangent);
        if (js != stOk) return js;
        for (int i = 0; i < params.length(); ++i)
            if (params[i] > bounds.last() && params[i] < cv.t1()) bounds.append(params[i]);
    }
    bounds.append(cv.t1());
    Status first = stOk;
    for (int i = 0; i + 1 < bounds.length(); ++i) {
        ParamCv3d* piece = nullptr;
        if (bounds.length() > 2) {
            piece = static_cast<ParamCv3d*>(cv.clone(0));
            if (piece->trim(bounds[i], bounds[i + 1]) != stOk) {
                What::deleteObj(piece);
                if (first == stOk) first = stFailure;
                continue;
            }
        }
        Status st = stOk;
        ParamCv3d* fit = fitCvBySpline(piece ? *piece : cv, st, tol, 10000, 0, nullptr, 0, 0);
        if (piece) What::deleteObj(piece);
        if (st == stOk && fit) {
            out.append(fit);
        } else {
            if (fit) What::deleteObj(fit);
            if (first == stOk) first = st != stOk ? st : stFailure;
        }
    }
    return first;
}

ParamCv3d* fitPtsBySpline(const List<Pt3d>& pts, Array<double>* params, const Vect3d* begTan, const Vect3d* endTan,
                          Status& st, PtFitMode mode, double tol, const Vect3d* begSecond, const Vect3d* endSecond)
{
    return fitPts(pts, params, begTan, endTan, st, mode, tol, begSecond, endSecond);
}
ParamCv2d* fitPtsBySpline(const List<Pt2d>& pts, Array<double>* params, const Vect2d* begTan, const Vect2d* endTan,
                          Status& st, PtFitMode mode, double tol, const Vect2d* begSecond, const Vect2d* endSecond)
{
    return fitPts(pts, params, begTan, endTan, st, mode, tol, begSecond, endSecond);
}

ParamCvUV* fitPtsOnSrf(const List<Pt3d>& pts3, Array<double>* params, const List<PtUV>& uvs, const Vect2d* begTan,
                       const Vect2d* endTan, Status& st, PtFitMode mode, double tol, const Vect2d* begSecond,
                       const Vect2d* endSecond, int unitTangents)
{
    st = stFailure;
    const int N = uvs.length();
    if (N < 2 || pts3.length() != N || !(tol > 0.0) || (params && params->length() != N)) return nullptr;
    const ParamSrf* srf = uvs[0].srf();
    if (!srf) return nullptr;
    if (mode != pfmFullDerivs && !GkEventVersion::rightUVSplDerLen()) {
        begSecond = endSecond = nullptr;
        unitTangents = 1;
    }
    List<Pt2d> p2;
    double avg = 0.0;
    for (int i = 0; i < N; ++i) {
        p2.append(Pt2d(uvs[i].pt2d().x, uvs[i].pt2d().y, uvs[i].error()));
        avg += uvs[i].error();
    }
    avg /= N;
    ParamCv2d* c2 = nullptr;
    if (N == 2) {
        const Vect2d chord = p2[1] - p2[0];
        auto zeroOrParal = [&](const Vect2d* s) {
            return !s || dot(*s, *s) < kEpsP * kEpsP || chordParallel<Pt2d>(s, chord);
        };
        if (p2[0] == p2[1])
            c2 = gkCreaDegenCv(p2[0]);
        else if (chordParallel<Pt2d>(begTan, chord) && chordParallel<Pt2d>(endTan, chord) && zeroOrParal(begSecond) &&
                 zeroOrParal(endSecond))
            c2 = new Line2d(p2[0], p2[1], kEpsP, 0.0);
    }
    if (!c2) {
        Array<double> u;
        if (params)
            u = *params;
        else
            chordParams(pts3, u);
        auto dev = [&](const CPntCv2d& c, int j, double& d) {
            Pt3d q;
            if (evalCvOnSrf(c, *srf, u[j], q, nullptr) != stOk) return false;
            d = (q - pts3[j]).sqnorm();
            return true;
        };
        CPntCv2d* spl = fitPtsSubset<Pt2d>(u, params == nullptr, p2, begTan, endTan, begSecond, endSecond,
                                           unitTangents != 0, st, tol, dev);
        if (!spl) {
            st = stFailure;
            return nullptr;
        }
        c2 = spl;
        if (spl->isLine() && (mode == pfmLineIfStraight || spl->na() == 1)) {
            // The straight parameter-plane line, when its image stays within
            // tol of every point.
            GKFastMode fast;
            fast.enable();
            Line2d* L = new Line2d(p2[0], p2[N - 1], kEpsP, 0.0);
            ParamCv3d* img = srf->creaCv3d(*L);
            bool ok = img != nullptr;
            if (ok) {
                Pt3d Q;
                double t = 0.5 * (img->t0() + img->t1());
                ok = img->projGue(pts3[N / 2], t, Q, t) == stOk && (Q - pts3[N / 2]).norm() < tol;
                double prev = img->t0();
                for (int i = 1; ok && i + 1 < N; ++i) {
                    const double guess = prev + (img->t1() - prev) / (N - i);
                    ok = img->projGue(pts3[i], guess, Q, t) == stOk && (Q - pts3[i]).norm() < tol;
                    prev = t;
                }
                What::deleteObj(img);
            }
            fast.reset();
            if (ok) {
                release(spl);
                c2 = L;
            } else {
                What::deleteObj(L);
            }
        }
    }
    st = stOk;
    return new ParamCvUV(c2, srf, std::max(tol, avg));
}
