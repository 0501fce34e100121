// World-to-plane and mirror maps of a plane surface.
#include "kernel/base/transf3d.h"

#include "kernel/base/pt3d.h"
#include "kernel/base/vect3d.h"
#include "kernel/surfaces/plane_srf.h"

Mot3d gkMatFromPlane(const PlaneSrf& pl)
{
    Vers3d u, v;
    pl.getVers(u, v);
    Vers3d n = pl.norm();
    Vers3d w(cross(n, u));
    return inverse(Mot3d(u, w, n, pl.orig()));
}

Transf3d gkMirrorMatFromPlane(const PlaneSrf& pl) { return gkMirrorFromWorldToPlane(gkMatFromPlane(pl)); }
