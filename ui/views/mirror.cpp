#include "ui/views/mirror.h"

#include "ui/views/view_data.h"
#include "ui/views/view_params.h"

#include "scenelib/scene_views.h"

#include <cmath>
#include <cstring>

namespace {

constexpr float kPlanes[3][12] = {
    {1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0},  // ZX
    {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0},  // XY
    {0, 0, -1, 0, 1, 0, 1, 0, 0, 0, 0, 0}, // YZ
};

float gCustom[12] = {};
bool gCaptured = false;
bool gInUse = false;

bool equal(float a, float b)
{
    return std::fabs(double(a) - double(b)) <= 1e-6;
}

// The mirror operations do nothing in a drawing work area.
bool inDrawing()
{
    return viewInDrawing();
}

// The matrix of a kind into out; the custom plane captured from the work
// plane the first time kind 3 is asked for. false for other kinds (out
// all zero).
bool planeOf(int kind, float out[12])
{
    if (kind >= 0 && kind <= 2) {
        std::memcpy(out, kPlanes[kind], sizeof kPlanes[kind]);
        return true;
    }
    if (kind == 3) {
        if (!gCaptured) {
            std::memcpy(gCustom, yr_view_common().work_plane_f, sizeof gCustom);
            gCaptured = true;
        }
        std::memcpy(out, gCustom, sizeof gCustom);
        return true;
    }
    std::memset(out, 0, 12 * sizeof(float));
    return false;
}

} // namespace

int yr_mirror_classify(const float m[12])
{
    for (int k = 0; k < 3; ++k) {
        bool same = true;
        for (int i = 0; i < 12 && same; ++i)
            same = equal(m[i], kPlanes[k][i]);
        if (same)
            return k;
    }
    return 3;
}

int yr_mirror_engine_kind()
{
    return gInUse ? 3 : yr_mirror_classify(gfxGetMirror()->plane);
}

int yr_mirror_stored_kind()
{
    return gInUse ? 3 : yr_mirror_classify(yr_view_common().mirror_matrix);
}

void yr_mirror_set_kind(int kind)
{
    if (inDrawing())
        return;
    planeOf(kind, gfxGetMirror()->plane);
    gInUse = kind == 3;
}

void yr_mirror_store_kind(int kind)
{
    if (inDrawing())
        return;
    planeOf(kind, yr_view_common().mirror_matrix);
    gInUse = kind == 3;
}

void yr_mirror_capture_work_plane()
{
    if (inDrawing())
        return;
    YrViewCommon& vc = yr_view_common();
    std::memcpy(gCustom, vc.work_plane_f, sizeof gCustom);
    std::memcpy(vc.mirror_matrix, gCustom, sizeof gCustom);
    std::memcpy(gfxGetMirror()->plane, gCustom, sizeof gCustom);
    gCaptured = true;
    gInUse = true;
}

void yr_mirror_push(const float m[12])
{
    if (inDrawing() || !m)
        return;
    if (yr_mirror_classify(m) == 3) {
        std::memcpy(gCustom, m, sizeof gCustom);
        gCaptured = true;
        gInUse = true;
    } else {
        gInUse = false;
    }
    std::memcpy(gfxGetMirror()->plane, m, 12 * sizeof(float));
}

void yr_mirror_reset()
{
    std::memset(gCustom, 0, sizeof gCustom);
    gCaptured = false;
    gInUse = false;
}
