// The work-area record and its services, as the entity database sees them.
#pragma once

#include "exchange/workareas/work_area.h"

// The entity database's change hook: hands the table index of the changed
// structure and its value mask to yrw_area_entity_changed.
void yrw_area_change_cb(int handle, int mask);
