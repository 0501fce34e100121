// Carrying a surface's trimmed domain through a change of the surface.
#pragma once

#include "kernel/base/status.h"

class ParamSrf;

// Scales the surface uniformly by factor (its scale(double)) and, unless the
// scale was refused (20021), carries its trimmed domain over: the loops are
// taken off before and rebuilt on the scaled surface, each curve mapped from
// the old parameter box to the new one and its tolerance multiplied by the
// factor. Returns the status of the surface's scale.
Status scaleSrfWithPlim(ParamSrf* srf, double factor);
