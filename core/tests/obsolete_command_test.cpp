// The obsolete-command notice.

#include "baselib/baselib.h"
#include "core/app/obsolete_command.h"
#include "model/seams/params_neighbours.h"
#include "win32/message_box.h"

#include <gtest/gtest.h>

namespace {

class ObsoleteCommand : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(io_load_file((baselib_home() + "/lfiles/yr.msg").c_str(), 1), 0);
        cpPinPlayingVersion(-1);
    }
    void TearDown() override
    {
        cpPinPlayingVersion(-1);
        kvMessageBoxClearAnswers();
    }
};

TEST_F(ObsoleteCommand, AnswerOneRunsAnswerTwoStops)
{
    int answers[2] = {};
    testing::internal::CaptureStderr();
    kvMessageBoxQueueAnswer(IDYES);
    EXPECT_EQ(obsoleteCommandNotice("NEW.CMD", "OLD.CMD", 50, answers), 0);
    kvMessageBoxQueueAnswer(IDNO);
    EXPECT_EQ(obsoleteCommandNotice("NEW.CMD", "OLD.CMD", 50, answers), 1);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("The command is obsolete: use NEW.CMD instead of OLD.CMD. Stop the command?"),
              std::string::npos)
        << err;

    // a journal recorded before the version replays unchanged: no question
    cpPinPlayingVersion(49);
    testing::internal::CaptureStderr();
    EXPECT_EQ(obsoleteCommandNotice("NEW.CMD", "OLD.CMD", 50, answers), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    // the tagged form asks only for a tag the capture layer has set
    cpPinPlayingVersion(-1);
    EXPECT_EQ(obsoleteCommandNoticeTagged("NEW.CMD", "OLD.CMD", "TAG", answers), 0);
}

TEST_F(ObsoleteCommand, AMessageThatIsNotATwoTextFormatIsShownAsItStands)
{
    const std::string file = ::testing::TempDir() + "/obsolete.msg";
    FILE* f = std::fopen(file.c_str(), "w");
    std::fputs("group _YR_ALL_ 0\n1750 Obsolete %s %d %s\n", f);
    std::fclose(f);
    ASSERT_EQ(io_load_file(file.c_str(), 1), 0);
    int answers[2] = {};
    testing::internal::CaptureStderr();
    kvMessageBoxQueueAnswer(IDYES);
    EXPECT_EQ(obsoleteCommandNotice("A", "B", 50, answers), 0);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Obsolete %s %d %s"), std::string::npos);
    std::remove(file.c_str());
}

} // namespace
