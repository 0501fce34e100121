#include "scenelib/scene_views.h"

#include <cmath>
#include <cstring>

namespace {
EphViewport gViewports[EPH_MAX_VIEWPORTS];
int gBitmapW = 0;
int gBitmapH = 0;
int gOutput = 1;
EphMirror gMirror;
int gHardware = 1;
int gDoubleBuffer = 1;
int gHardwareLock = 0;
int gBackFace[3] = {};
int gRenderMode[EPH_MAX_VIEWPORTS] = {};
double gClip[EPH_MAX_VIEWPORTS][4] = {};

EphViewport* at(int id)
{
    if (id < 0 || id >= EPH_MAX_VIEWPORTS || !gViewports[id].used)
        return nullptr;
    return &gViewports[id];
}

template <int N>
int copyInto(int id, float (EphViewport::*field)[N], const float* from)
{
    EphViewport* v = at(id);
    if (!v || !from)
        return 1;
    std::memcpy(v->*field, from, sizeof(float) * N);
    return 0;
}
} // namespace

int eph_viewport_create(const float bounds[6], int* id)
{
    for (int i = 0; i < EPH_MAX_VIEWPORTS; ++i) {
        if (gViewports[i].used)
            continue;
        gViewports[i] = EphViewport{};
        gViewports[i].used = true;
        if (bounds)
            std::memcpy(gViewports[i].bounds, bounds, sizeof gViewports[i].bounds);
        if (id)
            *id = i;
        return 0;
    }
    return 1;
}

int eph_viewport_set_bounds(int id, const float bounds[6])
{
    return copyInto<6>(id, &EphViewport::bounds, bounds);
}

int eph_viewport_get_bounds(int id, float bounds[6])
{
    const EphViewport* v = at(id);
    if (!v || !bounds)
        return 1;
    std::memcpy(bounds, v->bounds, sizeof v->bounds);
    return 0;
}

int eph_viewport_set_bg_color(int id, int colour, float intensity)
{
    EphViewport* v = at(id);
    if (!v)
        return 1;
    v->bgColor = colour;
    v->bgIntensity = intensity;
    return 0;
}

int eph_viewport_set_visibility(int id, int a, int b, int mask)
{
    EphViewport* v = at(id);
    if (!v)
        return 1;
    v->visibility[0] = a;
    v->visibility[1] = b;
    v->visibility[2] = mask;
    return 0;
}

int eph_viewport_set_border_color(int id, int colour)
{
    EphViewport* v = at(id);
    if (!v)
        return 1;
    v->borderColor = colour;
    return 0;
}

int eph_view_set_window(int id, const float window[4])
{
    const int rc = copyInto<4>(id, &EphViewport::window, window);
    if (rc == 0)
        ++gViewports[id].windowCalls;
    return rc;
}

int eph_view_set_reference_point(int id, const float p[3])
{
    return copyInto<3>(id, &EphViewport::refPoint, p);
}

int eph_view_set_view_plane_normal(int id, const float n[3])
{
    return copyInto<3>(id, &EphViewport::normal, n);
}

int eph_view_set_up_vector(int id, const float u[3])
{
    return copyInto<3>(id, &EphViewport::up, u);
}

int eph_view_set_orientation(int id, int code)
{
    EphViewport* v = at(id);
    if (!v)
        return 1;
    v->orientation = code;
    return 0;
}

int eph_view_set_scale(int id, float sx, float sy)
{
    EphViewport* v = at(id);
    if (!v)
        return 1;
    v->scale[0] = sx;
    v->scale[1] = sy;
    return 0;
}

int eph_view_set_hither_yon_view_distance(int id, float hither, float yon, float distance)
{
    EphViewport* v = at(id);
    if (!v)
        return 1;
    v->hither = hither;
    v->yon = yon;
    v->distance = distance;
    return 0;
}

int eph_view_set_view_field(int id, double field)
{
    EphViewport* v = at(id);
    if (!v)
        return 1;
    v->field = field;
    return 0;
}

int eph_view_set_projection_type(int id, int type)
{
    EphViewport* v = at(id);
    if (!v)
        return 1;
    v->projection = type;
    return 0;
}

const EphViewport* eph_viewport_state(int id)
{
    return at(id);
}

void eph_bitmap_set_size(int width, int height)
{
    gBitmapW = width > 0 ? width : 0;
    gBitmapH = height > 0 ? height : 0;
}

int eph_coord_ldc_to_bitmap(float x, float y, int* px, int* py)
{
    if (gBitmapW <= 0 || gBitmapH <= 0)
        return 1;
    if (px)
        *px = static_cast<int>(std::lround(double(x) * gBitmapW));
    if (py)
        *py = static_cast<int>(std::lround(double(y) * gBitmapH));
    return 0;
}

// ---- coordinate conversions ------------------------------------------------------------------

namespace {
struct ViewFrame {
    double r[3], u[3], v[3], n[3];
    double eye;  // distance of the eye from the view plane; 0 for a parallel view
    double w[4]; // window: u min, u max, v min, v max
    double b[4]; // bounds: x min, x max, y min, y max
};

double dot3(const double a[3], const double b[3])
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

void cross3(const double a[3], const double b[3], double out[3])
{
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

bool unit3(double a[3])
{
    const double l = std::sqrt(dot3(a, a));
    if (!(l > 0) || !std::isfinite(l))
        return false;
    for (int i = 0; i < 3; ++i)
        a[i] /= l;
    return true;
}

bool finite3(const double a[3])
{
    return std::isfinite(a[0]) && std::isfinite(a[1]) && std::isfinite(a[2]);
}

bool frameOf(int id, ViewFrame& f)
{
    const EphViewport* vp = at(id);
    if (!vp)
        return false;
    double up[3];
    for (int i = 0; i < 3; ++i) {
        f.r[i] = vp->refPoint[i];
        f.n[i] = vp->normal[i];
        up[i] = vp->up[i];
    }
    if (!unit3(f.n))
        return false;
    cross3(up, f.n, f.u);
    // An up vector along the normal leaves no direction for x.
    if (!(std::sqrt(dot3(f.u, f.u)) > 1e-12 * std::sqrt(dot3(up, up))) || !unit3(f.u))
        return false;
    cross3(f.n, f.u, f.v);
    f.eye = vp->projection == 1 ? std::fabs(double(vp->distance)) : 0.0;
    if (vp->projection == 1 && !(f.eye > 0))
        return false;
    for (int i = 0; i < 4; ++i) {
        f.w[i] = vp->window[i];
        f.b[i] = vp->bounds[i];
    }
    return f.w[1] != f.w[0] && f.w[3] != f.w[2] && f.b[1] != f.b[0] && f.b[3] != f.b[2];
}

// Rigid view coordinates to projected ones (and back): x and y scaled by
// D / (D - z) in perspective.
bool perspective(const ViewFrame& f, double p[3], bool forward)
{
    if (f.eye == 0)
        return true;
    const double depth = f.eye - p[2];
    if (!(depth > 0))
        return false;
    const double s = forward ? f.eye / depth : depth / f.eye;
    p[0] *= s;
    p[1] *= s;
    return true;
}

bool worldToView(const ViewFrame& f, const double in[3], double out[3])
{
    const double d[3] = {in[0] - f.r[0], in[1] - f.r[1], in[2] - f.r[2]};
    double p[3] = {dot3(d, f.u), dot3(d, f.v), dot3(d, f.n)};
    if (!perspective(f, p, true))
        return false;
    std::memcpy(out, p, sizeof p);
    return true;
}

bool viewToWorld(const ViewFrame& f, const double in[3], double out[3])
{
    double p[3] = {in[0], in[1], in[2]};
    if (!perspective(f, p, false))
        return false;
    for (int i = 0; i < 3; ++i)
        out[i] = f.r[i] + p[0] * f.u[i] + p[1] * f.v[i] + p[2] * f.n[i];
    return true;
}

void viewToLdc(const ViewFrame& f, const double in[3], double out[3])
{
    const double x = f.b[0] + (in[0] - f.w[0]) / (f.w[1] - f.w[0]) * (f.b[1] - f.b[0]);
    const double y = f.b[2] + (in[1] - f.w[2]) / (f.w[3] - f.w[2]) * (f.b[3] - f.b[2]);
    out[0] = x;
    out[1] = y;
    out[2] = in[2];
}

void ldcToView(const ViewFrame& f, const double in[3], double out[3])
{
    const double x = f.w[0] + (in[0] - f.b[0]) / (f.b[1] - f.b[0]) * (f.w[1] - f.w[0]);
    const double y = f.w[2] + (in[1] - f.b[2]) / (f.b[3] - f.b[2]) * (f.w[3] - f.w[2]);
    out[0] = x;
    out[1] = y;
    out[2] = in[2];
}

enum class Step { WorldToView, ViewToWorld, ViewToLdc, LdcToView, WorldToLdc, LdcToWorld };

int convert(int id, Step step, const double in[3], double out[3])
{
    ViewFrame f;
    if (!in || !out || !frameOf(id, f))
        return 1;
    double a[3] = {in[0], in[1], in[2]}, b[3];
    bool ok = true;
    switch (step) {
    case Step::WorldToView: ok = worldToView(f, a, b); break;
    case Step::ViewToWorld: ok = viewToWorld(f, a, b); break;
    case Step::ViewToLdc: viewToLdc(f, a, b); break;
    case Step::LdcToView: ldcToView(f, a, b); break;
    case Step::WorldToLdc:
        ok = worldToView(f, a, a);
        if (ok)
            viewToLdc(f, a, b);
        break;
    case Step::LdcToWorld:
        ldcToView(f, a, a);
        ok = viewToWorld(f, a, b);
        break;
    }
    if (!ok || !finite3(b))
        return 1;
    std::memcpy(out, b, sizeof b);
    return 0;
}
} // namespace

int eph_coord_world_to_view_d(int id, const double in[3], double out[3])
{
    return convert(id, Step::WorldToView, in, out);
}

int eph_coord_view_to_world_d(int id, const double in[3], double out[3])
{
    return convert(id, Step::ViewToWorld, in, out);
}

int eph_coord_view_to_ldc_d(int id, const double in[3], double out[3])
{
    return convert(id, Step::ViewToLdc, in, out);
}

int eph_coord_ldc_to_view_d(int id, const double in[3], double out[3])
{
    return convert(id, Step::LdcToView, in, out);
}

int eph_coord_world_to_ldc_d(int id, const double in[3], double out[3])
{
    return convert(id, Step::WorldToLdc, in, out);
}

int eph_coord_ldc_to_world_d(int id, const double in[3], double out[3])
{
    return convert(id, Step::LdcToWorld, in, out);
}

int eph_view_inq_projection_type(int id, int* type)
{
    const EphViewport* v = at(id);
    if (!v || !type)
        return 1;
    *type = v->projection;
    return 0;
}

void eph_set_output(int on)
{
    gOutput = on != 0;
}

int eph_inq_output()
{
    return gOutput;
}

EphMirror* gfxGetMirror()
{
    return &gMirror;
}

int gfxMirrorGetState(int viewport)
{
    return viewport >= 0 && viewport < EPH_MAX_VIEWPORTS ? gMirror.enable[viewport] : 0;
}

void gfxMirrorSetState(int viewport, int enable)
{
    if (viewport >= 0 && viewport < EPH_MAX_VIEWPORTS)
        gMirror.enable[viewport] = enable;
}

void eph_set_hardware_display(int on)
{
    gHardware = on != 0;
}

int eph_inq_hardware_display()
{
    return gHardware;
}

void eph_set_back_face(int state, int material, int colour)
{
    gBackFace[0] = state;
    gBackFace[1] = material;
    gBackFace[2] = colour;
}

int eph_viewport_set_render_mode(int id, int mode)
{
    if (!at(id) || mode < 0 || mode > 6)
        return 1;
    gRenderMode[id] = mode;
    return 0;
}

int eph_viewport_set_clip_plane(int id, const double plane[4])
{
    if (!at(id) || !plane)
        return 1;
    for (int i = 0; i < 4; ++i)
        gClip[id][i] = plane[i];
    return 0;
}

int eph_viewport_render_mode(int id)
{
    return at(id) ? gRenderMode[id] : 0;
}

const double* eph_viewport_clip_plane(int id)
{
    return at(id) ? gClip[id] : nullptr;
}

void eph_hardware_lock(int on)
{
    gHardwareLock = on != 0;
}

int eph_hardware_locked()
{
    return gHardwareLock;
}

void eph_set_double_buffer(int on)
{
    gDoubleBuffer = on != 0;
}

int eph_inq_double_buffer()
{
    return gDoubleBuffer;
}

void eph_views_reset()
{
    gDoubleBuffer = 1;
    gMirror = EphMirror{};
    gHardware = 1;
    gHardwareLock = 0;
    for (int i = 0; i < EPH_MAX_VIEWPORTS; ++i) {
        gRenderMode[i] = 0;
        for (double& c : gClip[i])
            c = 0;
    }
    gBackFace[0] = gBackFace[1] = gBackFace[2] = 0;
    for (EphViewport& v : gViewports)
        v = EphViewport{};
    gBitmapW = gBitmapH = 0;
    gOutput = 1;
}
