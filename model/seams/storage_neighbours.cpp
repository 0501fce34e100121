// Seam bodies: no work area is current unless a test pins a header.
#include "model/seams/storage_neighbours.h"

namespace {
WareaHeader* pinnedHeader = nullptr;
}

WareaHeader* wa_current_header()
{
    return pinnedHeader;
}

void wa_pin_current_header(WareaHeader* header)
{
    pinnedHeader = header;
}

const char* entity_type_name(int)
{
    return nullptr; // the type-name catalogue of the UI services is not built yet
}
