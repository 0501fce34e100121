// Services that the application UI services take from subsystems whose
// components are not built yet (bodies in ui/seams/ui_services.cpp).
#pragma once

#include <string>

// Set to 1 once the interactive user interface runs; 0 without one.
extern int uiReadyFlag;

// Speech: hands a shown message to the speech manager when speech of
// prompts is on and the text differs from the message shown before. No
// speech manager exists on Linux; yrSpeechSink stands for it when a test
// installs one.
void yr_speak_msg(const char* text);
extern void (*yrSpeechSink)(const std::wstring& text);

// The forms callback: opens (option 1) or closes (0, 32) a form; 0.
int yr_ui_cb(int form, int option);
// During journal playback, replays the recorded field values of a form.
int yr_ui_play_form(int form);

// Sketcher: non-zero when its editing state lets another command run; its
// keep flag; ending its current edit (true when one was ended).
int skEditingCheck();
int skKeepFlag();
int skSetKeepFlag(int flag);
bool sk_end_session();
// Drawings: the active drawing mode, 0 when no drawing-view command runs.
int drwGetActiveMode();

// Display lists: switches their output on (1) or off (0).
void dlSetOutput(int on);
// Interaction manager: hands a null current object to it, when it has one.
void yr_clear_cur_obj();
// Capture and playback: journal start and end, and a report line.
void cpPlaybackStart();
void cpPlaybackEnd();
void cpCaptureStart();
void cpCaptureEnd();
void yr_cp_report(int severity, const char* text);
// Name tables of the history, the topology attributes and the design
// variables: the value of a name, 0 when it is not in the table.
int hist_const_by_name(const char* name);
int ecl_attr_by_name(const char* name);
int var_attr_by_name(const char* name);
// The expression evaluation context of the variables module: true while an
// evaluation is open.
bool varExprContextPresent();

// Assemblies: repairs the component references of the document at path;
// 0 when they were repaired and reloaded, non-zero otherwise (there is no
// reference manager yet).
int yr_fix_references(const char* path, int mode);
