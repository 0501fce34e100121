// Layer derived (concrete classes, with curves, surfaces, nurbs, uv): curves on surfaces and derived shapes.
// Coons surfaces.
// Class identity only so far: fields and operations come with each class.
#pragma once

#include "kernel/geom/param_srf.h"

class CoonsSrf : public ParamSrf {
    GK_CLASS_IDENTITY(CoonsSrf, ParamSrf, clCoonsSrf)
};
