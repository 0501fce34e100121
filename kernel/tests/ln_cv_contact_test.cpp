// The contact step of the line/curve intersection on closed forms (circles
// touched by their tangents, cubics crossed at their inflection, a circle
// cut by a line just inside its tangent) and its use by the ray count of
// the point-in-loop test.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "containers/array.h"
#include "containers/list.h"
#include "kernel/base/cc_pt.h"
#include "kernel/base/gk_init.h"
#include "kernel/base/pt2d.h"
#include "kernel/base/vect2d.h"
#include "kernel/base/what.h"
#include "kernel/curves/arc2d.h"
#include "kernel/intersect/ln_cv_contact.h"
#include "kernel/nurbs/cpnt_cv2d.h"
#include "kernel/surfaces/point_in_loop.h"

namespace {

struct WhatDeleter {
    void operator()(ParamCv2d* c) const { What::deleteObj(c); }
};
using CvPtr = std::unique_ptr<ParamCv2d, WhatDeleter>;

CvPtr bezier(const double (*p)[2])
{
    Array<Pt2d> pts(4);
    for (int i = 0; i < 4; ++i)
        pts[i] = Pt2d(p[i][0], p[i][1]);
    Array<double> k(6);
    for (int i = 0; i < 6; ++i)
        k[i] = i < 3 ? 0.0 : 1.0;
    CPntCv2d* cv = new CPntCv2d(3, pts, k, nullptr);
    What::initObj(cv);
    return CvPtr(cv);
}

CvPtr circle(double cx, double cy, double r)
{
    Arc2d* a = new Arc2d(Pt2d(cx, cy), r, Vers2d(1.0, 0.0), 0, 0.0, 2.0 * M_PI, 1e-10);
    What::initObj(a);
    return CvPtr(a);
}

// y = x^3 and y = x^3 - x on [-1, 1] as cubic Bezier curves, x = 2t - 1:
// both inflect at t = 1/2, at the origin.
const double kCubic[4][2] = {{-1.0, -1.0}, {-1.0 / 3.0, 1.0}, {1.0 / 3.0, -1.0}, {1.0, 1.0}};
const double kCubicTilted[4][2] = {{-1.0, 0.0}, {-1.0 / 3.0, 4.0 / 3.0}, {1.0 / 3.0, -4.0 / 3.0}, {1.0, 0.0}};

// Runs the contact step at the curve parameter t on the line through L
// along D, with the curve's own point and derivatives there.
Status contactAt(const ParamCv2d& cv, double t, const Pt2d& L, const Vers2d& D, List<CC2Pt>& pts)
{
    Pt2d q;
    Vect2d d1, d2;
    EXPECT_EQ(cv.eval(t, q, d1, d2), stOk);
    CC2Pt first;
    first.pt = q;
    first.u[0] = D.x * (q.x - L.x) + D.y * (q.y - L.y);
    first.u[1] = t;
    pts.append(first);
    return intLnCvContact(L, D, cv, q, d1, d2, pts);
}

} // namespace

// A touching line answers 10008, a line through an inflection 10000 (one
// crossing); in both cases the list keeps only the contact.
TEST(LnCvContact, TouchAndInflection)
{
    const double th = 0.7; // a second tangent of the unit circle about (0, 1)
    const Pt2d onCircle(std::cos(th), 1.0 + std::sin(th));
    struct Case {
        const char* name;
        CvPtr cv;
        double t;
        Pt2d L;
        Vers2d D;
        Status want;
    };
    Case cases[] = {
        {"circle on y = 0", circle(0.0, 1.0, 1.0), 1.5 * M_PI, Pt2d(-3.0, 0.0), Vers2d(1.0, 0.0), stIntersOverlap},
        {"circle, reversed line", circle(0.0, 1.0, 1.0), 1.5 * M_PI, Pt2d(5.0, 0.0), Vers2d(-1.0, 0.0),
         stIntersOverlap},
        {"circle, tilted tangent", circle(0.0, 1.0, 1.0), th, onCircle, Vers2d(-std::sin(th), std::cos(th)),
         stIntersOverlap},
        {"y = x^3 on y = 0", bezier(kCubic), 0.5, Pt2d(0.0, 0.0), Vers2d(1.0, 0.0), stNoIntersection},
        {"y = x^3 - x on y = -x", bezier(kCubicTilted), 0.5, Pt2d(0.0, 0.0), Vers2d(1.0, -1.0), stNoIntersection},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        List<CC2Pt> pts;
        EXPECT_EQ(contactAt(*c.cv, c.t, c.L, c.D, pts), c.want);
        EXPECT_EQ(pts.length(), 1);
        // The contact itself lies on the line: the closed form is right.
        EXPECT_NEAR(c.D.x * (pts[0].pt.y - c.L.y) - c.D.y * (pts[0].pt.x - c.L.x), 0.0, 1e-14);
    }
}

// A line just inside a circle's tangent cuts it twice close together; from
// either crossing the step finds the other: x = -+sqrt(1 - 0.99^2).
TEST(LnCvContact, CloseCrossingPairGivesTheOtherCrossing)
{
    const CvPtr cv = circle(0.0, 0.99, 1.0);
    const double xs = std::sqrt(1.0 - 0.99 * 0.99);
    const double right = 2.0 * M_PI - std::asin(0.99), left = M_PI + std::asin(0.99);
    const Pt2d L(-2.0, 0.0);
    for (const double t : {right, left}) {
        SCOPED_TRACE(t);
        List<CC2Pt> pts;
        ASSERT_EQ(contactAt(*cv, t, L, Vers2d(1.0, 0.0), pts), stOk);
        ASSERT_EQ(pts.length(), 2);
        const CC2Pt& o = pts[1];
        const double wantX = t == right ? -xs : xs;
        const double wantT = t == right ? left : right;
        EXPECT_NEAR(o.pt.x, wantX, 1e-12);
        EXPECT_NEAR(o.pt.y, 0.0, 1e-12);
        EXPECT_NEAR(o.u[1], wantT, 1e-11);
        EXPECT_NEAR(o.u[0], wantX + 2.0, 1e-12);
        EXPECT_EQ(o.fl, ccCrossing);
    }
}

// A curve running along the line cannot be classified; the list is left
// alone.
TEST(LnCvContact, CurveAlongTheLineGivesUp)
{
    const double flat[4][2] = {{0.0, 0.0}, {1.0, 0.0}, {2.0, 0.0}, {3.0, 0.0}};
    const CvPtr cv = bezier(flat);
    List<CC2Pt> pts;
    EXPECT_EQ(contactAt(*cv, 0.5, Pt2d(0.0, 0.0), Vers2d(1.0, 0.0), pts), stIntersFailed);
    EXPECT_EQ(pts.length(), 1);
}

// The ray count on a curve whose box straddles the point (so the curve is
// sampled): a ray tangent to a circle counts the touch twice (parity kept),
// a ray through the inflection of a cubic counts it once.
TEST(LnCvContact, RayCountUsesTheContactStep)
{
    gkInit();
    struct Case {
        const char* name;
        CvPtr cv;
        Pt2d p;
        int want;
    };
    Case cases[] = {
        {"bottom of a circle touched by the ray", circle(0.0, 1.0, 1.0), Pt2d(0.5, 0.0, 1e-10), 2},
        {"top of a circle touched by the ray", circle(0.0, -1.0, 1.0), Pt2d(0.5, 0.0, 1e-10), 2},
        {"cubic crossed at its inflection", bezier(kCubic), Pt2d(0.5, 0.0, 1e-10), 1},
        {"cubic, inflection beyond the ray's start", bezier(kCubic), Pt2d(-0.5, 0.0, 1e-10), 0},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        double t = 0.0;
        Pt2d foot;
        int state = -2, crossings = -1;
        // The ray runs from p towards -u, far past the curve's box.
        const Status st = countRayCrossings(*c.cv, c.p, -1000.0, c.p.x, 0, t, foot, state, crossings);
        if (c.want == 0 && st == stPtInLoopRetry2) continue; // nothing met: also no crossing
        ASSERT_EQ(st, stOk);
        EXPECT_EQ(crossings, c.want);
    }
}
