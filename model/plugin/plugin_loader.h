// Plug-ins: shared libraries that describe their commands and script
// functions in a command table of cdp_module records. Loading registers
// them with the base runtime's command table and the interpreter; a failed
// load leaves nothing behind.
#pragma once

#include "model/plugin/yr_array.h"
#include "model/plugin/yr_status.h"

#include <cstdint>
#include <string>

struct YrApplication;
class LPG_stack;

// One record of a command table. The name holds at most 16 characters and
// is not terminated when it fills the field: readers copy at most 16.
struct cdp_module {
    void* function;       // the command (int()) or script function (int(LPG_stack*)); null ends the table
    std::int32_t kind;    // 1 command, 2 script function
    std::int32_t flags;   // handed to the command table; 0x400000 for commands
    char name[16];
};
static_assert(sizeof(cdp_module) == 32, "function pointer, two 32-bit words, 16 characters");

constexpr std::int32_t CDP_COMMAND = 1;
constexpr std::int32_t CDP_FUNCTION = 2;
constexpr std::int32_t CDP_COMMAND_FLAGS = 0x400000;

// The terminated copy of a record's name.
std::string cdpName(const cdp_module& record);

extern "C" {
__attribute__((visibility("default"))) void loadPlugin(const char* path, YrStatus* status);
__attribute__((visibility("default"))) void unloadPlugIn(const char* name, YrStatus* status);
__attribute__((visibility("default"))) int isPlugInLoaded(const char* name, YrStatus* status);
__attribute__((visibility("default"))) void loadGuiResources(const char* file, YrStatus* status);

// Application access and command tables.
__attribute__((visibility("default"))) cdp_module* apiNewCommands(int n);
__attribute__((visibility("default"))) void apiCommandDescription(cdp_module* record, const char* name,
                                                                  int (*command)());
__attribute__((visibility("default"))) void apiFunctionDescription(cdp_module* record, const char* name,
                                                                   int (*function)(LPG_stack*));
__attribute__((visibility("default"))) void apiDeleteCommands(cdp_module* table);
__attribute__((visibility("default"))) void apiPrintPre(const char* file, int line);
__attribute__((visibility("default"))) int apiGetHwndWmain(YrStatus* status);
__attribute__((visibility("default"))) void apiEndSession();
}
// A counted reference to the application's plug-in interface, or null
// before the application exists.
__attribute__((visibility("default"))) YrApplication* apiCurrentApplication();
__attribute__((visibility("default"))) void getLoadedPlugIns(YrArray<YrString>& names, YrStatus* status);
__attribute__((visibility("default"))) void getPlugInPath(const YrString& name, YrString& folder, YrStatus* status);

// Loader operations.
void loadPluginCore(const std::string& path, YrApplication* application, int show, YrStatus* status);
void unloadPluginCore(const std::string& name, YrStatus* status);
void unloadAllPlugins();
// Registers the core's own command table (commands linked into it); 0, or
// the command table's code of the refused command (the ones added before
// are deleted again).
int registerUserCodeTable(const cdp_module* table);
// Empties the user-code table (one terminator record) and clears its
// in-use flag; 1. The table in force (null before the first reset or
// registration).
int resetUserCodeTable();
const cdp_module* userCodeTable();
// The base name of a path: after the last '/' or '\', cut at the first '.'
// or '_'. The folder: up to and including the last separator, else ".\".
std::string pluginBaseName(const std::string& path);
std::string pluginFolder(const std::string& path);
// The size of the path table (free slots included).
int pluginPathTableSize();

// Interactive commands (handler entries 11, 12, 13) and the script
// functions "yrf_Plugin", "yrf_getPlgins", "yrf_getPlginCmds".
int apiLoadPlugInCommand();
int apiListPlugInsCommand();
int apiUnloadPlugInCommand();
// The plug-in interface's operation that does nothing: 0.
int apiEmptyOperation();
int yrfPlugin(LPG_stack* stack);
int yrfGetPlugins(LPG_stack* stack);
int yrfGetPluginCommands(LPG_stack* stack);

// Test fixtures: unloads everything and empties the path table.
void resetPluginLoader();
