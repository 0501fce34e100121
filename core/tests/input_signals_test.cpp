// The input callbacks with the start-up actions of the first wait, and the
// report of fatal signals.

#include "baselib/baselib.h"
#include "core/app/command_line.h"
#include "core/app/fatal_signals.h"
#include "core/app/input_callbacks.h"
#include "core/app/user_settings.h"
#include "core/app/exception_handling.h"
#include "core/seams/application_neighbours.h"
#include "core/seams/startup_actions.h"
#include "exchange/workareas/work_area.h"
#include "model/params/yrp_store.h"
#include "rasterlib/rasterlib.h"
#include "test_support.h"
#include "win32/message_box.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr yrParameterCode kStartDocument = 4561;

std::vector<std::string> posted()
{
    std::vector<std::string> out;
    std::string t;
    while (gr_ev_get_command(t))
        out.push_back(t);
    return out;
}

class FirstWait : public ::testing::Test {
protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }
    static void reset()
    {
        yrp_reset_store();
        applResetInputCallbacks();
        autosaveRecoveryInProgress = 0;
        applDocumentGiven = applEmbeddingFlag = 0;
        gr_ev_clear();
    }
};

TEST_F(FirstWait, RecoveryAndTheStartDocument)
{
    const struct {
        int recovery, documentGiven, startDocument;
        std::vector<std::string> posted;
    } cases[] = {
        {1, 0, 1, {"DOC.RECOVER", "DOC.NEW T_MODEL"}},
        {1, 0, 2, {"DOC.RECOVER", "DOC.NEW T_DRAW"}},
        {1, 0, 0, {"DOC.RECOVER"}},
        {0, 0, 0, {}},
        {0, 0, 1, {"DOC.NEW T_MODEL"}},
        {0, 1, 1, {}}, // a document on the command line: no new one
    };
    for (const auto& c : cases) {
        reset();
        autosaveRecoveryInProgress = c.recovery;
        applDocumentGiven = c.documentGiven;
        ASSERT_EQ(yrp_set_giv(kStartDocument, c.startDocument), 0);
        EXPECT_EQ(applPreInputCallback(), 0);
        EXPECT_EQ(posted(), c.posted) << c.recovery << c.documentGiven << c.startDocument;
        // A second wait posts nothing.
        applPreInputCallback();
        EXPECT_EQ(posted(), std::vector<std::string>{});
    }
}

TEST_F(FirstWait, StateWordWrittenOnChangeOnly)
{
    // Without a solid command factory both availability checks fail.
    applPreInputCallback();
    EXPECT_EQ(yrp_giv(4667), 12);
    yrp_set_giv(4667, 0);
    applPreInputCallback();
    EXPECT_EQ(yrp_giv(4667), 0); // unchanged word: not written again
}

TEST_F(FirstWait, PostInputRecordsCommandsNotOtherTypes)
{
    applPostInputTrace = 1;
    const double v[3] = {1, 2, 3};
    int type = 7, oi = 44;
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(applPostInputCallback(1, &type, &oi, "IGNORED", v), 0);
    int t = 0, o = 0;
    const char* text = nullptr;
    const bool before = lastRecordedInput(&t, &o, &text);
    EXPECT_TRUE(!before || std::string(text) != "IGNORED");

    type = 3;
    oi = 44;
    applPostInputCallback(1, &type, &oi, "LINE", v);
    ASSERT_TRUE(lastRecordedInput(&t, &o, &text));
    EXPECT_EQ(t, 3);
    EXPECT_EQ(o, 0);
    EXPECT_EQ(oi, 0);
    EXPECT_STREQ(text, "LINE");
    type = 5;
    oi = 44;
    applPostInputCallback(1, &type, &oi, "PICK", v);
    ASSERT_TRUE(lastRecordedInput(&t, &o, &text));
    EXPECT_EQ(o, 44);
    const std::string out = ::testing::internal::GetCapturedStdout();
    applPostInputTrace = 0;
    EXPECT_EQ(out, "Post Input CB: [LINE] (type: 3, oi: 44)\nPost Input CB: [PICK] (type: 5, oi: 44)\n");
}

// ---- fatal signals -----------------------------------------------------------------------------

__attribute__((no_sanitize("undefined"))) int divideByZero()
{
    volatile int zero = 0;
    volatile int x = 7 / zero;
    return x;
}

int raiseTerm()
{
    ::raise(SIGTERM);
    return 5;
}

// Sets up a session in exception mode 0 with the catalogue of the
// installation, a user folder and the unattended test mode.
void unattendedSession(char language)
{
    ::setenv("KV_STANDIN_TRACE", "1", 1);
    ::dup2(2, 1);
    ioini_();
    io_load_file((baselib_home() + "/lfiles/yr.msg").c_str(), 1);
    yrp_set_gcv(EP_DIRUSER, "\\home\\u\\Ostrand\\Kelvora\\2005.2");
    yrp_set_giv(EP_TEST_MODE, 1);
    applLanguageLetter = language;
    errorHandlerOff = 0;
    exceptionMode = 0;
    applInstallSignalHandlers();
    // A work area to recover (an orphan of no document).
    int error = 0;
    static YrWarea area(nullptr, 0, "", &error);
}

using FatalSignalDeathTest = ::testing::Test;

TEST(FatalSignalDeathTest, DivisionByZeroIsReportedAndACopySaved)
{
    const char* m14 = nullptr;
    io_load_file((baselib_home() + "/lfiles/yr.msg").c_str(), 1);
    m14 = io_msg_text("_YR_ALL_", 14);
    ASSERT_NE(m14, nullptr);
    const std::string expected = std::string(m14) +
                                 " \\(Floating point error \\(Divide by zero\\)\\)\n.*"
                                 "kv-trace: kv_appl apfWriteDocumentStorage /home/u/Ostrand/Kelvora/2005.2/to_recover.j5";
    EXPECT_EXIT(
        {
            unattendedSession('E');
            applRunUnderRecoveryPoint(divideByZero);
        },
        ::testing::ExitedWithCode(1), expected);
    // Language J shows text 14 alone, and no dialog is shown in test mode.
    EXPECT_EXIT(
        {
            unattendedSession('J');
            applRunUnderRecoveryPoint(divideByZero);
        },
        ::testing::ExitedWithCode(1), std::string("^") + m14 + "\n[^[]*kv-trace");
}

TEST(FatalSignalDeathTest, TooManyNestedReportsEndAtOnce)
{
    EXPECT_EXIT(
        {
            unattendedSession('E');
            applReportCounter = 41;
            applRunUnderRecoveryPoint(raiseTerm);
        },
        ::testing::ExitedWithCode(1), "^$");
}

int raiseSegv()
{
    ::raise(SIGSEGV);
    return 5;
}

// A storage fault is not offered to go on, even with a user to ask: a copy
// is saved in the user folder and the session ends.
TEST(FatalSignalDeathTest, AStorageFaultOnlySavesACopyAndQuits)
{
    EXPECT_EXIT(
        {
            unattendedSession('E');
            yrp_set_giv(EP_TEST_MODE, 0);
            kvMessageBoxQueueAnswer(IDYES);
            applRunUnderRecoveryPoint(raiseSegv);
        },
        ::testing::ExitedWithCode(1),
        "Illegal storage access\\)\n[^[]*kv-trace: kv_appl apfWriteDocumentStorage /home/u/Ostrand/Kelvora/2005.2/to_recover.j5");
}

TEST(FatalSignals, ContinueAfterATermination)
{
    yrp_reset_store();
    errorHandlerOff = 0;
    exceptionMode = 0;
    ASSERT_TRUE(applInstallSignalHandlers());
    kvMessageBoxQueueAnswer(IDYES); // "continue"
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(applRunUnderRecoveryPoint(raiseTerm), 0);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("[Kelvora]"), std::string::npos) << err;
    EXPECT_EQ(applLastSignal, APPL_SIGTERM);
    EXPECT_EQ(applReportCounter, 0);
    EXPECT_EQ(applInterruptedFlag, 0);
    EXPECT_EQ(applMainInitialised, 1);
    // Without a signal the command's result comes back.
    EXPECT_EQ(applRunUnderRecoveryPoint([] { return 9; }), 9);
    applRemoveSignalHandlers();
    exceptionMode = 1;
    yrp_reset_store();
}

void hostFrame(int)
{
}

TEST(FatalSignals, OnlyInstalledInModeZeroWithTheHandlerOn)
{
    // The host's frame holds the signals before the start-up.
    struct sigaction frame {}, before {}, after {};
    frame.sa_handler = hostFrame;
    sigemptyset(&frame.sa_mask);
    ::sigaction(SIGFPE, &frame, &before);
    errorHandlerOff = 0;
    exceptionMode = 1;
    EXPECT_FALSE(applInstallSignalHandlers());
    ::sigaction(SIGFPE, nullptr, &after);
    EXPECT_EQ(after.sa_handler, &hostFrame);
    ::sigaction(SIGFPE, &before, nullptr);
    exceptionMode = 0;
    errorHandlerOff = 1;
    EXPECT_FALSE(applInstallSignalHandlers());
    EXPECT_FALSE(applSignalHandlersInstalled());
    errorHandlerOff = 0;
    exceptionMode = 1;
}

TEST(FatalSignals, SignalTexts)
{
    const struct {
        int signal, fpe;
        const char* text;
    } cases[] = {{4, 0, "Illegal instruction"},      {11, 0, "Illegal storage access"},
                 {15, 0, "Termination request"},     {22, 0, "Abnormal termination"},
                 {8, 131, "Floating point error (Divide by zero)"},
                 {8, 132, "Floating point error (Overflow occurred)"},
                 {8, 133, "Floating point error (Underflow occurred)"},
                 {8, 136, "Floating point error (Square root argument is negative)"},
                 {8, 0, "Floating point error (Unknown)"},
                 {21, 0, ""}};
    for (const auto& c : cases) {
        char buf[96];
        EXPECT_STREQ(applSignalText(c.signal, c.fpe, buf, sizeof buf), c.text);
    }
}

} // namespace
