// Seam bodies: no version manager can be made yet, and no work area is
// current unless a test pins a header.
#include "model/seams/storage_neighbours.h"

namespace {
WareaHeader* pinnedHeader = nullptr;
}

long vm_create(KvVersionManager** out)
{
    if (out)
        *out = nullptr;
    return long(0x80040154); // class not registered
}

int vm_register_fixed_guids(KvVersionManager*, int)
{
    return 1;
}

void vm_set_override(KvVersionManager*) {}

void vm_release(KvVersionManager*) {}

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
