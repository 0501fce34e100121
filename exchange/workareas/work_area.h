// The work-area record, its roles, life cycle, lock count, change counting,
// plug-in storage list and object index.
#pragma once

#include "model/storage/warea_header.h"
#include "platform/com/com_types.h"

#include <cstdint>

struct EdbTable;
struct IUnknown;
class YrWarea;

// One opaque block that another module owns and interprets; this layer only
// allocates and frees it in a fixed order.
struct yrw_area_block {
    void* data = nullptr;
};

// Settings block 0: view and display settings.
struct yrw_view_settings {
    int rememberedProfile = 0;           // profile entity saved when the area stops being current
    struct yrw_area_s* parentArea = nullptr; // parent area of an assembly component
    IUnknown* lighting = nullptr;        // lighting attributes object
    float placement[4][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0}};
};

// Settings block 1: tolerances and units.
struct yrw_tolerance_settings {
    float tolerance = 0.001f;   // geometric tolerance, pushed to the kernel
    short ssiTableSize = 0;     // surface/surface intersection table size
    int unitIndex = 0;          // index in the measure-unit table
    int unitId = 0;
};

struct yrw_storage_node {
    IUnknown* object;
    yrw_storage_node* next;
};

inline constexpr int kYrwProgramVersion = 1652;
inline constexpr int kYrwIdentitySize = 37;

struct yrw_area_s {
    // Area header.
    char tag[8] = {};
    char name[260] = {};
    int kind = 0;            // 0 model, 1 drawing
    short version = kYrwProgramVersion;
    short programVersion = kYrwProgramVersion;
    short state = 2;         // 1 initialised and empty, 2 ready, 3 display initialised
    int flags = 0;           // bit 2 entities changed; bits 20-31 survive a save
    int savedMarker = 0;
    int reserved1 = 0;
    char identity[kYrwIdentitySize] = {};
    int modifiedCount = 0;   // the change count
    int buildStamp = 0;
    int reserved2 = 0;
    char texts[3][64] = {};
    int representationLevel = 0;
    int representationBase = 0;
    char styleIdentity[kYrwIdentitySize] = {};

    int baseIndex = 0;       // table index of the last built-in entity (view settings)

    // Words 1 to 23 of the record.
    yrw_view_settings* view = nullptr;           // settings block 0
    yrw_tolerance_settings* tolerances = nullptr; // settings block 1
    yrw_area_block* settings[7] = {};            // settings blocks 2 to 8
    yrw_area_block* documentBlock = nullptr;     // word 2
    EdbTable* edbTable = nullptr;                // word 3, the entity table
    yrw_area_block* displayState = nullptr;      // word 4
    yrw_area_block* topology = nullptr;          // word 5
    yrw_area_block* historyItems = nullptr;      // word 6
    yrw_area_block* referenceSystems = nullptr;  // word 7
    yrw_area_block* variablesPointer = nullptr;  // word 8 (and its table)
    yrw_area_block* variables = nullptr;
    yrw_area_block* historyEvents = nullptr;     // word 9
    yrw_area_block* drafting = nullptr;          // word 10
    yrw_area_block* historyTree = nullptr;       // word 11
    yrw_storage_node* storages = nullptr;        // word 12
    intptr_t word13 = 0, word14 = 0;
    int lockCount = 0;                           // word 15
    yrw_area_block* fileErrors = nullptr;        // word 16
    intptr_t word17 = 0;
    IUnknown* versionManager = nullptr;          // word 18
    IUnknown* xrefHelper = nullptr;              // word 19
    IUnknown* currentXref = nullptr;             // word 20
    yrw_area_block* listOfLists = nullptr;       // word 21
    short wrapped = 0;                           // word 22
    yrw_area_block* eventSupport = nullptr;      // word 23

    // The archive header of the area (section 1): read by a load, filled
    // from the area before a save.
    WareaHeader header;
};

// Fills the area's archive header from the area before it is written: the
// kind and its magic, the name, the program's format version and the state.
void yrw_area_header_for_write(yrw_area_s* area);

// The document's object for one work area.
class YrWarea {
public:
    YrWarea(IUnknown* document, int kind, const char* name, int* error);
    ~YrWarea();
    YrWarea(const YrWarea&) = delete;
    YrWarea& operator=(const YrWarea&) = delete;

    void setCurrent();
    bool isCurrent() const;
    yrw_area_s* area() const { return area_; }
    IUnknown* document() const; // a new reference, or null
    int id() const { return id_; }
    bool valid() const { return valid_ != 0; }
    void orphan() { document_ = nullptr; }

private:
    IUnknown* document_;
    int id_ = 0;
    yrw_area_s* area_ = nullptr;
    int valid_ = 0;
};

// Roles.
yrw_area_s* yrw_area_inquire();
int yrw_area_select(yrw_area_s* area);
int yrw_area_make_current(yrw_area_s* area);
int yrw_area_switch(yrw_area_s* area);
yrw_area_s* yrw_area_top();
int yrw_area_set_top(yrw_area_s* area);
int yrw_area_set_draw(yrw_area_s* area);
int yrw_area_set_pick(yrw_area_s* area);
yrw_area_s* yrw_area_draw();
yrw_area_s* yrw_area_pick();
int yrw_area_make_top();
// The environment placement of the display (identity and flag cleared by
// every selection).
const float* yrw_env_placement(int* flag);
void yrw_env_placement_set(const float m[12], int flag);
// Forgets every role (process-wide state reset by test fixtures).
void yrw_area_roles_clear();

// Life cycle.
int yrw_area_alloc(int kind, yrw_area_s** out);
int yrw_area_init(int kind, int keep);
int yrw_area_clear();
void yr_release_entity_objects();
int yrw_area_reset();
int yrw_area_setup();
int yrw_area_free(yrw_area_s* area);
int yrw_area_release(yrw_area_s* area);

// Display lists and refresh.
int yrw_area_crea_dl();
int yrw_area_redisplay();
int yrw_area_init_display();
int yrw_area_refresh();
int yrw_area_refresh_windows();

// Locks.
int yrw_area_lock(yrw_area_s* area);
int yrw_area_unlock(yrw_area_s* area);
int yrw_area_lock_count(yrw_area_s* area);

// Change counting.
int yrw_area_touch();
int yrw_area_next_change();
void yrw_area_keep_modif();
void yrw_area_restore_modif();
int yrw_area_mark_saved();
int yrw_area_clear_flags();
void yrw_area_entity_changed(int entity, int valueMask);
int yrw_area_build_stamp(int value);
int yrw_area_set_wrapped(yrw_area_s* area, int flag);
int yrw_area_get_wrapped(yrw_area_s* area, int* out);
// NEW_SAVE, read at start-up.
void yrw_set_new_save(int on);
int yrw_new_save();

// Plug-in storages.
yrw_storage_node* yrw_area_storages(yrw_area_s* area);
int yrw_area_add_storage(yrw_area_s* area, IUnknown* storage);
int yrw_area_find_storage(yrw_area_s* area, const GUID& classId, IUnknown** out);
int yrw_area_remove_storage(yrw_area_s* area, IUnknown* storage);
int yrw_area_release_storages(yrw_area_s* area);

// Object index.
YrWarea* yrw_warea_of(const yrw_area_s* area);
int yrw_warea_index_count();
int yrw_warea_bucket_capacity(int bucket);
int yrw_warea_bucket_of(const yrw_area_s* area);
// Adds or removes an object (used by YrWarea; open for tests of the index).
void yrw_warea_index_add(YrWarea* object, const yrw_area_s* area);
void yrw_warea_index_remove(const yrw_area_s* area);

// Step tables (tests replace a step to see the order and the error rules).
using yrw_area_step = int (*)(yrw_area_s* area);
struct yrw_area_step_entry {
    const char* name;
    yrw_area_step run;
    bool stops; // a failure ends the sequence at once
};
yrw_area_step_entry* yrw_area_init_steps(int* count);
yrw_area_step_entry* yrw_area_clear_steps(int* count);
// Makes the n-th allocation from now fail (0: none fail); for tests.
void yrw_area_fail_allocation(int n);
