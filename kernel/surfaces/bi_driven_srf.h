// Layer surfaces (concrete classes, with curves, nurbs, derived, uv): analytic surfaces, domains and trims.
// Surfaces driven by two curves.
// Class identity only so far: fields and operations come with each class.
#pragma once

#include "kernel/geom/param_srf.h"

class BiDrivenSrf : public ParamSrf {
    GK_CLASS_IDENTITY(BiDrivenSrf, ParamSrf, clBiDrivenSrf)
};
