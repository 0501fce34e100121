#include "kernel/solvers/cc_solver.h"

#include <cfloat>
#include <cmath>

#include "containers/list.h"
#include "kernel/base/dbl_e.h"
#include "kernel/base/line_inters.h"
#include "kernel/base/minimize_nd.h"
#include "kernel/base/pt2d.h"
#include "kernel/base/pt3d.h"
#include "kernel/base/pt_uv.h"
#include "kernel/base/scalar.h"
#include "kernel/base/vect2d.h"
#include "kernel/base/vect3d.h"
#include "kernel/geom/cc_entry.h"
#include "kernel/geom/param_cv2d.h"
#include "kernel/geom/param_cv3d.h"
#include "kernel/geom/param_cv_uv.h"

namespace {

constexpr double kEps = 2.220446049250313e-12;
constexpr double kErB = 9.5367431640625e-07;
constexpr double kHuge = 1.7976931348623157e308;

inline double cross2(const Vect2d& a, const Vect2d& b) { return a.x * b.y - a.y * b.x; }

// What the solver needs of a curve kind: evaluation, interval, tolerance,
// the foot-point search, the overlap search and the point arithmetic; the
// kinds below add the tangent-line step, the parallel test and the size of
// a point.
template <class C, class Pt, class Vx, class R>
struct CcKBase {
    using P = Pt;
    using V = Vx;
    using Rec = R;
    static Status eval(const C& c, double t, P* p, V* d) { return c.evalCore(t, p, d, nullptr); }
    static double lo(const C& c) { return c.isIntervInfinite() ? -kHuge : c.t0(); }
    static double hi(const C& c) { return c.isIntervInfinite() ? kHuge : c.t1(); }
    static double err(const C& c) { return c.error(); }
    static Status projGue(const C& c, const P& q, double g, P& r, double& t) { return c.projGue(q, g, r, t); }
    static bool within(const P& a, const P& b)
    {
        const double e = std::fmax(a.error(), b.error());
        return sqdist(a, b) < e * e;
    }
    static auto diff(const P& a, const P& b) { return a - b; }
    template <class W>
    static double dotv(const V& a, const W& b) { return dot(a, b); }
    static Status overlaps(const C* const cv[2], List<Rec>& out) { return ccOverlaps(cv, out, 1); }
};

template <class C> struct CcK;

template <> struct CcK<ParamCv2d> : CcKBase<ParamCv2d, Pt2d, Vect2d, CC2Pt> {
    static Status step(const P& p1, const V& d1, const P& p2, const V& d2, double& ds, double& dt)
    {
        return intInfLnLn2d(p1, d1, p2, d2, ds, dt);
    }
    static bool parallel(const V& a, const V& b, double lim)
    {
        const double n = std::sqrt(a.sqnorm() * b.sqnorm());
        return !(n > 0.0) || std::fabs(cross2(a, b)) / n < lim;
    }
    static double relSize(const P& p) { return std::fmax(std::fabs(p.x), std::fabs(p.y)) + 1.0; }
};

template <> struct CcK<ParamCvUV> : CcKBase<ParamCvUV, PtUV, Vect2d, CCUVPt> {
    static Status step(const P& p1, const V& d1, const P& p2, const V& d2, double& ds, double& dt)
    {
        return intInfLnLn2d(p1.pt2d(), d1, p2.pt2d(), d2, ds, dt);
    }
    static bool parallel(const V& a, const V& b, double lim) { return CcK<ParamCv2d>::parallel(a, b, lim); }
    static bool within(const P& a, const P& b) { return isCoinc(a, b, std::fmax(a.error(), b.error())) != 0; }
    static double relSize(const P& p) { return std::fmax(std::fabs(p.u()), std::fabs(p.v())) + 1.0; }
};

template <> struct CcK<ParamCv3d> : CcKBase<ParamCv3d, Pt3d, Vect3d, CC3Pt> {
    static Status step(const P& p1, const V& d1, const P& p2, const V& d2, double& ds, double& dt)
    {
        const Status st = gk_int_unl_lines(p1, d1, p2, d2, ds, dt);
        return st == stIntersFailed ? stOk : st;
    }
    static bool parallel(const V& a, const V& b, double lim) { return isParal(a, b, lim) != 0; }
    static double relSize(const P& p) { return maxabs(p.x, p.y, p.z) + 1.0; }
};

// |C1(u0) - C2(u1)|^2 over the parameter pair, for the minimiser.
template <class C>
struct CCFunc : ManyVarFunc {
    using K = CcK<C>;
    CCFunc(const C* a, const C* b) : c1(a), c2(b) {}
    double operator()(const double* x) const override
    {
        typename K::P p, q;
        if (K::eval(*c1, x[0], &p, nullptr) != stOk || K::eval(*c2, x[1], &q, nullptr) != stOk)
            return DBL_MAX;
        return sqdist(p, q);
    }
    double gradient(const double* x, double* g) const override
    {
        typename K::P p, q;
        typename K::V dp, dq;
        if (K::eval(*c1, x[0], &p, &dp) != stOk || K::eval(*c2, x[1], &q, &dq) != stOk) {
            g[0] = g[1] = 0.0;
            return DBL_MAX;
        }
        const auto d = K::diff(p, q);
        g[0] = 2.0 * K::dotv(dp, d);
        g[1] = -2.0 * K::dotv(dq, d);
        return sqdist(p, q);
    }
    bool invHessian(const double*, double**) const override { return false; }
    const C* c1;
    const C* c2;
};

// Closest points of the chords a0-a1 and b0-b1: fractions s, t in [0, 1]
// and the squared distance; det receives the squared sine of the chords'
// angle.
template <class Vx>
double chordClosest(const Vx& a, const Vx& b, const Vx& w0, double& s, double& t, double& sine2)
{
    // a, b the chord vectors, w0 = a0 - b0.
    const double aa = dot(a, a), bb = dot(b, b), ab = dot(a, b), aw = dot(a, w0), bw = dot(b, w0);
    const double den = aa * bb - ab * ab;
    sine2 = (aa > 0.0 && bb > 0.0) ? den / (aa * bb) : 0.0;
    s = den > 0.0 ? (ab * bw - bb * aw) / den : 0.0;
    s = std::fmin(1.0, std::fmax(0.0, s));
    t = bb > 0.0 ? (ab * s + bw) / bb : 0.0;
    if (t < 0.0 || t > 1.0) {
        t = std::fmin(1.0, std::fmax(0.0, t));
        s = aa > 0.0 ? std::fmin(1.0, std::fmax(0.0, (ab * t - aw) / aa)) : 0.0;
    }
    const Vx d = w0 + a * s - b * t;
    return dot(d, d);
}

template <class C, bool Damped>
Status refineCCPtT(const C* const cv[2], int bounded, const double maxStep[2], double u[2],
                   List<typename CcK<C>::Rec>& list, List<double>& dists, int& tryOverlap)
{
    using K = CcK<C>;
    using P = typename K::P;
    using V = typename K::V;
    using Rec = typename K::Rec;

    double lo[2], hi[2], loTol[2], hiTol[2], range[2], win[2], step[2], limit[2], deferred[2];
    int endFlag[2], clampCount[2] = {0, 0}, closed[2];
    for (int k = 0; k < 2; ++k) {
        lo[k] = K::lo(*cv[k]);
        hi[k] = K::hi(*cv[k]);
        loTol[k] = lo[k] - (std::fabs(lo[k]) + 1.0) * kEps;
        hiTol[k] = hi[k] + (std::fabs(hi[k]) + 1.0) * kEps;
        range[k] = hi[k] - lo[k];
        win[k] = 0.3 * range[k];
        step[k] = 0.01 * range[k];
        endFlag[k] = isCoinc(u[k], lo[k]) ? 1 : (isCoinc(u[k], hi[k]) ? 2 : 0);
        limit[k] = kHuge;
        deferred[k] = kHuge;
        closed[k] = cv[k]->isClosed();
    }
    const double tolC = std::fmax(K::err(*cv[0]), K::err(*cv[1]));
    const double mergeR = 1000.0 * tolC;
    int stage = 2, parCount = 0;
    double fRef = 0.0, stall = 0.0, fPrev = 0.0, walk = 1.0;
    double best = kHuge, bestU[2] = {u[0], u[1]};
    P bestP1;
    bool found = false, kick = true, minUsed = false;

    bool cacheSet = false;
    P endPt[2][2];
    auto endCache = [&](int k, int side) -> const P& {
        if (!cacheSet) {
            cacheSet = true;
            for (int c = 0; c < 2; ++c) {
                K::eval(*cv[c], lo[c], &endPt[c][0], nullptr);
                K::eval(*cv[c], hi[c], &endPt[c][1], nullptr);
            }
        }
        return endPt[k][side];
    };
    auto staysPut = [](const P& q, const P& r) {
        const double e = K::relSize(q) * kEps;
        return sqdist(q, r) < e * e;
    };

    P Pc[2], prevP[2];
    V Dc[2];
    double f = kHuge, prevU[2] = {u[0], u[1]};
    int stayCount = 2, convCount = 2, bestStays = 2, afterBT = 0, budget = 1 << 30;
    enum { toStop, toResult, toMin } way = toStop;
    for (int i = 0; i <= 20; ++i) {
        K::eval(*cv[0], u[0], &Pc[0], &Dc[0]);
        K::eval(*cv[1], u[1], &Pc[1], &Dc[1]);
        if (i > 0 && staysPut(Pc[0], prevP[0]) && staysPut(Pc[1], prevP[1]) && (!Damped || --stayCount == 0))
            break;
        f = sqdist(Pc[0], Pc[1]);
        if (Damped && i > 0) {
            // A growing distance: step back along the chords of the last step.
            const bool inside = u[0] >= lo[0] && u[0] <= hi[0] && u[1] >= lo[1] && u[1] <= hi[1];
            if (f > fPrev && budget > 0 && inside) {
                double cs, ct, sine2;
                const double dd = chordClosest(K::diff(Pc[0], prevP[0]), K::diff(Pc[1], prevP[1]),
                                               K::diff(prevP[0], prevP[1]), cs, ct, sine2);
                if (dd < fPrev) {
                    if (afterBT == 0)
                        afterBT = 2;
                    --budget;
                    if (sine2 > 0.005) {
                        if (cs < 0.75) u[0] = 0.5 * (u[0] + prevU[0]);
                        if (ct < 0.75) u[1] = 0.5 * (u[1] + prevU[1]);
                    } else {
                        u[0] = prevU[0] + (u[0] - prevU[0]) * cs;
                        u[1] = prevU[1] + (u[1] - prevU[1]) * ct;
                    }
                    --i;
                    continue;
                }
            } else {
                afterBT = 0;
            }
        }
        if (f < best) {
            if (K::within(Pc[0], Pc[1])) {
                best = f;
                bestU[0] = u[0];
                bestU[1] = u[1];
                if (found && staysPut(Pc[0], bestP1) && (!Damped || f < 1e-32 || --bestStays == 0))
                    break;
                bestP1 = Pc[0];
                found = true;
            }
        } else if (found) {
            if (!Damped || afterBT == 0 || --afterBT == 0) {
                way = toResult;
                break;
            }
        }
        prevP[0] = Pc[0];
        prevP[1] = Pc[1];
        prevU[0] = u[0];
        prevU[1] = u[1];
        if (Damped)
            budget = 3;
        if (i == 0) {
            fRef = f;
            for (int k = 0; k < 2; ++k) {
                if (!bounded && endFlag[k])
                    deferred[k] = maxStep[k];
                else
                    limit[k] = maxStep[k];
            }
        } else if (i == stage) {
            if (f >= fRef)
                break;
            fRef = f;
        } else if (i == stage + 2) {
            if (f > 0.95 * fRef)
                break;
            stall = K::relSize(Pc[0]) * kErB;
            stall *= stall;
        } else if (i > stage + 2) {
            if (std::fabs(f - fPrev) < stall &&
                (Dc[0].sqnorm() < tolC * tolC || Dc[1].sqnorm() < tolC * tolC || K::parallel(Dc[0], Dc[1], 0.005))) {
                way = toMin;
                break;
            }
        }
        double ds = 0.0, dt = 0.0;
        const bool parallel = K::step(Pc[0], Dc[0], Pc[1], Dc[1], ds, dt) == stLinesParallel;
        Status projSt = stOk;
        if (parallel) {
            if (found) {
                way = toResult;
                break;
            }
            ++stage;
            if (++parCount > 8)
                return stIntersFailed;
            ds = step[0];
            if (parCount >= 2 && f > fPrev)
                ds = -0.5 * ds;
            step[0] = ds;
            u[0] += walk * ds;
            bool reversed = false;
            if ((u[0] < lo[0] || u[0] > hi[0]) && !closed[0]) {
                walk = -walk;
                u[0] += 2.0 * walk * ds;
                reversed = true;
            }
            P foot;
            double tf = u[1];
            K::eval(*cv[0], u[0], &Pc[0], nullptr);
            projSt = K::projGue(*cv[1], Pc[0], u[1], foot, tf);
            dt = tf - u[1];
            if (!reversed && projSt == stOk && (tf < lo[1] || tf > hi[1]) && !closed[1]) {
                walk = -walk;
                u[0] += 2.0 * walk * ds;
                if ((u[0] >= lo[0] && u[0] <= hi[0]) || closed[0]) {
                    K::eval(*cv[0], u[0], &Pc[0], nullptr);
                    projSt = K::projGue(*cv[1], Pc[0], u[1], foot, tf);
                    dt = tf - u[1];
                } else {
                    walk = -walk;
                    u[0] += 2.0 * walk * ds;
                }
            }
            step[1] = dt;
        } else {
            walk = 1.0;
            parCount = 0;
            if (K::parallel(Dc[0], Dc[1], 0.0005))
                ++stage;
            step[0] = ds;
            step[1] = dt;
        }
        for (int k = 0; k < 2; ++k)
            if (limit[k] == kHuge && ((endFlag[k] == 1 && step[k] > 0.0) || (endFlag[k] == 2 && step[k] < 0.0)))
                limit[k] = deferred[k];
        if (!parallel) {
            double lim[2] = {limit[0], limit[1]};
            const double w0 = std::sqrt(Dc[0].sqnorm()) * maxStep[0], w1 = std::sqrt(Dc[1].sqnorm()) * maxStep[1];
            const int jw = w0 > w1 ? 0 : 1;
            const double wj = jw == 0 ? w0 : w1, wo = jw == 0 ? w1 : w0;
            if (!Damped && limit[0] != kHuge && wj > 0.0) {
                lim[jw] = limit[jw] * (wo / wj);
            } else if (Damped && limit[jw] != kHuge && wj > 0.0) {
                const double n = std::sqrt(Dc[0].sqnorm() * Dc[1].sqnorm());
                const double c = n > 0.0 ? std::fabs(K::dotv(Dc[0], Dc[1])) / n : 1.0;
                lim[jw] = limit[jw] * (1.0 - c * (1.0 - wo / wj));
            }
            for (int k = 0; k < 2; ++k)
                if (std::fabs(step[k]) > lim[k])
                    step[k] = step[k] * lim[k] / std::fabs(step[k]);
        }
        bool stop = false;
        P startP[2] = {Pc[0], Pc[1]};
        for (int k = parallel ? 1 : 0; k < 2 && !stop; ++k) {
            const double old = u[k];
            if (parallel && projSt != stOk) {
                const double d0 = sqdist(Pc[0], endCache(1, 0)), d1 = sqdist(Pc[0], endCache(1, 1));
                u[1] = d0 < d1 ? lo[1] : hi[1];
            } else {
                u[k] += step[k];
                for (int side = 0; side < 2; ++side) {
                    const bool out = side == 0 ? u[k] < lo[k] : u[k] > hi[k];
                    if (!out)
                        continue;
                    if (closed[k]) {
                        u[k] += side == 0 ? range[k] : -range[k];
                        if (side == 0 ? u[k] < lo[k] : u[k] > hi[k])
                            stop = true;
                    } else if (bounded && (side == 0 ? u[k] < loTol[k] : u[k] > hiTol[k])) {
                        if (clampCount[k] > 1 && std::fabs(f / fPrev) > 0.01)
                            stop = true;
                        ++clampCount[k];
                        u[k] = side == 0 ? lo[k] : hi[k];
                        Pc[k] = endCache(k, side);
                    }
                }
            }
            step[k] = u[k] - old;
            if (!Damped && i > 0 && kick && !found && std::fabs(step[k]) < 1e-5 * range[k] && std::fabs(f / fPrev) > 0.99) {
                kick = false;
                u[k] += step[k] < 0.0 ? -0.5 * maxStep[k] : 0.5 * maxStep[k];
            }
        }
        if (stop)
            break;
        if (std::fabs(step[0]) < (std::fabs(u[0]) + 1.0) * kEps && std::fabs(step[1]) < (std::fabs(u[1]) + 1.0) * kEps &&
            (!Damped || --convCount == 0))
            break;
        if (!parallel && ((clampCount[0] != 0) != (clampCount[1] != 0))) {
            const int j = clampCount[0] ? 1 : 0, h = 1 - j;
            const double dd = Dc[j].sqnorm();
            if (dd > 0.0) {
                u[j] = u[j] - step[j] + K::dotv(Dc[j], K::diff(Pc[h], startP[j])) / dd;
                if (bounded) {
                    if (u[j] < loTol[j]) {
                        u[j] = lo[j];
                        clampCount[j] = 1;
                    } else if (u[j] > hiTol[j]) {
                        u[j] = hi[j];
                        clampCount[j] = 1;
                    }
                }
            }
        }
        fPrev = f;
    }

    if (way == toMin) {
        // Minimisation of the squared distance; a failure falls back on the
        // candidate found so far, if any.
        CCFunc<C> fn(cv[0], cv[1]);
        if (Damped)
            minUsed = true;
        double x[2] = {u[0], u[1]};
        const double bl[2] = {lo[0] - 20.0 * range[0], lo[1] - 20.0 * range[1]};
        const double bh[2] = {hi[0] + 20.0 * range[0], hi[1] + 20.0 * range[1]};
        double fmin = kHuge;
        bool ok = true;
        for (int run = 0; run < 2; ++run) {
            int iter = 0;
            if (gkVarMetricLinMin(x, 2, fn, &fmin, &iter, 1.6391277313232423e-8, bl, bh) != stOk) {
                ok = false;
                break;
            }
            if (iter > 1)
                break;
            x[0] += step[0];
        }
        if (ok && fmin < best) {
            double v[2] = {x[0], x[1]};
            bool clamped = false;
            if (bounded)
                for (int k = 0; k < 2; ++k)
                    if (v[k] < lo[k] || v[k] > hi[k]) {
                        v[k] = std::fmin(std::fmax(v[k], lo[k]), hi[k]);
                        clamped = true;
                    }
            P q1, q2;
            K::eval(*cv[0], v[0], &q1, nullptr);
            K::eval(*cv[1], v[1], &q2, nullptr);
            if (K::within(q1, q2)) {
                u[0] = v[0];
                u[1] = v[1];
                Pc[0] = q1;
                Pc[1] = q2;
                f = clamped ? sqdist(q1, q2) : fmin;
                bestU[0] = u[0];
                bestU[1] = u[1];
                bestP1 = q1;
                minUsed = true;
                found = true;
                way = toResult;
            }
        }
    }
    if (way != toResult && !found)
        return stIntersFailed;

    // Result.
    if (f < best && K::within(Pc[0], Pc[1])) {
        best = f;
        bestU[0] = u[0];
        bestU[1] = u[1];
        bestP1 = Pc[0];
    }
    P bestP2;
    K::eval(*cv[1], bestU[1], &bestP2, nullptr);
    const bool tanParallel = K::parallel(Dc[0], Dc[1], 0.005);
    if (list.length() > 0 || (Damped && tryOverlap && tanParallel)) {
        if (tryOverlap) {
            List<Rec> fresh;
            if (K::overlaps(cv, fresh) == stOk) {
                list = fresh;
                if (dists.length() > 0)
                    dists.removeRange(0, dists.length() - 1);
                for (int k = 0; k < list.length(); ++k)
                    dists.append(0.0);
                return stOk;
            }
            tryOverlap = 0;
        }
        for (int n = list.length() - 1; n >= 0; --n) {
            Rec& e = list[n];
            double c[2] = {bestU[0], bestU[1]};
            bool windows = true;
            for (int k = 0; k < 2; ++k) {
                if (std::fabs(c[k] - e.u[k]) >= win[k] && closed[k])
                    c[k] += c[k] <= e.u[k] ? range[k] : -range[k];
                if (std::fabs(c[k] - e.u[k]) >= win[k])
                    windows = false;
            }
            bool merged = false;
            if (windows) {
                double r = mergeR * (minUsed ? 2.0 : 1.0);
                r = std::fmax(r, K::relSize(e.pt) * 1e-5);
                if (std::sqrt(sqdist(bestP1, e.pt)) < r) {
                    double m2[2] = {0.5 * (c[0] + e.u[0]), 0.5 * (c[1] + e.u[1])};
                    P q1, q2;
                    K::eval(*cv[0], m2[0], &q1, nullptr);
                    K::eval(*cv[1], m2[1], &q2, nullptr);
                    if (Damped && !K::within(q1, q2)) {
                        // One projection step of the curve whose midpoint
                        // point sits less evenly between the two records.
                        const double g0 = std::fabs(sqdist(q1, e.pt) - sqdist(q1, bestP1));
                        const double g1 = std::fabs(sqdist(q2, e.pt) - sqdist(q2, bestP1));
                        const int kk = g1 > g0 ? 1 : 0;
                        P qk;
                        V T;
                        K::eval(*cv[kk], m2[kk], &qk, &T);
                        const double tt = T.sqnorm();
                        if (tt > 0.0)
                            m2[kk] -= K::dotv(T, K::diff(qk, kk == 0 ? q2 : q1)) / tt;
                        K::eval(*cv[0], m2[0], &q1, nullptr);
                        K::eval(*cv[1], m2[1], &q2, nullptr);
                    }
                    double dOut = 0.0, cOut = 0.0;
                    if (Damped && !bounded)
                        for (int k = 0; k < 2; ++k) {
                            dOut += std::fmax(0.0, lo[k] - e.u[k]) + std::fmax(0.0, e.u[k] - hi[k]);
                            cOut += std::fmax(0.0, lo[k] - c[k]) + std::fmax(0.0, c[k] - hi[k]);
                        }
                    if (K::within(q1, q2) && dOut > 0.0 && cOut > 0.0) {
                        if (dOut > cOut) {
                            e.u[0] = c[0];
                            e.u[1] = c[1];
                            e.pt = midPt(bestP1, bestP2);
                            if (n < dists.length())
                                dists[n] = best;
                        }
                        return stIntersOverlap;
                    }
                    const double m[2] = {m2[0], m2[1]};
                    if (K::within(q1, q2)) {
                        const double fm = sqdist(q1, q2);
                        if (n < dists.length() && fm < dists[n] && fm < best) {
                            e.u[0] = m[0];
                            e.u[1] = m[1];
                            e.pt = midPt(q1, q2);
                            dists[n] = fm;
                        } else if (n < dists.length() && best < dists[n]) {
                            e.u[0] = c[0];
                            e.u[1] = c[1];
                            P q;
                            K::eval(*cv[1], c[1], &q, nullptr);
                            e.pt = midPt(bestP1, q);
                            dists[n] = best;
                        }
                        merged = true;
                    }
                }
            }
            if (merged)
                return stIntersOverlap;
            if (bounded)
                continue;
            auto outside = [&](const double* v) {
                for (int k = 0; k < 2; ++k)
                    if (v[k] < loTol[k] || v[k] > hiTol[k])
                        return true;
                return false;
            };
            const bool bestOut = outside(bestU), recOut = outside(e.u);
            if ((!bestOut && !recOut) || !K::within(bestP1, e.pt))
                continue;
            auto overshoot = [&](const double* v) {
                double s = 0.0;
                for (int k = 0; k < 2; ++k) {
                    const bool below = v[k] < loTol[k], above = v[k] > hiTol[k];
                    if (!below && !above)
                        continue;
                    V d;
                    P q;
                    K::eval(*cv[k], below ? loTol[k] : hiTol[k], &q, &d);
                    s += std::sqrt(d.sqnorm()) * (below ? loTol[k] - v[k] : v[k] - hiTol[k]);
                }
                return s;
            };
            if (recOut && (!bestOut || overshoot(bestU) < overshoot(e.u))) {
                e.u[0] = bestU[0];
                e.u[1] = bestU[1];
                e.pt = midPt(bestP1, e.pt);
                if (n < dists.length())
                    dists[n] = best;
            }
            return stIntersOverlap;
        }
    }
    dists.append(best);
    Rec r;
    r.pt = midPt(bestP1, bestP2);
    r.u[0] = bestU[0];
    r.u[1] = bestU[1];
    r.fl = 0;
    list.append(r);
    return stOk;
}

} // namespace

Status refineCCPt(const ParamCv2d* const cv[2], int bounded, const double maxStep[2], double u[2], List<CC2Pt>& list,
                  List<double>& dists, int& tryOverlap, int, int)
{
    return refineCCPtT<ParamCv2d, false>(cv, bounded, maxStep, u, list, dists, tryOverlap);
}

Status refineCCPt(const ParamCvUV* const cv[2], int bounded, const double maxStep[2], double u[2],
                  List<CCUVPt>& list, List<double>& dists, int& tryOverlap, int, int)
{
    return refineCCPtT<ParamCvUV, false>(cv, bounded, maxStep, u, list, dists, tryOverlap);
}

Status refineCCPt(const ParamCv3d* const cv[2], int bounded, const double maxStep[2], double u[2], List<CC3Pt>& list,
                  List<double>& dists, int& tryOverlap, int, int)
{
    return refineCCPtT<ParamCv3d, false>(cv, bounded, maxStep, u, list, dists, tryOverlap);
}

Status refineCCPtDamped(const ParamCv2d* const cv[2], int bounded, const double maxStep[2], double u[2],
                        List<CC2Pt>& list, List<double>& dists, int& tryOverlap, int, int)
{
    return refineCCPtT<ParamCv2d, true>(cv, bounded, maxStep, u, list, dists, tryOverlap);
}

Status refineCCPtDamped(const ParamCvUV* const cv[2], int bounded, const double maxStep[2], double u[2],
                        List<CCUVPt>& list, List<double>& dists, int& tryOverlap, int, int)
{
    return refineCCPtT<ParamCvUV, true>(cv, bounded, maxStep, u, list, dists, tryOverlap);
}

Status refineCCPtDamped(const ParamCv3d* const cv[2], int bounded, const double maxStep[2], double u[2],
                        List<CC3Pt>& list, List<double>& dists, int& tryOverlap, int, int)
{
    return refineCCPtT<ParamCv3d, true>(cv, bounded, maxStep, u, list, dists, tryOverlap);
}

double cosVectVers2d(const Vect2d& a, const Vers2d& b) { return dot(a, b) / std::sqrt(dot(a, a) * dot(b, b)); }
