// What the entity parameters need of the topology cells, the history items
// and the name table, which are not built yet. Each answers "none" or the
// failure its owner documents.
#pragma once

// The current body of a cell's owner event; 0 when none.
int EclGetCurrentBody(int cell);
// Walks up to the top cell; 1026 when the cell has none.
int EclGetRootCell(int cell, int* root);
// Reads one value of a cell (8 its entity handle, 11 the history item that
// made it); 0 on success.
int EclGetValue(int cell, int selector, int* out);

// Reads one history value of an item; 1040 for an unknown item.
int HistGetValue(int item, int attribute, int* out);
// Writes one history value of an item; 1040 for an unknown item.
int HistSetValue(int item, int attribute, int value);
// The entity of an item's result cell, else its created entity; 0 when none.
int histItemGetEntity(int item);
// The history item of an entity; 0 when none.
int sget_rel_hev(int handle);

// The work area's name table: a newly allocated copy of the text of an entry
// (the caller frees it with delete[]); 1 for an invalid index.
int HistNameGet(int index, char** text, int* item);
// 0, 1 for an invalid index, 2 when the entry already holds the text.
int HistNameRename(int index, const char* text);
// Adds an entry owned by the item; 0 and its index, or an error.
int HistNameAdd(const char* text, int item, int* index);

// The class record of a history item type, and 1 when the item exists and
// its class is cls or derives from it (defined with the history core).
struct HistEventClass;
const HistEventClass* histClassRecord(int type);
int HistIsA(int item, const HistEventClass* cls);
