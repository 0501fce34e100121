// Plane comparison where the geometry lies.
#include <gtest/gtest.h>

#include "kernel/base/box.h"
#include "kernel/base/plane_data.h"

namespace {

TEST(PlaneEquiv, WithoutGeometryComparesThePlanes)
{
    PlaneData p(Vers3d(1, 2, 3), -4.0, 0.0);
    PlaneData r = p;
    r.reverse();
    EXPECT_TRUE(equiv(p, r, 0.0f, nullptr, nullptr));
    PlaneData shifted(Vers3d(1, 2, 3), -4.1, 0.0);
    EXPECT_FALSE(equiv(p, shifted, 0.05f, nullptr, nullptr));
    EXPECT_TRUE(equiv(p, shifted, 0.2f, nullptr, nullptr));
}

}  // namespace
