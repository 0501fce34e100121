// Small start-up helpers of the base runtime: the pause, file existence,
// the I/O window title and the system character parameters.

#include "baselib/baselib.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace {
std::string gTitle;

std::map<int, std::string>& characterParameters()
{
    static std::map<int, std::string> values;
    return values;
}
} // namespace

void tcsusp(int seconds)
{
    if (const char* cap = std::getenv("KV_FATAL_WAIT"))
        seconds = std::min(seconds, std::atoi(cap));
    if (seconds > 0)
        ::sleep(static_cast<unsigned>(seconds));
}

int fcexist(const char* path)
{
    struct stat st {};
    return path && ::stat(path, &st) == 0 ? 1 : 0;
}

void winio_main_title(const char* title)
{
    gTitle = title ? title : "";
}

std::string winio_q_main_title()
{
    return gTitle;
}

int gcscpar(int key, const char* value)
{
    characterParameters()[key] = value ? value : "";
    return 0;
}

std::string gcqcpar(int key)
{
    const auto it = characterParameters().find(key);
    return it == characterParameters().end() ? std::string() : it->second;
}
