// The NURBS surface.
// Class identity only so far: fields and operations come with each class.
#pragma once

#include "kernel/surfaces/param_srf.h"

class CPntSrf : public ParamSrf {
    GK_CLASS_IDENTITY(CPntSrf, ParamSrf, clCPntSrf)
};
