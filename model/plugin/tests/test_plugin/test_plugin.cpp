// A plug-in for the loader tests. Its command and function names are made
// from the file name it was loaded as ("<base>c1", "<base>c2", "<base>f",
// "<base>c3"; the commands answer 0, 7 and 1000),
// so that copies under other names load side by side. Built twice: the
// second build (KV_BAD_KIND) puts a record of kind 3 third in its table.

#include "model/plugin/plugin_loader.h"

#include <dlfcn.h>
#include <string>

namespace {

int firstCommand()
{
    return 0;
}

int secondCommand()
{
    return 7;
}

// Ends an interaction with its own code.
int endingCommand()
{
    return 1000;
}

int scriptFunction(LPG_stack*)
{
    return 0;
}

std::string ownBase()
{
    Dl_info info{};
    dladdr(reinterpret_cast<void*>(&firstCommand), &info);
    std::string path = info.dli_fname ? info.dli_fname : "x";
    path.erase(0, path.find_last_of('/') + 1);
    return path.substr(0, path.find('.'));
}

cdp_module* gTable = nullptr;
std::string gNames[4];

} // namespace

extern "C" __attribute__((visibility("default"))) void* cdp_directory()
{
    if (!gTable) {
        const std::string base = ownBase();
        gNames[0] = base + "c1";
        gNames[1] = base + "c2";
        gNames[2] = base + "f";
        gNames[3] = base + "c3";
        gTable = apiNewCommands(4);
        apiCommandDescription(&gTable[0], gNames[0].c_str(), firstCommand);
        apiCommandDescription(&gTable[1], gNames[1].c_str(), secondCommand);
        apiFunctionDescription(&gTable[2], gNames[2].c_str(), scriptFunction);
        apiCommandDescription(&gTable[3], gNames[3].c_str(), endingCommand);
#ifdef KV_BAD_KIND
        gTable[2].kind = 3;
#endif
    }
    return gTable;
}

__attribute__((destructor)) static void freeTable()
{
    apiDeleteCommands(gTable);
}
