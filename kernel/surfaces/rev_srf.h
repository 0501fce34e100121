// The surface of revolution.
// Class identity only so far: fields and operations come with each class.
#pragma once

#include "kernel/geom/param_srf.h"

class RevSrf : public ParamSrf {
    GK_CLASS_IDENTITY(RevSrf, ParamSrf, clRevSrf)
};
