// Tolerance predicates of the core: coincident points, parallel and
// perpendicular directions, relative tolerances. Every comparison is strict
// unless stated.
#pragma once

class Pt3d;
class Pt2d;

// e^2 > squared distance, e the larger of the two error estimates.
bool ptsCoincide(const Pt3d& a, const Pt3d& b);
bool pt2dCoincide(const Pt2d& a, const Pt2d& b);
// squared distance < (epsP * (m + 1))^2, m the largest |coordinate| of a.
bool sameCoords(const double a[3], const double b[3]);
bool samePoint(const Pt3d& a, const Pt3d& b);
bool nearPts2d(const double a[2], const double b[2], double t);
bool nearPts3d(const double a[3], const double b[3], double t);
double dist2d(const Pt2d& a, const Pt2d& b);
double cross2d(const double u[2], const double v[2]);
double dot2d(const double u[2], const double v[2]);
void perp2d(const double in[2], double out[2]);
bool areParallel2d(const double u[2], const double v[2], double t);
bool arePerpendicular2d(const double u[2], const double v[2], double t);
double relTolerance(double a, double t);
double relTolerance3(const double v[3], double t);
// |b| <= |a| * 2^-1024.
bool isNegligible(double a, double b);

#include "core/containers/gk_smart_ptr.h"

// Two shared kernel objects held together: a copy holds one more use of
// each; the holder lets go of the second first, then of the first (members
// are destroyed in reverse order).
template <class A, class B>
struct GkSmartPtrPair {
    GkSmartPtr<A> first;
    GkSmartPtr<B> second;
};
