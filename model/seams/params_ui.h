// What the parameter services (notification, dialog register, resets,
// preferences, logs) need of subsystems that are not built yet: the style
// service, the journal of capture and playback, the colour sets, the view
// callbacks and the inch conversions.
#pragma once

#include <string>
#include <vector>

// ---- styles ----------------------------------------------------------------------------
// Detach and re-attach the style service's parameter callbacks.
void yr_style_callbacks_detach();
void yr_style_callbacks_attach();
// The active style's value of a style-controlled parameter into out (int,
// double or a text of 4096 bytes); 0 on success, non-zero when there is none.
int yr_style_param_value(int code, void* out);
// The style service's step after a reset of dialog values; 0.
int yr_style_post_reset();
// 1 when a style is active and controls the parameter, else 0.
int yr_style_controls_param(int code, unsigned flags);
// Reset the current work area's default text and dimension styles.
void yr_style_reset_doc_defaults();
void yr_style_reset_doc_defaults_units(int mode);

// ---- capture and playback ----------------------------------------------------------------------
#include "capture/journal/cp_journal.h"
// Appends a line to the journal being recorded.
void in_log(const char* text, int a, int b, int c);
// Reads the next journal line (skipping "yr_warn_msg" lines); with a leading
// word only a line that begins with it (then a blank or the end) is taken,
// else it is put back. 0 on success, 1 otherwise.
int yr_journal_next_line(int mode, const char* word, int length, char* buffer);
// Test doubles: a journal being recorded into lines (null: none; the
// interpreter's journal mode becomes recording, or idle again); a journal
// being played from lines (null: none; the playing mode and the version
// are pinned through cpPinPlayingVersion). Markers (lines without text)
// are kept as "#<code>" in the recorded lines.
void cpPinRecording(std::vector<std::string>* lines);
void cpPinPlayback(const std::vector<std::string>* lines);

// ---- colour sets, views, units -----------------------------------------------------------------
// Number of colours of the current work area's colour set; 0 without one.
int yr_colorset_count();
int yr_view_usa_cb(int code);
int yr_view_constrained_cb(int code);
// Runs the unit-change hook and forces the unit type not in force.
void yr_unit_force_other();
double yr_unit_to_inch(double value);
double yr_unit_from_inch(double value);

// The user-interface services' form object by name, 0 when there is none.
int yr_find_oi(const char* name);

// ---- receivers of the start-up change callbacks --------------------------------------------
// The 2D graphics layer's integer parameter and folders, the interpreter's
// procedure folder, the base runtime's current file, the recent-file list
// and the assembly layer's current-file hook.
void gr_s_ipar(int key, int value);
void me_s_cp(int field, const char* text);
void in_dirp(const char* folder);
void sclo(const char* file);
void yr_mru_add_file(const char* file);
void assyCurFileChanged(const char* file);
