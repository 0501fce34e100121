// BiArray<T>: the rectangular array of the core, rows by columns in one
// block stored row after row: cell (i, j) is element i * ncols + j.
//
// Like Array it allocates with the array form of new and takes exactly the
// shape it is given. Indices are not checked. Every reshape builds the new
// block before releasing the old one, so a failed allocation leaves the
// array as it was.
#pragma once

#include <cstddef>
#include <ostream>

template <class T>
class BiArray {
public:
    BiArray() : nrows(0), ncols(0), arr(nullptr) {}

    // The shape is stored as given; a block exists only when both counts
    // are positive (cells default-constructed for class types).
    BiArray(int rows, int columns) : nrows(rows), ncols(columns), arr(allocBlock(rows, columns)) {}

    BiArray(int rows, int columns, const T& value)
        : nrows(rows), ncols(columns), arr(allocBlock(rows, columns))
    {
        std::size_t n = cellCount(rows, columns);
        for (std::size_t k = 0; k < n; ++k)
            arr[k] = value;
    }

    BiArray(const BiArray& other)
        : nrows(other.nrows), ncols(other.ncols), arr(allocBlock(other.nrows, other.ncols))
    {
        std::size_t n = cellCount(nrows, ncols);
        for (std::size_t k = 0; k < n; ++k)
            arr[k] = other.arr[k];
    }

    // The rows x columns block of source starting at cell (firstRow,
    // firstColumn). The block must lie inside the source.
    BiArray(const BiArray& source, int firstRow, int firstColumn, int rows, int columns)
        : nrows(rows), ncols(columns), arr(allocBlock(rows, columns))
    {
        if (!arr)
            return;
        for (int i = 0; i < rows; ++i)
            for (int j = 0; j < columns; ++j)
                arr[index(i, j, columns)] = source.arr[index(firstRow + i, firstColumn + j, source.ncols)];
    }

    virtual ~BiArray() { delete[] arr; }

    // 1 for a positive shape with a block or a 0 x 0 shape without one.
    virtual int invariant() const
    {
        if (nrows > 0 && ncols > 0 && arr)
            return 1;
        return nrows == 0 && ncols == 0 && !arr ? 1 : 0;
    }

    // "nrows=<n>\nncols=<n>\narr=<address>\n\n"; the cells are not written.
    virtual std::ostream& print(std::ostream& os) const
    {
        os << "nrows=" << nrows << "\n"
           << "ncols=" << ncols << "\n"
           << "arr=" << static_cast<const void*>(arr) << "\n"
           << "\n";
        return os;
    }

    BiArray& operator=(const BiArray& other)
    {
        if (this == &other)
            return *this;
        T* fresh = allocBlock(other.nrows, other.ncols);
        std::size_t n = fresh ? cellCount(other.nrows, other.ncols) : 0;
        try {
            for (std::size_t k = 0; k < n; ++k)
                fresh[k] = other.arr[k];
        } catch (...) {
            delete[] fresh;
            throw;
        }
        delete[] arr;
        arr = fresh;
        nrows = other.nrows;
        ncols = other.ncols;
        return *this;
    }

    // New shape; the cells of the rectangle common to both shapes keep their
    // (row, column), the others are unset (default-constructed for class
    // types). Nothing happens when the shape does not change.
    void resize(int rows, int columns) { delete[] reshape(rows, columns); }

    // As resize, then every cell outside the old shape is assigned value.
    // The old block is released only after the fill, so value may be a cell
    // of this array.
    void resize(int rows, int columns, const T& value)
    {
        int oldRows = nrows;
        int oldCols = ncols;
        T* old = reshape(rows, columns);
        if (arr) {
            for (int i = 0; i < nrows; ++i)
                for (int j = 0; j < ncols; ++j)
                    if (i >= oldRows || j >= oldCols)
                        arr[index(i, j, ncols)] = value;
        }
        delete[] old;
    }

    // Cell (j, i) of the result is the old cell (i, j); the counts swap.
    void transpose()
    {
        if (!arr)
            return;
        T* fresh = allocBlock(ncols, nrows);
        try {
            for (int i = 0; i < nrows; ++i)
                for (int j = 0; j < ncols; ++j)
                    fresh[index(j, i, nrows)] = arr[index(i, j, ncols)];
        } catch (...) {
            delete[] fresh;
            throw;
        }
        delete[] arr;
        arr = fresh;
        int r = nrows;
        nrows = ncols;
        ncols = r;
    }

    int rows() const { return nrows; }
    int cols() const { return ncols; }
    // First cell of a row.
    T* operator[](int row) { return arr + index(row, 0, ncols); }
    const T* operator[](int row) const { return arr + index(row, 0, ncols); }
    T& operator()(int row, int column) { return arr[index(row, column, ncols)]; }
    const T& operator()(int row, int column) const { return arr[index(row, column, ncols)]; }

    int nrows;
    int ncols;
    T* arr;

private:
    static std::ptrdiff_t index(int row, int column, int columns)
    {
        return static_cast<std::ptrdiff_t>(row) * columns + column;
    }

    static std::size_t cellCount(int rows, int columns)
    {
        return rows > 0 && columns > 0 ? static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns) : 0;
    }

    static T* allocBlock(int rows, int columns)
    {
        std::size_t n = cellCount(rows, columns);
        return n ? new T[n] : nullptr;
    }

    // Takes the new shape and a block for it with the common cells copied;
    // returns the old block for the caller to release (null when the shape
    // is unchanged).
    T* reshape(int rows, int columns)
    {
        if (rows == nrows && columns == ncols)
            return nullptr;
        T* fresh = allocBlock(rows, columns);
        if (fresh && arr) {
            int commonRows = rows < nrows ? rows : nrows;
            int commonCols = columns < ncols ? columns : ncols;
            try {
                for (int i = 0; i < commonRows; ++i)
                    for (int j = 0; j < commonCols; ++j)
                        fresh[index(i, j, columns)] = arr[index(i, j, ncols)];
            } catch (...) {
                delete[] fresh;
                throw;
            }
        }
        T* old = arr;
        arr = fresh;
        nrows = rows;
        ncols = columns;
        return old;
    }
};
