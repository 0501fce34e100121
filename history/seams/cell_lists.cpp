// Seam bodies until the topology cell lists exist.
#include "history/seams/cell_lists.h"

void EclInitList(CCell_list* list)
{
    list->count = 0;
    list->cells = nullptr;
    list->size = 0;
}

int EclAddToList(CCell_list*, void*)
{
    return 1025;
}

int EclFindInList(const CCell_list*, void*)
{
    return 0;
}

void EclFreeList(CCell_list* list)
{
    EclInitList(list);
}
