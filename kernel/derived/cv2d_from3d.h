// A 2D curve defined by a 3D curve.
// Class identity only so far: fields and operations come with each class.
#pragma once

#include "kernel/geom/param_cv2d.h"

class Cv2dFrom3d : public ParamCv2d {
    GK_CLASS_IDENTITY(Cv2dFrom3d, ParamCv2d, clCv2dFrom3d)
};
