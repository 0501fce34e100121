// The orthogonal projection of a 3D curve onto a plane.
// Class identity only so far: fields and operations come with each class.
#pragma once

#include "kernel/geom/param_cv3d.h"

class CvProjOnPln : public ParamCv3d {
    GK_CLASS_IDENTITY(CvProjOnPln, ParamCv3d, clCvProjOnPln)
};
