// Cross-boundary derivative curves.
// Class identity only so far: fields and operations come with each class.
#pragma once

#include "kernel/geom/param_cv3d.h"

class CBDCv : public ParamCv3d {
    GK_CLASS_IDENTITY(CBDCv, ParamCv3d, clCBDCv)
};

class SecCBDCv : public ParamCv3d {
    GK_CLASS_IDENTITY(SecCBDCv, ParamCv3d, clSecCBDCv)
};
