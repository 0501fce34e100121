// Queries on the parameter domain of a surface, trimmed or not: counting
// and indexing the curves of its loops, getting or making the 2D and UV
// curves of border pieces, side tests and the split of an isoparametric
// line by the trimmed domain. An untrimmed surface behaves as one loop of
// four curves, its natural sides 0-3 (0 v = vmin, 1 u = umax, 2 v = vmax,
// 3 u = umin, counter-clockwise).
#pragma once

#include <cstdint>

#include "containers/plist.h"
#include "kernel/base/status.h"

class ParamCv2d;
class ParamCvUV;
class ParamSrf;
class Box2d;
class LoopUV;
class UVPlim;

// Islands (loops after the first); 0 untrimmed.
int numIslands(const ParamSrf& s);
// Curves of all loops together; 4 untrimmed.
int totCurvs(const ParamSrf& s);
// Curves of one loop (4 untrimmed, whatever the loop); 0 for a loop index
// outside the domain.
int getNumLoopCurvs(const ParamSrf& s, int loop);
// Global index of a loop's curve (curve itself untrimmed).
int gkGlobCvInd(const ParamSrf& s, int loop, int curve);
// The inverse: 20027 (outputs untouched) when the global index lies past
// the last curve or is negative.
Status gkLooAndCvInd(const ParamSrf& s, int global, int& loop, int& curve);

// Trimmed surfaces only: the outer loop's curve count, a loop's curve
// itself, the outer loop's curves, a loop's curves (shared or deep copies
// owned by the caller), a loop's box and the place of a curve (20032 when
// it is not one of the domain's).
int getNumBordCurvs(const ParamSrf& s);
const ParamCvUV* getUVCurv(const ParamSrf& s, int loop, int curve);
PList<ParamCvUV*>* getBordCurvs(const ParamSrf& s);
PList<ParamCvUV*>* getUVLCurvs(const ParamSrf& s, int loop, int shared);
Box2d getUVLoopBBox(const ParamSrf& s, int loop);
Status gkLocateUVCurve(const ParamCvUV* cv, const ParamSrf& s, int& loop, int& curve);

// Trimmed: the loop's curve; untrimmed: a new side curve owned by the
// caller.
ParamCvUV* getOrCreaCvUV(const ParamSrf& s, int loop, int curve);
// The UV curve's own 2D curve, or a new Line2d along its side. Callers take
// a use and give it back with What::deleteObj.
ParamCv2d* getOrCreaCv2d(const ParamCvUV& c);
ParamCv2d* getOrCreaCv2d(const ParamSrf& s, int loop, int curve);
// A new Line2d along side edge (0-3; any other value is side 3) of the
// surface's domain, parametrised by length from 0; null without a surface.
ParamCv2d* creaUVCurvNonPlim(const ParamSrf* s, int edge);
// A new loop of the four natural sides, and a new domain of that loop.
LoopUV* creaBordOrig(const ParamSrf& s);
UVPlim* creaUVPlimOrig(const ParamSrf& s);

// Whether the 2D curve lies on the supporting line of an edge of box: horiz
// 1 for an edge v = const, atMax whether it is the upper one, coord the
// constant coordinate; side the natural side it runs along in the border's
// sense (or -1). 0 for a curve that is not straight (outputs untouched).
int isOnDomSide(const ParamCv2d& cv, const Box2d& box, int& side, int& horiz, int& atMax, double& coord);
int isDomSide(const ParamCv2d& cv, const Box2d& box, int& side);
int isDomSide(const ParamCvUV& cv, int& side);

// Appends the pieces of the isoparametric line (dir non-zero v = value,
// else u = value) inside the trimmed domain as new UV curves owned by the
// caller. Always 0.
Status gkSplitPlimIso(int dir, double value, const ParamSrf& s, PList<ParamCvUV*>& pieces);

// The record the border tests fill: loop and curve of the edge holding the
// point, its parameter there, the foot on the edge and the edge curve
// examined last (one use held).
#include "containers/gk_smart_ptr.h"
#include "kernel/base/pt3d.h"
#include "kernel/geom/param_cv3d.h"

struct OnData {
    std::int16_t il = 0;
    std::int16_t ic = 0;
    double t = 0.0;
    Pt3d pt;
    GkSmartPtr<ParamCv3d> edge;
};

// The point on the natural border (the four isoparametric sides, tested in
// fast mode).
bool isOnSrfDomain(const Pt3d& p, const ParamSrf& s, OnData& d);
// The point on the outer border; looseOnly restricts the test to edges less
// accurate than the surface (and makes an untrimmed surface answer false).
bool isOnSrfOuterBorder(const Pt3d& p, const ParamSrf& s, OnData& d, bool looseOnly);
// The point on any border loop.
bool isOnSrfBorder(const Pt3d& p, const ParamSrf& s, OnData& d, bool looseOnly);
