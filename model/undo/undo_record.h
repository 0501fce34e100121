// The recording functions of the identity changes. Each marks the owner
// document modified and hands one step to the current document's manager.
// Results: 0 recorded, 1 undo off (no document, manager or owner), 2 not
// recording (or the step refused), 4 a code the function does not take.
#pragma once

// Codes 1-10 (18, entity state, is refused until its step kind exists).
int yr_undo_rec(int op, int handle);
int yr_undo_rec_ids(int op, int count, const int* handles);
// Codes 1, 2, 5 and 6 merge into a step of the same code and work area in
// the newest macro step.
int yr_undo_rec_merge(int op, int count, const int* handles);
// Public kinds: 1 -> 1, 2 -> 2, 3 -> 5, 4 -> 6, 5 -> 18; other values are
// passed on as codes.
int yr_undo_rec_ids_kind(int kind, int count, const int* handles);
int yr_undo_rec_ids_kind_ref(const short* kind, const short* count, const int* handles);
int yr_undo_rec_relate(int op, int handle, int second);
int yr_undo_rec_link_remove(int op, int handle, int related);
int yr_undo_rec_link_add(int op, int handle, int related);
int yr_undo_rec_attr(int op, int handle, int value);
