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
class ParamSrf;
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

// Lengthens the spline by e after its end (end 0) or before its start. A
// new curve with status 0; null with -1 for a curve that is no spline or
// an extension longer than 1023 / n times the length (n interpolation
// points); null with the status of a failed interpolation. The int is not
// used; the surface of the 2D form is not used (lengths in the plane).
ParamCv3d* gkSplineExtend(const ParamCv3d& s, int end, double e, Status& st, int, gkExtSplineMode mode);
ParamCv2d* gkSplineExtend(const ParamCv2d& s, int end, double e, Status& st, int, gkExtSplineMode mode,
                          const ParamSrf* srf);

// One spline through A's interpolation points and samples of B, which
// touches an end of A; keepParams keeps A's parameters. Null with 30008
// when B touches neither end, -1 when A is no spline; otherwise the status
// of the interpolation. The surface of the 2D form is not used.
ParamCv3d* gkSplineMerge(const ParamCv3d& a, const ParamCv3d& b, Status& st, int keepParams);
ParamCv2d* gkSplineMerge(const ParamCv2d& a, const ParamCv2d& b, Status& st, int keepParams, const ParamSrf* srf);
