// The section points of a circle and a plane parallel to its axis (the
// rulings in which such a plane cuts a cylinder, through a cross-section).
#pragma once

class Pt3d;
class Vers3d;
class PlaneData;

// Circle of centre C, radius r and axis a; the plane parallel to a. Answers
// 0 none; 1 tangent (pts[0] the touching point); 2 two section points
// (pts[0], pts[1]); 3 nearly tangent: the touching point in pts[0] and the
// two section points in pts[1], pts[2]. tol2 is tol, raised for kind 3 to
// half the spread of the near-tangent points when that is larger.
int cirPlnPts(const Pt3d& C, double r, const Vers3d& a, const PlaneData& pl, double tol, Pt3d pts[3], double& tol2);

// The foot of p on the line through a and b and its fraction t along a -> b
// (unbounded); a chord shorter than the rounding of its coordinates gives a
// and t = 0.
void footOnChord(const Pt3d& p, const Pt3d& a, const Pt3d& b, Pt3d& foot, double& t);
