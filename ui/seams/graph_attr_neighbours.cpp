#include "ui/seams/graph_attr_neighbours.h"

int (*yrBodyFaceSurfacesHook)(int handle, std::vector<int>& surfaces) = nullptr;

int yrBodyFaceSurfaces(int handle, std::vector<int>& surfaces)
{
    surfaces.clear();
    return yrBodyFaceSurfacesHook ? yrBodyFaceSurfacesHook(handle, surfaces) : 1;
}

