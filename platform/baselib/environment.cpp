#include "baselib/baselib.h"

#include <cstring>
#include <map>
#include <string>

namespace {

std::map<std::string, std::string>& values()
{
    static std::map<std::string, std::string> v;
    return v;
}

int gBlocked = 0;

} // namespace

int gccenput(const char* name, const char* value)
{
    if (!name || !*name || std::strchr(name, '=') || std::strlen(name) > 255)
        return -1;
    values()[name] = value ? value : "";
    return 0;
}

const char* gccenget(const char* name)
{
    if (!name)
        return nullptr;
    auto it = values().find(name);
    return it == values().end() ? nullptr : it->second.c_str();
}

int gc_block_messages(int block)
{
    const int old = gBlocked;
    gBlocked = block ? 1 : 0;
    return old;
}
