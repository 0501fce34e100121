// Intersection of a straight line (or segment) with a space curve. A planar
// curve whose plane holds the line is intersected in that plane through the
// PlanarCvAs2d adapter, the results polished back in space; otherwise the
// curve is sampled at 31 parameters, and near misses, crossings and
// stretches lying on the line are refined by the line/curve solver.
#include <cfloat>
#include <cmath>

#include "containers/list.h"
#include "kernel/base/box.h"
#include "kernel/base/cc_pt.h"
#include "kernel/base/dbl_e.h"
#include "kernel/base/geom.h"
#include "kernel/base/minimize1d.h"
#include "kernel/base/plane_data.h"
#include "kernel/base/pt2d.h"
#include "kernel/base/vect2d.h"
#include "kernel/base/vect_utils.h"
#include "kernel/geom/param_cv3d.h"
#include "kernel/solvers/lc_solver.h"
#include "kernel/solvers/ln_cv_inters.h"
#include "kernel/solvers/lt_cv2d.h"

namespace {

constexpr double kEps = 2.220446049250313e-12;
constexpr double kHuge = 1.7976931348623157e308;

// The 2D frame of a plane: two coordinates picked for an axis-aligned
// normal, otherwise the plane's reference axes about its point nearest the
// origin.
struct PlaneFrame {
    explicit PlaneFrame(const PlaneData& pl)
    {
        const Vers3d n = pl.normal();
        if (std::fabs(std::fabs(n.z) - 1.0) < kEps) {
            i0 = 0;
            i1 = 1;
        } else if (std::fabs(std::fabs(n.x) - 1.0) < kEps) {
            i0 = 1;
            i1 = 2;
        } else if (std::fabs(std::fabs(n.y) - 1.0) < kEps) {
            i0 = 2;
            i1 = 0;
        } else {
            gk_ref_on_pl(n, X, Y);
            O = Vect3d(-pl.d * n.x, -pl.d * n.y, -pl.d * n.z);
        }
    }
    Pt2d map(const Pt3d& p) const
    {
        if (i0 >= 0)
            return Pt2d(p[i0], p[i1], p.error());
        const Vect3d d = p.vec() - O;
        return Pt2d(dot(d, X), dot(d, Y), p.error());
    }
    Vect2d map(const Vect3d& v) const
    {
        if (i0 >= 0)
            return Vect2d(v[i0], v[i1]);
        return Vect2d(dot(v, X), dot(v, Y));
    }
    int i0 = -1, i1 = -1;
    Vect3d O{0.0, 0.0, 0.0};
    Vers3d X, Y;
};

// A planar space curve seen as a 2D curve of its plane.
class PlanarCvAs2d : public LtCv2d {
public:
    PlanarCvAs2d(const PlaneFrame& f, const ParamCv3d* c) : frame(f), cv(c) {}
    Status eval(double t, Pt2d* p, Vect2d* d1, Vect2d* d2) const override
    {
        Pt3d q;
        Vect3d a, b;
        const Status st = cv->evalCore(t, p ? &q : nullptr, d1 ? &a : nullptr, d2 ? &b : nullptr);
        if (st != stOk)
            return st;
        if (p) *p = frame.map(q);
        if (d1) *d1 = frame.map(a);
        if (d2) *d2 = frame.map(b);
        return stOk;
    }
    double t0() const override { return cv->isIntervInfinite() ? -kHuge : cv->t0(); }
    double t1() const override { return cv->isIntervInfinite() ? kHuge : cv->t1(); }
    double error() const override { return cv->error(); }
    Box2d bBox() const override
    {
        Box3d b;
        cv->getBBox(b);
        Box2d r;
        if (b.x0() > b.x1())
            return r;
        for (int i = 0; i < 8; ++i) {
            const Pt3d c(i & 1 ? b.x1() : b.x0(), i & 2 ? b.y1() : b.y0(), i & 4 ? b.z1() : b.z0(), 0.0);
            r.sum(frame.map(c));
        }
        return r;
    }
    int isClosed() const override { return cv->isClosed(); }
    int isLine() const override { return cv->isLine(); }
    int isDegen() const override { return cv->isDegen(); }
    Status projGue(const Pt2d&, double, Pt2d&, double&) const override { return stProjFailed; }
    TestTIntv isTIn(double t) const override
    {
        Pt3d p;
        cv->evalCore(t, &p, nullptr, nullptr);
        return cv->isTIn(t, p);
    }

private:
    PlaneFrame frame;
    const ParamCv3d* cv;
};

// |offset of C(t) from the line|^2 - d^2 and its derivative.
struct SqDistPtLnMinusD2 : OneVarFuncDer {
    SqDistPtLnMinusD2(const ParamCv3d* c, const Pt3d& p, const Vers3d& dd, double d) : cv(c), P(p), D(dd), d2(d * d) {}
    Status operator()(double t, double& f, double* df) const override
    {
        Pt3d C;
        Vect3d C1;
        if (cv->evalCore(t, &C, df ? &C1 : nullptr, nullptr) != stOk)
            return stNoConvergence;
        const Vect3d v = C - P;
        const Vect3d w = v - D * dot(v, D);
        f = w.sqnorm() - d2;
        if (df)
            *df = 2.0 * dot(C1 - D * dot(C1, D), w);
        return stOk;
    }
    const ParamCv3d* cv;
    Pt3d P;
    Vers3d D;
    double d2;
};

bool segMeetsBox3d(const Pt3d& a, const Pt3d& b, const Box3d& box, double w)
{
    if (box.x0() > box.x1())
        return true;
    double t0 = 0.0, t1 = 1.0;
    const double lo[3] = {box.x0() - w, box.y0() - w, box.z0() - w}, hi[3] = {box.x1() + w, box.y1() + w, box.z1() + w};
    const double p[3] = {a.x, a.y, a.z}, d[3] = {b.x - a.x, b.y - a.y, b.z - a.z};
    for (int k = 0; k < 3; ++k) {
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

void markTangents3d(const Vers3d& D, const ParamCv3d& cv, int slot, double tol, List<CC3Pt>& l, int from)
{
    for (int i = from; i < l.length(); ++i) {
        CC3Pt& r = l[i];
        if (r.fl != 0 && r.fl != 1)
            continue;
        r.fl = 0;
        Vect3d T, TT;
        if (cv.evalCore(r.u[1 - slot], nullptr, &T, &TT) != stOk)
            continue;
        const double n = T.norm();
        if (n < kEps)
            continue;
        const double c2 = cross(T / n, D).sqnorm();
        const double k = cross(T, TT).norm() / (n * n * n);
        const double at = angTol(tol, k);
        if (c2 < 0.010000000000000002 && c2 < at * at)
            r.fl = 1;
    }
}

} // namespace

namespace {

Status intLnCv3dCore(const Pt3d& P, const Vers3d& D, const ParamCv3d& cv, List<CC3Pt>& out, int slot, double len,
                     intersOutMode mode)
{
    const int bounded = mode == iomBoth || mode == iomOne;
    const int start = out.length();
    const Pt3d P1(P.x + len * D.x, P.y + len * D.y, P.z + len * D.z, P.error());
    if (bounded) {
        Box3d box;
        cv.getBBox(box);
        if (!segMeetsBox3d(P, P1, box, std::fmax(P.error(), cv.error())))
            return stIntersFailed;
    }

    // A planar curve with the line in its plane: work in the plane.
    PlaneData pl;
    bool planarPath = false;
    if (cv.isPlanarWithCoef(pl) == ptPlanar) {
        const double dn = dot(D, pl.normal());
        if (!bounded) {
            if (std::fabs(dn) < Geom::angTol()) {
                if (!isPtOnPln(P, pl))
                    return stIntersFailed;
                planarPath = true;
            }
        } else {
            const double e = std::fmax(pl.error(), Zoda::epsP);
            const double s0 = pl.signdist(P), s1 = pl.signdist(P1);
            if (std::fabs(s0) < e && std::fabs(s1) < e)
                planarPath = true;
            else if ((s0 > e && s1 > e) || (s0 < -e && s1 < -e))
                return stIntersFailed;
        }
    }
    if (planarPath) {
        const PlaneFrame fr(pl);
        const PlanarCvAs2d c2(fr, &cv);
        const Pt2d P2 = fr.map(P);
        const Vect2d d2 = fr.map(static_cast<const Vect3d&>(D));
        const double dl = d2.norm();
        const Vers2d V2(d2);
        List<CC2Pt> res;
        const Status st = intLnCvPlanar(P2, V2, dl * len, c2, slot, bounded, res);
        if (st != stOk)
            return st;
        for (int i = 0; i < res.length(); ++i) {
            const CC2Pt& r = res[i];
            if (r.fl == 0 || r.fl == 1) {
                CC3Pt w;
                w.pt = P;
                w.u[slot] = r.u[slot] / (dl > 0.0 ? dl : 1.0);
                w.u[1 - slot] = r.u[1 - slot];
                w.fl = 0;
                const double h = (c2.t1() - c2.t0()) / 30.0;
                const int before = out.length();
                if (refineLnCvPt(P, D, bounded ? &len : nullptr, cv, w, slot, 0, &out, bounded, &h, 0) != stOk) {
                    while (out.length() > start)
                        out.removeLast();
                    break;
                }
                if (out.length() > before)
                    out[out.length() - 1].fl = r.fl;
            } else {
                CC3Pt w;
                const double s = r.u[slot] / (dl > 0.0 ? dl : 1.0);
                w.pt = Pt3d(P.x + s * D.x, P.y + s * D.y, P.z + s * D.z, std::fmax(P.error(), cv.error()));
                w.u[slot] = s;
                w.u[1 - slot] = r.u[1 - slot];
                w.fl = r.fl;
                out.append(w);
            }
        }
        if (out.length() > start)
            return stOk;
    }

    const double tol = std::fmax(P.error(), cv.error());
    if (bounded && len < tol) {
        if (cv.isDegen())
            return stNoSolution;
        double t;
        Pt3d Q;
        const int on = bounded ? cv.isPtOn(P, t, Q, nullptr) : cv.isPtOnExt(P, t);
        if (!on)
            return stIntersFailed;
        CC3Pt r;
        r.pt = P;
        r.pt.error(tol);
        r.u[slot] = 0.0;
        r.u[1 - slot] = t;
        r.fl = 0;
        out.append(r);
        return stOk;
    }
    const double t0 = cv.isIntervInfinite() ? -kHuge : cv.t0(), t1 = cv.isIntervInfinite() ? kHuge : cv.t1();
    if (cv.isDegen()) {
        Pt3d Q;
        if (cv.evalCore(t0, &Q, nullptr, nullptr) != stOk)
            return stIntersFailed;
        double s;
        const double d2 = gkSqDisAndPrjPtLn(P, D, Q, s);
        if (d2 >= tol * tol || (bounded && (s < -tol || s > len + tol)))
            return stIntersFailed;
        CC3Pt r;
        r.pt = Q;
        r.pt.error(tol);
        r.u[slot] = s;
        r.u[1 - slot] = t0;
        r.fl = 0;
        out.append(r);
        return stOk;
    }

    // Sampling.
    const double h = (t1 - t0) / 30.0;
    Pt3d C[31];
    double Lp = 0.0;
    for (int i = 0; i <= 30; ++i) {
        if (cv.evalCore(t0 + i * h, &C[i], nullptr, nullptr) != stOk)
            return stIntersFailed;
        if (i > 0)
            Lp += (C[i] - C[i - 1]).norm();
    }
    double wlo = -kHuge, whi = kHuge, lo = -kHuge, hi = kHuge;
    if (bounded) {
        wlo = std::fmin(0.4 * len - Lp / 60.0, -0.1 * len);
        whi = std::fmax(0.6 * len + Lp / 60.0, 1.1 * len);
        lo = -(std::fabs(len) + 1.0) * kEps;
        hi = len + (std::fabs(len) + 1.0) * kEps;
    }
    auto inWindow = [&](double s) { return !bounded || (s >= wlo && s <= whi); };
    double candS[40], candT[40];
    int nCand = 0;
    auto addCand = [&](double s, double t) {
        if (nCand < 40) {
            candS[nCand] = s;
            candT[nCand] = t;
            ++nCand;
        }
    };
    enum { none, single, overlap } state = none;
    bool descending = true;
    double prev = kHuge;
    CC3Pt first, last;
    auto makeRec = [&](double s, double t) {
        CC3Pt r;
        r.pt = Pt3d(P.x + s * D.x, P.y + s * D.y, P.z + s * D.z, tol);
        r.u[slot] = s;
        r.u[1 - slot] = t;
        r.fl = 0;
        return r;
    };
    auto closeRun = [&](bool sampleAfterOff) {
        const SqDistPtLnMinusD2 f(&cv, P, D, 0.5 * tol);
        double root;
        const double tf = first.u[1 - slot];
        if (!isCoinc(tf, t0) && gkRtSafe(tf - h, tf, f, root) == stOk) {
            Pt3d Q;
            cv.evalCore(root, &Q, nullptr, nullptr);
            first.u[1 - slot] = root;
            first.u[slot] = dot(Q - P, D);
            first.pt = Q;
        }
        const double tl = last.u[1 - slot];
        if (sampleAfterOff && gkRtSafe(tl, tl + h, f, root) == stOk) {
            Pt3d Q;
            cv.evalCore(root, &Q, nullptr, nullptr);
            last.u[1 - slot] = root;
            last.u[slot] = dot(Q - P, D);
            last.pt = Q;
        }
        first.fl = 2;
        last.fl = 3;
        first.pt.error(tol);
        last.pt.error(tol);
        out.append(first);
        out.append(last);
    };
    for (int i = 0; i <= 30; ++i) {
        double s;
        const double di = gkSqDisAndPrjPtLn(P, D, C[i], s);
        const double ti = t0 + i * h;
        bool onLine = di < tol * tol;
        if (onLine && bounded && (s < lo || s > hi)) {
            const bool below = s < lo;
            const Pt3d& E = below ? P : P1;
            if (state == none) {
                const Pt3d F(P.x + s * D.x, P.y + s * D.y, P.z + s * D.z, P.error());
                if (!(F == E))
                    onLine = false;
            } else if (below ? first.u[slot] > lo : first.u[slot] < hi) {
                double tq;
                Pt3d Q;
                if (cv.projGue(E, t0 + (i - 0.5) * h, Q, tq) == stOk)
                    last = makeRec(below ? 0.0 : len, tq);
                if (state == overlap)
                    closeRun(false);
                state = none;
                prev = di;
                continue;
            }
        }
        if (!onLine) {
            if (state == overlap) {
                closeRun(true);
                state = none;
            } else {
                if (di <= prev) {
                    descending = true;
                    if (i == 30 && inWindow(s))
                        addCand(s, t1);
                } else if (descending) {
                    descending = false;
                    double sp;
                    gkSqDisAndPrjPtLn(P, D, C[i - 1], sp);
                    if (inWindow(sp))
                        addCand(sp, t0 + (i - 1) * h);
                }
                state = none;
            }
            prev = di;
            continue;
        }
        // A sample on the line is no local minimum of an approach.
        descending = false;
        const CC3Pt R = makeRec(s, ti);
        if (state == none) {
            first = R;
            last = R;
            addCand(s, ti);
            state = single;
        } else if (state == single) {
            const double tm = 0.5 * (candT[nCand - 1] + ti);
            Pt3d M;
            Vect3d Tm;
            cv.evalCore(tm, &M, &Tm, nullptr);
            double sm;
            if (gkSqDisAndPrjPtLn(P, D, M, sm) >= tol * tol) {
                addCand(s, ti);
            } else if (!Tm.isZero(Zoda::erBP) && !isParal(Tm, D, Geom::angTol())) {
                double sl;
                const double dl = gkSqDisAndPrjPtLn(P, D, C[i - 1], sl);
                if (di < dl) {
                    candS[nCand - 1] = s;
                    candT[nCand - 1] = ti;
                }
            } else if (!bounded || (first.u[slot] > lo && first.u[slot] < hi)) {
                --nCand;
                state = overlap;
                last = R;
            } else {
                addCand(s, ti);
            }
        } else {
            last = R;
        }
        prev = di;
    }
    if (state == overlap)
        closeRun(false);

    const double delta = (std::fmax(std::fabs(t0), std::fabs(t1)) + 1.0) * kEps;
    for (int k = 0; k < nCand; ++k) {
        CC3Pt w;
        w.pt = P;
        w.u[slot] = bounded ? std::fmin(std::fmax(candS[k], lo), hi) : candS[k];
        w.u[1 - slot] = candT[k];
        w.fl = 0;
        const int ext = (!bounded && !(candT[k] > t0 + delta && candT[k] < t1 - delta)) ? 1 : 0;
        refineLnCvPt(P, D, bounded ? &len : nullptr, cv, w, slot, 0, &out, bounded, &h, ext);
    }
    if (out.length() > start) {
        if (cv.isClosed() && out.length() - start >= 2 && out[out.length() - 1].pt == out[start].pt)
            out.removeLast();
        markTangents3d(D, cv, slot, tol, out, start);
        return stOk;
    }
    return stIntersFailed;
}

// The crossings the sampling may step over where the curve meets the line at
// a steep angle between two samples: the local minima of the distance from
// the line along the curve (sign changes of its derivative) at which that
// distance is within the tolerance, each added unless already recorded.
// Whether one was added.
bool closestApproaches(const Pt3d& P, const Vers3d& D, const ParamCv3d& cv, List<CC3Pt>& out, int slot, double len,
                       int bounded, int start)
{
    if (cv.isIntervInfinite() || cv.isDegen())
        return false;
    const double t0 = cv.t0(), t1 = cv.t1();
    const double tol = std::fmax(P.error(), cv.error());
    const Vect3d d(D);
    auto perp = [&](const Pt3d& c) {
        const Vect3d w = c - P;
        return w - d * dot(w, d);
    };
    auto slope = [&](double t, double& g) -> bool {
        Pt3d c;
        Vect3d d1;
        if (cv.evalCore(t, &c, &d1, nullptr) != stOk)
            return false;
        g = dot(perp(c), d1);
        return true;
    };
    constexpr int n = 90;
    const double h = (t1 - t0) / n;
    bool added = false;
    double gPrev = 0.0;
    for (int i = 0; i <= n; ++i) {
        const double t = t0 + i * h;
        double g;
        if (!slope(t, g))
            return added;
        if (i > 0 && gPrev < 0.0 && g >= 0.0) {
            double tm;
            if (!bisectSignChange(t - h, t, gPrev, slope, tm))
                return added;
            Pt3d c;
            if (cv.evalCore(tm, &c, nullptr, nullptr) != stOk)
                return added;
            const double sl = dot(c - P, d);
            const double ends = (std::fabs(len) + 1.0) * kEps;
            if (perp(c).norm() < tol && (!bounded || (sl >= -ends && sl <= len + ends))) {
                bool known = false;
                for (int q = start; q < out.length() && !known; ++q)
                    known = std::fabs(out[q].u[1 - slot] - tm) < 1e-9 * (t1 - t0) ||
                            (out[q].fl == 2 && tm >= out[q].u[1 - slot] - 1e-9 && q + 1 < out.length() &&
                             tm <= out[q + 1].u[1 - slot] + 1e-9);
                if (!known) {
                    CC3Pt r;
                    r.pt = Pt3d(P.x + sl * D.x, P.y + sl * D.y, P.z + sl * D.z, tol);
                    r.u[slot] = sl;
                    r.u[1 - slot] = tm;
                    r.fl = 0;
                    out.append(r);
                    added = true;
                }
            }
        }
        gPrev = g;
    }
    return added;
}

} // namespace

Status gkIntLnCv3d(const Pt3d& P, const Vers3d& D, const ParamCv3d& cv, List<CC3Pt>& out, int slot, double len,
                   intersOutMode mode)
{
    const int start = out.length();
    Status st = intLnCv3dCore(P, D, cv, out, slot, len, mode);
    if (st != stOk && st != stIntersFailed)
        return st;
    const int bounded = mode == iomBoth || mode == iomOne;
    if (closestApproaches(P, D, cv, out, slot, len, bounded, start))
        st = stOk;
    return st;
}
