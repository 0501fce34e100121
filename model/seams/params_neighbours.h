// What the parameter store needs of subsystems that are not built yet.
#pragma once

#include <cstdint>

// ---- measure units ----------------------------------------------------------------
// The unit type in force: the forced one while a forcing is active, else the
// current work area's, else the program-wide setting (0 millimetres, 1 inches).
int yr_unit_type();
// Force the unit type to millimetres or inches until yr_unit_force_none.
void yr_unit_force_mm();
void yr_unit_force_inch();
void yr_unit_force_none();
// Length conversions between millimetres and the current document's unit.
double unitToUser(double value);
double unitFromUser(double value);

// ---- capture and playback -------------------------------------------------------------
// Non-zero while a journal recorded before version is played back.
int cpIsPlayingBeforeVersion(int version);
// Tests pin the version of a journal "being played"; a negative version
// means no journal.
void cpPinPlayingVersion(int version);

// ---- work areas -----------------------------------------------------------------------
// The current work area, null when none is open.
struct yrw_area_s;
yrw_area_s* yrw_area_inquire();
// The modification word of a work area's document record; null while work
// areas have no record.
std::uint32_t* yrwAreaModificationWord(void* area);
