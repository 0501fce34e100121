// Layer init (start-up, top): gkInit, which fills every table of the layers below.
// The global constants built when the library is loaded are in
// base/gk_consts.cpp.
#include "kernel/base/gk_init.h"

#include "kernel/algorithms/planar_curves.h"
#include "kernel/algorithms/plim_as.h"
#include "kernel/base/aux_storage.h"
#include "kernel/derived/cv2d_from3d.h"
#include "kernel/surfaces/bi_driven_srf.h"
#include "kernel/intersect/cc_inters.h"
#include "kernel/intersect/cs_inters.h"
#include "kernel/intersect/cs_proj.h"
#include "kernel/intersect/cv_inters_entry.h"
#include "kernel/intersect/ln_cyl_inters.h"
#include "kernel/intersect/ln_cv_contact.h"
#include "kernel/surfaces/point_in_loop.h"
#include "kernel/intersect/ss_inters.h"
#include "kernel/algorithms/curve_queries.h"
#include "kernel/surfaces/mono_driven_srf.h"
#include "containers/list.h"

namespace {

bool initDone = false;

ParamCv2d* cv2dFrom3d(const ParamCv3d* cv)
{
    ParamCv2d* out = nullptr;
    int changed = 0;
    return gkCv2dFrom3d(cv, out, changed) == stOk ? out : nullptr;
}

}  // namespace

bool gkInitDone() { return initDone; }

extern "C" __attribute__((visibility("default"))) void gkInit()
{
    // A second call changes nothing.
    if (initDone) return;
    gkRegisterAuxStorages();
    CCIntersUV::initFunTab();
    CCInters2d::initFunTab();
    CCInters3d::initFunTab();
    CSInters::initFunTab();
    SSInters::initFunTab();
    CSProj::initFunTab();
    ccRegisterEntries();
    plimAsRegister();
    lnCylIntersRegister();
    gkCv2dFrom3dFun = &cv2dFrom3d;
    gkCheckCvsOnPlaneFun = [](const PArray<const ParamCv3d*>& cvs, PlaneData& pl) { return checkCvsOnPlane(cvs, pl); };
    gkIntLnCvContactFun = &intLnCvContact;
    gkFindFlxFun = [](const ParamCv3d* c, List<double>& pars) { gkFindFlx(c, pars, nullptr, nullptr); };
    initDone = true;
}
