// Free functions over the three curve interfaces: end points and midpoint,
// equally spaced samples, derivatives of any order by central differences,
// the unit tangent where the first derivative vanishes, the unit tangent
// with the curvature vector, and the recognition of plain cubic splines and
// of coincident curves.
#pragma once

#include "kernel/base/status.h"

class ParamCv2d;
class ParamCv3d;
class ParamCvUV;
class Pt2d;
class Pt3d;
class PtUV;
class Vect2d;
class Vect3d;
class Vers2d;
class Vers3d;
class Interval;
template <class T> class Array;

// The points at both ends of the domain; 3002 (points untouched) for an
// infinite domain.
Status getEnds(const ParamCv3d& c, Pt3d& start, Pt3d& end);
Status getEnds(const ParamCv2d& c, Pt2d& start, Pt2d& end);
Status getEnds(const ParamCvUV& c, PtUV& start, PtUV& end);
Status get1stEnd(const ParamCv3d& c, Pt3d& p);
Status get1stEnd(const ParamCv2d& c, Pt2d& p);
Status get1stEnd(const ParamCvUV& c, PtUV& p);
Status get2ndEnd(const ParamCv3d& c, Pt3d& p);
Status get2ndEnd(const ParamCv2d& c, Pt2d& p);
Status get2ndEnd(const ParamCvUV& c, PtUV& p);

// The point at the middle of the domain; 3004 (point untouched) for an
// infinite domain.
Status gkCvMidPt(const ParamCv3d& c, Pt3d& p);
Status gkCvMidPt(const ParamCv2d& c, Pt2d& p);
Status gkCvMidPt(const ParamCvUV& c, PtUV& p);

// n points equally spaced over range (or the domain when range is null),
// written into pts[first .. first + n - 1]; the array must already hold
// them. The first failing evaluation stops the loop and is answered.
Status evalCvPts(const ParamCv3d& c, int n, Array<Pt3d>& pts, const Interval* range, int first);
Status evalCvPts(const ParamCv2d& c, int n, Array<Pt2d>& pts, const Interval* range, int first);
Status evalCvPts(const ParamCvUV& c, int n, Array<PtUV>& pts, const Interval* range, int first);

// The k-th derivative at t by central differences with the step
// 0.001 (t1 - t0); order 0 is the point, order 2 differences the exact first
// derivative, other orders recurse. The first failing evaluation is answered.
Status gkEvalCvDer(const ParamCv3d& c, double t, short k, Vect3d& d);
Status gkEvalCvDer(const ParamCv2d& c, double t, short k, Vect2d& d);

// The unit tangent at t from the first derivatives at t -+ h, also where the
// derivative vanishes at t; dT, when given, the derivative of the unit
// tangent. 20017 when an evaluation fails; 1002 when no usable tangent is
// found in 11 tries, at a cusp inside the domain, or at a cusp with dT asked.
Status evalTangDege(const ParamCv3d& c, double t, Vers3d& T, Vect3d* dT);
Status evalTangDege(const ParamCv2d& c, double t, Vers2d& T, Vect2d* dT);
Status evalTangDege(const ParamCvUV& c, double t, Vers2d& T, Vect2d* dT);

// Unit tangent T and curvature vector K (towards the centre of curvature).
// 1000 when there is no curvature (K not set), 20017 when no tangent either.
Status evalTangKurv(const ParamCv3d& c, double t, Vect3d& T, Vect3d& K);
Status evalTangKurv(const ParamCv2d& c, double t, Vers2d& T, Vect2d& K);

// Curvature of the derivatives (signed in 2D, non-negative in 3D) and the
// unit normal towards the centre of curvature; 1000 for zero curvature or a
// direction that cannot be normalised.
Status cvKurvNorm(const Vect3d& d1, const Vect3d& d2, double& k, Vers3d& N);
Status cvKurvNorm(const Vect2d& d1, const Vect2d& d2, double& k, Vers2d& N);

// The unit tangent at the middle of the domain; 20017 when none is found.
Status evalMidTang(const ParamCv3d& c, Vers3d& T);

// x mapped linearly from r = [a, b] onto the curve's domain.
double mapToCvDom(const Interval& r, const ParamCv3d& c, double x);

// 1 when the two curves coincide: their intersection is one overlapping
// stretch from end to end. Any failure gives 0.
int gkAreCvsCoinc(const ParamCv3d& a, const ParamCv3d& b);
int gkAreCvsCoinc(const ParamCv2d& a, const ParamCv2d& b);

// 1 for a non-rational cubic NURBS curve, curvature continuous at every
// joint and without sharp points.
int isSpline(const ParamCv3d& c);
int isSpline(const ParamCv2d& c);

