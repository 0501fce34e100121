// The 3D curve lying on a surface.
// Class identity only so far: fields and operations come with each class.
#pragma once

#include "kernel/geom/param_cv3d.h"

class CvOnSrf : public ParamCv3d {
    GK_CLASS_IDENTITY(CvOnSrf, ParamCv3d, clCvOnSrf)
};
