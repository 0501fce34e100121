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
