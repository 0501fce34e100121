// Free functions over parametric surfaces: maps between the domain and the
// unit square, the middle of the domain, numeric derivatives, point grids,
// closure and degeneracy marks, whether a trimmed domain really trims,
// copies with another trimmed domain, removal of islands, snapping a UV
// point onto the border and finding a UV point inside the domain.
#pragma once

#include "containers/bi_array.h"
#include "containers/list.h"
#include "kernel/base/status.h"

class ParamSrf;
class ParamCv3d;
class Pt2d;
class Pt3d;
class PtUV;
class Vect3d;
class Box2d;
class UVPlim;
class Vers3d;

Pt2d map01(const ParamSrf& s, const Pt2d& p);
Pt2d mapTo01(const ParamSrf& s, const Pt2d& p);
// The curve parameter t mapped from the curve's interval onto the domain's
// range of u (dir 0) or v (dir 1).
double mapCvToSrf(const ParamCv3d& cv, const ParamSrf& s, int dir, double t);
Pt2d gkSrfMidUV(const ParamSrf& s);

// Derivative of the given order along u (dir 0), v (dir 1) or mixed (dir
// -1, first along v then along u) by central differences; order 0 is the
// point.
Status gkEvalSrfDer(const ParamSrf& s, const Pt2d& uv, short dir, short order, Vect3d& out);
// A regular grid of surface points over box (rows along v, columns along
// u); without a box over the trimmed domain's UV box. 20017 at the first
// point that cannot be evaluated.
Status evalSfPts(const ParamSrf& s, BiArray<Pt3d>& pts, const Box2d* box);
// The points of the isoparametric curve u = const (V form: v = const) as
// float triples. The other parameter runs over the knots of an untrimmed
// NURBS surface of degree 1 in that direction (at most maxKnots of them: the
// first maxKnots - 1 and the last), otherwise over n values spread evenly
// over the domain; n becomes the number of points. Values in extra are added
// and every point comes in ascending order of the parameter. pts must hold
// the final n points. 20017 at the first point that cannot be evaluated
// (the points before it are written).
Status gkCalcSrfIsoUPolyline(const ParamSrf& s, int maxKnots, int& n, double u, float pts[][3],
                             const List<double>* extra);
Status gkCalcSrfIsoVPolyline(const ParamSrf& s, int maxKnots, int& n, double v, float pts[][3],
                             const List<double>* extra);

void isClosed(const ParamSrf& s, int closed[2]);
// The closure marks, a closure kept only when the trimmed domain still
// reaches both bounds of that direction.
void gkIsPlimSrfClosed(const ParamSrf& s, int closed[2]);
int gkDegenEdg(const ParamSrf& s);
// 1 when the surface's u parameter is an angle.
int isAngU(const ParamSrf& s);
int isUVPlimReallyPlim(const UVPlim& p);
int isSrfReallyPlim(const ParamSrf& s);

// The surface's axis: when the answer of ParamSrf::computeSrfAxis has its
// lowest bit set, origin and dir are a point and the direction of the axis
// and ref the reference direction. Answers that of computeSrfAxis.
int gkComputeSrfAxis(const ParamSrf& s, Pt3d& origin, Vers3d& dir, Vers3d& ref);

// A clone (share as clone mode) holding plim as its trimmed domain.
ParamSrf* trimmedCopy(const ParamSrf& s, UVPlim* plim, int share);
// Replaces a trimmed domain with islands by one of copies of its outer loop.
void gkSrfDelIsl(ParamSrf* s);

// 1 when uv lies on the border (trimmed loops, or the natural sides within
// the surface's tolerance): the border point in UV and 3D, its loop, curve
// and parameter along that curve.
int isUVOnSrfBound(const PtUV& uv, const ParamSrf& s, PtUV& onUv, Pt3d& pt, int& loop, int& curve, double& t,
                   const Pt3d* p3d);
// A UV point inside the domain (see the search of the outer loop's curves
// for trimmed surfaces); 20017 when the curve index runs past the outer
// loop or an evaluation fails.
Status findUVIn(const ParamSrf& s, PtUV& uv, double* dist, int mode, int attempt);
Status findUVInNear1stCv(const ParamSrf& s, PtUV& uv, double* dist, int mode);

class Mot3d;
class Vect2d;

// The motion from world coordinates into the tangent-plane frame at origin
// (z the normal, x along du made orthogonal to it, or y along dv when du
// is along the normal); the failing cross product's status.
Status sfTgPl(const Pt3d& origin, const Vers3d& normal, const Vect3d& du, const Vect3d& dv, Mot3d& toPlane);
// The UV direction d as a 3D direction (d.u du + d.v dv) in the frame.
Vect2d derUVToTgPl(const Vect2d& d, const Vect3d& du, const Vect3d& dv, const Mot3d& toPlane);
// The second derivative of a surface curve in the frame.
Vect2d der2UVToTgPl(const Vect2d& d1, const Vect2d& d2, const Vect3d& du, const Vect3d& dv, const Vect3d& duu,
                    const Vect3d& dvv, const Vect3d& duv, const Mot3d& toPlane);
