// Closed-form intersections: two full circles (in the plane and in space),
// two infinite planes, the roots of a line against a circle in its plane and
// against a circle in space.
#pragma once

#include "kernel/base/status.h"

class Pt2d;
class Pt3d;
class Vect2d;
class Vect3d;
class Vers2d;
class Vers3d;
class PlaneData;
class Arc2d;
struct CC2Pt;
template <class T> class List;

// Result of gkIntInfPlanes for two coincident planes.
inline constexpr Status stPlanesCoincident = static_cast<Status>(20023);

// The common points of the circles (A, rA) and (B, rB): 0 with count 1 (they
// touch, from outside or inside) or 2 (they cross; the points lie on the
// left, then on the right of the line from A to B); 10005 when they do not
// meet (apart, nested, or concentric with different radii); 10016 when they
// are the same circle. Every point carries tol as its error.
Status intCirCir2d(const Pt2d& A, double rA, const Pt2d& B, double rB, double tol, int spare, int& count,
                   Pt2d pts[2]);
// The same for two circles lying in a common plane of unit normal N.
Status intCirCir3d(const Pt3d& A, double rA, const Pt3d& B, double rB, double tol, const Vers3d& N,
                   int& count, Pt3d pts[2]);

// The line of two infinite planes: its point nearest the origin (error: the
// larger plane error) and its unit direction n1 x n2. 20022 for parallel
// distinct planes, 20023 for coincident planes (normals of either sense),
// 20007 when the system cannot be solved; outputs written only on 0.
Status gkIntInfPlanes(const PlaneData& p1, const PlaneData& p2, Pt3d& pt, Vers3d& dir);

// The line q + s d (d a unit vector) against the circle of radius r about the
// origin, in the circle's plane. Answers the kind: 0 no intersection; 1 a
// tangency (out[0] the foot of the perpendicular from the centre); 2 two
// crossings (out[0] < out[1]); 3 two crossings within the tolerance band
// (out[0] the foot, out[1] < out[2] the crossings).
int circleLineRoots(const Vect2d& d, const Vect2d& q, double r, double tol, double out[3]);

// The line q + s d against the circle of radius r about the origin in the
// plane z = 0 (q and d expressed in the circle's frame, d a unit vector).
// Answers the kind as circleLineRoots (0, 1, 2, or for a line lying in the
// plane also 3) and sets inPlane when the line is parallel to the plane.
int circleLineRoots3d(const Vect3d& q, const Vect3d& d, double r, double tol, double out[3], int& inPlane);

// The infinite line P + s D (D a unit vector) against a 2D arc: records with
// s in slot 0 and the arc's parameter in slot 1 (kind 1 at a tangency),
// only where the point lies on the arc. 0 when records were appended, else
// 10005.
Status gkIntInfLnArc2d(const Pt2d& P, const Vers2d& D, const Arc2d& A, List<CC2Pt>& out);
