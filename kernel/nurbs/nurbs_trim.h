// Trimming and extension of NURBS control data and the bounding box of a
// curve's Bezier pieces.
//
// gkCPntTrimData rewrites a curve's control data so that its knot range
// becomes exactly [a, b]: inside the range it cuts at sharp joints placed on
// the curve, beyond it extends by continuing the end pieces. The curve is
// read for evaluation only; its arrays are passed separately so that a copy
// of its record can be cut.
#pragma once

#include "containers/array.h"
#include "kernel/base/status.h"

class Box3d;
class CPntCv3d;
class LtPt3d;
class LtPt4d;

// 0, 2000 for an empty or reversed range (nothing changed), 20036 when an
// extension of a rational curve would give a weight below 0.01, or when the
// extended data would no longer reproduce the curve over its old range to
// 1e-12 of the polygon's size (nothing changed). An extension keeps every
// control point whose knots stay and recomputes the degree points at the
// extended end by knot insertion continued beyond it, so the old part of
// the curve keeps its shape. narc always receives the span count of the
// resulting knots.
Status gkCPntTrimData(const CPntCv3d& cv, Array<double>& knots, Array<LtPt3d>& pts, Array<double>* w, int& narc,
                      double a, double b);

// Bezier points over the local range [a, b] (the span itself is [0, 1]) of
// the Bezier span formed by the first (takeFirst) or the last n + 1 points
// of src, n + 1 being the length of out.
void gkCPntBezSeg(double a, double b, const Array<LtPt4d>& src, Array<LtPt4d>& out, int takeFirst);

// Turns the Bezier points of an extended end span (the span whose first
// control point has index offset in knots) into control points for the
// curve's own knot vector, where the span's inner knot has r copies fewer
// than the degree. selector: 1 the upper end, 2 the lower end.
void gkCPntClampEnds(int deg, int selector, int r, Array<LtPt4d>& pts, const Array<double>& knots, int offset);

// The box of the Bezier polygon of the data (points moved by the curve's
// motion), enlarged on every side by err, the larger of the curve's error
// and the relative epsilon of the box.
void gkCPntBezBox(const Array<double>& knots, const Array<double>* w, const CPntCv3d& cv, int deg,
                  const Array<LtPt3d>& pts, int narc, Box3d& box, double& err);
