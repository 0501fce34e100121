// The main initialisation: its pieces in the process, and the phases on
// the installed tree.

#include "core/app/main_initialization.h"

#include "baselib/baselib.h"
#include "core/app/command_line.h"
#include "core/app/kv_initializer.h"
#include "core/seams/application_neighbours.h"
#include "core/seams/automation_interfaces.h"
#include "core/seams/main_init_modules.h"
#include "core/app/script_functions.h"
#include "core/app/startup.h"
#include "model/params/yrp_store.h"
#include "rasterlib/rasterlib.h"
#include "scriptlib/scriptlib.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// KV_HOME pointed at a temporary tree for the test.
class TempHome {
public:
    TempHome() : old_(std::getenv("KV_HOME") ? std::getenv("KV_HOME") : "")
    {
        ::setenv("KV_HOME", folder_.path().c_str(), 1);
    }
    ~TempHome()
    {
        if (old_.empty())
            ::unsetenv("KV_HOME");
        else
            ::setenv("KV_HOME", old_.c_str(), 1);
    }
    std::string file(const std::string& relative, const std::string& text = "x\n") const
    {
        const fs::path p = fs::path(folder_.path()) / relative;
        fs::create_directories(p.parent_path());
        std::ofstream(p) << text;
        return p.string();
    }
    const std::string& path() const { return folder_.path(); }

private:
    TempFolder folder_;
    std::string old_;
};

TEST(MainInitialization, BannerFromTheFileOrTheProductName)
{
    std::snprintf(applProductName, sizeof applProductName, "%s", "Kelvora");
    TempHome home;
    EXPECT_EQ(applBuildBanner(), "  Kelvora ");
    home.file("bin/banner.txt", "Kelvora 2005 Test Edition\nsecond line\n");
    EXPECT_EQ(applBuildBanner(), "  Kelvora 2005 Test Edition\n");
    home.file("bin/banner.txt", std::string(300, 'b') + "\n");
    EXPECT_EQ(applBuildBanner(), "  " + std::string(125, 'b'));
}

TEST(MainInitialization, UiServerPath)
{
    TempFolder install;
    const std::string blank = install.path() + "/my cad";
    EXPECT_EQ(applUiServerPathFor(blank, true, false), "deskhost.dll");
    EXPECT_EQ(applUiServerPathFor(blank, false, false), "deskhost.exe");
    EXPECT_EQ(applUiServerPathFor(blank, true, true), install.path() + "/my*cad\\bin\\deskhost.dll");
    fs::create_directories(blank + "/bin");
    std::ofstream(blank + "/bin/deskhost.dll") << "";
    EXPECT_EQ(applUiServerPathFor(blank, true, false), install.path() + "/my*cad\\bin\\deskhost.dll");
}

TEST(MainInitialization, StartScriptFallsBackToTheSourceName)
{
    TempHome home;
    const std::string prc = home.file("x.prc");
    EXPECT_EQ(applFindScript("x.prb"), prc);
    const std::string prb = home.file("x.prb");
    EXPECT_EQ(applFindScript("x.prb"), prb);
    EXPECT_EQ(applFindScript("y.prb"), "");
    EXPECT_EQ(applFindScript(""), "");
}

TEST(MainInitialization, CatalogueFailureShowsTheLineOfAMalformedLine)
{
    for (int status : {54003, 54008, 101}) {
        testing::internal::CaptureStdout();
        applReportCatalogueFailure(status, "lfiles/yr.msg");
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(out.rfind("\a(INIT) Error " + std::to_string(status) + " reading msg file: [lfiles/yr.msg]\n", 0),
                  0u);
        EXPECT_EQ(out.find("at line number") != std::string::npos, status == 54003) << status;
    }
}

class StartCommand : public ::testing::Test {
protected:
    void SetUp() override
    {
        applResetMainInitialization();
        in_xstri_log_clear();
        gr_ev_clear();
        applPendingDocument.clear();
        applOptionIni.clear();
    }
    void TearDown() override { SetUp(); gccenput("INTERACTIVE", ""); }
};

TEST_F(StartCommand, InteractiveRunsInitWithThePendingDocumentOnce)
{
    gccenput("INTERACTIVE", "1");
    applIssueStartCommand(1);
    EXPECT_TRUE(in_xistr_log().empty());  // the interpreter has not started
    applInterpreterStarted = 1;
    applPendingDocument = "/tmp/a b.j5";
    applIssueStartCommand(1);
    ASSERT_EQ(in_xistr_log().size(), 1u);
    EXPECT_EQ(in_xistr_log()[0], "init XLOAD '/tmp/a b.j5' ");
    EXPECT_TRUE(applPendingDocument.empty());
    applIssueStartCommand(0);
    EXPECT_EQ(in_xistr_log().size(), 1u);
    EXPECT_EQ(gr_ev_pending(), 0u);
}

TEST_F(StartCommand, NonInteractivePostsOnlyTheIniCommand)
{
    gccenput("INTERACTIVE", "0");
    applInterpreterStarted = 1;
    applIssueStartCommand(0);
    EXPECT_EQ(gr_ev_pending(), 0u);
    applOptionIni = "DOC.NEW";
    applIssueStartCommand(0);
    std::string posted;
    ASSERT_TRUE(gr_ev_get_command(posted));
    EXPECT_EQ(posted, "DOC.NEW");
}

TEST(MainInitialization, PhasesOnTheInstalledTree)
{
    TempRegistry registry;
    applResetMainInitialization();
    in_xstri_log_clear();
    gr_reset();
    yrp_set_gcv(12297, baselib_home().c_str());
    yrp_set_giv(EP_TIME_LOG, 1);
    ::setenv("KV_STANDIN_TRACE", "0", 1);

    testing::internal::CaptureStdout();
    applPrintPhase(nullptr);
    applMainInitialization();
    const std::string out = testing::internal::GetCapturedStdout();
    yrp_set_giv(EP_TIME_LOG, 0);

    std::size_t at = 0;
    for (const char* phase : {"Kelvora initialization (1)", "Kelvora initialization (2)", "LPG interpreter start-up",
                              "Cmd subsystem start-up", "Graphics subsystem configuration",
                              "Graphics & UI subsystems start-up", "Kelvora initialization (3)",
                              "Kelvora initialization (4)"}) {
        const std::size_t next = out.find(std::string(" sec. - ") + phase + "\n", at);
        ASSERT_NE(next, std::string::npos) << phase << "\n" << out;
        at = next;
    }
    EXPECT_STREQ(gccenget("SPLASH"), "Ridezo_ze.vor");
    EXPECT_STREQ(gccenget("UINAME"), "ui");
    EXPECT_EQ(std::string(gccenget("UIROOT")), baselib_home() + "\\bin");
    EXPECT_STREQ(gccenget("APPVERSION"), "2005.2");
    EXPECT_STREQ(gccenget("MDI"), "1");
    EXPECT_STREQ(in_version(), "2005.2.102.32");
    EXPECT_EQ(in_function_count(), 72);
    EXPECT_EQ(gr_conf_log().front(), "ODVL 0 20 0 0 RM");
    EXPECT_EQ(gr_q_cpar(2507), std::string(applUiServerPath));
    for (int v = 1; v <= 6; ++v) {
        const GrInputView* view = gr_q_input_view(v);
        ASSERT_TRUE(view && view->defined) << v;
        EXPECT_EQ(view->a, v == 1 ? 2 : 1);
        EXPECT_EQ(view->viewport[2], 1024);
        EXPECT_EQ(view->transform[2], 1);
    }
    EXPECT_NE(gr_q_input_callback(29), nullptr);
    EXPECT_EQ(gr_q_switch(), 1);
    ASSERT_FALSE(in_xstri_log().empty());
    EXPECT_EQ(in_xstri_log().back(), "pload('" + baselib_home() + "/bin/yr_ini.prb')");
    EXPECT_TRUE(applInterpreterStarted);

    // The phases run once.
    testing::internal::CaptureStdout();
    applMainInitialization();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    in_function_reset();
    applResetMainInitialization();
}

// The wave's end: the script functions and a parameter code by name.
TEST(Wave2Demo, ScriptFunctionsAndParameterNames)
{
    in_function_reset();
    EXPECT_EQ(applRegisterScriptFunctions(), 0);
    EXPECT_EQ(in_function_count(), 72);
    in_function_reset();
    EXPECT_EQ(yrp_code_by_name("EP_USERUNIT"), 28745);
}

// A failed module start-up ends the start-up with a message instead of
// leaving a session without interpreter or catalogues; the start-up runs
// once however often the start document is asked for.
TEST(MainInitialization, ModuleStartupFailureIsFatalAndRunsOnce)
{
    const int debug = yrDebugOption;
    yrDebugOption = 1;  // no signal handlers in the test process
    KvComPtr<IDocuments> documents;
    ASSERT_EQ(createDocumentsCollection(documents.put()), S_OK);
    const struct {
        int ModuleStartupAnswers::*answer;
        int code;
    } cases[] = {{&ModuleStartupAnswers::dimension, 7},
                 {&ModuleStartupAnswers::drawingRebuild, 8},
                 {&ModuleStartupAnswers::workArea, 9}};
    for (const auto& c : cases) {
        applResetMainInitialization();
        moduleStartupAnswers() = {};
        moduleStartupAnswers().*c.answer = c.code;
        if (c.answer == &ModuleStartupAnswers::workArea)
            applMainInitializationDone(1);  // the phases are not what this case checks
        testing::internal::CaptureStdout();
        EXPECT_EQ(createStartDocument(4, 0), nullptr);
        EXPECT_EQ(testing::internal::GetCapturedStdout(),
                  "\a(INIT) Error " + std::to_string(c.code) + " in the module start-up\n");
        moduleStartupAnswers().*c.answer = 0;
        testing::internal::CaptureStdout();
        EXPECT_EQ(createStartDocument(4, 0), nullptr);  // the first answer holds
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(moduleStartupAnswers().storageStarts, 1);
        LONG count = -1;
        documents->get_Count(&count);
        EXPECT_EQ(count, 0); // the failed documents left the collection
    }
    EXPECT_EQ(createStartDocument(3, 0), nullptr);
    moduleStartupAnswers() = {};
    applResetMainInitialization();
    yrDebugOption = debug;
}

} // namespace
