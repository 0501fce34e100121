// The older curve records of the curve interfaces (yr40get): the curve fitted
// by a spline first, whose own record is then written.
#include "kernel/algorithms/spline_fit.h"
#include "kernel/base/geom.h"
#include "kernel/geom/param_cv2d.h"
#include "kernel/geom/param_cv3d.h"
#include "kernel/legacy/legacy_records.h"

Status ParamCv3d::yr40get(int& degree, int& cont, int& narc, int& njoint, int* const joints, int& n, int& dim,
                          float* const knots, float (*const points)[4], short& type, _arc_s& arc) const
{
    Status st = stOk;
    ParamCv3d* spline = fitCvBySpline(*this, st, Geom::tol(), 100, 0, nullptr, 0, 0);
    if (st != stOk && st != stFitTolerance) {
        What::delIfUnusd(spline);
        return st;
    }
    if (!spline) return stFitFailed;
    ParamCv3d* cv = spline;
    st = cv->yr40get(degree, cont, narc, njoint, joints, n, dim, knots, points, type, arc);
    What::delIfUnusd(cv);
    return st;
}

Status ParamCv2d::yr40get(float* const a, int& n, float* const b, float (*const pts)[2]) const
{
    Status st = stOk;
    ParamCv2d* spline = fitCvBySpline(*this, st, Geom::tol(), 100, 0, nullptr, 0, 0);
    if (st != stOk && st != stFitTolerance) {
        What::delIfUnusd(spline);
        return st;
    }
    if (!spline) return stFitFailed;
    ParamCv2d* cv = spline;
    st = cv->yr40get(a, n, b, pts);
    What::delIfUnusd(cv);
    return st;
}
