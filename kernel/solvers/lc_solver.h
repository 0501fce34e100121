// Refinement of one candidate pair (s on a straight line, t on a curve) into
// an intersection of the line with the curve, for 2D curves, light-weight 2D
// curves, UV curves and 3D curves; and the projection of a point along a
// direction onto a curve that it serves.
#pragma once

#include "kernel/base/minimize1d.h"
#include "kernel/base/status.h"

class Pt2d;
class Pt3d;
class PtUV;
class Vers2d;
class Vers3d;
class ParamCv2d;
class ParamCv3d;
class ParamCvUV;
class LtCv2d;
struct CC2Pt;
struct CC3Pt;
struct CCUVPt;
template <class T> class List;

// The squared distance of the curve point C(t) from the infinite line
// through pt along the unit direction dir (in 2D and UV the square of the
// cross product, in 3D the squared perpendicular distance).
template <class P, class D, class C>
struct ILCGFunc : OneVarFunc {
    ILCGFunc(const P& p, const D& d, const C* c) : pt(p), dir(d), cv(c) {}
    double operator()(double t) const override;

    P pt;
    D dir;
    const C* cv;
};

// Refines rec (line parameter s in u[index], curve parameter t in
// u[1 - index]) into a point where the line P + s V (the segment [0, *len]
// when len is given) meets the curve. curveBounded keeps t inside the
// curve's interval (within tolerance); otherwise the iteration may follow
// the curve's extension up to six interval lengths. maxStep, when given,
// limits the curve step of one pass; with deferLimit the limit starts with
// the first step that leaves an end of the interval inwards.
// Results: 0 found (rec written and appended to list when given); 10008 the
// point coincides with a record of list (rec holds the new pair and point,
// list unchanged); 10005 none.
Status refineLnCvPt(const Pt2d& P, const Vers2d& V, const double* len, const ParamCv2d& cv, CC2Pt& rec,
                    int index, int spare, List<CC2Pt>* list, int curveBounded, const double* maxStep,
                    int deferLimit);
Status refineLnCvPt(const Pt2d& P, const Vers2d& V, const double* len, const LtCv2d& cv, CC2Pt& rec, int index,
                    int spare, List<CC2Pt>* list, int curveBounded, const double* maxStep, int deferLimit);
Status refineLnCvPt(const PtUV& P, const Vers2d& V, const double* len, const ParamCvUV& cv, CCUVPt& rec,
                    int index, int spare, List<CCUVPt>* list, int curveBounded, const double* maxStep,
                    int deferLimit);
Status refineLnCvPt(const Pt3d& P, const Vers3d& V, const double* len, const ParamCv3d& cv, CC3Pt& rec,
                    int index, int spare, List<CC3Pt>* list, int curveBounded, const double* maxStep,
                    int deferLimit);

// The point Q = C(t) met by the line through P along dir, refined from the
// curve parameter guess (the line is unbounded, the curve held to its
// interval). 9000 when the refinement finds nothing.
Status projDirGueLnCv(const Pt3d& P, const Vers3d& dir, const ParamCv3d& cv, double guess, Pt3d& Q, double& t);
Status projDirGueLnCv(const Pt2d& P, const Vers2d& dir, const ParamCv2d& cv, double guess, Pt2d& Q, double& t);
Status projDirGueLnCv(const PtUV& P, const Vers2d& dir, const ParamCvUV& cv, double guess, PtUV& Q, double& t);
