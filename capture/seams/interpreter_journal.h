// What the journal layer needs of the interpreter's input log beyond the
// interpreter parameters (in_ipar 3: journal mode, 5: procedure nesting):
// the journal file name, the input-log items and the stop of a playback.
// The interpreter stand-in does not offer them yet; these bodies answer
// "no journal file" and "item not answered", and in_play(0) ends the mode.
#pragma once

#include <string>
#include <vector>

// The name of the journal being recorded (mode 1) or played (mode 2) into
// out (at most length - 1 bytes and a NUL); 0 on success, 1 when none.
int inqspar(int mode, int length, char* out);
// Input-log item query: 0 and the item's value, non-zero when unanswered.
int in_qipar(int unit, int* item, int* value);
// Starts (non-zero) or stops (0) a playback.
int in_play(int on, const char* buffer);

// Test doubles: the journal file name (empty: none), the value of input-log
// item 16 (negative: unanswered), and the calls made to in_play.
void cpPinJournalFile(const std::string& name);
void cpPinContinuedJournal(int value);
void cpPinPlayCalls(std::vector<int>* calls);
