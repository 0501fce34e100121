// Work-area level services of the entity structure table: clearing a
// database, discarding temporary entities (one, or every unkept one before
// a command), and the recycled structures of markers.
#pragma once

#include <cstdint>

struct yrw_area_s;

// Empties the entity database of a work area: structures released,
// relations and attribute blocks freed, the scene container emptied, every
// temporary entity deleted with its geometry, the recycled list dropped.
// 524 when the work area has none.
int edb_db_clear(yrw_area_s* area);
constexpr int EDB_ERR_NO_DATABASE = 524;

// Discards one temporary entity of the current work area: 1 when it is
// unknown or kept; otherwise its geometry is released, the object deleted
// and its item cleared (0).
int edb_temp_discard(int handle);
// The hook the command loop runs before every command body: inside a
// running procedure only the mark is set; at the top level every temporary
// entity neither selected nor kept is discarded and the table compacted.
int edb_temp_pre_command();

// Recycled marker structures of the current work area.
// Releases an entity's structure for reuse (in its own work area): its
// attribute block emptied, unposted, the handle kept for the next marker.
int edb_str_recycle(int handle, yrw_area_s* area);
// A structure for a marker: a recycled one when there is one, else a new
// record; defined with mask and value, given the display flags, closed and
// posted. handle is 0 on failure.
int edb_str_create_marker(int mask, std::uint32_t value, std::uint32_t flags, int* handle);
// Sets every recycled structure's display flags to flags plus 0x20000000.
void edb_recycled_mark_all(std::uint32_t flags);
// Copies the recycled handles of the current work area to another.
void edb_recycled_copy_to(yrw_area_s* area);
void edb_recycled_free();
