#include "core/tests/parameter_services_support.h"

#include "formlib/formlib_files.h"
#include "rasterlib/rasterlib_cursor.h"
#include "ui/seams/ui_services_neighbours.h"
#include "ui/services/message_line.h"

#include <cstdio>
#include <fstream>

namespace {

constexpr yrParameterCode EP_MSG_OUT = 4173;
constexpr yrParameterCode EP_BUSYCUR = 4160;
constexpr yrParameterCode EP_MSGAREA_HL = 5704;
constexpr yrParameterCode EP_CUR_MSG = 12343;
constexpr yrParameterCode EP_SPC_ON = 4907;
constexpr yrParameterCode EP_SPC_PROMPT = 5157;

std::vector<std::wstring> spoken;

struct MessageLine : ParameterServices {
    int area = 0;
    int staticArea = 0;

    void SetUp() override
    {
        ParameterServices::SetUp();
        yr_msg_reset();
        gr_cursor_reset();
        spoken.clear();
        yrSpeechSink = [](const std::wstring& t) { spoken.push_back(t); };
        yrp_set_giv(EP_MSG_OUT, 1);
        const int main = ui_create(0, "IDD_MAIN", "DIALOG");
        area = ui_create(main, "IDP_MSGAREA", "STATIC");
        staticArea = ui_create(main, "IDP_STATIC_MSGAREA", "STATIC");
    }
    void TearDown() override
    {
        yrSpeechSink = nullptr;
        yr_msg_reset();
        ParameterServices::TearDown();
    }
    std::string curMsg()
    {
        char buf[300] = {};
        yrp_get_gcv(EP_CUR_MSG, sizeof buf, buf);
        return buf;
    }
    int state(int obj)
    {
        int v = -1;
        ui_intget1("S", obj, &v);
        return v;
    }
};

TEST_F(MessageLine, OrdinaryTextWaitsForForce)
{
    yr_msg_out("Pick a point");
    EXPECT_EQ(attr(area, "L"), "<none>");
    yr_msg_force();
    EXPECT_EQ(attr(area, "L"), "Pick a point");
    EXPECT_EQ(curMsg(), "Pick a point");
    EXPECT_EQ(state(staticArea), 2);

    // An empty text clears a shown line at once.
    yr_msg_out("");
    EXPECT_EQ(attr(area, "L"), "");
    EXPECT_EQ(curMsg(), "");
}

TEST_F(MessageLine, ProgressShowsAtOnceWithBusyCursor)
{
    yrp_set_giv(EP_BUSYCUR, 7);
    yr_msg_out("Loading..");
    EXPECT_EQ(attr(area, "L"), "Loading..");
    EXPECT_EQ(gr_q_cursor(), 7);
    yr_msg_out("Done");
    EXPECT_EQ(gr_q_cursor(), 0);
    EXPECT_EQ(attr(area, "L"), "Loading..");

    // Without a busy shape the cursor stays the arrow.
    yrp_set_giv(EP_BUSYCUR, 0);
    yr_msg_out("Saving..");
    EXPECT_EQ(attr(area, "L"), "Saving..");
    EXPECT_EQ(gr_q_cursor(), 0);
}

TEST_F(MessageLine, HighlightedAreaAndOutputOff)
{
    yrp_set_giv(EP_MSGAREA_HL, 1);
    yr_msg_out("Attention");
    yr_msg_force();
    EXPECT_EQ(attr(staticArea, "L"), "Attention");
    EXPECT_EQ(state(staticArea), 3);
    EXPECT_EQ(attr(area, "L"), "<none>");
    yr_msg_out("");
    EXPECT_EQ(state(staticArea), 2);

    yrp_set_giv(EP_MSGAREA_HL, 0);
    yr_msg_out("kept");
    yrp_set_giv(EP_MSG_OUT, 0);
    yr_msg_out("lost");
    yr_msg_force();
    EXPECT_NE(attr(area, "L"), "lost");
    yrp_set_giv(EP_MSG_OUT, 1);
    yr_msg_force();
    EXPECT_EQ(attr(area, "L"), "kept");
}

TEST_F(MessageLine, SameTextIsSpokenOnce)
{
    yrp_set_giv(EP_SPC_ON, 1);
    yrp_set_giv(EP_SPC_PROMPT, 1);
    yr_msg_out("Select a face");
    yr_msg_force();
    yr_msg_force();
    ASSERT_EQ(spoken.size(), 1u);
    EXPECT_EQ(spoken[0], L"Select a face");
}

TEST_F(MessageLine, StackLevelsAndOverflowStayBalanced)
{
    yr_msg_out("base");
    for (int i = 1; i <= 15; ++i)
        EXPECT_EQ(yr_msg_push(), i);
    yr_msg_out("top");
    // Pushes beyond the top are counted, not stored: each pop undoes one.
    EXPECT_EQ(yr_msg_push(), 15);
    EXPECT_EQ(yr_msg_push(), 15);
    EXPECT_EQ(yr_msg_pop(), 15);
    EXPECT_EQ(yr_msg_pop(), 15);
    char buf[64];
    yr_msg_get(sizeof buf, buf);
    EXPECT_STREQ(buf, "top");
    EXPECT_EQ(yr_msg_pop(), 14);
    EXPECT_EQ(yr_msg_popto(20), 14);
    EXPECT_EQ(yr_msg_popto(0), 0);
    yr_msg_get(sizeof buf, buf);
    EXPECT_STREQ(buf, "base");
    EXPECT_EQ(yr_msg_get(3, buf), 2);
    EXPECT_STREQ(buf, "ba");

    testing::internal::CaptureStdout();
    EXPECT_EQ(yr_msg_pop(), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "MSG POP: -1\n");
}

TEST_F(MessageLine, LongTextIsCut)
{
    const std::string long300(300, 'x');
    yr_msg_out(long300.c_str());
    yr_msg_force();
    EXPECT_EQ(attr(area, "L"), std::string(255, 'x'));
}

TEST_F(MessageLine, NoMessageAreaPrintsAndStopsLooking)
{
    ui_reset();
    testing::internal::CaptureStdout();
    for (int i = 0; i < 9; ++i) {
        yr_msg_out(i == 0 ? "first" : "");
        yr_msg_force();
    }
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "first\n");
    // After eight tries a message area made later is not looked up.
    const int late = ui_create(0, "IDP_MSGAREA", "STATIC");
    testing::internal::CaptureStdout();
    yr_msg_out("late");
    yr_msg_force();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "late\n");
    EXPECT_EQ(attr(late, "L"), "<none>");
}

} // namespace
