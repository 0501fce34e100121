// Seam bodies until the assembly structure exists: there is no component.
#include "history/seams/assembly.h"

#include "kernel/base/transf3d.h"

AssyComp* assyGetComp(int)
{
    return nullptr;
}

yrw_area_s* assyCompWarea(AssyComp*)
{
    return nullptr;
}

bool assyCompIsLight(AssyComp*)
{
    return false;
}

int assyCompDefFlag2(AssyComp*)
{
    return 0;
}

void assyCompPlacement(AssyComp*, Mot3d& out)
{
    out = Mot3d();
}
