// View data, window fitting, the engine push, frames, tolerance tests,
// attribute masks, highlight levels and the echo list.
#include "core/tests/edb_test_support.h"

#include "capture/seams/view_data.h"
#include "ui/views/attr_mask_ops.h"
#include "ui/views/highlight.h"
#include "ui/views/mirror.h"
#include "ui/views/quad_view.h"
#include "ui/views/tolerance.h"
#include "ui/views/view_data.h"
#include "ui/views/view_display.h"
#include "ui/views/work_plane.h"

#include "kernel/base/pt3d.h"
#include "model/params/yrp_store.h"
#include "scenelib/scene_views.h"

#include <gp_Ax3.hxx>
#include <gp_Trsf.hxx>

#include <cmath>
#include <random>
#include <vector>

namespace {

struct Views : EdbFixture {
    void SetUp() override
    {
        EdbFixture::SetUp();
        yrp_reset_store();
        eph_views_reset();
        yr_view_common_forget_all();
        yr_hl_reset();
        yr_view_set_output(1);
        ASSERT_EQ(yr_view_create_viewports(), 0);
    }
    void TearDown() override
    {
        yrDisplayHighlightHook = nullptr;
        yrDisplayDrawHook = nullptr;
        yr_hl_reset();
        yr_view_common_forget_all();
        eph_views_reset();
        EdbFixture::TearDown();
    }
    // Viewport 1 fills a bitmap of w x h pixels; the other slots are hidden.
    static void onlyViewport1(int w, int h)
    {
        eph_bitmap_set_size(w, h);
        YrViewCommon& vc = yr_view_common();
        const float whole[6] = {0, 1, 0, 1, 0, 1};
        std::copy(whole, whole + 6, vc.vp_bounds[0]);
        for (int s = 1; s < 5; ++s)
            vc.vp_active[s] = 0;
    }
    static void setWindow(const float w[4])
    {
        std::copy(w, w + 4, yr_view_common().v_window[0][0]);
    }
};

TEST_F(Views, WindowFitKeepsProportionsOfTheViewport)
{
    struct Case {
        int keep;
        float in[4];
        float out[4];
    } cases[] = {
        {0, {-10, 10, -10, 10}, {-20, 20, -10, 10}},
        {1, {-10, 10, -10, 10}, {-20, 20, -10, 10}},
        {1, {-40, 40, -10, 10}, {-40, 40, -20, 20}},
        {0, {0, 20, 5, 25}, {-10, 30, 5, 25}},
    };
    onlyViewport1(400, 200);
    for (const Case& c : cases) {
        setWindow(c.in);
        yr_view_fit_windows(c.keep);
        const float* w = yr_view_common().v_window[0][0];
        const EphViewport* e = eph_viewport_state(yr_view_common().vp_scene_id[0]);
        for (int i = 0; i < 4; ++i) {
            EXPECT_FLOAT_EQ(w[i], c.out[i]) << "keep " << c.keep << " value " << i;
            EXPECT_FLOAT_EQ(e->window[i], c.out[i]);
        }
    }
}

TEST_F(Views, EqualWindowValuesAreWidenedOnlyForTheEngine)
{
    // No bitmap: the fit leaves the window as it is.
    YrViewCommon& vc = yr_view_common();
    const float w[4] = {3, 3, 5, -5};
    setWindow(w);
    int status = -1;
    yr_view_apply(1, 1, &status);
    EXPECT_EQ(status, 0);
    const EphViewport* e = eph_viewport_state(vc.vp_scene_id[0]);
    EXPECT_LT(e->window[0], 3.0f);
    EXPECT_GT(e->window[1], 3.0f);
    EXPECT_NEAR(e->window[1] - e->window[0], 2 * 4 * 0.00001, 1e-6);
    EXPECT_FLOAT_EQ(e->window[2], -5);
    EXPECT_FLOAT_EQ(e->window[3], 5);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(vc.v_window[0][0][i], w[i]);
}

TEST_F(Views, ApplyPushesViewsAndRefusesBadRanges)
{
    YrViewCommon& vc = yr_view_common();
    int status = 0;
    for (auto range : {std::pair{0, 1}, std::pair{3, 2}, std::pair{1, 6}}) {
        yr_view_apply(range.first, range.second, &status);
        EXPECT_EQ(status, 1);
    }
    vc.v_proj[4] = 1;
    vc.v_field[4] = 0.25;
    yr_view_apply(1, 5, &status);
    EXPECT_EQ(status, 0);
    for (int slot = 1; slot <= 5; ++slot) {
        const EphViewport* e = eph_viewport_state(vc.vp_scene_id[slot - 1]);
        EXPECT_EQ(e->visibility[2], slot <= 4 ? 1 << (slot - 1) : 15) << slot;
        EXPECT_EQ(e->visibility[1], 511);
        EXPECT_EQ(e->borderColor, slot == 1 ? 4 : 0) << slot;
    }
    EXPECT_EQ(eph_viewport_state(vc.vp_scene_id[4])->projection, 1);
    EXPECT_DOUBLE_EQ(eph_viewport_state(vc.vp_scene_id[4])->field, 0.25);
}

TEST_F(Views, InitialViewsFollowTheStandardTable)
{
    const YrViewCommon& vc = yr_view_common();
    const float expectN[4][3] = {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}, {0.50055599f, 0.43333301f, 0.75111097f}};
    for (int s = 0; s < 4; ++s) {
        double len = 0;
        for (int i = 0; i < 3; ++i)
            len += double(vc.v_normal[s][i]) * vc.v_normal[s][i];
        for (int i = 0; i < 3 && s < 3; ++i)
            EXPECT_EQ(vc.v_normal[s][i], expectN[s][i]);
        EXPECT_NEAR(std::sqrt(len), 1.0, 1e-7) << s;
        EXPECT_EQ(vc.v_h_dist[s], 1000000.0f);
        EXPECT_EQ(vc.v_y_dist[s], -1000000.0f);
        EXPECT_DOUBLE_EQ(vc.v_field[s], 0.5994664118222);
        // The target lies one unit behind the reference point.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(vc.v_target[s][i], -vc.v_normal[s][i]);
    }
    // Slot 5 takes slot 1's vectors.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(vc.v_normal[4][i], vc.v_normal[0][i]);
    EXPECT_EQ(vc.vp_render_mode[0], 1); // the current viewport
    EXPECT_EQ(vc.vp_render_mode[1], 0);
}

TEST_F(Views, SavedViewRestoresAllButTheYonDistance)
{
    YrViewCommon& vc = yr_view_common();
    YR_VIEW_SAVE before{};
    yr_view_get_data(2, 0, &before);
    yr_view_save_previous(2);
    vc.v_ref_pnt[1][0] = 7;
    vc.v_y_dist[1] = -5;
    vc.v_orient[1] = 3;
    YR_VIEW_SAVE saved{};
    yr_view_get_data(2, 1, &saved);
    EXPECT_EQ(saved.v_y_dist, -5); // the saved view has no yon of its own
    yr_restore_view_data(2, 0, &saved);
    YR_VIEW_SAVE now{};
    yr_view_get_data(2, 0, &now);
    EXPECT_EQ(now.v_ref_pnt[0], 0);
    EXPECT_EQ(now.v_orient, 0);
    EXPECT_EQ(now.v_y_dist, -5);
    before.v_y_dist = -5;
    EXPECT_TRUE(yr_view_data_equal(&now, &before, 1e-6));
    now.v_orient = 1;
    EXPECT_FALSE(yr_view_data_equal(&now, &before, 1e-6));

    testing::internal::CaptureStdout();
    yr_restore_view_data(6, 0, &saved);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "yr_restore_view_data:  vista errata (6)\n");
}

TEST_F(Views, ViewportUnderAPointExcludesBorders)
{
    struct Case {
        float p[2];
        int viewport, found;
    } cases[] = {
        {{0.25f, 0.75f}, 1, 1}, {{0.75f, 0.75f}, 2, 1}, {{0.25f, 0.25f}, 3, 1},
        {{0.75f, 0.25f}, 4, 1}, {{0.5f, 0.75f}, 1, 0},  {{0.25f, 0.5f}, 1, 0},
    };
    for (const Case& c : cases) {
        int vp = 0, found = -1;
        yr_view_at_point(c.p, &vp, &found);
        EXPECT_EQ(vp, c.viewport) << c.p[0] << "," << c.p[1];
        EXPECT_EQ(found, c.found);
    }
}

TEST_F(Views, RasterBoundsOfHiddenAndShownViewports)
{
    eph_bitmap_set_size(400, 200);
    int x = -1, y = -1, w = -1, h = -1;
    EXPECT_EQ(eco3_viewport_raster_bounds(5, &x, &y, &w, &h), 1); // slot 5 hidden
    EXPECT_EQ(x, -1);
    EXPECT_EQ(eco3_viewport_raster_bounds(2, &x, &y, &w, &h), 0);
    EXPECT_EQ(x, 200);
    EXPECT_EQ(y, 100);
    EXPECT_EQ(w, 201);
    EXPECT_EQ(h, 101);
}

TEST_F(Views, SelectMovesTheBorder)
{
    yr_view_select(3);
    const YrViewCommon& vc = yr_view_common();
    EXPECT_EQ(vc.vp_current, 3);
    for (int v = 1; v <= 4; ++v)
        EXPECT_EQ(eph_viewport_state(vc.vp_scene_id[v - 1])->borderColor, v == 3 ? 4 : 0) << v;
}

TEST_F(Views, ResetInSingleViewKeepsTheWholeWindow)
{
    YrViewCommon& vc = yr_view_common();
    vc.single_view = 1;
    vc.v_normal[0][0] = 1;
    yr_view_reset_all();
    EXPECT_EQ(vc.single_view, 1);
    EXPECT_EQ(vc.v_normal[0][0], 0);
    const float* b = vc.vp_bounds[0];
    EXPECT_FLOAT_EQ(b[0], 0.003f);
    EXPECT_FLOAT_EQ(b[1], 0.997f);
    float e[6];
    ASSERT_EQ(eph_viewport_get_bounds(vc.vp_scene_id[0], e), 0);
    EXPECT_FLOAT_EQ(e[3], 0.997f);
    // Selecting another viewport in the single view changes nothing.
    yr_view_select(3);
    EXPECT_EQ(vc.vp_current, 1);
}

// A random orthonormal frame as twelve doubles and as an OpenCASCADE axis
// system.
void randomFrame(std::mt19937_64& rng, double m[12], gp_Ax3& ax)
{
    std::uniform_real_distribution<double> u(-1, 1), o(-100, 100);
    gp_Dir z(u(rng), u(rng), u(rng) + 2.5);
    gp_Dir x0(u(rng) + 2.5, u(rng), u(rng));
    gp_Dir y = z.Crossed(x0);
    gp_Dir x = y.Crossed(z);
    gp_Pnt origin(o(rng), o(rng), o(rng));
    ax = gp_Ax3(origin, z, x);
    const double v[12] = {x.X(), x.Y(), x.Z(), y.X(), y.Y(), y.Z(), z.X(), z.Y(), z.Z(), origin.X(), origin.Y(), origin.Z()};
    std::copy(v, v + 12, m);
}

TEST(WorkPlaneFrame, PointsAgreeWithOpenCascadeTransforms)
{
    std::mt19937_64 rng(12345);
    std::uniform_real_distribution<double> p(-50, 50);
    for (int k = 0; k < 1000; ++k) {
        double m[12];
        gp_Ax3 ax;
        randomFrame(rng, m, ax);
        gp_Trsf toLocal;
        toLocal.SetTransformation(ax); // world -> local
        const gp_Trsf toWorld = toLocal.Inverted();
        const double local[3] = {p(rng), p(rng), p(rng)};
        double world[3], back[3];
        yr_frame_point_to_world(m, local, world);
        const gp_Pnt expect = gp_Pnt(local[0], local[1], local[2]).Transformed(toWorld);
        EXPECT_NEAR(world[0], expect.X(), 1e-12 * 200);
        EXPECT_NEAR(world[1], expect.Y(), 1e-12 * 200);
        EXPECT_NEAR(world[2], expect.Z(), 1e-12 * 200);
        yr_frame_point_to_local(m, world, back);
        for (int i = 0; i < 3; ++i)
            ASSERT_NEAR(back[i], local[i], 1e-12 * 200) << k;
        // Vectors ignore the origin; the local form is the transpose.
        double v[3], vb[3];
        yr_frame_vector_to_world(m, local, v);
        yr_frame_vector_to_local(m, v, vb);
        for (int i = 0; i < 3; ++i)
            ASSERT_NEAR(vb[i], local[i], 1e-12 * 200);
    }
}

TEST(WorkPlaneFrame, ComposeAndOrthonormalise)
{
    std::mt19937_64 rng(7);
    double a[12], b[12], ab[12];
    gp_Ax3 axA, axB;
    randomFrame(rng, a, axA);
    randomFrame(rng, b, axB);
    yr_frame_compose(a, b, ab);
    const double q[3] = {1.5, -2, 3};
    double viaB[3], viaAB[3], direct[3];
    yr_frame_point_to_world(b, q, viaB);
    yr_frame_point_to_world(a, viaB, direct);
    yr_frame_point_to_world(ab, q, viaAB);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(viaAB[i], direct[i], 1e-10);
    double rev[12];
    yr_frame_compose_rev(b, a, rev);
    for (int i = 0; i < 12; ++i)
        EXPECT_DOUBLE_EQ(rev[i], ab[i]);
    // A skewed frame becomes orthonormal with z kept.
    double s[12] = {2, 0.1, 0, 0, 3, 0, 0, 0, 4, 1, 2, 3};
    yr_frame_orthonormalise(s);
    const auto dot = [](const double* u, const double* v) { return u[0] * v[0] + u[1] * v[1] + u[2] * v[2]; };
    EXPECT_NEAR(dot(s, s), 1, 1e-15);
    EXPECT_NEAR(dot(s + 3, s + 3), 1, 1e-15);
    EXPECT_NEAR(dot(s, s + 6), 0, 1e-15);
    EXPECT_NEAR(dot(s + 3, s + 6), 0, 1e-15);
    EXPECT_DOUBLE_EQ(s[8], 1);
}

TEST(ToleranceTests, PointsAndDirections)
{
    EXPECT_TRUE(ptsCoincide(Pt3d(1, 2, 3, 1e-6), Pt3d(1 + 1e-7, 2, 3, 1e-8)));
    EXPECT_FALSE(ptsCoincide(Pt3d(1, 2, 3, 1e-8), Pt3d(1 + 1e-7, 2, 3, 1e-8)));
    // sameCoords scales with the first point.
    const double big[3] = {1000, 0, 0};
    const double nearBig[3] = {1000 + 900 * Zoda::epsP, 0, 0};
    const double farBig[3] = {1000 + 1100 * Zoda::epsP, 0, 0};
    EXPECT_TRUE(sameCoords(big, nearBig));
    EXPECT_FALSE(sameCoords(big, farBig));
    const double ex[2] = {1, 0}, ey[2] = {0, 1}, d[2] = {std::sqrt(0.5), std::sqrt(0.5)};
    EXPECT_TRUE(arePerpendicular2d(ex, ey, 1e-12));
    EXPECT_FALSE(areParallel2d(ex, d, 0.5));
    EXPECT_TRUE(areParallel2d(ex, d, 0.8));
    double p[2];
    perp2d(d, p);
    EXPECT_DOUBLE_EQ(p[0], -d[1]);
    EXPECT_DOUBLE_EQ(relTolerance(-9, 0.1), 1.0);
    EXPECT_TRUE(isNegligible(1.0, 0.0));
    EXPECT_FALSE(isNegligible(1.0, 1e-300));
}

TEST(AttrMask, PackAndSetView)
{
    struct Case {
        int layer, colour, lineType, width;
        std::uint32_t mask;
    } cases[] = {
        {0, 0, 1, 0, 15},
        {1023, 63, 16, 3, 0x7FFFF8CF},
        {1024 + 5, 64, 17, 6, (5u << 21) | (1u << 15) | (0u << 11) | (2u << 6) | 15u},
        {0, -1, 0, 0, (1u << 15) | (15u << 11) | 15u},
    };
    for (const Case& c : cases)
        EXPECT_EQ(std::uint32_t(attr_mask_pack(c.layer, c.colour, c.lineType, c.width)), c.mask) << c.layer;
    std::int32_t m = std::int32_t(0x800000FFu | (7u << 8));
    attr_mask_set_view(&m, 3);
    EXPECT_EQ(std::uint32_t(m), 0x80000704u);
}

struct AttrChanges : Views {};

TEST_F(AttrChanges, MarkerBitAndTypeGuardTheFields)
{
    const EntAttrFields all{1, 1, 1, 1, 1};
    const EntAttrFields values{7, 9, 4, 2, 2};
    struct Case {
        int type;
        std::uint32_t value;
        bool lineTypeChanges, othersChange;
    } cases[] = {
        {41, 15, true, true},
        {1, 15, false, true},
        {161, 15, false, true},
        {152, 15, false, true},
        {41, 0x8000000Fu, false, false},
    };
    for (const Case& c : cases) {
        const int h = make(c.type, c.value);
        ent_apply_attr_changes(h, all, values);
        short type = 0;
        int value = 0;
        edb_str_inq_value_mask(h, &type, &value);
        short layer, colour, lineType, width;
        eco3_attr_from_mask(value, &layer, &colour, &lineType, &width);
        EXPECT_EQ(type, c.type);
        EXPECT_EQ(layer, 7) << c.type;
        EXPECT_EQ(lineType, c.lineTypeChanges ? 4 : 1) << c.type;
        EXPECT_EQ(colour, c.othersChange ? 9 : 0) << c.type;
        EXPECT_EQ(width, c.othersChange ? 2 : 0) << c.type;
    }
}

struct Highlight : Views {
    std::vector<int> handles(int n)
    {
        std::vector<int> v;
        for (int i = 0; i < n; ++i)
            v.push_back(make());
        return v;
    }
    static int flags(int h)
    {
        int f = 0;
        edb_str_inq_disp_flags(h, &f);
        return f;
    }
};

TEST_F(Highlight, MarkingRulesByLevel)
{
    const int h = make();
    struct Step {
        int level;
        bool mark;
        int after;
    } steps[] = {
        {1, true, 32}, {3, true, 32 | 128}, {2, true, 64}, {0, true, 16}, {3, true, 16 | 128},
    };
    for (const Step& s : steps) {
        yr_hl_set_level(s.level);
        yr_hl_mark(h);
        EXPECT_EQ(flags(h) & 0xF0, s.after) << s.level;
    }
    EXPECT_EQ(yr_hl_set_level(7), 3);
    EXPECT_EQ(yr_hl_set_level(0), 3);
    EXPECT_EQ(yr_hl_level_test(h, 3), 128);
    EXPECT_EQ(yr_hl_level_test(h, 4), 0);
    // Levels enabled: unmarking clears only the current level.
    yr_hl_enable_levels(1);
    yr_hl_set_level(3);
    yr_hl_unmark(h);
    EXPECT_EQ(flags(h) & 0xF0, 16);
    yr_hl_enable_levels(0);
    yr_hl_unmark(h);
    EXPECT_EQ(flags(h) & 0xF0, 0);
}

TEST_F(Highlight, EchoListOverflowsAfter2048AndScanClearsAll)
{
    std::vector<int> hs = handles(YR_ECHO_LIST_MAX + 1);
    yr_highlight_ents_lev0(1, YR_ECHO_LIST_MAX, hs.data());
    EXPECT_EQ(yr_echo_count(), YR_ECHO_LIST_MAX);
    EXPECT_EQ(yr_echo_pending(), YR_ECHO_LIST_MAX);
    EXPECT_EQ(yr_echo_list()[YR_ECHO_LIST_MAX - 1], hs[YR_ECHO_LIST_MAX - 1]);
    // Adding one already highlighted does not append it again.
    yr_echo_add(1, hs.data());
    EXPECT_EQ(yr_echo_count(), YR_ECHO_LIST_MAX);
    yr_highlight_ents_lev0(1, 1, &hs.back());
    EXPECT_EQ(yr_echo_overflow(), 1);
    EXPECT_EQ(yr_echo_count(), 0);
    for (int h : hs)
        ASSERT_EQ(flags(h) & 0xF0, 16);
    std::vector<int> undrawn;
    static std::vector<int>* sink = nullptr;
    sink = &undrawn;
    yrDisplayHighlightHook = [](int, int on, int n, const int* h) {
        if (!on)
            sink->insert(sink->end(), h, h + n);
    };
    yr_echo_off_all();
    for (int h : hs)
        ASSERT_EQ(flags(h) & 0xF0, 0) << h;
    EXPECT_EQ(undrawn.size(), hs.size());
    EXPECT_EQ(yr_echo_overflow(), 0);
}

TEST_F(Highlight, RemovalKeepsOrderAndSkipsTheEchoEntity)
{
    std::vector<int> hs = handles(4);
    yr_hl_set_echo_entity(hs[3]);
    yr_echo_add(4, hs.data());
    EXPECT_EQ(yr_echo_count(), 3);
    EXPECT_EQ(flags(hs[3]) & 0xF0, 0);
    yr_echo_remove(1, &hs[1]);
    ASSERT_EQ(yr_echo_count(), 2);
    EXPECT_EQ(yr_echo_list()[0], hs[0]);
    EXPECT_EQ(yr_echo_list()[1], hs[2]);
    // With levels enabled, an entity still marked on level 3 stays listed.
    yr_hl_set_level(3);
    yr_echo_add(1, &hs[0]);
    yr_hl_set_level(0);
    yr_hl_enable_levels(1);
    yr_echo_remove(1, &hs[0]);
    EXPECT_EQ(flags(hs[0]) & 0xF0, 128);
    EXPECT_EQ(yr_echo_count(), 2);
}

TEST_F(Highlight, LevelThreeLeavesNoMarkAndModifiedStateIsKept)
{
    const int h = make();
    main.area.modifiedCount = 5;
    yrw_set_new_save(0);
    yr_highlight_ents_on_lev(1, 3, 1, &h);
    EXPECT_EQ(flags(h) & 0xF0, 0);
    yr_highlight_ents_on_lev(1, 1, 1, &h);
    EXPECT_EQ(flags(h) & 0xF0, 32);
    EXPECT_EQ(main.area.modifiedCount, 5);
}

TEST_F(Highlight, DrawAndEraseFollowTheOutputSwitch)
{
    static int calls = 0;
    calls = 0;
    yrDisplayDrawHook = [](int, int, const int*) {
        ++calls;
        return 0;
    };
    const int h = make();
    yr_view_set_output(0);
    EXPECT_EQ(yr_view_draw_ents(1, &h), 0);
    EXPECT_EQ(calls, 0);
    yr_view_set_output(1);
    yr_view_draw_ents(1, &h);
    EXPECT_EQ(calls, 4); // the four shown quarters
    // Redraw off while locked stays on.
    yr_view_redraw_mode(2);
    yr_view_redraw_mode(1);
    EXPECT_EQ(yr_view_redraw_mode_query(0), 1);
    yr_view_redraw_mode(3);
}

} // namespace

namespace {
TEST_F(Views, ResumedCaptureMarksEveryViewPending)
{
    EXPECT_EQ(yr_view_common().pending, 0);
    EXPECT_EQ(cpMarkAllViews(), 1);
    EXPECT_EQ(yr_view_common().pending, 0x1F);
    yrw_area_roles_clear();
    EXPECT_EQ(cpMarkAllViews(), 0);
}
} // namespace

namespace {
TEST_F(Views, MirrorKindsAndTheCustomPlane)
{
    yr_mirror_reset();
    const float kinds[3][12] = {{1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0},
                                {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0},
                                {0, 0, -1, 0, 1, 0, 1, 0, 0, 0, 0, 0}};
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(yr_mirror_classify(kinds[k]), k);
        yr_mirror_set_kind(k);
        EXPECT_EQ(yr_mirror_engine_kind(), k);
    }
    // Kind 3 captures the work plane once.
    const double plane[12] = {0, 1, 0, -1, 0, 0, 0, 0, 1, 5, 6, 7};
    yr_work_plane_set_matrix(plane);
    yr_mirror_set_kind(3);
    EXPECT_EQ(yr_mirror_engine_kind(), 3);
    EXPECT_EQ(gfxGetMirror()->plane[9], 5);
    const double moved[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 9, 9, 9};
    yr_work_plane_set_matrix(moved);
    yr_mirror_set_kind(3);
    EXPECT_EQ(gfxGetMirror()->plane[9], 5); // still the first capture
    yr_mirror_capture_work_plane();
    EXPECT_EQ(gfxGetMirror()->plane[9], 9);
    EXPECT_EQ(yr_view_common().mirror_matrix[9], 9);
    // A standard plane pushed clears the custom use; other kinds give zeros.
    yr_mirror_push(kinds[2]);
    EXPECT_EQ(yr_mirror_engine_kind(), 2);
    yr_mirror_set_kind(8);
    EXPECT_EQ(gfxGetMirror()->plane[0], 0);
    // The engine push hands each viewport its enable.
    yr_view_common().mirror_enable[1] = 1;
    int status = 0;
    yr_view_apply(1, 2, &status);
    EXPECT_EQ(gfxMirrorGetState(yr_view_common().vp_scene_id[1]), 1);
    EXPECT_EQ(gfxMirrorGetState(yr_view_common().vp_scene_id[0]), 0);
    yr_mirror_reset();
}
} // namespace

namespace {
struct Quad : Views {
    static inline int subscribed = 0;
    static inline int unsubscribed = 0;
    void SetUp() override
    {
        Views::SetUp();
        yrQuadServicesReset();
        subscribed = unsubscribed = 0;
        yrQuadServices().subscribe = [] { return long(++subscribed); };
        yrQuadServices().unsubscribe = [](long) { ++unsubscribed; };
        yrQuadServices().isLinked = [](int slot) { return slot == 1 ? 1 : 0; };
    }
    void TearDown() override
    {
        yrQuadServicesReset();
        Views::TearDown();
    }
};

TEST_F(Quad, NestingSubscribesOnceAndRestoresThePlane)
{
    // CONSTRAINED_VIEWS clear: counted, never subscribed.
    yr_quad_enter();
    yr_quad_leave();
    EXPECT_EQ(subscribed, 0);
    ASSERT_EQ(yrp_set_giv(yrp_code_by_name("EP_CONSTRAINED_VIEWS"), 1), 0);
    const double start[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 3};
    yr_work_plane_set_matrix(start);
    yr_quad_enter();
    yr_quad_enter();
    yr_quad_leave();
    EXPECT_EQ(subscribed, 1);
    EXPECT_EQ(unsubscribed, 0); // still one open enter
    // Entering the linked viewport 2 takes its plane, through the kept origin.
    const double linked[12] = {0, 1, 0, 0, 0, 1, 1, 0, 0, 10, 20, 30};
    std::copy(linked, linked + 12, yr_view_common().v_orient_matrix[1]);
    yr_quad_view().keepOrigin = true;
    yr_quad_view().origin[0] = 4;
    yr_quad_enter_view(2);
    EXPECT_DOUBLE_EQ(yr_view_common().work_plane[9], 4);
    EXPECT_DOUBLE_EQ(yr_view_common().work_plane[10], 20);
    double active[12];
    yr_work_plane_get_matrix(active);
    EXPECT_DOUBLE_EQ(active[11], 3); // the saved plane while quad mode lasts
    // Any other viewport puts the saved plane back.
    yr_quad_enter_view(3);
    EXPECT_DOUBLE_EQ(yr_view_common().work_plane[9], 0);
    yr_quad_enter_view(2);
    yr_quad_leave();
    EXPECT_EQ(unsubscribed, 1);
    EXPECT_DOUBLE_EQ(yr_view_common().work_plane[11], 3);
    EXPECT_DOUBLE_EQ(yr_view_common().work_plane[9], 0);
}
} // namespace

namespace {
TEST_F(Highlight, RedrawsGoToShownViewportsOfAModel)
{
    static std::vector<std::string> seen;
    seen.clear();
    yrPreviewEventHook = [](const char* name, int v) { seen.push_back(std::string(name) + " " + std::to_string(v)); };
    yrDisplayRedrawHook = [](int v) { seen.push_back("redraw " + std::to_string(v)); };
    eco3_display_viewports();
    EXPECT_EQ(seen, (std::vector<std::string>{"InitGlobalRedraw 0", "redraw 1", "redraw 2", "redraw 3", "redraw 4"}));
    seen.clear();
    yr_view_display(5); // hidden
    yr_view_display(2);
    eph_set_output(0);
    yr_view_display(3); // no engine output
    eph_set_output(1);
    EXPECT_EQ(seen, (std::vector<std::string>{"InitGlobalRedraw 2", "redraw 2"}));
    seen.clear();
    main.area.kind = 1; // a drawing: nothing
    eco3_display_viewports();
    EXPECT_TRUE(seen.empty());
    main.area.kind = 0;
    yrPreviewEventHook = nullptr;
    yrDisplayRedrawHook = nullptr;
}
} // namespace

namespace {
TEST_F(Views, HardwareResetRestoresRenderModesAndHonoursTheLock)
{
    YrViewCommon& vc = yr_view_common();
    vc.vp_render_mode[1] = 5;
    const double clip[4] = {1, 0, 0, 2};
    for (bool locked : {true, false}) {
        eph_viewport_set_clip_plane(vc.vp_scene_id[1], clip);
        eph_set_hardware_display(0);
        eph_hardware_lock(locked);
        yr_view_reset_hardware_display();
        EXPECT_EQ(eph_inq_hardware_display(), 1);
        EXPECT_EQ(eph_hardware_locked(), 0);
        EXPECT_EQ(eph_viewport_render_mode(vc.vp_scene_id[1]), 5);
        EXPECT_EQ(eph_viewport_render_mode(vc.vp_scene_id[0]), 1);
        EXPECT_EQ(eph_viewport_clip_plane(vc.vp_scene_id[1])[0], locked ? 1 : 0) << locked;
    }
}
} // namespace

namespace {
struct Repaint : Highlight {
    static inline std::vector<std::pair<int, std::vector<float>>> painted;
    static inline const yrw_area_s* measuredIn = nullptr;
    void SetUp() override
    {
        Highlight::SetUp();
        painted.clear();
        yrDisplayRepaintHook = [](int v, const float* r) { painted.push_back({v, {r[0], r[1], r[2], r[3]}}); };
        yrDisplayEntityBoxHook = [](int, int handle, float* box) {
            measuredIn = yrw_area_inquire();
            const float empty[6] = {1, 0, 1, 0, 1, 0};
            const float unit[6] = {0, 1, 0, 2, 0, 3};
            std::copy(handle == 99 ? empty : unit, (handle == 99 ? empty : unit) + 6, box);
            return 0;
        };
    }
    void TearDown() override
    {
        yrDisplayRepaintHook = nullptr;
        yrDisplayEntityBoxHook = nullptr;
        assyTempEntPlacementHook = nullptr;
        Highlight::TearDown();
    }
};

TEST_F(Repaint, EntityRegionsInShownViewportsAndComponentPlacement)
{
    const int h = make();
    yr_view_repaint_ent(h);
    ASSERT_EQ(painted.size(), 4u);
    EXPECT_EQ(painted[3].first, 4);
    EXPECT_EQ(painted[0].second, (std::vector<float>{0, 1, 0, 2}));
    painted.clear();
    yr_view_repaint_ent(99); // an empty box repaints nothing
    EXPECT_TRUE(painted.empty());
    yr_view_common().single_view = 1;
    yr_view_repaint_ent(h);
    ASSERT_EQ(painted.size(), 1u);
    EXPECT_EQ(painted[0].first, 1);
    yr_view_common().single_view = 0;

    // A component's entity: measured in its own area, moved by the placement.
    TestArea leafArea;
    TestAssyTemp assy;
    const int temp = makeLeafTemp(leafArea, assy, 41);
    assyTempEntPlacementHook = [](const AssyTempEnt*, double m[16]) {
        const double shift[16] = {1, 0, 0, 10, 0, 1, 0, 20, 0, 0, 1, 0, 0, 0, 0, 1};
        std::copy(shift, shift + 16, m);
        return 0;
    };
    painted.clear();
    yr_view_repaint_ent(temp);
    ASSERT_EQ(painted.size(), 4u);
    EXPECT_EQ(measuredIn, &leafArea.area);
    EXPECT_EQ(yrw_area_inquire(), &main.area);
    EXPECT_EQ(painted[0].second, (std::vector<float>{10, 11, 20, 22}));
}
} // namespace

namespace {
TEST(SharedPointers, PairCopiesAndReleasesBothUses)
{
    Pt3d* a = new Pt3d(1, 2, 3);
    Pt3d* b = new Pt3d(4, 5, 6);
    GkSmartPtr<Pt3d> keepA(a), keepB(b);
    {
        GkSmartPtrPair<Pt3d, Pt3d> pair{a, b};
        EXPECT_EQ(a->getUsedCount(), 2);
        {
            GkSmartPtrPair<Pt3d, Pt3d> copy = pair;
            EXPECT_EQ(a->getUsedCount(), 3);
            EXPECT_EQ(b->getUsedCount(), 3);
            copy.first = copy.first; // the held object again: no change
            EXPECT_EQ(a->getUsedCount(), 3);
            copy.second = a; // from a plain pointer: b lets go, a is taken
            EXPECT_EQ(a->getUsedCount(), 4);
            EXPECT_EQ(b->getUsedCount(), 2);
        }
        EXPECT_EQ(a->getUsedCount(), 2);
    }
    EXPECT_EQ(a->getUsedCount(), 1);
    EXPECT_EQ(b->getUsedCount(), 1);
}
} // namespace

namespace {
TEST_F(Highlight, TemporaryEntitiesCarryTheirOwnFlag)
{
    TestArea leafArea;
    TestAssyTemp assy;
    const int temp = makeLeafTemp(leafArea, assy, 41);
    yr_echo_add(1, &temp);
    EXPECT_TRUE(yr_hl_temp_highlighted(temp));
    ASSERT_EQ(yr_echo_count(), 1);
    EXPECT_EQ(flags(temp) & 0xF0, 16);
    yr_echo_remove(1, &temp);
    EXPECT_FALSE(yr_hl_temp_highlighted(temp));
    EXPECT_EQ(yr_echo_count(), 0);
}
} // namespace
