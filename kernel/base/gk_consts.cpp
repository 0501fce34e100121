// The global constants built when the library is loaded: the world
// directions and the identity motion, in the order of construction.
#include "kernel/base/transf3d.h"
#include "kernel/base/vect2d.h"
#include "kernel/base/vect3d.h"

const Vers2d Vers2d::WorldXP(1.0, 0.0);
const Vers2d Vers2d::WorldYP(0.0, 1.0);
const Vers3d Vers3d::WorldXP(1.0, 0.0, 0.0);
const Vers3d Vers3d::WorldYP(0.0, 1.0, 0.0);
const Vers3d Vers3d::WorldZP(0.0, 0.0, 1.0);
const Mot3d Mot3d::UnitP;
