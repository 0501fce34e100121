// Seam bodies until the work areas exist: no area is in its initial state,
// none is a component area.
#include "history/seams/work_areas.h"

int waStateWord(yrw_area_s*)
{
    return 0;
}

int waFormatVersion(yrw_area_s*)
{
    return kWorkAreaFormatVersion;
}

int waComponentKind(yrw_area_s*)
{
    return 0;
}
