// Seams of the design variables: undo, driven objects and assemblies.
#include "variables/seams/variable_neighbours.h"

std::vector<std::pair<int, int>>& var_undo_requests()
{
    static std::vector<std::pair<int, int>> requests;
    return requests;
}

int var_undo_record(int op, int index)
{
    var_undo_requests().emplace_back(op, index);
    return 4;
}

yrw_area_s* var_area_by_component(const char*)
{
    return nullptr;
}

const char* var_component_name(yrw_area_s*)
{
    return "";
}

bool var_item_depends_on(yrw_area_s*, int, int)
{
    return false;
}

int var_area_users(yrw_area_s*)
{
    return 1;
}

bool var_copy_name(const char*, const char*, std::string*)
{
    return false;
}

int var_item_set_deleted(int, int)
{
    return 1040;
}

int hist_reregister_item(int)
{
    return 1040;
}
