#include "kernel/base/line_inters.h"

#include <cmath>

#include "kernel/base/dbl_e.h"
#include "kernel/base/pt2d.h"
#include "kernel/base/pt3d.h"
#include "kernel/base/vect2d.h"
#include "kernel/base/vect3d.h"

namespace {

inline double cross2(const Vect2d& a, const Vect2d& b) { return a.x * b.y - a.y * b.x; }

constexpr double kSegLo = -9.5367431640625e-7;
constexpr double kSegHi = 1.00000095367431640625;

}  // namespace

Status gkClosestPtsLines3d(const Pt3d& P, const Vect3d& V, const Pt3d& Q, const Vect3d& W, double& s, double& t)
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

Status gk_int_unl_lines(const Pt3d& P, const Vect3d& V, const Pt3d& Q, const Vect3d& W, double& t, double& s)
{
    double tt, ss;
    if (gkClosestPtsLines3d(P, V, Q, W, tt, ss) != stOk)
        return stLinesParallel;
    t = tt;
    s = ss;
    const Pt3d a = P + V * t;
    const Pt3d b = Q + W * s;
    const double tol = maxErr(P, Q);
    return sqdist(a, b) < tol * tol ? stOk : stIntersFailed;
}

Status sqDistInfLines(const Pt3d& A, const Vect3d& U, const Pt3d& B, const Vect3d& W, double& d2)
{
    const Vect3d D = B - A;
    const Vect3d N = cross(U, W);
    const double nn = N.sqnorm();
    if (nn < 9.094947017729282e-13) {
        const double uu = U.sqnorm();
        const double dd = D.sqnorm();
        const double du = dot(D, U);
        d2 = uu > 0.0 ? dd - du * du / uu : dd;
        if (d2 < 0.0)
            d2 = 0.0;
        return stSkew;
    }
    const double nd = dot(N, D);
    d2 = nd * nd / nn;
    return stOk;
}

Status intInfLnLn2d(const Pt2d& P, const Vect2d& V, const Pt2d& Q, const Vect2d& W, double& t, double& s)
{
    const Vect2d D = Q - P;
    const double den = cross2(V, W);
    const double num = cross2(D, W);
    if (zeroDen(num, den))
        return stLinesParallel;
    t = num / den;
    s = cross2(D, V) / den;
    return stOk;
}

Status intSegSeg2d(const Vect2d& V1, const Pt2d& P1, const Pt2d& P2, const Vect2d& V2, double& t, double& s)
{
    const Vect2d D = P1 - P2;
    const double den = cross2(V2, V1);
    const double nt = cross2(D, V1);
    if (zeroDen(nt, den))
        return stLinesParallel;
    t = nt / den;
    if (t < kSegLo || t > kSegHi)
        return stIntersFailed;
    const double ns = cross2(D, V2);
    if (zeroDen(ns, den))
        return stLinesParallel;
    s = ns / den;
    if (s < kSegLo || s > kSegHi)
        return stIntersFailed;
    return stOk;
}

Status intSegSegPt2d(const Pt2d& A, const Vect2d& U, const Pt2d& B, const Vect2d& W, double& t, double& s,
                     Pt2d& pt)
{
    const Status st = intSegSeg2d(W, B, A, U, t, s);
    if (st == stOk)
        pt = A + U * t;
    return st;
}
