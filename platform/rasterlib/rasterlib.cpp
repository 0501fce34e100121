#include "rasterlib/rasterlib.h"

#include "win32/standin.h"

#include <algorithm>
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

// ---- devices, configuration and input views ---------------------------------------

namespace {

struct Layer {
    bool created[11] = {};
    std::map<std::pair<int, int>, std::string> deviceTexts;
    std::vector<std::string> conf;
    std::map<int, std::string> cpar;
    std::map<int, int> ipar;
    std::map<int, void*> inputCallbacks;
    GrInputView views[GR_VIEWS];
    int on = 0;
};

Layer& layer()
{
    static Layer l;
    return l;
}

GrInputView* viewAt(int view)
{
    return view >= 1 && view < GR_VIEWS ? &layer().views[view] : nullptr;
}

} // namespace

int gr_dv_create(int kind, RasterlibCallback)
{
    if (kind != 1 && kind != 10)
        return -1;
    kvStandinTrace("rasterlib", "gr_dv_create", std::to_string(kind));
    layer().created[kind] = true;
    return 0;
}

int gr_dv_start(int device)
{
    kvStandinTrace("rasterlib", "gr_dv_start", std::to_string(device));
    return device >= 0 && device < 11 && layer().created[device] ? 0 : -1;
}

int gr_dv_q_lims(int device, int, double limits[4])
{
    static const double window[4] = {0, 0, 1024, 768};
    static const double unit[4] = {0, 0, 1, 1};
    const double* src = device == 1 ? window : device == 2 ? unit : nullptr;
    if (!src || !limits)
        return -1;
    std::copy(src, src + 4, limits);
    return 0;
}

int gr_dv_chp(int device, int key, const char* text)
{
    layer().deviceTexts[{device, key}] = text ? text : "";
    return 0;
}

std::string gr_dv_q_chp(int device, int key)
{
    const auto& t = layer().deviceTexts;
    const auto it = t.find({device, key});
    return it == t.end() ? std::string() : it->second;
}

int gr_conf(const char* line)
{
    if (!line)
        return -1;
    kvStandinTrace("rasterlib", "gr_conf", line);
    layer().conf.push_back(line);
    return 0;
}

const std::vector<std::string>& gr_conf_log()
{
    return layer().conf;
}

int gr_s_cpar(int key, const char* text)
{
    layer().cpar[key] = text ? text : "";
    return 0;
}

std::string gr_q_cpar(int key)
{
    const auto it = layer().cpar.find(key);
    return it == layer().cpar.end() ? std::string() : it->second;
}

int gr_ipar(int key)
{
    const auto it = layer().ipar.find(key);
    return it == layer().ipar.end() ? 0 : it->second;
}

void gr_s_ipar(int key, int value)
{
    layer().ipar[key] = value;
}

int gr_input_callback(int kind, void* callback)
{
    layer().inputCallbacks[kind] = callback;
    return 0;
}

void* gr_q_input_callback(int kind)
{
    const auto it = layer().inputCallbacks.find(kind);
    return it == layer().inputCallbacks.end() ? nullptr : it->second;
}

int gr_setiv(int view, int a, int b)
{
    GrInputView* v = viewAt(view);
    if (!v)
        return -1;
    v->defined = 1;
    v->a = a;
    v->b = b;
    return 0;
}

int gr_setec(int view, int, char*, int, int, int, int)
{
    GrInputView* v = viewAt(view);
    if (!v)
        return -1;
    v->echo = 1;
    return 0;
}

int gr_iv_s_window(int view, double x0, double y0, double x1, double y1)
{
    GrInputView* v = viewAt(view);
    if (!v)
        return -1;
    const double w[4] = {x0, y0, x1, y1};
    std::copy(w, w + 4, v->window);
    return 0;
}

int gr_ivvie(int view, const double limits[4])
{
    GrInputView* v = viewAt(view);
    if (!v || !limits)
        return -1;
    std::copy(limits, limits + 4, v->viewport);
    return 0;
}

int gr_itvie(int view, const double limits[4], int)
{
    GrInputView* v = viewAt(view);
    if (!v || !limits)
        return -1;
    std::copy(limits, limits + 4, v->transform);
    return 0;
}

const GrInputView* gr_q_input_view(int view)
{
    return viewAt(view);
}

void gr_switch(int on)
{
    layer().on = on;
}

int gr_q_switch()
{
    return layer().on;
}

void gr_reset()
{
    layer() = Layer{};
    gCurrentView = 1;
}
