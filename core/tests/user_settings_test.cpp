// The settings of a session: file kinds and the file search, the user's
// registry key, folders and start values, and the command line.

#include "baselib/baselib.h"
#include "core/app/command_line.h"
#include "core/app/kv_initializer.h"
#include "core/app/user_registry.h"
#include "core/app/user_settings.h"
#include "core/app/exception_handling.h"
#include "core/seams/application_neighbours.h"
#include "exchange/files/file_kinds.h"
#include "model/params/yrp_store.h"
#include "rasterlib/rasterlib.h"
#include "test_support.h"
#include "ui/views/argument_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string gcv(yrParameterCode code)
{
    char buf[YRP_TEXT_SIZE] = "";
    yrp_get_gcv(code, sizeof buf, buf);
    return buf;
}

std::string userValue(const char* subKey, const char* name)
{
    char buf[256] = "";
    return yr_reg_user_key_value(subKey, name, sizeof buf, buf) == 0 ? std::string(buf) : std::string("<no key>");
}

// ---- file kinds and the file search ---------------------------------------------

TEST(FileKinds, ByTheLastExtensionWithoutRegardToCase)
{
    const struct {
        const char* name;
        unsigned kind;
    } cases[] = {
        {"PART.J5", 0}, {"part.j5", 0},          {"Part.J5", 0},        {"model.IGES", 1}, {"model.igs", 1},
        {"model.Step", 15}, {"model.stp", 15},   {"archive.tar.dwg", 14}, {"a.stl.bak", 25}, {"noext", 25},
        {"ends.", 25},      {"x.D3", 5},         {"x.d3", 5},           {"C:\\a.b\\file", 25}, {"d.j4", 8},
        {"s.sf", 21},       {"v.xgl", 24},       {"x.d", 6},            {"x.dd", 25},
    };
    for (const auto& c : cases)
        EXPECT_EQ(yr_file_find_ext(c.name), c.kind) << c.name;
    EXPECT_EQ(yr_file_find_ext(nullptr), 25u);
}

TEST(FileKinds, CommandLineArgumentKinds)
{
    const struct {
        const char* name;
        int kind;
    } cases[] = {{"a.sf", 6},   {"a.j5", 1},  {"a.IGES", 1}, {"a.xgl", 1},  {"a.prc", 2}, {"a.PRB", 3},
                 {"a.prx", 4},  {"a.yrp", 4}, {"a.hrc", 5},  {"a.txt", 0},  {"a", 0},     {"a.prc.txt", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(classifyArgumentFile(c.name), c.kind) << c.name;
}

class FileSearch : public ::testing::Test {
protected:
    void SetUp() override
    {
        yrp_reset_store();
        for (const char* d : {"user", "local", "root"})
            fs::create_directories(top_.path() + "/" + d);
    }
    void TearDown() override { yrp_reset_store(); }
    std::string put(const char* folder, const char* name)
    {
        const std::string path = top_.path() + "/" + folder + "/" + name;
        std::ofstream(path) << folder;
        return path;
    }
    TempFolder top_;
};

TEST_F(FileSearch, UserCopyWinsOverLocalAndRoot)
{
    put("root", "styles.dat");
    put("local", "styles.dat");
    const std::string user = put("user", "styles.dat");
    const std::string rootOnly = put("root", "only.dat");
    // A folder text with '\' separators and a final separator, and one
    // without: exactly one '/' between folder and name either way.
    std::string userText = top_.path() + "/user/";
    for (char& c : userText)
        if (c == '/')
            c = '\\';
    yrp_set_gcv(EP_DIRUSER, userText.c_str());
    yrp_set_gcv(EP_DIRLOCAL, (top_.path() + "/local").c_str());
    yrp_set_gcv(EP_DIRROOT, (top_.path() + "/root").c_str());
    char found[260] = "untouched";
    ASSERT_EQ(yr_cerca_file("styles.dat", found), 1);
    EXPECT_EQ(std::string(found), user);
    ASSERT_EQ(yr_cerca_file("only.dat", found), 1);
    EXPECT_EQ(std::string(found), rootOnly);
    std::snprintf(found, sizeof found, "%s", "untouched");
    EXPECT_EQ(yr_cerca_file("missing.dat", found), 0);
    EXPECT_STREQ(found, "untouched");

    std::FILE* f = yr_cerca_fopen("styles.dat", "r");
    ASSERT_NE(f, nullptr);
    char text[16] = "";
    ASSERT_NE(std::fgets(text, sizeof text, f), nullptr);
    std::fclose(f);
    EXPECT_STREQ(text, "user");
    // A name of the current folder form is searched by yr_cerca_file but
    // opened unchanged only by yr_cerca_fopen.
    put("root", "plotfile.d");
    ASSERT_EQ(yr_cerca_file("./plotfile.d", found), 1);
    EXPECT_EQ(std::string(found), top_.path() + "/root/./plotfile.d");
    EXPECT_EQ(yr_cerca_fopen("./plotfile.d", "r"), nullptr);
    // A folder and name that do not fit the search's buffer are not found.
    EXPECT_EQ(yr_cerca_file(std::string(300, 'n').c_str(), found), 0);
}

// ---- the user's registry key ----------------------------------------------------------

class UserRegistry : public ::testing::Test {
protected:
    void SetUp() override
    {
        savedOptions_ = winio_startOptions();
        winio_setStartOptions(0);
        applCbtMode = applRegSaveFlag = applRegDefaultsFlag = 0;
        applVersionShort = "2005.2";
    }
    void TearDown() override
    {
        winio_setStartOptions(savedOptions_);
        applCbtMode = applRegSaveFlag = applRegDefaultsFlag = 0;
    }
    const std::string root_ = "Software\\Ostrand\\Kelvora\\2005.2";
    TempRegistry registry_;
    int savedOptions_ = 0;
};

TEST_F(UserRegistry, KeyPathsAndTextValues)
{
    char* p = yr_reg_user_key_path("Deskhost/Std/Positions");
    ASSERT_NE(p, nullptr);
    EXPECT_STREQ(p, "Software\\Ostrand\\Kelvora\\2005.2\\Deskhost\\Std\\Positions");
    std::free(p);
    EXPECT_EQ(applSaveKeyPath(), root_ + " save");

    EXPECT_EQ(yr_reg_user_set_SZ_value("Options", "ERRHANDLER", "1"), 0);
    EXPECT_EQ(userValue("Options", "ERRHANDLER"), "1");
    EXPECT_EQ(yr_reg_user_set_SZ_value(nullptr, "a", "b"), -1);
    EXPECT_EQ(yr_reg_user_set_SZ_value("Options", nullptr, "b"), -1);
    EXPECT_EQ(yr_reg_user_set_SZ_value("Options", "a", nullptr), -1);
    EXPECT_EQ(yr_reg_user_set_SZ_value(std::string(300, 'k').c_str(), "a", "b"), -3); // no such key name
    EXPECT_EQ(yr_reg_user_set_SZ_value("Options", std::string(17000, 'v').c_str(), "b"), -4);

    char buf[8] = "keep";
    EXPECT_EQ(yr_reg_user_key_value("NoSuchKey", "x", sizeof buf, buf), -1);
    EXPECT_EQ(yr_reg_user_key_value("Options", "absent", sizeof buf, buf), 0);
    EXPECT_STREQ(buf, "keep"); // an absent value leaves the buffer
    yr_reg_user_set_SZ_value("Options", "LONG", "0123456789");
    EXPECT_EQ(yr_reg_user_key_value("Options", "LONG", sizeof buf, buf), 0);
    EXPECT_STREQ(buf, "0123456");
}

TEST_F(UserRegistry, OptionsThenEnvironmentThenDefault)
{
    int err = 0;
    gccenput("YR_ERRHANDLER", "OFF");
    EXPECT_STREQ(yr_reg_option_value("ErrHandler", "1", &err), "OFF");
    yr_reg_user_set_SZ_value("Options", "ErrHandler", "0");
    EXPECT_STREQ(yr_reg_option_value("ErrHandler", "1", &err), "0");
    gccenput("YR_ERRHANDLER", "1");
    EXPECT_STREQ(yr_reg_option_value("NOT_SET_ANYWHERE", "dflt", &err), "dflt");
    EXPECT_EQ(err, 0);
    EXPECT_STREQ(yr_reg_option_value(nullptr, "dflt", &err), "dflt");
    EXPECT_EQ(err, -1);
}

TEST_F(UserRegistry, FirstStartCopiesTheDefaultsAndAnUpgradeOnlyTheBuild)
{
    ASSERT_EQ(applRegistryStartup(), 0);
    EXPECT_EQ(applUserSettingsInitialised(), 1);
    EXPECT_EQ(userValue("Environment", "Build"), "32");
    EXPECT_EQ(userValue("Options", "LANGUAGE"), "E");
    EXPECT_EQ(userValue("Graphic", "InitGraphicCard"), "0");
    for (const char* sub : applDefaultSubKeys)
        EXPECT_NE(userValue(sub, "no-value"), "<no key>") << sub;
    // The machine-local sub-key stays on the machine.
    EXPECT_EQ(userValue("Deskhost/Display__loc", "Monitors"), "<no key>");
    EXPECT_EQ(userValue("Deskhost/Standard/Positions/WMAIN/WMAIN", "WindowPos"), "44,0,1,-1,-1,-1,0,0,1024,768");

    // A later start of the same build changes nothing.
    yr_reg_user_set_SZ_value("Options", "LANGUAGE", "G");
    ASSERT_EQ(applRegistryStartup(), 0);
    EXPECT_EQ(applUserSettingsInitialised(), 0);
    EXPECT_EQ(userValue("Options", "LANGUAGE"), "G");

    // Build 31 crosses no table entry: only "Build" is written.
    yr_reg_user_set_SZ_value("Environment", "Build", "31");
    ASSERT_EQ(applRegistryStartup(), 0);
    EXPECT_EQ(applUserSettingsInitialised(), 0);
    EXPECT_EQ(userValue("Environment", "Build"), "32");
    EXPECT_EQ(userValue("Options", "LANGUAGE"), "G");
}

TEST_F(UserRegistry, ALocalSubKeySurvivesTheBackupAndItsRestore)
{
    ASSERT_EQ(applRegistryStartup(), 0);
    yr_reg_user_set_SZ_value("Graphic/Card__loc", "Driver", "mine");
    yr_reg_user_set_SZ_value("Options", "LANGUAGE", "G");
    applRegSaveFlag = 1; // -regsav
    ASSERT_EQ(applRegistryStartup(), 0);
    EXPECT_EQ(userValue("Environment", "CBT"), "0");
    // The session changes the settings ...
    yr_reg_user_set_SZ_value("Options", "LANGUAGE", "F");
    RegDeleteTreeA(HKEY_CURRENT_USER, (root_ + "\\Graphic\\Card__loc").c_str());
    // ... and the next start puts the saved ones back.
    applRegSaveFlag = 0;
    ASSERT_EQ(applRegistryStartup(), 0);
    EXPECT_EQ(userValue("Options", "LANGUAGE"), "G");
    EXPECT_EQ(userValue("Graphic/Card__loc", "Driver"), "mine");
    HKEY k = nullptr;
    EXPECT_NE(RegOpenKeyExA(HKEY_CURRENT_USER, applSaveKeyPath().c_str(), &k), ERROR_SUCCESS);
}

TEST_F(UserRegistry, TrainingModeRunsOnTheDefaultsWithItsEnvironment)
{
    ASSERT_EQ(applRegistryStartup(), 0);
    yr_reg_user_set_SZ_value("Options", "LANGUAGE", "G");
    applCbtMode = 2;
    ASSERT_EQ(applRegistryStartup(), 0);
    EXPECT_TRUE(applUsesTemporaryUserKey());
    EXPECT_EQ(userValue("Options", "LANGUAGE"), "E");
    EXPECT_EQ(userValue("Environment", "CBT"), "2");
    EXPECT_EQ(userValue("Graphic", "EP_CUR_ENV"), "Training");
    EXPECT_EQ(userValue("Saved Preferences", "EP_ACAD_ENV"), "1");
    EXPECT_EQ(applRestoreUserSettings(), 0);
    EXPECT_EQ(userValue("Options", "LANGUAGE"), "G");
}

// A save key that cannot be copied completely stays where it is, the
// user's key is left alone, and the failure is reported.
TEST_F(UserRegistry, AFailedRestoreKeepsTheSaveKey)
{
    ASSERT_EQ(applRegistryStartup(), 0);
    {
        std::ofstream f(registry_.path() + "/HKCU.reg", std::ios::app);
        // A DWORD of two bytes cannot be written back: the copy fails two
        // levels down.
        f << "key \"" << "Software\\\\Ostrand\\\\Kelvora\\\\2005.2 save\\\\Options\\\\Deep\"\n"
          << "val \"Odd\" type:4 \"0102\"\n";
    }
    yr_reg_user_set_SZ_value("Options", "LANGUAGE", "G");
    EXPECT_EQ(applRestoreUserSettings(), 1);
    EXPECT_EQ(applRegistryStartup(), 1);
    EXPECT_EQ(userValue("Options", "LANGUAGE"), "G");
    HKEY k = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, (applSaveKeyPath() + "\\Options\\Deep").c_str(), &k), ERROR_SUCCESS);
    RegCloseKey(k);
}

TEST_F(UserRegistry, ExportWritesTheUserKeyIntoTheInstallFolder)
{
    TempFolder install;
    yrp_reset_store();
    yrp_set_gcv(EP_DIRROOT, (install.path() + "/").c_str());
    std::ofstream(install.path() + "/Kelvora.reg") << "old";
    yr_reg_user_set_SZ_value("Options", "LANGUAGE", "G");
    EXPECT_EQ(applExportUserSettings(), 0);
    std::ifstream in(install.path() + "/Kelvora.reg");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text.rfind("kv-registry 1\n", 0), 0u) << text;
    EXPECT_NE(text.find("val \"LANGUAGE\" sz \"G\""), std::string::npos) << text;
    yrp_reset_store();
}

TEST_F(UserRegistry, WindowPlacementReplacesTheLastFourFields)
{
    ASSERT_EQ(applRegistryStartup(), 0);
    const char* key = "Deskhost/Standard/Positions/WMAIN/WMAIN";
    EXPECT_EQ(applSaveWindowPlacement("10 -1 800"), 0);
    EXPECT_EQ(userValue(key, "WindowPos"), "44,0,1,-1,-1,-1,10,0,800,768");
    yr_reg_user_set_SZ_value(key, "WindowPos", "1,2,3,4,5,6,7,8,9");
    EXPECT_EQ(applSaveWindowPlacement("10 20 30 40"), -1);
    EXPECT_EQ(userValue(key, "WindowPos"), "1,2,3,4,5,6,7,8,9");
}

TEST_F(UserRegistry, EnvironmentValuesReachTheBaseRuntime)
{
    yr_reg_user_set_SZ_value("Environment", "KV_TEST_ENV", "from registry");
    EXPECT_EQ(applLoadEnvironmentValues(), 0);
    EXPECT_STREQ(gccenget("KV_TEST_ENV"), "from registry");
    HKEY k = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, (root_ + "\\Environment").c_str(), &k), ERROR_SUCCESS);
    const DWORD n = 5;
    RegSetValueExA(k, "A_NUMBER", REG_DWORD, reinterpret_cast<const BYTE*>(&n), 4);
    RegCloseKey(k);
    EXPECT_EQ(applLoadEnvironmentValues(), 2);
}

// ---- folders and start values ------------------------------------------------------------

TEST(InstallFolder, FromTheProgramPath)
{
    const struct {
        const char* program;
        const char* folder;
    } cases[] = {
        {"C:\\a\\b\\bin\\k.exe", "C:/a/b"},
        {"D:\\bin\\k.exe", "D:\\"},
        {"/opt/kv/bin/kelvapp", "/opt/kv"},
        {"/opt/kv/binaries/kelvapp", "/cad/kvra"},
        {"C:\\a\\k.exe", "/cad/kvra"},
    };
    for (const auto& c : cases) {
        char out[256] = "";
        applFindInstallFolder(c.program, out, sizeof out);
        EXPECT_STREQ(out, c.folder) << c.program;
    }
}

class StartValues : public UserRegistry {
protected:
    void SetUp() override
    {
        UserRegistry::SetUp();
        yrp_reset_store();
        ::setenv("XDG_DATA_HOME", data_.path().c_str(), 1);
        gccenput("YR_MBCS", "");
        gccenput("YR_ERRHANDLER", "1");
        jcset(0);
    }
    void TearDown() override
    {
        ::unsetenv("XDG_DATA_HOME");
        gccenput("YR_MBCS", "");
        errorHandlerOff = 0;
        exceptionMode = 1;
        applLanguageLetter = 'I';
        applCharsetKind = -1;
        yrp_reset_store();
        UserRegistry::TearDown();
    }
    std::string init(const char* program = "C:\\a\\b\\bin\\k.exe")
    {
        char* argv[] = {const_cast<char*>(program), nullptr};
        ::testing::internal::CaptureStdout();
        applInitUserSettings(1, argv);
        return ::testing::internal::GetCapturedStdout();
    }
    TempFolder data_;
};

TEST_F(StartValues, FoldersOfAFreshUser)
{
    const std::string out = init();
    EXPECT_EQ(gcv(EP_DIRROOT), "C:\\a\\b");
    EXPECT_EQ(gcv(EP_DIRLOCAL), "");
    std::string user = data_.path() + "/Ostrand/Kelvora/2005.2";
    EXPECT_TRUE(fs::is_directory(user));
    EXPECT_EQ(out, "Created user subdir: " + data_.path() + "/Ostrand/Kelvora/2005.2\n");
    for (char& c : user)
        if (c == '/')
            c = '\\';
    EXPECT_EQ(gcv(EP_DIRUSER), user);
    // The language of a fresh install is the authored one.
    EXPECT_EQ(applLanguageLetter, 'E');
    // A second start prints nothing.
    EXPECT_EQ(init(), "");
    // A local folder that does not exist is dropped; one that does is kept.
    yr_reg_user_set_SZ_value("Options", "DRL", "/no/such/folder");
    init();
    EXPECT_EQ(gcv(EP_DIRLOCAL), "");
    yr_reg_user_set_SZ_value("Options", "DRL", data_.path().c_str());
    init();
    EXPECT_EQ(gcv(EP_DIRLOCAL)[0], '\\');
}

TEST_F(StartValues, ADriveRootWithoutUsersFallsBackToTheInstallFolder)
{
    ::setenv("XDG_DATA_HOME", "C:\\", 1);
    init();
    EXPECT_EQ(gcv(EP_DIRUSER), "C:\\a\\b");
}

TEST_F(StartValues, ErrorHandlerLanguageAndCharacterSet)
{
    init(); // the defaults: LANGUAGE "E"
    EXPECT_EQ(errorHandlerOff, 0);
    EXPECT_EQ(exceptionMode, 1);
    gccenput("YR_MBCS", "3");
    applCharsetKind = -1;
    init();
    EXPECT_EQ(applLanguageLetter, 'E');
    EXPECT_EQ(applQueryCharsetKind(), -1); // MBCS 3 sets nothing
    gccenput("YR_MBCS", "2");
    init();
    EXPECT_EQ(applQueryCharsetKind(), 2);
    EXPECT_EQ(jcqset(), 2);
    yr_reg_user_set_SZ_value("Options", "LANGUAGE", "japanese");
    init();
    EXPECT_EQ(applLanguageLetter, 'J');
    EXPECT_EQ(applQueryCharsetKind(), 1);

    // No "Options\\ERRHANDLER": the environment value switches the handler
    // off, and the command line's parse says where that came from.
    gccenput("YR_ERRHANDLER", "OFF");
    init();
    EXPECT_EQ(errorHandlerOff, 1);
    char* argv[] = {const_cast<char*>("kelvapp"), nullptr};
    ::testing::internal::CaptureStdout();
    applParseCommandLine(1, argv);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "\n  Warning: Error handler deactivated thru env variable YR_ERRHANDLER=OFF\n\n");
    gccenput("YR_ERRHANDLER", "1");
    yr_reg_user_set_SZ_value("Options", "EXCEPT_MODE", "0");
    init();
    EXPECT_EQ(exceptionMode, 0);
    yr_reg_user_set_SZ_value("Options", "EXCEPT_MODE", "zero");
    exceptionMode = 1;
    init();
    EXPECT_EQ(exceptionMode, 1);
}

// ---- the command line --------------------------------------------------------------------

class CommandLine : public ::testing::Test {
protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }
    static void reset()
    {
        yrp_reset_store();
        applLanguageLetter = 'I';
        applCharsetKind = -1;
        errorHandlerOff = 0;
        exceptionMode = 1;
        applPendingDocument.clear();
        applDocumentGiven = applNoLoadOption = applEmbeddingFlag = 0;
        autosaveRecoveryInProgress = 0;
        applCbtMode = 0;
        gr_ev_clear();
    }
    std::string parse(std::vector<const char*> args)
    {
        args.insert(args.begin(), "kelvapp");
        std::vector<char*> argv;
        for (const char* a : args)
            argv.push_back(const_cast<char*>(a));
        ::testing::internal::CaptureStdout();
        applEarlyCommandLineScan(static_cast<int>(argv.size()), argv.data());
        applParseCommandLine(static_cast<int>(argv.size()), argv.data());
        return ::testing::internal::GetCapturedStdout();
    }
};

TEST_F(CommandLine, LanguageOptions)
{
    const struct {
        std::vector<const char*> args;
        char letter;
        int kind;
    } cases[] = {
        {{"/ENGLISH"}, 'E', 0},        {{"-japanese"}, 'J', 1},     {{"-chinese"}, 'C', 2},
        {{"-korean"}, 'K', 2},         {{"-language", "x"}, 'X', 0}, {{"-language", "1"}, 'I', -1},
        {{"-language", "j"}, 'J', 1},  {{"-mbcs", "2"}, 'I', 2},
    };
    for (const auto& c : cases) {
        reset();
        parse(c.args);
        EXPECT_EQ(applLanguageLetter, c.letter) << c.args[0];
        EXPECT_EQ(applQueryCharsetKind(), c.kind) << c.args[0];
    }
}

TEST_F(CommandLine, ErrorHandlerAndExceptionMode)
{
    EXPECT_EQ(parse({"-errhandler", "off"}), "");
    EXPECT_EQ(errorHandlerOff, 0);
    for (const char* v : {"OFF", "0"}) {
        reset();
        EXPECT_EQ(parse({"-errhandler", v}),
                  "\n  Warning: Error handler deactivated thru option \"-errhandler OFF\" \n\n");
        EXPECT_EQ(errorHandlerOff, 1);
    }
    reset();
    errorHandlerOff = 1; // from YR_ERRHANDLER
    EXPECT_EQ(parse({}), "\n  Warning: Error handler deactivated thru env variable YR_ERRHANDLER=OFF\n\n");
    reset();
    parse({"-exmode", "2"});
    EXPECT_EQ(exceptionMode, 1);
    for (const char* m : {"0", "1", "3", "5"}) {
        reset();
        parse({"-EXMODE", m});
        EXPECT_EQ(exceptionMode, std::atoi(m));
    }
}

TEST_F(CommandLine, ParametersFoldersAndDocuments)
{
    parse({"-dru", "D:", "-time", "-Vg2d", "-cbt"});
    EXPECT_EQ(gcv(EP_DIRUSER), "D:\\");
    EXPECT_EQ(yrp_giv(EP_TIME_LOG), 1);
    EXPECT_EQ(yrp_giv(4664), 1);
    EXPECT_EQ(yrp_giv(4682), 2);
    reset();
    parse({"-cbtnative", "-dro", "/opt/kv"});
    EXPECT_EQ(yrp_giv(4682), 1);
    EXPECT_EQ(gcv(EP_DIRROOT), "/opt/kv");

    reset();
    parse({"-noload", "x.j5"});
    EXPECT_EQ(applPendingDocument, "");
    EXPECT_EQ(applDocumentGiven, 1);
    reset();
    parse({"part.J5", "-pld", "a.prc", "-pld", "b.prc", "-ctx", "ctx1"});
    EXPECT_EQ(applPendingDocument, "part.J5");
    EXPECT_EQ(applDocumentGiven, 1);
    EXPECT_EQ(applStartScripts, (std::vector<std::string>{"a.prc", "b.prc"}));
    std::string posted;
    ASSERT_TRUE(gr_ev_get_command(posted));
    EXPECT_EQ(posted, "er_open_ctx(\"ctx1\")");
    reset();
    autosaveRecoveryInProgress = 1;
    EXPECT_EQ(parse({"part.j5", "-embedding"}),
              " Attention session of recover active: impossible to load embedded objects\n");
    EXPECT_EQ(applPendingDocument, "");
    EXPECT_EQ(applEmbeddingFlag, 0);
}

TEST_F(CommandLine, UserKeyValuesFromTheCommandLine)
{
    TempRegistry registry;
    parse({"-urkey", "Options", "SNAP_MODE", "old", "-envar", "KV_CL_ENV", "v1"});
    EXPECT_EQ(userValue("Options", "SNAP_MODE"), "old");
    EXPECT_STREQ(gccenget("KV_CL_ENV"), "v1");
}

using CommandLineDeathTest = CommandLine;

TEST_F(CommandLineDeathTest, BadArgumentsEndTheSessionWithAFailure)
{
    ::setenv("KV_FATAL_WAIT", "0", 1);
    const struct {
        std::vector<const char*> args;
        const char* text;
    } cases[] = {
        {{"-urkey", "k", "n"}, "Error in argument: \\[-urkey\\] !\a"},
        {{"-envar", "n"}, "Error in argument: \\[-envar\\] !\a"},
        {{"-dru"}, "Error in argument: \\[-dru\\] !\a"}, // a value option at the end
        {{"x.txt"}, "Unrecognized argument: \\[x.txt\\] !\a"},
        {{"a.j5", "b.j5"}, "Only one filename admitted in command line \\(b.j5\\) !\a"},
    };
    for (const auto& c : cases) {
        std::vector<const char*> args = c.args;
        args.insert(args.begin(), "kelvapp");
        std::vector<char*> argv;
        for (const char* a : args)
            argv.push_back(const_cast<char*>(a));
        EXPECT_EXIT(
            {
                ::dup2(2, 1);
                applParseCommandLine(static_cast<int>(argv.size()), argv.data());
            },
            ::testing::ExitedWithCode(1), c.text);
    }
    // The server registration of the documents' class is absent here.
    char* argv[] = {const_cast<char*>("kelvapp"), const_cast<char*>("-regserver")};
    EXPECT_EXIT(
        {
            ::dup2(2, 1);
            applParseCommandLine(2, argv);
        },
        ::testing::ExitedWithCode(1), "Registration as OLE server failed !\a");
    ::unsetenv("KV_FATAL_WAIT");
}

} // namespace
