// Until the document layers, the solid topology and the assembly are built:
// every level is shown, solids have no readable faces and components cannot
// be reached.
#include "exchange/seams/gkd_neighbours.h"

int yrw_level_visible(yrw_area_s*, int)
{
    return 1;
}

int yr_get_solid_srf(int, int, int*)
{
    return 0;
}

int yr_component_area(int, yrw_area_s** area, double*)
{
    if (area)
        *area = nullptr;
    return 1;
}
