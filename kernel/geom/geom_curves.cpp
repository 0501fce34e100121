// The shared routines of the roots that act on curves and surfaces.
#include "kernel/base/geom.h"
#include "kernel/base/pt2d.h"
#include "kernel/base/pt3d.h"
#include "kernel/geom/cv.h"
#include "kernel/geom/param_cv3d.h"
#include "kernel/geom/param_cv_uv.h"
#include "kernel/geom/param_srf.h"

void adjustErr(const Cv3d& from, Pt3d& to)
{
    if (to.error() < from.error()) to.error(from.error());
}

void adjustErr(const Cv2d& from, Pt2d& to)
{
    if (to.error() < from.error()) to.error(from.error());
}

void adjustErr(double e, Cv2d& to)
{
    if (to.error() < e) to.setError(e);
}

void adjustErr(double e, ParamCvUV& to)
{
    if (to.error() < e) to.error(e);
}

void adjustErr(double e, Srf& to)
{
    if (to.error() < e) to.setError(e);
}

void adjustErr(const Srf& from, Cv3d& to)
{
    if (to.error() < from.error()) to.setError(from.error());
}

What* gkCloneSurfNoPlim(What* w)
{
    ParamSrf* s = ParamSrf::cast(w);
    return s ? s->cloneNoPlim(0) : nullptr;
}

double reflectedParam(const ParamCv3d& cv, double t)
{
    if (cv.isIntervInfinite()) return -t;
    Interval i = cv.interv();
    return i.t0() + i.t1() - t;
}
