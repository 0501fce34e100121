#include "kernel/curves/unit_tangent.h"

#include "kernel/base/vect3d.h"
#include "kernel/curves/curve_functions.h"
#include "kernel/geom/param_cv3d.h"

Status unitTangentAt(const ParamCv3d& c, double t, Vers3d& T)
{
    Vect3d d1;
    if (c.evalCore(t, nullptr, &d1, nullptr) != stOk) return stNoConvergence;
    Vect3d u;
    if (unit(d1, u) == stOk) {
        T = Vers3d(u);
        return stOk;
    }
    Vers3d td;
    if (evalTangDege(c, t, td, nullptr) != stOk) return stNoConvergence;
    T = td;
    return stOk;
}
