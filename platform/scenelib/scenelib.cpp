#include "scenelib/scenelib.h"

#include <vector>

namespace {

struct State {
    std::vector<int> sections;
    int realTime = 0;
    std::vector<int> temporaries;
    bool fontsReady = false;
};

State& state()
{
    static State s;
    return s;
}

} // namespace

int eph_begin_paint_section(int kind)
{
    if (kind < 0 || kind >= EPH_NO_PAINT_SECTION)
        return -1;
    state().sections.push_back(kind);
    return 0;
}

int eph_inq_paint_section()
{
    return state().sections.empty() ? EPH_NO_PAINT_SECTION : state().sections.back();
}

int eph_end_paint_section()
{
    if (!state().sections.empty())
        state().sections.pop_back();
    return state().sections.empty() ? 1 : 0;
}

void eph_set_real_time(int on)
{
    state().realTime = on ? 1 : 0;
}

int eph_inq_real_time()
{
    return state().realTime;
}

void eph_finish_real_time()
{
    state().realTime = 0;
}

void eph_add_temporary_entity(int id)
{
    state().temporaries.push_back(id);
}

int eph_num_temporary_entities()
{
    return static_cast<int>(state().temporaries.size());
}

void eph_clear_temporary_entities()
{
    state().temporaries.clear();
}

int ydl_init_font_tabs()
{
    state().fontsReady = true;
    return 0;
}

int ydl_font_tabs_ready()
{
    return state().fontsReady ? 1 : 0;
}

namespace {
int gWindowPickMode = 0;
}

void eph_set_window_pick_mode(int mode)
{
    gWindowPickMode = mode;
}

int eph_inq_window_pick_mode()
{
    return gWindowPickMode;
}
