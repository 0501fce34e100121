// Points between world, view and device coordinates of a viewport, the
// view tolerance, projections along the line of sight, the last pick and
// the motion-to-matrix copy.
#include "core/tests/edb_test_support.h"

#include "ui/display/proc_helpers.h"
#include "ui/seams/pick_neighbours.h"
#include "ui/views/view_data.h"
#include "ui/views/work_plane.h"

#include "kernel/base/plane_data.h"
#include "kernel/base/pt3d.h"
#include "kernel/base/transf3d.h"
#include "kernel/base/vect3d.h"
#include "model/params/yrp_store.h"
#include "model/plugin/yr_geometry.h"
#include "scenelib/scene_views.h"

#include <gp_Ax3.hxx>
#include <gp_Dir.hxx>
#include <gp_Pnt.hxx>
#include <gp_Trsf.hxx>
#include <gp_Vec.hxx>

#include <algorithm>
#include <cmath>
#include <random>

namespace {

constexpr yrParameterCode kPointInputMode = 20493;
constexpr yrParameterCode kInputOnView = 5842;

struct View {
    float ref[3];
    float normal[3];
    float up[3];
    float window[4];
    float bounds[6];
    short projection;
    float distance;
};

struct ViewCoords : EdbFixture {
    void SetUp() override
    {
        EdbFixture::SetUp();
        yrp_reset_store();
        eph_views_reset();
        yr_view_common_forget_all();
        ASSERT_EQ(yr_view_create_viewports(), 0);
        yrLastPickRecord() = LastPickRecord{};
    }
    void TearDown() override
    {
        yrLastPickRecord() = LastPickRecord{};
        yr_view_common_forget_all();
        eph_views_reset();
        EdbFixture::TearDown();
    }
    // Puts the view into viewport index 1-5 and pushes it to its engine
    // viewport (index - 1 in a fresh engine).
    static void setView(int index, const View& v)
    {
        YrViewCommon& vc = yr_view_common();
        const int s = yr_view_slot_of(index);
        ASSERT_GE(s, 0);
        std::copy(v.ref, v.ref + 3, vc.v_ref_pnt[s]);
        std::copy(v.normal, v.normal + 3, vc.v_normal[s]);
        std::copy(v.up, v.up + 3, vc.v_up[s]);
        std::copy(v.window, v.window + 4, vc.v_window[s][0]);
        std::copy(v.bounds, v.bounds + 6, vc.vp_bounds[s]);
        vc.v_proj[s] = v.projection;
        vc.v_dist[s] = v.distance;
        int st = 1;
        yr_view_apply(index, index, &st);
        ASSERT_EQ(st, 0);
        ASSERT_EQ(eph_viewport_set_bounds(vc.vp_scene_id[s], v.bounds), 0);
        ASSERT_EQ(vc.vp_scene_id[s], index - 1);
    }
};

const View kTop = {{0, 0, 0}, {0, 0, 1}, {0, 1, 0}, {-5, 5, -5, 5}, {0, 1, 0, 1, 0, 1}, 0, 0};
const View kIso = {{0, 0, 0}, {1, 1, 1}, {0, 0, 1}, {-5, 5, -5, 5}, {0, 1, 0, 1, 0, 1}, 0, 0};
const View kPersp = {{0, 0, 0}, {0, 0, 1}, {0, 1, 0}, {-5, 5, -5, 5}, {0, 1, 0, 1, 0, 1}, 1, 10};

void expectPt(const Pt3d& p, double x, double y, double z, double tol)
{
    EXPECT_NEAR(p.x, x, tol);
    EXPECT_NEAR(p.y, y, tol);
    EXPECT_NEAR(p.z, z, tol);
}

// A random rigid frame as OpenCASCADE axes and as a float view.
View randomView(std::mt19937& rng, gp_Ax3& ax)
{
    std::uniform_real_distribution<float> any(-1.0f, 1.0f);
    View v{};
    for (;;) {
        for (int i = 0; i < 3; ++i) {
            v.ref[i] = any(rng) * 50;
            v.normal[i] = any(rng);
            v.up[i] = any(rng);
        }
        const gp_Vec n(v.normal[0], v.normal[1], v.normal[2]), up(v.up[0], v.up[1], v.up[2]);
        if (n.Magnitude() < 0.1 || up.Crossed(n).Magnitude() < 0.1)
            continue;
        ax = gp_Ax3(gp_Pnt(v.ref[0], v.ref[1], v.ref[2]), gp_Dir(n), gp_Dir(up.Crossed(n)));
        break;
    }
    const float w[4] = {-20, 30, -10, 15}, b[6] = {0.1f, 0.6f, 0.2f, 0.9f, 0, 1};
    std::copy(w, w + 4, v.window);
    std::copy(b, b + 6, v.bounds);
    return v;
}

// The work plane of the OpenCASCADE axes.
void setWorkPlane(const gp_Ax3& ax)
{
    double m[12];
    const gp_Dir* dirs[3] = {&ax.XDirection(), &ax.YDirection(), &ax.Direction()};
    for (int a = 0; a < 3; ++a) {
        m[3 * a] = dirs[a]->X();
        m[3 * a + 1] = dirs[a]->Y();
        m[3 * a + 2] = dirs[a]->Z();
    }
    m[9] = ax.Location().X(), m[10] = ax.Location().Y(), m[11] = ax.Location().Z();
    yr_work_plane_set_matrix(m);
}

TEST_F(ViewCoords, ParallelViewsAgreeWithOpenCascadeFrames)
{
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> any(-100.0, 100.0);
    for (int k = 0; k < 200; ++k) {
        gp_Ax3 ax;
        const View v = randomView(rng, ax);
        setView(2, v);
        gp_Trsf toLocal;
        toLocal.SetTransformation(ax);
        const gp_Pnt p(any(rng), any(rng), any(rng));
        const gp_Pnt l = p.Transformed(toLocal);
        const Pt3d in(p.X(), p.Y(), p.Z(), 1e-9);

        Pt3d view;
        ASSERT_EQ(ptWorldToView(1, in, view), 0);
        expectPt(view, l.X(), l.Y(), l.Z(), 1e-10);
        Pt3d back;
        ASSERT_EQ(ptViewToWorld(1, view, back), 0);
        expectPt(back, p.X(), p.Y(), p.Z(), 1e-10);

        // The window maps onto the bounds; the device side has no depth.
        const double bx0 = v.bounds[0], bx1 = v.bounds[1], by0 = v.bounds[2], by1 = v.bounds[3];
        const double dx = bx0 + (l.X() + 20) / 50 * (bx1 - bx0), dy = by0 + (l.Y() + 10) / 25 * (by1 - by0);
        Pt3d ldc;
        ASSERT_EQ(ptWorldToLdc(1, in, ldc), 0);
        expectPt(ldc, dx, dy, 0, 1e-12);
        Pt3d fromView;
        ASSERT_EQ(ptViewToLdc(1, view, fromView), 0);
        expectPt(fromView, dx, dy, 0, 1e-12);
        Pt3d onPlane;
        ASSERT_EQ(ptLdcToView(1, ldc, onPlane), 0);
        expectPt(onPlane, l.X(), l.Y(), 0, 1e-9);
        // A device point goes back to the view plane through the reference point.
        ASSERT_EQ(ptLdcToWorld(1, ldc, onPlane), 0);
        const gp_Pnt expected = gp_Pnt(l.X(), l.Y(), 0).Transformed(toLocal.Inverted());
        expectPt(onPlane, expected.X(), expected.Y(), expected.Z(), 1e-9);
    }
}

TEST_F(ViewCoords, PerspectiveScalesTowardTheEyeAndRefusesPointsBehindIt)
{
    setView(1, kPersp);
    // Eye at z = 10: (2, 4, -10) is twice as far, so it shows at half size.
    Pt3d view;
    ASSERT_EQ(ptWorldToView(0, Pt3d(2, 4, -10, 0.0), view), 0);
    expectPt(view, 1, 2, -10, 1e-14);
    Pt3d ldc;
    ASSERT_EQ(ptWorldToLdc(0, Pt3d(2, 4, -10, 0.0), ldc), 0);
    expectPt(ldc, 0.6, 0.7, 0, 1e-14);
    Pt3d back;
    ASSERT_EQ(ptViewToWorld(0, view, back), 0);
    expectPt(back, 2, 4, -10, 1e-14);

    for (double z : {10.0, 12.0}) {
        Pt3d out(7, 7, 7, 0.5);
        EXPECT_NE(ptWorldToView(0, Pt3d(1, 1, z, 0.0), out), 0) << z;
        EXPECT_NE(ptViewToWorld(0, Pt3d(1, 1, z, 0.0), out), 0) << z;
        expectPt(out, 7, 7, 7, 0);
    }

    // With input on the view the parallel conversions ignore the eye and
    // leave the view in perspective.
    ASSERT_EQ(yrp_set_giv(kInputOnView, 1), 0);
    ASSERT_EQ(ptWorldToViewPar(0, Pt3d(2, 4, -10, 0.0), view), 0);
    expectPt(view, 2, 4, -10, 1e-14);
    ASSERT_EQ(ptViewToWorldPar(0, Pt3d(2, 4, -10, 0.0), back), 0);
    expectPt(back, 2, 4, -10, 1e-14);
    int type = -1;
    ASSERT_EQ(eph_view_inq_projection_type(0, &type), 0);
    EXPECT_EQ(type, 1);
}

TEST_F(ViewCoords, UnknownViewportsAndDegenerateViewsAnswerAFailure)
{
    View alongUp = kTop;
    alongUp.up[0] = 0, alongUp.up[1] = 0, alongUp.up[2] = 3;
    setView(2, alongUp);
    View noEye = kPersp;
    noEye.distance = 0;
    setView(3, noEye);
    using Conversion = int (*)(int, const Pt3d&, Pt3d&);
    const Conversion all[] = {ptWorldToView, ptViewToWorld, ptLdcToView, ptViewToLdc, ptLdcToWorld, ptWorldToLdc};
    for (int viewport : {-1, 9, EPH_MAX_VIEWPORTS, 1, 2}) {
        for (Conversion c : all) {
            Pt3d out(7, 7, 7, 0.5);
            EXPECT_NE(c(viewport, Pt3d(1, 2, 3, 0.0), out), 0) << viewport;
            expectPt(out, 7, 7, 7, 0);
        }
    }
    Pt3d out(7, 7, 7, 0.5);
    const double nan = std::nan("");
    EXPECT_NE(ptWorldToView(0, Pt3d(nan, 0, 0, 0.0), out), 0);
    ASSERT_EQ(yrp_set_giv(kInputOnView, 1), 0);
    EXPECT_NE(ptWorldToViewPar(9, Pt3d(1, 2, 3, 0.0), out), 0);
    expectPt(out, 7, 7, 7, 0);
}

TEST_F(ViewCoords, ParallelConversionsUseTheWorkPlaneWhileInputGoesThere)
{
    setView(1, kPersp);
    const gp_Ax3 ax(gp_Pnt(1, -2, 3), gp_Dir(1, 2, 2), gp_Dir(2, -1, 0));
    setWorkPlane(ax);
    gp_Trsf toLocal;
    toLocal.SetTransformation(ax);
    const gp_Pnt p(4, 5, -6);
    const gp_Pnt l = p.Transformed(toLocal);

    struct Case {
        int pointInputMode, inputOnView;
        bool workPlane;
    };
    const Case cases[] = {{0, 0, true}, {1, 1, true}, {1, 0, true}, {0, 1, false}};
    for (const Case& c : cases) {
        ASSERT_EQ(yrp_set_giv(kPointInputMode, c.pointInputMode), 0);
        ASSERT_EQ(yrp_set_giv(kInputOnView, c.inputOnView), 0);
        Pt3d local;
        ASSERT_EQ(ptWorldToViewPar(0, Pt3d(p.X(), p.Y(), p.Z(), 0.25), local), 0);
        if (c.workPlane) {
            expectPt(local, l.X(), l.Y(), l.Z(), 1e-12);
            EXPECT_FLOAT_EQ(float(local.error()), 0.25f); // no view tolerance
            Pt3d world;
            ASSERT_EQ(ptViewToWorldPar(0, local, world), 0);
            expectPt(world, p.X(), p.Y(), p.Z(), 1e-12);
        } else {
            expectPt(local, 4, 5, -6, 1e-12); // the top view in parallel projection
        }
    }
}

TEST_F(ViewCoords, ViewToleranceFollowsTheViewDirection)
{
    struct Case {
        double x;
        const View* view;
        int index;
        double expected;
    };
    const double er = Zoda::erBP;
    const Case cases[] = {
        {3, &kTop, 1, er * 4 * 0.01}, // looking along z
        {3, &kIso, 1, er * 4},        // isometric
        {3, &kTop, 9, er * 4},        // index outside 1-5: no view direction
        {1e6, &kIso, 1, 0.05},        // capped
    };
    for (const Case& c : cases) {
        setView(1, *c.view);
        Pt3d p(c.x, 0, 0, 0.0);
        ASSERT_EQ(ptViewTol(p, c.index), 0);
        EXPECT_NEAR(p.error(), c.expected, c.expected * 1e-6) << c.index;
    }
    Pt3d loose(3, 0, 0, 0.5);
    ptViewTol(loose, 1);
    EXPECT_FLOAT_EQ(float(loose.error()), 0.5f); // only ever raised

    // The conversions keep the input's tolerance, then raise it to the
    // view tolerance of viewport + 1.
    setView(2, kTop);
    Pt3d out;
    ASSERT_EQ(ptWorldToView(1, Pt3d(3, 0, 0, 0.0), out), 0);
    EXPECT_NEAR(out.error(), er * 4 * 0.01, er * 4e-8);
    ASSERT_EQ(ptWorldToView(1, Pt3d(3, 0, 0, 0.125), out), 0);
    EXPECT_FLOAT_EQ(float(out.error()), 0.125f);
}

TEST_F(ViewCoords, ProjectionAlongTheLineOfSight)
{
    const Mot3d z0 = Mot3d::Unit();
    const Pt3d p(1, 2, 4, 0.0);
    struct Case {
        View view;
        int index;
        double x, y, z;
    };
    const Case cases[] = {
        // Parallel view along (1, 1, 1)/sqrt 3: p - 4 (1, 1, 1).
        {kIso, 1, -3, -2, 0},
        // Eye at (0, 0, 10): p scaled about the eye until z = 0 (t = 10 / 6).
        {kPersp, 1, 10.0 / 6, 20.0 / 6, 0},
        // Line of sight along x lies in the plane: orthogonal.
        {{{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {-5, 5, -5, 5}, {0, 1, 0, 1, 0, 1}, 0, 0}, 1, 1, 2, 0},
        // No viewport for index 9: orthogonal.
        {kIso, 9, 1, 2, 0},
    };
    for (const Case& c : cases) {
        setView(1, c.view);
        const Pt3d q = projPtOnPlaneView(c.index, z0, p);
        expectPt(q, c.x, c.y, c.z, 1e-9);
    }
}

TEST_F(ViewCoords, WorkPlaneProjectionLandsOnThePlaneAlongTheView)
{
    std::mt19937 rng(17);
    std::uniform_real_distribution<double> any(-1.0, 1.0);
    setView(1, kIso);
    const Vers3d sight(1, 1, 1);
    for (int k = 0; k < 100; ++k) {
        // Tilted at most about 23 degrees from z, so never along the view.
        const gp_Dir n(0.3 * any(rng), 0.3 * any(rng), 1);
        const gp_Ax3 ax(gp_Pnt(any(rng) * 10, any(rng) * 10, any(rng) * 10), n);
        setWorkPlane(ax);
        const Pt3d p(any(rng) * 100, any(rng) * 100, any(rng) * 100, 0.0);
        const Pt3d q = projPtOnWorkPlane(1, p);
        const gp_Pnt Q(q.x, q.y, q.z);
        EXPECT_NEAR(gp_Vec(ax.Location(), Q).Dot(gp_Vec(n)), 0, 1e-9);
        const gp_Vec moved(p.x - q.x, p.y - q.y, p.z - q.z);
        EXPECT_NEAR(moved.Crossed(gp_Vec(sight.x, sight.y, sight.z)).Magnitude(), 0, 1e-9);
        EXPECT_GE(q.error(), relEps(q.x, q.y, q.z, Zoda::epsP) * (1 - 1e-6));
    }
}

TEST_F(ViewCoords, ViewParallelToTheWorkPlane)
{
    const double s = std::sin(0.001);
    const float tilted[3] = {1, 0, float(s)};
    View side = kTop;
    std::copy(tilted, tilted + 3, side.normal);
    side.up[0] = 0, side.up[1] = 0, side.up[2] = 1;
    struct Case {
        const View* view;
        int index;
        double limit;
        bool expected;
    };
    const Case cases[] = {
        {&side, 1, 0.01, true},     // cosine 0.001
        {&side, 1, 0.0005, false},
        {&kTop, 1, 0.01, false},
        {&kIso, 1, 0.6, true},      // cosine 1/sqrt 3
        {&side, 9, 0.01, false},    // outside 1-5: along z
    };
    for (const Case& c : cases) {
        setView(1, *c.view);
        EXPECT_EQ(viewParallelToWorkPlane(c.index, c.limit), c.expected) << c.limit;
    }
}

TEST_F(ViewCoords, LastPickPointTakesTheToleranceOfItsKindOrView)
{
    setView(1, kTop);
    setView(2, kIso);
    const double er = Zoda::erBP;
    struct Case {
        int index, kind;
        double tolerance;
        double dir[3];
        double expected;
    };
    const double c = 1 / std::sqrt(3.0);
    const Case cases[] = {
        {1, 4, 0.3, {0, 0, 1}, 0.3},
        {1, 1, 0, {0, 0, 1}, er * 4 * 0.01},
        {2, 1, 0, {c, c, c}, er * 4},
        {0, 1, 0, {0, 0, 1}, er * 4},
    };
    for (const Case& k : cases) {
        LastPickRecord& r = yrLastPickRecord();
        r = LastPickRecord{};
        r.viewportIndex = k.index;
        r.point[0] = 3, r.point[1] = -1, r.point[2] = 2;
        r.kind = k.kind;
        r.tolerance = k.tolerance;
        Pt3d pt;
        int index = -1;
        Vers3d dir;
        ASSERT_EQ(getLastPickPoint(pt, index, dir), 0);
        EXPECT_EQ(index, k.index);
        expectPt(pt, 3, -1, 2, 0);
        EXPECT_NEAR(pt.error(), k.expected, k.expected * 1e-6) << k.index;
        EXPECT_NEAR(dir.x, k.dir[0], 1e-7);
        EXPECT_NEAR(dir.y, k.dir[1], 1e-7);
        EXPECT_NEAR(dir.z, k.dir[2], 1e-7);
    }
}

TEST_F(ViewCoords, LastPickWorldPointComesFromTheDevicePosition)
{
    View top = kTop;
    top.ref[2] = 7;
    setView(2, top);
    LastPickRecord& r = yrLastPickRecord();
    r.viewportIndex = 2;
    r.point[0] = 100; // the world point of the record is not used
    r.kind = 1;
    r.device[0] = 0.25;
    r.device[1] = 0.75;
    Pt3d pt;
    int index = 0;
    Vers3d dir;
    ASSERT_EQ(getLastPickPointWorld(pt, index, dir), 0);
    EXPECT_EQ(index, 2);
    expectPt(pt, -2.5, 2.5, 7, 1e-12);
    EXPECT_NEAR(pt.error(), Zoda::erBP * 8 * 0.01, Zoda::erBP * 8e-8);

    // No viewport: the failure, with the record's own point.
    r.viewportIndex = 0;
    EXPECT_NE(getLastPickPointWorld(pt, index, dir), 0);
    EXPECT_EQ(index, 0);
    expectPt(pt, 100, 0, 0, 0);
}

TEST(MotToGmatrix, CopiesTheFrameThatOpenCascadeBuilds)
{
    const gp_Ax3 ax(gp_Pnt(1, 2, 3), gp_Dir(0, 1, 1), gp_Dir(1, 0, 0));
    const double m[12] = {1, 0, 0, 0, 0, 0, 0, 1, 1, 1, 2, 3};
    Mot3d mot;
    ASSERT_EQ(yrMatToMot(m, mot), 0);
    Gmatrix g;
    ASSERT_EQ(motToGmatrix(mot, g), 0);
    gp_Trsf toWorld;
    toWorld.SetTransformation(ax);
    toWorld.Invert();
    const gp_Pnt local(0.5, -2, 4);
    const gp_Pnt world = local.Transformed(toWorld);
    const Gpoint got = g.apply(Gpoint(local.X(), local.Y(), local.Z(), 0.0));
    EXPECT_NEAR(got.x, world.X(), 1e-12);
    EXPECT_NEAR(got.y, world.Y(), 1e-12);
    EXPECT_NEAR(got.z, world.Z(), 1e-12);
}

} // namespace
