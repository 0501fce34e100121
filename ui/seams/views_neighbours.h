// What the view layer needs of subsystems that are not built yet.
#pragma once

// The member curves of a profile entity (the profile services): their
// count, and up to n handles. Absent: no profile has members yet (0).
int prof_inq_n_elems(int profile);
int prof_inq_elems(int profile, int n, int* handles);

// The factor of the current length unit of the measure-unit service
// (application setting 100003). Not wired yet: millimetres, 1.0.
double imageUnitFactor();

// The current file operation type (0 none, 1 open, 2 save, 3 import,
// 4 print) of the file-manager plug-ins; kept here until their service
// exists.
void gcbSetCurOpType(int type);
int gcbCurOpType();

// Whether the view of a slot (0-4) is one of the linked constrained views
// (the linked-view helpers). Not built yet: no view is linked (0).
int yr_view_is_linked(int slot);

// The journaled existence test of the capture layer: recorded while
// capturing, replayed while playing. Not built yet: the plain test.
int cpFileExistsJournaled(const char* path);
