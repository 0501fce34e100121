#include "kernel/algo/circle_fit.h"

#include <cmath>

#include "containers/array.h"
#include "kernel/base/dbl_e.h"
#include "kernel/base/pt2d.h"

Status fitCircle2d(Array<Pt2d>& pts, Pt2d& centre, double& radius, double tol)
{
    const int n = pts.length();
    if (n < 1) return stSingular;

    double mx = 0.0, my = 0.0;
    for (int i = 0; i < n; ++i) {
        mx += pts[i].x;
        my += pts[i].y;
    }
    mx /= n;
    my /= n;

    // Sums over the points shifted to their centroid (the shift is applied to
    // copies: the caller's points stay unchanged).
    double suu = 0.0, svv = 0.0, suv = 0.0, su3 = 0.0, sv3 = 0.0;
    for (int i = 0; i < n; ++i) {
        double u = pts[i].x - mx, v = pts[i].y - my;
        double r2 = u * u + v * v;
        suu += u * u;
        svv += v * v;
        suv += u * v;
        su3 += u * r2;
        sv3 += v * r2;
    }
    double D = 2.0 * (suu * svv - suv * suv);
    double nu = svv * su3 - suv * sv3;
    double nv = suu * sv3 - suv * su3;
    if (zeroDen(nu, D) || zeroDen(nv, D)) return stSingular;
    double uc = nu / D, vc = nv / D;
    double cx = mx + uc, cy = my + vc;
    double R = std::sqrt(uc * uc + vc * vc + (suu + svv) / n);

    double eps = (std::fmax(std::fabs(cx), std::fabs(cy)) + 1.0) * Zoda::epsP;
    double G = 0.0;
    for (int i = 0; i < n; ++i) {
        double dx = pts[i].x - cx, dy = pts[i].y - cy;
        double dev = std::fabs(std::sqrt(dx * dx + dy * dy) - R);
        if (dev > G) G = dev;
    }
    double dev = std::fmax(G, eps);
    if (tol < dev) return stNotArc;

    centre = Pt2d(cx, cy, dev);
    radius = R;
    return stOk;
}
