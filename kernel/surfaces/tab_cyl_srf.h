// The tabulated cylinder.
// Class identity only so far: fields and operations come with each class.
#pragma once

#include "kernel/geom/param_srf.h"

class TabCylSrf : public ParamSrf {
    GK_CLASS_IDENTITY(TabCylSrf, ParamSrf, clTabCylSrf)
};
