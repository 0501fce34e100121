// TransfData applied to curves and surfaces.
#include <cmath>

#include "kernel/base/box.h"
#include "kernel/base/transf_data.h"
#include "kernel/geom/param_cv3d.h"
#include "kernel/geom/param_srf.h"
#include "kernel/surfaces/plim_transfer.h"

namespace {

// Scales the surface uniformly and carries its trimmed domain over: the
// loops are taken off, the surface scaled, and the curves put back mapped
// onto the new parameter box, their errors multiplied by the factor (kept
// when the surface refuses the scale).
void scaleWithDomain(ParamSrf* srf, double factor)
{
    PList<PList<ParamCvUV*>*> lists;
    plimToLoopLists(*srf, lists);
    const Box2d old = srf->domain();
    const Status st = srf->scale(factor);
    const double f = std::fabs(factor);
    plimFromLoopLists(*srf, old, lists, st == stRefused ? nullptr : &f);
}

} // namespace

void TransfData::transf(ParamCv3d** cvp, Status* st) const
{
    if (st) *st = stOk;
    ParamCv3d* cv = *cvp;
    const double e0 = origP.error();
    const Vect3d o(origP);
    switch (modeP) {
    case tmPlaneScale: {
        cv->transf(matP);
        Geom3d* g = cv->scale(dirP, st);
        if (g) {
            ParamCv3d* copy = ParamCv3d::cast(g);
            if (copy) {
                copy->invMove(Mot3d::fromEntries(matP.entries()));
                cv->delIfUnused();
                *cvp = cv = copy;
            } else {
                What::delIfUnusd(g);
            }
        }
        break;
    }
    case tmScale:
        if (scaleFlagP) {
            cv->scale(scaleP);
            return;
        }
        cv->transf(matP);
        break;
    case tmTranslate:
    case tmRotate:
        if (scaleFlagP) {
            cv->transl(-o);
            cv->scale(scaleP);
            cv->transl(o);
        }
        cv->transf(matP);
        break;
    default:
        cv->transf(matP);
        break;
    }
    if (cv->error() < e0) cv->setError(e0);
}

void TransfData::transf(ParamSrf** srfp, Status* st) const
{
    if (st) *st = stOk;
    ParamSrf* srf = *srfp;
    const double e0 = origP.error();
    const Vect3d o(origP);
    auto errorRule = [&]() {
        if (srf->error() < e0) srf->setError(e0);
    };
    switch (modeP) {
    case tmPlaneScale: {
        srf->transf(matP);
        errorRule();
        Geom3d* g = srf->scale(dirP, st);
        if (g) {
            ParamSrf* copy = ParamSrf::cast(g);
            if (copy) {
                copy->invMove(Mot3d::fromEntries(matP.entries()));
                srf->delIfUnused();
                *srfp = srf = copy;
            } else {
                What::delIfUnusd(g);
            }
        }
        break;
    }
    case tmScale:
        if (scaleFlagP) {
            scaleWithDomain(srf, scaleP);
            return;
        }
        srf->transf(matP);
        break;
    case tmTranslate:
    case tmRotate:
        if (scaleFlagP) {
            srf->transl(-o);
            errorRule();
            scaleWithDomain(srf, scaleP);
            srf->transl(o);
        }
        srf->transf(matP);
        break;
    default:
        srf->transf(matP);
        break;
    }
    errorRule();
}
