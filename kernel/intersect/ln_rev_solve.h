// A line against a surface of revolution, reduced to the generating curve.
#pragma once

#include "kernel/base/status.h"

class CSIPt;
class ParamCv3d;
class ParamSrf;
class Pt3d;
class Vers3d;
template <class T> class List;

// The line P + s e against the surface that turns G about the axis (O, a)
// over the angles [th0, th1]: for a line perpendicular to the axis, the
// plane through P normal to the axis cuts G in points whose circles of
// revolution the line meets. Results appended as CSIPt with UV = (angle,
// curve parameter) and t = s (the line parameter), in increasing s; kind 1
// where the line touches a circle. 0 with points, 9000 without; 20020 when
// the reduction does not apply (a line not perpendicular to the axis, or G
// lying in the cutting plane along a stretch).
Status intLnRevSolve(const Pt3d& P, const Pt3d& O, const Vers3d& a, const ParamCv3d& G, double th0, double th1,
                     const ParamSrf& srf, double tol, double x, List<CSIPt>& out, int bounded, const Vers3d& e);
