// The 2D box of chains of curves in a local frame, the closest points of two
// infinite lines and a strict sum comparison.
#pragma once

#include "kernel/base/status.h"

class Pt3d;
class Vect3d;
class Mot3d;
class Box2d;
class ParamCv3d;
template <class T> class PList;

// Parameters s and t of the closest points P + s V and Q + t W of two
// infinite lines (V and W need not be unit vectors). 20009, with s and t
// untouched, when the lines are parallel or the quotients would overflow.
Status closestPtsLnLn(const Pt3d& P, const Vect3d& V, const Pt3d& Q, const Vect3d& W, double& s, double& t);

// a + b < c.
bool sumLess(double a, double c, double b);

// Extends box by the 2D boxes, in the XY plane of the frame, of the chains
// of space curves: each curve's box corners mapped into the frame, each
// point with the tolerance epsP (1 + max(|x|, |y|)). Always 0.
Status getChainBbox(PList<PList<ParamCv3d*>*>& chains, Mot3d& frame, Box2d& box);
