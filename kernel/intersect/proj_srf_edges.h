// Two global point projections onto a surface: along a direction by
// intersecting the line with the surface, and onto the nearest of the
// surface's boundary edges.
#pragma once

#include <cstdint>

#include "containers/list.h"
#include "kernel/base/pt3d.h"
#include "kernel/base/pt_uv.h"
#include "kernel/base/status.h"
#include "kernel/base/vect3d.h"

class Line3d;
class ParamSrf;

// The parameter gkProjPtOnSrfEdgs returns: 0 on the edge's UV curve, 1 on
// its 3D curve normalised to [0, 1], any other value on its 3D curve.
enum PSEMode : std::int32_t { pseUV = 0, pseNormalised = 1, pse3d = 2 };

// The hit of the line through P along e with the surface nearest to P in
// front of it (else behind it). 0; 9000 no hit (or the surface's box spans
// no length along the line); the intersection's failures unchanged.
Status gkProjDirPtOnSrf(const Pt3d& P, const ParamSrf& s, const Vers3d& e, Pt3d& hit);

// The point of the surface's boundary edges nearest to P: the loop and
// curve index of that edge, the parameter on it (by mode), the point and,
// when uv is given, the surface parameters there. ignoreSides skips edges
// on the domain's sides when the trimmed box covers the domain. 0; 9000
// (outputs untouched) when no edge gave a point.
Status gkProjPtOnSrfEdgs(const Pt3d& P, const ParamSrf& s, int& loop, int& curve, double& par, Pt3d& Q,
                         PSEMode mode, PtUV* uv, int ignoreSides);

// The points where a segment meets a surface: the curve/surface
// intersection (tests may put another in its place; with none,
// gkProjDirPtOnSrf answers 20028).
using SegSrfIntersFn = Status (*)(const Line3d& seg, const ParamSrf& s, List<Pt3d>& pts);
extern SegSrfIntersFn gkSegSrfIntersFn;
