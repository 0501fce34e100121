// Highlight levels and the echo list: per-entity level marks in bits 4-7
// of the display flags, and the process-wide list of highlighted entities
// (at most 2048; past that the entity table is scanned instead).
#pragma once

constexpr int YR_ECHO_LIST_MAX = 2048;

int yr_hl_set_level(int level);
int yr_hl_enable_levels(int flag);
int yr_hl_levels_enabled(int* out);
int yr_hl_level_test(int entity, int level);
int yr_hl_mark(int entity);
int yr_hl_unmark(int entity);
int yr_echo_add(int n, const int* handles);
int yr_echo_remove(int n, const int* handles);
int yr_echo_on(int n, const int* handles, int unused);
int yr_echo_off(int n, const int* handles);
int yr_echo_off_all();
int yr_echo_off_pending();
int yr_echo_off_level();
int yr_highlight_ents_cb(int n, const int* handles, int a, int b, int c);
int yr_highlight_ents_cb2(const short* n, const int* handles, int a, int b, int c, int* out);
void yr_echo_point(const float point[3]);

// The echo list as it stands (for the viewport highlight code and tests).
int yr_echo_count();
const int* yr_echo_list();
int yr_echo_overflow();
int yr_echo_pending();
// The work area's echo entity, never listed (0 none).
void yr_hl_set_echo_entity(int handle);
// The highlighted flag of a temporary entity (negative handle).
bool yr_hl_temp_highlighted(int handle);
// The echo suspension of the application: while set, yr_echo_off_all does
// nothing.
void yr_echo_set_suspended(int on);
// Forgets the whole highlight state (test fixtures).
void yr_hl_reset();

// The display highlight of the display layer: draws or undraws the marks
// of n entities (on 1/0). Absent until the display layer is built; tests
// install a recorder.
extern void (*yrDisplayHighlightHook)(int notLevel3, int on, int n, const int* handles);
