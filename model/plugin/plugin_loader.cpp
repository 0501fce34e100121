// Plug-in loading, the path table, the plug-in commands and dialogs, and the
// command tables plug-ins build.

#include "kernel/curves/user_defined.h"
#include "model/plugin/plugin_loader.h"

#include "baselib/baselib.h"
#include "model/seams/application_services.h"
#include "formlib/formlib.h"
#include "model/plugin/yr_application.h"
#include "scriptlib/scriptlib.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <strings.h>
#include <vector>

namespace {

// One load slot per entry; an empty text is a free slot.
YrArray<YrString>& pathTable()
{
    static YrArray<YrString> table;
    return table;
}

// The forms-layer object of the application.
constexpr int kApplicationForm = 1;

// The core's own command table and whether it is in use.
const cdp_module* gUserCodeTable = nullptr;
int gUserCodeInUse = 0;

std::string toStd(const YrString& s)
{
    return std::string(s.data(), s.size());
}

YrString toYr(const std::string& s)
{
    return YrString(s.data(), s.size());
}

bool sameNoCase(const std::string& a, const std::string& b)
{
    return strcasecmp(a.c_str(), b.c_str()) == 0;
}

void fail(YrStatus* status, int value, int lower = 0)
{
    if (!status)
        return;
    status->value(value);
    if (value == YR_LOWER_LAYER || value == YR_INTERACTION_CODE)
        status->yrError(lower);
}

void clearStatus(YrStatus* status)
{
    if (status) {
        status->value(0);
        status->yrError(0);
    }
}

// The name of an open module, "" when it cannot be read.
std::string moduleName(CpModule* module, int* error = nullptr)
{
    char buffer[256];
    const int st = cpname(module, buffer, sizeof buffer);
    if (error)
        *error = st;
    return st == 0 ? std::string(buffer) : std::string();
}

CpModule* findPluginModule(const std::string& name)
{
    CpModule* const* list = cplistall();
    for (; list && *list; ++list)
        if (sameNoCase(moduleName(*list), name))
            return *list;
    return nullptr;
}

// The records of a table up to its terminator.
std::vector<const cdp_module*> records(const cdp_module* table)
{
    std::vector<const cdp_module*> out;
    for (; table && table->function; ++table)
        out.push_back(table);
    return out;
}

std::string apiMessage(int number)
{
    const char* text = msgText("_API_MSG", number);
    return text ? text : "";
}

void appMessage(YrApplication* app, const std::string& text)
{
    YrStatus st;
    if (app)
        app->message(toYr(text), &st);
}

// The application for the dialogs: the one given, else the current one.
KvComPtr<YrApplication> dialogApplication(YrApplication* app)
{
    KvComPtr<YrApplication> out;
    if (app)
        out = app;
    else
        out.attach(apiCurrentApplication());
    return out;
}

using CommandFn = int (*)();

YrArray<YrString> textArray(const std::vector<std::string>& texts)
{
    YrArray<YrString> items(static_cast<int>(texts.size()));
    for (std::size_t i = 0; i < texts.size(); ++i)
        items[static_cast<int>(i)] = toYr(texts[i]);
    return items;
}

// Shows a menu of items: the chosen index (inside the list), or -1 when
// the menu ended. A cancel leaves the status 0, another failure is stored.
int menuChoice(YrApplication* app, const std::string& title, const YrArray<YrString>& items, YrStatus* status)
{
    int index = -1;
    YrStatus st;
    app->menu(toYr(title), items, index, &st);
    if (st.value() == YR_CANCELLED) {
        clearStatus(status);
        return -1;
    }
    if (!st.ok()) {
        fail(status, st.value(), st.yrError());
        return -1;
    }
    return index >= 0 && index < items.size() ? index : -1;
}

// Shows the commands in a menu and runs the chosen ones until the menu
// answers -1. Returns the last menu answer.
int runCommandList(YrStatus* status, const std::string& title, const std::vector<std::string>& names,
                   const std::vector<CommandFn>& functions, YrApplication* app)
{
    if (names.empty()) {
        appMessage(app, apiMessage(7));
        return -1;
    }
    const YrArray<YrString> items = textArray(names);
    for (;;) {
        const int index = menuChoice(app, title, items, status);
        if (index < 0)
            return -1;
        if (index >= static_cast<int>(functions.size()))
            continue;
        const int r = functions[static_cast<std::size_t>(index)]();
        if (r == 0)
            continue;
        if (r == 1 || r == 2 || r >= 999) {
            fail(status, YR_INTERACTION_CODE, r);
            return index;
        }
        fail(status, YR_LOWER_LAYER, r);
    }
}

// The commands (kind 1) of a table.
void tableCommands(const cdp_module* table, std::vector<std::string>& names, std::vector<CommandFn>& functions)
{
    for (const cdp_module* r : records(table)) {
        if (r->kind != CDP_COMMAND)
            continue;
        names.push_back(cdpName(*r));
        functions.push_back(reinterpret_cast<CommandFn>(r->function));
    }
}

// Deletes by name the commands of a table's first count records.
void deleteTableCommands(const std::vector<const cdp_module*>& recs, std::size_t count)
{
    for (std::size_t i = 0; i < count && i < recs.size(); ++i)
        if (recs[i]->kind == CDP_COMMAND)
            if (const int key = cmd_rtc_byname(cdpName(*recs[i]).c_str()))
                cmd_rtc_delete(key);
}

void registerPluginTable(CpModule* module, int show, YrApplication* app, YrStatus* status)
{
    int err = 0;
    const auto* table = static_cast<const cdp_module*>(cpdircall(module, &err));
    if (!table) {
        fail(status, YR_LOWER_LAYER, err);
        return;
    }
    const auto recs = records(table);
    std::vector<std::string> names;
    std::vector<CommandFn> functions;
    for (std::size_t i = 0; i < recs.size(); ++i) {
        const cdp_module& r = *recs[i];
        const std::string name = cdpName(r);
        int failure = 0;
        int lower = 0;
        if (r.kind == CDP_COMMAND) {
            const auto fn = reinterpret_cast<CommandFn>(r.function);
            if ((lower = cmd_rtc_add(name.c_str(), 1, static_cast<unsigned>(r.flags), fn, module)) != 0)
                failure = YR_PLUGIN_COMMAND;
            else {
                names.push_back(name);
                functions.push_back(fn);
            }
        } else if (r.kind == CDP_FUNCTION) {
            if (inplugins(reinterpret_cast<LpgFunction>(r.function), name.c_str(), 2, module) != 0)
                failure = YR_PLUGIN_FUNCTION;
        } else {
            failure = YR_NOT_SUPPORTED;
        }
        if (failure) {
            if (failure == YR_PLUGIN_COMMAND && status)
                status->yrError(lower);
            if (status)
                status->value(failure);
            deleteTableCommands(recs, i);
            inplugdel(module);
            return;
        }
    }
    if (show && app)
        runCommandList(status, apiMessage(9), names, functions, app);
}

int freeSlot()
{
    YrArray<YrString>& table = pathTable();
    for (int i = 0; i < table.size(); ++i)
        if (table[i].empty())
            return i;
    const int at = std::max(table.size(), 0);
    table.resize(at + 32);
    return at;
}

void emptySlotOf(const std::string& name)
{
    const std::string base = pluginBaseName(name);
    YrArray<YrString>& table = pathTable();
    for (int i = 0; i < table.size(); ++i)
        if (!table[i].empty() && sameNoCase(pluginBaseName(toStd(table[i])), base)) {
            table[i].clear();
            return;
        }
}

// Reads one optional typed text when input is pending: 1 with a text, 0
// without one, -1 with *result set when the input ended the command.
int optionalTypedText(std::string& text, int& result)
{
    if (!in_line_pending())
        return 0;
    const int kind = interimInputWait(1979);
    if (kind == 4) {
        text = inputLastText();
        return 1;
    }
    if (kind == 6)
        return 0;
    result = kind;
    return -1;
}

std::string& dialogFolder()
{
    static std::string folder;
    return folder;
}

void loadFromDialog(YrApplication* app, int show, YrStatus* status)
{
    YrString file;
    YrString folder = toYr(dialogFolder());
    YrStatus st;
    app->fileDialog(toYr(apiMessage(10)), file, 0, toYr("dll"), &folder, &st);
    if (st.value() == YR_CANCELLED)
        return;
    if (!st.ok()) {
        fail(status, st.value(), st.yrError());
        return;
    }
    const std::string path = toStd(file);
    dialogFolder() = toStd(folder);
    if (!checkplugindll(path.c_str())) {
        int yes = 0;
        app->question(toYr(apiMessage(15)), yes, &st);
        if (!yes)
            return;
    }
    loadPluginCore(path, app, show, status);
}

void unloadFromDialog(YrApplication* app, YrStatus* status)
{
    for (;;) {
        YrArray<YrString> names;
        getLoadedPlugIns(names, status);
        if (status && !status->ok())
            return;
        if (names.size() < 1) {
            appMessage(app, apiMessage(8));
            return;
        }
        const int index = menuChoice(app, apiMessage(11), names, status);
        if (index < 0)
            return;
        unloadPluginCore(toStd(names[index]), status);
        if ((status && !status->ok()) || names.size() == 1)
            return;
    }
}

void displayPluginCommands(YrApplication* app, YrStatus* status)
{
    const std::string userCode = "API user code";
    for (;;) {
        YrArray<YrString> names;
        YrStatus listed;
        getLoadedPlugIns(names, &listed);
        std::vector<std::string> entries;
        for (int i = 0; i < names.size(); ++i)
            entries.push_back(toStd(names[i]));
        if (gUserCodeInUse)
            entries.push_back(userCode);
        else if (!listed.ok()) {
            fail(status, listed.value(), listed.yrError());
            return;
        }
        if (entries.empty()) {
            appMessage(app, apiMessage(8));
            return;
        }
        const int index = menuChoice(app, apiMessage(12), textArray(entries), status);
        if (index < 0)
            return;
        const cdp_module* table = nullptr;
        std::string title;
        if (gUserCodeInUse && index == static_cast<int>(entries.size()) - 1) {
            table = gUserCodeTable;
            title = apiMessage(13);
        } else {
            CpModule* module = findPluginModule(entries[static_cast<std::size_t>(index)]);
            if (!module) {
                fail(status, YR_FAILED);
                return;
            }
            int err = 0;
            table = static_cast<const cdp_module*>(cpdircall(module, &err));
            if (!table) {
                fail(status, YR_LOWER_LAYER, err);
                return;
            }
            title = apiMessage(9);
        }
        std::vector<std::string> cmdNames;
        std::vector<CommandFn> functions;
        tableCommands(table, cmdNames, functions);
        const int answer = runCommandList(status, title, cmdNames, functions, app);
        if ((status && !status->ok()) || answer < 0)
            return;
    }
}

// The end of an interactive command: 1009 gives the command's code, other
// failures a message; 0 otherwise.
int commandResult(YrApplication* app, const YrStatus& st, int (*messageOf)(int value))
{
    if (st.value() == YR_INTERACTION_CODE)
        return st.yrError();
    if (!st.ok())
        appMessage(app, apiMessage(messageOf(st.value())));
    return 0;
}

// Script-function helpers.
std::string stringArg(LPG_stack* stack, int i)
{
    LPG_string* s = stack->argList()[i]->stringCast();
    return s ? s->get() : std::string();
}

void returnTexts(LPG_stack* stack, std::vector<std::string> texts)
{
    if (texts.empty())
        texts.push_back(" ");
    stack->returnValue(std::make_unique<LPG_string>(std::move(texts)));
}

// The application's plug-in interface, kept without a reference: the
// application owns itself.
YrApplication*& keptApplication()
{
    static YrApplication* app = nullptr;
    return app;
}

} // namespace

std::string cdpName(const cdp_module& record)
{
    return std::string(record.name, strnlen(record.name, sizeof record.name));
}

std::string pluginBaseName(const std::string& path)
{
    const auto sep = path.find_last_of("/\\");
    std::string base = sep == std::string::npos ? path : path.substr(sep + 1);
    const auto cut = base.find_first_of("._");
    if (cut != std::string::npos)
        base.erase(cut);
    return base;
}

std::string pluginFolder(const std::string& path)
{
    const auto sep = path.find_last_of("/\\");
    return sep == std::string::npos ? std::string(".\\") : path.substr(0, sep + 1);
}

int pluginPathTableSize()
{
    return std::max(pathTable().size(), 0);
}

void getLoadedPlugIns(YrArray<YrString>& names, YrStatus* status)
{
    clearStatus(status);
    CpModule* const* list = cplistall();
    if (!list) {
        names.resize(0);
        fail(status, YR_FAILED);
        return;
    }
    std::vector<std::string> found;
    for (; *list; ++list) {
        int err = 0;
        std::string name = moduleName(*list, &err);
        if (err) {
            fail(status, YR_LOWER_LAYER, err);
            return;
        }
        found.push_back(std::move(name));
    }
    names.resize(static_cast<int>(found.size()));
    for (std::size_t i = 0; i < found.size(); ++i)
        names[static_cast<int>(i)] = toYr(found[i]);
}

void getPlugInPath(const YrString& name, YrString& folder, YrStatus* status)
{
    clearStatus(status);
    const std::string wanted = toStd(name);
    YrArray<YrString>& table = pathTable();
    for (int i = 0; i < table.size(); ++i) {
        if (table[i].empty() || !sameNoCase(pluginBaseName(toStd(table[i])), wanted))
            continue;
        folder = toYr(pluginFolder(toStd(table[i])));
        return;
    }
    folder.clear();
    fail(status, YR_NOT_FOUND);
}

void loadPluginCore(const std::string& path, YrApplication* application, int show, YrStatus* status)
{
    clearStatus(status);
    KvComPtr<YrApplication> hold(application);
    const int slot = freeSlot();
    pathTable()[slot] = toYr(path);
    auto release = [&] { pathTable()[slot].clear(); };

    const std::string base = pluginBaseName(path);
    YrArray<YrString> loaded;
    YrStatus listed;
    getLoadedPlugIns(loaded, &listed);
    if (!listed.ok()) {
        fail(status, listed.value(), listed.yrError());
        release();
        return;
    }
    for (int i = 0; i < loaded.size(); ++i)
        if (sameNoCase(pluginBaseName(toStd(loaded[i])), base)) {
            fail(status, YR_PLUGIN_LOADED);
            release();
            return;
        }
    int err = 0;
    CpModule* module = cpopen(path.c_str(), 2, &err);
    if (!module) {
        cperror(err);
        fail(status, YR_LOWER_LAYER, err);
        release();
        return;
    }
    YrStatus registered;
    registerPluginTable(module, show, application, &registered);
    if (status)
        *status = registered;
    if (!registered.ok() && registered.value() != YR_INTERACTION_CODE) {
        cpclose(module);
        release();
    }
}

void unloadPluginCore(const std::string& name, YrStatus* status)
{
    clearStatus(status);
    CpModule* module = findPluginModule(name);
    if (!module) {
        fail(status, YR_FAILED);
        return;
    }
    const int n = cmd_rtc_byhandle(module, nullptr, 0);
    std::vector<int> keys(static_cast<std::size_t>(std::max(n, 0)));
    cmd_rtc_byhandle(module, keys.data(), n);
    for (int key : keys)
        if (const int st = cmd_rtc_delete(key)) {
            fail(status, YR_LOWER_LAYER, st);
            return;
        }
    // A module without script functions has none to remove.
    inplugdel(module);
    if (const int st = cpclose(module)) {
        fail(status, YR_LOWER_LAYER, st);
        return;
    }
    emptySlotOf(name);
}

void unloadAllPlugins()
{
    for (;;) {
        CpModule* const* list = cplistall();
        if (!list || !*list)
            break;
        const std::string name = moduleName(*list);
        YrStatus st;
        unloadPluginCore(name, &st);
        if (!st.ok()) {
            // A module whose name cannot be read or whose commands cannot be
            // removed is still closed, so the loop ends.
            inplugdel(*list);
            cpclose(*list);
        }
    }
    // The user-defined curve and surface kinds a plug-in may have defined
    // are cleared with it.
    for (int i = 0; i < 8; ++i) {
        (void)gkDefUDCv(i, nullptr, nullptr, nullptr, nullptr, nullptr);
        (void)gkDefUDSrf(i, nullptr, nullptr, nullptr, nullptr, nullptr);
    }
}

int registerUserCodeTable(const cdp_module* table)
{
    gUserCodeTable = table;
    gUserCodeInUse = 0;
    const auto recs = records(table);
    for (std::size_t i = 0; i < recs.size(); ++i) {
        if (recs[i]->kind != CDP_COMMAND)
            continue;
        const int st = cmd_rtc_add(cdpName(*recs[i]).c_str(), 1, static_cast<unsigned>(recs[i]->flags),
                                   reinterpret_cast<CommandFn>(recs[i]->function), &gUserCodeTable);
        if (st) {
            deleteTableCommands(recs, i);
            return st;
        }
    }
    gUserCodeInUse = recs.empty() ? 0 : 1;
    return 0;
}

int resetUserCodeTable()
{
    static const cdp_module empty[1] = {{nullptr, CDP_COMMAND, 0, {}}};
    gUserCodeTable = empty;
    gUserCodeInUse = 0;
    return 1;
}

const cdp_module* userCodeTable()
{
    return gUserCodeTable;
}

void resetPluginLoader()
{
    unloadAllPlugins();
    pathTable().resize(0);
    resetUserCodeTable();
    dialogFolder().clear();
}

// ---- exported functions ---------------------------------------------------------

void loadPlugin(const char* path, YrStatus* status)
{
    clearStatus(status);
    KvComPtr<YrApplication> app;
    app.attach(apiCurrentApplication());
    loadPluginCore(path ? path : "", app, 0, status);
}

void unloadPlugIn(const char* name, YrStatus* status)
{
    unloadPluginCore(name ? name : "", status);
}

int isPlugInLoaded(const char* name, YrStatus* status)
{
    YrArray<YrString> names;
    getLoadedPlugIns(names, status);
    clearStatus(status);
    for (int i = 0; i < names.size(); ++i)
        if (name && sameNoCase(toStd(names[i]), name))
            return 1;
    return 0;
}

void loadGuiResources(const char* file, YrStatus* status)
{
    clearStatus(status);
    if (!file || !*file) {
        fail(status, YR_NOT_AVAILABLE);
        return;
    }
    // The forms layer's "LOAD" on the application object; a negative answer
    // is its error, zero loaded nothing.
    const int r = ui_oicall(kApplicationForm, "LOAD", (std::string(file) + " 0").c_str());
    if (r < 0)
        fail(status, YR_LOWER_LAYER, r);
    else if (r == 0)
        fail(status, YR_FAILED);
}

YrApplication* apiCurrentApplication()
{
    YrApplication*& kept = keptApplication();
    // A kept pointer never outlives the application it was taken from.
    if (!kept || !theYrApplication())
        kept = theYrApplication();
    YrApplication* app = kept;
    if (app)
        app->AddRef();
    return app;
}

void apiEndSession()
{
    keptApplication() = nullptr;
}

int apiGetHwndWmain(YrStatus* status)
{
    clearStatus(status);
    int handle = 0;
    if (const int st = ui_intget1("_GW", kApplicationForm, &handle)) {
        fail(status, YR_LOWER_LAYER, st);
        return 0;
    }
    return handle;
}

cdp_module* apiNewCommands(int n)
{
    if (n < 0)
        return nullptr;
    auto* table = new (std::nothrow) cdp_module[static_cast<std::size_t>(n) + 1];
    if (!table)
        return nullptr;
    for (int i = 0; i <= n; ++i)
        table[i] = cdp_module{nullptr, CDP_COMMAND, 0, {}};
    return table;
}

namespace {
void describe(cdp_module* record, const char* name, void* function, std::int32_t kind, std::int32_t flags)
{
    if (!record || !name || !function)
        return;
    record->function = function;
    record->kind = kind;
    record->flags = flags;
    std::memset(record->name, 0, sizeof record->name);
    std::memcpy(record->name, name, strnlen(name, sizeof record->name));
}
} // namespace

void apiCommandDescription(cdp_module* record, const char* name, int (*command)())
{
    describe(record, name, reinterpret_cast<void*>(command), CDP_COMMAND, CDP_COMMAND_FLAGS);
}

void apiFunctionDescription(cdp_module* record, const char* name, int (*function)(LPG_stack*))
{
    describe(record, name, reinterpret_cast<void*>(function), CDP_FUNCTION, 0);
}

void apiDeleteCommands(cdp_module* table)
{
    delete[] table;
}

void apiPrintPre(const char* file, int line)
{
    std::printf("Violated precondition in %s at line %d\n", file ? file : "", line);
}

// ---- interactive commands ------------------------------------------------------------

int apiLoadPlugInCommand()
{
    KvComPtr<YrApplication> app = dialogApplication(nullptr);
    std::string path;
    int result = 0;
    const int typed = optionalTypedText(path, result);
    if (typed < 0)
        return result;
    if (!app)
        return 0;
    YrStatus st;
    if (typed) {
        int yes = 1;
        if (!checkplugindll(path.c_str())) {
            YrStatus asked;
            app->question(toYr(apiMessage(15)), yes, &asked);
        }
        if (yes)
            loadPluginCore(path, app, 0, &st);
    } else {
        loadFromDialog(app, 0, &st);
    }
    return commandResult(app, st, [](int v) { return v == YR_PLUGIN_LOADED ? 1
                                                     : v == YR_PLUGIN_COMMAND ? 2
                                                     : v == YR_PLUGIN_FUNCTION ? 3
                                                                                : 4; });
}

int apiListPlugInsCommand()
{
    KvComPtr<YrApplication> app = dialogApplication(nullptr);
    if (!app)
        return 0;
    YrStatus st;
    displayPluginCommands(app, &st);
    return commandResult(app, st, [](int) { return 5; });
}

int apiUnloadPlugInCommand()
{
    KvComPtr<YrApplication> app = dialogApplication(nullptr);
    std::string name;
    int result = 0;
    const int typed = optionalTypedText(name, result);
    if (typed < 0)
        return result;
    YrStatus st;
    if (typed)
        unloadPluginCore(name, &st);
    else if (app)
        unloadFromDialog(app, &st);
    return commandResult(app, st, [](int) { return 6; });
}

int apiEmptyOperation()
{
    return 0;
}

// ---- script functions ---------------------------------------------------------------

int yrfPlugin(LPG_stack* stack)
{
    if (stack->argCheck("S,S"))
        return 1;
    const std::string action = stringArg(stack, 0);
    const std::string plugin = stringArg(stack, 1);
    YrStatus st;
    int result = 0;
    if (sameNoCase(action, "LOAD")) {
        KvComPtr<YrApplication> app = dialogApplication(nullptr);
        loadPluginCore(plugin, app, 0, &st);
        result = st.value() == YR_PLUGIN_LOADED ? 0 : st.value();
    } else if (sameNoCase(action, "UNLOAD")) {
        if (isPlugInLoaded(plugin.c_str(), &st)) {
            unloadPluginCore(plugin, &st);
            result = st.value();
        }
    } else if (sameNoCase(action, "ISLOADED")) {
        YrArray<YrString> names;
        getLoadedPlugIns(names, &st);
        result = st.ok() ? isPlugInLoaded(plugin.c_str(), nullptr) : st.value();
    } else if (sameNoCase(action, "CHECKDLL")) {
        result = checkplugindll(plugin.c_str()) ? 0 : 1;
    } else {
        stack->err(30);
        return 1;
    }
    stack->returnIntValue(result);
    return 0;
}

int yrfGetPlugins(LPG_stack* stack)
{
    if (stack->argCheck(""))
        return 1;
    YrArray<YrString> names;
    YrStatus st;
    getLoadedPlugIns(names, &st);
    std::vector<std::string> texts;
    for (int i = 0; i < names.size(); ++i)
        texts.push_back(toStd(names[i]));
    returnTexts(stack, std::move(texts));
    return 0;
}

int yrfGetPluginCommands(LPG_stack* stack)
{
    if (stack->argCheck("S"))
        return 1;
    std::vector<std::string> names;
    std::vector<CommandFn> functions;
    if (CpModule* module = findPluginModule(stringArg(stack, 0))) {
        int err = 0;
        tableCommands(static_cast<const cdp_module*>(cpdircall(module, &err)), names, functions);
    }
    returnTexts(stack, std::move(names));
    return 0;
}
