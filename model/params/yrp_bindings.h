// The value bindings of parameter modules 1, 2, 3 and 5 and the unit-system
// switches that move the length values when the document's unit changes
// between a metric and an inch unit.
#pragma once

#include "model/params/yrp_modules.h"
#include "model/params/yrp_rows.h"

// Module bindings, one per module (yrp_bind_mod1.cpp ... yrp_bind_mod5.cpp).
extern const YrpModuleBinding yrp_mod1_binding;
extern const YrpModuleBinding yrp_mod2_binding;
extern const YrpModuleBinding yrp_mod3_binding;
extern const YrpModuleBinding yrp_mod5_binding;

// Module 3's switch for a work area whose structure table is still as set
// up: remembers the values of the old system (in millimetres, per row) and
// sets each length to the new system's remembered value, else its saved
// value, else its default. old and new are unit systems (0 metric, 1 inch);
// nothing happens when they are equal.
void yrp_lengths_switch(int oldSystem, int newSystem);
// Module 3's switch for a work area that already holds entities: carries
// the saved values of the old system over to the new one.
void yrp_lengths_saved_switch(int oldSystem, int newSystem);
// Module 5's switch: the new system's values (and saved values) take those
// of the old system.
void yrp_defaults_switch(int oldSystem, int newSystem);
// Empties both lists of remembered lengths (the preference stash does).
void yrp_lengths_forget();
// The number of lengths remembered for a unit system (tests).
int yrp_lengths_remembered(int system);
// Sets the new system's saved value of a module 3 or 5 real row from the
// old system's, when it has one: none when it equals the new default.
void yrp_carry_saved(yrp::NumRow<double>& row, int oldSystem, int newSystem);

// The class of a view by its creation mode (T_VTYP2): 1 for mode 0, 2 for
// 1-5, 3 for 6-8, 4 for 9, 10 and 12, 5 for 11, 6 for 13, else 0.
int yrp_view_class(int mode);
// A single-precision slant angle as a whole number of degrees: rounded to
// the nearest, halves toward zero.
int yrp_round_slant(float slant);
