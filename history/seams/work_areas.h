// What the history parameters use of the work areas (exchange subsystem).
// The work-area code is not built yet: the bodies in work_areas.cpp answer
// "no work area"; the current-area pair is the one the application core
// already declares.
#pragma once

struct yrw_area_s;

// The current work area, null when none; makes a work area current. These
// and isDrawingWarea are the ones the application core declares and serves.
yrw_area_s* yrw_area_inquire();
int yrw_area_select(yrw_area_s* area);

// The format version of work areas made by this system.
constexpr int kWorkAreaFormatVersion = 1652;

// True when the current work area is a drawing.
bool isDrawingWarea();
// The 16-bit state word of a work area: 1 from its creation until its
// initialisation completes; 0 for a null area.
int waStateWord(yrw_area_s* area);
// The 16-bit format version of a work area: 1652 for one made now, else the
// version of the loaded document.
int waFormatVersion(yrw_area_s* area);
// The component kind of a work area (0 for an ordinary component area).
int waComponentKind(yrw_area_s* area);
