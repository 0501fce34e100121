// scenelib: the maker's 3D display engine, headless. What the command loop
// uses of it: the stack of open paint sections, the real-time mode, the
// count of temporary display entities, and the font tables.
#pragma once

// The kind of the innermost open paint section, or EPH_NO_PAINT_SECTION.
constexpr int EPH_NO_PAINT_SECTION = 5;

// Opens a paint section of a kind (0 to 4); 0, or -1 for another kind.
int eph_begin_paint_section(int kind);
int eph_inq_paint_section();
// Closes the innermost open section; returns 1 when no section is open
// afterwards (also when none was), 0 while sections remain.
int eph_end_paint_section();

void eph_set_real_time(int on);
int eph_inq_real_time();
void eph_finish_real_time();

// Temporary display entities (ids).
void eph_add_temporary_entity(int id);
int eph_num_temporary_entities();
void eph_clear_temporary_entities();

// Builds the stroke-font tables once; 0 on success.
int ydl_init_font_tabs();
int ydl_font_tabs_ready();

// The window pick mode (0 to 3; 0 at start).
void eph_set_window_pick_mode(int mode);
int eph_inq_window_pick_mode();
