// The 3D image of a 2D curve of a surface's parameter plane: a straight
// piece along a side of the domain is (a piece of) that side's edge, one
// along a parameter line (a piece of) the class's exact isoparametric curve.
#include <cmath>
#include <utility>

#include "containers/gk_smart_ptr.h"
#include "kernel/base/box.h"
#include "kernel/base/dbl_e.h"
#include "kernel/base/pt2d.h"
#include "kernel/base/pt3d.h"
#include "kernel/curves/curve_functions.h"
#include "kernel/curves/line2d.h"
#include "kernel/derived/cv_on_srf.h"
#include "kernel/geom/param_cv2d.h"
#include "kernel/geom/param_cv3d.h"
#include "kernel/geom/param_srf.h"
#include "kernel/nurbs/nurbs_compat.h"

namespace {

// cv trimmed to the fractions [a, b] of its range, the ends refined onto the
// surface points of s and r; a point curve at S(s) (cv released) when they
// coincide.
ParamCv3d* trimToFractions(const ParamSrf& srf, ParamCv3d* cv, double a, double b, const Pt2d& s, const Pt2d& r)
{
    if (isCoinc(a, b)) {
        // cv may hold a use of the surface: keep the surface alive while cv goes.
        ParamSrf& self = const_cast<ParamSrf&>(srf);
        self.addUse();
        cv->addUse();
        What::deleteObj(cv);
        self.removeUse();
        Pt3d P;
        (void)srf.eval(s, P);
        return gkCreaDegenCv(P);
    }
    const double c0 = cv->t0(), c1 = cv->t1(), period = c1 - c0;
    double t[2];
    const double f[2] = {a, b};
    const Pt2d* ends[2] = {&s, &r};
    for (int k = 0; k < 2; ++k) {
        const double guess = c0 + f[k] * (c1 - c0);
        t[k] = guess;
        Pt3d P, Q;
        double tf = guess;
        if (srf.eval(*ends[k], P) == stOk && cv->projGue(P, guess, Q, tf) == stOk) {
            if (cv->isClosed()) {
                if (tf - guess > 0.5 * period) tf -= period;
                else if (guess - tf > 0.5 * period) tf += period;
            }
            t[k] = tf;
        }
    }
    cv->trim(t[0], t[1]);
    return cv;
}

} // namespace

ParamCv3d* ParamSrf::creaCv3d(const ParamCv2d& c) const
{
    // The image of a straight parameter-plane piece along a border or a
    // parameter line; null for any other curve, which lies on the surface
    // as a curve on it.
    auto exact = [&]() -> ParamCv3d* {
        if (!(c.isLine() && constTanLen())) return nullptr;
        Pt2d s, r;
        if (getEnds(c, s, r) != stOk) return nullptr;
        GkSmartPtr<Line2d> tmp;
        const Line2d* ln = Line2d::cast(&c);
        if (!ln) {
            tmp = new Line2d(s, r, Zoda::epsP, 0.0);
            ln = tmp;
        }
        const Box2d d = domain();
        const double du = r.x - s.x, dv = r.y - s.y;
        int horiz = 0, high = 0;
        double coord = 0.0;
        if (isLnOnBxEd(*ln, d, horiz, high, coord)) {
            const int side = horiz ? (high ? 2 : 0) : (high ? 1 : 3);
            const double L = horiz ? d.du() : d.dv();
            const bool against = (side == 0 && du < 0) || (side == 1 && dv < 0) || (side == 2 && du > 0) || (side == 3 && dv > 0);
            if (isCoinc(std::sqrt(du * du + dv * dv), L)) {
                ParamCv3d* e = creaOrigEdge(side);
                if (e && against) e->reverse();
                return e;
            }
            Pt2d V[5];
            boxVertexes(d, V);
            const double wx = V[side + 1].x - V[side].x, wy = V[side + 1].y - V[side].y;
            const double wl = std::sqrt(wx * wx + wy * wy);
            if (!(wl > 0.0)) return nullptr;
            double a = ((s.x - V[side].x) * wx + (s.y - V[side].y) * wy) / (wl * L);
            double b = ((r.x - V[side].x) * wx + (r.y - V[side].y) * wy) / (wl * L);
            const bool swapped = b < a;
            Pt2d ps = s, pr = r;
            if (swapped) {
                std::swap(a, b);
                std::swap(ps, pr);
            }
            ParamCv3d* e = creaOrigEdge(side);
            if (!e) return nullptr;
            e = trimToFractions(*this, e, a, b, ps, pr);
            if (e && swapped) e->reverse();
            return e;
        }
        double val = 0.0;
        int dir;
        if (ln->isHoriz(val)) dir = 1;
        else if (ln->isVert(val)) dir = 0;
        else return nullptr;
        ParamCv3d* cv = creaIsopCvP(dir, val);
        if (!cv) return nullptr;
        const bool negative = dir == 1 ? du < 0 : dv < 0;
        if (negative) cv->reverse();
        const double lo = dir == 1 ? d.u0() : d.v0(), hi = dir == 1 ? d.u1() : d.v1();
        const double cs = dir == 1 ? s.x : s.y, cr = dir == 1 ? r.x : r.y;
        if ((isCoinc(cs, lo) && isCoinc(cr, hi)) || (isCoinc(cs, hi) && isCoinc(cr, lo))) return cv;
        const double a = negative ? (hi - cs) / (hi - lo) : (cs - lo) / (hi - lo);
        const double b = negative ? (hi - cr) / (hi - lo) : (cr - lo) / (hi - lo);
        return trimToFractions(*this, cv, a, b, s, r);
    };
    ParamCv3d* cv = exact();
    return cv ? cv : new CvOnSrf(&c, this);
}
