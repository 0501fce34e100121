// Seam answers of the layers the internal API objects call (see
// object_model_neighbours.h). Services that already have a seam elsewhere
// are passed on to it.
#include "model/seams/object_model_neighbours.h"

#include "kernel/base/transf3d.h"
#include "model/seams/history_neighbours.h"
#include "model/seams/undo_neighbours.h"

namespace {
constexpr int kUnknownItem = 1040;
constexpr int kNoComponent = 1;
constexpr int kNoStore = 1;

ObjectModelNeighbours gSeams;
ObjectModelNeighbours* gInstalled = nullptr;
}

ObjectModelNeighbours& objectModelNeighbours()
{
    return gInstalled ? *gInstalled : gSeams;
}

void setObjectModelNeighbours(ObjectModelNeighbours* neighbours)
{
    gInstalled = neighbours;
}

// ---- assembly: no components, the top model is always current ----
int ObjectModelNeighbours::assyGetCurrentCompPath(int* count, int*)
{
    *count = 0;
    return 0;
}

int ObjectModelNeighbours::assySetCurrentComp(int component)
{
    return component == 0 ? 0 : kNoComponent;
}

int ObjectModelNeighbours::assySetComp(int, int)
{
    return kNoComponent;
}

void ObjectModelNeighbours::assyGetCurrentCompMot(Mot3d& out)
{
    out = Mot3d();
}

int ObjectModelNeighbours::assyWareaCompLink(yrw_area_s*)
{
    return 0;
}

// ---- working profile: none is ever current ----
int ObjectModelNeighbours::prof_get_current()
{
    return 0;
}

int ObjectModelNeighbours::prof_make_current(int profile)
{
    return profile == 0 ? 0 : 1;
}

// ---- display ----
int ObjectModelNeighbours::blankEntity(int, int)
{
    return 1;
}

void ObjectModelNeighbours::yr_highlight_ents_lev0(int, const int*, int)
{
}

void ObjectModelNeighbours::yr_highlight_ents_lev1(int, const int*, int)
{
}

void ObjectModelNeighbours::yr_update_dyn_pick(int, int)
{
}

// Nothing is related to an entity while the surfacing layer is absent.
int ObjectModelNeighbours::refreshRelatedObjects(int)
{
    return 0;
}

// ---- history: no item exists ----
int ObjectModelNeighbours::sget_rel_hev(int handle)
{
    return ::sget_rel_hev(handle);
}

int ObjectModelNeighbours::HistGetValue(int item, int attribute, int* out)
{
    return ::HistGetValue(item, attribute, out);
}

int ObjectModelNeighbours::hparDimValue(int, int, double*)
{
    return kUnknownItem;
}

int ObjectModelNeighbours::hparRefEndItem(int, int)
{
    return 0;
}

int ObjectModelNeighbours::histItemIsA(int item, int type)
{
    const HistEventClass* cls = histClassRecord(type);
    return cls && HistIsA(item, cls);
}

int ObjectModelNeighbours::HistCollectDependentOwnersAll(int, int, std::vector<int>& out)
{
    out.clear();
    return kUnknownItem;
}

int ObjectModelNeighbours::HistCollectDependentOwners(int, int, std::vector<int>& out)
{
    out.clear();
    return kUnknownItem;
}

int ObjectModelNeighbours::HistCollectDependents(int, int, std::vector<int>& out)
{
    out.clear();
    return kUnknownItem;
}

int ObjectModelNeighbours::HistCollectRefOwners(int, std::vector<int>& out)
{
    out.clear();
    return kUnknownItem;
}

int ObjectModelNeighbours::HistGetCompRoot(int)
{
    return 0;
}

int ObjectModelNeighbours::HistSetInactive(int, int)
{
    return kUnknownItem;
}

void ObjectModelNeighbours::HistQueueUpdate(int item)
{
    ::HistQueueUpdate(item);
}

int ObjectModelNeighbours::HistRegenerate(int, int)
{
    return kUnknownItem;
}

int ObjectModelNeighbours::HistRegenerateList(const std::vector<int>&)
{
    return kUnknownItem;
}

int ObjectModelNeighbours::HistShowDimensions(int, int)
{
    return kUnknownItem;
}

// ---- topology cells: none exists ----
int ObjectModelNeighbours::EclGetCurrentBody(int cell)
{
    return ::EclGetCurrentBody(cell);
}

int ObjectModelNeighbours::EclGetLowerCells(int, int, std::vector<int>& out)
{
    out.clear();
    return 0;
}

int ObjectModelNeighbours::EclGetValue(int cell, int selector, int* out)
{
    return ::EclGetValue(cell, selector, out);
}

// ---- property-class store: not built, every call fails ----
int ObjectModelNeighbours::yrb_get_pcl(int, char name[256], int*, int*, int*)
{
    name[0] = 0;
    return kNoStore;
}

int ObjectModelNeighbours::yrb_add_pcl(const char*, int, int, int, int* handle)
{
    *handle = 0;
    return kNoStore;
}

int ObjectModelNeighbours::yrb_src_pcl(const char*, int* handle)
{
    *handle = 0;
    return kNoStore;
}

int ObjectModelNeighbours::yrb_find_pcl(int, int, int* record)
{
    *record = 0;
    return kNoStore;
}

int ObjectModelNeighbours::yrb_pcl_properties(int, int* count, std::vector<int>& chain)
{
    *count = 0;
    chain.clear();
    return kNoStore;
}

int ObjectModelNeighbours::yrb_get_prop(int, int, int* count, void*)
{
    *count = 0;
    return kNoStore;
}

int ObjectModelNeighbours::yrb_mod_prop(int, int, int, const void*)
{
    return kNoStore;
}
