#include "kernel/base/closed_form.h"

#include <cmath>

#include "containers/bi_array.h"
#include "kernel/base/dbl_e.h"
#include "kernel/base/dense_linear.h"
#include "kernel/base/minimize1d.h"
#include "kernel/base/plane_data.h"
#include "kernel/base/pt2d.h"
#include "kernel/base/pt3d.h"
#include "kernel/base/scalar.h"
#include "kernel/base/vect2d.h"
#include "kernel/base/vect3d.h"

namespace {

// Common steps of the two circle intersections, in the frame with origin A
// and x axis towards B: count and the frame coordinates (x, +-y).
Status circlePair(bool sameCentre, double d, double rA, double rB, double tol, int& count, double& x,
                  double& y, double& e)
{
    if (sameCentre)
        return std::fabs(rA - rB) < tol ? stConcentric : stIntersFailed;
    if (std::fabs(d - (rA + rB)) < tol) {
        e = rA / (rA + rB);  // outer touch
        count = 1;
        return stOk;
    }
    const double dr = std::fabs(rA - rB);
    if (std::fabs(d - dr) < tol) {
        e = rA * dr / (d * (rA - rB));  // inner touch: +-rA / d
        count = 1;
        return stOk;
    }
    if (d > rA + rB || d + std::fmin(rA, rB) < std::fmax(rA, rB))
        return stIntersFailed;
    x = (rA * rA - rB * rB + d * d) / (2.0 * d);
    const double yy = rA * rA - x * x;
    y = yy > 0.0 ? std::sqrt(yy) : 0.0;
    count = 2;
    return stOk;
}

}  // namespace

Status intCirCir2d(const Pt2d& A, double rA, const Pt2d& B, double rB, double tol, int, int& count,
                   Pt2d pts[2])
{
    const double d = std::sqrt(sqdist(A, B));
    double x = 0.0, y = 0.0, e = 0.0;
    int n = 0;
    const Status st = circlePair(A == B, d, rA, rB, tol, n, x, y, e);
    if (st != stOk)
        return st;
    count = n;
    if (n == 1) {
        pts[0] = Pt2d((1.0 - e) * A.x + e * B.x, (1.0 - e) * A.y + e * B.y, tol);
        return stOk;
    }
    const Vect2d ex = (B - A) / d;
    const Vect2d ey(-ex.y, ex.x);
    pts[0] = Pt2d(A.x + x * ex.x + y * ey.x, A.y + x * ex.y + y * ey.y, tol);
    pts[1] = Pt2d(A.x + x * ex.x - y * ey.x, A.y + x * ex.y - y * ey.y, tol);
    return stOk;
}

Status intCirCir3d(const Pt3d& A, double rA, const Pt3d& B, double rB, double tol, const Vers3d& N,
                   int& count, Pt3d pts[2])
{
    const double d = std::sqrt(sqdist(A, B));
    double x = 0.0, y = 0.0, e = 0.0;
    int n = 0;
    const Status st = circlePair(A == B, d, rA, rB, tol, n, x, y, e);
    if (st != stOk)
        return st;
    count = n;
    if (n == 1) {
        pts[0] = Pt3d((1.0 - e) * A.x + e * B.x, (1.0 - e) * A.y + e * B.y, (1.0 - e) * A.z + e * B.z, tol);
        return stOk;
    }
    const Vect3d ex = (B - A) / d;
    const Vers3d ez(Vect3d(N) - ex * dot(N, ex));
    const Vect3d ey = cross(ez, ex);
    const Vect3d a = ex * x, b = ey * y;
    pts[0] = Pt3d(A.x + a.x + b.x, A.y + a.y + b.y, A.z + a.z + b.z, tol);
    pts[1] = Pt3d(A.x + a.x - b.x, A.y + a.y - b.y, A.z + a.z - b.z, tol);
    return stOk;
}

Status gkIntInfPlanes(const PlaneData& p1, const PlaneData& p2, Pt3d& pt, Vers3d& dir)
{
    const double tol = std::fmax(p1.error(), p2.error());
    const Vers3d n1 = p1.normal(), n2 = p2.normal();
    Vers3d u;
    if (ucross(n1, n2, u) != stOk) {
        const double sigma = dot(n1, n2) > 0.0 ? 1.0 : -1.0;
        const double e = p1.d - sigma * p2.d;
        return std::fabs(e) < tol ? stPlanesCoincident : stSkew;
    }
    // M(i, j): coefficient of unknown i in equation j.
    BiArray<double> M(3, 3), R(1, 3);
    const Vect3d rows[3] = {n1, n2, u};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i)
            M(i, j) = rows[j][i];
    R(0, 0) = -p1.d;
    R(0, 1) = -p2.d;
    R(0, 2) = 0.0;
    if (gkGauss(M, R) != stOk)
        return stSingular;
    pt = Pt3d(R(0, 0), R(0, 1), R(0, 2), tol);
    dir = u;
    return stOk;
}

int circleLineRoots(const Vect2d& d, const Vect2d& q, double r, double tol, double out[3])
{
    const double g = std::fabs(d.x * q.y - q.x * d.y);
    const double diff = g - r;
    if (diff > tol)
        return 0;
    const double a = dot(d, d), b = 2.0 * dot(q, d), c = dot(q, q) - r * r;
    if (diff < -tol)
        return gkSolve2(a, b, c, out[0], out[1]) == 2 ? 2 : 1;
    out[0] = -dot(q, d);
    if (diff >= 0.0 || 2.0 * std::sqrt(r * r - g * g) < tol)
        return 1;
    return gkSolve2(a, b, c, out[1], out[2]) == 2 ? 3 : 1;
}

int circleLineRoots3d(const Vect3d& q, const Vect3d& d, double r, double tol, double out[3], int& inPlane)
{
    inPlane = 0;
    if (std::fabs(d.z) < Zoda::erBP) {
        inPlane = 1;
        if (std::fabs(q.z) < tol)
            return circleLineRoots(Vect2d(d.x, d.y), Vect2d(q.x, q.y), r, tol, out);
        return 0;
    }
    if (d.x * d.x + d.y * d.y < Zoda::epsP) {
        // Along the axis: one point at most, where the line meets the plane.
        const double s = -q.z / d.z;
        const double px = q.x + s * d.x, py = q.y + s * d.y;
        if (std::fabs(std::sqrt(px * px + py * py) - r) <= tol) {
            out[0] = s;
            return 1;
        }
        return 0;
    }
    // Oblique line: e1 perpendicular to the line's projection, pointing from
    // the centre towards it.
    const double phi = std::atan2(-d.x, d.y);
    double e1x = std::cos(phi), e1y = std::sin(phi);
    double h = e1x * q.x + e1y * q.y;
    if (h < 0.0) {
        e1x = -e1x;
        e1y = -e1y;
        h = -h;
    }
    if (h > r + tol)
        return 0;
    const double w = e1x * d.y - e1y * d.x;
    const double s0 = -(e1x * q.y - e1y * q.x) / w;
    const double z0 = s0 * d.z + q.z;
    const double K = z0 * w * d.z;
    // The circle points nearest the line: roots in tau = tan(angle / 2) from
    // e1 of K + (2h - 2w^2 r) tau + (2h + 2w^2 r) tau^3 - K tau^4.
    const double w2r = 2.0 * w * w * r;
    const double coef[5] = {K, 2.0 * h - w2r, 0.0, 2.0 * h + w2r, -K};
    double g0 = 0.0;
    if (h < r) {
        const double x = h / r;
        g0 = (x + 1.9951893340639302) * (1.1177529652394034 - x) * 0.685834705770344;
    }
    const double start = K <= 0.0 ? g0 : -g0;
    auto onLine = [&](double tau, double& par) {
        const double den = 1.0 + tau * tau;
        const double c = (1.0 - tau * tau) / den, sn = 2.0 * tau / den;
        const double t = w * sn * r - z0 * d.z;
        const double ex = r * c - h, ey = r * sn - t * w, ez = t * d.z + z0;
        par = t + s0;
        return ex * ex + ey * ey + ez * ez < tol * tol;
    };
    double root1[2] = {start, 0.0};
    if (gkLaguerRoot(coef, 5, root1) != stOk || std::fabs(root1[1]) >= Zoda::epsP)
        return 0;
    if (!onLine(root1[0], out[0]))
        return 0;
    if (!(std::fabs(z0) < tol && h < r))
        return 1;
    double root2[2] = {-start, 0.0};
    if (gkLaguerRoot(coef, 5, root2) != stOk || std::fabs(root2[1]) >= Zoda::epsP || isCoinc(root1[0], root2[0]))
        return 1;
    return onLine(root2[0], out[1]) ? 2 : 1;
}
