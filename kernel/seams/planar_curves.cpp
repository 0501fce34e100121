// Seams of the planar curve and reparametrisation routines: classes still to
// come. Each answers null or a failure, which the callers pass on.
#include "kernel/algorithms/planar_curves.h"
#include "kernel/algorithms/surface_reparam.h"
#include "kernel/algorithms/curve_join.h"
#include "kernel/algorithms/srf_split.h"

// The curve/surface projector is still to come.
Status gkProjCvOnSrfUV(const ParamCv3d&, const ParamSrf&, double, int, ParamCvUV*& out)
{
    out = nullptr;
    return stFailure;
}

// The projection of curves onto surfaces and the surface/surface
// intersection under the trimming entry points are still to come: no UV
// curve is obtained.
Status gkSrfTrimCrvBound(const ParamSrf&, const ParamCv3d&, int, Vers3d*, int, PList<ParamCvUV*>&)
{
    return stFailure;
}

Status tryTabCyl(const ParamSrf&, ParamCv3d*, Vers3d&, PList<ParamCvUV*>&, short) { return stOk; }

Status gkSrfTrimBound(const ParamSrf&, const PArray<const Poxable3d*>&, Vers3d*, PList<UVPlim*>&, short,
                      PList<ParamCvUV*>** cvsOut)
{
    if (cvsOut)
        *cvsOut = nullptr;
    return stProjFailed;
}
