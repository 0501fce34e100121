// Entry points of curve/curve and curve/surface intersection that the solvers
// and the intersection classes use for their special cases (the closed-form
// line routines are in base/line_inters.h).
#pragma once

#include "kernel/base/status.h"

class Pt2d;
class Pt3d;
class Vect2d;
class Vect3d;
class Vers2d;
class ParamCv2d;
class ParamCv3d;
class ParamCvUV;
class PlaneSrf;
class PtUV;
struct CC2Pt;
struct CC3Pt;
struct CCUVPt;
template <class T> class List;

// The intersections of two space curves: the records replace the contents
// of list (also when none is found). boxTest non-zero: 10005 at once when
// the curves' boxes are apart. Other failures of the intersector are
// returned unchanged.
Status gkIntCvCv(const ParamCv3d& c1, const ParamCv3d& c2, List<CC3Pt>& list, int boxTest);

// The stretches along which the two curves of cv coincide: their end
// records appended; 0 when one was found, 10015 when none.
Status gkCvCvOvrlp(const ParamCv3d** const cv, List<CC3Pt>& list);
Status gkCvCvOvrlp(const ParamCv2d** const cv, List<CC2Pt>& list);
Status gkCvCvOvrlp(const ParamCvUV** const cv, List<CCUVPt>& list);

// The line P + t V against a plane surface: 0 with t and the point's (u, v)
// in the plane's frame; 10014 when the line lies in the plane (parallel
// within 2^-20 and nearer than the larger tolerance), 10005 when it runs
// parallel beside it.
Status intLnPlaneSrf(const Pt3d& P, const Vect3d& V, const PlaneSrf& pl, double& t, PtUV& uv);

// Registers the curve/curve entry points of the layers below (ccEntryTab of
// geom/cc_entry.h); run by gkInit and when the library is loaded.
void ccRegisterEntries();
