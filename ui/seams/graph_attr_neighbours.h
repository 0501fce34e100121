// What the graphic attributes and entity tolerances need of the topology
// cells and of profile entities, which are not built yet.
#pragma once

#include <vector>

// The surface entity (each face's value 8) of every face of the body the
// entity stands for: 0, or 1 when the entity has no topology cell or its
// faces cannot be read. While there are no topology cells every entity
// answers 1; tests route the call through the hook.
int yrBodyFaceSurfaces(int handle, std::vector<int>& surfaces);
extern int (*yrBodyFaceSurfacesHook)(int handle, std::vector<int>& surfaces);

// The member curves of a profile entity: prof_inq_elems of the view layer's
// neighbours.
#include "ui/seams/views_neighbours.h"
