#include "baselib/baselib.h"

#include <cstring>
#include <map>
#include <string>

namespace {

std::map<std::string, BaselibCallback>& table()
{
    static std::map<std::string, BaselibCallback> t;
    return t;
}

} // namespace

int baselib_callback(const char* name, BaselibCallback fn)
{
    if (!name || !*name || !fn || std::strlen(name) > 63)
        return -1;
    table()[name] = fn;
    return 0;
}

BaselibCallback baselib_callback_find(const char* name)
{
    if (!name)
        return nullptr;
    auto it = table().find(name);
    return it == table().end() ? nullptr : it->second;
}
