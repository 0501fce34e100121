// Seam bodies until the history core exists: the history holds no item.
#include "history/seams/history_core.h"

#include "history/seams/cell_lists.h"
#include "kernel/base/transf3d.h"

int histDebug = 0;

const HistEventClass* histClassRecord(int)
{
    return nullptr;
}

const HistEventClass* HistGetItemClass(int)
{
    return nullptr;
}

int HistIsA(int, const HistEventClass*)
{
    return 0;
}

int HistGetValues(int, ...)
{
    return 1040;
}

int HistSetValues(int, ...)
{
    return 1040;
}

int HistIsAncestor(int, int)
{
    return 0;
}

int HistAddChild(int, int)
{
    return 1040;
}

int HistRemoveChild(int, int)
{
    return 1040;
}

int HistCollectReplayList(int, int, CCell_list*, int)
{
    return 1040;
}

yrw_area_s* HistLinkWarea(int)
{
    return nullptr;
}

void HistLinkPlacement(int, Mot3d& out)
{
    out = Mot3d();
}

int HistLinkArchetype(int)
{
    return 0;
}

int HistLinkDependsOn(int, const HParExtRef&, int)
{
    return 0;
}
