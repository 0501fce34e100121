// The offset of a planar space curve within its plane.
#pragma once

#include "kernel/base/status.h"

class ParamCv3d;
class Vers3d;

// The curve at the signed distance x from cv in the plane of unit normal n:
// a positive distance goes to the side of tangent x n (it enlarges a circle
// running counter-clockwise about n). Lines are moved, arcs get another
// radius, an offset of an offset in the same plane folds into one offset of
// the base curve; any other curve becomes an OffsCv3d. With checkRadius set
// the offset may not pass a centre of curvature. On 0, result is a new curve,
// the caller's; otherwise it is untouched: -1 for a line along n or a curve
// that cannot be evaluated, 30006 for a vanishing radius or an offset past a
// centre of curvature.
Status gkOffsetCurve(const ParamCv3d* cv, const Vers3d& n, double x, ParamCv3d*& result, int checkRadius);

class ParamSrf;

// The offset of a curve C lying on a surface S: every point walked from its
// foot on S across the curve (along N x tangent) by dists[0] measured along
// the surface, then moved along the surface normal by dists[1]; the walked
// points fitted by a spline. On 0 (or the fit's budget status 20044) out is
// the new curve, the caller's; otherwise the fit's failure. The user-defined
// curve type 0 serves the fit and has its registration restored after.
Status gkOffsOnSrf(ParamCv3d& C, ParamSrf& S, double* const dists, ParamCv3d*& out);
