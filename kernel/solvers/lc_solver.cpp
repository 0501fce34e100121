#include "kernel/solvers/lc_solver.h"

#include <cfloat>
#include <cmath>

#include "containers/list.h"
#include "kernel/base/cc_pt.h"
#include "kernel/base/dbl_e.h"
#include "kernel/base/line_inters.h"
#include "kernel/base/pt2d.h"
#include "kernel/base/pt3d.h"
#include "kernel/base/pt_uv.h"
#include "kernel/base/scalar.h"
#include "kernel/base/vect2d.h"
#include "kernel/base/vect3d.h"
#include "kernel/base/vect_utils.h"
#include "kernel/geom/param_cv2d.h"
#include "kernel/geom/param_cv3d.h"
#include "kernel/geom/param_cv_uv.h"
#include "kernel/solvers/lt_cv2d.h"

namespace {

inline double cross2(const Vect2d& a, const Vect2d& b) { return a.x * b.y - a.y * b.x; }

// What the solver needs of each instance: points, curve evaluation, the
// tangent-line step and the coincidence test.
template <class C> struct LcKind;

struct Lc2dBase {
    using P = Pt2d;
    using D = Vers2d;
    using V = Vect2d;
    using Rec = CC2Pt;
    static P along(const P& p, const D& d, double s) { return P(p.x + s * d.x, p.y + s * d.y, p.error()); }
    static double sq(const P& a, const P& b) { return sqdist(a, b); }
    static double relSize(const P& p) { return std::fmax(std::fabs(p.x), std::fabs(p.y)) + 1.0; }
    static bool within(const P& a, const P& b)
    {
        const double e = std::fmax(a.error(), b.error());
        return sqdist(a, b) < e * e;
    }
    static double sine(const D& d, const V& v)
    {
        const double n = v.norm();
        return n > 0.0 ? std::fabs(cross2(d, v)) / n : 1.0;
    }
    static bool isZero(const V& v, double tol) { return v.isZero(tol) != 0; }
    static double along(const V& v, const D& d) { return dot(v, d); }
    static Status step(const P& pl, const D& d, const P& c, const V& dc, double& ds, double& dt)
    {
        return intInfLnLn2d(pl, d, c, dc, ds, dt);
    }
    static void writePt(Rec& r, const P& m, double tol)
    {
        r.pt = m;
        r.pt.error(tol);
    }
    static double ilcg(const P& p, const D& d, const P& c) { return cross2(c - p, d) * cross2(c - p, d); }
};

template <> struct LcKind<ParamCv2d> : Lc2dBase {
    static Status eval(const ParamCv2d& c, double t, P* p, V* d1) { return c.evalCore(t, p, d1, nullptr); }
    static double tol(const ParamCv2d& c) { return c.error(); }
    static Status projGue(const ParamCv2d& c, const P& q, double g, P& r, double& t) { return c.projGue(q, g, r, t); }
};

template <> struct LcKind<LtCv2d> : Lc2dBase {
    static Status eval(const LtCv2d& c, double t, P* p, V* d1) { return c.eval(t, p, d1, nullptr); }
    static double tol(const LtCv2d& c) { return c.error(); }
    static Status projGue(const LtCv2d& c, const P& q, double g, P& r, double& t) { return c.projGue(q, g, r, t); }
};

template <> struct LcKind<ParamCvUV> {
    using P = PtUV;
    using D = Vers2d;
    using V = Vect2d;
    using Rec = CCUVPt;
    static P along(const P& p, const D& d, double s) { return PtUV(p.u() + s * d.x, p.v() + s * d.y, p.srf(), p.error()); }
    static double sq(const P& a, const P& b) { return sqdist(a, b); }
    static double relSize(const P& p) { return std::fmax(std::fabs(p.u()), std::fabs(p.v())) + 1.0; }
    static bool within(const P& a, const P& b) { return isCoinc(a, b, std::fmax(a.error(), b.error())) != 0; }
    static double sine(const D& d, const V& v)
    {
        const double n = v.norm();
        return n > 0.0 ? std::fabs(cross2(d, v)) / n : 1.0;
    }
    static bool isZero(const V& v, double tol) { return v.isZero(tol) != 0; }
    static double along(const V& v, const D& d) { return dot(v, d); }
    static Status step(const P& pl, const D& d, const P& c, const V& dc, double& ds, double& dt)
    {
        return intInfLnLn2d(pl.pt2d(), d, c.pt2d(), dc, ds, dt);
    }
    static void writePt(Rec& r, const P& m, double tol)
    {
        r.pt = m;
        r.pt.error(tol);
    }
    static double ilcg(const P& p, const D& d, const P& c) { return cross2(c - p, d) * cross2(c - p, d); }
    static Status eval(const ParamCvUV& c, double t, P* p, V* d1) { return c.evalCore(t, p, d1, nullptr); }
    static double tol(const ParamCvUV& c) { return c.error(); }
    static Status projGue(const ParamCvUV& c, const P& q, double g, P& r, double& t) { return c.projGue(q, g, r, t); }
};

template <> struct LcKind<ParamCv3d> {
    using P = Pt3d;
    using D = Vers3d;
    using V = Vect3d;
    using Rec = CC3Pt;
    static P along(const P& p, const D& d, double s) { return P(p.x + s * d.x, p.y + s * d.y, p.z + s * d.z, p.error()); }
    static double sq(const P& a, const P& b) { return sqdist(a, b); }
    static double relSize(const P& p) { return maxabs(p.x, p.y, p.z) + 1.0; }
    static bool within(const P& a, const P& b)
    {
        const double e = std::fmax(a.error(), b.error());
        return sqdist(a, b) < e * e;
    }
    static double sine(const D& d, const V& v)
    {
        const double n = v.norm();
        return n > 0.0 ? cross(d, v).norm() / n : 1.0;
    }
    static bool isZero(const V& v, double tol) { return v.isZero(tol) != 0; }
    static double along(const V& v, const D& d) { return dot(v, d); }
    static Status step(const P& pl, const D& d, const P& c, const V& dc, double& ds, double& dt)
    {
        // Closest points of the two tangent lines; skew lines are an
        // ordinary step.
        const Status st = gk_int_unl_lines(pl, d, c, dc, ds, dt);
        return st == stIntersFailed ? stOk : st;
    }
    static void writePt(Rec& r, const P& m, double tol)
    {
        r.pt = m;
        r.pt.error(tol);
    }
    static double ilcg(const P& p, const D& d, const P& c) { return gkSqDisPtLn(p, d, c); }
    static Status eval(const ParamCv3d& c, double t, P* p, V* d1) { return c.evalCore(t, p, d1, nullptr); }
    static double tol(const ParamCv3d& c) { return c.error(); }
    static Status projGue(const ParamCv3d& c, const P& q, double g, P& r, double& t) { return c.projGue(q, g, r, t); }
};

template <class C> double lcLo(const C& c) { return c.t0(); }
template <class C> double lcHi(const C& c) { return c.t1(); }

// Whether s lies on the segment [0, len]; the ends widen once, lazily, by
// the relative precision of the line's points.
template <class K>
int lnParCheck(const typename K::P& P, const typename K::D& V, double& lower, double& upper, double s, double len)
{
    if (s < lower) {
        if (lower != 0.0)
            return 1;
        lower = -1.5 * K::relSize(P) * Zoda::epsP;
        return s < lower ? 1 : 0;
    }
    if (s > upper) {
        if (upper != len)
            return 2;
        const typename K::P E = K::along(P, V, len);
        const double g = std::fmax(len, K::relSize(E) - 1.0);
        upper = len + 1.5 * (std::fabs(g) + 1.0) * Zoda::epsP;
        return s > upper ? 2 : 0;
    }
    return 0;
}

// Whether t lies in the curve's interval [lo, hi]; the ends widen once,
// lazily, by the relative precision of the end points.
template <class K, class C>
int cvParCheck(const C& cv, double& lower, double& upper, double t, double lo, double hi)
{
    auto widen = [&](double e) {
        typename K::P q;
        typename K::V d;
        double w = (std::fabs(e) + 1.0) * Zoda::epsP;
        if (K::eval(cv, e, &q, &d) == stOk)
            w = std::fmax(w, K::relSize(q) * Zoda::epsP * d.norm());
        return w;
    };
    if (t < lower) {
        if (lower != lo)
            return 1;
        lower = lo - widen(lo);
        return t < lower ? 1 : 0;
    }
    if (t > upper) {
        if (upper != hi)
            return 2;
        upper = hi + widen(hi);
        return t > upper ? 2 : 0;
    }
    return 0;
}

template <class CvT>
Status refine(const typename LcKind<CvT>::P& P, const typename LcKind<CvT>::D& V, const double* len, const CvT& cv,
              typename LcKind<CvT>::Rec& rec, int index, List<typename LcKind<CvT>::Rec>* list, int curveBounded,
              const double* maxStep, int deferLimit)
{
    using K = LcKind<CvT>;
    using Pt = typename K::P;
    using Vec = typename K::V;

    const int ci = 1 - index;
    double s = rec.u[index];
    double t = rec.u[ci];
    const bool lineBounded = len != nullptr;
    const double L = lineBounded ? *len : 1.0;
    const double lo = lcLo(cv), hi = lcHi(cv);
    const double range = hi - lo;
    const bool finiteRange = std::isfinite(range);
    const double extLo = finiteRange ? lo - 6.0 * range : -DBL_MAX;
    const double extHi = finiteRange ? hi + 6.0 * range : DBL_MAX;
    const double tol = std::fmax(K::tol(cv), P.error());
    double lnLo = 0.0, lnHi = L, cvLo = lo, cvHi = hi;
    int lineClamp = 0, curveClamp = 0;
    const int maxClamp = curveBounded ? 2 : 7;
    double ds = finiteRange ? range / 15.0 : 1.0;
    double walk = 1.0;
    int parCount = 0;
    double best = DBL_MAX;
    bool found = false;
    double fRef = 0.0, stall = 0.0, fPrev = 0.0;
    const double winLine = 0.3 * L, winCv = 0.3 * range, mergeR = 1000.0 * tol;
    bool listCheck = list && list->length() > 0;

    Pt PL, C, prevPL, prevC;
    Vec D, Dprev;

    auto stayPut = [](const Pt& q, const Pt& r) {
        const double e = K::relSize(q) * Zoda::epsP;
        return K::sq(q, r) < e * e;
    };
    auto writeRec = [&](const Pt& a, const Pt& b, double ss, double tt) {
        K::writePt(rec, midPt(a, b), tol);
        rec.u[index] = ss;
        rec.u[ci] = tt;
        found = true;
    };
    auto finish = [&]() -> Status {
        if (!found)
            return stIntersFailed;
        if (list)
            list->append(rec);
        return stOk;
    };

    // Minimises the distance of the curve from the line near t; every path
    // ends the iteration.
    auto fallback = [&]() -> Status {
        double a = t;
        double b = t + (finiteRange ? std::fmax(std::fabs(lo), std::fabs(hi)) + 1.0 : std::fabs(t) + 1.0) * Zoda::erBP;
        double c = 0.0, fa, fb, fc;
        const ILCGFunc<Pt, typename K::D, CvT> func(P, V, &cv);
        if (gkBracketMin(a, b, c, fa, fb, fc, func, nullptr) != stOk)
            return finish();
        double tm = t;
        gkBrent(a, b, c, func, Zoda::epsP, tm);
        t = tm;
        if (K::eval(cv, t, &C, nullptr) != stOk)
            return finish();
        s = K::along(C - P, V);
        PL = K::along(P, V, s);
        if (!K::within(PL, C))
            return finish();
        bool endHeld = false;
        if ((curveBounded || t < extLo || t > extHi) && cvParCheck<K>(cv, cvLo, cvHi, t, lo, hi) != 0) {
            if (found)
                return finish();
            t = t < lo ? lo : hi;
            if (K::eval(cv, t, &C, nullptr) != stOk)
                return finish();
            endHeld = true;
        }
        if (!lineBounded || lnParCheck<K>(P, V, lnLo, lnHi, s, L) == 0) {
            bool snap = false;
            double q = 0.0;
            if (s < 0.001 * L) {
                snap = true;
                q = 0.0;
            } else if (s > 0.999 * L) {
                snap = true;
                q = L;
            }
            if (snap) {
                const Pt Q = K::along(P, V, q);
                Pt R;
                double tR;
                if (K::projGue(cv, Q, t, R, tR) == stOk && K::sq(Q, R) < K::sq(PL, C)) {
                    s = q;
                    t = tR;
                    PL = Q;
                    C = R;
                }
            }
            if (endHeld && !K::within(PL, C)) {
                found = false;
                return finish();
            }
        } else {
            if (found)
                return finish();
            s = s < 0.0 ? 0.0 : L;
            PL = K::along(P, V, s);
            if (!K::within(PL, C)) {
                found = false;
                return finish();
            }
        }
        writeRec(PL, C, s, t);
        return finish();
    };

    for (int i = 0; i < 15; ++i) {
        if (lineClamp == 0)
            PL = K::along(P, V, s);
        if (curveClamp == 0)
            K::eval(cv, t, &C, &D);
        if (i > 0 && stayPut(PL, prevPL) && stayPut(C, prevC))
            return finish();
        const double f = K::sq(PL, C);

        if (f >= best && found) {
            if (Dprev.sqnorm() >= tol * tol && K::sine(V, Dprev) >= 0.005)
                return finish();
            t = rec.u[ci];
            return fallback();
        }
        if (f < best && K::within(PL, C) && (!lineBounded || lnParCheck<K>(P, V, lnLo, lnHi, s, L) == 0) &&
            (!curveBounded || cvParCheck<K>(cv, cvLo, cvHi, t, lo, hi) == 0)) {
            const Pt M = midPt(PL, C);
            if (listCheck) {
                for (int k = list->length() - 1; k >= 0; --k) {
                    const typename K::Rec& r = (*list)[k];
                    const double rad = std::fmax(mergeR, K::relSize(r.pt) * 1e-5);
                    if (std::fabs(s - r.u[index]) < winLine && std::fabs(t - r.u[ci]) < winCv &&
                        K::sq(M, r.pt) < rad * rad) {
                        const double sm = (s + r.u[index]) / 2.0, tm = (t + r.u[ci]) / 2.0;
                        Pt cm;
                        if (K::eval(cv, tm, &cm, nullptr) == stOk && K::within(K::along(P, V, sm), cm)) {
                            K::writePt(rec, M, tol);
                            rec.u[index] = s;
                            rec.u[ci] = t;
                            return stIntersOverlap;
                        }
                    }
                }
                listCheck = false;
            }
            const bool converged = found && stayPut(M, rec.pt);
            writeRec(PL, C, s, t);
            if (converged)
                return finish();
            best = f;
        }

        if (i == 0) {
            fRef = f;
        } else if (i == 2) {
            if (f >= fRef)
                return finish();
            fRef = f;
        } else if (i == 4) {
            if (f > 0.95 * fRef)
                return finish();
            const double e = K::relSize(C) * Zoda::erBP;
            stall = e * e;
        } else if (i > 4) {
            if (std::fabs(f - fPrev) < stall && (K::isZero(D, tol) || K::sine(V, D) < 0.005))
                return fallback();
        }

        const double tStart = t;
        double dsN = 0.0, dt = 0.0;
        const Status st = K::step(PL, V, C, D, dsN, dt);
        if (st != stOk) {
            // Parallel tangent lines: walk along the line.
            if (found && stayPut(PL, C))
                return finish();
            if (++parCount > 10)
                return finish();
            if (parCount >= 2 && f > fPrev)
                ds = -0.5 * ds;
            s += walk * ds;
            if (lineBounded && (s < 0.0 || s > L)) {
                walk = -walk;
                s += 2.0 * walk * ds;
            }
        } else {
            walk = 1.0;
            parCount = 0;
            if (maxStep) {
                if (deferLimit && ((isCoinc(t, lo) && dt > 0.0) || (isCoinc(t, hi) && dt < 0.0)))
                    deferLimit = 0;
                if (!deferLimit && std::fabs(dt) > *maxStep) {
                    const double k = *maxStep / std::fabs(dt);
                    dsN *= k;
                    dt *= k;
                }
            }
            s += dsN;
            t += dt;
            ds = dsN;
        }
        prevPL = PL;
        prevC = C;

        if (lineBounded) {
            const int r = lnParCheck<K>(P, V, lnLo, lnHi, s, L);
            if (r == 0) {
                lineClamp = 0;
            } else {
                if (++lineClamp > maxClamp)
                    return finish();
                const double over = r == 1 ? -s : s - L;
                s = r == 1 ? 0.0 : L;
                PL = K::along(P, V, s);
                const double dd = D.sqnorm();
                if (found || lineClamp < maxClamp || over >= 0.01 * range) {
                    if (dd > 0.0)
                        t = tStart + dot(D, PL - C) / dd;
                } else {
                    Pt R;
                    double tR;
                    if (K::projGue(cv, PL, t, R, tR) == stOk) {
                        C = R;
                        t = tR;
                    }
                }
            }
        }
        if (curveBounded || t < extLo || t > extHi) {
            const int r = cvParCheck<K>(cv, cvLo, cvHi, t, lo, hi);
            if (r == 0) {
                curveClamp = 0;
            } else {
                if (++curveClamp > maxClamp)
                    return finish();
                const double e = r == 1 ? lo : hi;
                if (curveBounded || (curveClamp == 1 && !isCoinc(tStart, e)))
                    t = e;
                else
                    t = r == 1 ? extLo : extHi;
                K::eval(cv, t, &C, &D);
                s = K::along(C - P, V);
                PL = K::along(P, V, s);
                if (lineBounded) {
                    const int rl = lnParCheck<K>(P, V, lnLo, lnHi, s, L);
                    if (rl != 0) {
                        if (++lineClamp > maxClamp)
                            return finish();
                        s = rl == 1 ? 0.0 : L;
                        PL = K::along(P, V, s);
                    }
                }
            }
        }
        Dprev = D;
        fPrev = f;
    }
    return finish();
}

template <class CvT>
Status projDirGue(const typename LcKind<CvT>::P& P, const typename LcKind<CvT>::D& dir, const CvT& cv, double guess,
                  typename LcKind<CvT>::P& Q, double& t)
{
    using K = LcKind<CvT>;
    typename K::P c;
    if (K::eval(cv, guess, &c, nullptr) != stOk)
        return stProjFailed;
    typename K::Rec rec;
    rec.pt = c;
    rec.u[0] = K::along(c - P, dir);
    rec.u[1] = guess;
    if (refine<CvT>(P, dir, nullptr, cv, rec, 0, nullptr, 1, nullptr, 0) != stOk)
        return stProjFailed;
    t = rec.u[1];
    Q = rec.pt;
    return stOk;
}

}  // namespace

template <class P, class D, class C>
double ILCGFunc<P, D, C>::operator()(double t) const
{
    using K = LcKind<C>;
    P c;
    if (K::eval(*cv, t, &c, nullptr) != stOk)
        return DBL_MAX;
    return K::ilcg(pt, dir, c);
}

template struct ILCGFunc<Pt2d, Vers2d, ParamCv2d>;
template struct ILCGFunc<Pt2d, Vers2d, LtCv2d>;
template struct ILCGFunc<PtUV, Vers2d, ParamCvUV>;
template struct ILCGFunc<Pt3d, Vers3d, ParamCv3d>;

Status refineLnCvPt(const Pt2d& P, const Vers2d& V, const double* len, const ParamCv2d& cv, CC2Pt& rec,
                    int index, int, List<CC2Pt>* list, int curveBounded, const double* maxStep, int deferLimit)
{
    return refine<ParamCv2d>(P, V, len, cv, rec, index, list, curveBounded, maxStep, deferLimit);
}

Status refineLnCvPt(const Pt2d& P, const Vers2d& V, const double* len, const LtCv2d& cv, CC2Pt& rec, int index,
                    int, List<CC2Pt>* list, int curveBounded, const double* maxStep, int deferLimit)
{
    return refine<LtCv2d>(P, V, len, cv, rec, index, list, curveBounded, maxStep, deferLimit);
}

Status refineLnCvPt(const PtUV& P, const Vers2d& V, const double* len, const ParamCvUV& cv, CCUVPt& rec,
                    int index, int, List<CCUVPt>* list, int curveBounded, const double* maxStep, int deferLimit)
{
    return refine<ParamCvUV>(P, V, len, cv, rec, index, list, curveBounded, maxStep, deferLimit);
}

Status refineLnCvPt(const Pt3d& P, const Vers3d& V, const double* len, const ParamCv3d& cv, CC3Pt& rec,
                    int index, int, List<CC3Pt>* list, int curveBounded, const double* maxStep, int deferLimit)
{
    return refine<ParamCv3d>(P, V, len, cv, rec, index, list, curveBounded, maxStep, deferLimit);
}

Status projDirGueLnCv(const Pt3d& P, const Vers3d& dir, const ParamCv3d& cv, double guess, Pt3d& Q, double& t)
{
    return projDirGue<ParamCv3d>(P, dir, cv, guess, Q, t);
}

Status projDirGueLnCv(const Pt2d& P, const Vers2d& dir, const ParamCv2d& cv, double guess, Pt2d& Q, double& t)
{
    return projDirGue<ParamCv2d>(P, dir, cv, guess, Q, t);
}

Status projDirGueLnCv(const PtUV& P, const Vers2d& dir, const ParamCvUV& cv, double guess, PtUV& Q, double& t)
{
    return projDirGue<ParamCvUV>(P, dir, cv, guess, Q, t);
}
