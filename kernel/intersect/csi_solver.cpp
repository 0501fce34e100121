// The curve/surface point solver.
#include "kernel/intersect/csi_solver.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "kernel/base/box.h"
#include "kernel/base/csi_pt.h"
#include "kernel/base/minimize_nd.h"
#include "kernel/base/pt2d.h"
#include "kernel/base/pt3d.h"
#include "kernel/base/pt_uv.h"
#include "kernel/base/vect3d.h"
#include "kernel/geom/param_cv3d.h"
#include "kernel/geom/param_srf.h"
#include "kernel/intersect/cs_func.h"

namespace {

constexpr double kEps = 2.220446049250313e-12;

double triple(const Vect3d& a, const Vect3d& b, const Vect3d& c) { return dot(a, cross(b, c)); }

double absCos(const Vect3d& a, const Vect3d& b)
{
    const double la = std::sqrt(a.sqnorm()), lb = std::sqrt(b.sqnorm());
    if (la == 0.0 || lb == 0.0) return 1.0;
    return std::fabs(dot(a, b)) / (la * lb);
}

// One surface coordinate after a step: wrapped, clamped or free by its
// code. Answers false when a closed direction stays outside after a wrap.
bool placeCoord(double& x, double lo, double hi, int code, int& overshoot, double widen)
{
    const double period = hi - lo;
    if (x < lo) {
        if (code == csiClosed) {
            x += period;
            if (x < lo) return false;
        } else if (code != csiFree && code != csiFreeBelow) {
            overshoot = x < lo - widen ? overshoot + 1 : 0;
            x = lo;
        }
    } else if (x > hi) {
        if (code == csiClosed) {
            x -= period;
            if (x > hi) return false;
        } else if (code != csiFree && code != csiFreeAbove) {
            overshoot = x > hi + widen ? overshoot + 1 : 0;
            x = hi;
        }
    } else {
        overshoot = 0;
    }
    return true;
}

} // namespace

Status csiNewton(const CvFunc& f, const ParamSrf& s, const int codes[2], double tol, double b, double c, double d,
                 double e, double h, double& t, PtUV& uv, Pt3d& P, Vect3d& dC, Vect3d& Su, Vect3d& Sv, Vers3d& N,
                 double& sqd, int& tangent)
{
    tangent = 0;
    const Box2d dom = s.domain();
    const double wu = dom.u1() - dom.u0(), wv = dom.v1() - dom.v0();
    double u = uv.u(), v = uv.v();
    double best = DBL_MAX, bt = t, bu = u, bv = v;
    int state = 0;
    int atLimit = 0, overU = 0, overV = 0;
    double ref = DBL_MAX;
    Pt3d C, S;
    Vect3d D;
    for (int k = 0; k < 14; ++k) {
        if (f.evalAt(t, &C, &dC, nullptr) != stOk) return stNoIntersection;
        if (s.evalCore(Pt2d(u, v), &S, &N, &Su, &Sv, nullptr, nullptr, nullptr) != stOk) return stNoIntersection;
        D = C - S;
        const double V = D.sqnorm();
        if (!std::isfinite(V)) return stNoIntersection;
        if (V < best) {
            const double errs = std::max({tol, C.error(), S.error()});
            if (V < errs * errs) state = 1;
            best = V;
            bt = t;
            bu = u;
            bv = v;
            if (V == 0.0) break;
        } else if (state != 0) {
            break;
        }
        if (k == 0) ref = V;
        if (k == 3) {
            if (V > 0.95 * ref && state == 0) break;
            ref = V;
        }
        // Newton step: C' dt - Su du - Sv dv = -D.
        double dt, du, dv;
        const double det = triple(dC, Su, Sv);
        const double nt = -triple(Su, Sv, D), nu = triple(Sv, dC, D), nv = triple(dC, Su, D);
        const bool atEnd = k == 0 && (t == b || t == c);
        const double Ft = std::max(h, 1e-300) * 1e10, Fu = wu * 1e10, Fv = wv * 1e10;
        const bool singular = std::fabs(det) <= std::fabs(nt) / Ft || std::fabs(det) <= std::fabs(nu) / Fu ||
                              std::fabs(det) <= std::fabs(nv) / Fv || absCos(dC, N) < 1e-6;
        if (atEnd || singular) {
            // Only the UV moves: D split on the tangent plane.
            const double a11 = dot(Su, Su), a12 = dot(Su, Sv), a22 = dot(Sv, Sv);
            const double r1 = dot(D, Su), r2 = dot(D, Sv);
            const double dd = a11 * a22 - a12 * a12;
            if (dd <= 0.0) break;
            du = (r1 * a22 - r2 * a12) / dd;
            dv = (a11 * r2 - a12 * r1) / dd;
            dt = 0.0;
            if (singular && !atEnd) {
                tangent = 1;
                // The curve's parameter follows the surface's foot.
                const double c2 = dC.sqnorm();
                if (c2 > 0.0) dt = -dot(D - Su * du - Sv * dv, dC) / c2;
            }
        } else {
            dt = nt / det;
            du = nu / det;
            dv = nv / det;
        }
        if (std::fabs(dt) > h && h > 0.0) {
            const double sc = h / std::fabs(dt);
            dt *= sc;
            du *= sc;
            dv *= sc;
        }
        if (t + dt < b || t + dt > c) {
            const double lim = t + dt < b ? b : c;
            if (++atLimit > 1) {
                if (state != 0) state = lim == b ? 2 : 3;
                break;
            }
            if (lim == b)
                b = d;
            else
                c = e;
            dt = std::clamp(t + dt, b, c) - t;
        } else {
            atLimit = 0;
        }
        u += du;
        v += dv;
        if (!placeCoord(u, dom.u0(), dom.u1(), codes[0], overU, 0.1 * wu) ||
            !placeCoord(v, dom.v0(), dom.v1(), codes[1], overV, 0.1 * wv) || overU >= 3 || overV >= 3) {
            sqd = DBL_MAX;
            return stNoIntersection;
        }
        t += dt;
        if (std::fabs(dt) < (std::fabs(t) + 1.0) * kEps && std::fabs(du) < (std::fabs(u) + 1.0) * kEps &&
            std::fabs(dv) < (std::fabs(v) + 1.0) * kEps)
            break;
    }
    if (state == 0 || tangent) {
        // Minimise the squared distance from the best iterate.
        CSFunc F(&f, &s);
        double x[3] = {bt, bu, bv};
        double fr = best;
        int it = 0;
        if (gkVarMetricLnSrch(x, 3, F, &fr, &it, 1e-14) == stOk && fr < best && x[0] >= d && x[0] <= e) {
            best = fr;
            bt = x[0];
            bu = x[1];
            bv = x[2];
            if (fr < tol * tol) state = 1;
            if (bt <= b) state = state ? 2 : 0;
            if (bt >= c) state = state ? 3 : 0;
        }
    }
    t = bt;
    uv.pt2d(Pt2d(bu, bv));
    if (f.evalAt(t, &C, &dC, nullptr) != stOk ||
        s.evalCore(Pt2d(bu, bv), &S, &N, &Su, &Sv, nullptr, nullptr, nullptr) != stOk)
        return stNoIntersection;
    P = Pt3d(S.x, S.y, S.z, tol);
    sqd = best;
    switch (state) {
    case 1: return stOk;
    case 2: return stIntersTangent;
    case 3: return stIntersOther;
    default: return stNoIntersection;
    }
}

Status csiRefine(const ParamCv3d& cv, const ParamSrf& s, double t, const Pt2d& uv, CSIPt& pt, double& sqd,
                 const int* codes, const double* lo, const double* hi)
{
    const double tol = std::max(cv.error(), s.error());
    int own[2] = {s.isClosedU() ? csiClosed : csiClamp, s.isClosedV() ? csiClosed : csiClamp};
    if (!codes) codes = own;
    const double t0 = cv.isIntervInfinite() ? -DBL_MAX : cv.t0();
    const double t1 = cv.isIntervInfinite() ? DBL_MAX : cv.t1();
    double b = lo ? *lo : t0, c = hi ? *hi : t1;
    double d = b, e = c;
    if (!lo && b > -DBL_MAX) {
        const double l = cv.tanLen(b);
        d = l > 0.0 ? b - tol / l : -DBL_MAX;
    }
    if (!hi && c < DBL_MAX) {
        const double l = cv.tanLen(c);
        e = l > 0.0 ? c + tol / l : DBL_MAX;
    }
    const double h = (b > -DBL_MAX && c < DBL_MAX) ? (c - b) / 4.0 : 1e3;
    pt.uv = PtUV(uv, &s, tol);
    pt.t = t;
    pt.fl = 0;
    CSC f(&cv);
    Vect3d dC, Su, Sv;
    Vers3d N;
    int tangent = 0;
    PtUV w = pt.uv;
    const Status st = csiNewton(f, s, codes, tol, b, c, d, e, h, pt.t, w, pt.pt, dC, Su, Sv, N, sqd, tangent);
    pt.uv = PtUV(w.pt2d(), &s, tol);
    if (st != stNoIntersection && !cv.isDegen() && dC.sqnorm() > kEps * kEps && absCos(dC, N) < 0.01) pt.fl = 1;
    return st;
}
