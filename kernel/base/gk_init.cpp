// Kernel start-up: the global constants built when the library is loaded and
// gkInit, which completes the start-up.
#include "kernel/base/gk_init.h"

#include "kernel/base/aux_storage.h"
#include "kernel/base/transf3d.h"
#include "kernel/base/vect2d.h"
#include "kernel/base/vect3d.h"
#include "kernel/intersect/cc_inters.h"
#include "kernel/intersect/cs_inters.h"
#include "kernel/intersect/cs_proj.h"
#include "kernel/intersect/ss_inters.h"

// World directions and the identity motion, in the order of construction.
const Vers2d Vers2d::WorldXP(1.0, 0.0);
const Vers2d Vers2d::WorldYP(0.0, 1.0);
const Vers3d Vers3d::WorldXP(1.0, 0.0, 0.0);
const Vers3d Vers3d::WorldYP(0.0, 1.0, 0.0);
const Vers3d Vers3d::WorldZP(0.0, 0.0, 1.0);
const Mot3d Mot3d::UnitP;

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
    initDone = true;
}
