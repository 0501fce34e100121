// What the entity database needs of the work areas, which are not built yet.
// The record below carries only the fields the entity database and its
// change callback use; the work-area layer replaces it with its full record.
#pragma once

struct EdbTable;
class IYdlStruct;

struct yrw_area_s {
    EdbTable* edbTable = nullptr; // the entity table; the work area owns it
    int kind = 0;                 // work-area type of its graphic record: 1 drawing
    int baseIndex = 0;            // table index of the last structure at set-up
    int state = 2;                // modifications are counted above 1
    int flags = 0;                // flag 4 is cleared by the change callback
    int changeCounter = 0;        // +4 per counted change
    int modifiedCount = 0;        // the modification count
    int markSuspended = 0;        // non-zero: modified marking is suspended
};

// The current work area, null when none is open, and the switch to another
// (declared with the application's neighbours, defined in core/seams).
yrw_area_s* yrw_area_inquire();
void yrw_area_select(yrw_area_s* area);

// Counts a modification of the current work area unless marking is
// suspended or the work area's state is 1 or below.
void yrw_area_mark_modified();
// The entity database's change callback: counts changes of structures that
// lie above the work area's base index (type codes below 255 only).
void yrw_area_change_cb(int handle, int mask);
