// Coons surfaces.
// Class identity only so far: fields and operations come with each class.
#pragma once

#include "kernel/surfaces/param_srf.h"

class CoonsSrf : public ParamSrf {
    GK_CLASS_IDENTITY(CoonsSrf, ParamSrf, clCoonsSrf)
};
