// Circle/plane section points and the foot of a point on a chord.
#include "kernel/intersect/cir_pln_pts.h"

#include <algorithm>
#include <cmath>

#include "kernel/base/plane_data.h"
#include "kernel/base/pt3d.h"
#include "kernel/base/vect3d.h"

int cirPlnPts(const Pt3d& C, double r, const Vers3d& a, const PlaneData& pl, double tol, Pt3d pts[3], double& tol2)
{
    const Vers3d n = pl.normal();
    const double ds = pl.signdist(C), d = std::fabs(ds);
    if (d - r > tol) return 0;
    tol2 = tol;
    int kind = 2;
    if (!(d - r < -tol)) {
        kind = 1;
        if (d - r < 0.0 && tol < 2.0 * std::sqrt(r * r - d * d)) {
            kind = 3;
            const double h = std::sqrt(std::max(0.0, 5.0 * r * r - 3.0 * d * d - 2.0 * d * r));
            if (tol < h / 2.0) tol2 = h / 2.0;
        }
    }
    if (kind != 2) {
        const double sg = ds > 0.0 ? -1.0 : 1.0;
        const Pt3d P0 = C + n * (sg * (d + r) / 2.0);
        pts[0] = Pt3d(P0.x, P0.y, P0.z, tol);
        if (kind == 1) return 1;
    }
    const Pt3d F = C - n * ds;
    const Vect3d w = cross(a, n);
    const double h = std::sqrt(std::max(0.0, r * r - ds * ds));
    const int first = kind == 2 ? 0 : 1;
    const Pt3d A = F + w * h, B = F - w * h;
    pts[first] = Pt3d(A.x, A.y, A.z, tol);
    pts[first + 1] = Pt3d(B.x, B.y, B.z, tol);
    return kind;
}

void footOnChord(const Pt3d& p, const Pt3d& a, const Pt3d& b, Pt3d& foot, double& t)
{
    const Vect3d ab = b - a;
    const double len = std::sqrt(ab.sqnorm());
    const double m = std::max({std::fabs(a.x), std::fabs(a.y), std::fabs(a.z), std::fabs(b.x), std::fabs(b.y),
                               std::fabs(b.z)});
    if (len < (m + 1.0) * 2.220446e-12) {
        foot = a;
        t = 0.0;
        return;
    }
    const Vect3d e = ab / len;
    const double s = dot(p - a, e);
    const Pt3d f = a + e * s;
    foot = Pt3d(f.x, f.y, f.z, std::max(a.error(), b.error()));
    t = s / len;
}
