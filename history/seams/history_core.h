// What the history parameters use of the history core (items, their values,
// child links and replay order). The core is not built yet: the bodies in
// history_core.cpp answer "no such item" (1040) or "absent".
#pragma once

#include "model/seams/history_neighbours.h"

struct yrw_area_s;

struct CCell_list;
class HParExtRef;
class Mot3d;

// The history debug switch (command-line option "debug"): diagnostic prints
// appear only while it is set.
extern int histDebug;

// Item types used by the parameters (HistEvType).
enum HistEvType {
    HistEvSOL = 10,
    HistEvPROF = 11,
    HistEvDPOINT = 12,
    HistEvDAXIS = 13,
    HistEvDPLANE = 14,
    HistEvDRAFT = 40,
    HistEvASSYCOMP = 501,
    HistEvASSYLINK = 502,
    HistEvLYMODEL = 600,
    HistEvCRV = 1021,
    HistEvSRF = 1022,
    HistEvMOD = 1032,
    HistEvEXTRACT = 1034,
};

// History value ids read by the parameters (HistEvNType).
enum HistEvNType {
    HistEvCreaNstr_id = 100,              // int: the created structure (a component's id)
    HistEvAssyCompNarchHi = 3101,         // int: the archetype item of a component item
    HistEvAssyLinkNcomponentHi = 3202,    // int: the component item a link links
    HistEvLyModelNmodelwa = 3400,         // void*: the model work area a layout model shows
    HistEvMeasureValue = 7800,            // HParDim*: the measured value of a measure item (its own)
    HistEvMeasureVarInd = 7801,           // int: the variable a measure item writes into (0: none)
};

// The class record of an item type (histClassRecord) and HistIsA are
// declared in model/seams/history_neighbours.h.
struct HistEventClass;
// The item's class record, null when no item has that id.
const HistEventClass* HistGetItemClass(int item);

// Reads values of an item of the current history: (item, value id, out, ...,
// 0). 0, the first failing code, or 1040 when the item does not exist.
int HistGetValues(int item, ...);
// Writes values of an item of the current history: (item, value id, value,
// ..., 0). 0, the first failing code, or 1040 when the item does not exist.
int HistSetValues(int item, ...);

// 1 when p is q or is reached from q through the items each item references.
int HistIsAncestor(int p, int q);
// Child links; 1040 when the parent does not exist.
int HistAddChild(int parent, int child);
int HistRemoveChild(int parent, int child);
// Adds to the list the ordered items to regenerate for the item.
int HistCollectReplayList(int item, int endItem, CCell_list* list, int flag);

// Assembly link items: the linked work area (null when none), the placement
// (identity when the item is no link), the archetype of the linked component
// (0 when missing) and the link's own dependency test.
yrw_area_s* HistLinkWarea(int link);
void HistLinkPlacement(int link, Mot3d& out);
int HistLinkArchetype(int link);
int HistLinkDependsOn(int link, const HParExtRef& path, int item);
