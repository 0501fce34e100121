// The offset surface.
// Class identity only so far: fields and operations come with each class.
#pragma once

#include "kernel/geom/param_srf.h"

class OffsSrf : public ParamSrf {
    GK_CLASS_IDENTITY(OffsSrf, ParamSrf, clOffsSrf)
};
