// Shape defaults of the parametric surface derived from its map alone: the
// planarity test with the plane, and the mean lengths and turning angles of
// the parameter lines.
#include <cmath>
#include <vector>

#include "containers/bi_array.h"
#include "kernel/base/box.h"
#include "kernel/base/pt2d.h"
#include "kernel/base/pt3d.h"
#include "kernel/base/transf3d.h"
#include "kernel/base/vect3d.h"
#include "kernel/base/vect_comp.h"
#include "kernel/curves/arc3d.h"
#include "kernel/curves/line3d.h"
#include <algorithm>
#include "kernel/base/plane_data.h"
#include "kernel/geom/param_srf.h"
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

// ---------------------------------------------------------------- axis

namespace {

struct Station {
    Pt3d C;
    double r;
    Vect3d n;
    Pt3d first;
    double ds;
};

} // namespace

int ParamSrf::computeSrfAxis(Line3d& axis, Vers3d& ref, double& radius, double& length, double* angle) const
{
    const Box2d box = getUVBox(0);
    auto at = [&](double s, double t, Pt3d& P) { return eval(map01Box(box, Pt2d(s, t)), P) == stOk; };
    for (int k = 0; k < 2; ++k) {
        bool alongU;
        if (isRuledV(0, nullptr) || (k == 0 && !isClosedV())) alongU = true;
        else if (!isRuledU(0, nullptr) && (k != 1 || isClosedU())) return 0;
        else alongU = false;
        // A point at circle fraction c of the station at fraction st.
        auto pt = [&](double st, double c, Pt3d& P) { return alongU ? at(c, st, P) : at(st, c, P); };
        double start = 0.0, step = 0.5;
        bool restarted = false, failed = false;
        Station S[3];
        for (int attempt = 0; attempt < 2; ++attempt) {
            failed = false;
            for (int i = 0; i < 3 && !failed; ++i) {
                const double st = start + i * step;
                Pt3d a, b, c;
                if (!pt(st, 0.0, a) || !pt(st, 1.0 / 3.0, b) || !pt(st, 2.0 / 3.0, c)) return 64;
                Arc3d arc;
                if (Arc3d::crf3Pts(&arc, a, b, c) != stOk) {
                    failed = true;
                    break;
                }
                S[i].C = arc.center(1);
                S[i].r = arc.radius();
                S[i].n = cross(arc.versi(1), arc.versj(1));
                S[i].first = a;
            }
            if (!failed) break;
            if (step == 0.5) {
                start = 0.25;
                step = 0.25;
                restarted = true;
            } else {
                break;
            }
        }
        if (failed) continue;
        double sum = 0.0, sum2 = 0.0;
        int big = 0;
        for (int i = 0; i < 3 && !failed; ++i) {
            Pt3d h;
            if (!pt(start + i * step, 0.5, h)) return 64;
            S[i].ds = std::sqrt(sqdist(h, S[i].C));
            if (!(std::fabs(S[i].ds - S[i].r) < std::max(error(), (std::fabs(S[i].r) + 1.0) * Zoda::epsP))) failed = true;
            if (S[i].ds > S[big].ds) big = i;
            sum += S[i].ds;
            sum2 += S[i].ds * S[i].ds;
        }
        if (failed) continue;
        const double m = sum / 3.0, var = std::max(0.0, sum2 / 3.0 - m * m);
        const double len = std::sqrt(sqdist(S[0].C, S[2].C));
        Line3d ax;
        if (len < error()) {
            ax = Line3d(S[0].C, Vers3d(S[0].n));
        } else {
            ax = Line3d(S[0].C, S[2].C, Zoda::epsP, 0.0);
        }
        const double axErr = ax.error();
        if (sqDistPtExtLn(S[1].C, ax) > std::pow(std::max(axErr, S[1].C.error()), 2)) continue;
        const Vers3d ad = ax.vers(1);
        bool paral = true;
        for (int i = 0; i < 3; ++i)
            if (!isParal(S[i].n, Vect3d(ad.x, ad.y, ad.z), std::max(axErr / S[i].r, Zoda::erBP))) paral = false;
        if (!paral) continue;
        axis = ax;
        length = len;
        const Vect3d w(S[big].first.x - S[big].C.x, S[big].first.y - S[big].C.y, S[big].first.z - S[big].C.z);
        const double along = w.x * ad.x + w.y * ad.y + w.z * ad.z;
        const Vect3d perp(w.x - along * ad.x, w.y - along * ad.y, w.z - along * ad.z);
        if (perp.norm() == 0.0) return 64;
        ref = Vers3d(perp);
        int answer = 1;
        if (!restarted && std::max(axErr, (std::fabs(m) + 1.0) * Zoda::epsP) > std::sqrt(var)) {
            radius = m;
            answer = 3;
            if (angle) {
                const double st = start + big * step;
                const double fr[5] = {0.0, 0.25, 0.5, 0.75, 1.0};
                Vect3d dirs[5];
                for (int q = 0; q < 5; ++q) {
                    Pt3d P;
                    if (!pt(st, fr[q], P)) return 64;
                    const Vect3d v(P.x - S[big].C.x, P.y - S[big].C.y, P.z - S[big].C.z);
                    const double a = v.x * ad.x + v.y * ad.y + v.z * ad.z;
                    dirs[q] = Vect3d(v.x - a * ad.x, v.y - a * ad.y, v.z - a * ad.z);
                    if (dirs[q].norm() == 0.0) return 64;
                }
                double total = 0.0, triple = 0.0;
                for (int q = 0; q < 4; ++q) {
                    total += theta(dirs[q], dirs[q + 1]);
                    triple += mixprod(dirs[q], dirs[q + 1], Vect3d(ad.x, ad.y, ad.z));
                }
                *angle = triple < 0.0 ? -total : total;
            }
        }
        return answer;
    }
    return 0;
}

int ParamSrf::isAxial() const
{
    Line3d axis;
    Vers3d ref;
    double r = 0.0, l = 0.0;
    return computeSrfAxis(axis, ref, r, l, nullptr) & 1;
}
