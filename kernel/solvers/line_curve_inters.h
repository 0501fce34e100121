// Intersections of a straight line with a curve: the 3D line against a
// space curve, and the sampling core of the line against a 2D curve or a
// curve of a surface's parameter plane. They serve the curve/curve
// intersections with a line and the projections of a point along a
// direction onto a curve.
#pragma once

#include <cstdint>

#include "kernel/base/status.h"

class Pt2d;
class Pt3d;
class PtUV;
class Vers2d;
class Vers3d;
class ParamCv2d;
class ParamCv3d;
class ParamCvUV;
struct CC2Pt;
struct CC3Pt;
struct CCUVPt;
template <class T> class List;

// Which ends restrict a line/curve intersection: 0 the line segment and the
// curve's interval, 1 and 2 one of them (see the callers), 3 neither.
enum intersOutMode : std::int32_t {
    iomBoth = 0,
    iomOne = 1,
    iomCurveOnly = 2,
    iomNone = 3,
};

// Intersections of the line through P along dir (segment length len when
// bounded) with a space curve, appended to out; each record carries the line
// parameter in u[lineSlot]. 0 with at least one record; 10005 none.
Status gkIntLnCv3d(const Pt3d& P, const Vers3d& dir, const ParamCv3d& cv, List<CC3Pt>& out, int lineSlot,
                   double len, intersOutMode mode);

// The sampling core for a 2D curve: line P0 + s D (length len when
// bounded), the line slot, the mode, the strict-foot flag and the tolerance;
// nearMiss tells a closest approach without crossing. 0 with at least one
// record, else 10005.
Status intLnCvCore(const Pt2d& P0, const Vers2d& D, double len, const ParamCv2d& cv, int lineSlot, int mode,
                   int strictFoot, double tol, List<CC2Pt>& out, int& nearMiss);

// The same for a curve of a surface's parameter plane; axisKind 0 the line
// runs along u, 1 along v, 2 general.
Status projDirLnCvUV(const PtUV& P0, const Vers2d& D, double len, const ParamCvUV& cv, int axisKind,
                     int lineSlot, int mode, List<CCUVPt>& out, int& nearMiss);
