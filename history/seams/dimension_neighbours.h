// What the dimension parameters use of the history replay and the entity
// database. The replay is not built yet: the bodies in
// dimension_neighbours.cpp answer "not replaying" and "no item".
#pragma once

// Non-zero while the history replays.
int HistIsReplaying();
// Replays one history item; 1040 when it does not exist.
int HistReplayItem(int item);
// The current position of the history and its restore.
int HistGetCurrentItem();
void HistSetCurrentItem(int item);
// The last history item related to an entity; 0 when none.
int sget_last_rel_hev(int entity);

// Entity relations (entity database).
int edb_relationt_find(int handle, int related, int type);
int edb_relationt_add(int handle, int related, int type);
