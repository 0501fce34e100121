// Section 9 of the work-area archive: the design-variable table of a work
// area, slot by slot, so variable indices survive the round trip.
#pragma once

class yr_save_load;
struct VarRecord;

// Reads section 9 after its code into the current work area's variable
// table. The records are read first and the table is replaced only when the
// whole section was read. The stream's error word, 0x10029 for a slot count
// the table cannot take, 0x1002E for a negative length or count or a
// missing end code, else 0.
int wa_read_vars_section(yr_save_load& stream);
// One variable record (its kind already read into record.type).
int wa_read_var_record(yr_save_load& stream, VarRecord& record);

// Writes section 9 of the current work area; empty and deleted slots are
// written as kind 0.
int wa_write_vars_section(yr_save_load& stream);
int varWriteRecord(yr_save_load& stream, const VarRecord& record);
