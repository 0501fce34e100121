// Making NURBS curves compatible (one degree, one knot vector, one
// orientation), as surfaces built through a family of curves need them, and
// degenerate curves standing for points.
#pragma once

#include "containers/plist.h"
#include "kernel/base/status.h"

class CPntCv2d;
class CPntCv3d;
class Geom3d;
class ParamCv2d;
class ParamCv3d;
class Pt2d;
class Pt3d;

// A Bezier curve of degree 1 whose two control points are both p (knots 0
// and 1): a curve degenerate to the point.
ParamCv3d* gkCreaDegenCv(const Pt3d& p);
ParamCv2d* gkCreaDegenCv(const Pt2d& p);
// A line from p to q parametrised by length from 0, or a degenerate curve
// when the two points coincide.
ParamCv3d* creaLnOrCPCv(const Pt3d& p, const Pt3d& q);
ParamCv2d* creaLnOrCPCv(const Pt2d& p, const Pt2d& q);

// 1 when cur should be reversed to run the way of prev (or, without prev,
// of the curve sampled by the previous call, whose samples buffers keep).
int gkCPntSameWay(const CPntCv3d* prev, const CPntCv3d* cur, Pt3d* same, Pt3d* opposite);

// Turns the objects (NURBS curves, other curves, points) into NURBS curves of
// one degree on one knot vector (reversed to run alike when orient is set),
// in place: replaced objects are released and the new curve takes their
// place. 0; the status of a failing conversion; -1 when the knots of the
// curves are too different to be matched.
Status gkCPntUnifN(int orient, PList<Geom3d*>& objs);
Status gkCPntUnifN(int orient, PList<CPntCv3d*>& curves);
