// Interpolation of ordered points by clamped cubic B-splines (2D, 3D and
// homogeneous), with end conditions given as tangents, directions,
// curvature vectors or end modes, and the estimates of missing end
// derivatives from the points near an end.
//
// Knot vectors are in the kernel's compact form: m control points of degree
// 3 have m + 2 knots, the end values three times each. Through n points
// without second-derivative conditions m = n + 2 and point j is taken at
// knot j + 2.
//
// Results: 0; -1 fewer than two points or arrays of the wrong size (nothing
// written); 20045 parameters not strictly increasing (nothing written);
// 20016 coincident consecutive points while chordal knots are made; 20018
// a vanishing first pivot, 20007 a later one (control points may then be
// partly written) or, for homogeneous points, a zero weight.
#pragma once

#include <cstdint>

#include "kernel/base/status.h"

class Pt2d;
class Pt3d;
class Vect2d;
class Vect3d;
class Vers2d;
class Vers3d;
class LtPt4d;
class CPntCv2d;
class CPntCv3d;
template <class T> class Array;
template <class T> class List;

// How a missing end tangent is found.
enum gkSplineMode : std::int32_t {
    splCircle = 0,   // the circle through the three points at the end
    splNatural = 1,  // a free end: zero second derivative
    splChord = 2,    // the end chord (mode-driven forms: circle at an open start,
                     // free end, point-symmetric joint of a closed list)
    splPoly3 = 3,    // the polynomial through three or four end points
    splPoly5 = 4,    // the polynomial through up to six end points
};

// Chordal knots (n + 4 values, starting at 0); 20016 when two consecutive
// points coincide, -1 for fewer than two points.
Status splineKnotsByChord(const List<Pt2d>& pts, Array<double>& knots);
Status splineKnotsByChord(const List<Pt3d>& pts, Array<double>& knots);

// Plain interpolation on given knots (n + 4 values) into ctrl (n + 2
// points); missing tangents are estimated by circles, free where that fails.
Status gkSpline(const List<Pt2d>& pts, Array<double>& knots, Array<Pt2d>& ctrl, const Vect2d* begTan,
                const Vect2d* endTan);
Status gkSpline(const List<Pt3d>& pts, Array<double>& knots, Array<Pt3d>& ctrl, const Vect3d* begTan,
                const Vect3d* endTan);
// The same as a new curve (null with the status on failure).
CPntCv2d* gkSpline(const List<Pt2d>& pts, const Array<double>& knots, Status& st, const Vect2d* begTan,
                   const Vect2d* endTan);
CPntCv3d* gkSpline(const List<Pt3d>& pts, const Array<double>& knots, Status& st, const Vect3d* begTan,
                   const Vect3d* endTan);

// Interpolation at the n given parameters with first and second end
// derivatives; a second derivative adds a knot and a control point at its
// end and needs the tangent of that end (-1 otherwise).
CPntCv2d* splineByParams2d(const List<Pt2d>& pts, const Array<double>& params, Status& st, const Vect2d* begTan,
                           const Vect2d* endTan, const Vect2d* begSecond, const Vect2d* endSecond);
CPntCv3d* splineByParams3d(const List<Pt3d>& pts, const Array<double>& params, Status& st, const Vect3d* begTan,
                           const Vect3d* endTan, const Vect3d* begSecond, const Vect3d* endSecond);

// Estimates of the first and second derivative at the start or the end of
// the points at the parameters (the number of parameters is the number of
// points used). periodic: use the joint of a closed list when otherEndFree
// too; otherTangent: the tangent at the other end where the mode reads it.
Vect2d gkQFreeBeg1stDeriv(gkSplineMode mode, const List<Pt2d>& pts, const Array<double>& pars, bool periodic,
                          bool otherEndFree, const Vect2d& otherTangent);
Vect2d gkQFreeEnd1stDeriv(gkSplineMode mode, const List<Pt2d>& pts, const Array<double>& pars, bool periodic,
                          bool otherEndFree, const Vect2d& otherTangent);
Vect2d gkQFreeBeg2ndDeriv(gkSplineMode mode, const List<Pt2d>& pts, const Array<double>& pars, bool periodic,
                          bool otherEndFree, const Vect2d& otherTangent);
Vect2d gkQFreeEnd2ndDeriv(gkSplineMode mode, const List<Pt2d>& pts, const Array<double>& pars, bool periodic,
                          bool otherEndFree, const Vect2d& otherTangent);
Vect3d gkQFreeBeg1stDeriv(gkSplineMode mode, const List<Pt3d>& pts, const Array<double>& pars, bool periodic,
                          bool otherEndFree, const Vect3d& otherTangent);
Vect3d gkQFreeEnd1stDeriv(gkSplineMode mode, const List<Pt3d>& pts, const Array<double>& pars, bool periodic,
                          bool otherEndFree, const Vect3d& otherTangent);
Vect3d gkQFreeBeg2ndDeriv(gkSplineMode mode, const List<Pt3d>& pts, const Array<double>& pars, bool periodic,
                          bool otherEndFree, const Vect3d& otherTangent);
Vect3d gkQFreeEnd2ndDeriv(gkSplineMode mode, const List<Pt3d>& pts, const Array<double>& pars, bool periodic,
                          bool otherEndFree, const Vect3d& otherTangent);

// Mode-driven interpolation with optional unit end directions and
// curvature vectors (with a curvature vector the modes are ignored and
// knots and ctrl are rebuilt from the parameters). Empty knots are filled
// chordally; otherwise they must hold n + 4 values and, in the mode form,
// ctrl n + 2 points.
Status gkSpline(gkSplineMode begMode, gkSplineMode endMode, const List<Pt2d>& pts, Array<double>& knots,
                Array<Pt2d>& ctrl, Vers2d* begDir, Vers2d* endDir, Vect2d* begCurv, Vect2d* endCurv);
Status gkSpline(gkSplineMode begMode, gkSplineMode endMode, const List<Pt3d>& pts, Array<double>& knots,
                Array<Pt3d>& ctrl, Vers3d* begDir, Vers3d* endDir, Vect3d* begCurv, Vect3d* endCurv);
CPntCv2d* gkSpline(gkSplineMode begMode, gkSplineMode endMode, const List<Pt2d>& pts, Array<double>& knots,
                   Status& st, Vers2d* begDir, Vers2d* endDir, Vect2d* begCurv, Vect2d* endCurv);
CPntCv3d* gkSpline(gkSplineMode begMode, gkSplineMode endMode, const List<Pt3d>& pts, Array<double>& knots,
                   Status& st, Vers3d* begDir, Vers3d* endDir, Vect3d* begCurv, Vect3d* endCurv);
CPntCv2d* gkSpline(gkSplineMode begMode, gkSplineMode endMode, const List<Pt2d>& pts, Status& st, Vers2d* begDir,
                   Vers2d* endDir);
CPntCv3d* gkSpline(gkSplineMode begMode, gkSplineMode endMode, const List<Pt3d>& pts, Status& st, Vers3d* begDir,
                   Vers3d* endDir);

// Estimate form: every missing tangent comes from the estimates above;
// ctrl is resized to n + 2, empty knots are filled chordally.
Status gkSpline(gkSplineMode begMode, const Vect2d* begTan, gkSplineMode endMode, const Vect2d* endTan,
                bool closure, const List<Pt2d>& pts, Array<double>& knots, Array<Pt2d>& ctrl);
Status gkSpline(gkSplineMode begMode, const Vect3d* begTan, gkSplineMode endMode, const Vect3d* endTan,
                bool closure, const List<Pt3d>& pts, Array<double>& knots, Array<Pt3d>& ctrl);

// Homogeneous points (w x, w y, w z, w): the control points and weights of
// a rational cubic through them. knots n + 4 values, ctrl n + 2 points.
Status gkSpline(const List<LtPt4d>& pts, Array<double>& knots, Array<LtPt4d>& ctrl, const Vect3d* begTan,
                const Vect3d* endTan);
// Mode form; tol decides whether the list is closed (4D distance).
Status gkSpline(gkSplineMode begMode, gkSplineMode endMode, const List<LtPt4d>& pts, const Array<double>& knots,
                Array<LtPt4d>& ctrl, double tol, Vers3d* begDir, Vers3d* endDir);
