#include "kernel/intersect/ln_cyl_inters.h"

#include <algorithm>
#include <cmath>

#include "kernel/base/line_inters.h"
#include "kernel/base/pt3d.h"
#include "kernel/base/scalar.h"
#include "kernel/base/vect3d.h"
#include "kernel/curves/line3d.h"
#include "kernel/derived/cyl_srf.h"

Status intLnCylSrf(const Line3d& l, const CylSrf& s, short& n, double& t1, double& t2)
{
    const Pt3d O = s.orig(1);
    const Vers3d A = s.versAxis(1);
    const double r = s.radius();
    const Pt3d P = l.pt(1);
    const Vers3d V = l.vers(1);
    const double tol = std::max(l.error(), static_cast<double>(s.error()));
    double u = 0.0;
    bool parallel = false;
    if (!l.isIntervInfinite()) {
        Pt3d e0, e1;
        l.eval(l.t0(), e0);
        l.eval(l.t1(), e1);
        const Vect3d d = e1 - e0;
        const Vect3d across = d - A * dot(d, A);
        if (across.norm() < tol) {
            parallel = true;
            const Vect3d w = e0 - O;
            const Vect3d wp = w - A * dot(w, A);
            u = wp.sqnorm();
        } else {
            sqDistInfLines(O, A, P, V, u);
        }
    } else {
        parallel = sqDistInfLines(O, A, P, V, u) == stSkew;
    }
    const double hi = r + tol, lo = r - tol;
    if (u < hi * hi && (r <= tol || u > lo * lo)) {
        if (parallel) return stLineParallelAxis;
        double s1 = 0.0, s2 = 0.0;
        (void)gkClosestPtsLines3d(P, V, O, A, s1, s2);
        t1 = s1;
        n = 1;
        return stOk;
    }
    if (parallel || u > r * r) return stIntersFailed;
    // |(P + t V - O) across the axis|^2 = r^2.
    const Vect3d w = P - O;
    const Vect3d wp = w - A * dot(w, A), vp = V - A * dot(V, A);
    double x1 = 0.0, x2 = 0.0;
    const int k = gkSolve2(vp.sqnorm(), 2.0 * dot(wp, vp), wp.sqnorm() - r * r, x1, x2);
    n = static_cast<short>(k);
    if (k > 0) t1 = x1;
    if (k > 1) t2 = x2;
    return k ? stOk : stIntersFailed;
}

void lnCylIntersRegister() { cylSrfRegisterLnInters(&intLnCylSrf); }

namespace {

// Registered from the library's load on too: a projection may run before
// gkInit has.
const struct LnCylIntersLoad {
    LnCylIntersLoad() { lnCylIntersRegister(); }
} lnCylIntersLoad;

} // namespace
