// rasterlib: the maker's 2D graphics layer, headless. What the core uses of
// it at start-up and in the command loop: callbacks by name, the
// interactive and visible switches, and the posted-command queue.
//
// The posted-command queue holds command texts that the system posts for the
// command loop ("STOP YES", "DOC.SWITCH 2", ...). The interpreter's token
// reader takes them before it reads standard input, in the order they were
// posted.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

using RasterlibCallback = void (*)();

// 0 on success, -1 for a null or empty name (longer than 63 characters) or a
// null function.
int gr_dll_callback(const char* name, RasterlibCallback fn);
RasterlibCallback gr_dll_callback_find(const char* name);

// Posts a command text; 0, or -1 for a null text or one longer than 4095
// bytes (nothing is posted).
int gr_ev_put_command(const char* text);
// Takes the oldest posted text; false when the queue is empty.
bool gr_ev_get_command(std::string& text);
std::size_t gr_ev_pending();
void gr_ev_clear();

void gr_tr_s_interactive(int on);
int gr_tr_q_interactive();
void gr_wm_s_visible(int on);
int gr_wm_q_visible();
void gr_flush();

// The current view of the 2D layer (1 to 6; 1 at start).
void gr_v_s_view(int view);
int gr_v_q_view();

// ---- devices, configuration and input views ---------------------------------------

// Creates a device of a kind (1 the main window, 10 the off-screen one)
// with its callback; 0, or -1 for another kind.
int gr_dv_create(int kind, RasterlibCallback callback);
// Starts a created device; 0, or -1 when it was never created.
int gr_dv_start(int device);
// The device's limits (x0, y0, x1, y1; device 1 is the 1024 x 768 window,
// device 2 the unit square); 0, or -1 for another device.
int gr_dv_q_lims(int device, int which, double limits[4]);
// Device texts (1, 2: the session title) and their query ("" when unset).
int gr_dv_chp(int device, int key, const char* text);
std::string gr_dv_q_chp(int device, int key);
// Configuration lines, kept in order.
int gr_conf(const char* line);
const std::vector<std::string>& gr_conf_log();
// Character parameters (2507: the user-interface server path).
int gr_s_cpar(int key, const char* text);
std::string gr_q_cpar(int key);
// Integer parameters of the layer (531: double buffering available; 0 at
// start).
int gr_ipar(int key);
void gr_s_ipar(int key, int value);
// Input callbacks by kind (29 before each input, 30 after it).
int gr_input_callback(int kind, void* callback);
void* gr_q_input_callback(int kind);

// An input view: its kind words, echo, window, viewport and transformation.
struct GrInputView {
    int defined = 0;
    int a = 0, b = 0;         // gr_setiv words
    int echo = 0;             // gr_setec: 1 when an input echo is set
    double window[4] = {};    // gr_iv_s_window
    double viewport[4] = {};  // gr_ivvie
    double transform[4] = {}; // gr_itvie
};
constexpr int GR_VIEWS = 7;  // views 1 to 6
int gr_setiv(int view, int a, int b);
int gr_setec(int view, int kind, char* buffer, int length, int x, int y, int flag);
int gr_iv_s_window(int view, double x0, double y0, double x1, double y1);
int gr_ivvie(int view, const double limits[4]);
int gr_itvie(int view, const double limits[4], int flag);
const GrInputView* gr_q_input_view(int view);
// Switches the layer on (1) or off (0).
void gr_switch(int on);
int gr_q_switch();
// Forgets devices, views, configuration and parameters (test fixtures).
void gr_reset();
