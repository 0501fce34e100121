// Blend (fillet) surfaces.
// Class identity only so far: fields and operations come with each class.
#pragma once

#include "kernel/geom/param_srf.h"

class BlendSrf : public ParamSrf {
    GK_CLASS_IDENTITY(BlendSrf, ParamSrf, clBlendSrf)
};
