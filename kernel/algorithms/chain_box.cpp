#include "kernel/algorithms/chain_box.h"

#include <cmath>

#include "kernel/base/dbl_e.h"
#include "kernel/base/pt3d.h"
#include "kernel/base/vect3d.h"

Status closestPtsLnLn(const Pt3d& P, const Vect3d& V, const Pt3d& Q, const Vect3d& W, double& s, double& t)
{
    const double a = V.sqnorm(), c = W.sqnorm(), b = dot(V, W);
    const Vect3d d = Q - P;
    const double m = dot(d, V), n = dot(d, W);
    const double ac = a * c, bb = b * b;
    const double G = ac - bb;
    if (std::fabs(G) < (std::fmax(std::fabs(ac), bb) + 1.0) * Zoda::epsP)
        return stParallel;
    const double ns = c * m - b * n, nt = b * m - a * n;
    if (zeroDen(ns, G) || zeroDen(nt, G))
        return stParallel;
    s = ns / G;
    t = nt / G;
    return stOk;
}

bool sumLess(double a, double c, double b) { return a + b < c; }
