// Layer seams: answers of services whose classes are not built yet.
// Seam: the elliptic arcs and their records are not built yet, so a circle
// scaled by different factors along its axes has no curve to become: the
// builders answer null (and -1 through the status when one is asked for).
// Deleted when the elliptic arcs are built.
#include "kernel/curves/arc_scale.h"

Geom2d* gkEllipseDat2dFromScaledCircle(const LtPt2d&, double, const Vers2d&, int, const Vect2d&) { return nullptr; }

Geom3d* gkEllipseDat3dFromScaledCircle(const LtPt3d&, double, const Vers3d&, const Vers3d&, const Vect3d&)
{
    return nullptr;
}

Geom2d* gkEllipse2dFromScaledArc(const Arc2d&, const Vect2d&) { return nullptr; }

Geom3d* gkEllipse3dFromScaledArc(const Arc3d&, const Vect3d&, Status* st)
{
    if (st) *st = stFailure;
    return nullptr;
}
