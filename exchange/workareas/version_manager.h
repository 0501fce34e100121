// The version managers of the work areas: which optional blocks of the
// work-area archive a writer registers and a reader may expect. The process
// keeps one default manager (every known block), each work area holds one
// (the default, except while its archive is written or read and until the
// format upgrade has run), and an override stands in while an in-memory
// archive exists.
#pragma once

#include "platform/com/com_types.h"

struct KvVersionManager;
struct IStorage;
struct yrw_area_s;

// Counts of the fixed and known lists.
inline constexpr int kVmCommonCount = 7;
inline constexpr int kVmModelCount = 7;
inline constexpr int kVmDrawingCount = 2;
inline constexpr int kVmKnownCount = 72;

// The fixed lists by kind, in registration order, and the known list.
extern const GUID kVmCommonGuids[kVmCommonCount];
extern const GUID kVmModelGuids[kVmModelCount];
extern const GUID kVmDrawingGuids[kVmDrawingCount];
extern const GUID kVmKnownGuids[kVmKnownCount];

// Status of a version block that is present but cannot be read.
inline constexpr long kVmUnreadable = 65584;

// The override when set, else the area's manager (null for a null area).
KvVersionManager* kv_get_version_manager(yrw_area_s* area);
// Registers guid with manager; 0, or 1 for a null manager.
int vm_add_guid(const GUID& guid, KvVersionManager* manager);
// True exactly when manager holds guid (false for a null manager).
bool vm_has_guid(const GUID& guid, KvVersionManager* manager);

// The application default manager.
long vm_create_default();
KvVersionManager* vm_get_default();
int vm_release_default();
void vm_swap_default(KvVersionManager** reference);
// The process-wide override (reference taken; null clears it).
void vm_set_override(KvVersionManager* manager);

// The manager of a work area.
int vm_area_init(yrw_area_s* area);
int vm_area_release(yrw_area_s* area);
int vm_area_set(yrw_area_s* area, KvVersionManager* manager);
int vm_area_reset(yrw_area_s* area);
int vm_area_set_new();

// A new, empty manager (one reference); 0 or the failing HRESULT.
long vm_create(KvVersionManager** out);
// Drops one reference (nothing for null).
void vm_release(KvVersionManager* manager);
// A new manager from "VM_STREAM" of storage (empty when the stream is
// absent); 0, the creation's HRESULT, or kVmUnreadable for a stream that
// does not load (nothing in out then).
long vm_load_from_storage(IStorage* storage, KvVersionManager** out);
// Writes manager into "VM_STREAM" of storage; 0 or the failing HRESULT.
long vm_save_to_storage(IStorage* storage, KvVersionManager* manager);
// True when every member of manager's set is known to the default manager.
bool vm_is_readable(KvVersionManager* manager);

int vm_register_known_guids();
// Registers the fixed list of a work-area kind (0 model, 1 drawing); 0, or 1
// for a null manager.
int vm_register_fixed_guids(KvVersionManager* manager, int kind);
int vm_area_register_fixed_guids(yrw_area_s* area);
