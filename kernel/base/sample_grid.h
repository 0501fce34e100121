// A toroidal grid of sample points with a header per row and per column,
// into which whole rows and columns can be inserted next to a cursor; and
// the value records in which surface and curve side evaluations gather a
// point and its derivatives.
//
// Every row and every column of points is a closed ring: a point links to
// the point below it (same column, next row) and to its right (same row,
// next column). The row headers and the column headers form open lists.
#pragma once

#include <cstdint>
#include <memory>

#include "kernel/base/pt3d.h"
#include "kernel/base/vect2d.h"
#include "kernel/base/vect3d.h"

struct SampleGridPoint {
    Pt3d p;
    SampleGridPoint* down = nullptr;   // same column, next row
    SampleGridPoint* right = nullptr;  // same row, next column
};

// Owned payload of a row header (deleted with the header).
class SampleGridRowData {
public:
    virtual ~SampleGridRowData() = default;
    virtual std::unique_ptr<SampleGridRowData> copy() const = 0;
};

struct SampleGridRow {
    SampleGridRow() = default;
    // Copies every field; the payload is copied through its own copy().
    SampleGridRow(const SampleGridRow& o);
    SampleGridRow& operator=(const SampleGridRow&) = delete;

    Vers3d dir0, dir1;
    std::int32_t i0 = 0, i1 = 0;
    double d0 = 0.0, d1 = 0.0;
    std::unique_ptr<SampleGridRowData> data;
    SampleGridRow* next = nullptr;
};

struct SampleGridCol {
    double d0 = 0.0, d1 = 0.0;
    SampleGridCol* next = nullptr;
};

class SampleGrid {
public:
    // rows x cols zero points with default headers (both at least 1).
    SampleGrid(int rows, int cols);
    ~SampleGrid();
    SampleGrid(const SampleGrid&) = delete;
    SampleGrid& operator=(const SampleGrid&) = delete;

    int rows() const { return nRows; }
    int cols() const { return nCols; }
    SampleGridPoint* firstPoint() const { return first; }
    SampleGridRow* firstRow() const { return firstRowP; }
    SampleGridCol* firstCol() const { return firstColP; }

private:
    friend class SampleGridCursor;
    SampleGridPoint* first = nullptr;
    SampleGridRow* firstRowP = nullptr;
    SampleGridCol* firstColP = nullptr;
    int nCols = 0;
    int nRows = 0;
};

class SampleGridCursor {
public:
    explicit SampleGridCursor(SampleGrid& g) : grid(&g) { reset(); }
    void reset();
    // Next point of the row and next column header; 0 when the headers
    // wrapped to the first (the point is then the row's first again).
    int stepRight();
    // Next point of the column and next row header; 0 when wrapped.
    int stepDown();
    // A column of zero points right of the cursor's column, its header
    // (d0, d1) after the cursor's; returns the new point of the cursor's row.
    SampleGridPoint* insertCol(double d0, double d1);
    // A row of zero points below the cursor's row, a copy of hdr after the
    // cursor's row header; returns the new point of the cursor's column.
    SampleGridPoint* insertRow(const SampleGridRow& hdr);

    SampleGridPoint* point() const { return pt; }
    SampleGridRow* row() const { return rowP; }
    SampleGridCol* col() const { return colP; }

private:
    SampleGrid* grid;
    SampleGridPoint* pt = nullptr;
    SampleGridRow* rowP = nullptr;
    SampleGridCol* colP = nullptr;
};

// Point and derivatives of a surface side: the point, three unit vectors,
// six vectors and two parameter-plane vectors.
struct SrfSideSample {
    Pt3d p;
    Vers3d n[3];
    Vect3d d[6];
    Vect2d uv[2];
};

// Point and derivatives of a curve side.
struct CvSideSample {
    Pt3d p;
    Vect3d d[6];
};
