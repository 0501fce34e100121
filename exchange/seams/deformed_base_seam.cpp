// Deformed curves and surfaces are not in the kernel yet: no base to make
// unique.
#include "exchange/sections/geometry_section.h"

int wa_make_base_unique(What*, CloneAndCopy&)
{
    return -1;
}
