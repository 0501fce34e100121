// Layer algorithms: fitting, distances and editing over the solvers and classes below.
// The 2D box of chains of curves in a local frame and a strict sum comparison
// (the closest points of two infinite lines are in base/line_inters.h).
#pragma once

#include "kernel/base/line_inters.h"
#include "kernel/base/status.h"

class Pt3d;
class Vect3d;
class Mot3d;
class Box2d;
class ParamCv3d;
template <class T> class PList;

// a + b < c.
bool sumLess(double a, double c, double b);

// Extends box by the 2D boxes, in the XY plane of the frame, of the chains
// of space curves: each curve's box corners mapped into the frame, each
// point with the tolerance epsP (1 + max(|x|, |y|)). Always 0.
Status getChainBbox(PList<PList<ParamCv3d*>*>& chains, Mot3d& frame, Box2d& box);
