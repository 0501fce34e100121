// What the internal API objects need of the assembly, working-profile,
// display, history and property-class layers, which are not built yet.
// Each service is declared under its owner's name; its seam body answers
// "none" or the failure its owner documents. The bodies forward to one
// replaceable table so that tests can put doubles of those layers in place;
// the table's own answers are the seam answers.
#pragma once

#include <vector>

class Mot3d;
struct yrw_area_s;

class ObjectModelNeighbours {
public:
    virtual ~ObjectModelNeighbours() = default;

    // ---- assembly structure ----
    // Fills list (room for 256) with the component entities from the root
    // down to the current work area; the root gives count 0.
    virtual int assyGetCurrentCompPath(int* count, int* list);
    // Makes a component current (0: the top model); 0 or an error code.
    virtual int assySetCurrentComp(int component);
    // Descends into a component of the current level; 0 or an error code.
    virtual int assySetComp(int component, int parent);
    // The placement of the current work area in the top model.
    virtual void assyGetCurrentCompMot(Mot3d& out);
    // The component link kept in a work area's record; 0 when none.
    virtual int assyWareaCompLink(yrw_area_s* area);

    // ---- working profile ----
    virtual int prof_get_current();
    virtual int prof_make_current(int profile);

    // ---- display ----
    // Blanks (1) or shows (0) an entity; 0 or an error code.
    virtual int blankEntity(int handle, int blank);
    virtual void yr_highlight_ents_lev0(int count, const int* handles, int on);
    virtual void yr_highlight_ents_lev1(int count, const int* handles, int on);
    // Makes the entity the dynamic pick highlight (on) or clears it.
    virtual void yr_update_dyn_pick(int handle, int on);
    // Refreshes the objects related to an entity after an update; 0 or an
    // error code.
    virtual int refreshRelatedObjects(int handle);
    // The process-wide redraw flag of the display layer.
    int redrawFlag = 1;

    // ---- history ----
    virtual int sget_rel_hev(int handle);
    virtual int HistGetValue(int item, int attribute, int* out);
    // A dimension value kept in a history parameter of the item.
    virtual int hparDimValue(int item, int attribute, double* out);
    // The item at the end of the reference path kept in a history
    // parameter of the item; 0 when none.
    virtual int hparRefEndItem(int item, int attribute);
    // 1 when the item's class is, or derives from, the class of the type.
    virtual int histItemIsA(int item, int type);
    virtual int HistCollectDependentOwnersAll(int item, int filter, std::vector<int>& out);
    virtual int HistCollectDependentOwners(int item, int filter, std::vector<int>& out);
    virtual int HistCollectDependents(int item, int filter, std::vector<int>& out);
    virtual int HistCollectRefOwners(int item, std::vector<int>& out);
    virtual int HistGetCompRoot(int item);
    virtual int HistSetInactive(int item, int flag);
    virtual void HistQueueUpdate(int item);
    virtual int HistRegenerate(int item, int endItem);
    virtual int HistRegenerateList(const std::vector<int>& items);
    virtual int HistShowDimensions(int item, int show);
    // The process-wide redraw flag of the history layer.
    int histRedrawFlag = 0;

    // ---- topology cells ----
    virtual int EclGetCurrentBody(int cell);
    virtual int EclGetLowerCells(int cell, int code, std::vector<int>& out);
    // Value 8: the cell's entity; 17: its owning history item.
    virtual int EclGetValue(int cell, int selector, int* out);

    // ---- property-class store ----
    // Name (at most 255 characters), stored value type (1-3) and the two
    // further definition values of a class.
    virtual int yrb_get_pcl(int propClass, char name[256], int* type, int* v1, int* v2);
    virtual int yrb_add_pcl(const char* name, int type, int v1, int v2, int* handle);
    virtual int yrb_src_pcl(const char* name, int* handle);
    // The class record attached to an owner: its handle.
    virtual int yrb_find_pcl(int propClass, int owner, int* record);
    // The property count of a class record and its chain of properties.
    virtual int yrb_pcl_properties(int propClass, int* count, std::vector<int>& chain);
    // Reads up to *count values (ints, doubles) of the property of a class
    // attached to an owner; *count becomes the number read.
    virtual int yrb_get_prop(int propClass, int owner, int* count, void* values);
    // Replaces the values: ints, doubles, or one text joined by byte 1.
    virtual int yrb_mod_prop(int propClass, int owner, int count, const void* values);
};

// The table in force (the seam answers until a test installs a double).
ObjectModelNeighbours& objectModelNeighbours();
// Installs a double; null puts the seam answers back.
void setObjectModelNeighbours(ObjectModelNeighbours* neighbours);
