// Plug-in loading, the path table, the plug-in script functions and the
// command tables plug-ins build.

#include "model/plugin/plugin_loader.h"

#include "baselib/baselib.h"
#include "core/seams/plugin_interface.h"
#include "formlib/formlib.h"
#include "rasterlib/rasterlib.h"
#include "scriptlib/scriptlib.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

class PluginLoader : public ::testing::Test {
protected:
    void TearDown() override { resetPluginLoader(); }

    // A copy of a test plug-in under folder/name in the temporary folder.
    std::string copy(const char* library, const std::string& folder, const std::string& name)
    {
        const fs::path dir = fs::path(tmp_.path()) / folder;
        fs::create_directories(dir);
        const fs::path to = dir / name;
        fs::copy_file(library, to, fs::copy_options::overwrite_existing);
        return to.string();
    }

    static int openModules()
    {
        int n = 0;
        for (CpModule* const* m = cplistall(); m && *m; ++m)
            ++n;
        return n;
    }

    static std::string pathOf(const char* name)
    {
        YrString folder;
        YrStatus st;
        getPlugInPath(name, folder, &st);
        return std::string(folder.data(), folder.size());
    }

    static int callPlugin(const char* action, const std::string& plugin)
    {
        LPG_stack stack;
        stack.push(std::make_unique<LPG_string>(std::string(action)));
        stack.push(std::make_unique<LPG_string>(plugin));
        EXPECT_EQ(yrfPlugin(&stack), 0);
        LPG_int* r = stack.result() ? stack.result()->intCast() : nullptr;
        return r ? r->get() : -999;
    }

    TempFolder tmp_;
};

TEST(PluginPaths, BaseNameAndFolder)
{
    const struct {
        const char* path;
        const char* base;
        const char* folder;
    } cases[] = {
        {"C:\\x\\tools.dll", "tools", "C:\\x\\"},
        {"tools.dll", "tools", ".\\"},
        {"/a/b/my_tool.so", "my", "/a/b/"},
        {"d:/b\\my.other.so", "my", "d:/b\\"},
        {"plain", "plain", ".\\"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pluginBaseName(c.path), c.base) << c.path;
        EXPECT_EQ(pluginFolder(c.path), c.folder) << c.path;
    }
}

TEST_F(PluginLoader, LoadRegistersAndUnloadRemovesEverything)
{
    const std::string path = copy(KV_TEST_PLUGIN, "x", "tools.so");
    YrStatus st;
    loadPlugin(path.c_str(), &st);
    ASSERT_EQ(st.value(), YR_OK);
    EXPECT_EQ(openModules(), 1);
    EXPECT_NE(cmd_rtc_byname("toolsc1"), 0);
    EXPECT_NE(cmd_rtc_byname("toolsc2"), 0);
    EXPECT_NE(in_function_find("toolsf"), nullptr);
    EXPECT_EQ(pathOf("TOOLS"), (fs::path(tmp_.path()) / "x").string() + "/");
    EXPECT_EQ(isPlugInLoaded("Tools", &st), 1);

    unloadPlugIn("tools", &st);
    EXPECT_EQ(st.value(), YR_OK);
    EXPECT_EQ(openModules(), 0);
    EXPECT_EQ(cmd_rtc_byname("toolsc1"), 0);
    EXPECT_EQ(in_function_find("toolsf"), nullptr);
    YrString folder;
    getPlugInPath("tools", folder, &st);
    EXPECT_EQ(st.value(), YR_NOT_FOUND);
    EXPECT_TRUE(folder.empty());

    unloadPlugIn("tools", &st);
    EXPECT_EQ(st.value(), YR_FAILED);
}

TEST_F(PluginLoader, SecondPluginWithTheSameBaseNameIsRefused)
{
    YrStatus st;
    loadPlugin(copy(KV_TEST_PLUGIN, "b", "my_other.so").c_str(), &st);
    ASSERT_EQ(st.value(), YR_OK);
    loadPlugin(copy(KV_TEST_PLUGIN, "a", "my_tool.so").c_str(), &st);
    EXPECT_EQ(st.value(), YR_PLUGIN_LOADED);
    EXPECT_EQ(openModules(), 1);
    EXPECT_EQ(cmd_rtc_byname("my_toolc1"), 0);
    // The refused path's slot is free again: the only path kept is b's.
    EXPECT_EQ(pathOf("my"), (fs::path(tmp_.path()) / "b").string() + "/");
    unloadPlugIn("my_other", &st);
    EXPECT_EQ(st.value(), YR_OK);
    YrString folder;
    getPlugInPath("my", folder, &st);
    EXPECT_EQ(st.value(), YR_NOT_FOUND);
}

TEST_F(PluginLoader, UnknownRecordKindRollsTheLoadBack)
{
    YrStatus st;
    loadPlugin(copy(KV_TEST_PLUGIN_BAD, "c", "bad.so").c_str(), &st);
    EXPECT_EQ(st.value(), YR_NOT_SUPPORTED);
    EXPECT_EQ(cmd_rtc_byname("badc1"), 0);
    EXPECT_EQ(cmd_rtc_byname("badc2"), 0);
    EXPECT_EQ(openModules(), 0);
    EXPECT_EQ(pathOf("bad"), "");
}

TEST_F(PluginLoader, MissingLibraryIsALowerLayerFailure)
{
    YrStatus st;
    loadPlugin((tmp_.path() + "/none.so").c_str(), &st);
    EXPECT_EQ(st.value(), YR_LOWER_LAYER);
    EXPECT_NE(st.yrError(), 0);
    EXPECT_EQ(pathOf("none"), "");
}

TEST_F(PluginLoader, CommandNameTakenByAnotherIsRefusedWith1015)
{
    ASSERT_EQ(cmd_rtc_add("dupc1", 1, 0, [] { return 0; }, this), 0);
    YrStatus st;
    loadPlugin(copy(KV_TEST_PLUGIN, "d", "dup.so").c_str(), &st);
    EXPECT_EQ(st.value(), YR_PLUGIN_COMMAND);
    EXPECT_EQ(st.yrError(), 2);
    EXPECT_EQ(openModules(), 0);
    cmd_rtc_delete(cmd_rtc_byname("dupc1"));
}

TEST_F(PluginLoader, ThirtyThirdLoadGrowsThePathTable)
{
    YrStatus st;
    for (int i = 0; i < 33; ++i) {
        loadPlugin(copy(KV_TEST_PLUGIN, "many", "p" + std::to_string(i) + ".so").c_str(), &st);
        ASSERT_EQ(st.value(), YR_OK) << i;
        EXPECT_EQ(pluginPathTableSize(), i < 32 ? 32 : 64);
    }
    EXPECT_EQ(openModules(), 33);
}

TEST_F(PluginLoader, ScriptFunctions)
{
    const std::string path = copy(KV_TEST_PLUGIN, "s", "scr.so");
    EXPECT_EQ(callPlugin("isloaded", "scr"), 0);
    EXPECT_EQ(callPlugin("LOAD", path), 0);
    EXPECT_EQ(callPlugin("LOAD", path), 0);  // already loaded
    EXPECT_EQ(callPlugin("ISLOADED", "scr"), 1);
    EXPECT_EQ(callPlugin("CheckDll", path), 0);
    EXPECT_EQ(callPlugin("CHECKDLL", tmp_.path() + "/nothing.so"), 1);

    LPG_stack cmds;
    cmds.push(std::make_unique<LPG_string>(std::string("scr")));
    ASSERT_EQ(yrfGetPluginCommands(&cmds), 0);
    LPG_string* names = cmds.result()->stringCast();
    ASSERT_NE(names, nullptr);
    ASSERT_EQ(names->elementCount(), 3);
    EXPECT_EQ(names->getAt(0), "scrc1");
    EXPECT_EQ(names->getAt(1), "scrc2");
    EXPECT_EQ(names->getAt(2), "scrc3");

    EXPECT_EQ(callPlugin("UNLOAD", "scr"), 0);
    EXPECT_EQ(callPlugin("UNLOAD", "scr"), 0);  // not loaded: nothing to do
    LPG_stack none;
    ASSERT_EQ(yrfGetPlugins(&none), 0);
    ASSERT_EQ(none.result()->elementCount(), 1);
    EXPECT_EQ(none.result()->stringCast()->get(), " ");

    LPG_stack bad;
    bad.push(std::make_unique<LPG_string>(std::string("RELOAD")));
    bad.push(std::make_unique<LPG_string>(std::string("scr")));
    EXPECT_EQ(yrfPlugin(&bad), 1);
    LPG_stack wrong;
    wrong.push(std::make_unique<LPG_int>(3));
    wrong.push(std::make_unique<LPG_string>(std::string("scr")));
    EXPECT_EQ(yrfPlugin(&wrong), 1);
    EXPECT_EQ(wrong.error(), 30);
}

// The interactive commands read an optional typed name after the command
// word.
TEST_F(PluginLoader, InteractiveLoadAndUnloadWithATypedName)
{
    TempRegistry registry;
    KvComPtr<IApplication> app = makeApplication();
    ASSERT_TRUE(app);
    const std::string path = copy(KV_TEST_PLUGIN, "i", "inter.so");
    auto typed = [](const std::string& line) {
        gr_ev_put_command(line.c_str());
        InToken token{};
        in_pars(&token);  // the command word
    };
    typed("API.LOAD '" + path + "'");
    EXPECT_EQ(apiLoadPlugInCommand(), 0);
    EXPECT_EQ(isPlugInLoaded("inter", nullptr), 1);
    typed("API.LOAD '" + path + "'");
    EXPECT_EQ(apiLoadPlugInCommand(), 0);  // refused with a message, the command itself succeeds
    EXPECT_EQ(openModules(), 1);
    typed("API.UNLOAD 'inter'");
    EXPECT_EQ(apiUnloadPlugInCommand(), 0);
    EXPECT_EQ(isPlugInLoaded("inter", nullptr), 0);
    in_flush_line();
}

// Loading with the command list shown runs the chosen commands: a command
// that ends the interaction with its own code keeps the plug-in loaded and
// passes the code on.
TEST_F(PluginLoader, ShownCommandListRunsTheChosenCommands)
{
    TempRegistry registry;
    KvComPtr<IApplication> app = makeApplication();
    ASSERT_TRUE(app);
    std::vector<int> choices;
    std::vector<std::vector<std::string>> shown;
    messageLineDialogs().eMenu = [&](const char*, int n, char** items, int* choice, int* result) {
        shown.emplace_back(items, items + n);
        *choice = choices.empty() ? -1 : choices.front();
        if (!choices.empty())
            choices.erase(choices.begin());
        *result = 0;
    };
    choices = {1, 2};  // c2 answers 7 (the list goes on), c3 ends with 1000
    YrStatus st;
    loadPluginCore(copy(KV_TEST_PLUGIN, "show", "shw.so"), theYrApplication(), 1, &st);
    EXPECT_EQ(st.value(), YR_INTERACTION_CODE);
    EXPECT_EQ(st.yrError(), 1000);
    EXPECT_EQ(isPlugInLoaded("shw", nullptr), 1);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0], (std::vector<std::string>{"shwc1", "shwc2", "shwc3"}));

    choices = {1};  // then the menu ends
    loadPluginCore(copy(KV_TEST_PLUGIN, "show", "shx.so"), theYrApplication(), 1, &st);
    EXPECT_EQ(st.value(), YR_LOWER_LAYER);  // the last command's code stays reported
    EXPECT_EQ(st.yrError(), 7);
    EXPECT_EQ(openModules(), 1);  // a failed load leaves nothing behind
    messageLineDialogs() = {};
}

TEST(PluginCommandTables, NewAndDescribe)
{
    EXPECT_EQ(apiNewCommands(-1), nullptr);
    cdp_module* empty = apiNewCommands(0);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty[0].function, nullptr);
    EXPECT_EQ(empty[0].kind, CDP_COMMAND);
    EXPECT_EQ(empty[0].flags, 0);
    EXPECT_EQ(cdpName(empty[0]), "");
    apiDeleteCommands(empty);

    cdp_module* t = apiNewCommands(2);
    auto command = [] { return 0; };
    apiCommandDescription(&t[0], "abcdefghijklmnopqrst", command);
    EXPECT_EQ(std::memcmp(t[0].name, "abcdefghijklmnop", 16), 0);
    EXPECT_EQ(cdpName(t[0]), "abcdefghijklmnop");  // readers stop at 16
    EXPECT_EQ(t[0].kind, CDP_COMMAND);
    EXPECT_EQ(t[0].flags, 0x400000);
    apiFunctionDescription(&t[1], "fn", [](LPG_stack*) { return 0; });
    EXPECT_EQ(t[1].kind, CDP_FUNCTION);
    EXPECT_EQ(t[1].flags, 0);
    apiCommandDescription(&t[1], nullptr, command);  // nothing changes
    EXPECT_EQ(cdpName(t[1]), "fn");
    EXPECT_EQ(t[2].function, nullptr);
    apiDeleteCommands(t);
}

TEST(PluginCommandTables, UserCodeTableRollsBackOnARefusal)
{
    cdp_module* t = apiNewCommands(2);
    apiCommandDescription(&t[0], "usercodea", [] { return 0; });
    apiCommandDescription(&t[1], "usercodeb", [] { return 0; });
    ASSERT_EQ(cmd_rtc_add("usercodeb", 1, 0, [] { return 0; }, t), 0);
    EXPECT_EQ(registerUserCodeTable(t), 2);
    EXPECT_EQ(cmd_rtc_byname("usercodea"), 0);
    cmd_rtc_delete(cmd_rtc_byname("usercodeb"));
    EXPECT_EQ(registerUserCodeTable(t), 0);
    EXPECT_NE(cmd_rtc_byname("usercodea"), 0);
    EXPECT_EQ(userCodeTable(), t);
    EXPECT_EQ(resetUserCodeTable(), 1);
    ASSERT_NE(userCodeTable(), nullptr);
    EXPECT_EQ(userCodeTable()->function, nullptr);
    resetPluginLoader();
    cmd_rtc_delete(cmd_rtc_byname("usercodea"));
    cmd_rtc_delete(cmd_rtc_byname("usercodeb"));
    apiDeleteCommands(t);
}

TEST(PluginApplicationAccess, KeptAcrossEndSession)
{
    apiEndSession();
    EXPECT_EQ(apiCurrentApplication(), nullptr);
    TempRegistry registry;
    {
        KvComPtr<IApplication> app = makeApplication();
        ASSERT_TRUE(app);
        KvComPtr<YrApplication> first;
        first.attach(apiCurrentApplication());
        ASSERT_TRUE(first);
        EXPECT_EQ(first.get(), theYrApplication());
        KvComPtr<YrApplication> second;
        second.attach(apiCurrentApplication());
        EXPECT_EQ(first.get(), second.get());
        apiEndSession();
        KvComPtr<YrApplication> third;
        third.attach(apiCurrentApplication());
        EXPECT_EQ(first.get(), third.get());
        apiEndSession();
    }
}

TEST(PluginApplicationAccess, MainWindowAndResourcesThroughTheForms)
{
    TempRegistry registry;
    KvComPtr<IApplication> app = makeApplication();
    ASSERT_TRUE(app);
    YrStatus st;
    ASSERT_EQ(ui_intset1("_GW", 77, 1), 0);
    EXPECT_EQ(apiGetHwndWmain(&st), 77);
    EXPECT_EQ(st.value(), YR_OK);
    loadGuiResources("", &st);
    EXPECT_EQ(st.value(), YR_NOT_AVAILABLE);
    loadGuiResources("plugin.rc", &st);
    EXPECT_EQ(st.value(), YR_LOWER_LAYER);  // the forms layer loads no resource files
}

TEST(PluginApplicationAccess, PrintPre)
{
    testing::internal::CaptureStdout();
    apiPrintPre("file.cpp", 12);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Violated precondition in file.cpp at line 12\n");
}

} // namespace
