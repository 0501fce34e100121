#include "win32/standin.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

bool kvStandinTraceOn()
{
    const char* v = std::getenv("KV_STANDIN_TRACE");
    return v && std::strcmp(v, "1") == 0;
}

void kvStandinTrace(const char* component, const char* operation, const std::string& detail)
{
    if (!kvStandinTraceOn())
        return;
    std::fflush(stdout);
    if (detail.empty())
        std::fprintf(stderr, "kv-trace: %s %s\n", component, operation);
    else
        std::fprintf(stderr, "kv-trace: %s %s %s\n", component, operation, detail.c_str());
    std::fflush(stderr);
}

bool kvStandinIsMissing(const std::string& name)
{
    const char* v = std::getenv("KV_STANDIN_MISSING");
    if (!v || name.empty())
        return false;
    const char* p = v;
    while (*p) {
        const char* comma = std::strchr(p, ',');
        std::size_t len = comma ? static_cast<std::size_t>(comma - p) : std::strlen(p);
        // trim blanks around the item
        while (len > 0 && (*p == ' ' || *p == '\t')) {
            ++p;
            --len;
        }
        while (len > 0 && (p[len - 1] == ' ' || p[len - 1] == '\t'))
            --len;
        if (len == name.size() && strncasecmp(p, name.c_str(), len) == 0)
            return true;
        if (!comma)
            break;
        p = comma + 1;
    }
    return false;
}
