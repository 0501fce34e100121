// The projection of a point onto a surface (its records are in base/ps_pt.h).
// The projections themselves are virtual operations of ParamSrf; their common
// driver and its Newton iteration are declared below.
#pragma once

#include <cstdint>

#include "kernel/base/ps_pt.h"
#include "kernel/base/pt3d.h"
#include "kernel/base/pt_uv.h"
#include "kernel/base/status.h"
#include "kernel/base/vect3d.h"

class ParamSrf;
class Box2d;

// The projection behind the four ParamSrf operations: orthogonal (dir null)
// or along dir, from the guess or from the start tables; thresh a squared
// distance accepting an iterate at once (0: off). frame may be null.
// Results: 0, 1000 (the surface answered 1000 at P itself), 9000, 9002 (a
// foot outside the domain, on its extension or boundary; res filled), 20017,
// 20022, or a pattern-search failure. res and frame are written only for 0,
// 9002 and 1000.
Status projSrfDriver(const ParamSrf& srf, const Pt3d& P, PSMode mode, PSPt& res, double thresh, SrfUVN* frame,
                     const Vers3d* dir, const PtUV* guess);

// Refines candidate cand[i] (its uv is the start) into a foot by Newton steps
// in the parameter plane; r receives the smallest squared residual met.
// Results: 0; 1000; 9002 (mode 1: the foot on the extension); 9000 or 20022
// (no foot); 9003 (stalled: the caller may run projSrfPattern from the
// candidate); 9004 (the candidate ran onto an earlier one); 20017.
// anyFoot (orthogonal only): full Newton steps wherever their matrix is
// regular, so that a foot where the distance has a saddle is reached too.
Status projSrfIterate(const Pt3d& P, const ParamSrf& srf, PSMode mode, int i, PSPt* cand, SrfUVN& frame,
                      double& r, const Vers3d* dir, double thresh, int anyFoot = 0);

// A shrinking diagonal search in box from the candidate, initial step
// fraction c0 of the box widths; r the residual bound (in/out). 0 with the
// candidate and frame filled, 9000, or 20017.
Status projSrfPattern(const Pt3d& P, const ParamSrf& srf, const Box2d& box, double c0, double& r, PSPt& cand,
                      SrfUVN& frame);

// One orthogonal step after a projection along dir: 0 when accepted
// (candidate and frame updated), else 9000 (nothing changed).
Status projSrfNormalFix(const ParamSrf& srf, const Pt3d& P, const Vers3d& dir, double sqTol, PSPt& cand,
                        SrfUVN& frame);

// (du / wu)^2 + (dv / wv)^2, across the seam in a closed direction.
double uvNormSqDist(const PSPt& a, const PSPt& b, int closedU, int closedV, double wu, double wv);
