// Work-area services the entity database calls, on the record of
// work_area.h, until the work-area layer is built.
#include "model/seams/work_area.h"

#include "model/edb/edb.h"

#include <cstdlib>

void yrw_area_mark_modified()
{
    yrw_area_s* area = yrw_area_inquire();
    if (area && !area->markSuspended && area->state > 1)
        ++area->modifiedCount;
}

void yrw_area_change_cb(int handle, int mask)
{
    yrw_area_s* area = yrw_area_inquire();
    if (!area)
        return;
    if (edb_handle_index(handle) > area->baseIndex && std::abs(mask) % 256 < 255) {
        area->flags &= ~4;
        area->changeCounter += 4;
        yrw_area_mark_modified();
    }
}
