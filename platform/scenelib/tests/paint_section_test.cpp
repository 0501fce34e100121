#include "scenelib/scenelib.h"

#include <gtest/gtest.h>

TEST(PaintSections, ClosingLoopEndsWhenNoneIsOpen)
{
    EXPECT_EQ(eph_inq_paint_section(), EPH_NO_PAINT_SECTION);
    EXPECT_EQ(eph_end_paint_section(), 1); // nothing open: done at once
    ASSERT_EQ(eph_begin_paint_section(0), 0);
    ASSERT_EQ(eph_begin_paint_section(3), 0);
    EXPECT_EQ(eph_begin_paint_section(5), -1);
    EXPECT_EQ(eph_inq_paint_section(), 3);
    int calls = 0;
    if (eph_inq_paint_section() != EPH_NO_PAINT_SECTION)
        while (++calls < 10 && eph_end_paint_section() == 0) {
        }
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(eph_inq_paint_section(), EPH_NO_PAINT_SECTION);
}
