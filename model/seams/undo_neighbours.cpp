// Seam bodies of the layers the undo code calls (see undo_neighbours.h).
#include "model/seams/undo_neighbours.h"

#include "model/seams/application_services.h"
#include "model/edb/edb.h"

#include <string>

int (*eco3DeleteStrHook)(int, const int*) = nullptr;
int (*yrGroupReaddMembersHook)(int, const std::vector<int>&) = nullptr;

// ---- display layer -----------------------------------------------------------------------
int eco3_delete_str_c(int count, const int* handles)
{
    if (eco3DeleteStrHook)
        return eco3DeleteStrHook(count, handles);
    return 1;
}

void ydl_set_update(int)
{
}

void yr_view_redraw_all()
{
}

void yr_ents_regen_display(int, const int*)
{
}

void yr_echo_off_ents(int, const int*)
{
}

int yr_ent_build_display_list(int, int, const void*)
{
    return EDB_ERR_NO_DISPLAY;
}

int entBuildCvPolyline(int, int)
{
    return EDB_ERR_NO_DISPLAY;
}

int entRebindCvOnSrf(int, int, int)
{
    return 1;
}

int eco3_attr_of_ent(int, int*)
{
    return 1;
}

// The scene library's output-suppression flag: kept here until the scene
// library stand-in takes it.
namespace {
int gNoOutput = 0;
}

int eph_inq_no_output()
{
    return gNoOutput;
}

void eph_set_no_output(int flag)
{
    gNoOutput = flag;
}

// ---- drafting, hatching, drawing views -----------------------------------------------------
void dimSymbolNotify(int, int)
{
}

int dimAssociate(int, int)
{
    return 1;
}

int dimDissociate(int, int)
{
    return 1;
}

int dimReassociate(int)
{
    return 1;
}

int dimUpdateRelated(int, int)
{
    return 1;
}

int drwLayoutEntryRevive(int)
{
    return -1;
}

int drwViewGroupRestore(int)
{
    return 1;
}

int lyLayoutRefsRestore(int, const int*)
{
    return 0;
}

int yr_hatch_get_border_ids(int, std::vector<int>& borders)
{
    borders.clear();
    return 0;
}

int entRelationRefRead(int, int)
{
    return 1;
}

int entRelationRefSetBit(int, int, int)
{
    return 1;
}

int entRelationRefClearBit(int, int, int)
{
    return 1;
}

// ---- groups ----------------------------------------------------------------------------------
int yr_group_restore(int)
{
    return 1;
}

int yr_group_readd_members(int group, const std::vector<int>& members)
{
    if (yrGroupReaddMembersHook)
        return yrGroupReaddMembersHook(group, members);
    return 1;
}

void yr_group_refresh(int)
{
}

// Touches the entity's display; the chain of groups above it is the group
// layer's.
void yr_group_touch_chain(int handle)
{
    edb_str_touch_display(handle);
}

// ---- sketcher ------------------------------------------------------------------------------------
int sk_get_edited_profile()
{
    return 0;
}

SkPProfile* sk_current_edit_profile()
{
    return nullptr;
}

void skEditProfileSetEdited(SkPProfile*, int, int)
{
}

bool sk_profile_holds_any(int, const int*)
{
    return false;
}

SkPProfile* sk_reload_profile(int)
{
    return nullptr;
}

SkPProfile* sk_refresh_edit_profile()
{
    return nullptr;
}

void sk_editor_refresh()
{
}

// ---- variables and styles --------------------------------------------------------------------
// Only a drawing switches to its model for variables, and no drawing has
// one yet: 66083 there, nothing to switch elsewhere.
int varModelContext(int mode, int*, void**)
{
    return mode == 1 && isDrawingWarea() ? 66083 : 0;
}

int var_link_ent_value(int, int, int, int)
{
    return 1;
}

int var_unlink_ent_value(int, int, int)
{
    return 1;
}

void styleRefreshVariables()
{
}

// ---- history, history tree, assembly, topology ---------------------------------------------------
int hev_find_holder_ex(int, int)
{
    return 0;
}

void histComposedEntities(int, std::vector<int>& entities)
{
    entities.clear();
}

int htreeRestoreItem(int, int, const int*)
{
    return 1040;
}

void htreeRefresh(int)
{
}

int HistIterNext(int, int)
{
    return 0;
}

void HistQueueUpdate(int)
{
}

void HistFlushUpdates()
{
}

void assyArchsRefresh()
{
}

void assyArchsRefreshIfNeeded()
{
}

void ars_refresh_current()
{
}

void eclBodyRestore(int)
{
}

// ---- application UI services -------------------------------------------------------------------------
int yr_progress_dlg(int mode, const char*, int, int)
{
    return mode == 1 ? 1 : 0;
}


void docObjDiscardRolledBack()
{
}
