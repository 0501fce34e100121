// The exact image of a 3D curve under a shape deformation.
// Class identity only so far: fields and operations come with each class.
#pragma once

#include "kernel/geom/param_cv3d.h"

class DeformedCv3d : public ParamCv3d {
    GK_CLASS_IDENTITY(DeformedCv3d, ParamCv3d, clDeformedCv3d)
};
