#include <cfloat>
#include <cmath>

#include "kernel/base/dbl_e.h"
#include "kernel/base/pt3d.h"
#include "kernel/base/vect3d.h"
#include "kernel/geom/param_cv3d.h"
#include "kernel/intersect/cc_inters.h"

int cc_pt_on_end(const ParamCv3d& c1, const Pt3d* ends, const ParamCv3d& c2, double t, double u, const Pt3d& p)
{
    if (!ends) return 0;
    const double t0 = c1.isIntervInfinite() ? -DBL_MAX : c1.t0();
    const double t1 = c1.isIntervInfinite() ? DBL_MAX : c1.t1();
    const double w = 0.3 * (t1 - t0);
    double delta, tEnd, tl;
    const Pt3d* E;
    if (t - t0 < w) {
        delta = t - t0;
        E = &ends[0];
        tEnd = t0;
        tl = c1.tanLen0();
    } else if (t1 - t < w) {
        delta = t1 - t;
        E = &ends[1];
        tEnd = t1;
        tl = c1.tanLen1();
    } else {
        return 0;
    }
    const double e = p.error();
    if (isCoinc(t, tEnd) || tl < 2.220446e-12 || delta < e / tl) return 1;
    const double h = sqdist(p, *E);
    if (h < e * e) return 1;
    const double r = relEps(p, 0.00001);
    if (h < 1e6 * std::max(e * e, r * r)) {
        Pt3d P;
        Vect3d T;
        if (c1.eval(tEnd, P, T) != stOk) return 0;
        const double tn = std::sqrt(T.x * T.x + T.y * T.y + T.z * T.z);
        if (!(tn > 0.0)) return 0;
        T = Vect3d(T.x / tn, T.y / tn, T.z / tn);
        Pt3d Q;
        Vect3d D;
        if (c2.eval(u, Q, D) != stOk) return 0;
        const double td = T.x * D.x + T.y * D.y + T.z * D.z;
        const Vect3d V(D.x - td * T.x, D.y - td * T.y, D.z - td * T.z);
        const double v2 = V.x * V.x + V.y * V.y + V.z * V.z;
        if (2.0 * e * e > delta * delta * v2) {
            Pt3d F;
            double tf = u;
            if (c2.projGue(*E, u, F, tf) == stOk) {
                const double a0 = c2.isIntervInfinite() ? -DBL_MAX : c2.t0();
                const double a1 = c2.isIntervInfinite() ? DBL_MAX : c2.t1();
                const double pe = std::max(F.error(), E->error());
                if (!lowerThan(tf, a0) && !greaterThan(tf, a1) && sqdist(F, *E) < pe * pe) return 2;
            }
        }
    }
    return 0;
}
