// A side of a surface's domain as a curve on the surface, for surfaces
// without exact isoparametric curves.
#pragma once

class ParamSrf;
class ParamCv3d;

// The side in loop order: 0 v = vmin towards +u, 1 u = umax towards +v,
// 2 v = vmax towards -u, 3 and above u = umin towards -v; a negative number
// gives u = umin towards +v. A new curve on the surface (owned by the
// caller).
ParamCv3d* gkDomainEdgeOnSrf(const ParamSrf& s, int side);
