// Entry points of curve/curve and curve/surface intersection, and the small
// closed-form line routines that the curve and surface classes and the
// intersection classes use for their special cases.
#pragma once

#include "kernel/base/status.h"

class Pt2d;
class Pt3d;
class Vect2d;
class Vect3d;
class Vers2d;
class ParamCv2d;
class ParamCv3d;
class ParamCvUV;
class PlaneSrf;
class PtUV;
struct CC2Pt;
struct CC3Pt;
struct CCUVPt;
template <class T> class List;

// Closest points P + t V and Q + s W of two unlimited 3D lines. 20010 when
// the lines are parallel (t and s untouched); otherwise t and s are written
// and the answer is 0 when the two points coincide within the larger of the
// point tolerances of P and Q, 10005 for skew lines.
Status gk_int_unl_lines(const Pt3d& P, const Vect3d& V, const Pt3d& Q, const Vect3d& W, double& t, double& s);

// Squared distance d2 of the infinite lines A + x U and B + y W: 0, or 20022
// for parallel lines (|U x W|^2 < 2^-40), d2 then being the squared
// distance of B from the first line.
Status sqDistInfLines(const Pt3d& A, const Vect3d& U, const Pt3d& B, const Vect3d& W, double& d2);

// Crossing of the infinite 2D lines P + t V and Q + s W:
// 0, or 20010 (t and s untouched) when they are parallel.
Status intInfLnLn2d(const Pt2d& P, const Vect2d& V, const Pt2d& Q, const Vect2d& W, double& t, double& s);

// Crossing of the segments P2 + t V2 and P1 + s V1 (t and s in [0, 1] within
// 2^-20): 0; 20010 for parallel segments; 10005 when t (checked and written
// first) or s falls outside.
Status intSegSeg2d(const Vect2d& V1, const Pt2d& P1, const Pt2d& P2, const Vect2d& V2, double& t, double& s);

// The same for the segments A + t U and B + s W; on success pt = A + t U.
Status intSegSegPt2d(const Pt2d& A, const Vect2d& U, const Pt2d& B, const Vect2d& W, double& t, double& s,
                     Pt2d& pt);

// The parameter (1 - x) lo + x hi of the curve's domain [lo, hi] (minus and
// plus the largest double for a curve without a domain).
double cvParAtFraction(const ParamCv3d& cv, double x);

// The intersections of two space curves: the records replace the contents
// of list (also when none is found). boxTest non-zero: 10005 at once when
// the curves' boxes are apart. Other failures of the intersector are
// returned unchanged.
Status gkIntCvCv(const ParamCv3d& c1, const ParamCv3d& c2, List<CC3Pt>& list, int boxTest);

// The stretches along which the two curves of cv coincide: their end
// records appended; 0 when one was found, 10015 when none.
Status gkCvCvOvrlp(const ParamCv3d** const cv, List<CC3Pt>& list);
Status gkCvCvOvrlp(const ParamCv2d** const cv, List<CC2Pt>& list);
Status gkCvCvOvrlp(const ParamCvUV** const cv, List<CCUVPt>& list);

// The line P + t V against a plane surface: 0 with t and the point's (u, v)
// in the plane's frame; 10014 when the line lies in the plane (parallel
// within 2^-20 and nearer than the larger tolerance), 10005 when it runs
// parallel beside it.
Status intLnPlaneSrf(const Pt3d& P, const Vect3d& V, const PlaneSrf& pl, double& t, PtUV& uv);
