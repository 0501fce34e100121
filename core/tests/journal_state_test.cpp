// The journal state queries over the interpreter's input log and the
// PLAYBACK parameters.
#include "capture/journal/cp_journal.h"
#include "capture/seams/interpreter_journal.h"
#include "model/params/yrp_services.h"
#include "model/params/yrp_store.h"
#include "model/seams/params_neighbours.h"
#include "model/seams/params_ui.h"
#include "platform/baselib/baselib.h"
#include "platform/scriptlib/scriptlib.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct JournalState : ::testing::Test {
    std::vector<int> playCalls;
    std::vector<std::string> recorded;

    void SetUp() override
    {
        ASSERT_EQ(io_load_file((baselib_home() + "/lfiles/yr.msg").c_str(), 1), 0);
        clean();
        cpPinPlayCalls(&playCalls);
    }
    void TearDown() override { clean(); }

    static void clean()
    {
        yrp_reset_store();
        cpPinPlayingVersion(-1);
        cpPinRecording(nullptr);
        cpPinJournalFile("");
        cpPinContinuedJournal(-1);
        cpPinPlayCalls(nullptr);
        cpSetPlaybackStartLevel(0);
        in_sipar(5, 0);
    }
};

TEST_F(JournalState, ModesFollowTheInterpreter)
{
    EXPECT_EQ(cpIsActive(), 0);
    EXPECT_EQ(cpIsRecording(), 0);
    EXPECT_EQ(cpIsPlaying(), 0);
    cpPinRecording(&recorded);
    EXPECT_EQ(cpIsActive(), 1);
    EXPECT_EQ(cpIsRecording(), 1);
    EXPECT_EQ(cpIsPlaying(), 0);
    cpPinRecording(nullptr);
    cpPinPlayingVersion(100);
    EXPECT_EQ(cpIsActive(), 1);
    EXPECT_EQ(cpIsRecording(), 0);
    EXPECT_EQ(cpIsPlaying(), 1);
}

TEST_F(JournalState, PlayingBeforeVersionIsStrictAndOnlyWhilePlaying)
{
    cpPinPlayingVersion(100);
    EXPECT_EQ(yrp_giv(EP_CP_VERS), 100);
    EXPECT_EQ(cpIsPlayingBeforeVersion(101), 1);
    EXPECT_EQ(cpIsPlayingBeforeVersion(100), 0);
    EXPECT_EQ(cpIsPlayingBeforeVersion(244), 1);
    cpPinPlayingVersion(-1);
    cpPinRecording(&recorded);
    yrp_set_giv(EP_CP_VERS, 100);
    EXPECT_EQ(cpIsPlayingBeforeVersion(101), 0);
    EXPECT_EQ(cpIsPlayingBeforeVersion(100), 0);
    cpPinRecording(nullptr);
    EXPECT_EQ(cpIsPlayingBeforeVersion(101), 0);
    EXPECT_TRUE(playCalls.empty());
}

TEST_F(JournalState, UnknownVersionStopsAPlayback)
{
    // Idle or recording: nothing happens.
    EXPECT_EQ(cpIsPlayingBeforeVersion(245), 0);
    cpPinRecording(&recorded);
    EXPECT_EQ(cpIsPlayingBeforeVersion(245), 0);
    cpPinRecording(nullptr);
    EXPECT_TRUE(playCalls.empty());
    EXPECT_EQ(yrp_giv(EP_PLAYBACK), 0x11082);

    cpPinPlayingVersion(100);
    testing::internal::CaptureStdout();
    EXPECT_EQ(cpIsPlayingBeforeVersion(245), 0);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(playCalls, std::vector<int>{0});
    EXPECT_EQ(cpIsPlaying(), 0);
    EXPECT_EQ(out, std::string(io_msg_text("_CP_ERROR", 81)) + "\n");
    // The failure bit joins the other bits of PLAYBACK.
    EXPECT_EQ(yrp_giv(EP_PLAYBACK), 0x11082 | 0x4000);
}

TEST_F(JournalState, PlaybackOptionBits)
{
    // The default 0x11082 already holds the errors-file bit 0x1000.
    EXPECT_EQ(yrp_giv(EP_PLAYBACK), 0x11082);
    EXPECT_EQ(cpSetPlaybackOption(0x1000, 0), 0x1000);
    EXPECT_EQ(yrp_giv(EP_PLAYBACK), 0x10082);
    EXPECT_EQ(cpSetPlaybackOption(0x1000, 0), 0);
    EXPECT_EQ(cpSetPlaybackOption(0x20 | 0x2, 1), 0x2);
    EXPECT_EQ(yrp_giv(EP_PLAYBACK), 0x100a2);
    EXPECT_EQ(cpPlaybackOption(0x20 | 0x1000), 0x20);
    EXPECT_EQ(cpSetPlaybackOption(0x1000, 1), 0);
    EXPECT_EQ(yrp_giv(EP_PLAYBACK), 0x110a2);

    yrp_set_giv(5274, 1); // CP_PREVIEW
    EXPECT_EQ(cpPlaybackOption(-1), 1);
    yrp_set_giv(5274, 0);
    EXPECT_EQ(cpPlaybackOption(-1), 0);

    yrp_set_giv(EP_PLAYBACK, 0x7fbfff);
    cpMarkPlaybackFailed();
    EXPECT_EQ(yrp_giv(EP_PLAYBACK), 0x7fffff);
}

TEST_F(JournalState, ConsoleAndContinuedJournal)
{
    struct Case {
        const char* name;
        bool recording;
        int console;
    };
    const Case cases[] = {
        {":out", true, 1}, {":OUT", true, 1}, {"/DEV/TTY", true, 1},
        {"session.jou", true, 0}, {":out", false, 0}, {"", true, 0},
    };
    for (const Case& c : cases) {
        cpPinJournalFile(c.name);
        cpPinRecording(c.recording ? &recorded : nullptr);
        EXPECT_EQ(cpIsRecordingToConsole(), c.console) << c.name;
    }
    EXPECT_EQ(cpIsContinuedJournal(), 0);
    cpPinContinuedJournal(1);
    EXPECT_EQ(cpIsContinuedJournal(), 0);
    cpPinContinuedJournal(2);
    EXPECT_EQ(cpIsContinuedJournal(), 1);
}

TEST_F(JournalState, ScriptDepthCountsFromThePlaybackStart)
{
    in_sipar(5, 3);
    cpSetPlaybackStartLevel(2);
    EXPECT_EQ(cpScriptDepth(), 3);
    cpPinPlayingVersion(244);
    EXPECT_EQ(cpScriptDepth(), 1);
}

TEST_F(JournalState, CaptureSuspendMarkersOnlyWhileRecording)
{
    cpPinRecording(&recorded);
    EXPECT_EQ(cpCaptureSuspend(1), 0);
    EXPECT_EQ(cpCaptureSuspend(0), 0);
    EXPECT_EQ(cpCaptureSuspend(7), 0);
    EXPECT_EQ(recorded, (std::vector<std::string>{"#101", "#102", "#0"}));
    cpPinRecording(nullptr);
    cpPinPlayingVersion(200);
    EXPECT_EQ(cpCaptureSuspend(0), 0);
    EXPECT_EQ(recorded.size(), 3u);
}

} // namespace
