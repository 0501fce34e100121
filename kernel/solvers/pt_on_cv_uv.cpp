#include "kernel/solvers/pt_on_cv_uv.h"

#include "kernel/curves/param_cv_uv.h"
#include "kernel/intersect/pt_uv.h"

int gkIsPtOnCvUV(const PtUV& P, const ParamCvUV& cv, int bounded, PtUV& Q, double& t)
{
    const double tol = P.error() > cv.error() ? P.error() : cv.error();
    if (!isCoinc(P, Q, tol)) return 0;
    if (!bounded) return 1;
    return cv.isTIn(t, Q) < ttBefore;
}
