#include "model/params/yrp_store.h"
#include "rasterlib/rasterlib.h"
#include "scriptlib/scriptlib_args.h"
#include "ui/services/command_bookkeeping.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct CommandBookkeeping : ::testing::Test {
    void SetUp() override
    {
        yrp_reset_store();
        yr_cmd_bookkeeping_reset();
        gr_ev_clear();
    }
    void TearDown() override
    {
        yr_cmd_bookkeeping_reset();
        gr_ev_clear();
    }
    static int count()
    {
        int n = -1;
        EXPECT_EQ(yr_cmd_ring_op_name("getn", &n), 0);
        return n;
    }
};

TEST_F(CommandBookkeeping, MayRunByContextClass)
{
    struct Case {
        int cls;
        bool drawing;
        int mode;
        int refused;
    } cases[] = {
        {0, true, 0, 66004}, {0, false, 0, 0},    {1, true, 0, 66003},  {1, true, 2, 0},
        {2, true, 2, 66005}, {2, true, 0, 0},     {6, false, 0, 66002}, {6, true, 1, 66005},
        {6, true, 0, 0},     {7, false, 0, 66002}, {7, true, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(yr_cmd_may_run_in(c.cls << 18, c.drawing, c.mode), c.refused) << c.cls << c.drawing << c.mode;
    for (int cls : {3, 4, 5})
        for (bool drawing : {false, true})
            for (int mode : {0, 1})
                EXPECT_EQ(yr_cmd_may_run_in(cls << 18, drawing, mode), 0);
    // In profile mode a command that ends profile editing runs when the
    // sketcher lets it (no sketcher: nothing is being edited).
    yrp_set_giv(EP_PROF_MODE, 1);
    EXPECT_EQ(yr_cmd_may_run_in(0x400000 | 0x87D, false, 0), 0);
    EXPECT_EQ(yr_cmd_may_run_in(0x400000 | (7 << 18), false, 0), 66002);
    yrp_set_giv(EP_PROF_MODE, 0);
    // The running session is a model.
    EXPECT_EQ(yr_cmd_may_run(7 << 18), 66002);
    EXPECT_EQ(yr_cmd_may_run(0), 0);
}

TEST_F(CommandBookkeeping, RingKeepsTheSixteenLatest)
{
    for (int i = 0; i < 17; ++i) {
        yr_input_note(3, 0, ("CMD" + std::to_string(i)).c_str());
        yr_cmd_store();
    }
    EXPECT_EQ(count(), 16);
    testing::internal::CaptureStdout();
    yr_cmd_ring_op_name("LIST", nullptr);
    const std::string list = testing::internal::GetCapturedStdout();
    EXPECT_EQ(list.find("CMD0 "), std::string::npos);
    EXPECT_LT(list.find("CMD1 "), list.find("CMD16 "));
    EXPECT_NE(list.find(" 1 - CMD16 - (Type: 3, OI: 0)\n"), std::string::npos) << list;

    yr_cmd_ring_op(0, nullptr);
    EXPECT_EQ(count(), 0);
}

TEST_F(CommandBookkeeping, RepeatedAndSkippedCommands)
{
    yr_input_note(3, 0, "LINE");
    yr_cmd_store();
    yr_input_note(3, 0, "LINE");
    yr_cmd_store();
    EXPECT_EQ(count(), 1);

    yr_input_note(5, 0, "Dovi::SendReturn");
    testing::internal::CaptureStdout();
    yr_cmd_store();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Storage of Dovi::SendReturn skipped!\n");
    EXPECT_EQ(count(), 1);
    yr_input_note(5, 0, "dovi::ac_seteos");
    testing::internal::CaptureStdout();
    yr_cmd_store();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Storage of dovi::ac_seteos skipped!\n");

    // A second menu input of one command is not recorded until the flag is
    // cleared.
    yr_input_clear();
    yr_input_note(8, 7, "ARC");
    yr_input_note(8, 9, "CIRCLE");
    yr_cmd_store();
    yr_cmd_ring_op_name("EXLST", nullptr);
    std::string posted;
    ASSERT_TRUE(gr_ev_get_command(posted));
    EXPECT_EQ(posted, "ARC");
}

TEST_F(CommandBookkeeping, ScriptFunctionTakesNumberOrName)
{
    yr_input_note(3, 0, "LINE");
    yr_cmd_store();
    InArgument op;
    op.type = 4;
    op.texts = {"GETN"};
    in_frame_set({op});
    EXPECT_EQ(yrf_LstCmdStack(), 0);
    EXPECT_EQ(in_frame_result().ints, std::vector<int>{1});
    InArgument clear;
    clear.ints = {0};
    in_frame_set({clear});
    EXPECT_EQ(yrf_LstCmdStack(), 0);
    EXPECT_EQ(count(), 0);
    clear.ints = {12};
    in_frame_set({clear});
    EXPECT_EQ(yrf_LstCmdStack(), 1);
}

TEST_F(CommandBookkeeping, ApplicationVariablesCheckIndexAndLength)
{
    int value = 42;
    EXPECT_EQ(yr_app_var(31, &value, 1, 4, 3), 0);
    int read = 0;
    EXPECT_EQ(yr_app_var(31, &read, 0, 4, 3), 0);
    EXPECT_EQ(read, 42);

    // Refused accesses change nothing.
    int big[100] = {};
    big[2] = 7;
    EXPECT_EQ(yr_app_var(31, big, 1, int(sizeof big), 1), 1);
    EXPECT_EQ(yr_app_var(31, &value, 1, 4, 0), 1);
    EXPECT_EQ(yr_app_var(31, &value, 1, 4, 65), 1);
    EXPECT_EQ(yr_app_var(31, &value, 1, 0, 1), 1);
    EXPECT_EQ(yr_app_var(20, &value, 1, 4, 1), 1) << "read-only";
    EXPECT_EQ(yr_app_var(99, &value, 0, 4, 1), 1);
    EXPECT_EQ(yr_app_var(31, &read, 0, 4, 3), 0);
    EXPECT_EQ(read, 42);

    // A longer length moves bytes from the start.
    int first[3] = {1, 2, 3};
    EXPECT_EQ(yr_app_var(31, first, 1, int(sizeof first), 1), 0);
    EXPECT_EQ(yr_app_var(31, &read, 0, 4, 3), 0);
    EXPECT_EQ(read, 3);
    double r = 2.5;
    EXPECT_EQ(yr_app_var(34, &r, 1, 8, 1), 0);
    double back = 0;
    EXPECT_EQ(yr_app_var(34, &back, 0, 8, 0), 0);
    EXPECT_EQ(back, 2.5);
    EXPECT_EQ(yr_app_var(34, &r, 1, 16, 1), 1);
}

} // namespace
