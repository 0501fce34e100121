#include "formlib/formlib.h"

#include <map>
#include <string>
#include <utility>

namespace {

std::map<std::pair<int, std::string>, int>& values()
{
    static std::map<std::pair<int, std::string>, int> v;
    return v;
}

} // namespace

int ui_intset1(const char* name, int value, int scope)
{
    if (!name || !*name)
        return -1;
    values()[{scope, name}] = value;
    return 0;
}

int ui_intget1(const char* name, int scope, int* value)
{
    if (value)
        *value = 0;
    if (!name)
        return 1;
    auto it = values().find({scope, name});
    if (it == values().end())
        return 1;
    if (value)
        *value = it->second;
    return 0;
}
