// Services that the input callbacks, the start-up actions and the
// fatal-signal report call in subsystems that are not built yet (views,
// selection, UI services, capture and playback, feature geometry, history
// tree, documents, work areas, speech). Each body answers what its caller
// documents for an absent service.
#pragma once

#include "model/params/yrp_store.h"

// ---- parameters -------------------------------------------------------------------
// Notifies the listeners of a parameter; 0.
int yrp_notify_change(yrParameterCode code);

// ---- UI services and selection -----------------------------------------------------
void yr_msg_force();
void uiWindowRefreshHook();
void undoRefreshHook();
// Records an input as the last command (type, object id, text).
void recordLastInput(int type, int oi, const char* text);
// The last input recorded, for the command repetition; false when none.
bool lastRecordedInput(int* type, int* oi, const char** text);
void draftStyleInputHook(int kind, int type, int oi, const char* text);
// The form control's object id, 0 when the form or the control is missing.
int yr_find_control(const char* form, const char* control);
// Whether a form exists; closes a form.
int yr_form_exists(const char* form);
void yr_form_close(const char* form);
// Whether a selection is current, and its type queries (458, 420).
int selectionCurrent();
int selectionTypeQuery(int query);
// Non-zero when the current selection's filter changed since the last look.
int selectionFilterChanged();
// The input-state word of the selection layer.
int inputStateWord();
// Whether an input is being taken, its counter and its prompt.
int inputActive();
int inputCounter();
const char* inputPromptText();
// Graphics parameter of the 2D layer.
void gr_set_int_param(int key, int value);
// A yes/no question (1 yes, 0 no) and a two-line choice (answers 1 and 2).
int yr_yn_msg(const char* text, const char* text2, int defaultAnswer);
int yr_choice_msg(const char* line1, const char* line2, int defaultAnswer);
// The input reset of the selection layer.
void inputReset(int mode);
// Four input state words back to their start values.
void inputStateWordsReset();
// The view state of the UI services.
void viewStateReset();

// ---- views, feature geometry, history tree, documents ----------------------------------
// Non-zero when the current view fails its check.
int checkViewHistory();
// Non-zero when the solid command factory can run.
int checkCommandAvailability(int a, int b, int c);
void applyDocumentColorSet();
int embeddingServed();
void refreshEmbedding();
void closeDisplays();

// ---- autosave, capture and playback --------------------------------------------------------
// The autosave offer at the first input wait.
void applAutosaveStartupOffer();
void cpRunPendingViewAction();
int cpIsRecording();

// ---- work areas and undo -----------------------------------------------------------------------
void edb_str_close();
// Saves the current work area into path; 0, or non-zero when there is none.
int yrw_area_save(const char* path);
// Ends all undo groups and closes the interrupted command's step (model/undo).
void undoAbortStep();

// ---- speech ----------------------------------------------------------------------------------------
struct SpeechObject;
// The speech object, null when speech is unavailable.
SpeechObject* speechObject();
bool speechTrained(SpeechObject* speech);
int speechState(SpeechObject* speech);
void speechSetState(SpeechObject* speech, int state);

// ---- interpreter, menus and display of the outside layers ----------------------------------
// The interpreter's no-wait mode, its reset, the execution of a text as
// typed input, and the journal entry close (in_log with four zeros).
void in_no_wait(int on);
void inrst_();
void in_log(int a, int b, int c, int d);
// One input wait with the accepted-input mask; 0 when nothing was taken.
int yr_input_wait(int mask);
void me_dsta(int a, int b);
void ui_fto(int mode, int form, int c);
void eph_set_no_output(int flag);

// ---- the 2D layer's input record -------------------------------------------------------------
// The input vector of the current input, null when the layer keeps none.
double* grInputVector();
