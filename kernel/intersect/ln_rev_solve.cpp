// A line against a surface of revolution through the plane section of its
// generating curve and the circles of revolution of the section points.
#include "kernel/intersect/ln_rev_solve.h"

#include <algorithm>
#include <cmath>

#include "core/containers/list.h"
#include "kernel/base/csi_pt.h"
#include "kernel/base/plane_data.h"
#include "kernel/base/pt2d.h"
#include "kernel/geom/param_cv3d.h"
#include "kernel/geom/param_srf.h"

namespace {

// The angle in [th0, th1] equal to th modulo a turn, within the angular
// tolerance; false when there is none.
bool intoRange(double& th, double th0, double th1, double angTol)
{
    const double turn = 2.0 * M_PI;
    th += turn * std::floor((th0 - th) / turn);
    while (th < th0 - angTol) th += turn;
    if (th > th1 + angTol) return false;
    th = std::clamp(th, th0, th1);
    return true;
}

} // namespace

Status intLnRevSolve(const Pt3d& P, const Pt3d& O, const Vers3d& a, const ParamCv3d& G, double th0, double th1,
                     const ParamSrf& srf, double tol, double x, List<CSIPt>& out, int bounded, const Vers3d& e)
{
    if (std::fabs(dot(a, e)) >= 1e-5) return stNotComputed;
    const PlaneData pl(P, a, tol);
    List<CSIPt> sec(8);
    if (G.xSect(pl, sec, bounded) != stOk) return stProjFailed;
    const double angTol = x > 0.0 ? tol / x : tol;
    const int first = out.length();
    for (int k = 0; k < sec.length(); ++k) {
        if (sec[k].fl == 2) return stNotComputed;
        const Pt3d& Q = sec[k].pt;
        const Pt3d C = O + a * dot(Q - O, a);
        const Vect3d q = Q - C;
        const double r = std::sqrt(q.sqnorm());
        // |P + s e - C|^2 = r^2 in the plane of the circle.
        const Vect3d w = P - C;
        const double b = dot(w, e), c = w.sqnorm() - r * r;
        const double disc = b * b - c;
        if (disc < -2.0 * std::max(r, tol) * tol) continue;
        const double h = disc > 0.0 ? std::sqrt(disc) : 0.0;
        const bool touch = h <= tol;
        const int nroot = touch ? 1 : 2;
        for (int i = 0; i < nroot; ++i) {
            const double s = touch ? -b : -b + (i ? h : -h);
            const Pt3d X = P + e * s;
            const Vect3d xv = X - C;
            // The angle from the curve's half-plane, positive about a.
            double th = r > tol ? std::atan2(dot(a, cross(q, xv)), dot(q, xv)) : 0.5 * (th0 + th1);
            if (!intoRange(th, th0, th1, angTol)) continue;
            CSIPt p(&srf);
            p.uv = PtUV(Pt2d(th, sec[k].t), &srf, tol);
            p.pt = Pt3d(X.x, X.y, X.z, tol);
            p.t = s;
            p.fl = touch ? 1 : 0;
            out.append(p);
        }
    }
    // Increasing line parameter.
    for (int i = first + 1; i < out.length(); ++i)
        for (int j = i; j > first && out[j].t < out[j - 1].t; --j) {
            const CSIPt tmp = out[j];
            out[j] = out[j - 1];
            out[j - 1] = tmp;
        }
    return out.length() > first ? stOk : stProjFailed;
}
