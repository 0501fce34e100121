// Planar curves: whether a set of space curves lies in one plane, whether a
// curve lies in a given plane, the common plane of a curve and a line, the
// projection of a curve (a circular arc above all) onto a plane and the 2D
// image of a curve of the world XY plane.
#pragma once

#include "containers/array.h"
#include "containers/plist.h"
#include "kernel/base/bbox_holder.h"
#include "kernel/base/status.h"

class Arc3d;
class Mot3d;
class ParamCv2d;
class ParamCv3d;
class PlaneData;
class Pt3d;
class Vect3d;
class Vers3d;

// Projection of a circular arc onto a plane, along dir or (dir null)
// orthogonally. The image is a copy of the arc on the plane (kind 0), or a
// segment, a point or an elliptic arc (kind 1). Modes 1 and 2 require the
// arc to lie on the plane already (20032 otherwise). 9000 when the line of a
// collapsed image cannot be formed; -1 when the principal axes of an oblique
// projection, or the ellipse, cannot be made; otherwise the status of a
// failed point projection or parameter search. out is null on failure.
Status projArcOnPln(const Arc3d& arc, const PlaneData& pl, ParamCv3d*& out, int& kind, const Vers3d* dir, int mode);

// The plane of a set of curves: 4 all in one plane (pl filled), 2 all on one
// straight line, 0 not in one plane (also for curves that are all one
// point), 5 undecided.
PlaneTest checkCvsOnPlane(const PArray<const ParamCv3d*>& cvs, PlaneData& pl);
PlaneTest checkCvsOnPlane(const PList<const ParamCv3d*>& cvs, PlaneData& pl);
// The same, with the plane given as a frame: origin at the first curve's
// start, x along its start tangent (or any in-plane axis when the tangent
// vanishes), z the plane normal. Any answer but 4 leaves the frame alone.
PlaneTest checkCvsOnPlane(const PArray<const ParamCv3d*>& cvs, Mot3d& frame);
PlaneTest checkCvsOnPlane(const PList<const ParamCv3d*>& cvs, Mot3d& frame);
// 4 when every curve lies on the plane (an empty list included), else 0.
PlaneTest checkCvsOnGivenPlane(const PList<const ParamCv3d*>& cvs, const PlaneData& pl);
// 1 when the curve lies on the plane, else 0.
int gkIsCvOnGivenPln(const ParamCv3d& cv, const PlaneData& pl);
// The common plane of the line P + s V and the curve: 4 (pl filled), 2 the
// curve is on the line, 0 none, 5 undecided. The plane's error is tol, or
// when tol is 0 the larger of the points' tolerances.
PlaneTest cvLnCommonPlane(const Pt3d& P, const Vect3d& V, const ParamCv3d& cv, PlaneData& pl, double tol);

// Projection of a curve onto a plane along dir, or orthogonally when dir is
// null. Lines, arcs and NURBS curves have exact images; any other curve is
// projected orthogonally only (9000 for an oblique direction). changed is 1
// when the image is of another kind than the source. out is new (the
// caller's) and null on failure.
Status gkCurveProjOnPln(const ParamCv3d* cv, const PlaneData& pl, ParamCv3d*& out, int& changed, const Vers3d* dir);

// The 2D curve of a curve lying in the world XY plane (z dropped): a line or
// point curve for a straight or degenerate curve, a 2D line, arc or ellipse
// for an arc, a 2D NURBS curve for a NURBS curve. changed is 1 when the
// image is of another kind. -1 when the curve cannot be made.
Status gkCv2dFrom3d(const ParamCv3d* cv, ParamCv2d*& out, int& changed);

// Curves whose classes are still to come; each answers null (-1) until its
// class lands.
// The elliptic arc of centre C, semi-axes a along ua and b along ub, over
// [t0, t1].
ParamCv3d* gkNewEllipse3d(const Pt3d& C, double a, const Vers3d& ua, double b, const Vers3d& ub, double t0, double t1,
                          double err);
