// The component chain above a work area, which the automation wrappers ask
// for objects placed in a component's own work area.
#pragma once

#include <vector>

struct yrw_area_s;

// The component entities that lead from the top work area down to area, top
// first: 0 when the top is reached (an empty chain for the top work area),
// 1 when area is null or a level has no component instantiating it.
int workAreaCompChain(yrw_area_s* area, std::vector<int>& chain);
