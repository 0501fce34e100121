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
