// Variables across work areas: area-qualified names ("Component::name",
// "::name" for the main area), the re-parse that rebuilds cross-area
// links after loading, the update of values across areas, and the copy of
// the variables of one work area into another.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "variables/variables.h"

struct pair_map;
struct yrw_area_s;

// True when the text holds "::".
bool var_has_area_prefix(const char* text);
// Without "::": the current area and 0. With it: the text is cut at "::"
// (in place) and the answer is the position after it; an empty prefix
// names the main area, the main area's name too, another prefix the
// component of that name. With excludeCurrent, the current area or a
// prefix that names nothing gives no area.
int var_split_area_name(char* text, int excludeCurrent, yrw_area_s** area);

// Rebuilds the references of the area's variables (link: only those marked
// with parseState 1, and the links are registered both ways); 0, or the
// evaluation error, in *status 66299 when a reference would make a cycle.
int var_reparse_area(int link, yrw_area_s* area, int* status);
// Marks every live variable with cross-area references for a re-parse.
void var_mark_reparse(yrw_area_s* area);
// Recomputes a marked variable after the variables it uses.
int var_update_cross(int index, yrw_area_s* area);
int var_update_area(yrw_area_s* area);

// Pushes the changed values of the area's cross-area variables into the
// objects they drive (measure variables push nothing); 0.
int var_apply_cross_changes(yrw_area_s* area);
// 1 when a variable of the area has the cyclic flag.
int var_any_cyclic(yrw_area_s* area);
void var_clear_cross_users(yrw_area_s* area);
// Removes the links between the area's variables and those of other work
// areas that still exist, on both sides.
void var_unlink_other_areas(yrw_area_s* area);
// In the current area's variables, references into oldArea name newArea.
void var_replace_area(yrw_area_s* oldArea, yrw_area_s* newArea);
// Rewrites "oldName::" as "newName::" in the variable's expression (an
// occurrence preceded by a letter is another name and stays); true when it
// changed.
bool var_rename_area_prefix(VarRecord* record, const char* oldName, const char* newName);
// A component renamed: the variables of its work area and their users in
// other areas follow. 0, or -1 when no work area has the new name.
int var_rename_area(const char* oldName, const char* newName);

// Old name -> new name; an empty new name is not applied.
using VarNameMap = std::map<std::string, std::string>;
// Rewrites every whole-name occurrence of an old name (one not qualified
// by another area) with its new name; true when the text changed.
bool var_rewrite_names(std::string* text, const VarNameMap& names);

// Finds the destination variables that correspond to the named,
// non-dependent variables of source and enters (destination index, source
// index) into pairs. The name in the destination comes from mode modulo
// 10: 2 text + name (cut to 255 characters), 3 name + text, 4 the copy
// naming of the work areas; 1, another mode or no text: the same name. In
// mode 1 a same-named variable of another type where one of the two is a
// measure variable is a conflict (*conflict = 1) and is skipped. 0 when all
// are done; minus the source index when a name cannot be made (mode 3 too
// long, mode 4 refused); with modes above 10, the source index of the
// first pair whose values differ by more than 0.001.
int var_match_areas(yrw_area_s* source, yrw_area_s* destination, int mode, const char* text, pair_map* pairs,
                    int* conflict);

// Copies the variables of source into destination. ids maps source
// indices, history items and entities to their copies and receives the
// (old, new) pairs of the variables; variables that exist in the
// destination by name are merged into them; a dependent variable whose
// name is taken gets name_AM, name_AM1, ...; renamed variables and
// anonymous ones whose expression changed add their driven objects
// (mapped) to *reported. 0, or -1 when a reference cannot be mapped or a
// variable cannot be made (the ones copied before stay).
int var_copy_area(yrw_area_s* source, yrw_area_s* destination, pair_map* ids, std::vector<VarRefEntry>* reported);
