// The topology store is not built yet: no cell exists, so every cell id is
// bad and nothing can be read.
#include "exchange/seams/topology_store.h"

namespace {
constexpr int kBadCell = 1026;
constexpr int kBadBranch = 1027;
}

int EclCreateCell(int, int, int* cell)
{
    if (cell)
        *cell = 0;
    return kBadCell;
}

int EclSetCellValue(int, int, int)
{
    return kBadCell;
}

int EclAddBound(int, int, const void*, int* branch)
{
    if (branch)
        *branch = 0;
    return kBadCell;
}

int EclAddStars(int, int, const int*, const void*)
{
    return kBadCell;
}

int EclModifyBranch(int, int, int, const void*)
{
    return kBadBranch;
}

int EclFindBranch(int, int)
{
    return 0;
}

int EclDeleteBranch(int, int)
{
    return kBadBranch;
}

int EclSplitCell(int, CCell_list*)
{
    return kBadCell;
}

int EclGetBodyTopology(int)
{
    return 1;
}

int EclGetStars(int, CCell_list*)
{
    return kBadCell;
}

int EclDeleteBound(int, int, int)
{
    return kBadCell;
}

int EclDeleteStar(int, int, int)
{
    return kBadCell;
}

int EclInvertStar(int, int)
{
    return kBadCell;
}

int EclUpdateCellGeom(int)
{
    return kBadCell;
}

int EclAddTagsToBody(int)
{
    return kBadCell;
}

int EclOriginalFaceEntity(int)
{
    return 0;
}

int EclGetValues(int, ...)
{
    return kBadCell;
}

int EclGetLowerCells(int, int, std::vector<int>*, std::vector<int>*, std::vector<int>*)
{
    return kBadCell;
}

int EclGetTagCells(int, std::vector<int>& cells)
{
    cells.clear();
    return kBadCell;
}
