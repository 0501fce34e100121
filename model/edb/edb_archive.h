// The structure record of an entity in the work-area archive, the last
// handle written around the records, and reopening a record for a rebuild
// of its display.
#pragma once

#include <cstdint>
#include <vector>

class gkstream;
class Saver;
class What;

// Writes the record at a 1-based table index of the current work area: value
// word, handle, posted token, value mask, the relations worth keeping, and
// the id the saver gives the geometric object (0 without one or without a
// saver). 517 when the index holds no record; the stream's failure as
// kArcErrWrite.
int edb_write_header(gkstream& stream, int index, Saver* saver);
// Reads one record and appends it to the current work area's table, by the
// format version the current work area records. The object id (0 for
// versions up to 799) comes back in objectId for the loader to resolve; the
// record's object stays null. A damaged record (failed read, negative
// relation count, a handle that does not follow the table's last one)
// answers an error and leaves the table as it was.
int edb_read_header(gkstream& stream, unsigned* objectId);
// The last handle given out.
int edb_write_counter(gkstream& stream);
// Reads the last handle given out; refused (nothing changed) when negative
// or below the handle of the table's last record.
int edb_read_counter(gkstream& stream);

// The geometric objects written with entity records since the list was
// last cleared.
const std::vector<const What*>& edb_saved_objects();
void edb_saved_objects_clear();

// Makes the record at a table index the open one, answers its mask and its
// attribute block (size 0 when none), clears its display flags and starts
// rebuilding its display structure (that status is returned). 517 for an
// index outside the table.
int edb_str_reopen(int index, int* size, void** data, short* mask);

// Relation types with a meaning in the archive.
constexpr int EDB_REL_CELL = 1;
constexpr int EDB_REL_TRANSIENT = 3;
constexpr int EDB_REL_GROUP = 25;
constexpr int EDB_REL_FEATURE = 51;
// The display flag that keeps relations of types 2, 5, 6, 22 and 23.
constexpr std::uint32_t EDB_FLAG_KEEP_LINKS = 0x10000000;
// The topology attribute that tells whether a cell is worth writing.
constexpr int EDB_CELL_KEPT_ATTRIBUTE = 23;
// The feature GUID registered when a relation of type 51 is written.
inline constexpr const char* EDB_FEATURE_GUID = "{53E8B2A4-0F82-440F-99A3-AA9FB27A06AA}";
