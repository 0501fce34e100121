#include "assembly/seams/work_area_chain.h"

// No assembly structure yet: every work area is a top one.
int workAreaCompChain(yrw_area_s* area, std::vector<int>& chain)
{
    chain.clear();
    return area ? 0 : 1;
}
