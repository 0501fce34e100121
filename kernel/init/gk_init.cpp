// Layer init (start-up, top): gkInit, which fills every table of the layers below.
// The global constants built when the library is loaded are in
// base/gk_consts.cpp.
#include "kernel/base/gk_init.h"

#include "kernel/algorithms/plim_as.h"
#include "kernel/algorithms/planar_curves.h"
#include "kernel/base/aux_storage.h"
#include "kernel/intersect/cc_inters.h"
#include "kernel/intersect/cs_inters.h"
#include "kernel/intersect/cs_proj.h"
#include "kernel/intersect/cv_inters_entry.h"
#include "kernel/intersect/ln_cyl_inters.h"
#include "kernel/intersect/ss_inters.h"
#include "kernel/surfaces/srf_class_helpers.h"

namespace {

bool initDone = false;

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
    srfRegisterCvsOnPlane([](const ParamCv3d* c1, const ParamCv3d* c2, PlaneData& pl) -> int {
        PArray<const ParamCv3d*> cvs(2);
        cvs[0] = c1;
        cvs[1] = c2;
        return checkCvsOnPlane(cvs, pl);
    });
    initDone = true;
}
