// The entity table of a work area: made when the record is initialised,
// freed with the record.
#include "exchange/seams/work_area_neighbours.h"
#include "exchange/workareas/work_area.h"
#include "model/edb/edb.h"

#include <new>

int yrw_module_entity_table_init(yrw_area_s* area)
{
    if (!area)
        return 1;
    if (!area->edbTable)
        area->edbTable = new (std::nothrow) EdbTable;
    return area->edbTable ? 0 : 65577;
}

void yrw_entity_table_free(yrw_area_s* area)
{
    if (!area)
        return;
    delete area->edbTable;
    area->edbTable = nullptr;
}
