// Knot insertion into control polygons and nets, and the decomposition of a
// curve into its Bezier pieces. Insertion adds parameter values to a compact
// knot vector and recomputes the control points so that the curve does not
// change; all new knots are inserted in one pass.
//
// The new knots come in non-decreasing order, lie within the knot range and
// never bring a knot's multiplicity above the degree. With r new knots the
// knot vector, the polygon and the weights gain r entries each.
#pragma once

#include "containers/array.h"
#include "containers/bi_array.h"
#include "containers/list.h"

class LtPt2d;
class LtPt3d;
class LtPt4d;

// Rational polygons are refined in homogeneous form (points times weights,
// weights as the extra coordinate) and divided back afterwards.
void rcinsert(Array<double>& knots, const List<double>& newKnots, int deg, Array<LtPt2d>& pts, Array<double>* w);
void rcinsert(Array<double>& knots, const List<double>& newKnots, int deg, Array<LtPt3d>& pts, Array<double>* w);
// A homogeneous polygon carries its weights itself; w is null in every
// caller and, when given, is refined alongside as a plain coordinate.
void rcinsertHom(Array<double>& knots, const List<double>& newKnots, int deg, Array<LtPt4d>& pts, Array<double>* w);

// The same in u for every row of a net (rows are v indices, columns u
// indices), and in v for every column.
void rcinsertU(Array<double>& uKnots, const List<double>& newKnots, int uDeg, BiArray<LtPt3d>& net,
               BiArray<double>* w);
void rcinsertV(Array<double>& vKnots, const List<double>& newKnots, int vDeg, BiArray<LtPt3d>& net,
               BiArray<double>* w);

// The chain of the Bezier polygons of the spans: every interior knot raised
// to full multiplicity. outPts and outKnots receive the refined polygon and
// knots; w, when given, is refined in place alongside.
void gkCPntBezierize(int deg, int narc, const Array<double>& knots, const Array<LtPt2d>& pts, Array<LtPt2d>& outPts,
                     Array<double>* w, Array<double>& outKnots);
void gkCPntBezierize(int deg, int narc, const Array<double>& knots, const Array<LtPt3d>& pts, Array<LtPt3d>& outPts,
                     Array<double>* w, Array<double>& outKnots);

