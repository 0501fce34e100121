// Message boxes on a headless system: the box is written to standard error
// as "[caption] text" followed by a line end, and answered at once.
//
// The answer is the box's default button (the first one, or the one that
// MB_DEFBUTTON2 / MB_DEFBUTTON3 selects) unless answers were queued with
// kvMessageBoxQueueAnswer, which tests and journals use to script a dialog.
#pragma once

#include "win32/win32_types.h"

// owner is not used (there are no windows).
int MessageBoxA(void* owner, const char* text, const char* caption, UINT type);

// Queues one answer (IDOK, IDYES, ...) for the next message box.
void kvMessageBoxQueueAnswer(int answer);
void kvMessageBoxClearAnswers();
