#include "kernel/solvers/srf_edges.h"

#include <cmath>

#include "kernel/base/box.h"
#include "kernel/base/dbl_e.h"
#include "kernel/base/geom.h"
#include "kernel/base/interval.h"
#include "kernel/base/pt3d.h"
#include "kernel/base/pt_uv.h"
#include "kernel/base/vect2d.h"
#include "kernel/curves/chain.h"
#include "kernel/curves/loop.h"
#include "kernel/geom/cc_entry.h"
#include "kernel/geom/param_cv_uv.h"
#include "kernel/geom/param_srf.h"
#include "kernel/surfaces/uv_plim.h"

namespace {

// The results of this search in its own words.
constexpr Status stOverlapHit = static_cast<Status>(10007);
constexpr Status stLeavesAtStart = static_cast<Status>(30005);

// Whether the segment a-b meets the box (slab clipping, widened by w).
bool segMeetsBox(const Pt2d& a, const Pt2d& b, const Box2d& box, double w)
{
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

double sq3d(const ParamSrf* s, const PtUV& a, const PtUV& b)
{
    if (!s)
        return sqdist(a, b);
    Pt3d A, B;
    if (s->evalCore(a.pt2d(), &A, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr) != stOk ||
        s->evalCore(b.pt2d(), &B, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr) != stOk)
        return sqdist(a, b);
    return (A - B).sqnorm();
}

} // namespace

Status intLnSrfEdges(const UVPlim& plim, ParamCvUV& cv, double& edgePar, int& loop, int& edge, ParamCvUV*& hit,
                     ILSEMode mode)
{
    Status result = stIntersFailed;
    const double t0 = cv.t0();
    PtUV E0, E1;
    if (cv.evalCore(t0, &E0, nullptr, nullptr) != stOk || cv.evalCore(cv.t1(), &E1, nullptr, nullptr) != stOk)
        return stIntersFailed;
    const Vect2d chord = E1.pt2d() - E0.pt2d();
    for (int i = 0; i < plim.length(); ++i) {
        const LoopUV* lp = plim[i];
        if (!lp)
            continue;
        if (i > 0 && !segMeetsBox(E0.pt2d(), E1.pt2d(), lp->bBox(), std::fmax(E0.uvError(), E1.uvError())))
            continue;
        for (int j = 0; j < lp->length(); ++j) {
            ParamCvUV* e = (*lp)[j];
            if (!e)
                continue;
            List<CCUVPt> xs;
            if (ccInters(cv, *e, 1, xs) != stOk)
                continue;
            for (int k = 0; k < xs.length(); ++k) {
                const CCUVPt r = xs[k];
                bool accept = false;
                if (r.fl == ccOverlapStart) {
                    if (mode == ilseStrict) {
                        result = stOverlapHit;
                        accept = true;
                    } else if (mode == ilseAccept) {
                        accept = true;
                    } else {
                        if (k + 1 < xs.length()) {
                            const CCUVPt& r2 = xs[k + 1];
                            PtUV e1, e2;
                            cv.evalCore(r2.u[0], &e1, nullptr, nullptr);
                            e->evalCore(r2.u[1], &e2, nullptr, nullptr);
                            const double dEnd = sq3d(cv.srf(), e1, e2);
                            cv.evalCore(r.u[0], &e1, nullptr, nullptr);
                            e->evalCore(r.u[1], &e2, nullptr, nullptr);
                            const double dStart = sq3d(cv.srf(), e1, e2);
                            accept = !(dEnd < dStart);
                        } else {
                            accept = true;
                        }
                    }
                } else if (r.u[0] < t0 && !isCoinc(r.u[0], t0)) {
                    continue;
                } else if (mode == ilseStrict) {
                    const double rel = (std::fmax(std::fabs(E0.u()), std::fabs(E0.v())) + 1.0) * 2.220446049250313e-12;
                    if (!isCoinc(r.u[0], t0) && (r.pt.pt2d() - E0.pt2d()).norm() >= rel) {
                        accept = true;
                    } else {
                        Vect2d D;
                        PtUV q;
                        if (e->evalCore(r.u[1], &q, &D, nullptr) != stOk)
                            continue;
                        const double c = chord.y * D.x - chord.x * D.y;
                        if (c > 0.0)
                            continue;
                        const double nn = chord.norm() * D.norm();
                        if (nn > 0.0 && std::fabs(c) / nn >= Geom::angTol() && !e->isDegen())
                            return stLeavesAtStart;
                        continue;
                    }
                } else {
                    accept = true;
                }
                if (!accept)
                    continue;
                if (result != stOverlapHit)
                    result = stOk;
                edgePar = r.u[1];
                hit = e;
                loop = i;
                edge = j;
                if (mode != ilseStrict && isCoinc(r.u[0], t0) &&
                    (r.pt.pt2d() - E0.pt2d()).norm() <= std::fmax(r.pt.uvError(), 2.220446049250313e-12))
                    return stCoincidentPoints;
                if (r.u[0] > t0)
                    cv.trim(Interval(t0, r.u[0]));
                break;
            }
        }
    }
    return result;
}
