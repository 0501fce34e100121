// Names of exceptions, the report's path and contents, the filter, and the
// exit and continue paths in test mode.

#include "baselib/baselib.h"
#include "core/app/exception_handling.h"
#include "model/params/yrp_store.h"
#include "test_support.h"
#include "win32/exception_codes.h"

#include <gtest/gtest.h>

#include <ctime>
#include <execinfo.h>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

TEST(ExceptionNames, BothFormsOfTheTable)
{
    const struct {
        std::uint32_t code;
        const char* plain;
    } cases[] = {
        {EXCEPTION_ACCESS_VIOLATION, "Access violation"},
        {EXCEPTION_ILLEGAL_INSTRUCTION, "Illegal instruction"},
        {EXCEPTION_FLT_DIVIDE_BY_ZERO, "Float divide by zero"},
        {EXCEPTION_INT_DIVIDE_BY_ZERO, "Int divide by zero"},
        {EXCEPTION_STACK_OVERFLOW, "Stack overflow"},
        {EXCEPTION_ABNORMAL_TERMINATION, "Abnormal termination"},
        {0xC0000096u, "Exception code: C0000096"},
        {0xabcu, "Exception code: ABC"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(applExceptionName(c.code, false), c.plain);
        EXPECT_EQ(applExceptionName(c.code, true), std::string("(") + c.plain + ")");
    }
}

TEST(TracebackReport, PathTemplate)
{
    struct tm when {};
    when.tm_year = 126;
    when.tm_mon = 11;
    when.tm_mday = 8;
    when.tm_hour = 3;
    when.tm_min = 7;
    EXPECT_EQ(applTracebackPath("/u", "kvTrace#", when), "/u/Tracebacks/kvTrace2612080307.log");
    EXPECT_EQ(applTracebackPath("/u", "plain", when), "/u/Tracebacks/plain.log");
    const std::string longFolder = "/" + std::string(240, 'f');
    EXPECT_EQ(applTracebackPath(longFolder, "kvTrace#", when), longFolder + "/Tracebacks/kvTrace#.log");
}

class Traceback : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(yrp_set_gcv(EP_DIRUSER, folder_.path().c_str()), 0);
        yrp_set_gcv(EP_CURCMD, "SOMECMD");
        yrp_set_gcv(EP_CURSCM, "SUB");
    }
    void TearDown() override
    {
        yrp_set_gcv(EP_CURCMD, " ");
        yrp_set_gcv(EP_CURSCM, " ");
    }
    TempFolder folder_;
};

TEST_F(Traceback, ReportUnderTheUserFolderOnly)
{
    namespace fs = std::filesystem;
    void* frames[8];
    const int n = ::backtrace(frames, 8);
    char path[260];
    applWriteTraceback("kvTrace#", "(Stack overflow)", frames, n, path);
    ASSERT_TRUE(fs::is_regular_file(path)) << path;
    EXPECT_EQ(fs::path(path).parent_path(), fs::path(folder_.path()) / "Tracebacks");
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    const std::string report = s.str();
    EXPECT_EQ(report.rfind("Build: ", 0), 0u);
    EXPECT_NE(report.find("\nInternal Error: (Stack overflow)\nCurrent command: SOMECMD SUB\n"), std::string::npos)
        << report;
    EXPECT_NE(report.find("  ( "), std::string::npos);

    // a template that is a path writes nothing: the stack goes to the list
    // dialog on the I/O window
    testing::internal::CaptureStdout();
    applWriteTraceback("../escape#", nullptr, frames, 1, path);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_STREQ(path, "");
    EXPECT_FALSE(fs::exists(fs::path(folder_.path()) / "escape.log"));
    EXPECT_EQ(out.rfind("[Call Stack]\n", 0), 0u) << out;
    EXPECT_EQ(yrf_CallStack(1, nullptr), 1);
}

TEST(ExceptionFilter, OnlyAVisibleInteractiveApplicationWithTheHandlerOn)
{
    TempRegistry registry;
    EXPECT_EQ(applExceptionFilter(EXCEPTION_ACCESS_VIOLATION), 0); // no application
    KvComPtr<IApplication> app = makeApplication();
    ASSERT_TRUE(app);
    EXPECT_EQ(applExceptionFilter(EXCEPTION_ACCESS_VIOLATION), 0); // invisible
    app->put_Interactive(VARIANT_TRUE);
    app->put_Visible(VARIANT_TRUE);
    EXPECT_EQ(applExceptionFilter(EXCEPTION_ACCESS_VIOLATION), 1);
    errorHandlerOff = 1;
    EXPECT_EQ(applExceptionFilter(EXCEPTION_ACCESS_VIOLATION), 0);
    errorHandlerOff = 0;
    app->put_Visible(VARIANT_FALSE);
    app->put_Interactive(VARIANT_FALSE);
}

TEST(ExceptionPathsDeathTest, TestModeNeverAsksAndEnds)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    yrp_set_gcv(EP_DIRUSER, "/nonexistent-kv-user-folder");
    yrp_set_giv(EP_TEST_MODE, 1);
    const int saved = exceptionMode;
    exceptionMode = 5; // the continue path: in test mode it does not go on
    EXPECT_EXIT(applExceptionCleanupOrExit(static_cast<int>(0xC0000096u), nullptr, 0), testing::ExitedWithCode(1),
                "");
    exceptionMode = 1;
    EXPECT_EXIT(applExceptionCleanupOrExit(static_cast<int>(EXCEPTION_ACCESS_VIOLATION), nullptr, 0),
                testing::ExitedWithCode(1), "");
    exceptionMode = saved;
    yrp_set_giv(EP_TEST_MODE, 0);
}

} // namespace
