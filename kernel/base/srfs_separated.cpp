#include "kernel/base/srfs_separated.h"

#include <algorithm>
#include <cmath>

#include "kernel/base/bbox_holder.h"
#include "kernel/base/box.h"
#include "kernel/base/plane_data.h"

int srfsSeparated(const Poxable3d& a, const Poxable3d& b)
{
    PlaneData pa, pb;
    const bool planarA = a.isPlanarWithCoef(pa) == ptPlanar;
    const bool planarB = b.isPlanarWithCoef(pb) == ptPlanar;
    if (planarA && b.testBBoxPlane(pa) != tpCross) return 1;
    if (planarB && a.testBBoxPlane(pb) != tpCross) return 1;
    if (planarA && planarB) {
        const double cx = pa.y * pb.z - pa.z * pb.y, cy = pa.z * pb.x - pa.x * pb.z, cz = pa.x * pb.y - pa.y * pb.x;
        if (cx * cx + cy * cy + cz * cz < Zoda::erBP * Zoda::erBP) {
            // Same orientation for the distances.
            const double sgn = pa.x * pb.x + pa.y * pb.y + pa.z * pb.z < 0.0 ? -1.0 : 1.0;
            if (std::fabs(pa.d - sgn * pb.d) > std::max(pa.error(), pb.error())) return 1;
        }
    }
    return 0;
}
