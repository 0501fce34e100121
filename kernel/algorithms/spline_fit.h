// Spline fitting: cubic interpolating splines that follow a given curve, or
// pass near an ordered sequence of points, within a tolerance.
#pragma once

#include <cstdint>

#include "kernel/base/status.h"

class ParamCv2d;
class ParamCv3d;
class CPntCv2d;
class CPntCv3d;
class ParamCvUV;
class Pt2d;
class Pt3d;
class PtUV;
class Vect2d;
class Vect3d;
template <class T> class Array;
template <class T> class List;
template <class T> class PList;

// A new curve following cv within tol with at most maxCtrl control points.
// derivMode non-zero: interpolation at the curve's own parameters with its
// own end derivatives; zero: unit end tangents and chordal parameters.
// devOut (may be null) receives the deviation when the budget ran out.
// keepSpline zero turns a straight result into a line. secondDer adds
// second-derivative end conditions when maxCtrl > 5.
// status 0; 20044 (budget reached: the curve is returned, devOut filled);
// otherwise a failure with a null result. The caller owns the result, whose
// error is at least tol.
ParamCv3d* fitCvBySpline(const ParamCv3d& cv, Status& status, double tol, int maxCtrl, int derivMode,
                         double* devOut, int keepSpline, int secondDer);
ParamCv2d* fitCvBySpline(const ParamCv2d& cv, Status& status, double tol, int maxCtrl, int derivMode,
                         double* devOut, int keepSpline, int secondDer);
// The same for a curve in a surface's parameter plane: interpolation of its
// (u, v) at its own parameters (derivMode is not used), deviations in 3D on
// the surface; a new UV curve on the same surface with error max(tol, the
// curve's error). -1 when the curve has no 3D image to measure against.
ParamCvUV* fitCvBySpline(const ParamCvUV& cv, Status& status, double tol, int maxCtrl, int derivMode,
                         double* devOut, int keepSpline, int secondDer);

// The adaptive fit on caller-given sample parameters (in: the start samples;
// out: the parameters of the interpolation points). The last argument is
// not used. 0, 20044 or a failure.
Status fitCvBySplCore(const ParamCv3d& cv, List<double>& samples, CPntCv3d*& out, int maxCtrl, double tol, int);
Status fitCvBySplCore(const ParamCv2d& cv, List<double>& samples, CPntCv2d*& out, int maxCtrl, double tol, int);

// Splits a curve at its tangent breaks and appends a fitted spline per
// smooth piece. 20028 when the curve already is a spline; otherwise 0, or
// the first failing status of a piece (the pieces fitted stay in the list).
Status gkNurbsToSpline(const ParamCv3d& cv, PList<ParamCv3d*>& out, double tol);

// How fitPtsBySpline uses the end derivatives.
enum PtFitMode : std::int32_t {
    pfmDirections = 0,   // only the directions of the derivatives matter
    pfmLineIfStraight = 1,  // as 0, and a straight result becomes a line
    pfmFullDerivs = 2,   // the derivatives with their lengths
};

// A spline through a subset of the points (parameters optional: chordal)
// within tol of all of them; a line for two points along their tangents, a
// degenerate curve for two coincident points. Null with -1 on failure.
ParamCv3d* fitPtsBySpline(const List<Pt3d>& pts, Array<double>* params, const Vect3d* begTan, const Vect3d* endTan,
                          Status& st, PtFitMode mode, double tol, const Vect3d* begSecond, const Vect3d* endSecond);
ParamCv2d* fitPtsBySpline(const List<Pt2d>& pts, Array<double>* params, const Vect2d* begTan, const Vect2d* endTan,
                          Status& st, PtFitMode mode, double tol, const Vect2d* begSecond, const Vect2d* endSecond);

// The spline fit of points on a surface: interpolation of their (u, v)
// (derivatives in the parameter plane), deviations measured in 3D against
// pts3 (parameters optional: 3D chord lengths). unitTangents: only the
// directions of the first derivatives matter. Unless mode is 2, data of
// versions without the right derivative lengths drop the second
// derivatives and use unit tangents. A new UV curve on the points'
// surface, or null with -1.
ParamCvUV* fitPtsOnSrf(const List<Pt3d>& pts3, Array<double>* params, const List<PtUV>& uvs, const Vect2d* begTan,
                       const Vect2d* endTan, Status& st, PtFitMode mode, double tol, const Vect2d* begSecond,
                       const Vect2d* endSecond, int unitTangents);
