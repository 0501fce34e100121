#include "rasterlib/rasterlib.h"

#include <cstdio>
#include <cstring>
#include <deque>
#include <map>

namespace {

struct State {
    std::map<std::string, RasterlibCallback> callbacks;
    std::deque<std::string> posted;
    int interactive = 1;
    int visible = 1;
};

State& state()
{
    static State s;
    return s;
}

} // namespace

int gr_dll_callback(const char* name, RasterlibCallback fn)
{
    if (!name || !*name || !fn || std::strlen(name) > 63)
        return -1;
    state().callbacks[name] = fn;
    return 0;
}

RasterlibCallback gr_dll_callback_find(const char* name)
{
    if (!name)
        return nullptr;
    auto it = state().callbacks.find(name);
    return it == state().callbacks.end() ? nullptr : it->second;
}

int gr_ev_put_command(const char* text)
{
    if (!text || std::strlen(text) > 4095)
        return -1;
    state().posted.emplace_back(text);
    return 0;
}

bool gr_ev_get_command(std::string& text)
{
    if (state().posted.empty())
        return false;
    text = std::move(state().posted.front());
    state().posted.pop_front();
    return true;
}

std::size_t gr_ev_pending()
{
    return state().posted.size();
}

void gr_ev_clear()
{
    state().posted.clear();
}

void gr_tr_s_interactive(int on)
{
    state().interactive = on ? 1 : 0;
}

int gr_tr_q_interactive()
{
    return state().interactive;
}

void gr_wm_s_visible(int on)
{
    state().visible = on ? 1 : 0;
}

int gr_wm_q_visible()
{
    return state().visible;
}

void gr_flush()
{
    std::fflush(stdout);
}

namespace {
int gCurrentView = 1;
}

void gr_v_s_view(int view)
{
    gCurrentView = view;
}

int gr_v_q_view()
{
    return gCurrentView;
}
