// Layer geom: the curve and surface interfaces and the tables through which they reach the layers above.
// Curve/curve intersection for the layers below the intersection classes
// (the curve classes, the solvers): the intersection layer registers its entry
// points here at start (gkInit), so that no lower file includes it.
#pragma once

#include "containers/list.h"
#include "kernel/base/cc_pt.h"
#include "kernel/base/status.h"

class ParamCv2d;
class ParamCv3d;
class ParamCvUV;

// The entry points. inters: the intersections of the two curves (bounded
// non-zero: 10005 at once when their boxes are apart) replacing the contents
// of out, or the intersector's failure with out untouched. overlaps: the stretches
// along which the two curves coincide (random non-zero: the searches start
// from random points).
struct CCEntryTab {
    Status (*inters2d)(const ParamCv2d&, const ParamCv2d&, int bounded, List<CC2Pt>& out) = nullptr;
    Status (*inters3d)(const ParamCv3d&, const ParamCv3d&, int bounded, List<CC3Pt>& out) = nullptr;
    Status (*intersUV)(const ParamCvUV&, const ParamCvUV&, int bounded, List<CCUVPt>& out) = nullptr;
    Status (*overlaps2d)(const ParamCv2d* const cv[2], List<CC2Pt>& out, int random) = nullptr;
    Status (*overlaps3d)(const ParamCv3d* const cv[2], List<CC3Pt>& out, int random) = nullptr;
    Status (*overlapsUV)(const ParamCvUV* const cv[2], List<CCUVPt>& out, int random) = nullptr;
};

// Filled by the intersection layer at start.
extern CCEntryTab ccEntryTab;

// The calls through the table; 20020 (not computed) before start-up.
inline Status ccInters(const ParamCv2d& a, const ParamCv2d& b, int bounded, List<CC2Pt>& out)
{
    return ccEntryTab.inters2d ? ccEntryTab.inters2d(a, b, bounded, out) : stNotComputed;
}
inline Status ccInters(const ParamCv3d& a, const ParamCv3d& b, int bounded, List<CC3Pt>& out)
{
    return ccEntryTab.inters3d ? ccEntryTab.inters3d(a, b, bounded, out) : stNotComputed;
}
inline Status ccInters(const ParamCvUV& a, const ParamCvUV& b, int bounded, List<CCUVPt>& out)
{
    return ccEntryTab.intersUV ? ccEntryTab.intersUV(a, b, bounded, out) : stNotComputed;
}
inline Status ccOverlaps(const ParamCv2d* const cv[2], List<CC2Pt>& out, int random)
{
    return ccEntryTab.overlaps2d ? ccEntryTab.overlaps2d(cv, out, random) : stNotComputed;
}
inline Status ccOverlaps(const ParamCv3d* const cv[2], List<CC3Pt>& out, int random)
{
    return ccEntryTab.overlaps3d ? ccEntryTab.overlaps3d(cv, out, random) : stNotComputed;
}
inline Status ccOverlaps(const ParamCvUV* const cv[2], List<CCUVPt>& out, int random)
{
    return ccEntryTab.overlapsUV ? ccEntryTab.overlapsUV(cv, out, random) : stNotComputed;
}
