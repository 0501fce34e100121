// Closed-form geometry: circles through three points and their crossings,
// line/line and line/circle roots, the line of two planes and the plane fit,
// against hand-computed values.
#include <gtest/gtest.h>

#include "containers/plist.h"
#include "kernel/algorithms/chain_box.h"
#include "kernel/base/box.h"
#include "kernel/base/transf3d.h"
#include "kernel/curves/line3d.h"

#include <cmath>
#include <random>
#include <vector>

#include "kernel/algorithms/chain_box.h"
#include "kernel/base/circle_fit.h"
#include "kernel/base/closed_form.h"
#include "kernel/base/line_inters.h"
#include "kernel/base/plane_data.h"
#include "kernel/base/pt2d.h"
#include "kernel/base/pt3d.h"
#include "kernel/base/vect2d.h"
#include "kernel/base/vect3d.h"

namespace {

constexpr double kTol = 1e-6;

// ------------------------------------------------------ circle/circle

TEST(IntCirCir2d, CasesAgainstHandValues)
{
    struct Case {
        const char* name;
        Pt2d A;
        double rA;
        Pt2d B;
        double rB;
        Status st;
        std::vector<Pt2d> pts;
    };
    const double h = std::sqrt(1.0 - 0.75 * 0.75);
    const Case cases[] = {
        {"two crossings", Pt2d(0, 0), 1.0, Pt2d(1.5, 0), 1.0, stOk, {Pt2d(0.75, h), Pt2d(0.75, -h)}},
        {"outer touch", Pt2d(0, 0), 1.0, Pt2d(3, 0), 2.0, stOk, {Pt2d(1, 0)}},
        {"inner touch rA > rB", Pt2d(0, 0), 3.0, Pt2d(1, 0), 2.0, stOk, {Pt2d(3, 0)}},
        {"inner touch rA < rB", Pt2d(1, 0), 2.0, Pt2d(0, 0), 3.0, stOk, {Pt2d(3, 0)}},
        {"apart", Pt2d(0, 0), 1.0, Pt2d(3, 0), 1.0, stIntersFailed, {}},
        {"nested", Pt2d(0, 0), 3.0, Pt2d(0.5, 0), 1.0, stIntersFailed, {}},
        {"concentric", Pt2d(0, 0), 3.0, Pt2d(0, 0), 1.0, stIntersFailed, {}},
        {"same circle", Pt2d(2, 1), 3.0, Pt2d(2, 1), 3.0 + kTol / 2, stConcentric, {}},
        {"crossing, rotated frame", Pt2d(1, 1), 1.0, Pt2d(1, 2.5), 1.0, stOk, {Pt2d(1 - h, 1.75), Pt2d(1 + h, 1.75)}},
    };
    for (const Case& c : cases) {
        int count = -1;
        Pt2d pts[2];
        ASSERT_EQ(intCirCir2d(c.A, c.rA, c.B, c.rB, kTol, 0, count, pts), c.st) << c.name;
        if (c.st != stOk)
            continue;
        ASSERT_EQ(count, static_cast<int>(c.pts.size())) << c.name;
        for (int i = 0; i < count; ++i) {
            EXPECT_NEAR(pts[i].x, c.pts[i].x, 1e-12) << c.name;
            EXPECT_NEAR(pts[i].y, c.pts[i].y, 1e-12) << c.name;
            EXPECT_FLOAT_EQ(pts[i].error(), kTol) << c.name;
        }
    }
}

TEST(IntCirCir3d, PointsLieOnBothCirclesInTheirPlane)
{
    // Two circles in the plane through (1, 2, 3) with a tilted normal.
    const Vers3d N(1, 2, 2);
    const Vect3d u = Vers3d(cross(N, Vect3d(1, 0, 0))), v = cross(N, u);
    const Pt3d O(1, 2, 3);
    const Pt3d A = O + u * 0.2, B = O + u * 1.7 + v * 0.3;
    const double rA = 1.1, rB = 0.9;
    int count = 0;
    Pt3d pts[2];
    ASSERT_EQ(intCirCir3d(A, rA, B, rB, kTol, N, count, pts), stOk);
    ASSERT_EQ(count, 2);
    for (const Pt3d& p : pts) {
        EXPECT_NEAR(std::sqrt(sqdist(p, A)), rA, 1e-12);
        EXPECT_NEAR(std::sqrt(sqdist(p, B)), rB, 1e-12);
        EXPECT_NEAR(dot(p - O, N), 0.0, 1e-12);
    }
    EXPECT_GT(sqdist(pts[0], pts[1]), 0.01);
}

// ------------------------------------------------------ lines

TEST(LineLine, ClosestPointsSkewCrossingParallel)
{
    double s = 7, t = 7;
    // Skew lines: x axis and the line through (0, 1, 2) along (1, 1, 0).
    const Pt3d P(0, 0, 0), Q(0, 1, 2);
    const Vect3d V(2, 0, 0), W(1, 1, 0);
    ASSERT_EQ(gkClosestPtsLines3d(P, V, Q, W, s, t), stOk);
    EXPECT_NEAR(s, -0.5, 1e-15);  // P + s V = (-1, 0, 0): below Q + t W = (-1, 0, 2)
    EXPECT_NEAR(t, -1.0, 1e-15);

    double a = 7, b = 7;
    EXPECT_EQ(gk_int_unl_lines(P, V, Q, W, a, b), stIntersFailed);
    EXPECT_NEAR(a, -0.5, 1e-15);
    EXPECT_NEAR(b, -1.0, 1e-15);

    // Crossing lines meet: both parameters give the same point.
    const Pt3d Q2(3, -1, 0);
    ASSERT_EQ(gk_int_unl_lines(P, V, Q2, W, a, b), stOk);
    EXPECT_NEAR(a, 2.0, 1e-15);
    EXPECT_NEAR(b, 1.0, 1e-15);

    // Parallel and coincident lines: nothing written.
    a = b = 7;
    EXPECT_EQ(gkClosestPtsLines3d(P, V, Q, V * -3.0, s, t), stParallel);
    EXPECT_EQ(gk_int_unl_lines(P, V, P, V, a, b), stLinesParallel);
    EXPECT_EQ(a, 7.0);
    EXPECT_EQ(b, 7.0);

    double d2;
    EXPECT_EQ(sqDistInfLines(P, V, Q, W, d2), stOk);
    EXPECT_NEAR(d2, 4.0, 1e-14);
    EXPECT_EQ(sqDistInfLines(P, V, Q, V, d2), stSkew);
    EXPECT_NEAR(d2, 5.0, 1e-14);
}

TEST(LineLine, PlanarLinesAndSegments)
{
    double t = 0, s = 0;
    ASSERT_EQ(intInfLnLn2d(Pt2d(0, 0), Vect2d(2, 0), Pt2d(1, -1), Vers2d(0, 1), t, s), stOk);
    EXPECT_NEAR(t, 0.5, 1e-15);
    EXPECT_NEAR(s, 1.0, 1e-15);
    EXPECT_EQ(intInfLnLn2d(Pt2d(0, 0), Vect2d(2, 0), Pt2d(1, -1), Vers2d(1, 0), t, s), stLinesParallel);

    struct Case {
        const char* name;
        Pt2d A;
        Vect2d U;
        Pt2d B;
        Vect2d W;
        Status st;
        double t, s;
    };
    const Case cases[] = {
        {"crossing", Pt2d(0, 0), Vect2d(2, 2), Pt2d(0, 2), Vect2d(2, -2), stOk, 0.5, 0.5},
        {"touch at the end", Pt2d(0, 0), Vect2d(1, 0), Pt2d(1, -1), Vect2d(0, 2), stOk, 1.0, 0.5},
        {"just beyond the end", Pt2d(0, 0), Vect2d(1, 0), Pt2d(1.00001, -1), Vect2d(0, 2), stIntersFailed, 0, 0},
        {"beyond the other end", Pt2d(0, 0), Vect2d(1, 0), Pt2d(0.5, 0.5), Vect2d(0, 2), stIntersFailed, 0, 0},
        {"parallel", Pt2d(0, 0), Vect2d(1, 0), Pt2d(0, 1), Vect2d(3, 0), stLinesParallel, 0, 0},
    };
    for (const Case& c : cases) {
        Pt2d pt(9, 9);
        t = s = -3;
        EXPECT_EQ(intSegSegPt2d(c.A, c.U, c.B, c.W, t, s, pt), c.st) << c.name;
        if (c.st != stOk) {
            EXPECT_EQ(pt.x, 9.0) << c.name;
            continue;
        }
        EXPECT_NEAR(t, c.t, 1e-15) << c.name;
        EXPECT_NEAR(s, c.s, 1e-15) << c.name;
        EXPECT_NEAR(pt.x, c.A.x + c.t * c.U.x, 1e-15) << c.name;
        EXPECT_NEAR(pt.y, c.A.y + c.t * c.U.y, 1e-15) << c.name;
    }
}

// ------------------------------------------------------ planes

TEST(GkIntInfPlanes, LineOfTwoPlanesAndDegenerateCases)
{
    // z = 1 and x = 2: the line through (2, 0, 1) along n1 x n2 = (0, 1, 0).
    const PlaneData zp(Vers3d(0, 0, 1), -1.0, 1e-9), xp(Vers3d(1, 0, 0), -2.0, 1e-7);
    Pt3d p;
    Vers3d d;
    ASSERT_EQ(gkIntInfPlanes(zp, xp, p, d), stOk);
    EXPECT_NEAR(p.x, 2.0, 1e-15);
    EXPECT_NEAR(p.y, 0.0, 1e-15);
    EXPECT_NEAR(p.z, 1.0, 1e-15);
    EXPECT_NEAR(d.y, 1.0, 1e-15);
    EXPECT_FLOAT_EQ(p.error(), 1e-7);

    // A tilted pair: the point is on both planes and nearest the origin.
    const PlaneData a(Vers3d(1, 1, 0), -3.0, 0), b(Vers3d(0, 1, 1), 2.0, 0);
    ASSERT_EQ(gkIntInfPlanes(a, b, p, d), stOk);
    EXPECT_NEAR(a.signdist(p), 0.0, 1e-14);
    EXPECT_NEAR(b.signdist(p), 0.0, 1e-14);
    EXPECT_NEAR(dot(p.vec(), d), 0.0, 1e-14);

    const PlaneData near(Vers3d(0, 0, 1), -1.0 - 5e-10, 1e-9), far(Vers3d(0, 0, 1), -1.5, 1e-9),
        flipped(Vers3d(0, 0, -1), 1.0, 1e-9);
    EXPECT_EQ(gkIntInfPlanes(zp, near, p, d), stPlanesCoincident);
    EXPECT_EQ(gkIntInfPlanes(zp, flipped, p, d), stPlanesCoincident);
    EXPECT_EQ(gkIntInfPlanes(zp, far, p, d), stSkew);
}

// ------------------------------------------------------ line/circle

TEST(CircleLineRoots, KindsInThePlane)
{
    const double r = 2.0, tol = 1e-3;
    double out[3];
    // Horizontal line y = c through the circle of radius 2.
    struct Case {
        double c;
        int kind;
    };
    const Case cases[] = {
        {1.0, 2},           // two clean crossings
        {2.0, 1},           // exact tangency
        {2.0005, 1},        // outside, within tol
        {2.0 - 1e-8, 1},    // inside, chord shorter than tol
        {2.0 - 5e-4, 3},    // inside the band with a longer chord
        {2.1, 0},           // missed
    };
    for (const Case& c : cases) {
        const int kind = circleLineRoots(Vect2d(1, 0), Vect2d(-5, c.c), r, tol, out);
        EXPECT_EQ(kind, c.kind) << c.c;
        if (kind == 2) {
            const double x = std::sqrt(r * r - c.c * c.c);
            EXPECT_NEAR(out[0], 5 - x, 1e-12);
            EXPECT_NEAR(out[1], 5 + x, 1e-12);
        } else if (kind == 1 || kind == 3) {
            EXPECT_NEAR(out[0], 5.0, 1e-12);  // the foot of the perpendicular
        }
        if (kind == 3) {
            const double x = std::sqrt(r * r - c.c * c.c);
            EXPECT_NEAR(out[1], 5 - x, 1e-9);
            EXPECT_NEAR(out[2], 5 + x, 1e-9);
        }
    }
}

TEST(CircleLineRoots3d, LinesAgainstACircleInSpace)
{
    const double r = 2.0, tol = 1e-6;
    double out[3];
    int inPlane = -1;
    // A line in the plane z = 0 crossing twice.
    EXPECT_EQ(circleLineRoots3d(Vect3d(-5, 1, 0), Vect3d(1, 0, 0), r, tol, out, inPlane), 2);
    EXPECT_EQ(inPlane, 1);
    // Parallel to the plane, above it.
    EXPECT_EQ(circleLineRoots3d(Vect3d(-5, 1, 0.5), Vect3d(1, 0, 0), r, tol, out, inPlane), 0);
    EXPECT_EQ(inPlane, 1);
    // Along the axis at distance r: one record where it pierces the plane.
    EXPECT_EQ(circleLineRoots3d(Vect3d(0, 2, -3), Vect3d(0, 0, 1), r, tol, out, inPlane), 1);
    EXPECT_NEAR(out[0], 3.0, 1e-12);
    EXPECT_EQ(circleLineRoots3d(Vect3d(0, 1, -3), Vect3d(0, 0, 1), r, tol, out, inPlane), 0);

    // Oblique lines through a point of the circle, in many directions: one
    // record at that point.
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    int hits = 0;
    for (int rep = 0; rep < 50; ++rep) {
        const double ang = 3.0 * u(rng);
        const Vect3d c(r * std::cos(ang), r * std::sin(ang), 0.0);
        Vers3d d(u(rng), u(rng), u(rng));
        if (std::fabs(d.z) < 0.05)
            continue;
        const double s = 1.5 * u(rng);
        const Vect3d q = c - d * s;
        const int kind = circleLineRoots3d(q, d, r, tol, out, inPlane);
        EXPECT_EQ(inPlane, 0);
        ASSERT_GE(kind, 1) << rep;
        const Vect3d p = q + d * out[0];
        EXPECT_LT((p - c).norm(), 1e-6) << rep;
        ++hits;
        // Lifted off the circle by twice the tolerance along the normal of
        // the line in the circle's plane: no record.
        Vect3d off = cross(d, Vect3d(0, 0, 1));
        off = off / off.norm();
        EXPECT_EQ(circleLineRoots3d(q + off * (0.01), d, r, tol, out, inPlane), 0) << rep;
    }
    EXPECT_GT(hits, 30);
}

// ------------------------------------------------------ three points

TEST(GkCen3p, CircleThroughThreePoints)
{
    Pt3d C;
    double r = 0;
    // Points of a circle of radius 1 about (1, 2, 3) in a tilted plane.
    const Vers3d N(1, -1, 2);
    const Vers3d u(cross(N, Vect3d(0, 0, 1)));
    const Vect3d v = cross(N, u);
    const Pt3d O(1, 2, 3);
    auto at = [&](double a) { return O + u * std::cos(a) + v * std::sin(a); };
    ASSERT_EQ(gkCen3p(at(0.1), at(1.9), at(4.0), C, r), stOk);
    EXPECT_NEAR(r, 1.0, 1e-12);
    EXPECT_NEAR(std::sqrt(sqdist(C, O)), 0.0, 1e-12);

    EXPECT_EQ(gkCen3p(Pt3d(0, 0, 0), Pt3d(1, 1, 1), Pt3d(2, 2, 2), C, r), stCollinear);
    EXPECT_EQ(gkCen3p(Pt3d(0, 0, 0), Pt3d(0, 0, 0), Pt3d(2, 2, 2), C, r), stCoincidentPoints);

    Pt2d c2;
    ASSERT_EQ(cen3p2d(Pt2d(3, 0), Pt2d(0, 3), Pt2d(-3, 0), c2, r), stOk);
    EXPECT_NEAR(r, 3.0, 1e-12);
    EXPECT_NEAR(c2.x, 0.0, 1e-12);
    EXPECT_NEAR(c2.y, 0.0, 1e-12);
    EXPECT_EQ(cen3p2d(Pt2d(0, 0), Pt2d(1, 1), Pt2d(3, 3), c2, r), stCollinear);
    EXPECT_EQ(cen3p2d(Pt2d(0, 0), Pt2d(1, 1), Pt2d(1, 1), c2, r), stCoincidentPoints);
}

TEST(PlaneFitNormal, PlanesAndDegenerateSets)
{
    Pt3d c;
    Vers3d n;
    const Pt3d flat[] = {Pt3d(0, 0, 0), Pt3d(2, 0, 0), Pt3d(0, 3, 0), Pt3d(2, 3, 0)};
    ASSERT_EQ(planeFitNormal(flat, 4, c, n), stOk);
    EXPECT_NEAR(std::fabs(n.z), 1.0, 1e-15);
    EXPECT_NEAR(c.x, 1.0, 1e-15);
    EXPECT_NEAR(c.y, 1.5, 1e-15);

    const Pt3d one[] = {Pt3d(4, 5, 6)};
    ASSERT_EQ(planeFitNormal(one, 1, c, n), stOk);
    EXPECT_EQ(n.z, 1.0);
    EXPECT_EQ(planeFitNormal(one, 0, c, n), stFailure);

    // Noisy points of a tilted plane: the normal within the noise.
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    const Vers3d N(1, 2, 3);
    const Vers3d a(cross(N, Vect3d(1, 0, 0)));
    const Vect3d b = cross(N, a);
    std::vector<Pt3d> pts;
    for (int i = 0; i < 200; ++i)
        pts.push_back(Pt3d(1, 1, 1) + a * (5 * u(rng)) + b * (3 * u(rng)) + N * (1e-6 * u(rng)));
    ASSERT_EQ(planeFitNormal(pts.data(), 200, c, n), stOk);
    EXPECT_NEAR(std::fabs(dot(n, N)), 1.0, 1e-10);

    // jacobi3 on a symmetric matrix: A v = d v for each column.
    double m[3][3] = {{4, 1, 2}, {1, 3, 0.5}, {2, 0.5, 5}}, mc[3][3], d[3], v[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            mc[i][j] = m[i][j];
    ASSERT_EQ(jacobi3(mc, d, v), 3);
    for (int k = 0; k < 3; ++k)
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(m[i][0] * v[0][k] + m[i][1] * v[1][k] + m[i][2] * v[2][k], d[k] * v[i][k], 1e-12);
}

}  // namespace

TEST(GetChainBbox, ChainsInALocalFrame)
{
    // A frame whose XY plane is the world's YZ plane, origin (0, 0, 1).
    Mot3d frame(Vers3d(0, 1, 0), Vers3d(0, 0, 1), Vers3d(1, 0, 0), Pt3d(0, 0, 1));
    // A line along the frame's z axis (the world x axis) at frame (2, 3):
    // world (x, 2, 4); the chain's box is the single point (2, 3).
    Line3d ln(Pt3d(0, 2, 4, 1e-12), Pt3d(5, 2, 4, 1e-12), 1e-12, 0.0);
    PList<ParamCv3d*> chain(2);
    chain.append(&ln);
    PList<PList<ParamCv3d*>*> chains(2);
    Box2d box;
    ASSERT_EQ(getChainBbox(chains, frame, box), stOk);  // no chains: unchanged
    EXPECT_GT(box.u0(), box.u1());
    chains.append(&chain);
    ASSERT_EQ(getChainBbox(chains, frame, box), stOk);
    EXPECT_NEAR(box.u0(), 2.0, 1e-9);
    EXPECT_NEAR(box.u1(), 2.0, 1e-9);
    EXPECT_NEAR(box.v0(), 3.0, 1e-9);
    EXPECT_NEAR(box.v1(), 3.0, 1e-9);
}
