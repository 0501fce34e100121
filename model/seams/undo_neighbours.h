// What the undo manager and the identity undo step need of the display,
// view, sketch, drafting, group, history, history-tree, assembly and UI
// layers, which are not built yet. Each body answers "none", does nothing
// (refreshes) or returns the failure its owner documents; the few that a
// test must observe have a hook, as entGetBox3d has.
#pragma once

#include "ui/views/view_display.h"

#include <vector>

class SkPProfile;

// ---- display layer and scene library ---------------------------------------------
// Deletes entities (display and database); 1 while there is no display layer.
int eco3_delete_str_c(int count, const int* handles);
extern int (*eco3DeleteStrHook)(int count, const int* handles);
// Adds an entity's display list to the scene again; 260 (no display) while
// there is no display layer.
int edb_str_post_display(int handle, int index);
// The display layer's update switch; nothing to switch yet.
void ydl_set_update(int on);
// Display refreshes: nothing to draw yet.
void yr_view_redraw_all();
void yr_ents_regen_display(int count, const int* handles);
void yr_echo_off_ents(int count, const int* handles);
// Rebuilds a display list from a stored record; 260 while there is no
// display layer.
int yr_ent_build_display_list(int handle, int size, const void* record);
int ydl_str_erase();
// Rebuilds a curve's polyline display; 260 while there is no display layer.
int entBuildCvPolyline(int handle, int redraw);
// Puts the curve of a relation of type 51 back on its surface; 1 while
// there is no display layer.
int entRebindCvOnSrf(int curve, int surface, int record);
// The entity's display attribute word; 1 while there is no display layer.
int eco3_attr_of_ent(int handle, int* attr);
// The 3D display engine's no-output switch (0 while nothing switched it).
void eph_set_no_output(int flag);
int eph_inq_no_output();

// ---- drafting, hatching, drawing views ---------------------------------------------------
// Symbol-layer notification of an annotation symbol (type 190); nothing yet.
void dimSymbolNotify(int handle, int what);
// Associates an annotation with an entity again / drops the association;
// 1 while there is no drafting layer.
int dimAssociate(int annotation, int entity);
int dimDissociate(int annotation, int entity);
int dimReassociate(int annotation);
int dimUpdateRelated(int entity, int mode);
int drwLayoutEntryRevive(int entity);
int drwViewGroupRestore(int group);
int lyLayoutRefsRestore(int count, const int* handles);
// The border entities of a hatch; 0 (none) while there is no hatch layer.
int yr_hatch_get_border_ids(int hatch, std::vector<int>& borders);
// Reads relation type-35 values of an entity (EntRelationRef); 1 (cannot
// be read) while there is no drawing layer.
int entRelationRefRead(int entity, int type);
int entRelationRefSetBit(int entity, int type, int bit);
int entRelationRefClearBit(int entity, int type, int bit);

// ---- groups -------------------------------------------------------------------------------
// The group kind of a group entity (settings_neighbours.h).
int yr_group_get_kind(int group, int* kind, int* status, int* flag);
int yr_group_restore(int group);
// Puts the members back into the group, in the order given; 1 while there
// is no group layer. Tests may route the call through the hook.
int yr_group_readd_members(int group, const std::vector<int>& members);
extern int (*yrGroupReaddMembersHook)(int group, const std::vector<int>& members);
void yr_group_refresh(int group);
void yr_group_touch_chain(int handle);

// ---- sketcher ----------------------------------------------------------------------------------
// The profile being edited; 0 while there is no sketcher.
int sk_get_edited_profile();
// The classic sketcher's editing profile; null while there is none.
SkPProfile* sk_current_edit_profile();
void skEditProfileSetEdited(SkPProfile* profile, int entity, int item);
bool sk_profile_holds_any(int count, const int* handles);
SkPProfile* sk_reload_profile(int flag);
SkPProfile* sk_refresh_edit_profile();
void sk_editor_refresh();

// ---- variables and styles ----------------------------------------------------------------
int varModelContext(int mode, int* output, void** area);
// Links / unlinks an entity value and a design variable; 1 while there is
// no variables layer.
int var_link_ent_value(int entity, int value, int variable, int profile);
int var_unlink_ent_value(int entity, int value, int variable);
void styleRefreshVariables();

// ---- history, history tree, assembly, topology -------------------------------------------
// The positioning item of a history item; 0 (none) while there is none.
int hev_find_holder_ex(int item, int flag);
// The entities created by the members of a component item's composed
// event; none while there is no history layer.
void histComposedEntities(int item, std::vector<int>& entities);
// Tells the history layer that the entities of an item come back; 1040
// (unknown item) while there is no history layer.
int htreeRestoreItem(int item, int count, const int* handles);
void htreeRefresh(int mode);
// The next item of the current work area's history; 0 at the end.
int HistIterNext(int item, int step);
void HistQueueUpdate(int item);
void HistFlushUpdates();
void assyArchsRefresh();
void assyArchsRefreshIfNeeded();
void ars_refresh_current();
// The cell closure of a body and its check; nothing while there are no
// topology cells.
void eclBodyRestore(int body);

// ---- application UI services ---------------------------------------------------------------
// The progress dialog: mode 0 opens, 1 updates (0 when cancelled), 2
// closes. Headless: never cancelled.
int yr_progress_dlg(int mode, const char* text, int position, int total);
// Shows a warning made of the texts: 0, or 999 when not accepted (served by
// the message line, core/seams/plugin_interface).
int yr_warn_msgv(int count, const char* const* texts);
void docObjDiscardRolledBack();
