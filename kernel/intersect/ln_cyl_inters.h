// The line/cylinder intersection of the closed-form line routines.
#pragma once

#include "kernel/base/status.h"

class Line3d;
class CylSrf;

// The line against the unbounded cylinder of the surface's axis and radius
// (tolerance: the larger of the line's and the surface's errors). 0 with n
// = 1 (t1 the line's point nearest to the axis) for a line tangent within
// the tolerance, or with n = 1 or 2 roots t1 <= t2; 10014 for a line along
// the surface; 10005 when the line misses it or runs parallel to the axis
// elsewhere.
Status intLnCylSrf(const Line3d& l, const CylSrf& s, short& n, double& t1, double& t2);

// Registers intLnCylSrf with the cylinder's projection along a direction;
// run by gkInit and when the library is loaded.
void lnCylIntersRegister();
