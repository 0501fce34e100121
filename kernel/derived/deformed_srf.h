// The exact image of a surface under a shape deformation.
// Class identity only so far: fields and operations come with each class.
#pragma once

#include "kernel/geom/param_srf.h"

class DeformedSrf : public ParamSrf {
    GK_CLASS_IDENTITY(DeformedSrf, ParamSrf, clDeformedSrf)
};
