// The plane section of a space curve: the points where it crosses or
// touches the plane and the pieces where it lies in it, found by sampling
// the signed distance and refining every event with a one-variable solver.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

#include "core/containers/list.h"
#include "kernel/base/csi_pt.h"
#include "kernel/base/minimize1d.h"
#include "kernel/base/plane_data.h"
#include "kernel/geom/param_cv3d.h"

namespace {

// The signed distance of the curve point at t and its derivative.
struct XSectFunc : OneVarFuncDer {
    XSectFunc(const ParamCv3d* c, const PlaneData* p) : cv(c), pl(p) {}
    Status operator()(double t, double& f, double* df) const override
    {
        Pt3d P;
        Vect3d d1;
        if (cv->evalCore(t, &P, df ? &d1 : nullptr, nullptr) != stOk) return stNoConvergence;
        f = pl->signdist(P);
        if (df) *df = dot(pl->normal(), d1);
        return stOk;
    }
    const ParamCv3d* cv;
    const PlaneData* pl;
};

// |signed distance| for the minimiser; a failed evaluation is the largest
// double, never a minimum.
struct CPlIGFunc : OneVarFunc {
    CPlIGFunc(const ParamCv3d* c, const PlaneData* p) : cv(c), pl(p) {}
    double operator()(double t) const override
    {
        Pt3d P;
        if (cv->evalCore(t, &P, nullptr, nullptr) != stOk) return DBL_MAX;
        return std::fabs(pl->signdist(P));
    }
    const ParamCv3d* cv;
    const PlaneData* pl;
};

struct Section {
    const ParamCv3d& cv;
    const PlaneData& pl;
    double tol;
    List<CSIPt>& out;

    // The record at t, moved half its signed distance onto the plane.
    bool point(double t, int fl, CSIPt& p) const
    {
        Pt3d P;
        if (cv.evalCore(t, &P, nullptr, nullptr) != stOk) return false;
        const double d = pl.signdist(P);
        P -= pl.normal() * (0.5 * d);
        p = CSIPt();
        p.pt = Pt3d(P.x, P.y, P.z, tol);
        p.t = t;
        p.fl = fl;
        return true;
    }

    // The crossing between two samples of opposite sign.
    bool bracket(double ta, double tb, double fa, double fb, double& t) const
    {
        XSectFunc f(&cv, &pl);
        double root = 0.0;
        if (gkRtSafe(ta, tb, f, root, &fa, &fb) != stOk) return false;
        t = root;
        return true;
    }

    // The nearest approach to the plane in [a, b] (minimum of |d|) with its
    // signed distance.
    double nearest(double a, double m, double b, double& t) const
    {
        CPlIGFunc g(&cv, &pl);
        gkBrent(a, m, b, g, 1e-12, t);
        Pt3d P;
        if (cv.evalCore(t, &P, nullptr, nullptr) != stOk) return DBL_MAX;
        return pl.signdist(P);
    }

    // Whether the curve touches the plane at t: tangent along the plane.
    int tangent(double t) const
    {
        Pt3d P;
        Vect3d d1;
        if (cv.evalCore(t, &P, &d1, nullptr) != stOk) return 0;
        const double l = std::sqrt(d1.sqnorm());
        if (l < 1e-20) return 1;
        return std::fabs(dot(d1, pl.normal())) / l < 1e-6 ? 1 : 0;
    }

    void add(double t, int fl)
    {
        CSIPt p;
        if (!point(t, fl, p)) return;
        if (out.length() > 0 && out.last().fl != 3 && std::fabs(out.last().t - t) <= 1e-12 * (1.0 + std::fabs(t)))
            return;
        out.append(p);
    }
};

} // namespace

Status ParamCv3d::xSect(const PlaneData& pln, List<CSIPt>& out, int bounded) const
{
    if (bounded) {
        const TestPlane tp = testBBoxPlane(pln);
        if (tp == tpPositive) return stAllAbovePlane;
        if (tp == tpNegative) return stAllBelowPlane;
    }
    const double tol = std::max(static_cast<double>(error()), pln.error());
    Section sec{*this, pln, tol, out};
    const double t0 = isIntervInfinite() ? -DBL_MAX : this->t0();
    const double t1 = isIntervInfinite() ? DBL_MAX : this->t1();
    if (!(t0 > -DBL_MAX && t1 < DBL_MAX)) return stIntersFailed;
    const int n = std::max(nPtTab(pcnDefault), 8);
    const double dt = (t1 - t0) / (n - 1);
    const int first = out.length();

    Pt3d P;
    const Status st0 = evalCore(t0, &P, nullptr, nullptr);
    if (st0 != stOk) return st0;
    double dPrev = pln.signdist(P);
    if (isDegen()) {
        if (std::fabs(dPrev) < tol) {
            sec.add(t0, 2);
            CSIPt e;
            if (sec.point(t1, 3, e)) out.append(e);
            return stOk;
        }
        return dPrev > 0.0 ? stAllAbovePlane : stAllBelowPlane;
    }

    // Samples of the signed distance; a failed sample repeats the previous.
    std::vector<double> ts(n), ds(n);
    ts[0] = t0;
    ds[0] = dPrev;
    for (int i = 1; i < n; ++i) {
        ts[i] = i == n - 1 ? t1 : t0 + i * dt;
        ds[i] = evalCore(ts[i], &P, nullptr, nullptr) == stOk ? pln.signdist(P) : ds[i - 1];
    }
    auto on = [&](int i) { return std::fabs(ds[i]) < tol; };
    auto midOn = [&](int i) {
        Pt3d M;
        return evalCore(0.5 * (ts[i] + ts[i + 1]), &M, nullptr, nullptr) == stOk && std::fabs(pln.signdist(M)) < tol;
    };

    int i = 0;
    while (i < n) {
        if (on(i)) {
            // A run of samples on the plane.
            int j = i;
            while (j + 1 < n && on(j + 1) && midOn(j)) ++j;
            if (j > i) {
                sec.add(ts[i], 2);
                CSIPt e;
                if (sec.point(ts[j], 3, e)) out.append(e);
                i = j + 1;
                continue;
            }
            // One sample on the plane: the crossing or touch near it.
            const double a = i > 0 ? ts[i - 1] : ts[i], b = i + 1 < n ? ts[i + 1] : ts[i];
            double t = ts[i];
            if (b > a) {
                const double d = sec.nearest(a, ts[i], b, t);
                if (!(std::fabs(d) < tol)) t = ts[i];
            }
            const double before = i > 0 ? ds[i - 1] : 0.0, after = i + 1 < n ? ds[i + 1] : 0.0;
            const int touch = (i > 0 && i + 1 < n && before * after > 0.0 && !on(i - 1) && !on(i + 1)) ||
                              sec.tangent(t);
            sec.add(t, touch ? 1 : 0);
            ++i;
            continue;
        }
        if (i + 1 < n && !on(i + 1)) {
            const double da = ds[i], db = ds[i + 1];
            if (da * db < 0.0) {
                double t;
                if (sec.bracket(ts[i], ts[i + 1], da, db, t)) sec.add(t, sec.tangent(t));
            } else {
                // Same side at both samples: look for an approach between them
                // when the distance dips at this segment.
                const bool dipL = i == 0 || std::fabs(ds[i]) <= std::fabs(ds[i - 1]);
                const bool dipR = i + 2 >= n || std::fabs(ds[i + 1]) <= std::fabs(ds[i + 2]);
                if (dipL || dipR) {
                    const double a = i > 0 ? ts[i - 1] : ts[i], b = i + 2 < n ? ts[i + 2] : ts[i + 1];
                    const double m = std::fabs(da) < std::fabs(db) ? ts[i] : ts[i + 1];
                    double t = m;
                    const double d = sec.nearest(a, m, b, t);
                    if (t > ts[i] && t < ts[i + 1] && d * da <= 0.0) {
                        double r1 = t, r2 = t;
                        const bool ok1 = sec.bracket(ts[i], t, da, d, r1);
                        const bool ok2 = sec.bracket(t, ts[i + 1], d, db, r2);
                        CSIPt p1, p2;
                        if (ok1 && ok2 && sec.point(r1, 0, p1) && sec.point(r2, 0, p2) &&
                            sqdist(p1.pt, p2.pt) > tol * tol) {
                            sec.add(r1, 0);
                            sec.add(r2, 0);
                        } else {
                            sec.add(t, 1);
                        }
                    } else if (t > ts[i] && t < ts[i + 1] && std::fabs(d) < tol) {
                        sec.add(t, 1);
                    }
                }
            }
        }
        ++i;
    }

    // A closed curve cut at its seam reports the point once.
    if (isClosed() && out.length() - first >= 2) {
        const CSIPt& a = out[first];
        const CSIPt& b = out.last();
        const double e = std::max(a.pt.error(), b.pt.error());
        if (sqdist(a.pt, b.pt) < e * e) {
            if (b.fl != 3)
                out.removeLast();
            else if (a.fl != 2)
                out.removeAt(first);
        }
    }
    if (out.length() > first) return stOk;
    return ds[n - 1] > 0.0 ? stAllAbovePlane : stAllBelowPlane;
}
