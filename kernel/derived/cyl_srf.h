// The cylindrical surface and its data record.
// Class identity only so far: fields and operations come with each class.
#pragma once

#include "kernel/geom/param_srf.h"

class CylSrfData : public Geom3d {
    GK_CLASS_IDENTITY(CylSrfData, Geom3d, clCylSrfData)
};

class CylSrf : public ParamSrf {
    GK_CLASS_IDENTITY(CylSrf, ParamSrf, clCylSrf)
};
