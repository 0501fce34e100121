// Queries on curves and surfaces used while editing geometry: the common
// end of two curves, the inflections of a planar curve, the boundary vertex
// of a surface nearest a pick ray, and two parameter helpers.
#pragma once

#include "containers/array.h"
#include "containers/list.h"
#include "kernel/base/status.h"

class ParamCv2d;
class ParamCv3d;
class ParamSrf;
class Pt2d;
class Pt3d;
class TransfData;

// The common end of A and B with the parameters there (par[0] on A, par[1]
// on B): 30009 when the curves share no end, -1 when an end cannot be taken
// or par holds fewer than two entries.
Status gkExtrEquiv(const ParamCv3d* A, const ParamCv3d* B, Array<double>& par, Pt3d& P);
// The inflection parameters of a planar curve (list emptied first). With
// copy the analysed clone is handed out; with td the curve is first moved
// by it (on a clone of its own when no copy is asked).
void gkFindFlx(const ParamCv3d* C, List<double>& pars, ParamCv3d** copy, TransfData* td);
// The boundary vertex of the surface nearest the pick line R + s D, its
// parameters and its distance from the line.
Status gkGetSurfVert(const ParamSrf* s, float* const R, double* const D, Pt3d& V, Pt2d& uv, double& dist);
// The parameter of B at the relative position of x on A.
double mapParToCv(const ParamCv3d& A, const ParamCv3d& B, double x);
// The sine of the angle from the first to the second derivative of a 2D
// curve (0 when either is shorter than 2.220446049250313e-12).
double signedCurvSine(const ParamCv2d& c, double t);
