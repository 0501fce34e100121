#include "ui/views/view_data.h"

#include "ui/views/mirror.h"
#include "ui/views/view_params.h"
#include "ui/views/work_plane.h"

#include "exchange/workareas/work_area.h"
#include "model/params/yrp_services.h"
#include "scenelib/scene_views.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>

namespace {

std::map<const yrw_area_s*, YrViewCommon> gBlocks;
YrViewCommon gNoArea;
bool gNoAreaReady = false;
int gVita = 0;
int gEngineIds[5] = {-1, -1, -1, -1, -1};
float gFitWidth[5] = {};
float gFitHeight[5] = {};

constexpr float kC = 0.57735002f;

void set3(float v[3], float x, float y, float z)
{
    v[0] = x;
    v[1] = y;
    v[2] = z;
}

void copy3(float d[3], const float s[3])
{
    std::memcpy(d, s, 3 * sizeof(float));
}

void normalise3(float v[3])
{
    const double l = std::sqrt(double(v[0]) * v[0] + double(v[1]) * v[1] + double(v[2]) * v[2]);
    if (l > 0)
        for (int i = 0; i < 3; ++i)
            v[i] = float(v[i] / l);
}

// The standard normal and up vector of slot s (0-4; 4 as 0).
void standardView(int s, float n[3], float u[3])
{
    switch (s) {
    case 1: SETN1(n); SETU1(u); break;
    case 2: SETN2(n); SETU2(u); break;
    case 3: SETN3(n); SETU3(u); break;
    default: SETN0(n); SETU0(u); break;
    }
    if (s == 3) {
        normalise3(n);
        normalise3(u);
    }
}

enum class Column { Drawing, Usa, Vita, Plain };

Column column()
{
    if (yrw_area_inquire() && viewInDrawing())
        return Column::Drawing;
    if (viewIntParam("VIEW_USA"))
        return Column::Usa;
    if (gVita)
        return Column::Vita;
    return Column::Plain;
}

void initialise(YrViewCommon& vc)
{
    vc = YrViewCommon{};
    for (int s = 0; s < 5; ++s) {
        const float b[6] = {s == 0 || s == 2 ? 0.0f : 0.5f, s == 0 || s == 2 ? 0.5f : 1.0f,
                            s < 2 ? 0.5f : 0.0f, s < 2 ? 1.0f : 0.5f, 0.0f, 1.0f};
        std::memcpy(vc.vp_bounds[s], b, sizeof b);
    }
    const float whole[6] = {0.003f, 0.997f, 0.003f, 0.997f, 0, 1};
    std::memcpy(vc.vp_bounds[4], whole, sizeof whole);
    for (int s = 0; s < 5; ++s)
        yr_view_init_slot(s);
}

// The window pair in increasing order, widened when it is (nearly) empty.
void orderedPair(float& lo, float& hi)
{
    if (lo > hi)
        std::swap(lo, hi);
    if (hi - lo < 0.00001f) {
        hi = float(hi + (std::fabs(hi) + 1.0f) * 0.00001f);
        lo = float(lo - (std::fabs(lo) + 1.0f) * 0.00001f);
    }
}

void pushWindow(int engine, const float window[4])
{
    float w[4];
    std::memcpy(w, window, sizeof w);
    orderedPair(w[0], w[1]);
    orderedPair(w[2], w[3]);
    eph_view_set_window(engine, w);
}

// The window of width and height (wn, hn) about the centre of w.
void recentre(float w[4], double wn, double hn)
{
    const double cu = (double(w[0]) + w[1]) / 2, cv = (double(w[2]) + w[3]) / 2;
    w[0] = float(cu - wn / 2);
    w[1] = float(cu + wn / 2);
    w[2] = float(cv - hn / 2);
    w[3] = float(cv + hn / 2);
}

void perspectiveSquare(const YrViewCommon& vc, int s, double field, double distance, float w[4])
{
    if (vc.v_proj[s] != 1)
        return;
    const double ww = std::fabs(double(w[1]) - w[0]), hh = std::fabs(double(w[3]) - w[2]);
    const double big = std::max(ww, hh);
    if (big <= 0)
        return;
    const double t = std::tan(field / 2) * std::fabs(distance) * std::min(ww, hh) / big;
    w[0] = float(-t);
    w[1] = float(t);
    w[2] = float(-t);
    w[3] = float(t);
}

// keep_window 0: the shorter window side becomes the shorter screen side.
void fitKeep0(float w[4], double W, double H)
{
    const double ww = double(w[1]) - w[0], hh = double(w[3]) - w[2];
    const double m = std::min(W, H), d = std::min(ww, hh);
    if (d <= 0)
        return; // a collapsed window has no proportion to keep
    recentre(w, W / m * d, H / m * d);
}

} // namespace

YrViewCommon& yr_view_common()
{
    const yrw_area_s* area = yrw_area_inquire();
    if (!area) {
        if (!gNoAreaReady) {
            gNoAreaReady = true;
            initialise(gNoArea);
        }
        return gNoArea;
    }
    auto it = gBlocks.find(area);
    if (it == gBlocks.end()) {
        it = gBlocks.emplace(area, YrViewCommon{}).first;
        initialise(it->second);
    }
    return it->second;
}

void yr_view_common_forget_all()
{
    gBlocks.clear();
    gNoAreaReady = false;
    gVita = 0;
    std::fill(std::begin(gEngineIds), std::end(gEngineIds), -1);
}

void yr_view_set_vita(int on)
{
    gVita = on != 0;
}

void SETN0(float n[3])
{
    if (column() == Column::Vita)
        set3(n, 0, -1, 0);
    else
        set3(n, 0, 0, 1);
}

void SETU0(float u[3])
{
    if (column() == Column::Vita)
        set3(u, 0, 0, 1);
    else
        set3(u, 0, 1, 0);
}

void SETN1(float n[3])
{
    switch (column()) {
    case Column::Drawing: set3(n, 0, 0, 1); break;
    case Column::Usa: set3(n, kC, -kC, kC); break;
    default: set3(n, -1, 0, 0); break;
    }
}

void SETU1(float u[3])
{
    switch (column()) {
    case Column::Drawing:
    case Column::Plain: set3(u, 0, 1, 0); break;
    case Column::Usa: set3(u, -0.40824801f, 0.40824801f, 0.81649703f); break;
    case Column::Vita: set3(u, 0, 0, 1); break;
    }
}

void SETN2(float n[3])
{
    switch (column()) {
    case Column::Drawing:
    case Column::Vita: set3(n, 0, 0, 1); break;
    case Column::Usa: set3(n, 0, -1, 0); break;
    case Column::Plain: set3(n, 0, 1, 0); break;
    }
}

void SETU2(float u[3])
{
    switch (column()) {
    case Column::Drawing:
    case Column::Vita: set3(u, 0, 1, 0); break;
    case Column::Usa: set3(u, 0, 0, 1); break;
    case Column::Plain: set3(u, 0, 0, -1); break;
    }
}

void SETN3(float n[3])
{
    switch (column()) {
    case Column::Drawing: set3(n, 0, 0, 1); break;
    case Column::Usa: set3(n, 1, 0, 0); break;
    case Column::Vita: set3(n, 0.50055599f, -0.75111097f, 0.43333301f); break;
    case Column::Plain: set3(n, 0.50055599f, 0.43333301f, 0.75111097f); break;
    }
}

void SETU3(float u[3])
{
    switch (column()) {
    case Column::Drawing: set3(u, 0, 1, 0); break;
    case Column::Usa: set3(u, 0, 0, 1); break;
    case Column::Vita: set3(u, 0, 0.5f, 0.86666697f); break;
    case Column::Plain: set3(u, 0, 0.86666697f, -0.5f); break;
    }
}

int yr_view_slot_of(int viewport)
{
    if (viewport < 1 || viewport > 5)
        return -1;
    const int slot = yr_view_common().vp_slot[viewport - 1];
    return slot >= 1 && slot <= 5 ? slot - 1 : -1;
}

int eco3_viewport_raster_bounds(int viewport, int* x, int* y, int* width, int* height)
{
    const int s = yr_view_slot_of(viewport);
    if (s < 0)
        return 1;
    YrViewCommon& vc = yr_view_common();
    if (!vc.vp_active[s])
        return 1;
    float b[6];
    if (eph_viewport_get_bounds(vc.vp_scene_id[s], b) != 0)
        return 1;
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    if (eph_coord_ldc_to_bitmap(b[0], b[2], &x1, &y1) != 0 || eph_coord_ldc_to_bitmap(b[1], b[3], &x2, &y2) != 0)
        return 1;
    if (x)
        *x = x1;
    if (y)
        *y = y1;
    if (width)
        *width = x2 - x1 + 1;
    if (height)
        *height = y2 - y1 + 1;
    return 0;
}

int eco3_current_viewport_raster_bounds(int* x, int* y, int* width, int* height)
{
    return eco3_viewport_raster_bounds(yr_view_common().vp_current, x, y, width, height);
}

void yr_view_at_point(const float point[2], int* viewport, int* found)
{
    YrViewCommon& vc = yr_view_common();
    int vp = 1, hit = 0;
    if (vc.single_view) {
        vp = vc.vp_current;
        hit = 1;
    } else {
        for (int v = 1; v <= 4 && !hit; ++v) {
            const int s = yr_view_slot_of(v);
            if (s < 0 || !vc.vp_active[s])
                continue;
            const float* b = vc.vp_bounds[s];
            if (point[0] > b[0] && point[0] < b[1] && point[1] > b[2] && point[1] < b[3]) {
                vp = v;
                hit = 1;
            }
        }
    }
    if (viewport)
        *viewport = vp;
    if (found)
        *found = hit;
}

int yr_view_get_data(int viewport, int which, YR_VIEW_SAVE* r)
{
    const int s = yr_view_slot_of(viewport);
    if (s < 0 || !r)
        return 0;
    const YrViewCommon& vc = yr_view_common();
    const int e = which ? s + 5 : s;
    copy3(r->v_ref_pnt, vc.v_ref_pnt[e]);
    copy3(r->v_up, vc.v_up[e]);
    copy3(r->v_normal, vc.v_normal[e]);
    std::memcpy(r->v_window, vc.v_window[s][which ? 1 : 0], sizeof r->v_window);
    r->v_dist = which ? vc.v_dist_saved[s] : vc.v_dist[s];
    r->v_field = which ? vc.v_field_saved[s] : vc.v_field[s];
    r->v_h_dist = which ? vc.v_h_dist_saved[s] : vc.v_h_dist[s];
    r->v_y_dist = vc.v_y_dist[s];
    r->v_proj = which ? vc.v_proj_saved[s] : vc.v_proj[s];
    r->v_orient = which ? vc.v_orient_saved[s] : vc.v_orient[s];
    return 0;
}

int yr_restore_view_data(int viewport, int which, const YR_VIEW_SAVE* r)
{
    const int s = yr_view_slot_of(viewport);
    if (s < 0 || !r) {
        std::printf("yr_restore_view_data:  vista errata (%d)\n", viewport);
        return 0;
    }
    YrViewCommon& vc = yr_view_common();
    const int e = which ? s + 5 : s;
    copy3(vc.v_ref_pnt[e], r->v_ref_pnt);
    copy3(vc.v_up[e], r->v_up);
    copy3(vc.v_normal[e], r->v_normal);
    std::memcpy(vc.v_window[s][which ? 1 : 0], r->v_window, sizeof r->v_window);
    (which ? vc.v_dist_saved : vc.v_dist)[s] = r->v_dist;
    (which ? vc.v_field_saved : vc.v_field)[s] = r->v_field;
    (which ? vc.v_h_dist_saved : vc.v_h_dist)[s] = r->v_h_dist;
    (which ? vc.v_proj_saved : vc.v_proj)[s] = short(r->v_proj);
    (which ? vc.v_orient_saved : vc.v_orient)[s] = r->v_orient;
    if (!which) {
        vc.v_y_dist[s] = r->v_y_dist;
        yr_view_update_frame(viewport);
        yr_view_refit();
    }
    return 0;
}

int yr_view_save_previous(int viewport)
{
    const int s = yr_view_slot_of(viewport);
    if (s < 0)
        return 0;
    YrViewCommon& vc = yr_view_common();
    copy3(vc.v_ref_pnt[s + 5], vc.v_ref_pnt[s]);
    copy3(vc.v_normal[s + 5], vc.v_normal[s]);
    copy3(vc.v_up[s + 5], vc.v_up[s]);
    std::memcpy(vc.v_window[s][1], vc.v_window[s][0], sizeof vc.v_window[s][0]);
    vc.v_dist_saved[s] = vc.v_dist[s];
    vc.v_field_saved[s] = vc.v_field[s];
    vc.v_h_dist_saved[s] = vc.v_h_dist[s];
    vc.v_proj_saved[s] = vc.v_proj[s];
    vc.v_orient_saved[s] = vc.v_orient[s];
    return 0;
}

int yr_view_swap_previous(int viewport)
{
    const int s = yr_view_slot_of(viewport);
    if (s < 0)
        return 0;
    YrViewCommon& vc = yr_view_common();
    for (int i = 0; i < 3; ++i) {
        std::swap(vc.v_ref_pnt[s][i], vc.v_ref_pnt[s + 5][i]);
        std::swap(vc.v_normal[s][i], vc.v_normal[s + 5][i]);
        std::swap(vc.v_up[s][i], vc.v_up[s + 5][i]);
    }
    for (int i = 0; i < 4; ++i)
        std::swap(vc.v_window[s][0][i], vc.v_window[s][1][i]);
    std::swap(vc.v_dist[s], vc.v_dist_saved[s]);
    std::swap(vc.v_field[s], vc.v_field_saved[s]);
    std::swap(vc.v_h_dist[s], vc.v_h_dist_saved[s]);
    std::swap(vc.v_proj[s], vc.v_proj_saved[s]);
    std::swap(vc.v_orient[s], vc.v_orient_saved[s]);
    yr_view_refit();
    yr_view_update_frame(viewport);
    int status = 0;
    yr_view_apply(s + 1, s + 1, &status);
    return 0;
}

int yr_view_copy(int source, int target)
{
    const int a = yr_view_slot_of(source), b = yr_view_slot_of(target);
    if (a < 0 || b < 0)
        return 0;
    yr_view_save_previous(target);
    YrViewCommon& vc = yr_view_common();
    copy3(vc.v_ref_pnt[b], vc.v_ref_pnt[a]);
    copy3(vc.v_up[b], vc.v_up[a]);
    copy3(vc.v_normal[b], vc.v_normal[a]);
    std::memcpy(vc.v_window[b][0], vc.v_window[a][0], sizeof vc.v_window[a][0]);
    std::memcpy(vc.v_frame[b], vc.v_frame[a], sizeof vc.v_frame[a]);
    vc.v_dist[b] = vc.v_dist[a];
    vc.v_field[b] = vc.v_field[a];
    vc.v_h_dist[b] = vc.v_h_dist[a];
    vc.v_y_dist[b] = vc.v_y_dist[a];
    vc.v_proj[b] = vc.v_proj[a];
    vc.v_orient[b] = vc.v_orient[a];
    yr_view_refit();
    int status = 0;
    yr_view_apply(b + 1, b + 1, &status);
    return 0;
}

int yr_view_copy_slot(int a, int b)
{
    if (a == b || a < 0 || a > 4 || b < 0 || b > 4)
        return 0;
    YrViewCommon& vc = yr_view_common();
    vc.v_dist[b] = vc.v_dist[a];
    vc.v_y_dist[b] = vc.v_y_dist[a];
    vc.v_h_dist[b] = vc.v_h_dist[a];
    vc.v_field[b] = vc.v_field[a];
    for (int k : {0, 5}) {
        copy3(vc.v_ref_pnt[b + k], vc.v_ref_pnt[a + k]);
        copy3(vc.v_normal[b + k], vc.v_normal[a + k]);
        copy3(vc.v_up[b + k], vc.v_up[a + k]);
    }
    vc.v_proj[b] = vc.v_proj[a];
    return 0;
}

void yr_view_print(const YR_VIEW_SAVE* r)
{
    if (!r)
        return;
    std::printf("YR_VIEW_SAVE:\n");
    std::printf(" v_ref_pnt= %f %f %f\n", r->v_ref_pnt[0], r->v_ref_pnt[1], r->v_ref_pnt[2]);
    std::printf(" v_up     = %f %f %f\n", r->v_up[0], r->v_up[1], r->v_up[2]);
    std::printf(" v_normal = %f %f %f\n", r->v_normal[0], r->v_normal[1], r->v_normal[2]);
    std::printf(" v_window = %f %f %f %f\n", r->v_window[0], r->v_window[1], r->v_window[2], r->v_window[3]);
    std::printf(" v_dist = %f, v_field = %f, v_h_dist = %f, v_y_dist = %f, v_proj = %s\n", r->v_dist, r->v_field,
                r->v_h_dist, r->v_y_dist, r->v_proj ? "eph_perspective" : "eph_orthographic");
}

bool yr_view_data_equal(const YR_VIEW_SAVE* a, const YR_VIEW_SAVE* b, double t)
{
    const auto near = [t](double x, double y) { return std::fabs(x - y) < t; };
    for (int i = 0; i < 3; ++i)
        if (!near(a->v_up[i], b->v_up[i]) || !near(a->v_normal[i], b->v_normal[i]))
            return false;
    for (int i = 0; i < 3; ++i)
        if (!near(a->v_ref_pnt[i], b->v_ref_pnt[i]))
            return false;
    for (int i = 0; i < 4; ++i)
        if (!near(a->v_window[i], b->v_window[i]))
            return false;
    return near(a->v_dist, b->v_dist) && near(a->v_field, b->v_field) && near(a->v_h_dist, b->v_h_dist) &&
           near(a->v_y_dist, b->v_y_dist) && a->v_proj == b->v_proj && a->v_orient == b->v_orient;
}

bool yr_view_is_work_plane_view(int viewport)
{
    const int s = yr_view_slot_of(viewport);
    if (s < 0)
        return false;
    const YrViewCommon& vc = yr_view_common();
    double m[12];
    yr_work_plane_get_matrix(m);
    for (int i = 0; i < 3; ++i)
        if (std::fabs(vc.v_up[s][i] - m[3 + i]) >= 0.001 || std::fabs(vc.v_normal[s][i] - m[6 + i]) >= 0.001)
            return false;
    return true;
}

void yr_view_init_slot(int s)
{
    if (s < 0 || s > 4)
        return;
    YrViewCommon& vc = yr_view_common();
    set3(vc.v_ref_pnt[s], 0, 0, 0);
    set3(vc.v_ref_pnt[s + 5], 0, 0, 0);
    standardView(s, vc.v_normal[s], vc.v_up[s]);
    copy3(vc.v_normal[s + 5], vc.v_normal[s]);
    copy3(vc.v_up[s + 5], vc.v_up[s]);
    for (int i = 0; i < 3; ++i)
        vc.v_target[s][i] = vc.v_ref_pnt[s][i] - vc.v_normal[s][i];
    vc.v_h_dist[s] = vc.v_h_dist_saved[s] = 1000000.0f;
    vc.v_y_dist[s] = -1000000.0f;
    vc.v_dist[s] = vc.v_dist_saved[s] = 0;
    vc.v_field[s] = vc.v_field_saved[s] = 0.5994664118222;
    vc.v_proj[s] = vc.v_proj_saved[s] = 0;
    vc.vp_bg_color[s] = vc.vp_border_color[s] = 0;
    vc.foreign[s][0] = vc.foreign[s][1] = vc.foreign[s][2] = 0;
    vc.vp_slot[s] = short(s + 1);
    vc.vp_scene_id[s] = short(s);
    yr_view_update_frame(s + 1);
    const double d = viewDoubleParam("VIEW_SIZE");
    const float D = float(d > 0 ? d : 100.0);
    const float w[4] = {-D, D, -D, D};
    std::memcpy(vc.v_window[s][0], w, sizeof w);
    std::memcpy(vc.v_window[s][1], w, sizeof w);
    if (yrw_area_inquire() && viewInDrawing())
        vc.vp_render_mode[s] = 0;
    else if (yr_view_slot_of(vc.vp_current) == s)
        vc.vp_render_mode[s] = 1;
    else
        vc.vp_render_mode[s] = short(viewIntParam("HARDWARE_WIREFRAME") ? 6 : 0);
    vc.v_orient[s] = vc.v_orient_saved[s] = 0;
    yr_frame_identity(vc.v_orient_matrix[s]);
    vc.v_shrink_on[s] = 0;
    vc.v_shrink_x[s] = vc.v_shrink_y[s] = 1.0;
}

void yr_view_reset_all()
{
    if (yrw_area_inquire() && viewInDrawing())
        return;
    YrViewCommon& vc = yr_view_common();
    const int wasSingle = vc.single_view;
    vc.single_view = 0;
    for (auto& p : vc.v_ref_pnt)
        set3(p, 0, 0, 0);
    const double d = viewDoubleParam("VIEW_SIZE");
    const float D = float(d > 0 ? d : 100.0);
    for (int s = 0; s < 5; ++s) {
        standardView(s, vc.v_normal[s], vc.v_up[s]);
        copy3(vc.v_normal[s + 5], vc.v_normal[s]);
        copy3(vc.v_up[s + 5], vc.v_up[s]);
        vc.v_h_dist[s] = vc.v_h_dist_saved[s] = 1000000.0f;
        vc.v_y_dist[s] = -1000000.0f;
        vc.v_dist[s] = vc.v_dist_saved[s] = 0;
        vc.v_proj[s] = vc.v_proj_saved[s] = 0;
        yr_view_update_frame(s + 1);
        const float w[4] = {-D, D, -D, D};
        std::memcpy(vc.v_window[s][0], w, sizeof w);
        std::memcpy(vc.v_window[s][1], w, sizeof w);
    }
    int status = 0;
    yr_view_apply(1, 4, &status);
    if (wasSingle) {
        vc.single_view = 1;
        const int s = yr_view_slot_of(vc.vp_current);
        if (s >= 0) {
            const float b[6] = {0.003f, 0.997f, 0.003f, 0.997f, 0, 1};
            std::memcpy(vc.vp_bounds[s], b, sizeof b);
            eph_viewport_set_bounds(vc.vp_scene_id[s], b);
        }
        yr_view_refit();
    }
}

void yr_view_update_frame(int viewport)
{
    const int s = yr_view_slot_of(viewport);
    if (s < 0)
        return;
    YrViewCommon& vc = yr_view_common();
    const float* n = vc.v_normal[s];
    const float* up = vc.v_up[s];
    double u[3] = {double(up[1]) * n[2] - double(up[2]) * n[1], double(up[2]) * n[0] - double(up[0]) * n[2],
                   double(up[0]) * n[1] - double(up[1]) * n[0]};
    const double l = std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]);
    if (l > 0)
        for (double& c : u)
            c /= l;
    for (int r = 0; r < 3; ++r) {
        vc.v_frame[s][r][0] = float(u[r]);
        vc.v_frame[s][r][1] = up[r];
        vc.v_frame[s][r][2] = n[r];
    }
    copy3(vc.v_frame[s][3], vc.v_ref_pnt[s]);
}

int yr_view_create_viewports()
{
    YrViewCommon& vc = yr_view_common();
    int failures = 0;
    for (int s = 0; s < 5; ++s) {
        int id = -1;
        if (eph_viewport_create(vc.vp_bounds[s], &id) != 0) {
            ++failures;
            continue;
        }
        vc.vp_scene_id[s] = short(id);
        gEngineIds[s] = id;
    }
    return failures ? 1 : 0;
}

const int* yr_view_engine_ids()
{
    return gEngineIds;
}

void yr_view_apply(int first, int last, int* status)
{
    YrViewCommon& vc = yr_view_common();
    if (first < 1 || first > last || last > vc.vp_count) {
        if (status)
            *status = 1;
        return;
    }
    if (status)
        *status = 0;
    const int g1 = viewIntParam("G_1VPID");
    for (int slot = first; slot <= last; ++slot) {
        const int s = slot - 1;
        const int e = vc.vp_scene_id[s];
        eph_viewport_set_bg_color(e, vc.vp_bg_color[s], 1.0f);
        eph_viewport_set_visibility(e, 0, 511, slot <= 4 ? 1 << (slot - 1) : 15);
        pushWindow(e, vc.v_window[s][0]);
        eph_view_set_reference_point(e, vc.v_ref_pnt[s]);
        eph_view_set_view_plane_normal(e, vc.v_normal[s]);
        eph_view_set_up_vector(e, vc.v_up[s]);
        eph_view_set_orientation(e, vc.v_orient[s]);
        if (vc.v_shrink_on[s])
            eph_view_set_scale(e, float(vc.v_shrink_x[s]), float(vc.v_shrink_y[s]));
        else
            eph_view_set_scale(e, 1.0f, 1.0f);
        if (vc.v_proj[s] == 1) {
            eph_view_set_hither_yon_view_distance(e, vc.v_h_dist[s], vc.v_y_dist[s], vc.v_dist[s]);
            eph_view_set_view_field(e, vc.v_field[s]);
            eph_view_set_projection_type(e, 1);
        } else {
            eph_view_set_projection_type(e, vc.v_proj[s]);
            eph_view_set_hither_yon_view_distance(e, vc.v_h_dist[s], vc.v_y_dist[s], vc.v_dist[s]);
            eph_view_set_view_field(e, vc.v_field[s]);
        }
        if (slot == g1)
            viewSetIntParam("VC_PROJ", vc.v_proj[s]);
        // The false mirror follows the work area.
        gfxMirrorSetState(e, vc.mirror_enable[s]);
        EphMirror* mirror = gfxGetMirror();
        mirror->shown = vc.mirror_shown;
        mirror->sizeX = vc.mirror_size_x;
        mirror->sizeY = vc.mirror_size_y;
        mirror->wireColor = vc.mirror_wire_color;
        mirror->mode = vc.mirror_mode;
        std::memcpy(mirror->plane, vc.mirror_matrix, sizeof mirror->plane);
    }
    yr_view_refit();
    yr_view_set_borders();
}

void yr_view_fit_windows(int keep)
{
    YrViewCommon& vc = yr_view_common();
    for (int v = 1; v <= vc.vp_count && v <= 5; ++v) {
        const int s = yr_view_slot_of(v);
        if (s < 0 || !vc.vp_active[s])
            continue;
        const float* b = vc.vp_bounds[s];
        int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        if (eph_coord_ldc_to_bitmap(b[0], b[2], &x1, &y1) != 0 || eph_coord_ldc_to_bitmap(b[1], b[3], &x2, &y2) != 0)
            continue;
        const double W = std::abs(x2 - x1), H = std::abs(y2 - y1);
        gFitWidth[s] = b[1] - b[0];
        gFitHeight[s] = b[3] - b[2];
        if (W == 0 || H == 0)
            continue;
        float* w = vc.v_window[s][0];
        const double ww = double(w[1]) - w[0], hh = double(w[3]) - w[2];
        if (!keep) {
            fitKeep0(w, W, H);
        } else if (ww > 0 && hh > 0) {
            const double r = W / H;
            if ((1 / (r * r) + 1) * ww * ww <= (r * r + 1) * hh * hh)
                recentre(w, r * hh, hh);
            else
                recentre(w, ww, ww / r);
        }
        perspectiveSquare(vc, s, vc.v_field[s], vc.v_dist[s], w);
        pushWindow(vc.vp_scene_id[s], w);
        float* saved = vc.v_window[s][1];
        fitKeep0(saved, W, H);
        perspectiveSquare(vc, s, vc.v_field_saved[s], vc.v_dist_saved[s], saved);
    }
}

void yr_view_refit()
{
    yr_view_fit_windows(0);
}

const float* yr_view_fit_widths()
{
    return gFitWidth;
}

const float* yr_view_fit_heights()
{
    return gFitHeight;
}

void yr_view_select(int viewport)
{
    YrViewCommon& vc = yr_view_common();
    const int s = yr_view_slot_of(viewport);
    if (vc.single_view || s < 0)
        return;
    vc.vp_current = short(viewport);
    viewSetIntParam("G_1VPID", viewport);
    viewSetIntParam("VC_PROJ", vc.v_proj[s]);
    eph_view_set_view_field(vc.vp_scene_id[s], vc.v_field[s]);
    yr_view_refit();
    const EphMirror* mirror = gfxGetMirror();
    viewSetIntParam("FALSE_MIRROR", yr_mirror_engine_kind());
    viewSetIntParam("FALSE_MIRROR_SHOW", mirror->shown);
    viewSetIntParam("FALSE_MIRROR_SIZE_X", mirror->sizeX);
    viewSetIntParam("FALSE_MIRROR_SIZE_Y", mirror->sizeY);
    viewSetIntParam("FALSE_MIRROR_VISMODE", mirror->mode);
    viewSetIntParam("FALSE_MIRROR_ENABLE", gfxMirrorGetState(vc.vp_scene_id[s]));
    viewSetIntParam("FALSE_MIRROR_WIRE_COLOR", mirror->wireColor);
    yr_view_set_borders();
}

void yr_view_set_borders()
{
    YrViewCommon& vc = yr_view_common();
    for (int v = 1; v <= 4; ++v) {
        const int s = yr_view_slot_of(v);
        if (s < 0)
            continue;
        vc.vp_border_color[s] = short(v == vc.vp_current ? 4 : 0);
        eph_viewport_set_border_color(vc.vp_scene_id[s], vc.vp_border_color[s]);
    }
}

void yr_view_reset_hardware_display()
{
    eph_set_hardware_display(1);
    const bool locked = eph_hardware_locked() != 0;
    if (!locked) {
        const int was = yrp_callbacks_enable(0);
        for (const char* name : {"SETCAP", "SETCLIP", "COLOR_BACK", "BACK_MAT"})
            viewSetIntParam(name, 0);
        yrp_callbacks_enable(was);
        eph_set_back_face(0, 0, 0);
    }
    const YrViewCommon& vc = yr_view_common();
    for (int v = 1; v <= 5; ++v) {
        const int s = yr_view_slot_of(v);
        if (s < 0)
            continue;
        const int e = vc.vp_scene_id[s];
        if (!locked) {
            static const double none[4] = {0, 0, 0, 0};
            eph_viewport_set_clip_plane(e, none);
        }
        eph_viewport_set_render_mode(e, eph_inq_hardware_display() ? vc.vp_render_mode[s] : 0);
    }
    eph_hardware_lock(0);
}
