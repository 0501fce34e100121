// A bounded ray against a parameter-plane curve through the line/curve core.
#include "kernel/intersect/ray_cv_uv.h"

#include <algorithm>

#include "core/containers/list.h"
#include "kernel/base/cc_pt.h"
#include "kernel/base/pt_uv.h"
#include "kernel/base/vect2d.h"
#include "kernel/geom/param_cv_uv.h"
#include "kernel/solvers/ln_cv_inters.h"

int intRayCvUV(const PtUV& start, const Vers2d& dir, double len, const ParamCvUV& cv, CCUVPt& out)
{
    if (!(len > 0.0)) return stIntersFailed;
    List<CCUVPt> pts(8);
    int nearMiss = 0;
    const double tol = std::max(start.pt2d().error(), 2.220446049250313e-12);
    const Status st = intLnCvCore(start, dir, len, cv, 0, iomBoth, 0, tol, pts, nearMiss);
    if (st != stOk) return stIntersFailed;
    int best = -1;
    for (int i = 0; i < pts.length(); ++i) {
        const double s = pts[i].u[0];
        if (s < -tol || s > len + tol) continue;
        if (best < 0 || s < pts[best].u[0]) best = i;
    }
    if (best < 0) return stIntersFailed;
    out = pts[best];
    return stOk;
}
