// Seams of the planar curve and reparametrisation routines: classes still to
// come. Each answers null or a failure, which the callers pass on.
#include "kernel/algorithms/planar_curves.h"
#include "kernel/algorithms/surface_reparam.h"
#include "kernel/algorithms/curve_join.h"

ParamCv3d* gkNewEllipse3d(const Pt3d&, double, const Vers3d&, double, const Vers3d&, double, double, double)
{
    return nullptr;
}

ParamCv3d* gkNewCvProjOnPln(const ParamCv3d&, const PlaneData&, int) { return nullptr; }

ParamCv2d* gkNewCv2dFrom3d(const ParamCv3d&) { return nullptr; }

ParamCv2d* gkNewEllipse2dOfCircle(const Pt3d&, double, const Vect3d&, double) { return nullptr; }

// The curve/surface projector is still to come.
Status gkProjCvOnSrfUV(const ParamCv3d&, const ParamSrf&, double, int, ParamCvUV*& out)
{
    out = nullptr;
    return stFailure;
}

// The offset of planar curves is still to come.
Status gkOffsetCurve(const ParamCv3d&, const Vers3d&, double, ParamCv3d*& out, int)
{
    out = nullptr;
    return stFailure;
}
