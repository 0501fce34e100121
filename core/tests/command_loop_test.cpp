#include "baselib/baselib.h"
#include "core/app/command_handlers.h"
#include "core/app/command_loop.h"
#include "model/params/yrp_store.h"
#include "rasterlib/rasterlib.h"
#include "scriptlib/scriptlib.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

int gRunTimeCalls = 0;

struct CommandLoop : ::testing::Test {
    void SetUp() override
    {
        yrp_reset_store();
        in_flush_line();
        gr_ev_clear();
        const std::string crt = folder.path() + "/test.crt";
        std::ofstream(crt) << "NOHANDLER 0x3 1 0\n"
                              "HIGH 0xC8 1 0\n"
                              "DRAWONLY 0x180000 1 0\n"
                              "CCTEST 0x10 1 0\n"
                              "YES 0 2 0\n";
        cmd_init(64);
        ASSERT_EQ(cmd_read(crt.c_str()), 0);
        const std::string msg = baselib_home() + "/lfiles/yr.msg";
        ASSERT_EQ(io_load_file(msg.c_str(), 1), 0);
    }
    void TearDown() override
    {
        in_flush_line();
        gr_ev_clear();
        yrp_reset_store();
    }

    // Posts the text and runs passes; returns what they printed.
    std::string run(const char* posted, int passes)
    {
        if (posted)
            gr_ev_put_command(posted);
        ::testing::internal::CaptureStdout();
        for (int i = 0; i < passes; ++i)
            applCommandLoopPass(state);
        return ::testing::internal::GetCapturedStdout();
    }

    TempFolder folder;
    CommandLoopState state;
};

TEST_F(CommandLoop, CommandsWithoutHandlerAreReportedAndTheSessionGoesOn)
{
    // an empty slot, a low byte of 200 and a command refused by the may-run
    // check (context class 6 outside a drawing) all print the same line
    EXPECT_EQ(run("NOHANDLER", 1), "\aComando non attivo: [NOHANDLER]\n");
    EXPECT_EQ(run("HIGH", 1), "\aComando non attivo: [HIGH]\n");
    EXPECT_EQ(run("DRAWONLY", 1), "\aComando non attivo: [DRAWONLY]\n");
    EXPECT_EQ(state.status, 0);
    char cur[8];
    yrp_get_gcv(EP_CURCMD, sizeof cur, cur);
    EXPECT_STREQ(cur, " ");
    yrp_get_gcv(EP_CURSCM, sizeof cur, cur);
    EXPECT_STREQ(cur, " ");
    EXPECT_EQ(yrp_giv(EP_CURCMD_MSK), 0);
    EXPECT_EQ(commandBusy, 1);
}

TEST_F(CommandLoop, InputBeforeACommandIsEchoed)
{
    EXPECT_EQ(run("12 YES words NOHANDLER", 1),
              "Number:  12.000000  \nSub-command: [YES]\nString: [words]\n\aComando non attivo: [NOHANDLER]\n");
}

TEST_F(CommandLoop, AHandlerReturningOneRunsTheNextCommandWithoutWaiting)
{
    // CCTEST reads inputs until a command arrives and returns 1: the next
    // pass dispatches that command without reading input
    EXPECT_EQ(run("CCTEST 5 text YES NOHANDLER", 1),
              "Input numero:  5,  5\nInput stringa\nInput sottocomando\n");
    EXPECT_EQ(state.status, 1);
    EXPECT_EQ(yrp_giv(EP_CURCMD_MSK), 1); // still inside the command hand-over
    EXPECT_EQ(run(nullptr, 1), "\aComando non attivo: [NOHANDLER]\n");
    EXPECT_EQ(state.status, 0);
}

TEST_F(CommandLoop, RunTimeCommands)
{
    gRunTimeCalls = 0;
    cmd_rtc_put("RTC.DONE", 0x3, [] {
        ++gRunTimeCalls;
        return 0;
    });
    cmd_rtc_put("RTC.NONE", 0x3, nullptr);
    EXPECT_EQ(run("RTC.DONE", 1), "");
    EXPECT_EQ(gRunTimeCalls, 1);
    EXPECT_EQ(run("RTC.NONE", 1), "\aComando non attivo: [RTC.NONE]\n");
}

TEST(MayRunCheck, ContextClasses)
{
    yrp_reset_store();
    // outside a drawing: classes 6 and 7 are refused
    const struct {
        int code;
        int result;
    } cases[] = {
        {0x000001, 0}, {1 << 18, 0}, {2 << 18, 0}, {5 << 18, 0}, {6 << 18, 66002}, {7 << 18, 66002},
        {0x400000 | 0x87D, 0}, // profile-editing bit without profile mode: allowed
    };
    for (const auto& c : cases)
        EXPECT_EQ(applMayRunCommand(c.code), c.result) << std::hex << c.code;
    EXPECT_EQ(applCommandHandler(0x123401), commandHandlerTable[1]);
    EXPECT_EQ(applCommandHandler(0xC8), nullptr);
    EXPECT_EQ(applCommandHandler(3), nullptr);
}

TEST(ExchangePreset, TargetsSetTheirParameters)
{
    const struct {
        int target;
        int convnurbs, no143, maxdeg, splitClosed, resCnv, valCnv, noteCnv;
    } cases[] = {
        {1, 1, 0, 3, 1, 0, 2, 0},  {2, 1, 1, 20, 0, 0, 2, 0}, {3, 0, 1, 20, 0, 0, 2, 0},
        {6, 1, 1, 20, 1, 0, 2, 0}, {7, 1, 1, 20, 0, 2, 2, 0}, {11, 0, 1, 20, 0, 2, 0, 0},
        {13, 0, 0, 20, 0, 0, 2, 1}, {10, 0, 0, 20, 0, 0, 2, 0}, {12, 0, 0, 20, 0, 0, 2, 0},
    };
    for (const auto& c : cases) {
        yrp_reset_store();
        // leftovers of an earlier preset are reset first
        yrp_set_giv(EP_NOTE_CNV, 1);
        yrp_set_giv(EP_MAXDEG_CNV, 7);
        yrp_set_giv(EP_TARGET_CNV, c.target);
        EXPECT_EQ(presetExchangeParameters(), 0);
        EXPECT_EQ(yrp_giv(EP_CONVNURBS), c.convnurbs) << c.target;
        EXPECT_EQ(yrp_giv(EP_NO143_CNV), c.no143) << c.target;
        EXPECT_EQ(yrp_giv(EP_MAXDEG_CNV), c.maxdeg) << c.target;
        EXPECT_EQ(yrp_giv(EP_SPLITCLOSEDSRF_CNV), c.splitClosed) << c.target;
        EXPECT_EQ(yrp_giv(EP_RES_CNV), c.resCnv) << c.target;
        EXPECT_EQ(yrp_giv(EP_VAL_CNV), c.valCnv) << c.target;
        EXPECT_EQ(yrp_giv(EP_NOTE_CNV), c.noteCnv) << c.target;
    }
    yrp_reset_store();
}

} // namespace
