// Circles through three points, the least-squares circle of arc recognition,
// the largest coordinate of a point and the least-squares plane through a
// set of points.
#pragma once

#include "kernel/base/status.h"

class Pt2d;
class Pt3d;
class Vers3d;
class ParamCv3d;
template <class T> class Array;

// The circle through the 3D points P, A, B: centre C (with the largest of the
// three point tolerances as its error) and radius r. 20016 when two of the
// points coincide, 20008 when they are collinear (A within tolerance of the
// line through P and B); C and r are written only on success.
Status gkCen3p(const Pt3d& P, const Pt3d& A, const Pt3d& B, Pt3d& C, double& r);
// The same in the plane.
Status cen3p2d(const Pt2d& P, const Pt2d& A, const Pt2d& B, Pt2d& C, double& r);

// The largest absolute coordinate.
double maxAbsCoord(const Pt3d& p);
double maxAbsCoord(const Pt2d& p);

// Least-squares plane through n points: their centroid and the unit normal
// (the eigenvector of the covariance matrix whose eigenvalue is smallest in
// magnitude; the later one on a tie). -1 for no points or when the
// eigen-iteration does not converge.
Status planeFitNormal(const Pt3d* pts, int n, Pt3d& centroid, Vers3d& normal);

// Eigenvalues d and eigenvectors (columns of v) of the symmetric matrix a by
// cyclic Jacobi rotations (at most 30 sweeps; a is overwritten). Answers 3 on
// convergence, 0 otherwise.
int jacobi3(double a[3][3], double d[3], double v[3][3]);

// Whether a planar curve can be offset by the signed distance d in the plane
// of normal N (positive towards tangent x normal) without the offset
// exceeding the radius of curvature on the concave side: 0 yes (always for a
// straight curve), 30006 no, -1 when the curve cannot be evaluated.
Status checkOffsetRadius(const ParamCv3d& cv, double d, const Vers3d& N);

// Algebraic least-squares circle through pts. Answers 0 with the centre
// (whose error is the largest deviation of a point from the circle, at least
// the centre's relative epsilon) and the radius; 30000 when some point lies
// farther than tol from the circle; 20007 when the fit system is singular
// (fewer than three distinct or only collinear points). centre and radius
// are written only on success; pts is left as it came.
Status fitCircle2d(Array<Pt2d>& pts, Pt2d& centre, double& radius, double tol);
