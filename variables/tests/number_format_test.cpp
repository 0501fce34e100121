#include <gtest/gtest.h>

#include <cstring>

#include "ui/services/number_format.h"

namespace {

std::string formatted(int kind, double v)
{
    char buffer[64];
    yr_format_number(kind, v, sizeof buffer, buffer);
    return buffer;
}

TEST(NumberFormat, KindsUseTheirPrecision)
{
    struct Case {
        int kind;
        double value;
        const char* text;
    };
    const Case cases[] = {
        {1, 2.5, "2.5"}, {1, 3.0, "3"}, {1, 1e-6, "0"}, {0, 2.5, "2.50"}, {0, 1.006, "1.01"}, {1, -40.0, "-40"},
    };
    for (const Case& c : cases) EXPECT_EQ(formatted(c.kind, c.value), c.text) << c.kind << " " << c.value;
    // The result does not depend on the order of calls.
    EXPECT_EQ(formatted(0, 2.5), "2.50");
    EXPECT_EQ(formatted(1, 2.5), "2.5");
}

TEST(NumberFormat, BufferLimits)
{
    char buffer[4] = {'x', 'x', 'x', 'x'};
    yr_format_number(0, 2.5, 0, buffer);
    EXPECT_EQ(buffer[0], 'x');
    yr_format_number(0, 2.5, -3, buffer);
    EXPECT_EQ(buffer[0], 'x');
    yr_format_number(0, 123.5, 4, buffer);
    EXPECT_STREQ(buffer, "123");
    EXPECT_EQ(yr_format_number(0, 1.0, 4, nullptr), 0);
}

} // namespace

#include "model/params/yrp_store.h"

namespace {

TEST(NumberFormat, PrecisionZeroWritesNoPoint)
{
    const int saved = yrp_giv(4144);
    ASSERT_EQ(yrp_set_giv(4144, 0), 0);
    EXPECT_EQ(formatted(0, 2.4), "2");
    ASSERT_EQ(yrp_set_giv(4144, -2), 0);
    EXPECT_EQ(formatted(0, 2.4), "2.4");
    yrp_set_giv(4144, saved);
}

} // namespace
