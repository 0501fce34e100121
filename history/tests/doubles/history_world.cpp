#include "history/tests/doubles/history_world.h"

#include <cstdarg>
#include <cstdlib>
#include <queue>

#include "history/parameters/hpar_ext_ref.h"
#include "history/seams/assembly.h"
#include "history/seams/cell_lists.h"
#include "history/seams/tag_replacer.h"

struct HistEventClass {
    int type;
};

class CTagReplacer {
public:
    int mode = 0;
};

namespace hw {

namespace {
World theWorld;
yrw_area_s* current = nullptr;
}  // namespace

World& world()
{
    return theWorld;
}

Area& newArea()
{
    theWorld.areas.emplace_back();
    return theWorld.areas.back();
}

Area& reset()
{
    theWorld.areas.clear();
    theWorld.comps.clear();
    Area& top = newArea();
    current = handle(top);
    histDebug = 0;
    return top;
}

Area& area(yrw_area_s* h)
{
    return *reinterpret_cast<Area*>(h); // the double hands out its own areas as opaque handles
}

yrw_area_s* handle(Area& a)
{
    return reinterpret_cast<yrw_area_s*>(&a);
}

Item& addItem(Area& a, int id, int type)
{
    Item& it = a.items[id];
    it.type = type;
    a.replayOrder.push_back(id);
    return it;
}

Area& addComponent(Area& parent, int item, int compId, const Mot3d& placement, bool flag2, bool light)
{
    Area& sub = newArea();
    addItem(parent, item, HistEvASSYCOMP).createdId = compId;
    AssyComp& c = theWorld.comps[compId];
    c.area = handle(sub);
    c.flag2 = flag2;
    c.light = light;
    c.placement = placement;
    return sub;
}

Item* findItem(int id)
{
    if (!current) return nullptr;
    auto& items = area(current).items;
    auto it = items.find(id);
    return it == items.end() ? nullptr : &it->second;
}

}  // namespace hw

// ---- work areas --------------------------------------------------------------------

yrw_area_s* yrw_area_inquire()
{
    return hw::current;
}

int yrw_area_select(yrw_area_s* a)
{
    hw::current = a;
    return 0;
}

bool isDrawingWarea()
{
    return hw::current && hw::area(hw::current).drawing;
}

int waStateWord(yrw_area_s* a)
{
    return a ? hw::area(a).state : 0;
}

int waFormatVersion(yrw_area_s* a)
{
    return a ? hw::area(a).version : kWorkAreaFormatVersion;
}

int waComponentKind(yrw_area_s* a)
{
    return a ? hw::area(a).componentKind : 0;
}

// ---- components ------------------------------------------------------------------------

AssyComp* assyGetComp(int compId)
{
    auto it = hw::theWorld.comps.find(compId);
    return it == hw::theWorld.comps.end() ? nullptr : &it->second;
}

yrw_area_s* assyCompWarea(AssyComp* c)
{
    return c ? c->area : nullptr;
}

bool assyCompIsLight(AssyComp* c)
{
    return c && c->light;
}

int assyCompDefFlag2(AssyComp* c)
{
    return c && c->flag2 ? 1 : 0;
}

void assyCompPlacement(AssyComp* c, Mot3d& out)
{
    out = c ? c->placement : Mot3d();
}

// ---- history core ----------------------------------------------------------------------

int histDebug = 0;

namespace {
const int classTypes[] = {HistEvSOL,      HistEvPROF,     HistEvDPOINT, HistEvDAXIS,   HistEvDPLANE,
                          HistEvDRAFT,    HistEvASSYCOMP, HistEvASSYLINK, HistEvLYMODEL, HistEvCRV,
                          HistEvSRF,      HistEvMOD,      HistEvEXTRACT};
HistEventClass classes[sizeof(classTypes) / sizeof(int)];
}  // namespace

const HistEventClass* histClassRecord(int type)
{
    for (std::size_t i = 0; i < sizeof(classTypes) / sizeof(int); ++i)
        if (classTypes[i] == type) {
            classes[i].type = type;
            return &classes[i];
        }
    return nullptr;
}

const HistEventClass* HistGetItemClass(int item)
{
    const hw::Item* it = hw::findItem(item);
    return it ? histClassRecord(it->type) : nullptr;
}

int HistIsA(int item, const HistEventClass* cls)
{
    const hw::Item* it = hw::findItem(item);
    return (it && cls && it->type == cls->type) ? 1 : 0;
}

int HistGetValues(int item, ...)
{
    hw::Item* it = hw::findItem(item);
    if (!it) return 1040;
    va_list args;
    va_start(args, item);
    for (;;) {
        const int attr = va_arg(args, int);
        if (attr == 0) break;
        void* out = va_arg(args, void*);
        switch (attr) {
        case HistEvCreaNstr_id: *static_cast<int*>(out) = it->createdId; break;
        case HistEvAssyCompNarchHi: *static_cast<int*>(out) = it->archetype; break;
        case HistEvAssyLinkNcomponentHi: *static_cast<int*>(out) = it->linkedComponent; break;
        case HistEvLyModelNmodelwa: *static_cast<void**>(out) = it->modelArea; break;
        case HistEvMeasureValue: *static_cast<HParDim**>(out) = it->measureValue; break;
        case HistEvMeasureVarInd: *static_cast<int*>(out) = it->measureVarInd; break;
        default: va_end(args); return 1041;
        }
    }
    va_end(args);
    return 0;
}

int HistSetValues(int item, ...)
{
    hw::Item* it = hw::findItem(item);
    if (!it) return 1040;
    va_list args;
    va_start(args, item);
    for (;;) {
        const int attr = va_arg(args, int);
        if (attr == 0) break;
        switch (attr) {
        case HistEvMeasureVarInd: it->measureVarInd = va_arg(args, int); break;
        default: va_end(args); return 1041;
        }
    }
    va_end(args);
    return 0;
}

int HistIsAncestor(int p, int q)
{
    if (!hw::findItem(q)) return 0;
    std::set<int> seen{q};
    std::queue<int> todo;
    todo.push(q);
    while (!todo.empty()) {
        const int at = todo.front();
        todo.pop();
        if (at == p) return 1;
        if (const hw::Item* it = hw::findItem(at))
            for (int r : it->refs)
                if (seen.insert(r).second) todo.push(r);
    }
    return 0;
}

int HistAddChild(int parent, int child)
{
    hw::Item* it = hw::findItem(parent);
    if (!it) return 1040;
    it->children.insert(child);
    return 0;
}

int HistRemoveChild(int parent, int child)
{
    hw::Item* it = hw::findItem(parent);
    if (!it) return 1040;
    it->children.erase(child);
    return 0;
}

int HistCollectReplayList(int item, int, CCell_list* list, int)
{
    if (!hw::findItem(item)) return 1040;
    // The items of the current history in replay order up to the item.
    for (int id : hw::area(hw::current).replayOrder) {
        if (EclFindInList(list, histItemCell(id)) == 0) EclAddToList(list, histItemCell(id));
        if (id == item) break;
    }
    return 0;
}

yrw_area_s* HistLinkWarea(int link)
{
    const hw::Item* it = hw::findItem(link);
    return (it && it->type == HistEvASSYLINK) ? it->linkArea : nullptr;
}

void HistLinkPlacement(int link, Mot3d& out)
{
    const hw::Item* it = hw::findItem(link);
    out = (it && it->type == HistEvASSYLINK) ? it->linkPlacement : Mot3d();
}

int HistLinkArchetype(int link)
{
    const hw::Item* it = hw::findItem(link);
    return it ? it->archetype : 0;
}

int HistLinkDependsOn(int, const HParExtRef&, int)
{
    return 0;
}

// ---- cell lists and tag replacers -----------------------------------------------------

void EclInitList(CCell_list* list)
{
    list->count = 0;
    list->cells = nullptr;
    list->size = 0;
}

int EclAddToList(CCell_list* list, void* cell)
{
    if (list->count == list->size) {
        const int size = list->size ? 2 * list->size : 8;
        void** grown = static_cast<void**>(std::realloc(list->cells, sizeof(void*) * size));
        if (!grown) return 1025;
        list->cells = grown;
        list->size = size;
    }
    list->cells[list->count++] = cell;
    return 0;
}

int EclFindInList(const CCell_list* list, void* cell)
{
    for (int i = 0; i < list->count; ++i)
        if (list->cells[i] == cell) return i + 1;
    return 0;
}

void EclFreeList(CCell_list* list)
{
    std::free(list->cells);
    EclInitList(list);
}

CTagReplacer* CTagReplacerNew(int mode, OrdReplacer<int>*, void*)
{
    ++hw::theWorld.tagReplacers;
    CTagReplacer* r = new CTagReplacer;
    r->mode = mode;
    return r;
}

void CTagReplacerDelete(CTagReplacer* r)
{
    if (!r) return;
    --hw::theWorld.tagReplacers;
    delete r;
}
