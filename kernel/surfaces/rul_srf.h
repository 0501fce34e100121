// The ruled surface between two curves.
// Class identity only so far: fields and operations come with each class.
#pragma once

#include "kernel/geom/param_srf.h"

class RulSrf : public ParamSrf {
    GK_CLASS_IDENTITY(RulSrf, ParamSrf, clRulSrf)
};
