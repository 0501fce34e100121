// Least-squares circle through a set of planar points, the test that
// decides whether a curve is an arc.
#pragma once

#include "kernel/base/status.h"

class Pt2d;
template <class T> class Array;

// Algebraic least-squares circle through pts. Answers 0 with the centre
// (whose error is the largest deviation of a point from the circle, at least
// the centre's relative epsilon) and the radius; 30000 when some point lies
// farther than tol from the circle; 20007 when the fit system is singular
// (fewer than three distinct or only collinear points). centre and radius
// are written only on success; pts is left as it came.
Status fitCircle2d(Array<Pt2d>& pts, Pt2d& centre, double& radius, double tol);
