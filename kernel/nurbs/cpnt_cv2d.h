// The 2D NURBS curve.
// Class identity only so far: fields and operations come with each class.
#pragma once

#include "kernel/curves/param_cv2d.h"

class CPntCv2d : public ParamCv2d {
    GK_CLASS_IDENTITY(CPntCv2d, ParamCv2d, clCPntCv2d)
};
