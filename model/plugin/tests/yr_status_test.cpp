#include "model/plugin/yr_status.h"

#include <gtest/gtest.h>

namespace {

TEST(YrStatus, ValueAndSecondaryCode)
{
    const YrStatus fresh;
    EXPECT_TRUE(fresh.ok());
    EXPECT_EQ(fresh.value(), 0);
    EXPECT_EQ(fresh.yrError(), 0);

    const YrStatus notAvailable(1002);
    EXPECT_FALSE(notAvailable.ok());
    EXPECT_EQ(notAvailable.yrError(), 0);

    // Only construction clears the secondary code.
    YrStatus s;
    s.value(1007);
    s.yrError(65599);
    s.value(0);
    EXPECT_TRUE(s.ok());
    EXPECT_EQ(s.yrError(), 65599);

    YrStatus copy(12);
    copy = s;
    EXPECT_EQ(copy.value(), 0);
    EXPECT_EQ(copy.yrError(), 65599);
}

TEST(YrStatus, LoadingWarningAndMessage)
{
    for (int v = -1; v <= 8192; ++v) {
        const YrStatus s(v);
        const bool warning = v == 1018 || v == 1020 || v == 1021 || v == 1023;
        EXPECT_EQ(s.loadingWarning() != 0, warning) << v;
        EXPECT_EQ(s.message(), nullptr);
    }
    EXPECT_TRUE(APIstatus.ok());
}

} // namespace
