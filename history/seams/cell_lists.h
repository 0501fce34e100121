// Cell lists of the topology subsystem, as the history parameters use them
// (lists of item ids carried as cells). Not built yet: cell_lists.cpp keeps
// every list empty and refuses to grow one (1025).
#pragma once

#include <cstdint>

struct CCell_list {
    int count;
    void** cells;
    int size;
};

void EclInitList(CCell_list* list);
// Appends a cell (again when already there); 1025 when the list cannot grow.
int EclAddToList(CCell_list* list, void* cell);
// 1-based position of the cell, 0 when absent.
int EclFindInList(const CCell_list* list, void* cell);
void EclFreeList(CCell_list* list);

// Item ids travel in cell lists as cells.
inline void* histItemCell(int item)
{
    return reinterpret_cast<void*>(static_cast<std::intptr_t>(item));
}
inline int histCellItem(void* cell)
{
    return static_cast<int>(reinterpret_cast<std::intptr_t>(cell));
}
