// The directional projection of the curve interfaces (projDir): the line
// through the point along the direction against the curve, by the line/curve
// solvers of this folder.
#include <cmath>

#include "containers/list.h"
#include "kernel/base/cc_pt.h"
#include "kernel/base/pt_uv.h"
#include "kernel/geom/param_cv2d.h"
#include "kernel/geom/param_cv3d.h"
#include "kernel/geom/param_cv_common.h"
#include "kernel/geom/param_cv_uv.h"
#include "kernel/solvers/line_curve_inters.h"

Status ParamCv3d::projDir(const Pt3d& P, const Vers3d& dir, Pt3d& Q, double& t, int bounded) const
{
    List<CC3Pt> pts;
    Status st = gkIntLnCv3d(P, dir, *this, pts, 0, 0.0, bounded ? iomCurveOnly : iomNone);
    if (st != stOk) return stProjFailed;
    return param_cv_detail::nearestLineHit(pts, Q, t);
}

Status ParamCv2d::projDir(const Pt2d& P, const Vers2d& dir, Pt2d& Q, double& t, int bounded) const
{
    List<CC2Pt> pts;
    int nearMiss = 0;
    const double tol = P.error() > errorP ? P.error() : static_cast<double>(errorP);
    Status st = intLnCvCore(P, dir, 0.0, *this, 0, bounded ? iomCurveOnly : iomNone, 0, tol, pts, nearMiss);
    if (st != stOk) return stProjFailed;
    return param_cv_detail::nearestLineHit(pts, Q, t);
}

Status ParamCvUV::projDir(const PtUV& P, const Vers2d& dir, PtUV& Q, double& t, int bounded) const
{
    int cls = 2;
    if (dir.isVert(Zoda::erBP))
        cls = 1;
    else if (dir.isHoriz(Zoda::erBP))
        cls = 0;
    List<CCUVPt> pts;
    int nearMiss = 0;
    Status st = projDirLnCvUV(P, dir, 0.0, *this, cls, 0, bounded ? iomCurveOnly : iomNone, pts, nearMiss);
    if (st != stOk || pts.length() == 0) return stProjFailed;
    int best = 0;
    for (int i = 1; i < pts.length(); ++i)
        if (std::fabs(pts[i].u[0]) < std::fabs(pts[best].u[0])) best = i;
    Q = pts[best].pt;
    t = pts[best].u[1];
    return stOk;
}
