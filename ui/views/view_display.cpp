#include "ui/views/view_display.h"

#include "ui/views/highlight.h"
#include "ui/views/view_data.h"
#include "ui/views/view_params.h"

#include "baselib/baselib.h"
#include "exchange/workareas/work_area.h"
#include "model/edb/edb.h"
#include "model/seams/assembly_neighbours.h"
#include "scenelib/scene_views.h"
#include "scenelib/scenelib.h"

#include <algorithm>

int (*yrDisplayDrawHook)(int, int, const int*) = nullptr;
int (*yrDisplayEraseHook)(int, int, const int*) = nullptr;
void (*yrDisplayRedrawHook)(int) = nullptr;
int (*yrDisplayEntityBoxHook)(int, int, float[6]) = nullptr;
void (*yrDisplayRepaintHook)(int, const float[4]) = nullptr;
void (*yrPreviewEventHook)(const char*, int) = nullptr;

namespace {
int gOutput = 1;
int gRedrawOff = 0;
int gRedrawLock = 0;
int gForced = 0;
int gSimple = 0;

// Hands n entities to the display layer once per shown viewport (only
// the current one in the single-view layout); the first failure.
int eachShownViewport(int (*hook)(int, int, const int*), int n, const int* handles)
{
    if (!hook || n <= 0 || !handles)
        return 0;
    const YrViewCommon& vc = yr_view_common();
    int result = 0;
    for (int v = 1; v <= 5; ++v) {
        const int s = yr_view_slot_of(v);
        if (s < 0 || !vc.vp_active[s] || (vc.single_view && v != vc.vp_current))
            continue;
        const int rc = hook(v, n, handles);
        if (rc && !result)
            result = rc;
    }
    return result;
}

void sendRun(int on, int n, const int* handles)
{
    if (n <= 0)
        return;
    if (on)
        yr_echo_on(n, handles, 0);
    else
        yr_echo_off(n, handles);
}
} // namespace

void yr_view_set_output(int on)
{
    gOutput = on != 0;
}

int yr_view_output()
{
    return gOutput;
}

int yr_view_draw_ents(int n, const int* handles)
{
    if (!gOutput)
        return 0;
    return eachShownViewport(yrDisplayDrawHook, n, handles);
}

int yr_view_draw_ents_r(const short* n, const int* handles)
{
    return yr_view_draw_ents(n ? *n : 0, handles);
}

int yr_view_erase_ents(int n, const int* handles)
{
    if (!gOutput || !viewInModel())
        return 0;
    return eachShownViewport(yrDisplayEraseHook, n, handles);
}

void yr_view_erase_ents_r(const short* n, const int* handles, int* result)
{
    const int rc = yr_view_erase_ents(n ? *n : 0, handles);
    if (result)
        *result = rc;
}

int yr_view_redraw_mode(int code)
{
    const int before = gRedrawOff;
    switch (code) {
    case 0:
        if (!gRedrawLock)
            gRedrawOff = 0;
        break;
    case 1:
        if (!gRedrawLock)
            gRedrawOff = 1;
        break;
    case 2: gRedrawLock = 1; break;
    case 3: gRedrawLock = 0; break;
    default: break;
    }
    return before;
}

int yr_view_redraw_mode_query(int code)
{
    switch (code) {
    case 0: return !gRedrawOff;
    case 1: return gRedrawOff;
    case 2: return gRedrawLock;
    case 3: return !gRedrawLock;
    default: return 0;
    }
}

int yr_highlight_ents_lev0(int on, int n, const int* handles)
{
    int previous = 0;
    yr_hl_levels_enabled(&previous);
    yr_hl_enable_levels(1);
    yr_highlight_ents_on_lev_core(0, n, handles, on);
    yr_hl_enable_levels(previous);
    return 0;
}

int yr_highlight_ents_on_lev(int on, int level, int n, const int* handles)
{
    return yr_highlight_ents_on_lev_core(level, n, handles, on);
}

int yr_unhighlight_ents_lev0(int n, const int* handles)
{
    int previous = 0;
    yr_hl_levels_enabled(&previous);
    yr_hl_enable_levels(0);
    yr_highlight_ents_on_lev_core(0, n, handles, 0);
    yr_hl_enable_levels(previous);
    return 0;
}

int yr_highlight_ents_on_lev_core(int level, int n, const int* handles, int on)
{
    if (n <= 0 || !handles)
        return 0;
    const int previousLevel = yr_hl_set_level(level);
    if (viewIntParam("US_OPT1") & 1)
        baselib::printf("yr_highlight_ents_on_lev_core - lev: %d\n", level);
    if (level != 3 && on == 0) {
        yr_highlight_ents(0, n, handles, 0);
    } else if (level != 3 && on == 1) {
        if (eph_inq_output()) {
            eph_begin_paint_section(0);
            yr_highlight_ents(1, n, handles, 0);
            eph_end_paint_section();
        }
    } else if (on) {
        // Level 3: the picture is drawn, the marks go again at once.
        yr_highlight_ents(1, n, handles, 0);
        const int out = eph_inq_output();
        eph_set_output(0);
        yr_highlight_ents(0, n, handles, 0);
        eph_set_output(out);
    } else {
        yr_highlight_ents(0, n, handles, 0);
    }
    yr_hl_set_level(previousLevel);
    return 0;
}

int yr_highlight_ents(int on, int n, const int* handles, int)
{
    if (viewIntParam("HIL_MODE") && !gForced)
        return 0;
    yrw_area_s* area = yrw_area_inquire();
    const bool keepModified = !yrw_new_save();
    const int modif = viewIntParam("WA_MODIF");
    const int counter = area ? area->modifiedCount : 0;
    if (viewIntParam("US_OPT1") & 1) {
        int level = yr_hl_set_level(-1);
        baselib::printf("yr_highlight_ents - lev %d, on %d, nids %d  id1: %d\n", level, on, n, n > 0 ? handles[0] : 0);
    }
    // Entities of components and sub-entities with their own echo paths
    // are not built yet: every handle joins the plain run.
    sendRun(on, n, handles);
    if (!gSimple && keepModified) {
        viewSetIntParam("WA_MODIF", modif);
        if (area)
            area->modifiedCount = counter;
    }
    return 0;
}

void yr_highlight_set_forced(int on)
{
    gForced = on != 0;
}

void yr_highlight_set_simple(int on)
{
    gSimple = on != 0;
}

namespace {
void previewEvent(const char* name, int value)
{
    if (yrPreviewEventHook)
        yrPreviewEventHook(name, value);
}

void redraw(int viewport)
{
    if (yrDisplayRedrawHook)
        yrDisplayRedrawHook(viewport);
}

bool shown(int viewport)
{
    const int s = yr_view_slot_of(viewport);
    return s >= 0 && yr_view_common().vp_active[s];
}
} // namespace

void eco3_display_viewports()
{
    if (!viewInModel())
        return;
    previewEvent("InitGlobalRedraw", 0);
    for (int v = 1; v <= 5; ++v)
        if (shown(v))
            redraw(v);
}

void yr_view_display(int viewport)
{
    if (!eph_inq_output() || !viewInModel() || !shown(viewport))
        return;
    // Viewport 5 refreshes its drawing views first; there are none yet.
    previewEvent("InitGlobalRedraw", viewport);
    redraw(viewport);
}

void yr_view_display_current()
{
    yr_view_display(yr_view_common().vp_current);
}

namespace {
// The box of one entity in a viewport's view space; false when it is empty
// or cannot be had.
bool entityBox(int viewport, int handle, float box[6])
{
    if (!yrDisplayEntityBoxHook)
        return false;
    if (handle > 0)
        return yrDisplayEntityBoxHook(viewport, handle, box) == 0 && box[0] <= box[1];
    // A temporary entity of a component: measured in the component's own
    // work area, then moved by the component's placement.
    TempEnt* temp = getTempEnt(handle);
    if (!isAssyTempEnt(temp))
        return false;
    const auto* assy = static_cast<const AssyTempEnt*>(temp);
    double m[16];
    if (assyTempEntPlacement(assy, m) != 0)
        return false;
    yrw_area_s* previous = yrw_area_inquire();
    yrw_area_make_current(assy->getWarea());
    float local[6];
    const bool ok = yrDisplayEntityBoxHook(viewport, assy->getLeaf(), local) == 0 && local[0] <= local[1];
    yrw_area_make_current(previous);
    if (!ok)
        return false;
    // The eight corners through the row-major placement.
    box[0] = box[2] = box[4] = 3.4028235e38f;
    box[1] = box[3] = box[5] = -3.4028235e38f;
    for (int c = 0; c < 8; ++c) {
        const double p[3] = {local[c & 1 ? 1 : 0], local[c & 2 ? 3 : 2], local[c & 4 ? 5 : 4]};
        for (int r = 0; r < 3; ++r) {
            const float v = float(m[4 * r] * p[0] + m[4 * r + 1] * p[1] + m[4 * r + 2] * p[2] + m[4 * r + 3]);
            box[2 * r] = std::min(box[2 * r], v);
            box[2 * r + 1] = std::max(box[2 * r + 1], v);
        }
    }
    return true;
}
} // namespace

void yr_view_repaint_ent(int handle)
{
    const YrViewCommon& vc = yr_view_common();
    for (int v = 1; v <= 4; ++v) {
        if (!shown(v) || (vc.single_view && v != vc.vp_current))
            continue;
        float box[6];
        if (!entityBox(v, handle, box))
            continue;
        const float rect[4] = {box[0], box[1], box[2], box[3]};
        if (yrDisplayRepaintHook)
            yrDisplayRepaintHook(v, rect);
    }
}

void yr_view_repaint_region(int viewport, const float rect[4])
{
    if (viewInModel() && shown(viewport) && rect && yrDisplayRepaintHook)
        yrDisplayRepaintHook(viewport, rect);
}

void yr_view_double_buffer(int on)
{
    eph_set_double_buffer(on);
}
