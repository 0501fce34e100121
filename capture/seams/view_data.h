// The view-data capture's marking of pending views, which the journal layer
// calls when a recording resumes (built with the view data, ui/views).
#pragma once

// Marks every view of the current work area as pending for the next flush;
// 1 when a work area was current, else 0.
int cpMarkAllViews();
