// Services over the global parameter store: change notification and form
// fields, the expression language of dialog fields, the dialog register and
// its journal blocks, resets and the preference stash, saved preferences in
// the registry, parameter logs, the menu status scan and small helpers.
#pragma once

#include "model/params/yrp_store.h"

#include <string>

// Codes of the switches and settings these services read.
constexpr yrParameterCode EP_TEST = 4278;
constexpr yrParameterCode EP_PLAYBACK = 4346;
constexpr yrParameterCode EP_VIS_MOD = 4172;
constexpr yrParameterCode EP_DISPLAY_MODE = 5167;
constexpr yrParameterCode EP_DYN_DELAY = 4674;
constexpr yrParameterCode EP_NEW_VG2D = 4664;
constexpr yrParameterCode EP_MAIL_DIR = 12354;
constexpr yrParameterCode EP_LIB_GRP = 12357;
constexpr yrParameterCode EP_SF_LIB = 12371;
constexpr yrParameterCode EP_SF_LIB_INCH = 12396;
constexpr yrParameterCode EP_VIEW_USA = 4300;
constexpr yrParameterCode EP_CONSTRAINED_VIEWS = 4676;
constexpr yrParameterCode EP_UNIT = 0x5000 + 162;
constexpr yrParameterCode EP_YR_F_VERS = 0x5000 + 259;
constexpr yrParameterCode EP_USERUNIT = 0x7000 + 73;
constexpr yrParameterCode EP_COL = 20506;

// ---- change notification (yrp_notify.cpp) ---------------------------------------------
// Serves every listener of the parameter; 0 or the listener-list error. A
// parameter whose notification is running is not notified again inside it.
int yrp_notify_change(yrParameterCode code);
// Switches: each stores the setting and returns the previous one.
int yrp_form_refresh_enable(int setting);
int yrp_callbacks_enable(int setting);
// Calls the change hook for every parameter with listeners (mode 1: only the
// unit-dependent ones); 0.
int yrp_refresh_all(int mode);
// The kind-1 update of one form field.
void yrp_field_update(YrpListener* node, yrParameterCode code);
// The trace line of one callback call.
void yrp_callback_trace(yrParameterCode code);
// The real as text with the decimals configured for the format kind (0:
// general precision); the user interface's number formatter.
void yr_format_real(int kind, double value, int length, char* buffer);
// The state step of a form field driven by a parameter (flags bits 20-23).
// With resetByType, bit 23 resets the field by its type, else empties "L".
void yrp_field_state(int field, yrParameterCode code, bool resetByType);

// ---- listener lists (yrp_expr.cpp) -----------------------------------------------------
YrpListener* yrp_lsn_add(YrpListener** head, int kind);
// Frees every node of kind (0: every node).
void yrp_lsn_remove_kind(YrpListener** head, int kind);
// Frees every kind-1 and kind-3 node of the dialog object.
void yrp_lsn_remove_dialog(YrpListener** head, int dialog);

// ---- expression language (yrp_expr.cpp) ---------------------------------------------------
// Compiles the subexpressions of text and registers them for the field; with
// once set they become kind-3 elements of *list and nothing is registered.
// 0, also after a compile error (which is printed).
int yrp_expr_compile(const char* text, int field, int dialog, bool once, YrpListener** list);
// The message of the last compile (empty when it compiled), for tests.
const std::string& yrp_expr_last_error();
// Compiles text into code without registering it; the error message or "".
std::string yrp_expr_compile_code(const char* text, std::string& code);
void yrp_expr_bind_field(int field);
// The compiler's debug level: 0 none; 1 the listing of each subexpression in
// a message box; 2 a trace run in a message box instead of registering; 3 a
// line per compiled subexpression.
void yrp_expr_set_debug(int level);
// Runs code for a field; node may be null. The value left on top.
int yrp_expr_run(bool apply, const unsigned char* code, int length, int field, int dialog, YrpListener* node);
void yrp_expr_node_notify(YrpListener* node);
void yrp_expr_item_notify(int index);
void yrp_expr_set_immediate(int immediate);
void yrp_expr_process_marked();
void yrp_expr_item_unbind(int index, int dialog);
void yrp_expr_stats_reset();
void yrp_expr_stats_print();
void yrp_expr_table_free();
// Counters: 0 notifications, 1 entry updates, 2 gui updates, 3 expression runs.
int yrp_expr_counter(int which);
// The number of items and whether an item still holds an expression.
int yrp_expr_item_count();
bool yrp_expr_item_live(int index);

// ---- dialog register (yrp_register.cpp) -------------------------------------------------------
int yrp_dlg_bind(int dialog, int dirIndex);
int yrp_dlg_set_state(int dialog, int state);
int yrp_dlg_classify(int dialog);
int yrp_dlg_is_active(int dialog);
int yrp_dlg_kind(int dialog);
int yrp_dlg_list(int dialog, int mode, int type, int max, int* codes);
int yrp_dlg_refresh(int dialog);
int yrp_dlg_remove(int dialog);
void yrp_dlg_clear();
int yrp_dlg_remember(int dialog);
int yrp_dlg_reset_saved(int dialog);
int yrp_dlg_reset_style(int dialog);
int yrp_capture_dialog(int dialog);
int yrp_play_dialog(int dialog);
void yrp_play_values();
// Number of bindings of a dialog, -1 when it is not registered.
int yrp_dlg_binding_count(int dialog);
int yrp_dlg_count();
// Real equality of playback and preferences: identical, or a difference
// within 0.00001 relative to the greater value when that exceeds 0.0001.
bool yrp_reals_equal(double a, double b);

// ---- resets and the stash (yrp_resets.cpp) -----------------------------------------------------
int yrp_apply_saved(int mode);
int yrp_set_allp(int mode);
// 0; -1 while a stash is active (a second stash would lose the first).
int yrp_stash_saved();
// 0; -1 when no stash is active.
int yrp_restore_saved();

// ---- preferences (yrp_prefs.cpp) ---------------------------------------------------------------
int yrp_pref_save();
int yrp_pref_load();
// Step 3 of the load alone: the saved value of EP_USERUNIT from "Options".
int yrp_pref_load_unit();

// ---- logs and journal state (yrp_logs.cpp) ----------------------------------------------------
int yrp_param_log(int type);
int yrp_journal_state(int mode);
void yrp_quote_text(int length, const char* source, char* dest);

// ---- menu scan (yrp_menscan.cpp) ---------------------------------------------------------------
int yrp_men_stat(int all);
void yrp_men_scan_sel(int selection);
int yrp_men_scan_dialog(int obj);
int yrp_men_check_callbacks(int obj);
void yrp_eval_object_condition(int obj);

// ---- helpers (yrp_helpers.cpp) -----------------------------------------------------------------
int yrp_dir_size();
int yrp_dir_codes(int mode, int type, int max, int* codes);
int yrp_spec_special(int selector, int value, int* status);
int yrp_spec_attach(int mode, yrParameterCode code, int* status);
void yrp_view_callbacks_on();
void yrp_view_callbacks_off();
double yrp_safe_acos(double x);
void yrp_copy_hatch_xml(const char* text, char* dest, int len);
// Change callbacks that the start-up binds: EP_KBDCUR to the 2D graphics
// parameter 90; EP_CDIRM, EP_ADIRM and EP_CDIRP to the graphics layer's and
// the interpreter's folders; EP_CUR_FILE to the current file's users.
int onGraphicsParameter90Changed(yrParameterCode code);
int onIoStringChanged(yrParameterCode code);
int onCurrentFileChanged(yrParameterCode code);
