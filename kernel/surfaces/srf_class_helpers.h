// Routines the surface classes share in their implementations of the
// surface interface.
#pragma once

#include "kernel/base/status.h"

class ParamSrf;
class Pt2d;
class Vect3d;
class Vers3d;

// Lower bounds of |Su| and |Sv| over the domain from a 7 x 7 sampling (0 in
// a direction along which a boundary is degenerate).
void minTanLens(const ParamSrf& s, float& lu, float& lv);
// Negates n when uv lies beyond a side flagged degenerate.
void flipNormalBeyondDegenSide(const ParamSrf& s, const Pt2d& uv, Vers3d& n);
// The normal at a point where Su or Sv vanishes or they are parallel: from
// the twist, else from the mean of normals evaluated nearby. 0, or 1000.
Status srfUnitNormal(const ParamSrf& s, const Pt2d& uv, const Vect3d& su, const Vect3d& sv, Vers3d& n);
