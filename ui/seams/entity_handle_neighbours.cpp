#include "ui/seams/entity_handle_neighbours.h"

#include "model/edb/attr_mask.h"
#include "ui/graphics/ydl_builders.h"

#include <cstdint>

YrDisplaySettings& yrDisplaySettings()
{
    static YrDisplaySettings s;
    return s;
}

YrDrawAttrs& yrCurrentDrawAttrs()
{
    static YrDrawAttrs a;
    return a;
}

int skEditMode()
{
    return 0;
}

int skEditAddEntity(int)
{
    return 0;
}

int ltypePolyline(const float (*points)[3], int count, const char*, float, int)
{
    return ydl_add_polyline(count, points);
}

int srfBuildDisplay(int, int, int)
{
    return 0;
}

int (*assyTempEntPlacementChainHook)(const AssyTempEnt*, std::vector<PlacementLevel>&) = nullptr;

int assyTempEntPlacementChain(const AssyTempEnt* entity, std::vector<PlacementLevel>& chain)
{
    return assyTempEntPlacementChainHook ? assyTempEntPlacementChainHook(entity, chain) : 1;
}
