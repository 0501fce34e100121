// What the design variables need of subsystems that are not built yet.
#pragma once

#include <string>
#include <utility>
#include <vector>

struct yrw_area_s;

// Undo recording of a variable change (81 created, 82 deleted, 83 expression,
// 85 value, 86 type, 88 bound, 89 unbound); 4 while the undo manager keeps
// no variable steps.
int var_undo_record(int op, int index);
// The (operation, index) pairs asked for so far, for the tests of the order.
std::vector<std::pair<int, int>>& var_undo_requests();
// The work area of a component name in an expression ("name::var"); null
// while assemblies are not built.
yrw_area_s* var_area_by_component(const char* name);
// The name of the component that holds a work area; empty for the top area.
const char* var_component_name(yrw_area_s* area);
// True when the history item depends on the item (history core).
bool var_item_depends_on(yrw_area_s* area, int item, int on);
// The number of components that use a work area (assemblies); 1 while
// assemblies are not built.
int var_area_users(yrw_area_s* area);
// A name for a copy made from text and a variable name (work-area copy
// naming); false while that naming is not built.
bool var_copy_name(const char* text, const char* name, std::string* out);
// The measure item of a dependent variable: made not undone and marked
// deleted (flag 1), or undeleted (flag 0); 1040 while the history has no
// such item.
int var_item_set_deleted(int item, int flag);
// Registers a history item again (history events); 1040 when no item has
// that id.
int hist_reregister_item(int item);
