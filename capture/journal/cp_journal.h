// The journal layer's state queries: whether the interpreter's input log is
// recording or playing, to the console or a file, which version the played
// journal was recorded with, and the option bits of PLAYBACK.
//
// Nothing is cached: every query asks the interpreter and the parameter
// store again.
#pragma once

// Highest journal version this build writes and understands.
constexpr int CP_JOURNAL_VERSION = 244;

// Option bits of PLAYBACK the journal layer itself uses.
constexpr int CP_OPT_REF_DB_REC = 0x8;
constexpr int CP_OPT_REF_DB_PLAY = 0x10;
constexpr int CP_OPT_MINOR_DIFFS = 0x20;
constexpr int CP_OPT_REF_DOCS_REC = 0x80;
constexpr int CP_OPT_REF_DOCS_PLAY = 0x100;
constexpr int CP_OPT_ERRORS_FILE = 0x1000;
constexpr int CP_OPT_FAILED = 0x4000;
constexpr int CP_OPT_KEEP_IGNORE = 0x40000;
constexpr int CP_OPT_RELOAD_MENU = 0x400000;

// Journal message numbers of the "_CP_ERROR" group used here.
constexpr int CP_MSG_PLAYBACK_STOPPED = 36;
constexpr int CP_MSG_VERSION_BEYOND = 81;

// Exported for plug-ins.
int cpIsRecording();
int cpIsPlaying();
// 1 while a journal recorded before version plays; 0 while recording or
// idle. A version above the current one stops a running playback (message
// 81) and answers 0.
int cpIsPlayingBeforeVersion(int version);
// While recording: 1 writes the suspend marker, 0 the resume marker (and
// marks the views for the next view-data flush), else a marker of code 0.
// Always 0.
int cpCaptureSuspend(int mode);

int cpIsActive();
int cpIsRecordingToConsole();
int cpIsContinuedJournal();
// The procedure nesting level; while playing, counted from the level at
// which the playback started.
int cpScriptDepth();
// PLAYBACK & bits; bits -1 answers CP_PREVIEW.
int cpPlaybackOption(int bits);
// Sets or clears bits of PLAYBACK; answers the bits' previous state.
int cpSetPlaybackOption(int bits, int on);
// Sets the failure bit 0x4000 of PLAYBACK, keeping every other bit.
void cpMarkPlaybackFailed();
// The nesting level saved when a playback starts (0 when none).
void cpSetPlaybackStartLevel(int level);
int cpPlaybackStartLevel();

// Stops a playback: with report, marks it failed and reports the message;
// tells the interpreter to stop; with print, prints the message. -1 when
// not playing, else 0.
int cpStopPlayback(int messageIndex, int print, int report);
