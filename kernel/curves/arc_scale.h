// Non-uniform scaling of circles into ellipses. A circle scaled by
// different factors along its axes becomes an ellipse; the arcs hand that
// case to these functions, which build the ellipse records and elliptic
// arcs. Each returns a new object owned by the caller, or null when no
// ellipse can be made.
#pragma once

#include "kernel/base/status.h"

class Arc2d;
class Arc3d;
class Geom2d;
class Geom3d;
class LtPt2d;
class LtPt3d;
class Vect2d;
class Vect3d;
class Vers2d;
class Vers3d;

// The ellipse record of the circle (c, r, u, rev) scaled component-wise by
// f: A = r u and B = r u_perp and the centre scaled, first semi-axis |f A|
// along unit(f A), second |f B|, the same sense.
Geom2d* gkEllipseDat2dFromScaledCircle(const LtPt2d& c, double r, const Vers2d& u, int rev, const Vect2d& f);
// The same in 3D with the axes i and j (second axis along unit(f B)).
Geom3d* gkEllipseDat3dFromScaledCircle(const LtPt3d& c, double r, const Vers3d& i, const Vers3d& j,
                                       const Vect3d& f);

// The elliptic arc of the scaled arc, over the arc's angular interval shifted
// so that the ellipse's first axis lies along a world axis (2D), or over the
// same interval (3D, both axes along world axes). st (when given) receives
// the failure status.
Geom2d* gkEllipse2dFromScaledArc(const Arc2d& arc, const Vect2d& f);
Geom3d* gkEllipse3dFromScaledArc(const Arc3d& arc, const Vect3d& f, Status* st);
