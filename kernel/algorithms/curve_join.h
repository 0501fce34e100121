// Pairs and chains of space curves: the gap between two curves running side
// by side, fillet arcs and chamfer lines between planar curves, and the
// joining of a chain into one curve.
#pragma once

#include "containers/plist.h"
#include "kernel/base/status.h"

class Arc3d;
class Line3d;
class ParamCv3d;
class Pt3d;
class Vers3d;

// The largest distance between A and B over their common stretch; pts
// (optional, two points) the sampled point and its foot. 20007 when no
// distance could be measured.
Status gkCrvGap(const ParamCv3d* A, const ParamCv3d* B, double& gap, Pt3d* const pts);
// The fillet arc of radius r between C1 and C2 on the side of the hint P
// (plane normal N); t1, t2 the tangency parameters. 10005 when the offsets
// do not meet; otherwise the first failure of a step.
Status gkCurvesFillet(const ParamCv3d* C1, const ParamCv3d* C2, const Pt3d& P, double r, const Vers3d& N,
                      Arc3d* const arc, double& t1, double& t2, int mode);
// The chamfer line between C1 and C2 with distances d1, d2 on the side of P
// (P returns the corner). 10005 when the offsets or a curve and an offset do
// not meet.
Status gkCurvesChamfer(const ParamCv3d* C1, const ParamCv3d* C2, Pt3d& P, double d1, double d2, const Vers3d& N,
                       Line3d* const line, double& t1, double& t2);
// The chain joined into one curve: a line for collinear lines, else a NURBS
// curve parametrised by accumulated length on [0, total length]. Null with
// st 30008 when two pieces do not touch, or the failing conversion's
// status; a chain of one curve gives that curve.
ParamCv3d* gkCvsJoin(PList<ParamCv3d*> cvs, Status& st, int& contacts, double tol);
