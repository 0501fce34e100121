#include "kernel/base/circle_fit.h"

#include <cmath>

#include "containers/array.h"
#include "containers/bi_array.h"
#include "kernel/base/dbl_e.h"
#include "kernel/base/dense_linear.h"
#include "kernel/base/pt2d.h"
#include "kernel/base/pt3d.h"
#include "kernel/base/vect3d.h"

namespace {

// Squared distance of p from the line through a and b.
template <class P>
double sqDistFromLine(const P& p, const P& a, const P& b)
{
    const auto e = b - a;
    const auto d = p - a;
    const double ee = dot(e, e);
    if (ee == 0.0)
        return dot(d, d);
    const double t = dot(d, e) / ee;
    const auto r = d - e * t;
    return dot(r, r);
}

}  // namespace

Status gkCen3p(const Pt3d& P, const Pt3d& A, const Pt3d& B, Pt3d& C, double& r)
{
    if (P == A || A == B || P == B)
        return stCoincidentPoints;
    const double tol = maxErr(P, A, B);
    if (sqDistFromLine(A, P, B) < tol * tol)
        return stCollinear;

    // The centre relative to P solves 2(A-P).X = |A-P|^2, 2(B-P).X = |B-P|^2
    // and N.X = 0 with N the normal of the three points' plane: the same
    // system as with absolute coordinates, better conditioned far from the
    // origin.
    const Vect3d a = A - P, b = B - P;
    const Vect3d N = cross(a, b);
    BiArray<double> M(3, 3), R(1, 3);
    // M(i, j): coefficient of unknown i in equation j.
    const Vect3d rows[3] = {a * 2.0, b * 2.0, N};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i)
            M(i, j) = rows[j][i];
    R(0, 0) = dot(a, a);
    R(0, 1) = dot(b, b);
    R(0, 2) = 0.0;
    if (gkGauss(M, R) != stOk)
        return stCollinear;
    const Vect3d x(R(0, 0), R(0, 1), R(0, 2));
    const Pt3d c(P.x + x.x, P.y + x.y, P.z + x.z, tol);
    r = ((A - c).norm() + (P - c).norm()) / 2.0;
    C = c;
    return stOk;
}

Status cen3p2d(const Pt2d& P, const Pt2d& A, const Pt2d& B, Pt2d& C, double& r)
{
    if (P == A || A == B || P == B)
        return stCoincidentPoints;
    const double tol = maxErr(P, A, B);
    if (sqDistFromLine(A, P, B) < tol * tol)
        return stCollinear;
    const Vect2d a = A - P, b = B - P;
    BiArray<double> M(2, 2), R(1, 2);
    M(0, 0) = 2.0 * a.x;
    M(1, 0) = 2.0 * a.y;
    M(0, 1) = 2.0 * b.x;
    M(1, 1) = 2.0 * b.y;
    R(0, 0) = dot(a, a);
    R(0, 1) = dot(b, b);
    if (gkGauss(M, R) != stOk)
        return stCollinear;
    const Pt2d c(P.x + R(0, 0), P.y + R(0, 1), tol);
    r = ((A - c).norm() + (P - c).norm()) / 2.0;
    C = c;
    return stOk;
}

double maxAbsCoord(const Pt3d& p) { return maxabs(p.x, p.y, p.z); }

double maxAbsCoord(const Pt2d& p) { return std::fmax(std::fabs(p.x), std::fabs(p.y)); }

int jacobi3(double a[3][3], double d[3], double v[3][3])
{
    double b[3], z[3];
    for (int p = 0; p < 3; ++p) {
        for (int q = 0; q < 3; ++q)
            v[p][q] = p == q ? 1.0 : 0.0;
        b[p] = d[p] = a[p][p];
        z[p] = 0.0;
    }
    for (int sweep = 1; sweep <= 30; ++sweep) {
        double sum = 0.0;
        for (int p = 0; p < 2; ++p)
            for (int q = p + 1; q < 3; ++q)
                sum += std::fabs(a[p][q]);
        if (sum == 0.0)
            return 3;
        // The first three sweeps rotate only the larger elements.
        const double thresh = sweep < 4 ? 0.2 * sum / 9.0 : 0.0;
        for (int p = 0; p < 2; ++p) {
            for (int q = p + 1; q < 3; ++q) {
                const double g = 100.0 * std::fabs(a[p][q]);
                if (sweep > 4 && std::fabs(d[p]) + g == std::fabs(d[p]) &&
                    std::fabs(d[q]) + g == std::fabs(d[q])) {
                    a[p][q] = 0.0;
                } else if (std::fabs(a[p][q]) > thresh) {
                    double h = d[q] - d[p];
                    double t;
                    if (std::fabs(h) + g == std::fabs(h)) {
                        t = a[p][q] / h;
                    } else {
                        const double theta = 0.5 * h / a[p][q];
                        t = 1.0 / (std::fabs(theta) + std::sqrt(1.0 + theta * theta));
                        if (theta < 0.0)
                            t = -t;
                    }
                    const double c = 1.0 / std::sqrt(1.0 + t * t);
                    const double s = t * c;
                    const double tau = s / (1.0 + c);
                    h = t * a[p][q];
                    z[p] -= h;
                    z[q] += h;
                    d[p] -= h;
                    d[q] += h;
                    a[p][q] = 0.0;
                    auto rotate = [s, tau](double& x, double& y) {
                        const double gx = x, hy = y;
                        x = gx - s * (hy + gx * tau);
                        y = hy + s * (gx - hy * tau);
                    };
                    for (int j = 0; j < p; ++j)
                        rotate(a[j][p], a[j][q]);
                    for (int j = p + 1; j < q; ++j)
                        rotate(a[p][j], a[j][q]);
                    for (int j = q + 1; j < 3; ++j)
                        rotate(a[p][j], a[q][j]);
                    for (int j = 0; j < 3; ++j)
                        rotate(v[j][p], v[j][q]);
                }
            }
        }
        for (int p = 0; p < 3; ++p) {
            b[p] += z[p];
            d[p] = b[p];
            z[p] = 0.0;
        }
    }
    return 0;
}

Status planeFitNormal(const Pt3d* pts, int n, Pt3d& centroid, Vers3d& normal)
{
    if (n <= 0)
        return stFailure;
    double cx = 0.0, cy = 0.0, cz = 0.0;
    for (int i = 0; i < n; ++i) {
        cx += pts[i].x;
        cy += pts[i].y;
        cz += pts[i].z;
    }
    cx /= n;
    cy /= n;
    cz /= n;
    // Covariance sum of (p - c)(p - c)^T, which equals sum p p^T - n c c^T.
    double a[3][3] = {};
    for (int i = 0; i < n; ++i) {
        const double e[3] = {pts[i].x - cx, pts[i].y - cy, pts[i].z - cz};
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                a[r][c] += e[r] * e[c];
    }
    double d[3], v[3][3];
    if (jacobi3(a, d, v) != 3)
        return stFailure;
    int k = 0;
    for (int i = 1; i < 3; ++i)
        if (std::fabs(d[i]) <= std::fabs(d[k]))
            k = i;
    centroid = Pt3d(cx, cy, cz);
    normal = Vers3d(v[0][k], v[1][k], v[2][k]);
    return stOk;
}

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
