// User-defined curves and surfaces.
// Class identity only so far: fields and operations come with each class.
#pragma once

#include "kernel/geom/param_cv3d.h"
#include "kernel/geom/param_srf.h"

class UDCv : public ParamCv3d {
    GK_CLASS_IDENTITY(UDCv, ParamCv3d, clUDCv)
};

class UDSrf : public ParamSrf {
    GK_CLASS_IDENTITY(UDSrf, ParamSrf, clUDSrf)
};
