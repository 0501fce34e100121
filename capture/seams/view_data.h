// The view-data capture's marking of pending views, which the journal layer
// calls when a recording resumes. Not built yet: nothing becomes pending.
#pragma once

// Marks every view of the active document as pending for the next flush;
// 1 when the active window was current, else 0.
int cpMarkAllViews();
