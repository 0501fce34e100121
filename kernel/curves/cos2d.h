// Cosine curves in a parameter plane.
// Class identity only so far: fields and operations come with each class.
#pragma once

#include "kernel/geom/param_cv2d.h"

class Cos2d : public ParamCv2d {
    GK_CLASS_IDENTITY(Cos2d, ParamCv2d, clCos2d)
};
