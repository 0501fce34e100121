// Projection of a point onto a parametric curve (2D, 3D or in a surface's
// parameter plane): the foot C(t) where the tangent is orthogonal to P - C(t).
//
// The default bodies of the curves' virtual proj, projGue and projDirGue
// (and of the UV curve's members) run the routines below:
//  - projCvGlobal: no start value; samples the curve, starts from the
//    nearest position of the sample polyline and refines;
//  - projCvIterate: refines from a start parameter, with a safeguarded
//    Newton root of the tangential offset, a Newton fallback and a sign walk.
// Results: 0 success; 9000 no foot; 9001 the tangent vanishes at a point
// that is not P; 9002 (bounded global projection) the foot lies on the
// extension of the curve, t and the foot filled; 20017 the curve cannot be
// evaluated.
#pragma once

#include "kernel/base/minimize1d.h"
#include "kernel/base/status.h"

class Pt2d;
class Pt3d;
class PtUV;
class Vect2d;
class Vect3d;
class Vers2d;
class Vers3d;
class ParamCv2d;
class ParamCv3d;
class ParamCvUV;
template <class T> class Array;
template <class T> class List;

// The signed tangential offset g(t) = T(t) . (P - C(t)) of the point P from
// the curve (T the unit tangent) and its derivative; its root is the foot.
// Where the first derivative vanishes the limit tangent is used. 20017 when
// the curve (or its limit tangent) cannot be evaluated.
template <class P, class V, class U, class C>
struct projPCFunc : OneVarFuncDer {
    projPCFunc(const C* c, const P& p) : cv(c), pt(p) {}
    Status operator()(double t, double& g, double* dg) const override;
    // The same with the curve's speed |C'| and its slope's numerator C' . C''
    // at t (both from the one evaluation).
    Status withSpeed(double t, double& g, double& dg, double& speed, double& slope) const;

    const C* cv;
    P pt;
};

using projPCFunc3d = projPCFunc<Pt3d, Vect3d, Vers3d, ParamCv3d>;
using projPCFunc2d = projPCFunc<Pt2d, Vect2d, Vers2d, ParamCv2d>;
using projPCFuncUV = projPCFunc<PtUV, Vect2d, Vers2d, ParamCvUV>;

// Foot of P from the start t0. range, when given, holds [lo, hi]: the search
// stays there (the curve then counts as open) and a foot outside fails with
// 9000. Without it a closed curve keeps its interval and an open one may
// run onto its extension (up to 10 interval lengths). The two ints are not
// used.
Status projCvIterate(const Pt3d& P, const ParamCv3d& cv, double t0, Pt3d& foot, double& t, int, int,
                     const double* range = nullptr);
Status projCvIterate(const Pt2d& P, const ParamCv2d& cv, double t0, Pt2d& foot, double& t, int, int,
                     const double* range = nullptr);
Status projCvIterate(const PtUV& P, const ParamCvUV& cv, double t0, PtUV& foot, double& t, int, int,
                     const double* range = nullptr);

// Foot of P from the start t0 within the curve's domain: an open curve with
// a finite domain is searched in [t0(), t1()] only (9000 when no foot lies
// there); other curves as projCvIterate without a range.
Status projCvGuess(const Pt3d& P, const ParamCv3d& cv, double t0, Pt3d& foot, double& t);
Status projCvGuess(const Pt2d& P, const ParamCv2d& cv, double t0, Pt2d& foot, double& t);
Status projCvGuess(const PtUV& P, const ParamCvUV& cv, double t0, PtUV& foot, double& t);

// Foot of P without a start value. With bounded set a foot beyond an end
// answers 9002 (t and the foot on the extension), unless P or the foot
// coincides with that end point (then the end, 0). The two ints are not
// used.
Status projCvGlobal(const ParamCv3d& cv, const Pt3d& P, int bounded, double& t, Pt3d& foot, int, int);
Status projCvGlobal(const ParamCv2d& cv, const Pt2d& P, int bounded, double& t, Pt2d& foot, int, int);
Status projCvGlobal(const ParamCvUV& cv, const PtUV& P, int bounded, double& t, PtUV& foot, int, int);

// Position of the polyline through pts[0 .. n-1] (n = 0: all) nearest P, as a
// fractional sample index, with its squared distance in sqd. With a list,
// the positions of every local minimum of the distance along the polyline
// are appended as well.
double polylineNearest(const Pt3d& P, const Array<Pt3d>& pts, int n, double& sqd, List<double>* list = nullptr);
double polylineNearest(const Pt2d& P, const Array<Pt2d>& pts, int n, double& sqd, List<double>* list = nullptr);
double polylineNearest(const PtUV& P, const Array<PtUV>& pts, int n, double& sqd, List<double>* list = nullptr);

// Every foot of P on a 3D curve: the parameters replace the contents of pars
// and the feet are appended to feet. With bounded set, feet beyond an end
// are dropped unless P or the foot coincides with that end (then the end).
// 0, or the first evaluation failure.
Status projAllCv3d(const ParamCv3d& cv, const Pt3d& P, int bounded, List<double>& pars, List<Pt3d>& feet);

// a (1 - f) + f b over the 2D curve's domain [a, b] (the largest doubles
// standing in for a missing domain).
double cv2dParAtFraction(const ParamCv2d& cv, double f);
