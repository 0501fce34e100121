// Borders with arcs: a segment tangent to an arc of a trimmed domain's
// border touches it and stays on its side; the ray test of point-in-loop
// settles points at the vertices between segments and arcs and next to arcs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "containers/plist.h"
#include "kernel/base/pt2d.h"
#include "kernel/base/pt3d.h"
#include "kernel/base/pt_uv.h"
#include "kernel/base/vect3d.h"
#include "kernel/curves/arc2d.h"
#include "kernel/curves/line2d.h"
#include "kernel/curves/loop.h"
#include "kernel/geom/param_cv_uv.h"
#include "kernel/surfaces/clip.h"
#include "kernel/surfaces/plane_srf.h"
#include "kernel/surfaces/uv_plim.h"

namespace {

// [0, 100]^2 trimmed to the lower half disc of centre (50, 50), radius 20:
// the arc from pi to 2 pi, then the diameter back from (70, 50) to (30, 50).
struct HalfDisc {
    PlaneSrf* s;
    HalfDisc() : s(new PlaneSrf(Pt3d(0, 0, 0, 1e-9), Vect3d(100, 0, 0), Vect3d(0, 100, 0)))
    {
        s->addUse();
        PList<ParamCvUV*> cv(4);
        cv.append(new ParamCvUV(new Arc2d(Pt2d(50, 50), 20, Vers2d(1, 0), 0, M_PI, 2 * M_PI, 1e-12), s, 0.0));
        cv.append(new ParamCvUV(new Line2d(Pt2d(70, 50), Pt2d(30, 50), 1e-9, 0.0), s, 0.0));
        PList<LoopUV*> loops(2);
        loops.append(new LoopUV(cv));
        s->plim(new UVPlim(loops));
    }
    ~HalfDisc() { What::deleteObj(s); }
    HalfDisc(const HalfDisc&) = delete;
    HalfDisc& operator=(const HalfDisc&) = delete;
};

} // namespace

TEST(ClipTouch, SegmentTangentToArcBorderStaysOutside)
{
    HalfDisc d;
    List<CPlimIPt> pts;
    // Tangent below the disc: one touching point at (50, 30), outside throughout.
    const Status st = gkClipLnPlim(PtUV(40, 30, d.s, 1e-9), PtUV(60, 30, d.s, 1e-9), pts);
    EXPECT_EQ(st, stClipOutside);
    ASSERT_EQ(pts.length(), 1);
    EXPECT_EQ(pts[0].ccp.fl, 1);
    EXPECT_NEAR(pts[0].ccp.pt.u(), 50.0, 1e-6);
    EXPECT_NEAR(pts[0].ccp.pt.v(), 30.0, 1e-6);
    // The same in the other direction.
    EXPECT_EQ(gkClipLnPlim(PtUV(60, 30, d.s, 1e-9), PtUV(40, 30, d.s, 1e-9), pts), stClipOutside);
    ASSERT_EQ(pts.length(), 1);
    EXPECT_EQ(pts[0].ccp.fl, 1);

    // A chord just above the tangent crosses twice: inside between.
    EXPECT_EQ(gkClipLnPlim(PtUV(40, 31, d.s, 1e-9), PtUV(60, 31, d.s, 1e-9), pts), stClipOutside);
    ASSERT_EQ(pts.length(), 2);
    EXPECT_EQ(pts[0].ccp.fl, 0);
    EXPECT_EQ(pts[1].ccp.fl, 0);
    const double h = std::sqrt(400.0 - 19.0 * 19.0);
    EXPECT_NEAR(pts[0].ccp.pt.u(), 50.0 - h, 1e-6);
    EXPECT_NEAR(pts[1].ccp.pt.u(), 50.0 + h, 1e-6);
}

// Random segments against the half disc: the border points are the closed
// form's crossings of the segment with the arc and the diameter, in order
// along the segment, and the start status tells whether the segment starts
// inside.
TEST(ClipTouch, RandomSegmentsAgainstTheHalfDisc)
{
    HalfDisc d;
    std::mt19937 g(1616);
    std::uniform_real_distribution<double> U(20, 80);
    int runs = 0;
    for (int k = 0; k < 400; ++k) {
        const double ax = U(g), ay = U(g), bx = U(g), by = U(g);
        const double dx = bx - ax, dy = by - ay, L2 = dx * dx + dy * dy;
        if (L2 < 1.0)
            continue;
        // The closed form: s in [0, 1] along the segment.
        std::vector<double> want;
        const double fx = ax - 50, fy = ay - 50;
        const double b = fx * dx + fy * dy, c = fx * fx + fy * fy - 400.0, disc = b * b - L2 * c;
        // Away from tangency, the vertices and the segment's own ends.
        const double dc = std::fabs(dx * fy - dy * fx) / std::sqrt(L2);
        if (std::fabs(dc - 20.0) < 1e-3 || std::hypot(ax - 30, ay - 50) < 1e-2 || std::hypot(ax - 70, ay - 50) < 1e-2)
            continue;
        bool nearEnd = false;
        if (disc > 0.0)
            for (const double s : {(-b - std::sqrt(disc)) / L2, (-b + std::sqrt(disc)) / L2}) {
                nearEnd = nearEnd || std::fabs(s) < 1e-6 || std::fabs(s - 1) < 1e-6;
                if (s > 0.0 && s < 1.0 && ay + s * dy < 50.0)
                    want.push_back(s);
            }
        if (std::fabs(dy) > 1e-12) {
            const double s = (50.0 - ay) / dy, x = ax + s * dx;
            nearEnd = nearEnd || std::fabs(s) < 1e-6 || std::fabs(s - 1) < 1e-6 || std::fabs(x - 30) < 1e-2 ||
                      std::fabs(x - 70) < 1e-2;
            if (s > 0.0 && s < 1.0 && x > 30.0 && x < 70.0)
                want.push_back(s);
        }
        if (nearEnd)
            continue;
        std::sort(want.begin(), want.end());
        ++runs;
        const bool startsIn = std::hypot(fx, fy) < 20.0 && ay < 50.0;
        List<CPlimIPt> pts;
        const Status st = gkClipLnPlim(PtUV(ax, ay, d.s, 1e-9), PtUV(bx, by, d.s, 1e-9), pts);
        EXPECT_EQ(st, startsIn ? stOk : stClipOutside) << "segment " << k;
        ASSERT_EQ(pts.length(), static_cast<int>(want.size())) << "segment " << k;
        for (int i = 0; i < pts.length(); ++i) {
            EXPECT_EQ(pts[i].ccp.fl, 0) << "segment " << k;
            EXPECT_NEAR(pts[i].ccp.pt.u(), ax + want[i] * dx, 1e-6) << "segment " << k;
            EXPECT_NEAR(pts[i].ccp.pt.v(), ay + want[i] * dy, 1e-6) << "segment " << k;
        }
    }
    EXPECT_GT(runs, 350);
}

#include "kernel/surfaces/point_in_loop.h"

TEST(PtInLoopRay, VertexAndPointsNextToAnArc)
{
    PlaneSrf* s = new PlaneSrf(Pt3d(0, 0, 0, 1e-9), Vect3d(100, 0, 0), Vect3d(0, 100, 0));
    s->addUse();
    PList<ParamCvUV*> cv(4);
    cv.append(new ParamCvUV(new Arc2d(Pt2d(50, 50), 20, Vers2d(1, 0), 0, M_PI, 2 * M_PI, 1e-12), s, 0.0));
    cv.append(new ParamCvUV(new Line2d(Pt2d(70, 50), Pt2d(30, 50), 1e-9, 0.0), s, 0.0));
    LoopUV* loop = new LoopUV(cv);
    loop->addUse();
    UVInData d;
    int bad = 0;
    for (const Pt2d& v : {Pt2d(70, 50), Pt2d(30, 50)}) {
        const Status st = gkTestPtInLoop(PtUV(v.x, v.y, s, 1e-9), *loop, d);
        EXPECT_EQ(st, stOk) << v.x;
        EXPECT_EQ(d.pos, uvOnBorder) << v.x;
    }
    for (int k = 1; k < 200; ++k) {
        const double a = M_PI + M_PI * k / 200.0;
        for (const double r : {20.0 - 5e-6, 20.0 + 5e-6}) {
            const PtUV p(50 + r * std::cos(a), 50 + r * std::sin(a), s, 1e-9);
            const Status st = gkTestPtInLoop(p, *loop, d);
            const int want = r < 20.0 ? uvInside : uvOutside;
            if (st != stOk || d.pos != want) {
                ++bad;
                if (bad < 10) ADD_FAILURE() << "angle " << a << " r " << r << " st " << st << " pos " << d.pos;
            }
        }
    }
    EXPECT_EQ(bad, 0);
    What::deleteObj(loop);

    // A rounded rectangle [20, 80] x [30, 70], corner radius 10: segments
    // and quarter arcs meet at vertices inside the loop's box.
    PList<ParamCvUV*> rr(8);
    const double cx[4] = {70, 70, 30, 30}, cy[4] = {40, 60, 60, 40};
    std::vector<Pt2d> verts;
    for (int q = 0; q < 4; ++q) {
        const double a0 = -M_PI / 2 + q * M_PI / 2;
        const Pt2d s0(cx[q] + 10 * std::cos(a0), cy[q] + 10 * std::sin(a0));
        const Pt2d e0(cx[q] + 10 * std::cos(a0 + M_PI / 2), cy[q] + 10 * std::sin(a0 + M_PI / 2));
        const int pq = (q + 3) % 4;
        const Pt2d pe(cx[pq] + 10 * std::cos(a0), cy[pq] + 10 * std::sin(a0));
        rr.append(new ParamCvUV(new Line2d(pe, s0, 1e-9, 0.0), s, 0.0));
        rr.append(new ParamCvUV(new Arc2d(Pt2d(cx[q], cy[q]), 10, Vers2d(1, 0), 0, a0, a0 + M_PI / 2, 1e-12), s, 0.0));
        verts.push_back(s0);
        verts.push_back(e0);
    }
    loop = new LoopUV(rr);
    loop->addUse();
    for (const Pt2d& v : verts) {
        const Status st = gkTestPtInLoop(PtUV(v.x, v.y, s, 1e-9), *loop, d);
        EXPECT_EQ(st, stOk) << v.x << " " << v.y;
        EXPECT_EQ(d.pos, uvOnBorder) << v.x << " " << v.y;
    }
    bad = 0;
    for (int q = 0; q < 4; ++q)
        for (int k = 0; k <= 50; ++k) {
            const double a = -M_PI / 2 + q * M_PI / 2 + M_PI / 2 * k / 50.0;
            for (const double r : {10.0 - 5e-6, 10.0 + 5e-6}) {
                const PtUV p(cx[q] + r * std::cos(a), cy[q] + r * std::sin(a), s, 1e-9);
                const Status st = gkTestPtInLoop(p, *loop, d);
                const int want = r < 10.0 ? uvInside : uvOutside;
                if (st != stOk || d.pos != want) {
                    ++bad;
                    if (bad < 10) ADD_FAILURE() << "q " << q << " k " << k << " r " << r << " st " << st << " pos " << d.pos;
                }
            }
        }
    EXPECT_EQ(bad, 0);
    What::deleteObj(loop);
    What::deleteObj(s);
}

// Random arcs closed by their chord: both vertices lie on the border, points
// 5e-6 inside or outside the arc are inside or outside.
TEST(PtInLoopRay, RandomArcsClosedByChords)
{
    PlaneSrf* s = new PlaneSrf(Pt3d(0, 0, 0, 1e-9), Vect3d(100, 0, 0), Vect3d(0, 100, 0));
    s->addUse();
    std::mt19937 g(7);
    std::uniform_real_distribution<double> U(0, 1);
    int undec = 0, wrong = 0, vund = 0, vwrong = 0;
    for (int c = 0; c < 300; ++c) {
        const double cx = 30 + 40 * U(g), cy = 30 + 40 * U(g), R = 5 + 20 * U(g);
        const double a0 = 2 * M_PI * U(g), span = 0.3 + (2 * M_PI - 0.6) * U(g);
        const Pt2d A(cx + R * std::cos(a0), cy + R * std::sin(a0)), B(cx + R * std::cos(a0 + span), cy + R * std::sin(a0 + span));
        PList<ParamCvUV*> cv(4);
        cv.append(new ParamCvUV(new Arc2d(Pt2d(cx, cy), R, Vers2d(1, 0), 0, a0, a0 + span, 1e-12), s, 0.0));
        cv.append(new ParamCvUV(new Line2d(B, A, 1e-9, 0.0), s, 0.0));
        LoopUV* loop = new LoopUV(cv);
        loop->addUse();
        UVInData d;
        for (const Pt2d& v : {A, B}) {
            const Status st = gkTestPtInLoop(PtUV(v.x, v.y, s, 1e-9), *loop, d);
            if (st != stOk) ++vund;
            else if (d.pos != uvOnBorder) ++vwrong;
        }
        for (int k = 0; k < 20; ++k) {
            const double a = a0 + span * U(g);
            const double r = U(g) < 0.5 ? R - 5e-6 : R + 5e-6;
            const PtUV p(cx + r * std::cos(a), cy + r * std::sin(a), s, 1e-9);
            const Status st = gkTestPtInLoop(p, *loop, d);
            const int want = r < R ? uvInside : uvOutside;
            if (st != stOk) ++undec;
            else if (d.pos != want) ++wrong;
        }
        What::deleteObj(loop);
    }
    EXPECT_EQ(undec, 0);
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(vund, 0);
    EXPECT_EQ(vwrong, 0);
    What::deleteObj(s);
}

// Points 1e-6 to 1e-5 inside or outside arcs of radii from 0.01 to 1000 and
// every span, closed by their chord, near and far from the origin.
TEST(PtInLoopRay, PointsJustInsideArcsOfManyRadii)
{
    PlaneSrf* s = new PlaneSrf(Pt3d(0, 0, 0, 1e-9), Vect3d(3e5, 0, 0), Vect3d(0, 3e5, 0));
    s->addUse();
    std::mt19937 g(1616);
    std::uniform_real_distribution<double> U(0, 1);
    int undec = 0, wrong = 0;
    for (int c = 0; c < 400; ++c) {
        const double far = c % 3 == 0 ? 1e5 : (c % 3 == 1 ? 1e3 : 10.0);
        const double R = std::pow(10.0, -2.0 + 5.0 * U(g));
        const double cx = far + R + 2000 * U(g), cy = far + R + 2000 * U(g);
        const double a0 = 2 * M_PI * U(g), span = 0.05 + (2 * M_PI - 0.1) * U(g);
        const Pt2d A(cx + R * std::cos(a0), cy + R * std::sin(a0)), B(cx + R * std::cos(a0 + span), cy + R * std::sin(a0 + span));
        PList<ParamCvUV*> cv(4);
        cv.append(new ParamCvUV(new Arc2d(Pt2d(cx, cy), R, Vers2d(1, 0), 0, a0, a0 + span, 1e-12), s, 0.0));
        cv.append(new ParamCvUV(new Line2d(B, A, 1e-9, 0.0), s, 0.0));
        LoopUV* loop = new LoopUV(cv);
        loop->addUse();
        UVInData d;
        for (int k = 0; k < 20; ++k) {
            // Away from the chord's ends, where the chord is nearer than the offset.
            const double a = a0 + span * (0.02 + 0.96 * U(g));
            const double off = std::pow(10.0, -6.0 + U(g));
            const double r = U(g) < 0.5 ? R - off : R + off;
            const PtUV p(cx + r * std::cos(a), cy + r * std::sin(a), s, 1e-9);
            const Status st = gkTestPtInLoop(p, *loop, d);
            const int want = r < R ? uvInside : uvOutside;
            if (st != stOk) {
                ++undec;
                ADD_FAILURE() << "arc " << c << " R " << R << " span " << span << " far " << far << " offset " << r - R
                              << ": status " << st;
            } else if (d.pos != want) {
                ++wrong;
                ADD_FAILURE() << "arc " << c << " R " << R << " span " << span << " far " << far << " offset " << r - R
                              << ": answered " << d.pos;
            }
        }
        What::deleteObj(loop);
    }
    EXPECT_EQ(undec, 0);
    EXPECT_EQ(wrong, 0);
    What::deleteObj(s);
}
