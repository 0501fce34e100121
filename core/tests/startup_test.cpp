// Pieces of the start-up sequence that can run without a session: the phase
// timer and the decision to start the settings tool.

#include "baselib/baselib.h"
#include "core/app/kv_appl_module.h"
#include "core/app/startup.h"
#include "core/app/command_line.h"
#include "core/app/user_registry.h"
#include "core/app/user_settings.h"
#include "core/seams/application_neighbours.h"
#include "model/params/yrp_store.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>

namespace {

TEST(StartupPhases, LinesOnlyWithTheTimeOption)
{
    yrp_reset_store();
    ::testing::internal::CaptureStdout();
    applPrintPhase(nullptr); // starts the timer, prints nothing
    applPrintPhase("Kelvora initialization (1)");
    const std::string quiet = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(quiet, "");

    yrp_set_giv(EP_TIME_LOG, 1);
    ::testing::internal::CaptureStdout();
    applPrintPhase("Kelvora initialization (last)");
    applPrintPhase(""); // an empty text measures and prints nothing
    const std::string timed = ::testing::internal::GetCapturedStdout();
    // " %6.2f sec. - %s\n": the seconds in a field of six with two decimals
    const std::string tail = " sec. - Kelvora initialization (last)\n";
    ASSERT_EQ(timed.size(), 1 + 6 + tail.size()) << "[" << timed << "]";
    EXPECT_EQ(timed[0], ' ');
    EXPECT_EQ(timed[4], '.');
    EXPECT_GE(std::stod(timed.substr(1, 6)), 0.0);
    EXPECT_EQ(timed.substr(7), tail);
    yrp_reset_store();
}

// The settings tool of the installation tree: a script that records its
// arguments and answers 7.
class SettingsTool : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string bin = home_.path() + "/bin";
        ::mkdir(bin.c_str(), 0755);
        tool_ = bin + "/kvSettings.exe";
        std::ofstream(tool_) << "#!/bin/sh\necho \"[$*]\" > \"" << home_.path() << "/args\"\nexit 7\n";
        ::chmod(tool_.c_str(), 0755);
        ::setenv("KV_HOME", home_.path().c_str(), 1);
        saved_ = {applUserSettingsInitialised(), applTestOption, applCbtMode, applNoLoadOption, applLanguageLetter};
        savedOptions_ = winio_startOptions();
    }
    void TearDown() override
    {
        ::unsetenv("KV_HOME");
        applSetUserSettingsInitialised(saved_.first);
        applTestOption = saved_.test;
        applCbtMode = saved_.training;
        applNoLoadOption = saved_.noLoad;
        applLanguageLetter = saved_.letter;
        winio_setStartOptions(savedOptions_);
    }
    std::string arguments()
    {
        std::ifstream in(home_.path() + "/args");
        std::stringstream s;
        s << in.rdbuf();
        std::remove((home_.path() + "/args").c_str());
        return s.str();
    }

    TempFolder home_;
    std::string tool_;
    struct {
        int first, test, training, noLoad;
        char letter;
    } saved_{};
    int savedOptions_ = 0;
};

TEST_F(SettingsTool, StartsOnlyOnAUsersFirstStart)
{
    const struct {
        int first, test, training, startOptions, noLoad;
        char letter;
        int result;
        const char* args; // null: not started
    } cases[] = {
        {1, 0, 0, 0, 0, 'F', 7, "[-l0x040c]\n"},
        {1, 0, 0, 0, 0, 'E', 7, "[-l0x0009]\n"},
        {1, 0, 0, 0, 0, 'K', 7, "[-l0x0012]\n"},
        {1, 0, 0, 0, 0, 'S', 7, "[]\n"}, // no switch for Spanish, Chinese and others
        {1, 0, 0, 0, 0, 'H', 7, "[]\n"},
        {0, 0, 0, 0, 0, 'E', 0, nullptr}, // a second start
        {1, 1, 0, 0, 0, 'E', 0, nullptr}, // "test"
        {1, 0, 2, 0, 0, 'E', 0, nullptr}, // training mode
        {1, 0, 0, 4, 0, 'E', 0, nullptr}, // start option 4 ...
        {1, 0, 0, 4, 1, 'E', 7, "[-l0x0009]\n"}, // ... unless "noload"
    };
    for (const auto& c : cases) {
        applSetUserSettingsInitialised(c.first);
        applTestOption = c.test;
        applCbtMode = c.training;
        winio_setStartOptions(c.startOptions);
        applNoLoadOption = c.noLoad;
        applLanguageLetter = c.letter;
        EXPECT_EQ(applRunSettingsTool(), c.result) << c.letter << c.first << c.test << c.training;
        EXPECT_EQ(arguments(), c.args ? c.args : "") << c.letter << c.first << c.test << c.training;
    }
}

// A registry script that fails is reported with its resource id and stops
// the registration.
TEST(ServerModule, AFailingScriptIsReported)
{
    TempRegistry registry;
    struct NoWrites : KvRegistrar {
        HRESULT createKey(const std::string&) override { return E_ACCESSDENIED; }
        HRESULT setValue(const std::string&, const char*, const std::string&) override { return E_ACCESSDENIED; }
        HRESULT deleteTree(const std::string&) override { return E_ACCESSDENIED; }
    } registrar;
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(kvApplModule().registerServer(registrar), E_ACCESSDENIED);
    const std::string err = ::testing::internal::GetCapturedStderr();
    // the first entry (the application, script 102) fails and nothing after it runs
    EXPECT_EQ(err, "[Kelvora] Registration failed on resource: 102 \n\n");
}

} // namespace
