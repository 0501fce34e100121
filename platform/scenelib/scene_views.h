// scenelib viewports and views: the engine's own copy of each viewport's
// rectangle, colours, visibility and view, the window bitmap that
// normalised coordinates map to, and the output switch. Everything is kept
// as data so that callers and tests can read back what was handed over.
#pragma once

struct EphViewport {
    bool used = false;
    float bounds[6] = {0, 1, 0, 1, 0, 1}; // normalised x min/max, y min/max, z min/max
    int bgColor = 0;
    float bgIntensity = 1.0f;
    int borderColor = 0;
    int visibility[3] = {0, 0, 0};
    float window[4] = {-1, 1, -1, 1};
    float refPoint[3] = {0, 0, 0};
    float normal[3] = {0, 0, 1};
    float up[3] = {0, 1, 0};
    int orientation = 0;
    float scale[2] = {1, 1};
    float hither = 0, yon = 0, distance = 0;
    double field = 0;
    int projection = 0;
    int windowCalls = 0; // eph_view_set_window calls, for tests
};

constexpr int EPH_MAX_VIEWPORTS = 16;

// Creates a viewport over normalised bounds; its id (0-based) in *id.
// 0, or 1 when no viewport is free.
int eph_viewport_create(const float bounds[6], int* id);
int eph_viewport_set_bounds(int id, const float bounds[6]);
// 0 and the bounds, or 1 for an unknown viewport.
int eph_viewport_get_bounds(int id, float bounds[6]);
int eph_viewport_set_bg_color(int id, int colour, float intensity);
int eph_viewport_set_visibility(int id, int a, int b, int mask);
int eph_viewport_set_border_color(int id, int colour);
int eph_view_set_window(int id, const float window[4]);
int eph_view_set_reference_point(int id, const float p[3]);
int eph_view_set_view_plane_normal(int id, const float n[3]);
int eph_view_set_up_vector(int id, const float u[3]);
int eph_view_set_orientation(int id, int code);
int eph_view_set_scale(int id, float sx, float sy);
int eph_view_set_hither_yon_view_distance(int id, float hither, float yon, float distance);
int eph_view_set_view_field(int id, double field);
int eph_view_set_projection_type(int id, int type);
// The engine's record of a viewport, null for an unknown id.
const EphViewport* eph_viewport_state(int id);

// The window bitmap in pixels; normalised (0..1) coordinates map onto it.
void eph_bitmap_set_size(int width, int height);
// Normalised window coordinates to bitmap pixels (rounded): 0, or 1 when
// the bitmap has no size.
int eph_coord_ldc_to_bitmap(float x, float y, int* px, int* py);

// Coordinate conversions of a viewport's view, in double precision.
// World to view: the rigid frame of the view (origin the reference point,
// z the view plane normal, y the up vector made perpendicular to it,
// x = y x z); in a perspective view x and y are then scaled by D / (D - z),
// D the absolute view distance (the eye sits at z = D, the window lies in
// the plane z = 0). View to logical device coordinates: the window maps
// onto the viewport's bounds in x and y, the depth passes through
// unchanged. Each answers 0, or 1 with out untouched for an unknown
// viewport, a degenerate view (zero normal, up vector along the normal,
// empty window or bounds, perspective without a distance), a point at or
// behind the eye, or a result that is not finite. The view's scale and
// orientation code are kept as data only.
int eph_coord_world_to_view_d(int id, const double in[3], double out[3]);
int eph_coord_view_to_world_d(int id, const double in[3], double out[3]);
int eph_coord_view_to_ldc_d(int id, const double in[3], double out[3]);
int eph_coord_ldc_to_view_d(int id, const double in[3], double out[3]);
int eph_coord_world_to_ldc_d(int id, const double in[3], double out[3]);
int eph_coord_ldc_to_world_d(int id, const double in[3], double out[3]);
// 0 and the projection type (0 parallel, 1 perspective), or 1 for an
// unknown viewport.
int eph_view_inq_projection_type(int id, int* type);

// Output switch of the engine (on at start).
void eph_set_output(int on);
int eph_inq_output();

// Forgets every viewport and the bitmap size (test fixtures).
void eph_views_reset();

// The false mirror: a mirror image of the model about a plane (a 4 x 3
// matrix: x axis, y axis, z axis, origin), with its display settings and
// one enable per viewport.
struct EphMirror {
    float plane[12] = {};
    int shown = 0;
    int sizeX = 0;
    int sizeY = 0;
    int wireColor = 0;
    int mode = 0;
    int enable[EPH_MAX_VIEWPORTS] = {};
};
// The engine's mirror object.
EphMirror* gfxGetMirror();
int gfxMirrorGetState(int viewport);
void gfxMirrorSetState(int viewport, int enable);

// Hardware display state: the switch, the back-face state, and per
// viewport the render mode (0-6) and the clip plane (four coefficients).
void eph_set_hardware_display(int on);
int eph_inq_hardware_display();
void eph_set_back_face(int state, int material, int colour);
int eph_viewport_set_render_mode(int id, int mode);
int eph_viewport_set_clip_plane(int id, const double plane[4]);
int eph_viewport_render_mode(int id);
const double* eph_viewport_clip_plane(int id);
// The lock of the hardware state (taken by the display settings while
// they change it).
void eph_hardware_lock(int on);
int eph_hardware_locked();

// Double buffering of the window (on at start).
void eph_set_double_buffer(int on);
int eph_inq_double_buffer();
