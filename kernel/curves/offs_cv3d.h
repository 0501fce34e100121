// The offset three-dimensional curve.
// Class identity only so far: fields and operations come with each class.
#pragma once

#include "kernel/geom/param_cv3d.h"

class OffsCv3d : public ParamCv3d {
    GK_CLASS_IDENTITY(OffsCv3d, ParamCv3d, clOffsCv3d)
};
