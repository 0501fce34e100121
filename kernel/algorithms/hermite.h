// Hermite splines: the C1 piecewise cubic through points with given
// tangents, parametrised by chord length, and the values of the cubic
// B-spline basis functions at a knot.
#pragma once

#include <cstdint>

#include "kernel/base/status.h"

class Pt3d;
class Vect3d;
class CPntCv3d;
template <class T> class List;

// How the tangents are used: 0 and 2 as directions scaled by chord lengths
// (2 with the reduced factors), 1 and 3 as given.
enum gkHSplineMode : std::int32_t {
    hsmScaled = 0,
    hsmAsGiven = 1,
    hsmScaledReduced = 2,
    hsmAsGivenReduced = 3,
};

// The cubic (2n control points, knots 0,0,0, t1,t1, ..., L,L,L) through the
// n points with the n tangents, tangent factor x. Null with status 20016 for
// coinciding consecutive points (or fewer than two points, or lists of
// different lengths), or with the elimination's status; otherwise status 0
// and a new curve owned by the caller. Every control point carries the
// largest tolerance of the input points.
CPntCv3d* gkHSpline(gkHSplineMode mode, const List<Pt3d>& pts, const List<Vect3d>& tans, double x, Status& st);

// With p0 ... p4 = knots[k] ... knots[k + 4]: the three non-zero cubic basis
// values at the knot p2 (1/6, 2/3, 1/6 for uniform knots).
void cubicBasisAtKnot(const double* knots, int k, double& b0, double& b1, double& b2);
