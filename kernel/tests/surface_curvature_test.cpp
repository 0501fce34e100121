// Principal curvatures from the derivative vectors of a surface point.
#include <gtest/gtest.h>

#include <cmath>

#include "kernel/base/surface_curvature.h"
#include "kernel/base/vect3d.h"

namespace {

// A point with Su, Sv the unit axes and the normal along z: the principal
// curvatures are then the second derivatives along z, whatever their sizes.
TEST(SurfaceCurvature, PrincipalCurvaturesOfVeryDifferentSize)
{
    struct Case {
        double kx, ky; // Suu.z and Svv.z
        double k1, k2; // expected, k1 >= k2
    } const cases[] = {
        {1e3, 1e-3, 1e3, 1e-3},    // a small curvature beside a large one
        {-1e3, -1e-3, -1e-3, -1e3}, // the same bending away from the normal
        {2e-3, 4e2, 4e2, 2e-3},
        {2.0, -3.0, 2.0, -3.0},     // saddle
    };
    const Vers3d n(0, 0, 1);
    for (const Case& c : cases) {
        double k1 = 0, k2 = 0, K = 0;
        ASSERT_EQ(sfKurv(n, Vect3d(1, 0, 0), Vect3d(0, 1, 0), Vect3d(0, 0, c.kx), Vect3d(0, 0, c.ky),
                         Vect3d(0, 0, 0), k1, k2, &K, nullptr, nullptr, nullptr, nullptr),
                  stOk)
            << c.kx << " " << c.ky;
        EXPECT_NEAR(k1, c.k1, 1e-14 * std::fabs(c.k1)) << c.kx << " " << c.ky;
        EXPECT_NEAR(k2, c.k2, 1e-14 * std::fabs(c.k2)) << c.kx << " " << c.ky;
        EXPECT_NEAR(K, c.kx * c.ky, 1e-14 * std::fabs(c.kx * c.ky));
    }
}

} // namespace
