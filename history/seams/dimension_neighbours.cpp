// The history replay is not built yet: nothing replays and no item exists.
#include "history/seams/dimension_neighbours.h"

int HistIsReplaying()
{
    return 0;
}

int HistReplayItem(int)
{
    return 1040;
}

int HistGetCurrentItem()
{
    return 0;
}

void HistSetCurrentItem(int) {}

int sget_last_rel_hev(int)
{
    return 0;
}
