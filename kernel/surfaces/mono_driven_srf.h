// The surface driven along one curve.
// Class identity only so far: fields and operations come with each class.
#pragma once

#include "kernel/geom/param_srf.h"

class MonoDrivenSrf : public ParamSrf {
    GK_CLASS_IDENTITY(MonoDrivenSrf, ParamSrf, clMonoDrivenSrf)
};
