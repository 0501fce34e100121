// Editing of interpolating cubic splines (the curves gkSpline builds, with
// one interpolation parameter per inner knot): inserting a point or cutting
// at a parameter, extending at an end, and merging a touching curve.
#pragma once

#include <cstdint>

#include "kernel/base/status.h"

class CPntCv2d;
class CPntCv3d;
class ParamCv2d;
class ParamCv3d;
class ParamCvUV;
class ParamSrf;
class PtUV;
class Pt2d;
class Pt3d;

// How gkSplineExtend continues a spline.
enum gkExtSplineMode : std::int32_t {
    extSplCircle = 0,   // the circle through three points near the end
    extSplLine = 1,     // the end tangent
    extSplNatural = 2,  // the last polynomial piece beyond the end
};

// Inserts the interpolation point pt (null: the spline's own point) at t,
// or with cut keeps [t, end] (side 1) or [start, t] (side 0). A new curve;
// status 0, 20005 for a cut leaving a single point (a degenerate curve), -1
// for a parameter that cannot be placed (no curve), or the status of the
// interpolation (no curve).
ParamCv3d* gkSplineAddPoint(const CPntCv3d& s, double t, Status& st, int cut, int side, Pt3d* pt);
ParamCv2d* gkSplineAddPoint(const CPntCv2d& s, double t, Status& st, int cut, int side, Pt2d* pt,
                            const ParamSrf* srf);
// The same on a UV curve's 2D spline; a new UV curve on its surface, null
// for any non-zero status.
ParamCvUV* gkSplineAddPoint(const ParamCvUV& s, double t, Status& st, int cut, int side, PtUV* pt);

// Lengthens the spline by e after its end (end 0) or before its start. A
// new curve with status 0; null with -1 for a curve that is no spline or
// an extension longer than 1023 / n times the length (n interpolation
// points); null with the status of a failed interpolation. The int is not
// used. With a surface the 2D form measures lengths on it (the extension
// e is along the end tangent in the parameter plane; its image on the
// surface decides the number of points and the mode).
ParamCv3d* gkSplineExtend(const ParamCv3d& s, int end, double e, Status& st, int, gkExtSplineMode mode);
ParamCv2d* gkSplineExtend(const ParamCv2d& s, int end, double e, Status& st, int, gkExtSplineMode mode,
                          const ParamSrf* srf);
// The same on a UV curve's 2D spline, measured on its surface; null for
// any non-zero status.
ParamCvUV* gkSplineExtend(const ParamCvUV& s, int end, double e, Status& st, int, gkExtSplineMode mode);

// One spline through A's interpolation points and samples of B, which
// touches an end of A; keepParams keeps A's parameters. Null with 30008
// when B touches neither end, -1 when A is no spline; otherwise the status
// of the interpolation. With a surface the 2D form measures lengths on it.
ParamCv3d* gkSplineMerge(const ParamCv3d& a, const ParamCv3d& b, Status& st, int keepParams);
ParamCv2d* gkSplineMerge(const ParamCv2d& a, const ParamCv2d& b, Status& st, int keepParams, const ParamSrf* srf);
// The same for UV curves on A's surface; null for any non-zero status.
ParamCvUV* gkSplineMerge(const ParamCvUV& a, const ParamCvUV& b, Status& st, int keepParams);
