// The undo functions of the current document's undo manager. With no
// current document, or one without a manager ("off"), each does nothing and
// gives its off value.
#pragma once

#include <string>

class UndoManager;
class UndoStep;

// Parameters the undo manager reads and publishes.
constexpr int EP_UNDO_MAXNSTEP = 4529;
constexpr int EP_UNDO_AUTOREPLAY = 4481;
constexpr int EP_UNDO_SHOWRSTMSG = 4811;
constexpr int EP_UNDO_FULL = 4317;
constexpr int EP_REDO_FULL = 4473;

// The manager of the current document, null when off.
UndoManager* yr_undo_manager();

// UNDO_MAXNSTEP, 32 when the parameter holds no usable count (below 1).
int yr_undo_max_steps();

// A title of at most 100 characters: operation message op of "_YR_CMD_OP_"
// with entity word ent of "_YR_CMD_ENT_" (when ent is not 0 and exists).
std::string yr_undo_make_title(int ent, int op);

int yr_undo_begin(int op, int ent);
int yr_undo_begin_titled(const char* text);
int yr_undo_begin_cmd();
int yr_undo_begin_group(int op, int ent);
int yr_undo_begin_group_titled(const char* text);
void yr_undo_end_group(int handle);
void yr_undo_end_all_groups();
int yr_undo_cur_group();
int yr_undo_close();
// Ends all groups and closes the step of an interrupted command; what was
// recorded stays undoable.
void undoAbortStep();
int yr_undo_retitle(int op, int ent);

void yr_undo_suspend(int flag);
void yr_undo_resume(int flag);
int yr_undo_is_on();
int yr_undo_is_recording();
int yr_undo_inq_state();
void yr_undo_set_changed(int flag);

int yr_undo_n(int n);
int yr_redo_n(int n);
int yr_undo_cmd(int n);
int yr_redo_cmd(int n);

void yr_undo_clear(int warn);
void yr_undo_reset();
void yr_redo_clear();
int yr_undo_drop(int n);
int yr_undo_drop_empty();
void yr_undo_on_failure(int n);
// In a drawing, clears the history when it holds a step made on another
// document's work area (code 112).
void yr_undo_check_other_wa();

int yr_undo_count();
int yr_redo_count();
const char* yr_undo_title(int i);
const char* yr_redo_title(int i);
int yr_undo_step_count(int i);
int yr_redo_step_count(int i);
int yr_undo_is_empty();
void yr_undo_publish_menus();

// ---- script functions ---------------------------------------------------------------
// One argument of a script function as the interpreter's argument stack
// gives it.
struct YrScriptArg {
    enum Kind { Number, Text, Other } kind;
    double number;
    const char* text;
};
// "yrf_UndoIniBlk" (1009): 0 and the group handle in *result, or -1.
int yrf_UndoIniBlk(int argc, const YrScriptArg* args, int* result);
// "yrf_UndoEndBlk" (1010): 0 (result 0), or 1.
int yrf_UndoEndBlk(int argc, const YrScriptArg* args, int* result);
// "yrf_UndoEndBlks" (1011): 0 (result 0), or 1.
int yrf_UndoEndBlks(int argc, const YrScriptArg* args, int* result);

// ---- messages ------------------------------------------------------------------------
// The kinds of the printf conversions of a catalogue text, in order: 's'
// for %s, 'd' for %d or %i; "?" for any conversion the undo texts never use
// (a length modifier, a '*' width, another letter). "%%" is no conversion.
std::string yr_undo_conversions(const char* text);
// The text formatted with one string argument when its conversions are
// exactly "s", else the text as it stands; at most max bytes.
std::string yr_undo_format_text(const char* text, const char* arg, int max);
// The same with two integer arguments when its conversions are "dd".
std::string yr_undo_format_ints(const char* text, int a, int b, int max);
