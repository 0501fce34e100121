#include "kernel/algorithms/surface_reparam.h"

#include <algorithm>

#include "kernel/base/geom.h"
#include "kernel/base/interval.h"
#include "kernel/geom/param_cv3d.h"
#include "kernel/geom/param_cv_uv.h"
#include "kernel/geom/param_srf.h"

Status reparametrize(const ParamCvUV* cv, const ParamSrf* from, const ParamSrf* to, ParamCvUV*& out, bool contCheck)
{
    if (!cv || !from || !to)
        return stFailure;
    if (!cv->cv2d()) {
        out = new ParamCvUV(cv->indSid(), to);
        return stOk;
    }
    // Uses held for the duration, given back without destroying the
    // caller's surfaces.
    const bool copy = to->plim() != nullptr;
    ParamSrf* work = copy ? to->cloneNoPlim(1) : const_cast<ParamSrf*>(to);
    if (!work)
        return stFailure;
    work->addUse();
    const_cast<ParamSrf*>(from)->addUse();
    Status st = stOk;
    ParamCv3d* img = from->creaCv3d(*cv->cv2d());
    ParamCvUV* res = nullptr;
    if (!img) {
        st = stFailure;
    } else {
        What::initObj(img);
        img->setError(std::max({static_cast<double>(cv->error()), to->error(), Geom::tol()}));
        if (img->isDegen())
            st = stNoSolution;
        else
            st = gkProjCvOnSrfUV(*img, *work, Geom::tol(), contCheck ? 3 : 0, res);
        What::deleteObj(img);
    }
    if (st == stOk && res && copy)
        res->srf(to, 1);
    const_cast<ParamSrf*>(from)->removeUse();
    if (copy)
        What::deleteObj(work);
    else
        work->removeUse();
    if (st == stOk)
        out = res;
    return st;
}

double paramOnCvUV(const Interval& ab, const ParamCvUV& cv, double x)
{
    const double a = ab.t0(), b = ab.t1(), t0 = cv.t0(), t1 = cv.t1();
    return (t1 * (x - a) + (b - x) * t0) / (b - a);
}
