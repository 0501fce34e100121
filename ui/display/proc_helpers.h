// Matrix and status helpers of the procedural layer: a 12-number frame to a
// rigid motion and back, kernel statuses to core error codes, and a bounded
// plane covering a box.
#pragma once

#include "kernel/base/status.h"

class Mot3d;
class PlaneData;
class Box3d;
class PlaneSrf;
class Vect3d;

// x axis, y axis, z axis, origin. The motion keeps the z axis, takes the x
// axis made perpendicular to it and y = z x x; the matrix's y axis is not
// used. 0; stZeroVector for a zero x or z axis and stParallel for an x axis
// along z, out unchanged.
int yrMatToMot(const float m[12], Mot3d& out);
int yrMatToMot(const double m[12], Mot3d& out);
int motToFloatMat(const Mot3d& mot, float out[12]);
class Gmatrix;
// The same twelve values as doubles (the default error of the matrix).
int motToGmatrix(const Mot3d& mot, Gmatrix& out);

// The core error code of a kernel status (65549 for any status without one).
int yrgkStatus(Status s);
// Shows the message of the mapped code as a warning.
void yrgkWarn(Status s);

// A plane surface on plane covering the box's corners (projected along dir
// when given), widened by 5% of the larger range on every side. With check,
// a box wholly on one side of the plane gives 10011 or 10012. A corner that
// cannot be projected gives its status; a surface that cannot be made (no
// memory, or a box that covers no area on the plane) a failure; out is then
// not written.
Status yrPlaneProjBox(const PlaneData& plane, const Box3d& box, PlaneSrf** out, const Vect3d* dir, int check);

class Pt3d;
class Vers3d;

// Curve entity (type 41) evaluated at t = t0 + s (t1 - t0), derivatives
// with respect to s; 0, or -1 when the evaluation fails or the handle has
// no curve.
int cvEntEvalNorm(int id, double s, double pt[3], double d1[3], double d2[3]);
// s = (t - t0) / (t1 - t0): 0; 65548 when the entity is not of type 41,
// 65537 when it has no curve.
int cvEntNormParam(int id, double t, float* s);
// The parameter point mapped to the unit square of the surface's domain;
// 65548 when the entity is not of type 81 or 85, 65537 without a surface.
int srfEntNormPoint(int id, const double uv[2], float st[2]);
// Raises the point's tolerance to its relative tolerance with 2^-20 (a
// hundredth of it when viewport 1-5 looks along a coordinate axis), at
// most 0.05.
int ptViewTol(Pt3d& pt, int viewportIndex);
// The projection of p on the plane through the motion's origin normal to
// its z axis, along dir; orthogonal when dir lies in the plane.
Pt3d projPtOnPlaneDir(const Mot3d& plane, const Vers3d& dir, const Pt3d& p);
// The projection of p on that plane along the line of sight of viewport
// 1-5 through p; orthogonal when the line of sight lies in the plane or
// the viewport cannot convert the point.
Pt3d projPtOnPlaneView(int viewportIndex, const Mot3d& plane, const Pt3d& p);
// The same on the current work plane; the tolerance is at least the
// relative tolerance of the result's coordinates. A work plane without a
// frame leaves the point where it is.
Pt3d projPtOnWorkPlane(int viewportIndex, const Pt3d& p);
// True when the absolute cosine between the view direction of viewport 1-5
// ((0, 0, 1) for any other index) and the work plane's z axis is below
// limit.
bool viewParallelToWorkPlane(int viewportIndex, double limit);

// Conversions between world, view and logical device coordinates of a
// 0-based scenelib viewport. The output keeps the input's tolerance, then
// gets the view tolerance of index viewport + 1 (ptViewTol). On the device
// side only x and y count: a device point comes in with z 0 and goes out
// with z 0. 0, or the viewport's failure with out untouched.
int ptWorldToView(int viewport, const Pt3d& in, Pt3d& out);
int ptViewToWorld(int viewport, const Pt3d& in, Pt3d& out);
int ptLdcToView(int viewport, const Pt3d& in, Pt3d& out);
int ptViewToLdc(int viewport, const Pt3d& in, Pt3d& out);
int ptLdcToWorld(int viewport, const Pt3d& in, Pt3d& out);
int ptWorldToLdc(int viewport, const Pt3d& in, Pt3d& out);
// While point input goes to the work plane (the point input mode set, or
// input on the view off), to and from the work plane's local frame with the
// input's tolerance; otherwise ptWorldToView / ptViewToWorld in a parallel
// projection, the viewport's projection put back afterwards.
int ptWorldToViewPar(int viewport, const Pt3d& in, Pt3d& out);
int ptViewToWorldPar(int viewport, const Pt3d& in, Pt3d& out);

// The last picked world point, its viewport index and that viewport's view
// direction ((0, 0, 1) outside 1-5); the tolerance is the pick's own for a
// pick of kind 4, else the view tolerance. 0.
int getLastPickPoint(Pt3d& pt, int& viewportIndex, Vers3d& dir);
// The same with the point taken from the pick's device position, converted
// back to world in its viewport; when that viewport cannot convert it, its
// failure with the outputs of getLastPickPoint.
int getLastPickPointWorld(Pt3d& pt, int& viewportIndex, Vers3d& dir);
