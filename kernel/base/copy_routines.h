// Copies between the core's containers (one row or column of a BiArray into
// an Array or a List and back, a List into an Array, one List into another)
// and the projection of a point on the line through two points.
//
// The copies neither resize the destination nor check indices: a row or
// column index must lie inside the grid and an Array must be long enough.
#pragma once

#include "containers/array.h"
#include "containers/bi_array.h"
#include "containers/list.h"
#include "containers/plist.h"
#include "kernel/base/pt3d.h"
#include "kernel/base/scalar.h"
#include "kernel/base/vect3d.h"

class ParamCv3d;

// Cell (r, i) into out[i], for as many values as out holds.
template <class T>
void getRow(const BiArray<T>& grid, int r, Array<T>& out)
{
    for (int i = 0; i < out.length(); ++i) out[i] = grid(r, i);
}

// in[i] into cell (r, i), for every column of the grid.
template <class T>
void setRow(const Array<T>& in, int r, BiArray<T>& grid)
{
    for (int i = 0; i < grid.cols(); ++i) grid(r, i) = in[i];
}

// Cell (i, c) into out[i], for as many values as out holds.
template <class T>
void getColumn(const BiArray<T>& grid, int c, Array<T>& out)
{
    for (int i = 0; i < out.length(); ++i) out[i] = grid(i, c);
}

// in[i] into cell (i, c), for every row of the grid.
template <class T>
void setColumn(const Array<T>& in, int c, BiArray<T>& grid)
{
    for (int i = 0; i < grid.rows(); ++i) grid(i, c) = in[i];
}

// out cleared, then the cells of row r appended.
template <class T>
void rowToList(const BiArray<T>& grid, int r, List<T>& out)
{
    out.clear();
    for (int i = 0; i < grid.cols(); ++i) out.append(grid(r, i));
}

// out cleared, then the cells of column c appended.
template <class T>
void columnToList(const BiArray<T>& grid, int c, List<T>& out)
{
    out.clear();
    for (int i = 0; i < grid.rows(); ++i) out.append(grid(i, c));
}

// out resized to the length of in, then assigned element by element.
inline void toArray(const List<Pt3d>& in, Array<Pt3d>& out)
{
    out.resize(in.length());
    for (int i = 0; i < in.length(); ++i) out[i] = in[i];
}

// The pointers copied in order; nothing is owned or released.
inline void toArray(const PList<ParamCv3d*>& in, PArray<ParamCv3d*>& out)
{
    out.resize(in.length());
    for (int i = 0; i < in.length(); ++i) out[i] = in[i];
}

// out cleared and refilled; unlike assignment it keeps its own step.
inline void copyValues(const List<double>& in, List<double>& out)
{
    out.clear();
    for (int i = 0; i < in.length(); ++i) out.append(in[i]);
}

// Foot of the perpendicular from p on the line through a and b, and its
// parameter t (0 at a, 1 at b, not clamped). A degenerate line gives a and 0.
inline void projectOnLine(const Pt3d& p, const Pt3d& a, const Pt3d& b, Pt3d& foot, double& t)
{
    Vect3d v = b - a;
    double d = v.norm();
    double m = max(maxabs(a.x, a.y, a.z), maxabs(b.x, b.y, b.z));
    if (d < Zoda::epsP * (m + 1.0)) {
        if (&foot != &a) foot = a;
        t = 0.0;
        return;
    }
    v /= d;
    double s = dot(v, p - a);
    gk_vpiuaw(a, s, v, foot);
    t = s / d;
}
