// Closed-form routines on unlimited lines and segments in 2D and 3D: closest
// points, squared distance, crossings.
#pragma once

#include "kernel/base/status.h"

class Pt2d;
class Pt3d;
class Vect2d;
class Vect3d;

// Parameters s and t of the closest points P + s V and Q + t W of two
// infinite lines (V and W need not be unit vectors). 20009, with s and t
// untouched, when the lines are parallel or the quotients would overflow.
Status gkClosestPtsLines3d(const Pt3d& P, const Vect3d& V, const Pt3d& Q, const Vect3d& W, double& s, double& t);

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
