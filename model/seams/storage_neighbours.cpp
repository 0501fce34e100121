// Seam bodies. The current work area's header belongs to the work areas
// (exchange/workareas/work_area.cpp).
#include "model/seams/storage_neighbours.h"

const char* entity_type_name(int)
{
    return nullptr; // the type-name catalogue of the UI services is not built yet
}
