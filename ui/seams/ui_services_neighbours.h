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
