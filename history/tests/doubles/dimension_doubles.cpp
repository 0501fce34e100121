#include "dimension_doubles.h"

#include "history/seams/dimension_neighbours.h"

namespace dd {

Variables& vars()
{
    static Variables v;
    return v;
}

void reset()
{
    vars() = Variables{};
}

} // namespace dd

VarRecord* var_get_data(int index)
{
    auto& r = dd::vars().records;
    const auto it = r.find(index);
    return it != r.end() ? &it->second : nullptr;
}

double var_get_value(int index)
{
    const VarRecord* r = var_get_data(index);
    return r ? r->value : 0.0;
}

int var_set_value(int index, double value, int)
{
    VarRecord* r = var_get_data(index);
    if (!r) return index <= 0 ? PAR_E_VAR_UND : PAR_E_VAR_DEL;
    dd::vars().sets.emplace_back(index, value);
    r->previousValue = r->value;
    r->value = value;
    return 0;
}

int var_collect_users(int index, yrw_area_s* area, std::vector<std::pair<int, yrw_area_s*>>* users)
{
    for (int item : dd::vars().users[index]) users->emplace_back(item, area);
    return 0;
}

bool var_depends_on(int index, yrw_area_s*, int item)
{
    const VarRecord* r = var_get_data(index);
    return r && r->dependentItem == item;
}

void var_attach_entity(VarRecord*, int entity, int item, int owner)
{
    dd::vars().attached.emplace_back(entity, item, owner);
}

int edb_relationt_find(int handle, int related, int type)
{
    return dd::vars().relations.count({handle, related, type}) ? 0 : 528;
}

int edb_relationt_add(int handle, int related, int type)
{
    dd::vars().relations.insert({handle, related, type});
    return 0;
}

int HistIsReplaying()
{
    return dd::vars().replaying;
}

int HistReplayItem(int item)
{
    dd::vars().replayed.push_back(item);
    return dd::vars().onReplay ? dd::vars().onReplay(item) : 0;
}

int HistGetCurrentItem()
{
    return dd::vars().position;
}

void HistSetCurrentItem(int item)
{
    dd::vars().position = item;
}

bool dd::noRelatedItems = false;

int sget_last_rel_hev(int entity)
{
    return dd::noRelatedItems ? 0 : entity * 10;
}
