// The patch-grid surface.
// Class identity only so far: fields and operations come with each class.
#pragma once

#include "kernel/geom/param_srf.h"

class VarnikSrf : public ParamSrf {
    GK_CLASS_IDENTITY(VarnikSrf, ParamSrf, clVarnikSrf)
};
