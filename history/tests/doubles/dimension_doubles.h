// Test doubles of the variable services, the entity relations and the
// replay that the dimension parameters call.
#pragma once

#include <functional>
#include <map>
#include <set>
#include <tuple>
#include <vector>

#include "variables/variables.h"

namespace dd {

struct Variables {
    std::map<int, VarRecord> records; // by index
    std::vector<std::pair<int, double>> sets; // every var_set_value call
    std::map<int, std::vector<int>> users;    // items using a variable
    std::set<std::tuple<int, int, int>> relations;
    int replaying = 0;
    std::vector<int> replayed;
    std::function<int(int)> onReplay; // runs as an item replays; its answer is the replay's
    int position = 0;
    std::vector<std::tuple<int, int, int>> attached; // (entity, item, owner)
};

Variables& vars();
void reset();
// When set, no entity leads to a history item (sget_last_rel_hev gives 0).
extern bool noRelatedItems;

} // namespace dd
