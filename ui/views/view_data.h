// The view data of a work area: five viewports (1-4 the quarters of the
// graphic window, 5 the whole-window view), one view per viewport with a
// saved previous view, the layout and each viewport's display state, and
// the engine synchronisation that pushes views into scenelib.
#pragma once

#include <cstdint>

// Arrays of 10 entries hold the current values in entries 0-4 and the saved
// values in entries 5-9 (slot s of viewport s+1 at index s).
struct YrViewCommon {
    double work_plane[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    float v_ref_pnt[10][3] = {};
    float v_normal[10][3] = {};
    float v_up[10][3] = {};
    float v_window[5][2][4] = {}; // [slot][0 current, 1 saved][umin, umax, vmin, vmax]
    float v_h_dist[5] = {};
    float v_y_dist[5] = {};
    float v_dist[5] = {};
    double v_field[5] = {};
    float vp_bounds[5][6] = {};
    float v_frame[5][4][3] = {};
    float work_plane_f[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    float layout_split[4] = {0.5f, 0.5f, 0.5f, 0.5f};
    float mirror_matrix[12] = {};
    std::int32_t mirror_mode = 0;
    std::int32_t mirror_enable[5] = {};
    std::int32_t mirror_shown = 0, mirror_size_x = 0, mirror_size_y = 0, mirror_wire_color = 0;
    float v_target[5][3] = {};
    std::int32_t single_view = 0;
    float v_h_dist_saved[5] = {};
    float v_dist_saved[5] = {};
    double v_field_saved[5] = {};
    short v_proj[5] = {};
    short vp_bg_color[5] = {};
    short vp_border_color[5] = {};
    short vp_count = 5;
    short vp_scene_id[5] = {0, 1, 2, 3, 4};
    short vp_slot[5] = {1, 2, 3, 4, 5};
    short vp_current = 1;
    short vp_active[5] = {1, 1, 1, 1, 0};
    short v_proj_saved[5] = {};
    short vp_render_mode[5] = {};
    std::int32_t v_orient[5] = {};
    std::int32_t v_orient_saved[5] = {};
    double v_orient_matrix[5][12] = {};
    std::int32_t v_shrink_on[5] = {};
    double v_shrink_x[5] = {1, 1, 1, 1, 1};
    double v_shrink_y[5] = {1, 1, 1, 1, 1};
    std::int32_t foreign[5][3] = {}; // per-slot values of other subsystems
    std::int32_t pending = 0;        // bit s: the view of slot s awaits the next capture flush
};

// One view: the unit of view copies, comparisons and the view stack.
struct YR_VIEW_SAVE {
    float v_ref_pnt[3];
    float v_up[3];
    float v_normal[3];
    float v_window[4];
    float v_dist;
    double v_field;
    float v_h_dist;
    float v_y_dist;
    std::int32_t v_proj;
    std::int32_t v_orient;
};

// The view data of the current work area (one per work area, initialised
// on first use); a process-wide block while no work area is current.
YrViewCommon& yr_view_common();
// Forgets every work area's view data (test fixtures and area release).
void yr_view_common_forget_all();

// Standard normal and up vectors of the four slots.
void SETN0(float n[3]);
void SETU0(float u[3]);
void SETN1(float n[3]);
void SETU1(float u[3]);
void SETN2(float n[3]);
void SETU2(float u[3]);
void SETN3(float n[3]);
void SETU3(float u[3]);
// Start-up flag set by the command-line option "vita".
void yr_view_set_vita(int on);

// The slot index (0-4) of viewport 1-5, or -1 outside 1-5.
int yr_view_slot_of(int viewport);

extern "C" {
int eco3_viewport_raster_bounds(int viewport, int* x, int* y, int* width, int* height);
int eco3_current_viewport_raster_bounds(int* x, int* y, int* width, int* height);
}
void yr_view_at_point(const float point[2], int* viewport, int* found);
int yr_view_get_data(int viewport, int which, YR_VIEW_SAVE* record);
int yr_restore_view_data(int viewport, int which, const YR_VIEW_SAVE* record);
int yr_view_save_previous(int viewport);
int yr_view_swap_previous(int viewport);
int yr_view_copy(int source, int target);
int yr_view_copy_slot(int source, int target);
void yr_view_print(const YR_VIEW_SAVE* record);
bool yr_view_data_equal(const YR_VIEW_SAVE* a, const YR_VIEW_SAVE* b, double tolerance);
bool yr_view_is_work_plane_view(int viewport);
void yr_view_init_slot(int slot);
void yr_view_reset_all();
void yr_view_update_frame(int viewport);
int yr_view_create_viewports();
// The engine viewport ids made by yr_view_create_viewports.
const int* yr_view_engine_ids();

// ---- engine synchronisation ----
void yr_view_apply(int first, int last, int* status);
void yr_view_fit_windows(int keep_window);
void yr_view_refit();
// The normalised width and height of each slot as last measured by the fit.
const float* yr_view_fit_widths();
const float* yr_view_fit_heights();
void yr_view_select(int viewport);
void yr_view_set_borders();
// Switches the hardware display on and puts every viewport's render mode
// and clip plane back; the back-face state and its parameters are cleared
// unless the display settings hold the hardware lock (released here).
void yr_view_reset_hardware_display();
