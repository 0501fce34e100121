// Adapts the entity database's change hook (which passes a handle) to the
// work areas' change counting (which takes a table index).
#include "model/seams/work_area.h"

#include "model/edb/edb.h"

void yrw_area_change_cb(int handle, int mask)
{
    yrw_area_entity_changed(edb_handle_index(handle), mask);
}
