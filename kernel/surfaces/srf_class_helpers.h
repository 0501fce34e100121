// Routines the surface classes share in their implementations of the
// surface interface: the normal where a first derivative vanishes, its sense
// beyond a degenerate side, the plane of a surface made of two planar
// curves, edges of degenerate sides and of sub-curves, the lower bounds of
// the tangent lengths, the sharp points of the defining curves, the length
// and turning of a sample polyline, scaling through a NURBS copy, the
// approximate-derivative marks and the evaluation span in u or v.
#pragma once

#include <cstdint>

#include "kernel/base/status.h"

class Box2d;
class Geom3d;
class ParamCv3d;
class ParamSrf;
class PlaneData;
class Poxable3d;
class Pt2d;
class Pt3d;
class Vect3d;
class Vers3d;
template <class T> class Array;
template <class T> class List;
enum SharpType : std::int32_t;

// The unit normal from du x dv at uv; where a derivative vanishes it is
// replaced by the mixed second derivative, and where that does not help the
// normal is averaged from neighbours. 0, or 1000 when none is found.
Status srfUnitNormal(const ParamSrf& s, const Pt2d& uv, Vect3d du, Vect3d dv, Vers3d& n);
// Negates n when uv lies beyond a side flagged degenerate.
void flipNormalBeyondDegenSide(const ParamSrf& s, const Pt2d& uv, Vers3d& n);
// Reverses the plane unless its normal points as the surface's normal at
// the middle of the domain.
void orientPlaneLikeSrf(const ParamSrf& s, PlaneData& plane);
// 1 when both curves lie in one plane (then in plane, moved by the
// surface's motion and oriented by orientPlaneLikeSrf), else 0.
int planarTwoCurveSrf(const Poxable3d& srf, const ParamCv3d* c1, const ParamCv3d* c2, PlaneData& plane);
// A degenerate curve at the point of a degenerate side (new, owned by the
// caller), or null when the side is not degenerate.
ParamCv3d* creaDegenSideEdge(const ParamSrf& s, int side);
// A copy of cv (clone with share) limited to the fractions [b, c] of the
// box along v (dir non-zero) or u (dir 0) of its interval.
ParamCv3d* creaSubCurveEdge(const Box2d& fractions, int dir, const ParamCv3d& cv, int share);
// Lower bounds of |Su| and |Sv| over the domain from a 7 x 7 sampling (0 in
// a direction along which a side is degenerate).
void minTanLens(const ParamSrf& s, float& lu, float& lv);
// Sharp points of up to three curves (stopping at the first null) as
// fractions of their intervals, merged ascending into out.
void mergedSharpPts(const ParamCv3d* c0, const ParamCv3d* c1, SharpType type, List<double>& out,
                    const ParamCv3d* c2);
// Length and total turning angle of a polyline (segments not longer than
// minSeg do not turn it).
void polylineLenAng(const Array<Pt3d>& pts, double minSeg, double& len, double& ang);
// The surface with its trimmed domain converted to NURBS and scaled by
// factors (new), or null with the conversion status in st.
Geom3d* scaleViaNurbs(const ParamSrf& s, const Vect3d& factors, Status* st);
// The eleven approximate-derivative flags of a surface swept from profile.
void derMarksFromProfile(const ParamCv3d& profile, int flags[11]);
// The evaluation span in v (dir non-zero) or u.
void setUOrVEvSpan(const ParamSrf& s, int dir, double t);
void unsetUOrVEvSpan(const ParamSrf& s, int dir);
