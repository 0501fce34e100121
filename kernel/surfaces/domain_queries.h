// Queries on the parameter domain of a surface used by the curves of its
// parameter plane: the explicit line along a side of the domain, and
// whether a 2D curve lies on a side of a box.
#pragma once

class ParamCv2d;
class ParamSrf;
class Box2d;

// A new Line2d along side edge (0-3) of the surface's domain, or null.
ParamCv2d* creaUVCurvNonPlim(const ParamSrf* s, int edge);

// Whether the 2D curve lies on the supporting line of an edge of box: horiz
// 1 for an edge v = const, atMax whether it is the upper one, coord the
// constant coordinate; side the natural side it runs along (or -1).
int isOnDomSide(const ParamCv2d& cv, const Box2d& box, int& side, int& horiz, int& atMax, double& coord);
