// The notice that a command is obsolete: shown once per use, with the
// command that replaces it; the user may stop the command.
#pragma once

// 1 to stop the command, 0 to run it. Silent (0) from a script, and while
// a journal recorded before version is played.
int obsoleteCommandNotice(const char* replacement, const char* name, int version, int* answers);
// The same, asked only when the capture/playback tag is set.
int obsoleteCommandNoticeTagged(const char* replacement, const char* name, const char* tag, int* answers);
