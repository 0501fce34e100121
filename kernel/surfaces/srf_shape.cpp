// Shape defaults of the parametric surface derived from its map alone: the
// planarity test with the plane, and the mean lengths and turning angles of
// the parameter lines.
#include <cmath>
#include <vector>

#include "containers/bi_array.h"
#include "kernel/algorithms/vect_comp.h"
#include "kernel/base/box.h"
#include "kernel/base/pt2d.h"
#include "kernel/base/pt3d.h"
#include "kernel/base/transf3d.h"
#include "kernel/base/vect3d.h"
#include "kernel/surfaces/param_srf.h"
#include "kernel/surfaces/plane_data.h"
#include "kernel/surfaces/srf_utils.h"

PlaneTest ParamSrf::isPlanarWithCoef(PlaneData& pl) const
{
    const Box2d box = getUVBox(0);
    const double du = box.du() / 19.0, dv = box.dv() / 19.0;
    pl.error(Zoda::epsP);
    int state = 0;
    Pt3d P0;
    Vers3d d1;
    for (int j = 0; j < 20; ++j)
        for (int i = 0; i < 20; ++i) {
            Pt3d P;
            if (eval(Pt2d(box.u0() + i * du, box.v0() + j * dv), P) != stOk) return ptNotPlanar;
            if (i == 0 && j == 0) {
                P0 = P;
                continue;
            }
            if (state == 0) {
                if (gkVersNMod(P0, P, d1) != 0.0) state = 1;
            } else if (state == 1) {
                Vers3d d2, n;
                if (gkVersNMod(P0, P, d2) != 0.0 && ucross(d1, d2, n) == stOk) {
                    pl = PlaneData(n, -(n.x * P0.x + n.y * P0.y + n.z * P0.z), Zoda::epsP);
                    pl.error(Zoda::epsP);
                    state = 2;
                }
            } else if (!isPtOnPln(P, pl)) {
                return ptNotPlanar;
            }
        }
    if (state != 2) return ptNotPlanar;
    if (isMoved()) pl.move(motion());
    pl.error(error());
    Pt3d M;
    Vers3d N;
    if (eval(gkSrfMidUV(*this), M, N) == stOk && pl.x * N.x + pl.y * N.y + pl.z * N.z <= 0.0) pl.reverse();
    return ptPlanar;
}

void ParamSrf::apprLenAng(double& lenU, double& lenV, double& angU, double& angV) const
{
    lenU = lenV = angU = angV = 0.0;
    const Box2d box = getUVBox(1);
    const bool ruledU = isRuledU(0, nullptr) != 0, ruledV = isRuledV(0, nullptr) != 0;
    const int nu = ruledU ? 2 : 5, nv = ruledV ? 2 : 5;
    BiArray<Pt3d> g(nv, nu);
    if (evalSfPts(*this, g, &box) != stOk) return;
    Box3d bb = bBox();
    const double diag = std::sqrt((bb.x1() - bb.x0()) * (bb.x1() - bb.x0()) + (bb.y1() - bb.y0()) * (bb.y1() - bb.y0()) +
                                  (bb.z1() - bb.z0()) * (bb.z1() - bb.z0()));
    const double minSeg = 1e-7 * (std::isfinite(diag) ? diag : 0.0);
    // One polyline: its length and its turning angle.
    auto walk = [&](const std::vector<Pt3d>& p, bool ruled, bool closed, double& len, double& ang) {
        len = 0.0;
        ang = 0.0;
        Vect3d first, prev;
        int counted = 0;
        for (size_t k = 1; k < p.size(); ++k) {
            const Vect3d s(p[k].x - p[k - 1].x, p[k].y - p[k - 1].y, p[k].z - p[k - 1].z);
            const double l = s.norm();
            len += l;
            if (ruled || !(l > minSeg)) continue;
            if (counted > 0) ang += theta(prev, s);
            else first = s;
            prev = s;
            ++counted;
        }
        if (!ruled && closed && counted >= 2) ang += theta(prev, first);
        return counted >= 2;
    };
    int rows = nv - (isClosedV() ? 1 : 0), cols = nu - (isClosedU() ? 1 : 0);
    if (rows < 1) rows = 1;
    if (cols < 1) cols = 1;
    for (int r = 0; r < rows; ++r) {
        std::vector<Pt3d> p;
        for (int c = 0; c < nu; ++c) p.push_back(g(r, c));
        double l, a;
        walk(p, ruledU, isClosedU() != 0, l, a);
        lenU += l / rows;
        if (a > angU) angU = a;
    }
    for (int c = 0; c < cols; ++c) {
        std::vector<Pt3d> p;
        for (int r = 0; r < nv; ++r) p.push_back(g(r, c));
        double l, a;
        walk(p, ruledV, isClosedV() != 0, l, a);
        lenV += l / cols;
        if (a > angV) angV = a;
    }
}
