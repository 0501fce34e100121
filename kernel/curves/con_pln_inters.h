// Line segments and conics against a plane: the classification of a segment
// against a plane and the plane section of a circular or elliptic arc.
#pragma once

#include "kernel/base/status.h"

class Conic3d;
class CSIPt;
class ParamCv3d;
class PlaneData;
class PlaneSrf;
template <class T> class List;

// The segment's ends against the plane with tolerance tol (0: the larger of
// the curve's and the plane's error): 0 one crossing (written into pt when
// given, its t the curve parameter), 1 the segment lies in the plane, 2 no
// crossing and the segment on the positive side, 3 on the negative side.
int lnPlnTest(const ParamCv3d& line, const PlaneData& pl, CSIPt* pt, float tol);

// The points where the conic meets the plane, as CSIPt records (the list is
// emptied first): crossings and touches of kind 0, or, when the conic lies
// in the plane, its two ends as the start (kind 2) and end (kind 3) of an
// overlap. endHandling 1 lets an end of the arc stand for a root that falls
// just outside it, 2 rejects points at the ends. With a plane surface each
// point gets its UV and is kept when inside the trimmed domain (or on its
// border with boundaryMode 0), and a conic lying in the plane gives the
// pieces inside the domain. With a given point only the root nearest to its
// parameter (modulo a whole turn) is answered. 0 when the list holds a
// point, else 10005.
Status conPlnInters(const Conic3d& c, const PlaneData& pl, List<CSIPt>& pts, int endHandling, int boundaryMode,
                    const PlaneSrf* psrf, const CSIPt* given);

// The pieces of a conic lying in a plane surface inside its trimmed domain,
// registered by the intersection layer at start-up.
using ConPlnTrimFn = Status (*)(const Conic3d& c, const PlaneSrf& ps, int boundaryMode, List<CSIPt>& pts);
void conPlnRegisterTrim(ConPlnTrimFn f);
