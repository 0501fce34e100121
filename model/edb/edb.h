// The entity database: per work area, one table of structure records, one
// per entity handle, with data blocks, relation tables and temporary
// entities. Every function works on the table of the current work area
// (yrw_area_select); results are status codes, 0 for success.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class What;
class Geom;
class IYdlStruct;
class TempEnt;
struct yrw_area_s;

// ---- status codes ----------------------------------------------------------------
constexpr int EDB_ERR_HANDLE = 517;      // invalid or unknown handle
constexpr int EDB_ERR_MEMORY = 518;      // out of memory (or relation count full)
constexpr int EDB_ERR_RANGE = 520;       // data range outside the data block
constexpr int EDB_ERR_NO_RELATION = 528; // no relation table or no such relation
constexpr int EDB_ERR_EMPTY_BOX = 529;   // empty bounding box
constexpr int EDB_ERR_HANDLES_OUT = 531; // the handle counter is exhausted
constexpr int EDB_ERR_NO_DISPLAY = 260;  // the structure has no display structure
constexpr int EDB_ERR_BUILDING = 262;    // a display structure is being built
constexpr int EDB_ERR_NOT_OPEN = 263;    // no structure is open

// ---- value mask and value word bits ------------------------------------------------
constexpr int EDB_MASK_HIDDEN = 0x100;
constexpr int EDB_MASK_BLANKED = 0x200;
constexpr std::uint32_t EDB_VALUE_KEPT_BLANKED = 0x20;
constexpr std::uint32_t EDB_VALUE_NEW = 0x8000000F;
constexpr std::uint32_t EDB_FLAG_ON_TOP = 0x400;
constexpr std::uint32_t EDB_FLAG_GROUPED = 0x4000;

// The data block of a structure: capacity and used size, then the content.
struct EdbData {
    std::int32_t capacity;
    std::int32_t used;
    unsigned char* bytes() { return reinterpret_cast<unsigned char*>(this + 1); }
    const unsigned char* bytes() const { return reinterpret_cast<const unsigned char*>(this + 1); }
};

// The structure record of one entity.
struct EdbStruct {
    IYdlStruct* display;     // counted reference, null until built
    std::uint32_t value;     // value word (display attributes, state bits)
    std::uint32_t dispFlags; // display flags
    std::int32_t handle;
    std::int16_t mask;       // value mask: type code and state bits; negative = erased
    std::int16_t nrel;       // relation count
    IYdlStruct* link;        // the posting in the scene container, null when not posted
    // Relation table: the handles, padded to an even count, then the type
    // bytes. Up to two relations live inline in the record, more in an
    // allocated table (rel) of the same layout.
    union {
        unsigned char* rel;
        unsigned char relInline[16];
    };
    EdbData* data;           // data block, null when empty
    What* what;              // geometric object, null when none
};

// One cache line per record (the pages are allocated on 64-byte bounds).
static_assert(sizeof(EdbStruct) == 64);

struct EdbTempEntry {
    std::int32_t handle;
    TempEnt* entity;
};

// Where the record of each created handle lies (its 0-based position in the
// table). While the handles are dense, a flat array indexed by handle minus
// the first handle holds position + 1 (0: not created); while reserved gaps
// would leave that array mostly empty, an open-addressing hash of (handle,
// position) pairs serves instead. Records are never removed, so neither
// form needs deletion.
struct EdbHandleIndex {
    struct Slot {
        std::int32_t handle; // 0: empty
        std::int32_t pos;
    };
    std::int32_t* flat = nullptr;
    std::int32_t base = 0;          // handle of the first record
    std::uint32_t flatSize = 0;     // last indexed handle - base + 1 (0: none)
    std::uint32_t flatCapacity = 0; // entries of the array (0 while the hash serves)
    Slot* hash = nullptr;           // null while the flat array serves
    std::uint32_t hashMask = 0;     // slots - 1 (a power of two)
    std::uint32_t hashShift = 0;    // 32 - log2(slots)

    // The position of a positive handle, -1 when it was never created.
    int find(int handle) const
    {
        if (!hash) {
            const std::uint32_t off = std::uint32_t(handle) - std::uint32_t(base);
            return off < flatSize ? flat[off] - 1 : -1;
        }
        std::uint32_t i = (std::uint32_t(handle) * 0x9E3779B9u) >> hashShift;
        for (;; i = (i + 1) & hashMask) {
            const Slot& s = hash[i];
            if (s.handle == handle)
                return s.pos;
            if (s.handle == 0)
                return -1;
        }
    }
    // Makes room for a handle above every indexed one, appended as the
    // count-th record; false (nothing changed) when memory fails.
    bool prepare(int handle, int count);
    // Records the position of a handle prepared for.
    void put(int handle, int pos);
    void release();

private:
    bool growFlat(std::uint64_t span, int count);
    bool growHash(int count);
};

// The entity table of one work area.
struct EdbTable {
    std::int32_t count = 0;
    EdbStruct** pages = nullptr; // page-pointer array, grown by 32
    EdbHandleIndex index;        // handle -> position of its record
    std::int32_t lastHandle = 0;
    std::int32_t openHandle = 0;
    std::int32_t openIndex = 0;
    EdbStruct* open = nullptr;
    std::int32_t cachedHandle = 0;
    EdbStruct* cached = nullptr;
    EdbTempEntry* temps = nullptr;
    std::int32_t tempCount = 0;
    std::int32_t tempCapacity = 0;
    std::int32_t lowestTemp = 0;
    std::int32_t tempMark = 0;
    IYdlStruct* scene = nullptr; // scene container, null without display
    std::vector<std::int32_t> recycled; // handles of released marker structures, newest last
    std::shared_ptr<void> displayList;  // the display layer's cursor state of this work area

    EdbTable() = default;
    EdbTable(const EdbTable&) = delete;
    EdbTable& operator=(const EdbTable&) = delete;
    // Frees pages, data blocks and relation tables and releases the display
    // structures; temporary entities are not deleted.
    ~EdbTable();
};

constexpr int EDB_PAGE = 256;
constexpr int EDB_REL_INLINE = 2; // relations kept inside the record
constexpr int EDB_PAGE_GROWTH = 32;
constexpr int EDB_TEMP_GROWTH = 1024;

extern "C" {
// ---- exported ----------------------------------------------------------------------
int edb_str_open(int handle);
int edb_str_close();
int edb_str_inq_value_mask(int handle, short* mask, int* value);
int edb_str_set_blanked(int handle, int kind, int flag);
int edb_str_inq_id(int index);
int edb_str_inq_bbox(int handle, float box[6]);
int edb_inq_n_ptabind();
int edb_mid_get_n();
int edb_mid_get(int* i, short* kind, float box[6]);
int edb_mid_ent_get(int* i, short* j, int* handle, short* mask, int* value, float box[6]);
int edb_relationt_read(int handle, int* n, int** handles, char** types);
int edb_entity_read_all_t(int handle, void* dest, int* size, int* nrel, int** relHandles, char** relTypes);
int yr_get_obj_id(const Geom* object);
}

// ---- the table and its records -----------------------------------------------------
// The table of the current work area, null when none.
EdbTable* edb_current_table();
// The 1-based index of a positive handle, 0 when absent.
int edb_handle_index(int handle);
// The record at a 1-based index of the current table, null outside 1..count.
EdbStruct* edb_str_at(int index);
// The record of a positive handle of the current table, or null.
EdbStruct* edb_str_find(int handle);
// Appends a record (value word 0x8000000F, handle = last handle) and makes it
// the open structure; index out is 1-based. 518 when memory fails.
int edb_str_append(int* index);
// The table's open structure, null when none.
EdbStruct* edb_open_struct();

// ---- opening and defining ----------------------------------------------------------
int edb_str_select(int handle);
int edb_str_define(int mask, std::uint32_t value);
int edb_str_create(const void* data, int size, int* handle, int* index);
int edb_handles_reserve(int n);
int edb_inq_next_handle();
int edb_inq_open_handle();
int edb_inq_last_handle();

// ---- inquiries (temporary handles resolved) ----------------------------------------
int edb_str_inq_value_mask_flags(int handle, short* mask, int* value, int* flags);
int edb_str_inq_mask(int handle, short* mask);
int edb_str_inq_value(int handle, int* value);
int edb_str_inq_disp_flags(int handle, int* flags);
int edb_str_inq_value_flags(int handle, int* value, int* flags);
int edb_inq_type(int handle);
int edb_str_is_blanked(int handle, int kind);
int edb_str_is_shown(int handle);
int edb_str_is_on_top(int handle);
int edb_str_is_grouped(int handle);
int edb_str_inq_skip_false_mirror(int handle);
What* edb_str_inq_what(int handle);
int edb_str_inq_link(int handle, IYdlStruct** link);
int edb_str_is_linked(int handle);
int edb_str_inq_bbox_at(int index, float box[6]);
IYdlStruct* edb_str_inq_element(int handle);

// ---- setters -----------------------------------------------------------------------
int edb_str_set_value_mask(int handle, int mask, std::uint32_t value);
int edb_str_set_mask(int handle, int mask);
int edb_str_set_value(int handle, std::uint32_t value);
int edb_str_set_disp_flags(int handle, std::uint32_t flags);
int edb_str_set_value_flags(int handle, std::uint32_t value, std::uint32_t flags);
int edb_str_set_grouped(int handle);
int edb_str_clear_grouped(int handle);
int edb_str_set_on_top(int handle, int on);
int edb_str_set_skip_false_mirror(int handle, int on);
int edb_str_set_what(int handle, What* object);
int edb_str_set_display(int handle, IYdlStruct* display);
int edb_str_touch_display(int handle);
int edb_str_unlink(int handle);
// Rewrites the value masks of the entities to sign times (type code plus
// offset): -1 marks them deleted, +1 live again; a kept-blanked entity comes
// back blanked. Entities that cannot be read are skipped; 0.
int edb_ents_set_type_sign(int count, const int* handles, int offset, int sign);

// ---- blanking ----------------------------------------------------------------------
int edb_str_blank(int handle, int flag);
int edb_strs_blank(int n, const int* handles, int flag);
int edb_strs_set_blanked(int n, const int* handles, int kind, int flag);

// ---- work area and scene container --------------------------------------------------
int edb_inq_bbox(float box[6]);
int edb_area_inq_bbox(yrw_area_s* area, float box[6]);
IYdlStruct* edb_area_scene(yrw_area_s* area);
// Writes the work area into the owner record of its scene container and of
// every structure's display structure (after work areas were copied or
// moved).
void edb_area_rebind(yrw_area_s* area);
// Exchanges the scene containers of two work areas and moves the elements
// so that each container again holds its own work area's elements; nothing
// when either has no container.
void edb_area_swap_scenes(yrw_area_s* a, yrw_area_s* b);

// ---- temporary entities --------------------------------------------------------------
int edb_temp_new_handle(TempEnt* entity, int* handle);
int edb_temp_append(TempEnt* entity);
EdbTempEntry* edb_temp_find(int handle);
EdbTempEntry* edb_temp_at(int index);
TempEnt* getTempEnt(int handle);
int edb_temp_count();
int edb_temp_handle_at(int index);
TempEnt* edb_temp_ent_at(int index);
int edb_temp_forget(int handle);
void edb_temp_compact();
void edb_temp_mark();
int edb_temp_since_mark();

// ---- change hook and modified mark ---------------------------------------------------
using EdbChangeHook = void (*)(int handle, int mask);
void edb_set_change_hook(EdbChangeHook hook);
void edb_change_notify(int handle, int mask);
void edb_str_mark_modified(int handle);

// ---- statistics ----------------------------------------------------------------------
// A new 1024-byte text (free with delete[]) with the memory figures.
int edb_stats_report(char** text);

// ---- data blocks -----------------------------------------------------------------------
int edb_block_alloc(int capacity, EdbData** block);
void edb_block_data(const EdbData* block, int* used, const void** data);
int edb_block_read(const EdbData* block, void* dest, int size, int offset);
int edb_block_resize(int capacity, EdbData** block, int shrink);
int edb_block_write(EdbData** block, const void* source, int size, int offset);
void edb_block_free(EdbData** block);

int edb_str_set_attrs(int handle, const void* data, int size);
int edb_str_write_data(int handle, int offset, int size, const void* data);
int edb_str_append_data(int handle, const void* data, int size);
int edb_str_truncate_data(int handle, int size);
int edb_str_inq_attr_size(int handle, int* size);
int edb_str_inq_data(int handle, int* size, void** content);
int edb_entity_read_attrs(int handle, void* dest, int* size, int* nrel, int** relHandles);
int edb_str_read_data(int handle, int offset, int size, void* dest, int* nrel, int** relHandles, char** relTypes);
int edb_str_read_attrs(int handle, int offset, int size, void* dest, int* nrel, int** relHandles);

// ---- relations ---------------------------------------------------------------------------
int edb_relationt_add(int handle, int related, int type);
int edb_relationt_remove(int handle, int related, int type);
int edb_relationt_replace(int handle, int related, int type, int newRelated, int newType);
int edb_relationt_find(int handle, int related, int type);
int edb_relationt_add_cell(int handle, int cell);
int edb_relationt_remove_cell(int handle, int cell);
int edb_relationt_replace_cell(int handle, int cell, int newCell);
// The relations, with the count cut to the leading run of type-1 relations.
int edb_relationt_cells(int handle, int* n, int** cells);
