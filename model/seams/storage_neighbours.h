// What the archive streams need of their neighbours: the version manager of
// the work areas (built in exchange/workareas) and the current work area's
// header.
#pragma once

struct KvVersionManager;
struct WareaHeader;

// Creates an outside version-manager object; non-zero (and null) when none
// can be made.
long vm_create(KvVersionManager** out);
// Registers the identifiers of the optional blocks the core writes for a
// work-area kind (0 model, 1 drawing); 0 on success.
int vm_register_fixed_guids(KvVersionManager* manager, int kind);
// Makes manager (or none) the process-wide override, taking a reference and
// releasing the previous one.
void vm_set_override(KvVersionManager* manager);
// Drops one reference of a manager made by vm_create.
void vm_release(KvVersionManager* manager);

// The catalogue text naming an entity's type, or null.
const char* entity_type_name(int entityId);

// The header of the current work area, null when no work area is current.
WareaHeader* wa_current_header();
// Tests stand in a header for the current work area (null: none).
void wa_pin_current_header(WareaHeader* header);
