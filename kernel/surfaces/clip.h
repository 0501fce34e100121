// Clipping of straight segments: to an axis-aligned box (in the plane, in a
// surface's parameter plane and in space), to a surface's trimmed domain
// (every border point along the segment, classified), and bringing a
// parameter point that left a trimmed domain back onto the border.
#pragma once

#include <cstdint>
#include <iosfwd>

#include "containers/list.h"
#include "kernel/base/cc_pt.h"
#include "kernel/base/status.h"

class Box2d;
class Box3d;
class Pt2d;
class Pt3d;
class PtUV;
class ParamSrf;

enum ClipLineOutput : std::int32_t {
    clOutside = 0, // the segment misses the box
    clCut = 1,     // the outputs are the cut ends
    clInside = 2,  // the segment lies wholly inside
};

ClipLineOutput gkClipLine(const Box2d& box, const Pt2d& p1, const Pt2d& p2, Pt2d& q1, Pt2d& q2);
// In the parameter plane the box is widened by the model-space tolerance
// brought over by the surface's smallest tangent lengths; the outputs are
// written only when the segment was cut.
ClipLineOutput gkClipLine(const Box2d& box, const PtUV& p1, const PtUV& p2, PtUV& q1, PtUV& q2);
ClipLineOutput gkClipLine(const Box3d& box, const Pt3d& p1, const Pt3d& p2, Pt3d& q1, Pt3d& q2);

// A border point of a segment clipped to a trimmed domain: the intersection
// record (u[0] on the segment, u[1] on the border curve), loop and curve.
// Kinds: 0 crossing, 1 touching, 2 a run along the border begins, 3 it ends
// and the segment goes on outside, 4 it ends and the segment goes on inside.
struct CPlimIPt {
    CCUVPt ccp;
    std::int16_t il = 0;
    std::int16_t ic = 0;
    int operator==(const CPlimIPt&) const { return 0; }
    int operator!=(const CPlimIPt&) const { return 0; }
};
// "ccp =", "il =", "ic =".
std::ostream& operator<<(std::ostream& os, const CPlimIPt& p);

// The border points of the segment p1 -> p2 against the trimmed domain of
// p1's surface, sorted along the segment: 0 when the segment starts inside
// (or on the border), 20019 when it starts outside or misses the surface's
// parameter box.
Status gkClipLnPlim(const PtUV& p1, const PtUV& p2, List<CPlimIPt>& pts);

// Brings to back onto the border crossed on the way from from (inside):
// 0 with loop -1 when to is inside (after a period shift on a closed
// surface), 0 with the loop and curve of the border point written into to,
// -1 when from is outside or no crossing was found (to then becomes from).
int clipPtOnDomain(const ParamSrf& s, const Pt2d& from, Pt2d& to, int& loop, int& curve);
