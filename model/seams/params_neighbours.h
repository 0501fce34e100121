// What the parameter store needs of subsystems that are not built yet.
#pragma once

#include <cstdint>

// ---- measure units ----------------------------------------------------------------
// The parameter store's names for the measure-unit state: the value set of
// the dual-valued parameters in force (0 metric, 1 inch) and lengths between
// millimetres and the current document's unit.
#include "variables/measure_units.h"

inline int yr_unit_type()
{
    return muUnitSystemFlag();
}
inline void yr_unit_force_mm()
{
    muSetUnitSystemMetric();
}
inline void yr_unit_force_inch()
{
    muSetUnitSystemImperial();
}
inline void yr_unit_force_none()
{
    muSetUnitSystemFollow();
}
inline double unitToUser(double value)
{
    return muBaseToDocUnit(value);
}
inline double unitFromUser(double value)
{
    return muDocUnitToBase(value);
}

// ---- capture and playback -------------------------------------------------------------
#include "capture/journal/cp_journal.h"
// Tests pin a journal "being played" recorded with version (the
// interpreter's mode becomes playing and CP_VERS holds the version); a
// negative version ends the playing mode.
void cpPinPlayingVersion(int version);

// ---- work areas -----------------------------------------------------------------------
// The current work area, null when none is open.
struct yrw_area_s;
yrw_area_s* yrw_area_inquire();
// The modification word of a work area's document record; null while work
// areas have no record.
std::uint32_t* yrwAreaModificationWord(void* area);
