// The exact rational quadratic forms of circular arcs, used by the
// conversion of arcs to NURBS and by the revolved surfaces. (The arc
// construction functions themselves are static members of Arc2d and Arc3d.)
#pragma once

#include "containers/array.h"
#include "kernel/base/status.h"

class Arc2d;
class Arc3d;
class Pt2d;
class Pt3d;

// The control data of a unit arc in the xy plane that starts at angle 0 and
// turns by span (signed): segments of at most pi/2 + 0.001 radians, 2m + 1
// points, weights 1 on the circle and cos(h) at the corners, knots 0, 0,
// 1/m, 1/m, ..., 1, 1. A closed arc gives the nine-point full circle.
void gkUnitArcNurbs(int closed, double span, Array<double>& knots, Array<Pt3d>& points, Array<double>& weights);

// The rational form of the arc, its control points in place (knots from 0
// to 1). The 3D form answers -1 when the arc's axes give no frame.
Status gkArcNurbs(const Arc3d& arc, Array<double>& knots, Array<Pt3d>& points, Array<double>& weights);
Status gkArcNurbs(const Arc2d& arc, Array<double>& knots, Array<Pt2d>& points, Array<double>& weights);
