// Path tangents: the branch directions where two surfaces touch, from the
// derivatives of graph surfaces z = f(u, v) at the origin, and the tangent
// from the normals of two planes meeting at a small angle.
#include <gtest/gtest.h>

#include <cmath>

#include "kernel/curves/line3d.h"
#include "kernel/intersect/cs_proj.h"
#include "kernel/intersect/path_tangents.h"
#include "kernel/base/pt_uv.h"
#include "kernel/surfaces/plane_srf.h"

#include "cs_proj_fixtures.h"
#include "uv_fixtures.h"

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

// The tangent of an image at a path point: oriented along the path, its UV
// component leading out of the domain at the lower u bound dropped, and
// along a direction the projected curve tangent.
TEST(PathTangents, ImageTangentAtABorderPoint)
{
    uvfix::Plane10 pl;
    Held<Line3d> ln(new Line3d(Pt3d(0, 5, 1), Pt3d(-4, 8, 1), 1e-12, 0.0));
    Vers3d slant(Vect3d(1, 0, -1));
    for (Vers3d* dir : {static_cast<Vers3d*>(nullptr), &slant}) {
        CSProj pr(*ln, *pl.s, dir, cspProject, 0, 0, 1e-7, nullptr, 0, 0);
        CSIPt p(pl.s), q(pl.s);
        p.t = 0.0;
        p.uv = PtUV(dir ? 1.0 : 0.0, 5.0, pl.s, 1e-12);
        p.pt = Pt3d(dir ? 1.0 : 0.0, 5, 0);
        q.t = 1.0;
        q.pt = p.pt + Vect3d(-0.8, 0.6, 0.0);
        Vect3d t3;
        Vect2d tuv;
        ASSERT_EQ(pr.tgVers(1.0, p, q, t3, &tuv), 0);
        const Vers3d u(t3);
        EXPECT_NEAR(u.x, -0.8, 1e-12);
        EXPECT_NEAR(u.y, 0.6, 1e-12);
        EXPECT_NEAR(u.z, 0.0, 1e-12);
        // At u = 0 the outward u component goes; inside it stays.
        EXPECT_EQ(tuv.x == 0.0, dir == nullptr);
        EXPECT_GT(tuv.y, 0.0);
        // As the last point with q the one before it, the tangent points
        // away from q, the way the path runs.
        ASSERT_EQ(pr.tgVers(-1.0, p, q, t3, nullptr), 0);
        EXPECT_LT(dot(t3, Vect3d(-0.8, 0.6, 0.0)), 0.0);
    }
}
