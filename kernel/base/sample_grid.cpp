#include "kernel/base/sample_grid.h"

#include <algorithm>

SampleGridRow::SampleGridRow(const SampleGridRow& o)
    : dir0(o.dir0), dir1(o.dir1), i0(o.i0), i1(o.i1), d0(o.d0), d1(o.d1),
      data(o.data ? o.data->copy() : nullptr), next(nullptr)
{
}

SampleGrid::SampleGrid(int rows, int cols)
{
    rows = std::max(rows, 1);
    cols = std::max(cols, 1);
    SampleGridCol** lastCol = &firstColP;
    for (int c = 0; c < cols; ++c) {
        *lastCol = new SampleGridCol;
        lastCol = &(*lastCol)->next;
    }
    SampleGridRow** lastRow = &firstRowP;
    SampleGridPoint* above = nullptr;  // first point of the previous row
    for (int r = 0; r < rows; ++r) {
        *lastRow = new SampleGridRow;
        lastRow = &(*lastRow)->next;
        SampleGridPoint* rowFirst = new SampleGridPoint;
        SampleGridPoint* prev = rowFirst;
        for (int c = 1; c < cols; ++c) {
            prev->right = new SampleGridPoint;
            prev = prev->right;
        }
        prev->right = rowFirst;
        if (above) {
            SampleGridPoint* a = above;
            SampleGridPoint* b = rowFirst;
            for (int c = 0; c < cols; ++c, a = a->right, b = b->right) a->down = b;
        } else {
            first = rowFirst;
        }
        above = rowFirst;
    }
    // Close the column rings: the last row links down to the first.
    SampleGridPoint* a = above;
    SampleGridPoint* b = first;
    for (int c = 0; c < cols; ++c, a = a->right, b = b->right) a->down = b;
    nRows = rows;
    nCols = cols;
}

SampleGrid::~SampleGrid()
{
    while (firstRowP) {
        SampleGridRow* n = firstRowP->next;
        delete firstRowP;
        firstRowP = n;
    }
    while (firstColP) {
        SampleGridCol* n = firstColP->next;
        delete firstColP;
        firstColP = n;
    }
    SampleGridPoint* rowFirst = first;
    for (int r = 0; r < nRows; ++r) {
        SampleGridPoint* nextRow = rowFirst->down;
        SampleGridPoint* p = rowFirst;
        for (int c = 0; c < nCols; ++c) {
            SampleGridPoint* n = p->right;
            delete p;
            p = n;
        }
        rowFirst = nextRow;
    }
}

void SampleGridCursor::reset()
{
    pt = grid->first;
    rowP = grid->firstRowP;
    colP = grid->firstColP;
}

int SampleGridCursor::stepRight()
{
    pt = pt->right;
    colP = colP->next;
    if (colP) return 1;
    colP = grid->firstColP;
    return 0;
}

int SampleGridCursor::stepDown()
{
    pt = pt->down;
    rowP = rowP->next;
    if (rowP) return 1;
    rowP = grid->firstRowP;
    return 0;
}

namespace {

// Walks the ring through start along `walk` (n points) and splices a new
// point after each one along `link`; the new points form a ring along
// `walk`. Returns the new point spliced after start.
SampleGridPoint* spliceRing(SampleGridPoint* start, int n, SampleGridPoint* SampleGridPoint::*walk,
                            SampleGridPoint* SampleGridPoint::*link)
{
    SampleGridPoint* firstNew = nullptr;
    SampleGridPoint* prevNew = nullptr;
    SampleGridPoint* p = start;
    for (int k = 0; k < n; ++k, p = p->*walk) {
        SampleGridPoint* q = new SampleGridPoint;
        q->*link = p->*link;
        p->*link = q;
        if (prevNew) prevNew->*walk = q;
        else firstNew = q;
        prevNew = q;
    }
    prevNew->*walk = firstNew;
    return firstNew;
}

}  // namespace

SampleGridPoint* SampleGridCursor::insertCol(double d0, double d1)
{
    SampleGridCol* h = new SampleGridCol;
    h->d0 = d0;
    h->d1 = d1;
    h->next = colP->next;
    colP->next = h;
    // Down the cursor's column, a new point to the right of each.
    SampleGridPoint* made = spliceRing(pt, grid->nRows, &SampleGridPoint::down, &SampleGridPoint::right);
    ++grid->nCols;
    return made;
}

SampleGridPoint* SampleGridCursor::insertRow(const SampleGridRow& hdr)
{
    SampleGridRow* h = new SampleGridRow(hdr);
    h->next = rowP->next;
    rowP->next = h;
    // Along the cursor's row, a new point below each.
    SampleGridPoint* made = spliceRing(pt, grid->nCols, &SampleGridPoint::right, &SampleGridPoint::down);
    ++grid->nRows;
    return made;
}
