// Test double of the history core, the assembly components, the topology
// cell lists and tag replacers, and the work areas: a small world of work
// areas, each with its items, that the history parameter tests build.
#pragma once

struct yrw_area_s;
class HParDim;

#include <deque>
#include <map>
#include <set>
#include <vector>

#include "history/seams/history_core.h"
#include "history/seams/work_areas.h"
#include "kernel/base/transf3d.h"

struct AssyComp {
    yrw_area_s* area = nullptr;
    bool flag2 = true;
    bool light = false;
    Mot3d placement;
};

namespace hw {

struct Item {
    int type = HistEvSOL;
    int createdId = 0;        // value 100 (a component item's component id)
    int linkedComponent = 0;  // value 3202 of a link item
    int archetype = 0;        // the archetype item behind a link
    yrw_area_s* modelArea = nullptr;  // value 3400 of a layout model item
    HParDim* measureValue = nullptr;  // value 7800 of a measure item
    int measureVarInd = 0;            // value 7801 of a measure item
    yrw_area_s* linkArea = nullptr;
    Mot3d linkPlacement;
    std::vector<int> refs;    // the items this one references
    std::set<int> children;
};

struct Area {
    int state = 2;
    int version = kWorkAreaFormatVersion;
    bool drawing = false;
    int componentKind = 0;
    std::map<int, Item> items;
    std::vector<int> replayOrder;
};

struct World {
    std::deque<Area> areas;
    std::map<int, AssyComp> comps;
    int tagReplacers = 0;  // live tag replacers
};

World& world();
// Empties the world and makes a fresh top area current; returns it.
Area& reset();
Area& newArea();
Area& area(yrw_area_s* handle);
yrw_area_s* handle(Area& a);
Item& addItem(Area& a, int id, int type);
// A component item `item` in `parent` whose component (id compId) lives in a
// new area; returns that area.
Area& addComponent(Area& parent, int item, int compId, const Mot3d& placement, bool flag2 = true, bool light = false);

}  // namespace hw
