// What the geometry-stream writer needs of modules not built yet.
#pragma once

struct yrw_area_s;

// 1 when the level is shown in the work area's document layers.
int yrw_level_visible(yrw_area_s* area, int level);
// The work area and the 4x3 placement of a component entity; 1 when the
// component cannot be reached.
int yr_component_area(int entity, yrw_area_s** area, double placement[12]);
