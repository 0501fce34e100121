// Seam bodies until the work areas exist: no area is in its initial state,
// none is a component area.
#include "history/seams/work_areas.h"

int waStateWord(void*)
{
    return 0;
}

int waFormatVersion(void*)
{
    return kWorkAreaFormatVersion;
}

int waComponentKind(void*)
{
    return 0;
}

// The application core's work-area selection under this header's untyped
// signature.
struct yrw_area_s;
void yrw_area_select(yrw_area_s* area);
void yrw_area_select(void* area)
{
    yrw_area_select(static_cast<yrw_area_s*>(area));
}
