// Curve/curve intersection: the frame (calc once, reading, index checks,
// caller's order), the generic search against OpenCASCADE, tangency and the
// overlap search; clipping of segments to boxes and trimmed domains.
#include <gtest/gtest.h>

#include <Geom2dAPI_InterCurveCurve.hxx>
#include <Geom2d_BSplineCurve.hxx>
#include <Geom2d_Circle.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt2d.hxx>
#include <gp_Ax2d.hxx>
#include <gp_Circ2d.hxx>

#include <cmath>
#include <vector>

#include "kernel/base/box.h"
#include "kernel/base/event_version.h"
#include "kernel/base/interval.h"
#include "kernel/base/pt2d.h"
#include "kernel/base/pt3d.h"
#include "kernel/base/pt_uv.h"
#include "kernel/base/vect2d.h"
#include "kernel/curves/arc2d.h"
#include "kernel/curves/arc3d.h"
#include "kernel/curves/line2d.h"
#include "kernel/curves/line3d.h"
#include "kernel/geom/param_cv2d.h"
#include "kernel/geom/param_srf.h"
#include "kernel/intersect/cc_inters.h"
#include "kernel/intersect/cc_search.h"
#include "kernel/solvers/cv_cv_guess.h"
#include "kernel/surfaces/clip.h"
#include "kernel/tests/solver_shapes.h"
#include "uv_fixtures.h"

using namespace uvfix;

namespace {

// A cubic B-spline with uniform clamped knots over [0, n - 3] (test only),
// evaluated by de Boor's scheme.
class TestSpline2d : public ParamCv2d {
public:
    explicit TestSpline2d(const std::vector<Pt2d>& cps)
        : ParamCv2d(Interval(0.0, static_cast<double>(cps.size()) - 3.0), 1e-12), cp(cps)
    {
        setMaskBBox(smbMaskAndBox);
    }
    TestSpline2d(const TestSpline2d& o, int mode) : ParamCv2d(o, mode), cp(o.cp) {}
    What* clone(int mode) const override { return new TestSpline2d(*this, mode); }
    void reverse() override {}

    Status evalCore(double t, Pt2d* p, Vect2d* d1, Vect2d* d2) const override
    {
        const double h = 1e-5;
        if (p) *p = at(t);
        if (d1) {
            Pt2d a = at(t - h), b = at(t + h);
            *d1 = Vect2d((b.x - a.x) / (2 * h), (b.y - a.y) / (2 * h));
        }
        if (d2) {
            Pt2d a = at(t - h), m = at(t), b = at(t + h);
            *d2 = Vect2d((a.x - 2 * m.x + b.x) / (h * h), (a.y - 2 * m.y + b.y) / (h * h));
        }
        return stOk;
    }

    // Knots 0,0,0,0,1,...,m-1,m,m,m,m with m = n - 3.
    double knot(int i) const
    {
        const int m = static_cast<int>(cp.size()) - 3;
        if (i < 4) return 0.0;
        if (i >= m + 3) return m;
        return i - 3;
    }
    Pt2d at(double t) const
    {
        const int n = static_cast<int>(cp.size());
        const int m = n - 3;
        if (t < 0) t = 0;
        if (t > m) t = m;
        int k = static_cast<int>(std::floor(t)) + 3;
        if (k > n - 1) k = n - 1;
        double x[4], y[4];
        for (int j = 0; j < 4; ++j) {
            x[j] = cp[static_cast<size_t>(k - 3 + j)].x;
            y[j] = cp[static_cast<size_t>(k - 3 + j)].y;
        }
        for (int r = 1; r <= 3; ++r)
            for (int j = 3; j >= r; --j) {
                const int i = k - 3 + j;
                const double den = knot(i + 4 - r) - knot(i);
                const double a = den > 0 ? (t - knot(i)) / den : 0.0;
                x[j] = (1 - a) * x[j - 1] + a * x[j];
                y[j] = (1 - a) * y[j - 1] + a * y[j];
            }
        return Pt2d(x[3], y[3]);
    }

    std::vector<Pt2d> cp;
};

std::vector<Pt2d> sineNet()
{
    std::vector<Pt2d> cps;
    for (int i = 0; i <= 40; ++i) {
        const double x = -2.0 + 4.0 * i / 40.0;
        cps.emplace_back(x, 0.5 * std::sin(3.0 * x));
    }
    return cps;
}

} // namespace

TEST(CCInters2d, SplineAgainstCircleMatchesOpenCascade)
{
    TestSpline2d spline(sineNet());
    spline.addUse();
    Arc2d circle(Pt2d(0, 0), 1.0, Vers2d(1, 0), 0, 0.0, 2.0 * M_PI, 1e-12);
    circle.addUse();

    CCInters2d in(spline, circle, 1);
    ASSERT_EQ(in.calc(), stOk);
    ASSERT_EQ(in.numPts(), 2);

    // The same spline in OpenCASCADE.
    const std::vector<Pt2d> cps = sineNet();
    const int n = static_cast<int>(cps.size());
    TColgp_Array1OfPnt2d poles(1, n);
    for (int i = 0; i < n; ++i) poles.SetValue(i + 1, gp_Pnt2d(cps[static_cast<size_t>(i)].x, cps[static_cast<size_t>(i)].y));
    const int nk = n - 2;
    TColStd_Array1OfReal knots(1, nk);
    TColStd_Array1OfInteger mults(1, nk);
    for (int i = 0; i < nk; ++i) {
        knots.SetValue(i + 1, i);
        mults.SetValue(i + 1, (i == 0 || i == nk - 1) ? 4 : 1);
    }
    Handle(Geom2d_BSplineCurve) occSpline = new Geom2d_BSplineCurve(poles, knots, mults, 3);
    Handle(Geom2d_Circle) occCircle = new Geom2d_Circle(gp_Circ2d(gp_Ax2d(gp_Pnt2d(0, 0), gp_Dir2d(1, 0)), 1.0));
    Geom2dAPI_InterCurveCurve occ(occSpline, occCircle, 1e-12);
    ASSERT_EQ(occ.NbPoints(), 2);

    for (int i = 0; i < in.numPts(); ++i) {
        CC2Pt r;
        ASSERT_EQ(in.getPt(i, r), stOk);
        EXPECT_LT(std::fabs(r.pt.x * r.pt.x + r.pt.y * r.pt.y - 1.0), 1e-10);
        EXPECT_EQ(r.fl, 0);
        double best = 1e9;
        for (int k = 1; k <= occ.NbPoints(); ++k) {
            const gp_Pnt2d q = occ.Point(k);
            best = std::min(best, std::hypot(q.X() - r.pt.x, q.Y() - r.pt.y));
        }
        EXPECT_LT(best, 1e-8);
        // Parameters in the caller's order: u[0] on the spline.
        const Pt2d onSpline = spline.at(r.u[0]);
        EXPECT_LT(std::hypot(onSpline.x - r.pt.x, onSpline.y - r.pt.y), 1e-9);
    }

    // Swapped operands: the parameters follow the new order.
    CCInters2d sw(circle, spline, 1);
    ASSERT_EQ(sw.calc(), stOk);
    ASSERT_EQ(sw.numPts(), 2);
    for (int i = 0; i < sw.numPts(); ++i) {
        CC2Pt r;
        sw.getPt(i, r);
        const Pt2d onSpline = spline.at(r.u[1]);
        EXPECT_LT(std::hypot(onSpline.x - r.pt.x, onSpline.y - r.pt.y), 1e-9);
        EXPECT_NEAR(std::atan2(r.pt.y, r.pt.x), std::remainder(r.u[0], 2.0 * M_PI), 1e-8);
    }
}

TEST(CCInters2d, FrameCallsAndIndices)
{
    Line2d a(Pt2d(0, 0), Pt2d(2, 2), 1e-12, 0.0), b(Pt2d(0, 2), Pt2d(2, 0), 1e-12, 0.0);
    a.addUse();
    b.addUse();
    CCInters2d in(a, b, 1);
    CC2Pt r;
    List<CC2Pt> l;
    EXPECT_EQ(in.getPt(0, r), stNotComputed);
    EXPECT_EQ(in.getPts(l, 0), stNotComputed);
    ASSERT_EQ(in.calc(), stOk);
    EXPECT_EQ(in.calc(), stRefused);
    ASSERT_EQ(in.numPts(), 1);
    EXPECT_EQ(in.getPt(-1, r), stOutOfRange);
    EXPECT_EQ(in.getPt(1, r), stOutOfRange);
    ASSERT_EQ(in.getPt(0, r), stOk);
    EXPECT_NEAR(r.pt.x, 1.0, 1e-10);
    EXPECT_NEAR(r.pt.y, 1.0, 1e-10);
    EXPECT_NEAR(r.u[0], std::sqrt(2.0), 1e-10);
    EXPECT_EQ(r.fl, 0);

    // Disjoint boxes with the bounded flag: nothing, at once.
    Line2d far(Pt2d(10, 10), Pt2d(11, 12), 1e-12, 0.0);
    far.addUse();
    CCInters2d none(a, far, 1);
    EXPECT_EQ(none.calc(), stIntersFailed);
    EXPECT_EQ(none.numPts(), 0);
}

TEST(CCInters2d, TangentLineAndCircle)
{
    Arc2d circle(Pt2d(0, 0), 1.0, Vers2d(1, 0), 0, 0.0, 2.0 * M_PI, 1e-12);
    circle.addUse();
    Line2d tangent(Pt2d(-2, 1), Pt2d(2, 1), 1e-12, 0.0);
    tangent.addUse();
    CCInters2d in(tangent, circle, 1);
    ASSERT_EQ(in.calc(), stOk);
    ASSERT_EQ(in.numPts(), 1);
    CC2Pt r;
    in.getPt(0, r);
    EXPECT_EQ(r.fl, 1);
    EXPECT_NEAR(r.pt.x, 0.0, 1e-5);
    EXPECT_NEAR(r.pt.y, 1.0, 1e-9);
    EXPECT_NEAR(r.u[0], 2.0, 1e-5);
}

TEST(CCInters2d, OverlappingArcsAndSegments)
{
    Arc2d a(Pt2d(0, 0), 1.0, Vers2d(1, 0), 0, 0.0, 2.0, 1e-12);
    Arc2d b(Pt2d(0, 0), 1.0, Vers2d(1, 0), 0, 1.0, 3.0, 1e-12);
    a.addUse();
    b.addUse();
    CCInters2d in(a, b, 1);
    ASSERT_EQ(in.calc(), stOk);
    ASSERT_EQ(in.numPts(), 2);
    CC2Pt s, e;
    in.getPt(0, s);
    in.getPt(1, e);
    EXPECT_EQ(s.fl, 2);
    EXPECT_EQ(e.fl, 3);
    EXPECT_NEAR(s.u[0], 1.0, 1e-9);
    EXPECT_NEAR(s.u[1], 1.0, 1e-9);
    EXPECT_NEAR(e.u[0], 2.0, 1e-9);
    EXPECT_NEAR(e.u[1], 2.0, 1e-9);

    Line2d l0(Pt2d(0, 0), Pt2d(4, 0), 1e-12, 0.0), l1(Pt2d(1, 0), Pt2d(6, 0), 1e-12, 0.0);
    l0.addUse();
    l1.addUse();
    CCInters2d ln(l0, l1, 1);
    ASSERT_EQ(ln.calc(), stOk);
    ASSERT_EQ(ln.numPts(), 2);
    ln.getPt(0, s);
    ln.getPt(1, e);
    EXPECT_EQ(s.fl, 2);
    EXPECT_EQ(e.fl, 3);
    EXPECT_NEAR(s.u[0], 1.0, 1e-9);
    EXPECT_NEAR(s.u[1], 0.0, 1e-9);
    EXPECT_NEAR(e.u[0], 4.0, 1e-9);
    EXPECT_NEAR(e.u[1], 3.0, 1e-9);

    // End to end: a single touching point and no stretch.
    Line2d l2(Pt2d(4, 0), Pt2d(5, 1), 1e-12, 0.0);
    l2.addUse();
    const ParamCv2d* pair[2] = {&l0, &l2};
    List<CC2Pt> out;
    EXPECT_EQ(findOverlaps(pair, out, 1), stNoIntersPoints);
}

TEST(CCOverlapRandom, FixedSequence)
{
    // The classic generator seeded with 0: the overlap test's fractions are
    // the same on every platform.
    CCOverlapRandom g;
    g.next();
    EXPECT_EQ(g.next(), 7719);
    EXPECT_EQ(g.next(), 21238);
    EXPECT_EQ(g.next(), 2437);
}

TEST(Clip, SegmentAgainstBox)
{
    const Box2d box(0, 10, 0, 10);
    Pt2d q1, q2;
    EXPECT_EQ(gkClipLine(box, Pt2d(2, 2, 1e-9), Pt2d(3, 4, 1e-9), q1, q2), clInside);
    EXPECT_DOUBLE_EQ(q1.x, 2.0);
    EXPECT_DOUBLE_EQ(q2.y, 4.0);
    ASSERT_EQ(gkClipLine(box, Pt2d(5, 5, 1e-9), Pt2d(15, 5, 1e-9), q1, q2), clCut);
    EXPECT_DOUBLE_EQ(q1.x, 5.0);
    EXPECT_NEAR(q2.x, 10.0, 1e-8);
    EXPECT_NEAR(q2.y, 5.0, 1e-12);
    EXPECT_EQ(gkClipLine(box, Pt2d(11, 0, 1e-9), Pt2d(12, 5, 1e-9), q1, q2), clOutside);
    // An end exactly on a side is inside.
    EXPECT_EQ(gkClipLine(box, Pt2d(10, 0, 1e-9), Pt2d(5, 5, 1e-9), q1, q2), clInside);
    ASSERT_EQ(gkClipLine(box, Pt2d(-5, 5, 1e-9), Pt2d(15, 5, 1e-9), q1, q2), clCut);
    EXPECT_NEAR(q1.x, 0.0, 1e-8);
    EXPECT_NEAR(q2.x, 10.0, 1e-8);
}

TEST(Clip, SegmentAgainstTrimmedDomain)
{
    Plane10 pl;
    pl.s->plim(squareWithHole(pl.s));
    List<CPlimIPt> pts;
    const Status st = gkClipLnPlim(PtUV(-1, 5, pl.s, 1e-9), PtUV(11, 5, pl.s, 1e-9), pts);
    EXPECT_EQ(st, stClipOutside);
    ASSERT_EQ(pts.length(), 4);
    const double at[4] = {1, 5, 7, 11};
    const int loops[4] = {0, 1, 1, 0};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(pts[i].ccp.u[0], at[i], 1e-9);
        EXPECT_EQ(pts[i].ccp.fl, 0);
        EXPECT_EQ(pts[i].il, loops[i]);
    }
    // Wholly inside: no point, starts inside; wholly in the hole: outside.
    EXPECT_EQ(gkClipLnPlim(PtUV(1, 1, pl.s, 1e-9), PtUV(3, 2, pl.s, 1e-9), pts), stOk);
    EXPECT_EQ(pts.length(), 0);
    EXPECT_EQ(gkClipLnPlim(PtUV(4.5, 4.5, pl.s, 1e-9), PtUV(5.5, 5, pl.s, 1e-9), pts), stClipOutside);
    EXPECT_EQ(pts.length(), 0);
    // Starting inside and leaving through the hole.
    EXPECT_EQ(gkClipLnPlim(PtUV(2, 5, pl.s, 1e-9), PtUV(5, 5, pl.s, 1e-9), pts), stOk);
    ASSERT_EQ(pts.length(), 1);
    EXPECT_NEAR(pts[0].ccp.u[0], 2.0, 1e-9);
}

TEST(Clip, PointBackOnDomain)
{
    Plane10 pl;
    pl.s->plim(squareWithHole(pl.s));
    Pt2d to(3, 3);
    int loop = 7, curve = 7;
    EXPECT_EQ(clipPtOnDomain(*pl.s, Pt2d(2, 2), to, loop, curve), 0);
    EXPECT_EQ(loop, -1);
    to = Pt2d(12, 5);
    ASSERT_EQ(clipPtOnDomain(*pl.s, Pt2d(8, 5), to, loop, curve), 0);
    EXPECT_EQ(loop, 0);
    EXPECT_EQ(curve, 1);
    EXPECT_NEAR(to.x, 10.0, 1e-9);
    EXPECT_NEAR(to.y, 5.0, 1e-9);
    to = Pt2d(5, 5);
    ASSERT_EQ(clipPtOnDomain(*pl.s, Pt2d(2, 5), to, loop, curve), 0);
    EXPECT_EQ(loop, 1);
    EXPECT_NEAR(to.x, 4.0, 1e-9);
    to = Pt2d(1, 1);
    EXPECT_EQ(clipPtOnDomain(*pl.s, Pt2d(5, 5), to, loop, curve), -1);
}

namespace {

// A plane whose u and v directions are 45 degrees apart, so that the UV
// intersections do not go through the planar shortcut.
struct SkewPlane {
    PlaneSrf* s;
    SkewPlane() : s(new PlaneSrf(Pt3d(0, 0, 0, 1e-9), Vect3d(10, 0, 0), Vect3d(10, 10, 0))) { s->addUse(); }
    ~SkewPlane() { What::deleteObj(s); }
};

struct UVPair {
    ParamCvUV* a;
    ParamCvUV* b;
    UVPair(const ParamSrf* s, Pt2d a0, Pt2d a1, Pt2d b0, Pt2d b1) : a(seg(s, a0, a1)), b(seg(s, b0, b1))
    {
        a->addUse();
        b->addUse();
    }
    ~UVPair()
    {
        What::deleteObj(a);
        What::deleteObj(b);
    }
};

} // namespace

TEST(CCIntersUV, LinePairsCrossingExtensionAndCollinear)
{
    SkewPlane pl;
    {
        UVPair p(pl.s, Pt2d(1, 1), Pt2d(5, 5), Pt2d(1, 5), Pt2d(5, 1));
        CCIntersUV in(*p.a, *p.b, 1);
        ASSERT_EQ(in.calc(), stOk);
        ASSERT_EQ(in.numPts(), 1);
        CCUVPt r;
        in.getPt(0, r);
        EXPECT_NEAR(r.pt.u(), 3.0, 1e-12);
        EXPECT_NEAR(r.pt.v(), 3.0, 1e-12);
        EXPECT_NEAR(r.u[0], 0.5 * std::sqrt(32.0), 1e-12);
        EXPECT_EQ(r.pt.srf(), pl.s);
    }
    {
        // The crossing lies on the extension of both segments.
        UVPair p(pl.s, Pt2d(1, 1), Pt2d(2, 2), Pt2d(1, 5), Pt2d(2, 4));
        CCIntersUV bounded(*p.a, *p.b, 0);
        ASSERT_EQ(bounded.calc(), stOk);
        ASSERT_EQ(bounded.numPts(), 1);
        CCUVPt r;
        bounded.getPt(0, r);
        EXPECT_NEAR(r.pt.u(), 3.0, 1e-12);
        CCIntersUV strict(*p.a, *p.b, 1);
        // The boxes overlap, the segments do not meet.
        UVPair q(pl.s, Pt2d(1, 1), Pt2d(2.9, 2.9), Pt2d(1, 5), Pt2d(3.05, 2.95));
        CCIntersUV strict2(*q.a, *q.b, 1);
        EXPECT_EQ(strict2.calc(), stIntersFailed);
    }
    {
        UVPair p(pl.s, Pt2d(1, 1), Pt2d(6, 1), Pt2d(3, 1), Pt2d(8, 1));
        CCIntersUV in(*p.a, *p.b, 1);
        ASSERT_EQ(in.calc(), stOk);
        ASSERT_EQ(in.numPts(), 2);
        CCUVPt s, e;
        in.getPt(0, s);
        in.getPt(1, e);
        EXPECT_EQ(s.fl, 2);
        EXPECT_EQ(e.fl, 3);
        EXPECT_NEAR(s.u[0], 2.0, 1e-12);
        EXPECT_NEAR(s.u[1], 0.0, 1e-12);
        EXPECT_NEAR(e.u[0], 5.0, 1e-12);
        EXPECT_NEAR(e.u[1], 3.0, 1e-12);
    }
    {
        // End to end: one touching point, no stretch.
        UVPair p(pl.s, Pt2d(1, 1), Pt2d(3, 1), Pt2d(3, 1), Pt2d(8, 1));
        CCIntersUV in(*p.a, *p.b, 1);
        ASSERT_EQ(in.calc(), stOk);
        ASSERT_EQ(in.numPts(), 1);
        CCUVPt r;
        in.getPt(0, r);
        EXPECT_EQ(r.fl, 0);
        EXPECT_NEAR(r.pt.u(), 3.0, 1e-12);
    }
    {
        UVPair p(pl.s, Pt2d(1, 1), Pt2d(2, 1), Pt2d(3, 1), Pt2d(8, 1));
        CCIntersUV in(*p.a, *p.b, 0);
        EXPECT_EQ(in.calc(), stLinesCoincident);
    }
}

TEST(CCInters2d, ConicRingPretests)
{
    // A small spline well inside a circle: rejected without sampling.
    std::vector<Pt2d> cps;
    for (int i = 0; i <= 6; ++i) cps.emplace_back(0.1 * i, 0.05 * std::sin(i));
    TestSpline2d small(cps);
    small.addUse();
    Arc2d big(Pt2d(0.3, 0), 5.0, Vers2d(1, 0), 0, 0.0, 2.0 * M_PI, 1e-12);
    big.addUse();
    CCInters2d in(small, big, 0);
    EXPECT_EQ(in.calc(), stIntersFailed);
    // Two concentric circles of different radii.
    Arc2d inner(Pt2d(0.3, 0), 1.0, Vers2d(1, 0), 0, 0.0, 2.0 * M_PI, 1e-12);
    inner.addUse();
    CCInters2d cc(inner, big, 0);
    EXPECT_EQ(cc.calc(), stIntersFailed);
}

TEST(CCInters2d, OlderEventVersionsUseTheEarlierSearch)
{
    TestSpline2d spline(sineNet());
    spline.addUse();
    Arc2d circle(Pt2d(0, 0), 1.0, Vers2d(1, 0), 0, 0.0, 2.0 * M_PI, 1e-12);
    circle.addUse();
    GkEventVersion::enable(true);
    for (int version : {60, 61}) {
        ASSERT_TRUE(GkEventVersion::setCurr(version));
        CCInters2d in(spline, circle, 1);
        ASSERT_EQ(in.calc(), stOk) << version;
        ASSERT_EQ(in.numPts(), 2) << version;
        for (int i = 0; i < 2; ++i) {
            CC2Pt r;
            in.getPt(i, r);
            EXPECT_LT(std::fabs(r.pt.x * r.pt.x + r.pt.y * r.pt.y - 1.0), 1e-10) << version;
        }
        // Two segments crossing near the start of the longer one.
        Line2d longer(Pt2d(0, 0), Pt2d(10, 0), 1e-12, 0.0), shorter(Pt2d(0.1, -0.5), Pt2d(0.1, 0.5), 1e-12, 0.0);
        longer.addUse();
        shorter.addUse();
        CCInters2d ln(longer, shorter, 1);
        ASSERT_EQ(ln.calc(), stOk) << version;
        ASSERT_EQ(ln.numPts(), 1) << version;
        CC2Pt r;
        ln.getPt(0, r);
        EXPECT_NEAR(r.u[0], 0.1, 1e-10) << version;
        EXPECT_NEAR(r.u[1], 0.5, 1e-10) << version;
    }
    GkEventVersion::enable(false);
}

TEST(CCInters3d, PointAtCurveEnd)
{
    Line3d a(Pt3d(0, 0, 0), Pt3d(10, 0, 0), 1e-6, 0.0);
    Line3d crossing(Pt3d(5, -5, 0), Pt3d(5, 5, 0), 1e-6, 0.0);
    const Pt3d ends[2] = {Pt3d(0, 0, 0, 1e-6), Pt3d(10, 0, 0, 1e-6)};
    EXPECT_EQ(cc_pt_on_end(a, ends, crossing, 10.0, 5.0, Pt3d(10, 0, 0, 1e-6)), 1);
    EXPECT_EQ(cc_pt_on_end(a, ends, crossing, 5.0, 5.0, Pt3d(5, 0, 0, 1e-6)), 0);
    // Near the end, crossing at a right angle: not the end.
    Line3d across(Pt3d(9.9999, -5, 0), Pt3d(9.9999, 5, 0), 1e-6, 0.0);
    EXPECT_EQ(cc_pt_on_end(a, ends, across, 9.9999, 5.0, Pt3d(9.9999, 0, 0, 1e-6)), 0);
    // Near the end, running along the line through the end point.
    Line3d along(Pt3d(9, 1e-7, 0), Pt3d(12, 1e-7, 0), 1e-6, 0.0);
    EXPECT_EQ(cc_pt_on_end(a, ends, along, 9.9999, 0.9999, Pt3d(9.9999, 1e-7, 0, 1e-6)), 2);
}

TEST(CvCvGuess, BestPairsAndTableRoom)
{
    Line3d a(Pt3d(0, 0, 0), Pt3d(10, 0, 0), 1e-9, 0.0);
    BiArray<double> tab(3, 2, -1.0);
    int ok = -1;
    cvCvGuess(1e-6, a, a, tab, 10, 3, ok);
    EXPECT_EQ(ok, 1);
    EXPECT_NEAR(tab(0, 0), 0.1, 1e-12);
    EXPECT_NEAR(tab(0, 1), 0.1, 1e-12);

    // Skew lines: the closest sampled pair is near the common perpendicular.
    Line3d b(Pt3d(5, -5, 1), Pt3d(5, 5, 1), 1e-9, 0.0);
    cvCvGuess(0.5, a, b, tab, 20, 2, ok);
    EXPECT_EQ(ok, 0);
    EXPECT_NEAR(tab(0, 0), 5.0, 0.5);
    EXPECT_NEAR(tab(0, 1), 5.0, 0.5);

    // More pairs asked than the table holds: only the table's rows are used.
    BiArray<double> one(1, 2, -1.0);
    cvCvGuess(2.0, a, b, one, 20, 5, ok);
    EXPECT_EQ(ok, 1);
    EXPECT_NEAR(one(0, 0), 5.0, 0.5);
}

TEST(CCInters2d, NearTangentCrossingsAreBothFound)
{
    // A straight spline just below the top of the unit circle crosses it
    // twice, 2.8e-3 apart, at a small angle.
    std::vector<Pt2d> cps;
    const double y = 1.0 - 1e-6;
    for (int i = 0; i <= 10; ++i) cps.emplace_back(-0.5 + 0.1 * i, y);
    TestSpline2d flat(cps);
    flat.addUse();
    Arc2d circle(Pt2d(0, 0), 1.0, Vers2d(1, 0), 0, 0.0, 2.0 * M_PI, 1e-12);
    circle.addUse();
    CCInters2d in(flat, circle, 1);
    ASSERT_EQ(in.calc(), stOk);
    ASSERT_EQ(in.numPts(), 2);
    const double x = std::sqrt(1.0 - y * y);
    CC2Pt a, b;
    in.getPt(0, a);
    in.getPt(1, b);
    EXPECT_NEAR(a.pt.x, -x, 1e-9);
    EXPECT_NEAR(b.pt.x, x, 1e-9);
    EXPECT_EQ(a.fl, 0);
    EXPECT_EQ(b.fl, 0);
}

TEST(CCInters2d, SmallCircleOnALongCurve)
{
    // A circle fifty times smaller than the spline: the spline is sampled
    // more finely where it passes the circle.
    TestSpline2d spline(sineNet());
    spline.addUse();
    Arc2d small(Pt2d(0, 0), 0.05, Vers2d(1, 0), 0, 0.0, 2.0 * M_PI, 1e-12);
    small.addUse();
    CCInters2d in(spline, small, 1);
    ASSERT_EQ(in.calc(), stOk);
    ASSERT_EQ(in.numPts(), 2);
    for (int i = 0; i < 2; ++i) {
        CC2Pt r;
        in.getPt(i, r);
        EXPECT_NEAR(std::hypot(r.pt.x, r.pt.y), 0.05, 1e-10);
        const Pt2d on = spline.at(r.u[0]);
        EXPECT_LT(std::hypot(on.x - r.pt.x, on.y - r.pt.y), 1e-9);
        EXPECT_EQ(r.fl, 0);
    }
}

TEST(CCInters3d, ArcsInParallelPlanesAndCrossingArcs)
{
    Arc3d lower(Pt3d(0, 0, 0), 1.0, Vers3d(1, 0, 0), Vers3d(0, 1, 0), 0.0, 2.0 * M_PI, 1e-9);
    Arc3d upper(Pt3d(0.5, 0, 1), 1.0, Vers3d(1, 0, 0), Vers3d(0, 1, 0), 0.0, 2.0 * M_PI, 1e-9);
    lower.addUse();
    upper.addUse();
    CCInters3d apart(lower, upper, 1);
    EXPECT_EQ(apart.calc(), stIntersFailed);

    // The same circles in one plane cross twice, at x = 0.25.
    Arc3d shifted(Pt3d(0.5, 0, 0), 1.0, Vers3d(1, 0, 0), Vers3d(0, 1, 0), 0.0, 2.0 * M_PI, 1e-9);
    shifted.addUse();
    CCInters3d in(lower, shifted, 1);
    ASSERT_EQ(in.calc(), stOk);
    ASSERT_EQ(in.numPts(), 2);
    for (int i = 0; i < 2; ++i) {
        CC3Pt r;
        in.getPt(i, r);
        EXPECT_NEAR(r.pt.x, 0.25, 1e-9);
        EXPECT_NEAR(std::fabs(r.pt.y), std::sqrt(1.0 - 0.0625), 1e-9);
        EXPECT_EQ(r.fl, 0);
    }
}

TEST(CCInters2d, CurveTouchingACircleGivesOneTangentRecord)
{
    // y = x^2 - 1 crosses the unit circle at (-1, 0) and (1, 0) and touches
    // it from inside at (0, -1), where the distance between the curves
    // grows only with the fourth power of the parameter offset.
    using solver_test::FnCv2d;
    FnCv2d parabola(
        [](double t, Vect2d& p, Vect2d& d1, Vect2d& d2) {
            p = Vect2d(t, t * t - 1.0);
            d1 = Vect2d(1.0, 2.0 * t);
            d2 = Vect2d(0.0, 2.0);
        },
        -2.0, 2.0, false, 1e-10);
    FnCv2d circle(
        [](double t, Vect2d& p, Vect2d& d1, Vect2d& d2) {
            p = Vect2d(std::cos(t), std::sin(t));
            d1 = Vect2d(-std::sin(t), std::cos(t));
            d2 = Vect2d(-std::cos(t), -std::sin(t));
        },
        0.0, 2.0 * M_PI, true, 1e-10);
    parabola.addUse();
    circle.addUse();
    parabola.bBox(Box2d(-2.0, 2.0, -1.0, 3.0));
    circle.bBox(Box2d(-1.0, 1.0, -1.0, 1.0));
    GkEventVersion::enable(true);
    for (int version : {60, 61}) {
        ASSERT_TRUE(GkEventVersion::setCurr(version));
        for (int swapped = 0; swapped < 2; ++swapped) {
            const ParamCv2d& a = swapped ? static_cast<const ParamCv2d&>(circle) : parabola;
            const ParamCv2d& b = swapped ? static_cast<const ParamCv2d&>(parabola) : circle;
            CCInters2d in(a, b, 1);
            ASSERT_EQ(in.calc(), stOk) << version;
            ASSERT_EQ(in.numPts(), 3) << version << swapped;
            int touching = 0;
            for (int i = 0; i < 3; ++i) {
                CC2Pt r;
                in.getPt(i, r);
                const double t = r.u[swapped];
                if (r.fl == ccTangent) {
                    ++touching;
                    EXPECT_NEAR(r.pt.x, 0.0, 1e-7) << version;
                    EXPECT_NEAR(r.pt.y, -1.0, 1e-12) << version;
                    EXPECT_NEAR(r.u[1 - swapped], 1.5 * M_PI, 1e-7) << version;
                } else {
                    // The solver of older versions stops within about
                    // 1e-12 of the crossing.
                    EXPECT_NEAR(std::fabs(r.pt.x), 1.0, 1e-11) << version;
                    EXPECT_NEAR(r.pt.y, 0.0, 1e-11) << version;
                    EXPECT_NEAR(t, r.pt.x, 1e-11) << version;
                }
            }
            EXPECT_EQ(touching, 1) << version << swapped;
        }
    }
    GkEventVersion::enable(false);
}
