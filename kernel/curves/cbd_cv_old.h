// Older cross-boundary derivative curves. They answer only as their curve base does in the derivation test.
// Class identity only so far: fields and operations come with each class.
#pragma once

#include "kernel/geom/param_cv3d.h"

class CBDCvOld : public ParamCv3d {
    GK_CLASS_IDENTITY_TRANSIENT(CBDCvOld, ParamCv3d, clCBDCvOld)
};

class SecCBDCvOld : public ParamCv3d {
    GK_CLASS_IDENTITY_TRANSIENT(SecCBDCvOld, ParamCv3d, clSecCBDCvOld)
};
