// Projection of a point along a direction by intersection, and onto the
// boundary edges of a surface.
#include "kernel/intersect/proj_srf_edges.h"
#include "kernel/intersect/cs_inters.h"

#include <cfloat>
#include <cmath>

#include "kernel/base/box.h"
#include "kernel/base/what.h"
#include "kernel/curves/line3d.h"
#include "kernel/geom/param_cv3d.h"
#include "kernel/geom/param_cv_uv.h"
#include "kernel/geom/param_srf.h"
#include "kernel/surfaces/domain_queries.h"

SegSrfIntersFn gkSegSrfIntersFn = [](const Line3d& seg, const ParamSrf& s, List<Pt3d>& pts) {
    return gkIntCvSrf(seg, s, pts);
};

Status gkProjDirPtOnSrf(const Pt3d& P, const ParamSrf& s, const Vers3d& e, Pt3d& hit)
{
    // The extent of the surface's box along the line: the projections of
    // its eight corners onto the line through P.
    Box3d b;
    s.getBBox(b);
    double lo = 1e10, hi = -1e10;
    Pt3d F1, F2;
    for (int k = 0; k < 8; ++k) {
        const Pt3d C(k & 1 ? b.x1() : b.x0(), k & 2 ? b.y1() : b.y0(), k & 4 ? b.z1() : b.z0());
        const double t = dot(C - P, e);
        if (t < lo) {
            lo = t;
            F1 = P + t * e;
        }
        if (t > hi) {
            hi = t;
            F2 = P + t * e;
        }
    }
    if (!(hi > lo)) return static_cast<Status>(9000);
    if (!gkSegSrfIntersFn) return static_cast<Status>(20028);
    Line3d seg(F1, F2, 2.220446049250313e-12, 0.0);
    List<Pt3d> pts;
    const Status st = gkSegSrfIntersFn(seg, s, pts);
    if (st != stOk) return st;
    double front = 1e10, back = 1e10;
    int iFront = -1, iBack = -1;
    for (int k = 0; k < pts.length(); ++k) {
        const Vect3d d = pts[k] - P;
        const double r = std::sqrt(d.sqnorm());
        // A hit at P itself is no projection.
        if (!(r > 1e-10)) continue;
        if (dot(d, e) > 0.0) {
            if (r < front) {
                front = r;
                iFront = k;
            }
        } else if (r < back) {
            back = r;
            iBack = k;
        }
    }
    const int best = iFront >= 0 ? iFront : iBack;
    if (best < 0) return static_cast<Status>(9000);
    hit = pts[best];
    return stOk;
}

namespace {

// A UV curve of the boundary: the domain's own, or a new side curve of an
// untrimmed surface, which the holder deletes.
struct EdgeCurve {
    ParamCvUV* uv = nullptr;
    bool owned = false;
    ParamCv3d* c3 = nullptr;
    void release()
    {
        if (c3) What::deleteObj(c3);
        c3 = nullptr;
        if (owned && uv) What::deleteObj(uv);
        uv = nullptr;
        owned = false;
    }
};

bool coinc(const Pt3d& a, const Pt3d& b) { return std::sqrt(sqdist(a, b)) < std::fmax(a.error(), b.error()); }

}  // namespace

Status gkProjPtOnSrfEdgs(const Pt3d& P, const ParamSrf& s, int& loop, int& curve, double& par, Pt3d& Q,
                         PSEMode mode, PtUV* uv, int ignoreSides)
{
    double best = DBL_MAX;
    if (ignoreSides) {
        const GCompare c = boxCompare(s.getUVBox(0), s.domain());
        if (c != gcContains && c != gcContainsTouch && c != gcEqual) ignoreSides = 0;
    }
    EdgeCurve bestEdge;
    int bl = -1, bc = -1;
    double bt = 0.0;
    Pt3d bq;
    bool done = false;
    for (int i = 0; i <= numIslands(s) && !done; ++i) {
        const int n = getNumLoopCurvs(s, i);
        for (int j = 0; j < n && !done; ++j) {
            EdgeCurve e;
            e.uv = getOrCreaCvUV(s, i, j);
            e.owned = !s.isPlim();
            if (!e.uv) continue;
            if (e.owned) What::initObj(e.uv);
            if (ignoreSides) {
                int side = 0, alongU = 0, atMax = 0;
                double value = 0.0;
                if (!s.isPlim() || e.uv->isOnDomSide(side, alongU, atMax, value)) {
                    e.release();
                    continue;
                }
            }
            e.c3 = gkCreaCv3dFromUV(*e.uv);
            if (e.c3) What::initObj(e.c3);
            if (!e.c3) {
                e.release();
                continue;
            }
            if (!e.c3->isDegen()) {
                Box3d b;
                e.c3->getBBox(b);
                if (sqDistPtBox(P, b) > best) {
                    e.release();
                    continue;
                }
            }
            bool isBest = false;
            double t = 0.0;
            Pt3d F;
            if (e.c3->proj(P, t, F, 1, 0) == stOk && t > e.c3->t0() && t < e.c3->t1() && sqdist(P, F) < best) {
                best = sqdist(P, F);
                bl = i, bc = j, bt = t, bq = F;
                isBest = true;
                done = coinc(P, F);
            }
            Pt3d S;
            if (!done && e.c3->eval(e.c3->t0(), S) == stOk && sqdist(P, S) < best) {
                best = sqdist(P, S);
                bl = i, bc = j, bt = e.c3->t0(), bq = S;
                isBest = true;
                done = coinc(P, S);
            }
            if (isBest) {
                bestEdge.release();
                bestEdge = e;
            } else {
                e.release();
            }
        }
    }
    // No edge gave a point: the outputs stay as they were and the caller is
    // told so.
    if (bl < 0) return static_cast<Status>(9000);
    const double a = bestEdge.c3->t0(), b = bestEdge.c3->t1();
    double uvPar = bt;
    if (uv || mode == pseUV) {
        // The UV curve's interval maps linearly onto that of its 3D image.
        const double ua = bestEdge.uv->t0(), ub = bestEdge.uv->t1();
        uvPar = b > a ? ua + (bt - a) / (b - a) * (ub - ua) : ua;
        if (uv) bestEdge.uv->eval(uvPar, *uv);
    }
    loop = bl;
    curve = bc;
    Q = bq;
    par = mode == pseUV ? uvPar : mode == pseNormalised ? (b > a ? (bt - a) / (b - a) : 0.0) : bt;
    bestEdge.release();
    return stOk;
}
