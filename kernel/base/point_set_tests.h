// Line and plane tests of point sets: whether a sequence of points lies on
// one straight line (and in order along it), whether a curve runs forward
// along its chord, whether every row or column of a control net is such a
// line, and whether a set of points lies in one plane. The curve classes set
// their straight, degenerate, closed and planar flags from them.
#pragma once

#include <cstdint>

#include "kernel/base/status.h"

class Pt2d;
class Pt3d;
class LtPt2d;
class LtPt3d;
class Vect2d;
class Vers2d;
class Vers3d;
class PlaneData;
class ParamCv2d;
class ParamCv3d;
template <class T> class Array;
template <class T> class BiArray;

// Answer of a line test.
enum LineTest : std::int32_t {
    ltNotOnLine = 0, // not on one line within the tolerance
    ltOnLine = 1,    // on one line, in order along it (a curve: straight)
    ltBackward = 2,  // on one line, not in order (a curve doubling back)
    ltDegen = 3,     // all points coincide within the tolerance
};

// Answer of the plane test.
enum PtsPlaneTest : std::int32_t {
    ppNotPlanar = 0,
    ppPlanar = 1,
    ppNoPlane = 5, // the points are collinear or coincide
};

// The line test proper on the first n points: 0, 1 or 3. dir gets the unit
// direction from the first point to the farthest one, inOrder whether the
// parameters along it never decrease. Points with errors use the largest
// error of the n points as tolerance and their own coincidence test; plain
// coordinates the given tolerance.
int ptsOnLine(const Array<Pt3d>& pts, int n, Vers3d& dir, int& inOrder);
int ptsOnLine(const Array<Pt2d>& pts, int n, Vers2d& dir, int& inOrder);
int ptsOnLine(const LtPt3d* pts, int n, Vers3d& dir, int& inOrder, double tol);
int ptsOnLine(const LtPt2d* pts, int n, Vers2d& dir, int& inOrder, double tol);

// ptsOnLine, with 2 when the points are on a line but out of order.
LineTest checkPtsOnLine(int n, const Array<Pt3d>& pts, Vers3d& dir);
LineTest checkPtsOnLine(int n, const Array<Pt2d>& pts, Vers2d& dir);
LineTest checkPtsOnLine(int n, const LtPt3d* pts, Vers3d& dir, double tol);
LineTest checkPtsOnLine(int n, const LtPt2d* pts, Vers2d& dir, double tol);

// ptsOnLine of a curve's sample or control points; points on a line but out
// of order are settled by the curve's forward test (1 or 2).
LineTest checkPtsOnLineExt(const ParamCv3d& cv, int n, const Array<Pt3d>& pts, Vers3d& dir);
LineTest checkPtsOnLineExt(const ParamCv2d& cv, int n, const Array<Pt2d>& pts, Vers2d& dir);
LineTest checkPtsOnLineExt(const ParamCv3d& cv, int n, const LtPt3d* pts, Vers3d& dir, double tol);
LineTest checkPtsOnLineExt(const ParamCv2d& cv, int n, const LtPt2d* pts, Vers2d& dir, double tol);

// 1 when the curve runs forward along its chord at every sample (n the
// number of points the caller tested), else 2.
int cvRunsForward(const ParamCv3d& cv, int n);
int cvRunsForward(const ParamCv2d& cv, int n);

// 1 when every row (the points sharing the first index) or every column (the
// points sharing the second index) of the net is a straight line in order
// within tol, else 0. dir, when given, receives the first row's (column's)
// direction.
int netRowsOnLines(const BiArray<LtPt3d>& net, double tol, Vers3d* dir);
int netColsOnLines(const BiArray<LtPt3d>& net, double tol, Vers3d* dir);

// Plane test of the first n points with the error of the first one as
// tolerance: 1 planar (pl set), 0 not planar, 5 no plane can be formed.
int ptsOnPlane(int n, const Array<Pt3d>& pts, PlaneData& pl);

// |a x b| / (|a| |b|) < tol.
int isParalVect2d(const Vect2d& a, const Vect2d& b, double tol);
