// Degree elevation of NURBS curves and of the directions of NURBS surfaces.
//
// Elevation from degree p to p + 1 keeps the shape and the parameterisation:
// every distinct knot value stays and each multiplicity grows by one (the
// ends from p to p + 1 copies), so a curve of np points and s spans gets
// np + s points. The elevated control points are the symmetric means of the
// blossom of the curve: point i of the elevated curve is the mean, over its
// p + 1 knots t(i+1) .. t(i+p+1) of the new full vector, of the blossom of
// degree p evaluated at the knots with one of them left out.
#pragma once

#include "containers/array.h"
#include "kernel/base/status.h"

class LtPt2d;
class LtPt3d;
class LtPt4d;
class CPntCv3d;
class CPntCv2d;
class CPntCvDat3d;
class CPntCvDat2d;

// Raises the homogeneous polygon and its compact knots to degree p + 1 in
// place.
void gkCPntElevDeg(int p, Array<double>& knots, Array<LtPt4d>& pts);
// The Cartesian points (and weights, when given) of a homogeneous polygon;
// the output arrays already have the polygon's length.
void gkCPntSetFromHom(const Array<LtPt4d>& hom, Array<LtPt3d>& pts, Array<double>* w);

// Raise the record's degree by one.
void gkCPntEnhDeg(CPntCvDat3d& rec);
void gkCPntEnhDeg(CPntCvDat2d& rec);
// Raise the curve's degree by one (the record is changed in place, so every
// curve sharing it follows); cached evaluation data are dropped.
void gkCPntEnhDeg(CPntCv3d& cv);
