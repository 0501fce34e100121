// Intersection of a straight line with a curve of the plane: a 2D curve, a
// curve of a surface's parameter plane, or a planar space curve seen
// through LtCv2d. The curve is sampled at 31 parameters; sign changes of the
// signed distance from the line are refined by a safeguarded Newton root,
// samples lying on the line form touches or overlap runs, the closest
// approach without a crossing is kept as a possible tangency, and every
// candidate is polished by the line/curve solver. Tangencies are then
// marked, a second crossing is looked for next to a near miss, and the list
// is ordered along the line.
#include "kernel/solvers/ln_cv_inters.h"

#include <cfloat>
#include <cmath>

#include "containers/list.h"
#include "kernel/base/box.h"
#include "kernel/base/cc_pt.h"
#include "kernel/base/dbl_e.h"
#include "kernel/base/geom.h"
#include "kernel/base/minimize1d.h"
#include "kernel/base/pt2d.h"
#include "kernel/base/pt_uv.h"
#include "kernel/base/scalar.h"
#include "kernel/base/vect2d.h"
#include "kernel/geom/param_cv2d.h"
#include "kernel/geom/param_cv_uv.h"
#include "kernel/geom/param_srf.h"
#include "kernel/solvers/lc_solver.h"
#include "kernel/solvers/lt_cv2d.h"

namespace {

constexpr double kEps = 2.220446049250313e-12;
constexpr double kHuge = 1.7976931348623157e308;

inline double cross2(const Vect2d& a, const Vect2d& b) { return a.x * b.y - a.y * b.x; }

template <class C> struct LnK;

template <> struct LnK<ParamCv2d> {
    using P = Pt2d;
    using Rec = CC2Pt;
    static Status eval(const ParamCv2d& c, double t, P* p, Vect2d* d1, Vect2d* d2) { return c.evalCore(t, p, d1, d2); }
    static double lo(const ParamCv2d& c) { return c.isIntervInfinite() ? -kHuge : c.t0(); }
    static double hi(const ParamCv2d& c) { return c.isIntervInfinite() ? kHuge : c.t1(); }
    static double err(const ParamCv2d& c) { return c.error(); }
    static Box2d box(const ParamCv2d& c)
    {
        Box2d b;
        c.getBBox(b);
        return b;
    }
    static int closed(const ParamCv2d& c) { return c.isClosed(); }
    static int degen(const ParamCv2d& c) { return c.isDegen(); }
    static Status projGue(const ParamCv2d& c, const P& q, double g, P& r, double& t) { return c.projGue(q, g, r, t); }
    static TestTIntv isTIn(const ParamCv2d& c, double t)
    {
        P p;
        c.evalCore(t, &p, nullptr, nullptr);
        return c.isTIn(t, p);
    }
    static Vect2d xy(const P& p) { return Vect2d(p.x, p.y); }
    static P make(const P&, const Vect2d& v, double err) { return P(v.x, v.y, err); }
    static double perr(const P& p) { return p.error(); }
    static bool coinc(const P& a, const P& b)
    {
        const double e = std::fmax(a.error(), b.error());
        return sqdist(a, b) < e * e;
    }
    static void setErr(P& p, double e) { p.error(e); }
};

template <> struct LnK<LtCv2d> : LnK<ParamCv2d> {
    static Status eval(const LtCv2d& c, double t, P* p, Vect2d* d1, Vect2d* d2) { return c.eval(t, p, d1, d2); }
    static double lo(const LtCv2d& c) { return c.t0(); }
    static double hi(const LtCv2d& c) { return c.t1(); }
    static double err(const LtCv2d& c) { return c.error(); }
    static Box2d box(const LtCv2d& c) { return c.bBox(); }
    static int closed(const LtCv2d& c) { return c.isClosed(); }
    static int degen(const LtCv2d& c) { return c.isDegen(); }
    static Status projGue(const LtCv2d& c, const P& q, double g, P& r, double& t) { return c.projGue(q, g, r, t); }
    static TestTIntv isTIn(const LtCv2d& c, double t) { return c.isTIn(t); }
};

template <> struct LnK<ParamCvUV> {
    using P = PtUV;
    using Rec = CCUVPt;
    static Status eval(const ParamCvUV& c, double t, P* p, Vect2d* d1, Vect2d* d2) { return c.evalCore(t, p, d1, d2); }
    static double lo(const ParamCvUV& c) { return c.isIntervInfinite() ? -kHuge : c.t0(); }
    static double hi(const ParamCvUV& c) { return c.isIntervInfinite() ? kHuge : c.t1(); }
    static double err(const ParamCvUV& c) { return c.error(); }
    static Box2d box(const ParamCvUV& c) { return c.bBox(); }
    static int closed(const ParamCvUV& c) { return c.isClosed(); }
    static int degen(const ParamCvUV& c) { return c.isDegen(); }
    static Status projGue(const ParamCvUV& c, const P& q, double g, P& r, double& t) { return c.projGue(q, g, r, t); }
    static TestTIntv isTIn(const ParamCvUV& c, double t)
    {
        P p;
        c.evalCore(t, &p, nullptr, nullptr);
        return c.isTIn(t, p);
    }
    static Vect2d xy(const P& p) { return Vect2d(p.u(), p.v()); }
    static P make(const P& like, const Vect2d& v, double err)
    {
        P p(v.x, v.y, like.srf(), err);
        if (like.srf())
            p.error(err);
        return p;
    }
    static double perr(const P& p) { return p.error(); }
    static bool coinc(const P& a, const P& b) { return isCoinc(a, b, std::fmax(a.error(), b.error())) != 0; }
    static void setErr(P& p, double e)
    {
        if (p.srf())
            p.error(e);
        else
            p = PtUV(p.u(), p.v(), nullptr, e);
    }
};

// The signed distance (C(t) - P0) . N of the curve from the line.
template <class C>
struct IntLnCvFunc : OneVarFuncDer {
    using K = LnK<C>;
    IntLnCvFunc(const C* c, const typename K::P& p, const Vect2d& n) : p0(K::xy(p)), nrm(n), cv(c) {}
    Status operator()(double t, double& f, double* df) const override
    {
        typename K::P p;
        Vect2d d1;
        if (K::eval(*cv, t, &p, df ? &d1 : nullptr, nullptr) != stOk)
            return stNoConvergence;
        f = dot(K::xy(p) - p0, nrm);
        if (df)
            *df = dot(d1, nrm);
        return stOk;
    }
    Vect2d p0;
    Vect2d nrm;
    const C* cv;
};

// Whether the segment a-b meets the box widened by w (slab clipping).
bool segMeetsBox(const Vect2d& a, const Vect2d& b, const Box2d& box, double w)
{
    if (box.u0() > box.u1() || box.v0() > box.v1())
        return true; // no box known: no pre-test
    double t0 = 0.0, t1 = 1.0;
    const double lo[2] = {box.u0() - w, box.v0() - w}, hi[2] = {box.u1() + w, box.v1() + w};
    const double p[2] = {a.x, a.y}, d[2] = {b.x - a.x, b.y - a.y};
    for (int k = 0; k < 2; ++k) {
        if (d[k] == 0.0) {
            if (p[k] < lo[k] || p[k] > hi[k])
                return false;
            continue;
        }
        double ta = (lo[k] - p[k]) / d[k], tb = (hi[k] - p[k]) / d[k];
        if (ta > tb) std::swap(ta, tb);
        t0 = std::fmax(t0, ta);
        t1 = std::fmin(t1, tb);
        if (t0 > t1)
            return false;
    }
    return true;
}

template <class C>
Status refineLnCvRoot(const Vers2d& D, const typename LnK<C>::P& P0, typename LnK<C>::Rec& R, const double* len,
                      const C& cv, int slot, double ta, double tb, double fa, double fb)
{
    using K = LnK<C>;
    const Vect2d N(-D.y, D.x);
    IntLnCvFunc<C> f(&cv, P0, N);
    double t;
    if (gkRtSafe(ta, tb, f, t, &fa, &fb) != stOk)
        return stIntersFailed;
    typename K::P pt;
    if (K::eval(cv, t, &pt, nullptr, nullptr) != stOk)
        return stIntersFailed;
    double s = dot(K::xy(pt) - K::xy(P0), D);
    if (len) {
        const typename K::P P1 = K::make(P0, K::xy(P0) + D * *len, K::perr(P0));
        for (int e = 0; e < 2; ++e) {
            const bool before = e == 0 ? s < 0.0 : s > *len;
            const typename K::P& E = e == 0 ? P0 : P1;
            if (!before || K::coinc(pt, E))
                continue;
            typename K::P q;
            double tq;
            if (K::projGue(cv, E, t, q, tq) != stOk || !K::coinc(q, E))
                return stIntersFailed;
            s = e == 0 ? 0.0 : *len;
            t = tq;
            pt = q;
        }
    }
    R.u[slot] = s;
    R.u[1 - slot] = t;
    R.pt = pt;
    R.fl = 0;
    if (t < std::fmin(ta, tb) || t > std::fmax(ta, tb))
        return K::isTIn(cv, t) >= ttBefore ? stIntersFailed : stProjOutside;
    return stOk;
}

template <class Rec>
void removeAt(List<Rec>& l, int i)
{
    l.removeAt(i);
}

template <class C>
Status intLnCvCoreT(const typename LnK<C>::P& P0, const Vers2d& D, double len, const C& cv, int slot, int mode,
                    int strictFoot, double tol, List<typename LnK<C>::Rec>& out, int& nearMiss)
{
    using K = LnK<C>;
    using P = typename K::P;
    using Rec = typename K::Rec;
    nearMiss = 0;
    const int a = mode == 0 || mode == 2, b = mode == 0 || mode == 1;
    const int B = slot == 1 ? a : b, E = slot == 1 ? b : a;
    const Vect2d N(-D.y, D.x);
    const Vect2d p0 = K::xy(P0);
    const P P1 = K::make(P0, p0 + D * len, K::perr(P0));
    const int start = out.length();
    if (B && E && !segMeetsBox(p0, K::xy(P1), K::box(cv), std::fmax(K::perr(P0), K::perr(P1))))
        return stIntersFailed;

    const double t0 = K::lo(cv), t1 = K::hi(cv);
    const double tolP = std::fmax(std::fmax(K::perr(P0), B ? K::perr(P1) : 0.0), K::err(cv));
    auto record = [&](const P& pt, double s, double t, int kind, double err) {
        Rec r;
        r.pt = pt;
        K::setErr(r.pt, err);
        r.u[slot] = s;
        r.u[1 - slot] = t;
        r.fl = kind;
        out.append(r);
    };

    if (K::degen(cv)) {
        P Q;
        if (K::eval(cv, t0, &Q, nullptr, nullptr) != stOk)
            return stIntersFailed;
        if (std::fabs(dot(K::xy(Q) - p0, N)) >= tol)
            return stIntersFailed;
        const double s = dot(K::xy(Q) - p0, D);
        const P F = K::make(P0, p0 + D * s, tolP);
        if (B && E && ((s < -(len + 1.0) * kEps && !K::coinc(F, P0)) || (s > len + (len + 1.0) * kEps && !K::coinc(F, P1))))
            return stIntersFailed;
        record(F, s, t0, 0, tolP);
        return stOk;
    }

    const double h = (t1 - t0) / 30.0;
    P pts[31];
    double Lp = 0.0;
    for (int i = 0; i <= 30; ++i) {
        if (K::eval(cv, t0 + i * h, &pts[i], nullptr, nullptr) != stOk)
            return stNoConvergence;
        if (i > 0)
            Lp += (K::xy(pts[i]) - K::xy(pts[i - 1])).norm();
    }
    double lo = 0.0, hi = 0.0, wlo = -kHuge, whi = kHuge;
    if (B) {
        lo = -(std::fabs(len) + 1.0) * kEps;
        hi = len + (std::fabs(len) + 1.0) * kEps;
        wlo = std::fmin(0.4 * len - Lp / 60.0, -0.1 * len);
        whi = std::fmax(0.6 * len + Lp / 60.0, 1.1 * len);
    }
    auto inWindow = [&](double s) { return !B || (s >= wlo && s <= whi); };

    enum { stNone, stSingle, stOverlap } state = stNone;
    double prevSigned = 0.0, prevDist = kHuge;
    bool descending = true;
    double nmDist = kHuge, nmS = 0.0;
    int nmIdx = -1;
    double candS[40], candT[40];
    int nCand = 0;
    double pending = kHuge;
    Rec R, first;
    bool got9002 = false;
    Status lastRefine = stIntersFailed;
    bool refined = false;
    double sPrev = 0.0;

    for (int i = 0; i <= 30; ++i) {
        const Vect2d pi = K::xy(pts[i]);
        const double di = dot(pi - p0, N), ai = std::fabs(di), si = dot(pi - p0, D), ti = t0 + i * h;
        bool off = ai >= tol;
        bool clampedSample = false;
        double sUse = si;
        const P F = K::make(P0, p0 + D * si, K::perr(P0));
        if (!off && B && (si < lo || si > hi)) {
            const bool below = si < lo;
            const P& endPt = below ? P0 : P1;
            if (state == stNone) {
                if (!K::coinc(F, endPt))
                    off = true;
                else
                    sUse = below ? 0.0 : len;
            } else if (below ? first.u[slot] > lo : first.u[slot] < hi) {
                off = true;
            } else {
                clampedSample = true;
                sUse = below ? 0.0 : len;
            }
        }
        if (!off && strictFoot && !K::coinc(F, pts[i]))
            off = true;

        if (off) {
            if (state == stOverlap) {
                record(first.pt, first.u[slot], first.u[1 - slot], 2, tolP);
                record(R.pt, R.u[slot], R.u[1 - slot], 3, tolP);
                state = stNone;
            } else if (di * prevSigned >= 0.0) {
                if (ai > prevDist) {
                    if (descending) {
                        descending = false;
                        if (i > 0 && prevDist < nmDist && inWindow(sPrev)) {
                            nmDist = prevDist;
                            nmIdx = i - 1;
                            nmS = sPrev;
                        }
                    }
                } else {
                    descending = true;
                    if (i == 30 && ai < nmDist && inWindow(si)) {
                        nmDist = ai;
                        nmIdx = 30;
                        nmS = si;
                    }
                }
                state = stNone;
            } else {
                descending = false;
                bool skip = false;
                if (B) {
                    const double ad = std::fabs(prevSigned);
                    const double sx = sPrev + (si - sPrev) * ad / (ad + ai);
                    skip = !inWindow(sx);
                }
                if (!skip) {
                    const Status st =
                        refineLnCvRoot<C>(D, P0, R, B ? &len : nullptr, cv, slot, ti - h, ti, prevSigned, di);
                    refined = true;
                    lastRefine = st;
                    if (st != stIntersFailed) {
                        R.fl = 0;
                        out.append(R);
                    }
                    if (st == stProjOutside)
                        got9002 = true;
                    state = stNone;
                }
            }
            prevSigned = di;
            prevDist = ai;
            sPrev = si;
            continue;
        }

        // On the line.
        descending = false;
        Rec S;
        S.pt = K::make(P0, p0 + D * sUse, K::perr(F));
        S.u[slot] = sUse;
        S.u[1 - slot] = ti;
        S.fl = 0;
        R = S;
        if (clampedSample) {
            if (nCand > 0) {
                candS[nCand - 1] = sUse;
                candT[nCand - 1] = ti;
            }
            first = S;
        } else if (state == stNone) {
            first = S;
            if (nCand < 40) {
                candS[nCand] = sUse;
                candT[nCand] = ti;
                ++nCand;
            }
            pending = ai;
            state = stSingle;
            prevSigned = 0.0;
            prevDist = ai;
            sPrev = si;
            continue;
        } else if (state == stSingle) {
            const double tm = 0.5 * (candT[nCand - 1] + ti);
            P Cm;
            Vect2d Tm;
            if (K::eval(cv, tm, &Cm, &Tm, nullptr) != stOk)
                return stNoConvergence;
            const double dm = std::fabs(dot(K::xy(Cm) - p0, N));
            const double sm = dot(K::xy(Cm) - p0, D);
            if (dm > tol) {
                if (nCand < 40) {
                    candS[nCand] = sUse;
                    candT[nCand] = ti;
                    ++nCand;
                }
                pending = ai;
            } else if (strictFoot && !K::coinc(K::make(P0, p0 + D * sm, K::perr(P0)), Cm)) {
                // dropped
            } else {
                const double tl = Tm.norm();
                if (tl >= 9.5367431640625e-07 && std::fabs(cross2(Tm, D)) / tl >= Geom::angTol()) {
                    const bool sampleCloser = ai <= dm;
                    const double best = sampleCloser ? ai : dm;
                    if (best < pending) {
                        candS[nCand - 1] = sampleCloser ? sUse : sm;
                        candT[nCand - 1] = sampleCloser ? ti : tm;
                        pending = best;
                    }
                } else if (!B || (first.u[slot] > lo && first.u[slot] < hi)) {
                    state = stOverlap;
                    --nCand;
                } else {
                    const bool beyondP1 = first.u[slot] >= hi;
                    const P& endPt = beyondP1 ? P1 : P0;
                    const bool sampleInside = beyondP1 ? (si < len && !K::coinc(F, P1)) : (si > 0.0 && !K::coinc(F, P0));
                    bool done = false;
                    if (sampleInside) {
                        P q;
                        double tq;
                        if (K::projGue(cv, endPt, candT[nCand - 1], q, tq) == stOk) {
                            first.pt = q;
                            first.u[slot] = beyondP1 ? len : 0.0;
                            first.u[1 - slot] = tq;
                            candS[nCand - 1] = first.u[slot];
                            candT[nCand - 1] = tq;
                            pending = std::fabs(dot(K::xy(q) - p0, N));
                            done = true;
                        }
                    }
                    if (!done) {
                        candS[nCand - 1] = sUse;
                        candT[nCand - 1] = ti;
                        first = S;
                    }
                }
            }
        }
        prevSigned = di;
        prevDist = ai;
        sPrev = si;
    }

    if (got9002 && out.length() - start >= 2) {
        for (int k = out.length() - 1; k > start; --k)
            for (int j = start; j < k; ++j)
                if (isCoinc(out[k].u[1 - slot], out[j].u[1 - slot])) {
                    removeAt(out, k);
                    break;
                }
    }
    if (state == stOverlap) {
        record(first.pt, first.u[slot], first.u[1 - slot], 2, tolP);
        record(R.pt, R.u[slot], R.u[1 - slot], 3, tolP);
    }
    nearMiss = 0;
    if (nmIdx >= 0 && nCand < 40) {
        candS[nCand] = nmS;
        candT[nCand] = t0 + nmIdx * h;
        ++nCand;
        nearMiss = nmIdx != 0 && nmIdx != 30;
    }
    const double delta = (std::fmax(std::fabs(t0), std::fabs(t1)) + 1.0) * kEps;
    Status lastSolve = stIntersFailed;
    for (int k = 0; k < nCand; ++k) {
        double s = candS[k];
        if (B)
            s = std::fmin(std::fmax(s, lo), hi);
        Rec w;
        w.pt = P0;
        w.u[slot] = s;
        w.u[1 - slot] = candT[k];
        w.fl = 0;
        const int ext = (E || (candT[k] > t0 + delta && candT[k] < t1 - delta)) ? 0 : 1;
        lastSolve = refineLnCvPt(P0, D, B ? &len : nullptr, cv, w, slot, 0, &out, E, &h, ext);
    }
    if (out.length() > start) {
        const Status last = nCand > 0 ? lastSolve : (refined ? lastRefine : stOk);
        if (last != stOk)
            nearMiss = 0;
        if (K::closed(cv) && out.length() - start >= 2 && K::coinc(out[out.length() - 1].pt, out[start].pt))
            removeAt(out, out.length() - 1);
        return stOk;
    }
    return stIntersFailed;
}

// Marks tangencies; leaves T and T' of the last record examined.
template <class C>
void markTangents(const Vers2d& D, const C& cv, int slot, double tol, List<typename LnK<C>::Rec>& l, int from,
                  Vect2d& T, Vect2d& TT)
{
    using K = LnK<C>;
    for (int i = from; i < l.length(); ++i) {
        auto& r = l[i];
        if (r.fl != 0 && r.fl != 1)
            continue;
        r.fl = 0;
        if (K::eval(cv, r.u[1 - slot], nullptr, &T, &TT) != stOk)
            continue;
        const double n = T.norm();
        if (n < kEps)
            continue;
        const double c = std::fabs(cross2(T / n, D));
        const double k = std::fabs(cross2(T, TT)) / (n * n * n);
        if (c < 0.1 && c < angTol(tol, k))
            r.fl = 1;
    }
}

template <class C>
Status refineTangent(const typename LnK<C>::P& P0, const Vers2d& D, double len, const C& cv, int slot, int bounded,
                     const Vect2d& T, const Vect2d& TT, List<typename LnK<C>::Rec>& l)
{
    using K = LnK<C>;
    using Rec = typename K::Rec;
    if (l.length() == 0)
        return stIntersFailed;
    Rec last = l[l.length() - 1];
    if (last.fl == 1)
        return stIntersFailed;
    const double tl = T.norm();
    if (tl < 9.5367431640625e-07)
        return stIntersFailed;
    const double kappa = cross2(T, TT) / (tl * tl * tl);
    if (kappa == 0.0)
        return stIntersFailed;
    const Vect2d u = T / tl;
    const Vect2d n = kappa > 0.0 ? Vect2d(-u.y, u.x) : Vect2d(u.y, -u.x);
    const double R2 = std::fabs(2.0 / kappa);
    double ds = dot(n, D) * R2;
    const double c = std::fabs(dot(u, D));
    const double th = c >= 1.0 ? 0.0 : std::acos(c);
    double step = th * R2 / tl;
    const double cap = (K::hi(cv) - K::lo(cv)) / 30.0;
    if (step > cap) {
        ds *= cap / step;
        step = cap;
    }
    double tries[2];
    int nt = 0;
    if (std::fabs(cross2(n, D)) < Geom::angTol()) {
        tries[nt++] = step;
        tries[nt++] = -step;
    } else {
        tries[nt++] = dot(n, D) * dot(u, D) >= 0.0 ? step : -step;
    }
    Status st = stIntersFailed;
    const double scale = std::fabs(step / 2.0);
    for (int k = 0; k < nt; ++k) {
        Rec w;
        w.pt = P0;
        w.u[slot] = last.u[slot] + ds;
        w.u[1 - slot] = last.u[1 - slot] + tries[k];
        w.fl = 0;
        st = refineLnCvPt(P0, D, bounded ? &len : nullptr, cv, w, slot, 0, &l, bounded, &scale, 0);
        if (st == stOk) {
            l[l.length() - 1].fl = 0;
            return stOk;
        }
        if (st == stIntersOverlap && k == nt - 1) {
            Rec& r = l[l.length() - 1];
            r.u[0] = 0.5 * (r.u[0] + w.u[0]);
            r.u[1] = 0.5 * (r.u[1] + w.u[1]);
            const Vect2d m = 0.5 * (K::xy(r.pt) + K::xy(w.pt));
            r.pt = K::make(r.pt, m, std::fmax(K::perr(r.pt), K::perr(w.pt)));
            r.fl = 1;
        }
    }
    return st;
}

template <class Rec>
void sortAlongLine(int slot, List<Rec>& l)
{
    if (slot != 0 || l.length() < 2)
        return;
    const int n = l.length();
    for (int i = 0; i + 1 < n; ++i)
        if (l[i].fl == 2 && l[i + 1].fl == 3 && l[i + 1].u[0] < l[i].u[0]) {
            Rec t = l[i];
            l[i] = l[i + 1];
            l[i + 1] = t;
            l[i].fl = 2;
            l[i + 1].fl = 3;
        }
    // Units: a single record or an overlap pair, compared by the slot-0
    // parameter of the unit's last record.
    auto unitLen = [&](int i) { return (l[i].fl == 2 && i + 1 < n && l[i + 1].fl == 3) ? 2 : 1; };
    auto key = [&](int i) { return l[i + unitLen(i) - 1].u[0]; };
    for (int c = 0; c < n;) {
        for (int o = c + unitLen(c); o < n;) {
            if (key(o) < key(c)) {
                // Exchange the two units, keeping pairs adjacent and in order.
                const int lc = unitLen(c), lo2 = unitLen(o);
                Rec buf[4];
                int m = 0;
                for (int k = 0; k < lo2; ++k) buf[m++] = l[o + k];
                Rec mid[64];
                int mm = 0;
                for (int k = c + lc; k < o && mm < 64; ++k) mid[mm++] = l[k];
                for (int k = 0; k < lc; ++k) buf[m++] = l[c + k];
                int p = c;
                for (int k = 0; k < lo2; ++k) l[p++] = buf[k];
                for (int k = 0; k < mm; ++k) l[p++] = mid[k];
                for (int k = lo2; k < m; ++k) l[p++] = buf[k];
                o = c + unitLen(c);
                continue;
            }
            o += unitLen(o);
        }
        c += unitLen(c);
    }
}

// Points where the line touches the curve without crossing it, which the
// sampling may step over (records already there for the same point are
// kept as they are): the roots of the curve tangent's normal component
// (the extrema of the signed distance from the line) at which that distance
// is within tol, recorded as touches (kind 1). 0 when one was found.
template <class C>
Status touchPoints(const Pt2d& P0, const Vers2d& D, double len, const C& cv, int slot, int bounded, double tol,
                   List<CC2Pt>& out)
{
    using K = LnK<C>;
    const double t0 = K::lo(cv), t1 = K::hi(cv);
    if (!(t1 - t0 < kHuge) || K::degen(cv))
        return stIntersFailed;
    const Vect2d N(-D.y, D.x);
    const Vect2d p0 = K::xy(P0);
    auto slope = [&](double t, double& g) -> bool {
        Pt2d c;
        Vect2d d1;
        if (K::eval(cv, t, &c, &d1, nullptr) != stOk)
            return false;
        g = dot(d1, N);
        return true;
    };
    constexpr int n = 64;
    const double h = (t1 - t0) / n;
    double gPrev = 0.0;
    bool found = false;
    for (int i = 0; i <= n; ++i) {
        const double t = t0 + i * h;
        double g;
        if (!slope(t, g))
            return stNoConvergence;
        if (i > 0 && (g > 0.0) != (gPrev > 0.0)) {
            double tm;
            if (!bisectSignChange(t - h, t, gPrev, slope, tm))
                return stNoConvergence;
            Pt2d c;
            if (K::eval(cv, tm, &c, nullptr, nullptr) != stOk)
                return stNoConvergence;
            const Vect2d w = K::xy(c) - p0;
            const double s = dot(w, D);
            const double ends = (std::fabs(len) + 1.0) * kEps;
            if (std::fabs(dot(w, N)) < tol && (!bounded || (s >= -ends && s <= len + ends))) {
                // A record already there for the same point (a touch is
                // found only to about the square root of tol along the
                // curve); a crossing next to the touch is another point.
                bool known = false;
                for (int q = 0; q < out.length() && !known; ++q)
                    known = std::fabs(out[q].u[1 - slot] - tm) < 1e-5 * (t1 - t0);
                if (!known) {
                    CC2Pt r;
                    r.pt = Pt2d(p0.x + D.x * s, p0.y + D.y * s, tol);
                    r.u[slot] = s;
                    r.u[1 - slot] = tm;
                    r.fl = 1;
                    out.append(r);
                    found = true;
                }
            }
        }
        gPrev = g;
    }
    return found ? stOk : stIntersFailed;
}

template <class C>
Status intLnCvDriver(const Pt2d& P0, const Vers2d& D, double len, const C& cv, int slot, int bounded,
                     List<CC2Pt>& out)
{
    const double tol = std::fmax(P0.error(), LnK<C>::err(cv));
    int nearMiss = 0;
    const int start = out.length();
    Status st = intLnCvCoreT<C>(P0, D, len, cv, slot, bounded ? 0 : 3, 0, tol, out, nearMiss);
    // The sampling may step over a touch, also one next to a crossing.
    if (st == stOk || st == stIntersFailed) {
        const Status tp = touchPoints<C>(P0, D, len, cv, slot, bounded, tol, out);
        if (st != stOk)
            st = tp;
    }
    if (st != stOk)
        return st;
    Vect2d T, TT;
    markTangents<C>(D, cv, slot, tol, out, start, T, TT);
    if (nearMiss)
        refineTangent<C>(P0, D, len, cv, slot, bounded, T, TT, out);
    return stOk;
}

} // namespace

Status intLnCvCore(const Pt2d& P0, const Vers2d& D, double len, const ParamCv2d& cv, int lineSlot, int mode,
                   int strictFoot, double tol, List<CC2Pt>& out, int& nearMiss)
{
    return intLnCvCoreT<ParamCv2d>(P0, D, len, cv, lineSlot, mode, strictFoot, tol, out, nearMiss);
}

Status intLnCvCore(const Pt2d& P0, const Vers2d& D, double len, const LtCv2d& cv, int lineSlot, int mode,
                   int strictFoot, double tol, List<CC2Pt>& out, int& nearMiss)
{
    return intLnCvCoreT<LtCv2d>(P0, D, len, cv, lineSlot, mode, strictFoot, tol, out, nearMiss);
}

Status intLnCvCore(const PtUV& P0, const Vers2d& D, double len, const ParamCvUV& cv, int lineSlot, int mode,
                   int strictFoot, double tol, List<CCUVPt>& out, int& nearMiss)
{
    return intLnCvCoreT<ParamCvUV>(P0, D, len, cv, lineSlot, mode, strictFoot, tol, out, nearMiss);
}

Status intLnCv2d(const Pt2d& P0, const Vers2d& D, double len, const ParamCv2d& cv, int lineSlot, int bounded,
                 List<CC2Pt>& out)
{
    return intLnCvDriver<ParamCv2d>(P0, D, len, cv, lineSlot, bounded, out);
}

Status intLnCvPlanar(const Pt2d& P0, const Vers2d& D, double len, const LtCv2d& cv, int lineSlot, int bounded,
                     List<CC2Pt>& out)
{
    return intLnCvDriver<LtCv2d>(P0, D, len, cv, lineSlot, bounded, out);
}

Status projDirLnCvUV(const PtUV& P0, const Vers2d& D, double len, const ParamCvUV& cv, int axisKind, int lineSlot,
                     int mode, List<CCUVPt>& out, int& nearMiss)
{
    const ParamSrf* s = cv.srf() ? cv.srf() : P0.srf();
    double w = 0.0, g = 1.0;
    if (s) {
        const Box2d box = s->domain();
        if (axisKind == 2) {
            w = 0.3 * (box.du() * std::fabs(D.y) + box.dv() * std::fabs(D.x));
            g = s->minUTanLen() * std::fabs(D.y) + s->minVTanLen() * std::fabs(D.x);
        } else if (axisKind == 1) {
            w = 0.3 * box.du();
            g = s->minUTanLen();
        } else {
            w = 0.3 * box.dv();
            g = s->minVTanLen();
        }
    }
    const double e = std::fmax(cv.error(), P0.error());
    const double tolUV = (s && !(e <= g * w)) ? w : (g > 0.0 ? e / g : e);
    return intLnCvCoreT<ParamCvUV>(P0, D, len, cv, lineSlot, mode, 1, tolUV, out, nearMiss);
}

void markLnCvTangents(const Vers2d& D, const ParamCv2d& cv, int lineSlot, double tol, List<CC2Pt>& l)
{
    Vect2d T, TT;
    markTangents<ParamCv2d>(D, cv, lineSlot, tol, l, 0, T, TT);
}

void sortLnCvInters(int lineSlot, List<CC2Pt>& l) { sortAlongLine(lineSlot, l); }
void sortLnCvInters(int lineSlot, List<CCUVPt>& l) { sortAlongLine(lineSlot, l); }
void sortLnCvInters(int lineSlot, List<CC3Pt>& l) { sortAlongLine(lineSlot, l); }

void markLnCvTangentsUV(const Vers2d& D, const ParamCvUV& cv, int lineSlot, List<CCUVPt>& l, int from, Vect2d& T,
                        Vect2d& TT)
{
    for (int i = from; i < l.length(); ++i) {
        CCUVPt& r = l[i];
        if (r.fl != 0 && r.fl != 1)
            continue;
        r.fl = 0;
        if (cv.evalCore(r.u[1 - lineSlot], nullptr, &T, &TT) != stOk)
            continue;
        const double n2 = T.sqnorm();
        if (n2 >= kEps * kEps && std::fabs(cross2(T / std::sqrt(n2), D)) < Geom::angTol())
            r.fl = 1;
    }
}

Status refineLnCvTangent(const PtUV& P0, const Vers2d& D, double len, const ParamCvUV& cv, int lineSlot,
                         int bounded, const Vect2d& T, const Vect2d& TT, List<CCUVPt>& l)
{
    return refineTangent<ParamCvUV>(P0, D, len, cv, lineSlot, bounded, T, TT, l);
}
