// Reparametrised curves. They answer only as their curve base does in the derivation test.
// Class identity only so far: fields and operations come with each class.
#pragma once

#include "kernel/geom/param_cv2d.h"
#include "kernel/geom/param_cv3d.h"

class ReparCv : public ParamCv3d {
    GK_CLASS_IDENTITY_TRANSIENT(ReparCv, ParamCv3d, clReparCv)
};

class ReparCv2d : public ParamCv2d {
    GK_CLASS_IDENTITY_TRANSIENT(ReparCv2d, ParamCv2d, clReparCv2d)
};
