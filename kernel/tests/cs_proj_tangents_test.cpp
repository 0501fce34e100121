// Path tangents: the branch directions where two surfaces touch, from the
// derivatives of graph surfaces z = f(u, v) at the origin, and the tangent
// from the normals of two planes meeting at a small angle.
#include <gtest/gtest.h>

#include <cmath>

#include "kernel/intersect/path_tangents.h"
#include "kernel/base/pt_uv.h"
#include "kernel/surfaces/plane_srf.h"

#include "cs_proj_fixtures.h"

using namespace projfix;

namespace {

// The derivatives at the origin of z = (p u^2 + 2 q u v + r v^2) / 2.
struct Graph {
    double p, q, r;
};

} // namespace

TEST(PathTangents, BranchDirectionsOfTouchingSurfaces)
{
    struct Case {
        const char* what;
        Graph g0, g1;
        Status st;
        int n;
        Vect2d d1, d2;
    } cases[] = {
        {"spheres touching inside", {1, 0, 1}, {0.5, 0, 0.5}, static_cast<Status>(10000), 0, {}, {}},
        {"cylinder on a plane", {1, 0, 0}, {0, 0, 0}, stOk, 1, {0, 1}, {}},
        {"saddles in an X", {0, 1, 0}, {0, -1, 0}, stOk, 2, {0, 1}, {1, 0}},
        {"identical", {1, 0.3, 2}, {1, 0.3, 2}, static_cast<Status>(10000), 0, {}, {}},
        {"crossing along the diagonals", {1, 0, -1}, {0, 0, 0}, stOk, 2, {-1, 1}, {1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Vect3d ders[2][2] = {{Vect3d(1, 0, 0), Vect3d(0, 1, 0)}, {Vect3d(1, 0, 0), Vect3d(0, 1, 0)}};
        const Vect3d suu[2] = {Vect3d(0, 0, c.g0.p), Vect3d(0, 0, c.g1.p)};
        const Vect3d suv[2] = {Vect3d(0, 0, c.g0.q), Vect3d(0, 0, c.g1.q)};
        const Vect3d svv[2] = {Vect3d(0, 0, c.g0.r), Vect3d(0, 0, c.g1.r)};
        const Vers3d normals[2] = {Vers3d(0, 0, 1), Vers3d(0, 0, 1)};
        int n = -1;
        Vers2d d1, d2;
        EXPECT_EQ(SSITangCore(ders, suu, svv, suv, normals, n, d1, d2), c.st);
        EXPECT_EQ(n, c.n);
        // Directions are compared up to their sign.
        auto same = [](const Vers2d& d, const Vect2d& w) {
            const Vers2d u(w);
            return std::fabs(std::fabs(d.x * u.x + d.y * u.y) - 1.0) < 1e-12;
        };
        if (c.n >= 1) {
            EXPECT_TRUE(same(d1, c.d1)) << d1.x << " " << d1.y;
        }
        if (c.n == 2) {
            EXPECT_TRUE(same(d2, c.d2)) << d2.x << " " << d2.y;
        }
    }
    // A null derivative is refused.
    const Vect3d ders[2][2] = {{Vect3d(0, 0, 0), Vect3d(0, 1, 0)}, {Vect3d(1, 0, 0), Vect3d(0, 1, 0)}};
    const Vect3d z[2] = {Vect3d(0, 0, 1), Vect3d(0, 0, 0)};
    const Vers3d normals[2] = {Vers3d(0, 0, 1), Vers3d(0, 0, 1)};
    int n = -1;
    Vers2d d1, d2;
    EXPECT_EQ(SSITangCore(ders, z, z, z, normals, n, d1, d2), 20003);
    EXPECT_EQ(SSIderNull(Vect3d(0, 0, 0), Vect3d(1e-7, 0, 0)), 3);
    EXPECT_EQ(SSIderNull(Vect3d(1, 0, 0), Vect3d(1e-7, 0, 0)), 2);
    EXPECT_EQ(SSIderNull(Vect3d(1, 0, 0), Vect3d(0, 1, 0)), 0);
}

// Normals at an angle of sine 0.005: parallel for points apart (0.01),
// a good tangent at one point (threshold 0.0001, and not below 0.001).
TEST(PathTangents, TangentFromNormals)
{
    const double s = 0.005, c = std::sqrt(1 - s * s);
    Held<PlaneSrf> p0(new PlaneSrf(Pt3d(0, 0, 0), Vect3d(10, 0, 0), Vect3d(0, 10, 0)));
    Held<PlaneSrf> p1(new PlaneSrf(Pt3d(0, 0, 0), Vect3d(10, 0, 0), Vect3d(0, 10 * c, 10 * s)));
    Vect3d n0, n1;
    Vers3d t;
    EXPECT_EQ(SSInormTang(*p0, *p1, Pt2d(0, 0), Pt2d(0, 0), n0, n1, t), stOk);
    EXPECT_NEAR(std::fabs(t.x), 1.0, 1e-12);
    EXPECT_EQ(SSInormTang(*p0, *p1, Pt2d(0, 0), Pt2d(1, 1), n0, n1, t), 20009);
}

// A plane touching the cylinder along a ruling: the normals give no
// direction, the second derivatives give the ruling.
TEST(PathTangents, TouchingAlongARuling)
{
    Held<CylSrf> cyl(zCyl2());
    Held<PlaneSrf> pl(new PlaneSrf(Pt3d(2, -5, -5), Vect3d(0, 10, 0), Vect3d(0, 0, 10)));
    const PtUV uv0(0.0, 0.5, cyl.ptr, 1e-12), uv1(5.0, 5.5, pl.ptr, 1e-12);
    Vect3d ders[2][2];
    Pt3d P0, P1;
    ASSERT_EQ(cyl->evalCore(uv0.pt2d(), &P0, nullptr, &ders[0][0], &ders[0][1], nullptr, nullptr, nullptr), stOk);
    ASSERT_EQ(pl->evalCore(uv1.pt2d(), &P1, nullptr, &ders[1][0], &ders[1][1], nullptr, nullptr, nullptr), stOk);
    ASSERT_LT(len(P0 - P1), 1e-12);
    Vect3d ref(0.3, 0.1, 1.0), n0, n1;
    Vers3d t;
    EXPECT_EQ(SSItangAt(*cyl, *pl, uv0, uv1, ders, ref, n0, n1, t), 20009);
    EXPECT_NEAR(std::fabs(t.z), 1.0, 1e-12);
    // The reference was brought into the tangent plane.
    EXPECT_NEAR(dot(ref, n0), 0.0, 1e-12);
}
