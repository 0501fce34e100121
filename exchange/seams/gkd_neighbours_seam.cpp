// Until the document layers and the assembly are built: every level is
// shown and components cannot be reached.
#include "exchange/seams/gkd_neighbours.h"

int yrw_level_visible(yrw_area_s*, int)
{
    return 1;
}

int yr_component_area(int, yrw_area_s** area, double*)
{
    if (area)
        *area = nullptr;
    return 1;
}
