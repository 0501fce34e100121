// Line segments and conics against a plane.
#include "kernel/curves/con_pln_inters.h"

#include <cfloat>
#include <cmath>
#include <ostream>

#include "containers/list.h"
#include "kernel/base/csi_pt.h"
#include "kernel/base/dbl_e.h"
#include "kernel/base/plane_data.h"
#include "kernel/base/scalar.h"
#include "kernel/curves/arc_proj.h"
#include "kernel/curves/conic.h"
#include "kernel/curves/curve_functions.h"
#include "kernel/surfaces/plane_srf.h"
#include "kernel/surfaces/point_in_loop.h"

std::ostream& operator<<(std::ostream& os, const CSIPt& p)
{
    os << "pt =" << p.pt << "\n";
    os << "t =" << p.t << "\n";
    os << "uv =" << p.uv << "\n";
    os << "fl =" << p.fl << "\n";
    return os;
}

int lnPlnTest(const ParamCv3d& line, const PlaneData& pl, CSIPt* pt, float tol)
{
    const double tau = tol != 0.0f ? static_cast<double>(tol) : max(line.error(), pl.error());
    Pt3d p0, p1;
    if (getEnds(line, p0, p1) != stOk) return -1;
    const double d0 = pl.signdist(p0), d1 = pl.signdist(p1);
    const int on0 = std::fabs(d0) < tau, on1 = std::fabs(d1) < tau;
    if (on0 && on1) return 1;
    if (on1 || on0) {
        if (pt) {
            pt->pt = on1 ? p1 : p0;
            pt->pt.error(tau);
            pt->t = on1 ? line.t1() : line.t0();
        }
        return 0;
    }
    if (d0 * d1 > 0.0) return d1 < 0.0 ? 3 : 2;
    if (pt) {
        const double t = line.t0() + line.length() * std::fabs(d0) / (std::fabs(d0) + std::fabs(d1));
        line.evalCore(t, &pt->pt, nullptr, nullptr);
        pt->pt.error(tau);
        pt->t = t;
    }
    return 0;
}

namespace {

struct ConicData {
    Pt3d c;
    Vect3d i, j;
    double r1, r2;
};

// The conic point at angle th.
Pt3d conicPt(const ConicData& k, double th)
{
    return Pt3d(k.c.coord() + k.i * (k.r1 * std::cos(th)) + k.j * (k.r2 * std::sin(th)), k.c.error());
}

// A touching point moved half its signed distance towards the plane.
void halfOntoPlane(Pt3d& p, const PlaneData& pl)
{
    const double s = pl.signdist(p);
    p -= pl.normal() * (0.5 * s);
}

// The UV of a point of the conic on the plane surface and whether the
// boundary mode keeps it (inside, or on the border with mode 0).
bool onPlaneSrf(const PlaneSrf& ps, CSIPt& rec, int boundaryMode)
{
    PtUV uv(&ps);
    ps.projExt(rec.pt, uv);
    rec.uv = uv;
    UVInData d;
    if (ps.testIn(rec.uv, d) != stOk) return false;
    return d.pos == uvInside || (boundaryMode == 0 && d.pos == uvOnBorder);
}

// The angle among par[0 .. np) nearest to t modulo a whole turn, moved by
// whole turns next to t.
double nearestTurn(const double* par, int np, double t)
{
    double best = par[0], gap = DBL_MAX;
    for (int q = 0; q < np; ++q) {
        const double x = par[q] + 2.0 * gkPi * std::round((t - par[q]) / (2.0 * gkPi));
        if (std::fabs(x - t) < gap) {
            gap = std::fabs(x - t);
            best = x;
        }
    }
    return best;
}

ConPlnTrimFn conPlnTrim = nullptr;

} // namespace

void conPlnRegisterTrim(ConPlnTrimFn f) { conPlnTrim = f; }

Status conPlnInters(const Conic3d& cv, const PlaneData& pl, List<CSIPt>& pts, int endHandling, int boundaryMode,
                    const PlaneSrf* psrf, const CSIPt* given)
{
    pts.clear();
    ConicData k;
    k.c = cv.center(1);
    k.i = cv.versi(1);
    k.j = cv.versj(1);
    k.r1 = cv.semiaxa();
    k.r2 = cv.semiaxb();
    const int circle = cv.isDerivedFrom(clArc3d);
    const Vers3d n = pl.normal();
    const double A = dot(n, k.i) * k.r1;
    const double B = dot(n, k.j) * k.r2;
    const double Cd = pl.signdist(k.c);
    const double tau = max(pl.error(), cv.error());
    const double lo = cv.t0(), hi = cv.t1();

    if (tau > std::fabs(A) && tau > std::fabs(B)) {
        // The conic's plane is parallel to the plane.
        if (tau <= std::fabs(Cd)) return stIntersFailed;
        if (psrf && given) {
            // The given point's parameter is the only one.
            CSIPt rec(psrf);
            if (cv.evalCore(given->t, &rec.pt, nullptr, nullptr) != stOk) return stIntersFailed;
            rec.t = given->t;
            onPlaneSrf(*psrf, rec, boundaryMode);
            pts.append(rec);
            return stOk;
        }
        if (psrf) return conPlnTrim && conPlnTrim(cv, *psrf, boundaryMode, pts) == stOk ? stOk : stIntersFailed;
        CSIPt s, e;
        cv.evalCore(lo, &s.pt, nullptr, nullptr);
        s.t = lo;
        s.fl = 2;
        cv.evalCore(hi, &e.pt, nullptr, nullptr);
        e.t = hi;
        e.fl = 3;
        pts.append(s);
        pts.append(e);
        return stOk;
    }

    // Roots of Cd + A cos th + B sin th = 0.
    double par[3];
    int np = 0;
    int touching = 0;
    int middle = -1;  // index of the middle of a touch among the parameters
    if (tau > std::fabs(A) + std::fabs(Cd)) {
        par[np++] = 0.0;
        par[np++] = gkPi;
    } else {
        double x1 = 0.0, x2 = 0.0;
        const int cot = std::fabs(Cd - A) < std::fabs(Cd + A);
        const int nr = cot ? gkSolve2(Cd + A, 2.0 * B, Cd - A, x1, x2) : gkSolve2(Cd - A, 2.0 * B, Cd + A, x1, x2);
        auto angleOf = [cot](double x) { return cot ? 2.0 * std::atan2(1.0, x) : 2.0 * std::atan2(x, 1.0); };
        if (nr == 2) {
            const double t1 = angleOf(x1), t2 = angleOf(x2);
            double tm = 0.5 * (t1 + t2);
            if (std::fabs(t1 - t2) > gkPi) tm += gkPi;
            if (isPtOnPln(conicPt(k, tm), pl)) {
                par[np++] = tm;
                par[np++] = t1;
                par[np++] = t2;
                middle = 0;
                touching = 1;
            } else {
                par[np++] = t1;
                par[np++] = t2;
            }
        } else if (nr == 1) {
            par[np++] = angleOf(x1);
            touching = 1;
        } else {
            // No real root: the vertex of the parabola is the nearest approach.
            const double th = angleOf(x1);
            if (std::fabs(pl.signdist(conicPt(k, th))) >= tau) return stIntersFailed;
            par[np++] = th;
            touching = 1;
        }
    }

    if (given) {
        // The root nearest to the given point's parameter.
        const double t = nearestTurn(par, np, given->t);
        CSIPt rec(psrf);
        if (cv.evalCore(t, &rec.pt, nullptr, nullptr) != stOk) return stIntersFailed;
        if (touching) halfOntoPlane(rec.pt, pl);
        rec.t = t;
        if (psrf) onPlaneSrf(*psrf, rec, boundaryMode);
        pts.append(rec);
        return stOk;
    }

    const Interval dom = cv.interv();
    int outside[3] = {0, 0, 0};
    double placedPar[3] = {0.0, 0.0, 0.0};
    for (int q = 0; q < np; ++q) {
        const double th = par[q];
        const double speed = circle ? k.r1 : std::hypot(k.r1 * std::cos(th), k.r2 * std::sin(th));
        const double eps = speed > 0.0 ? tau / speed : DBL_MAX;
        DblE placed;
        placedPar[q] = th;
        if (gkAngIntvParE(dom, th, eps, 1, placed) != stOk) {
            if (endHandling == 2 && q == middle) return pts.length() > 0 ? stOk : stIntersFailed;
            if (q != middle) outside[q] = 1;
            placedPar[q] = placed.value();
            continue;
        }
        const double t = placed.value();
        placedPar[q] = t;
        if (endHandling == 2 && (std::fabs(t - lo) < eps || std::fabs(t - hi) < eps)) {
            if (q == middle) return stIntersFailed;
            continue;
        }
        CSIPt rec;
        cv.evalCore(t, &rec.pt, nullptr, nullptr);
        if (std::fabs(pl.signdist(rec.pt)) > tau) continue;
        if (touching) halfOntoPlane(rec.pt, pl);
        rec.t = t;
        if (psrf && !onPlaneSrf(*psrf, rec, boundaryMode)) continue;
        pts.append(rec);
        if (q == middle) break;
    }

    if (endHandling == 1 && pts.length() < 2) {
        int usedLo = 0, usedHi = 0;
        for (int q = 0; q < np; ++q) {
            if (!outside[q]) continue;
            const double t = placedPar[q];
            const int atHi = std::fabs(t - hi) < std::fabs(t - lo);
            int& used = atHi ? usedHi : usedLo;
            if (used) continue;
            used = 1;
            const double end = atHi ? hi : lo;
            const double speed = circle ? k.r1 : std::hypot(k.r1 * std::cos(end), k.r2 * std::sin(end));
            const double eps = speed > 0.0 ? tau / speed : DBL_MAX;
            int near = 0;
            for (int o = 0; o < np; ++o)
                if (o != q && !outside[o] && std::fabs(placedPar[o] - end) < eps) near = 1;
            if (near) continue;
            CSIPt rec;
            cv.evalCore(end, &rec.pt, nullptr, nullptr);
            if (!(std::fabs(pl.signdist(rec.pt)) < tau)) continue;
            halfOntoPlane(rec.pt, pl);
            rec.t = end;
            if (psrf && !onPlaneSrf(*psrf, rec, boundaryMode)) continue;
            pts.append(rec);
        }
    }
    return pts.length() > 0 ? stOk : stIntersFailed;
}
