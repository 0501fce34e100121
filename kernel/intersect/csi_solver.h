// The curve/surface point solver: a point where C(t) = S(u, v), from a start
// guess, by a Newton iteration in (t, u, v) with step limits, clamping to
// the surface's domain and a minimisation of the squared distance where the
// Newton system degenerates (tangential contact).
#pragma once

#include "kernel/base/status.h"

class CvFunc;
class CSIPt;
class ParamCv3d;
class ParamSrf;
class Pt2d;
class Pt3d;
class PtUV;
class Vect3d;
class Vers3d;

// Closedness codes per surface direction.
enum CsiCode : int {
    csiClamp = 0,     // clamp to the domain
    csiClosed = 1,    // wrap by the period
    csiFree = 2,      // no clamping
    csiFreeBelow = 3, // free below, clamped above
    csiFreeAbove = 4, // clamped below, free above
};

// Refines (t, uv) into pt (t, UV, 3D point, kind 1 at a tangential contact,
// else 0) and the squared distance. codes null: the surface's own closedness;
// lo/hi null: the curve's interval. 0 converged, 10000 not, 10001/10002
// converged but held at the lower/upper limit of t.
Status csiRefine(const ParamCv3d& cv, const ParamSrf& s, double t, const Pt2d& uv, CSIPt& pt, double& sqd,
                 const int* codes, const double* lo, const double* hi);

// The iteration itself on a curve function, with the normal range [b, c] of
// t, the widened range [d, e] and the largest t step h. Outputs: t and uv
// moved to the solution, the 3D point, C', Su, Sv, the unit normal, the
// squared distance and whether the contact is tangential.
Status csiNewton(const CvFunc& f, const ParamSrf& s, const int codes[2], double tol, double b, double c, double d,
                 double e, double h, double& t, PtUV& uv, Pt3d& P, Vect3d& dC, Vect3d& Su, Vect3d& Sv, Vers3d& N,
                 double& sqd, int& tangent);
