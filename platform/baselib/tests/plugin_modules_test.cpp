#include "baselib/baselib.h"

#include <gtest/gtest.h>

namespace {

int noop()
{
    return 0;
}

// A system library stands in for a module without a command table.
TEST(PluginModules, OpenListNameAndClose)
{
    ASSERT_NE(cplistall(), nullptr);
    EXPECT_EQ(cplistall()[0], nullptr);
    int err = 0;
    EXPECT_EQ(cpopen("", 2, &err), nullptr);
    EXPECT_EQ(err, 1);
    EXPECT_EQ(cpopen("/nonexistent/x.so", 2, &err), nullptr);
    EXPECT_EQ(err, 2);

    CpModule* m = cpopen("libm.so.6", 2, &err);
    ASSERT_NE(m, nullptr) << err;
    EXPECT_EQ(cpopen("libm.so.6", 2, &err), nullptr);
    EXPECT_EQ(err, 3);
    EXPECT_EQ(cplistall()[0], m);
    EXPECT_EQ(cplistall()[1], nullptr);
    char name[16];
    EXPECT_EQ(cpname(m, name, sizeof name), 0);
    EXPECT_STREQ(name, "libm");
    EXPECT_EQ(cpname(m, name, 4), 6);
    EXPECT_EQ(cpdircall(m, &err), nullptr);
    EXPECT_EQ(err, 5);
    EXPECT_EQ(checkplugindll("libm.so.6"), 0);
    EXPECT_EQ(checkplugindll("/nonexistent/x.so"), 0);
    EXPECT_EQ(cpclose(m), 0);
    EXPECT_EQ(cpclose(m), 4);
    EXPECT_EQ(cpname(m, name, sizeof name), 4);
    EXPECT_EQ(cplistall()[0], nullptr);
}

TEST(PluginModules, RunTimeCommandsOfAModuleKeepTheirKeys)
{
    const int module = 0;
    EXPECT_EQ(cmd_rtc_add("PLUGA", 1, 0x400000, noop, &module), 0);
    EXPECT_EQ(cmd_rtc_add("pluga", 1, 0, noop, &module), 2);  // names compare case-blind
    EXPECT_EQ(cmd_rtc_add("PLUGB", 2, 0, noop, &module), 1);  // commands only
    EXPECT_EQ(cmd_rtc_add("PLUGB", 1, 0, nullptr, &module), 1);
    EXPECT_EQ(cmd_rtc_add("PLUGB", 1, 0, noop, &module), 0);
    const int a = cmd_rtc_byname("plugA");
    const int b = cmd_rtc_byname("PLUGB");
    ASSERT_NE(a, 0);
    ASSERT_NE(b, 0);
    int keys[4] = {};
    EXPECT_EQ(cmd_rtc_byhandle(&module, nullptr, 0), 2);
    EXPECT_EQ(cmd_rtc_byhandle(&module, keys, 4), 2);
    EXPECT_EQ(keys[0], a);
    EXPECT_EQ(keys[1], b);
    EXPECT_EQ(cmd_rtc_delete(a), 0);
    EXPECT_EQ(cmd_rtc_delete(a), 1);
    EXPECT_EQ(cmd_rtc_byname("PLUGA"), 0);
    EXPECT_EQ(cmd_rtc_byname("PLUGB"), b);  // the other key does not move
    EXPECT_EQ(cmd_rtc_delete(b), 0);
    EXPECT_EQ(cmd_rtc_byhandle(&module, nullptr, 0), 0);
}

} // namespace
