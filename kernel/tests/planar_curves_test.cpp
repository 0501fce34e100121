// Planar curves: the plane of a set of curves, the projection of arcs and
// other curves onto a plane, and the 2D image of a curve of the XY plane.
#include <gtest/gtest.h>

#include <cmath>

#include "containers/array.h"
#include "containers/plist.h"
#include "kernel/algorithms/planar_curves.h"
#include "kernel/base/event_version.h"
#include "kernel/base/plane_data.h"
#include "kernel/base/transf3d.h"
#include "kernel/curves/arc2d.h"
#include "kernel/curves/arc3d.h"
#include "kernel/curves/line2d.h"
#include "kernel/curves/line3d.h"
#include "kernel/nurbs/cpnt_cv2d.h"
#include "kernel/nurbs/cpnt_cv3d.h"
#include "kernel/nurbs/nurbs_compat.h"

namespace {

constexpr double kPi = 3.141592653589793;

double dist(const Pt3d& a, const Pt3d& b) { return std::sqrt((a - b).sqnorm()); }

// Owns the curves a test makes.
struct Curves {
    PList<const ParamCv3d*> all;
    ~Curves()
    {
        for (int i = 0; i < all.length(); ++i)
            What::deleteObj(const_cast<ParamCv3d*>(all[i]));
    }
    const ParamCv3d* add(ParamCv3d* c)
    {
        What::initObj(c);
        all.append(c);
        return c;
    }
    const ParamCv3d* line(Pt3d a, Pt3d b) { return add(new Line3d(a, b, 0.0, 0.0)); }
    const ParamCv3d* point(Pt3d a) { return add(gkCreaDegenCv(a)); }
};

// A space curve of no exact-image kind: a helix turn.
class Helix : public BoxData<ParamCv3d> {
public:
    Helix() { interv(Interval(0.0, 2.0 * kPi)); setBBox(-1, 1, -1, 1, 0, 1); }
    Status evalCore(double t, Pt3d* p, Vect3d* d1, Vect3d* d2) const override
    {
        if (p) *p = Pt3d(std::cos(t), std::sin(t), t / (2.0 * kPi));
        if (d1) *d1 = Vect3d(-std::sin(t), std::cos(t), 1.0 / (2.0 * kPi));
        if (d2) *d2 = Vect3d(-std::cos(t), -std::sin(t), 0.0);
        return stOk;
    }
    void reverse() override {}
    What* clone(int) const override { return new Helix; }
};

TEST(PlanarCurves, SetsOfCurvesTable)
{
    struct Case {
        const char* name;
        int expect;
        void (*build)(Curves&);
    };
    const Case cases[] = {
        {"parallel lines", 4, [](Curves& c) { c.line({0, 0, 0}, {1, 0, 0}); c.line({0, 1, 0}, {1, 1, 0}); }},
        {"crossing lines", 4, [](Curves& c) { c.line({0, 0, 0}, {1, 1, 1}); c.line({1, 0, 0}, {0, 1, 1}); }},
        {"identical lines", 2, [](Curves& c) { c.line({0, 0, 0}, {1, 2, 3}); c.line({0, 0, 0}, {1, 2, 3}); }},
        {"skew lines", 0, [](Curves& c) { c.line({0, 0, 0}, {1, 0, 0}); c.line({0, 1, 1}, {0, 2, 1}); }},
        {"one point twice", 0, [](Curves& c) { c.point({1, 2, 3}); c.point({1, 2, 3}); }},
        {"point, line through it", 2, [](Curves& c) { c.point({2, 0, 0}); c.line({0, 0, 0}, {5, 0, 0}); }},
        {"point, line missing it", 4, [](Curves& c) { c.point({2, 1, 0}); c.line({0, 0, 0}, {5, 0, 0}); }},
        {"one point", 0, [](Curves& c) { c.point({1, 2, 3}); }},
        {"one line", 2, [](Curves& c) { c.line({0, 0, 0}, {5, 0, 0}); }},
        {"one arc", 4, [](Curves& c) { c.add(new Arc3d(Pt3d(0, 0, 1), 2.0, Vers3d(1, 0, 0), Vers3d(0, 1, 0), 0, 1, 0)); }},
        {"arc and a line off its plane", 0,
         [](Curves& c) {
             c.add(new Arc3d(Pt3d(0, 0, 1), 2.0, Vers3d(1, 0, 0), Vers3d(0, 1, 0), 0, 1, 0));
             c.line({0, 0, 0}, {1, 0, 0});
         }},
        {"arc and a line in its plane", 4,
         [](Curves& c) {
             c.add(new Arc3d(Pt3d(0, 0, 1), 2.0, Vers3d(1, 0, 0), Vers3d(0, 1, 0), 0, 1, 0));
             c.line({0, 0, 1}, {1, 3, 1});
         }},
        {"helix", 0, [](Curves& c) { c.add(new Helix); }},
    };
    for (const Case& k : cases) {
        Curves c;
        k.build(c);
        PlaneData pl;
        EXPECT_EQ(checkCvsOnPlane(c.all, pl), k.expect) << k.name;
    }
}

TEST(PlanarCurves, PlaneOfParallelLinesAndFrame)
{
    Curves c;
    c.line({0, 0, 2}, {1, 0, 2});
    c.line({0, 3, 2}, {4, 3, 2});
    PlaneData pl;
    ASSERT_EQ(checkCvsOnPlane(c.all, pl), ptAllInPlane);
    EXPECT_NEAR(std::fabs(pl.normal().z), 1.0, 1e-12);
    EXPECT_NEAR(std::fabs(pl.signdist(Pt3d(7, -5, 2))), 0.0, 1e-12);

    Mot3d frame;
    ASSERT_EQ(checkCvsOnPlane(c.all, frame), ptAllInPlane);
    EXPECT_NEAR(dist(frame.orig(), Pt3d(0, 0, 2)), 0.0, 1e-12);
    EXPECT_NEAR(frame.ux().x, 1.0, 1e-12);
    EXPECT_NEAR(std::fabs(dot(frame.uz(), pl.normal())), 1.0, 1e-12);
    EXPECT_NEAR(dot(cross(frame.ux(), frame.uy()), frame.uz()), 1.0, 1e-12);

    EXPECT_EQ(checkCvsOnGivenPlane(c.all, PlaneData(Pt3d(0, 0, 2), Vers3d(0, 0, 1), 1e-9)), ptAllInPlane);
    EXPECT_EQ(checkCvsOnGivenPlane(c.all, PlaneData(Pt3d(0, 0, 2.5), Vers3d(0, 0, 1), 1e-9)), ptNotPlanar);
    EXPECT_EQ(checkCvsOnGivenPlane(PList<const ParamCv3d*>(), pl), ptAllInPlane);
}

TEST(PlanarCurves, CommonPlaneOfLineAndCurve)
{
    Curves c;
    const ParamCv3d* crossing = c.line({0, 0, 0}, {0, 1, 0});
    const ParamCv3d* onLine = c.line({2, 0, 0}, {3, 0, 0});
    const ParamCv3d* skew = c.line({0, 0, 1}, {0, 1, 1});
    PlaneData pl;
    ASSERT_EQ(cvLnCommonPlane(Pt3d(-1, 0, 0), Vect3d(1, 0, 0), *crossing, pl, 0.0), ptAllInPlane);
    EXPECT_NEAR(std::fabs(pl.normal().z), 1.0, 1e-12);
    EXPECT_EQ(cvLnCommonPlane(Pt3d(-1, 0, 0), Vect3d(1, 0, 0), *onLine, pl, 0.0), ptStraight);
    EXPECT_EQ(cvLnCommonPlane(Pt3d(-1, 0, 0), Vect3d(1, 0, 0), *skew, pl, 0.0), ptNotPlanar);
}

// An arc in a plane parallel to the target: the same arc moved, kind 0.
TEST(PlanarCurves, ArcParallelToPlaneKeepsRadiusAndRange)
{
    const Arc3d arc(Pt3d(1, 2, 5), 3.0, Vers3d(1, 0, 0), Vers3d(0, 1, 0), 0.25, 2.0, 0.0);
    const PlaneData pl(Pt3d(0, 0, -1), Vers3d(0, 0, 1), 1e-9);
    for (const Vers3d* dir : {static_cast<const Vers3d*>(nullptr)}) {
        ParamCv3d* out = nullptr;
        int kind = -1;
        ASSERT_EQ(projArcOnPln(arc, pl, out, kind, dir, 0), stOk);
        ASSERT_NE(out, nullptr);
        EXPECT_EQ(kind, 0);
        ASSERT_TRUE(out->isDerivedFrom(clArc3d));
        const Arc3d& img = static_cast<const Arc3d&>(*out);
        EXPECT_NEAR(img.semiaxb(), 3.0, 1e-12);
        EXPECT_NEAR(img.t0(), 0.25, 1e-12);
        EXPECT_NEAR(img.t1(), 2.0, 1e-12);
        EXPECT_NEAR(dist(img.center(1), Pt3d(1, 2, -1)), 0.0, 1e-12);
        What::deleteObj(out);
    }
    // Along an oblique direction the arc is translated along it.
    const Vers3d d(1, 0, 1);
    ParamCv3d* out = nullptr;
    int kind = -1;
    ASSERT_EQ(projArcOnPln(arc, pl, out, kind, &d, 0), stOk);
    EXPECT_EQ(kind, 0);
    EXPECT_NEAR(dist(static_cast<const Arc3d&>(*out).center(1), Pt3d(-5, 2, -1)), 0.0, 1e-12);
    What::deleteObj(out);
    // Mode 1 requires the arc on the plane.
    EXPECT_EQ(projArcOnPln(arc, pl, out, kind, nullptr, 1), stNoOverlapBox);
    EXPECT_EQ(out, nullptr);
}

// A circle seen edge-on: a segment of length 2r through the projected
// centre; in modes 1 and 2 it follows the start tangent, and before event
// version 44 those modes refuse every edge-on arc.
TEST(PlanarCurves, CircleEdgeOnIsSegment)
{
    const double r = 2.5;
    const Arc3d circle(Pt3d(1, 0, 0), r, Vers3d(0, 1, 0), Vers3d(0, 0, 1), 0.0, 2.0 * kPi, 0.0);
    const PlaneData pl(Pt3d(0, 0, 0), Vers3d(0, 0, 1), 1e-9);
    ParamCv3d* out = nullptr;
    int kind = -1;
    ASSERT_EQ(projArcOnPln(circle, pl, out, kind, nullptr, 0), stOk);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(kind, 1);
    ASSERT_TRUE(out->isDerivedFrom(clLine3d));
    Pt3d a, b;
    out->eval(out->t0(), a);
    out->eval(out->t1(), b);
    EXPECT_NEAR(dist(a, b), 2.0 * r, 1e-12);
    EXPECT_NEAR(dist(midPt(a, b), Pt3d(1, 0, 0)), 0.0, 1e-12);
    What::deleteObj(out);

    // A flat arc about the top of a circle in the plane y = 0, within the
    // error of the plane z = 1 that it stands on edge-on: modes 1 and 2.
    const Arc3d flat(Pt3d(0, 0, 0), 1.0, Vers3d(1, 0, 0), Vers3d(0, 0, 1), kPi / 2 - 0.02, kPi / 2 + 0.02, 0.0);
    const PlaneData top(Pt3d(0, 0, 1), Vers3d(0, 0, 1), 1e-3);
    GkEventVersion::enable(true);
    ASSERT_TRUE(GkEventVersion::setCurr(43));
    EXPECT_EQ(projArcOnPln(flat, top, out, kind, nullptr, 1), stNoOverlapBox);
    EXPECT_EQ(out, nullptr);
    ASSERT_TRUE(GkEventVersion::setCurr(44));
    for (int mode : {0, 2}) {
        ASSERT_EQ(projArcOnPln(flat, top, out, kind, nullptr, mode), stOk);
        ASSERT_NE(out, nullptr);
        Pt3d s;
        Vect3d t;
        out->eval(out->t0(), s, t);
        // Mode 2 follows the arc's start tangent (towards -x); mode 0 keeps
        // the line's own direction.
        EXPECT_EQ(t.x < 0.0, mode == 2) << mode;
        EXPECT_NEAR(std::fabs(s.x), std::cos(kPi / 2 - 0.02), 1e-12);
        What::deleteObj(out);
    }
    // Off the plane in mode 1 at the later version too.
    const PlaneData low(Pt3d(0, 0, 0.5), Vers3d(0, 0, 1), 1e-3);
    EXPECT_EQ(projArcOnPln(flat, low, out, kind, nullptr, 1), stNoOverlapBox);
    EXPECT_EQ(out, nullptr);
    GkEventVersion::enable(false);
}

TEST(PlanarCurves, CurveProjection)
{
    const PlaneData pl(Pt3d(0, 0, 0), Vers3d(0, 0, 1), 1e-9);
    ParamCv3d* out = nullptr;
    int changed = -1;
    // A line: its ends projected.
    const Line3d ln(Pt3d(0, 0, 3), Pt3d(2, 1, 4), 0.0, 0.0);
    ASSERT_EQ(gkCurveProjOnPln(&ln, pl, out, changed, nullptr), stOk);
    EXPECT_EQ(changed, 0);
    Pt3d e;
    out->eval(out->t1(), e);
    EXPECT_NEAR(dist(e, Pt3d(2, 1, 0)), 0.0, 1e-12);
    What::deleteObj(out);

    // A NURBS curve: control points projected along the direction, domain kept.
    Array<Pt3d> pts(3);
    pts[0] = Pt3d(0, 0, 1);
    pts[1] = Pt3d(1, 2, 2);
    pts[2] = Pt3d(3, 0, 0);
    CPntCv3d nurbs(pts);
    const Vers3d d(1, 0, 1);
    ASSERT_EQ(gkCurveProjOnPln(&nurbs, pl, out, changed, &d), stOk);
    ASSERT_TRUE(out->isDerivedFrom(clCPntCv3d));
    for (double t : {0.0, 0.3, 0.8}) {
        Pt3d p, q;
        nurbs.eval(nurbs.t0() + t * (nurbs.t1() - nurbs.t0()), p);
        out->eval(out->t0() + t * (out->t1() - out->t0()), q);
        EXPECT_NEAR(dist(q, Pt3d(p.x - p.z, p.y, 0.0)), 0.0, 1e-12);
    }
    What::deleteObj(out);

    // A curve without an exact image is projected only along the normal.
    Helix* h = new Helix;
    What::initObj(h);
    EXPECT_EQ(gkCurveProjOnPln(h, pl, out, changed, &d), stProjFailed);
    EXPECT_EQ(out, nullptr);
    What::deleteObj(h);

    // A direction parallel to the plane fails in the point projection.
    const Vers3d flat(1, 0, 0);
    EXPECT_NE(gkCurveProjOnPln(&ln, pl, out, changed, &flat), stOk);
    EXPECT_EQ(out, nullptr);
}

TEST(PlanarCurves, TwoDimensionalImages)
{
    ParamCv2d* out = nullptr;
    int changed = -1;
    // A circle tilted under tol / r: an arc.
    const double r = 2.0, tol = 1e-3, tilt = 0.1 * tol / r;
    const Arc3d tilted(Pt3d(1, 1, 0), r, Vers3d(1, 0, 0), Vers3d(0, std::cos(tilt), std::sin(tilt)), 0.0,
                       2.0 * kPi, tol);
    ASSERT_EQ(gkCv2dFrom3d(&tilted, out, changed), stOk);
    ASSERT_NE(out, nullptr);
    EXPECT_TRUE(out->isDerivedFrom(clArc2d));
    EXPECT_EQ(changed, 0);
    What::deleteObj(out);

    // Clockwise seen from +Z: a reversed 2D arc through the same points.
    const Arc3d cw(Pt3d(0, 0, 0), 1.0, Vers3d(1, 0, 0), Vers3d(0, -1, 0), 0.5, 1.5, 0.0);
    ASSERT_EQ(gkCv2dFrom3d(&cw, out, changed), stOk);
    ASSERT_TRUE(out->isDerivedFrom(clArc2d));
    Pt3d a;
    Pt2d b;
    cw.eval(cw.t0(), a);
    out->eval(out->t0(), b);
    EXPECT_NEAR(std::hypot(a.x - b.x, a.y - b.y), 0.0, 1e-12);
    cw.eval(cw.t1(), a);
    out->eval(out->t1(), b);
    EXPECT_NEAR(std::hypot(a.x - b.x, a.y - b.y), 0.0, 1e-12);
    What::deleteObj(out);

    // Edge-on: a 2D line spanning the diameter.
    const Arc3d edge(Pt3d(3, 0, 0), 1.5, Vers3d(1, 0, 0), Vers3d(0, 0, 1), 0.0, 2.0 * kPi, 0.0);
    ASSERT_EQ(gkCv2dFrom3d(&edge, out, changed), stOk);
    ASSERT_TRUE(out->isDerivedFrom(clLine2d));
    EXPECT_EQ(changed, 1);
    Pt2d p0, p1;
    out->eval(out->t0(), p0);
    out->eval(out->t1(), p1);
    EXPECT_NEAR(std::hypot(p1.x - p0.x, p1.y - p0.y), 3.0, 1e-12);
    What::deleteObj(out);

    // A NURBS curve: a 2D NURBS curve with the same points.
    Array<Pt3d> pts(4);
    pts[0] = Pt3d(0, 0, 0);
    pts[1] = Pt3d(1, 2, 0);
    pts[2] = Pt3d(2, -1, 0);
    pts[3] = Pt3d(3, 0, 0);
    const CPntCv3d nurbs(pts);
    ASSERT_EQ(gkCv2dFrom3d(&nurbs, out, changed), stOk);
    ASSERT_TRUE(out->isDerivedFrom(clCPntCv2d));
    for (double t : {0.1, 0.5, 0.9}) {
        Pt3d q;
        Pt2d s;
        nurbs.eval(nurbs.t0() + t * (nurbs.t1() - nurbs.t0()), q);
        out->eval(out->t0() + t * (out->t1() - out->t0()), s);
        EXPECT_NEAR(std::hypot(q.x - s.x, q.y - s.y), 0.0, 1e-12);
    }
    What::deleteObj(out);
}

} // namespace

// A partial arc seen tilted, upwards and downwards: its 2D image is an
// elliptic arc running through the same plan points over the same span, not
// the whole ellipse.
TEST(PlanarCurves, TiltedPartialArcGivesTheMatchingEllipticArc)
{
    struct Case {
        double tilt, t0, t1;
        Vers3d x;
    };
    const Case cases[] = {
        {0.7, 0.3, 2.1, Vers3d(1, 0, 0)},
        {2.3, 0.3, 2.1, Vers3d(1, 0, 0)},                    // seen from below
        {1.1, -0.8, 4.0, Vers3d(0.6, 0.8, 0)},               // start off the major axis
        {-0.4, 5.0, 6.0, Vers3d(std::sqrt(0.5), -std::sqrt(0.5), 0)},
    };
    for (const Case& k : cases) {
        const Vers3d x = k.x;
        const Vers3d side(-x.y, x.x, 0.0);
        const Vers3d y(side.x * std::cos(k.tilt), side.y * std::cos(k.tilt), std::sin(k.tilt));
        const Arc3d arc(Pt3d(2, -1, 3), 1.5, x, y, k.t0, k.t1, 1e-9);
        ParamCv2d* out = nullptr;
        int changed = -1;
        ASSERT_EQ(gkCv2dFrom3d(&arc, out, changed), stOk) << k.tilt;
        ASSERT_NE(out, nullptr);
        EXPECT_TRUE(out->isDerivedFrom(clEllipse2d)) << k.tilt;
        EXPECT_NEAR(out->t1() - out->t0(), k.t1 - k.t0, 1e-12) << k.tilt;
        for (int i = 0; i <= 8; ++i) {
            const double s = i / 8.0;
            Pt3d a;
            Pt2d b;
            arc.eval(arc.t0() + s * (arc.t1() - arc.t0()), a);
            out->eval(out->t0() + s * (out->t1() - out->t0()), b);
            EXPECT_NEAR(std::hypot(a.x - b.x, a.y - b.y), 0.0, 1e-12) << k.tilt << " at " << s;
        }
        What::deleteObj(out);
    }
}
