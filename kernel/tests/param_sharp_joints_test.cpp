// Sharp joints of control-point curves by kind (corners, tangent breaks,
// every joint, every position-only joint), and the length of a curve with a
// corner, which is measured on a polyline through its sharp points.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "containers/array.h"
#include "containers/list.h"
#include "kernel/base/pt2d.h"
#include "kernel/base/pt3d.h"
#include "kernel/curves/curve_functions.h"
#include "kernel/nurbs/cpnt_cv2d.h"
#include "kernel/nurbs/cpnt_cv3d.h"

namespace {

const double kPi = 3.14159265358979323846;

// A control-point curve from a degree, points and the compact knots
// (np + deg - 1 values); weights make it rational.
CPntCv3d* curve(int deg, const std::vector<Pt3d>& pts, const std::vector<double>& knots,
                const std::vector<double>& weights = {})
{
    Array<Pt3d> p(static_cast<int>(pts.size()));
    for (int i = 0; i < p.length(); ++i)
        p[i] = pts[i];
    Array<double> k(static_cast<int>(knots.size()));
    for (int i = 0; i < k.length(); ++i)
        k[i] = knots[i];
    Array<double> w(static_cast<int>(weights.size()));
    for (int i = 0; i < w.length(); ++i)
        w[i] = weights[i];
    CPntCv3d* c = new CPntCv3d(static_cast<short>(deg), p, k, weights.empty() ? nullptr : &w);
    What::initObj(c);
    return c;
}

// Two straight cubic Bezier pieces of length 3 meeting at (3, 0, 0); the
// second leaves in the direction at angle a (radians) from the first, with
// legs of length s.
CPntCv3d* bezierPair(double a, double s)
{
    const Vect3d d(std::cos(a), std::sin(a), 0);
    const Pt3d P3(3, 0, 0);
    return curve(3,
                 {Pt3d(0, 0, 0), Pt3d(1, 0, 0), Pt3d(2, 0, 0), P3, Pt3d(P3.vec() + d * s),
                  Pt3d(P3.vec() + d * (2 * s)), Pt3d(P3.vec() + d * (3 * s))},
                 {0, 0, 0, 1, 1, 1, 2, 2, 2});
}

// A cubic with a simple interior knot at 0.5 and a full one at 1; the
// curve passes through P4 at u = 1 and leaves it along P5 - P4.
CPntCv3d* mixedKnots(double a)
{
    const Vect3d d(std::cos(a), std::sin(a), 0);
    const Pt3d P4(4, 0, 0);
    return curve(3,
                 {Pt3d(0, 0, 0), Pt3d(1, 0, 0), Pt3d(2, 0, 0), Pt3d(3, 0, 0), P4, Pt3d(P4.vec() + d),
                  Pt3d(P4.vec() + d * 2), Pt3d(P4.vec() + d * 3)},
                 {0, 0, 0, 0.5, 1, 1, 1, 2, 2, 2});
}

struct Found {
    Status st;
    std::vector<int> joints;
    std::vector<double> params;
};

Found sharp(const CPntCv3d& c, SharpType k)
{
    List<int> j;
    List<double> p;
    Found f;
    f.st = c.sharpJnts(j, p, k);
    for (int i = 0; i < j.length(); ++i)
        f.joints.push_back(j[i]);
    for (int i = 0; i < p.length(); ++i)
        f.params.push_back(p[i]);
    return f;
}

TEST(SharpJoints, KindsOnBezierChainsAndMixedKnots)
{
    struct Case {
        const char* name;
        CPntCv3d* (*make)();
        SharpType kind;
        std::vector<int> joints;
        std::vector<double> params;
    };
    const Case cases[] = {
        // 30 degrees between the pieces: every kind reports the joint.
        {"corner tangent", [] { return bezierPair(kPi / 6, 1); }, shTangent, {1}, {1.0}},
        {"corner c0", [] { return bezierPair(kPi / 6, 1); }, shC0Joints, {1}, {1.0}},
        {"corner corners", [] { return bezierPair(kPi / 6, 1); }, shCorners, {1}, {1.0}},
        // Tangent pieces of different speed: no tangent break, but still a
        // position-only joint (no test for a polynomial curve of kind 0).
        {"speed tangent", [] { return bezierPair(0, 0.5); }, shTangent, {}, {}},
        {"speed corners", [] { return bezierPair(0, 0.5); }, shCorners, {1}, {1.0}},
        // The curve turns back: opposite directions count as smooth.
        {"cusp tangent", [] { return bezierPair(kPi, 1); }, shTangent, {}, {}},
        // Directions only slightly apart (5 degrees) are not a break.
        {"slight tangent", [] { return bezierPair(5 * kPi / 180, 1); }, shTangent, {}, {}},
        // Continuity 2 at the simple knot: the derivatives at the full knot
        // decide (joint 2, the second distinct interior value).
        {"mixed corner", [] { return mixedKnots(kPi / 6); }, shTangent, {2}, {1.0}},
        {"mixed smooth", [] { return mixedKnots(0); }, shTangent, {}, {}},
        {"mixed c0", [] { return mixedKnots(0); }, shC0Joints, {2}, {1.0}},
        {"out of range kind", [] { return bezierPair(kPi / 6, 1); }, static_cast<SharpType>(7), {}, {}},
    };
    for (const Case& c : cases) {
        CPntCv3d* cv = c.make();
        Found f = sharp(*cv, c.kind);
        EXPECT_EQ(f.st, stOk) << c.name;
        EXPECT_EQ(f.joints, c.joints) << c.name;
        ASSERT_EQ(f.params.size(), c.params.size()) << c.name;
        for (size_t i = 0; i < f.params.size(); ++i)
            EXPECT_NEAR(f.params[i], c.params[i], 1e-15) << c.name;
        What::deleteObj(cv);
    }
}

TEST(SharpJoints, CallersPinnedPieceIsKept)
{
    // The caller has pinned the evaluation piece: the joints are judged
    // all the same and the pin stays in force afterwards.
    CPntCv3d* c = mixedKnots(kPi / 6);
    ASSERT_EQ(c->setEvSpan(0.25), stOk);
    Found f = sharp(*c, shTangent);
    EXPECT_EQ(f.joints, std::vector<int>{2});
    EXPECT_EQ(c->setEvSpan(1.5), stSingular);
    c->unsetEvSpan();
    EXPECT_EQ(c->setEvSpan(1.5), stOk);
    c->unsetEvSpan();
    EXPECT_EQ(sharp(*c, shTangent).joints, std::vector<int>{2});

    // The same answers for the rational quadratic's derivative test, and a
    // smooth joint stays smooth.
    CPntCv3d* r = curve(2, {Pt3d(0, 0, 0), Pt3d(1, 0, 0), Pt3d(2, 0, 0), Pt3d(4, 0, 0), Pt3d(6, 0, 0)},
                        {0, 0, 1, 1, 2, 2}, {1, 2, 1, 3, 1});
    const std::vector<int> free = sharp(*r, shCorners).joints;
    EXPECT_EQ(free, std::vector<int>{1});
    ASSERT_EQ(r->setEvSpan(0.5), stOk);
    EXPECT_EQ(sharp(*r, shCorners).joints, free);
    r->unsetEvSpan();
    CPntCv3d* m = mixedKnots(0);
    ASSERT_EQ(m->setEvSpan(0.25), stOk);
    EXPECT_TRUE(sharp(*m, shTangent).joints.empty());
    m->unsetEvSpan();
    What::deleteObj(c);
    What::deleteObj(r);
    What::deleteObj(m);
}

TEST(SharpJoints, PlanarCurvesFollowTheSameRules)
{
    // Two straight cubic pieces in the plane meeting at (3, 0), the second
    // leaving at angle a with legs of length s.
    auto pair2d = [](double a, double s) {
        const Vect2d d(std::cos(a), std::sin(a));
        std::vector<Pt2d> v = {Pt2d(0, 0), Pt2d(1, 0), Pt2d(2, 0), Pt2d(3, 0)};
        for (int k = 1; k <= 3; ++k)
            v.push_back(Pt2d(3 + d.x * s * k, d.y * s * k));
        Array<Pt2d> p(7);
        for (int i = 0; i < 7; ++i)
            p[i] = v[i];
        Array<double> k(9);
        const double kv[9] = {0, 0, 0, 1, 1, 1, 2, 2, 2};
        for (int i = 0; i < 9; ++i)
            k[i] = kv[i];
        CPntCv2d* c = new CPntCv2d(3, p, k, nullptr);
        What::initObj(c);
        return c;
    };
    auto joints = [](const CPntCv2d& c, SharpType t) {
        List<int> j;
        List<double> p;
        EXPECT_EQ(c.sharpJnts(j, p, t), stOk);
        std::vector<int> out;
        for (int i = 0; i < j.length(); ++i)
            out.push_back(j[i]);
        return out;
    };
    CPntCv2d* corner = pair2d(kPi / 6, 1);
    CPntCv2d* slight = pair2d(5 * kPi / 180, 1);
    CPntCv2d* speed = pair2d(0, 0.5);
    EXPECT_EQ(joints(*corner, shTangent), std::vector<int>{1});
    EXPECT_TRUE(joints(*slight, shTangent).empty());
    EXPECT_TRUE(joints(*speed, shTangent).empty());
    // Corners of a polynomial curve: every position-only joint.
    EXPECT_EQ(joints(*speed, shCorners), std::vector<int>{1});
    EXPECT_EQ(joints(*speed, shC0Joints), std::vector<int>{1});
    // A curve with a corner is not a plain cubic spline.
    EXPECT_EQ(isSpline(*corner), 0);
    What::deleteObj(corner);
    What::deleteObj(slight);
    What::deleteObj(speed);
}

TEST(SharpJoints, PlainCubicSplinesAreRecognised)
{
    // A cubic with simple interior knots is curvature continuous: a plain
    // spline; the same curve made rational is not; a planar one likewise.
    std::vector<Pt3d> pts = {Pt3d(0, 0, 0), Pt3d(1, 2, 0), Pt3d(2, -1, 0), Pt3d(3, 2, 0), Pt3d(4, 0, 0),
                             Pt3d(5, 1, 0)};
    CPntCv3d* c = curve(3, pts, {0, 0, 0, 1, 2, 3, 3, 3});
    CPntCv3d* r = curve(3, pts, {0, 0, 0, 1, 2, 3, 3, 3}, {1, 2, 1, 1, 2, 1});
    EXPECT_EQ(isSpline(*c), 1);
    EXPECT_EQ(isSpline(*r), 0);
    Array<Pt2d> p2(6);
    for (int i = 0; i < 6; ++i)
        p2[i] = Pt2d(pts[i].x, pts[i].y);
    Array<double> k(8);
    const double kv[8] = {0, 0, 0, 1, 2, 3, 3, 3};
    for (int i = 0; i < 8; ++i)
        k[i] = kv[i];
    CPntCv2d* c2 = new CPntCv2d(3, p2, k, nullptr);
    What::initObj(c2);
    EXPECT_EQ(isSpline(*c2), 1);
    What::deleteObj(c2);
    What::deleteObj(c);
    What::deleteObj(r);
}

TEST(SharpJoints, EveryJointGivesParametersOnly)
{
    // Interior knots 0.2, 0.5, 0.5, 0.7 of a cubic on [0, 1].
    CPntCv3d* c = curve(3,
                        {Pt3d(0, 0, 0), Pt3d(1, 1, 0), Pt3d(2, 0, 0), Pt3d(3, 1, 0), Pt3d(4, 0, 0), Pt3d(5, 1, 0),
                         Pt3d(6, 0, 0), Pt3d(7, 1, 0)},
                        {0, 0, 0, 0.2, 0.5, 0.5, 0.7, 1, 1, 1});
    List<int> j;
    List<double> p;
    p.append(-1.0); // appended to, not emptied
    ASSERT_EQ(c->sharpJnts(j, p, shAllJoints), stOk);
    EXPECT_EQ(j.length(), 0);
    ASSERT_EQ(p.length(), 4);
    EXPECT_EQ(p[0], -1.0);
    EXPECT_EQ(p[1], 0.2);
    EXPECT_EQ(p[2], 0.5);
    EXPECT_EQ(p[3], 0.7);
    What::deleteObj(c);
}

TEST(SharpJoints, RationalQuadraticComparesTheDerivativesThemselves)
{
    // Collinear legs of lengths 1 and 2 at the full knot 1: the same
    // direction, twice the speed.
    CPntCv3d* c = curve(2, {Pt3d(0, 0, 0), Pt3d(1, 0, 0), Pt3d(2, 0, 0), Pt3d(4, 0, 0), Pt3d(6, 0, 0)},
                        {0, 0, 1, 1, 2, 2}, {1, 1, 1, 1, 1});
    ASSERT_TRUE(c->isRational());
    Found corners = sharp(*c, shCorners);
    EXPECT_EQ(corners.joints, std::vector<int>{1});
    Found tangent = sharp(*c, shTangent);
    EXPECT_TRUE(tangent.joints.empty());

    // Equal legs: the derivatives agree, no corner.
    CPntCv3d* even = curve(2, {Pt3d(0, 0, 0), Pt3d(1, 0, 0), Pt3d(2, 0, 0), Pt3d(3, 0, 0), Pt3d(4, 0, 0)},
                           {0, 0, 1, 1, 2, 2}, {1, 1, 1, 1, 1});
    EXPECT_TRUE(sharp(*even, shCorners).joints.empty());
    What::deleteObj(c);
    What::deleteObj(even);
}

TEST(SharpJoints, DegenerateCurveAnswers20005)
{
    CPntCv3d* c = curve(3, {Pt3d(1, 1, 1), Pt3d(1, 1, 1), Pt3d(1, 1, 1), Pt3d(1, 1, 1)}, {0, 0, 0, 1, 1, 1});
    ASSERT_TRUE(c->mask() & ParamCv3d::maskDegen);
    for (SharpType k : {shCorners, shTangent, shAllJoints, shC0Joints}) {
        Found f = sharp(*c, k);
        EXPECT_EQ(f.st, stNoSolution);
        EXPECT_TRUE(f.params.empty());
    }
    What::deleteObj(c);
}

TEST(SharpJoints, LengthOfACurveWithACornerRunsThroughTheCorner)
{
    // Two straight pieces of length 3 at 90 degrees: 6, not the chord 3 sqrt 2.
    CPntCv3d* c = bezierPair(kPi / 2, 1);
    EXPECT_NEAR(c->length(), 6.0, 1e-12);
    EXPECT_NEAR(c->length(0.5, 1.5), 3.0, 1e-12);
    What::deleteObj(c);
}

} // namespace
