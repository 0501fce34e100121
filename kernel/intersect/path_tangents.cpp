// Tangents of intersection paths from normals and from second derivatives.
#include "kernel/intersect/path_tangents.h"

#include <cmath>
#include <utility>

#include "kernel/base/dbl_e.h"
#include "kernel/base/vect_comp.h"
#include "kernel/geom/param_srf.h"

namespace {

const double kTiny = std::ldexp(1.0, -20);
const double kEps = 2.220446049250313e-12;

double maxAbs(const Vect3d& v) { return std::fmax(std::fmax(std::fabs(v.x), std::fabs(v.y)), std::fabs(v.z)); }

Vect3d minusAlong(const Vect3d& v, const Vect3d& n) { return v - (dot(v, n) / n.sqnorm()) * n; }

}  // namespace

int SSIderNull(const Vect3d& a, const Vect3d& b)
{
    const double tol = (std::fmax(maxAbs(a), maxAbs(b)) + 1.0) * kTiny;
    return (a.sqnorm() < tol * tol ? 1 : 0) + (b.sqnorm() < tol * tol ? 2 : 0);
}

Status SSInormTang(const ParamSrf& s0, const ParamSrf& s1, const Pt2d& uv0, const Pt2d& uv1, Vect3d& n0, Vect3d& n1,
                   Vers3d& tan)
{
    Pt3d p0, p1;
    Vers3d N0, N1;
    if (s0.evalCore(uv0, &p0, &N0, nullptr, nullptr, nullptr, nullptr, nullptr) != stOk ||
        s1.evalCore(uv1, &p1, &N1, nullptr, nullptr, nullptr, nullptr, nullptr) != stOk)
        return static_cast<Status>(20017);
    n0 = N0;
    n1 = N1;
    const double m = std::fmax(std::fmax(std::fabs(p0.x), std::fabs(p0.y)), std::fabs(p0.z));
    const bool e = std::sqrt(sqdist(p0, p1)) < (m + 1.0) * kEps;
    const Vect3d c = cross(N0, N1);
    const double s = std::sqrt(c.sqnorm());
    if (s < (e ? 0.0001 : 0.01)) return static_cast<Status>(20009);
    tan = Vers3d(c);
    if (e && s < 0.001) return static_cast<Status>(20020);
    return stOk;
}

Status SSItangAt(const ParamSrf& s0, const ParamSrf& s1, const PtUV& uv0, const PtUV& uv1, const Vect3d (*ders)[2],
                 Vect3d& ref, Vect3d& n0, Vect3d& n1, Vers3d& tan)
{
    const Status r = SSInormTang(s0, s1, uv0.pt2d(), uv1.pt2d(), n0, n1, tan);
    if (r == stOk) return stOk;
    if (r != 20009 && r != 20020) return static_cast<Status>(20007);
    Vect3d suu[2], svv[2], suv[2];
    const ParamSrf* s[2] = {&s0, &s1};
    const PtUV* uv[2] = {&uv0, &uv1};
    for (int k = 0; k < 2; ++k) {
        Pt3d P;
        if (s[k]->evalCore(uv[k]->pt2d(), &P, nullptr, nullptr, nullptr, &suu[k], &svv[k], &suv[k]) != stOk)
            return static_cast<Status>(20007);
    }
    ref = minusAlong(ref, n0);
    const Vers3d normals[2] = {Vers3d(n0), Vers3d(n1)};
    int n = 0;
    Vers2d d1, d2;
    const Status c = SSITangCore(ders, suu, svv, suv, normals, n, d1, d2);
    if (c != stOk || n == 0) {
        if (r == 20020) return stOk;
        if (c == 20003) return static_cast<Status>(20007);
        if (ref.sqnorm() > 0.0) tan = Vers3d(ref);
        return static_cast<Status>(c == 20025 ? 20009 : 10000);
    }
    const Vers3d T1(dercomp(d1, ders[0][0], ders[0][1]));
    Vers3d T = T1;
    if (n == 2) {
        const Vers3d T2(dercomp(d2, ders[0][0], ders[0][1]));
        if (std::fabs(dot(T2, ref)) > std::fabs(dot(T1, ref))) T = T2;
    }
    if (r == 20020) {
        // The tangent from the normals stands when it follows the reference
        // better.
        if (std::fabs(dot(T, ref)) >= std::fabs(dot(tan, ref))) tan = T;
        return stOk;
    }
    tan = T;
    return static_cast<Status>(20009);
}

Status SSITangCore(const Vect3d (*ders)[2], const Vect3d* suu, const Vect3d* svv, const Vect3d* suv,
                   const Vers3d* normals, int& n, Vers2d& d1, Vers2d& d2)
{
    n = 0;
    const Vect3d &su0 = ders[0][0], &sv0 = ders[0][1], &su1 = ders[1][0], &sv1 = ders[1][1];
    if (SSIderNull(su0, sv0) || SSIderNull(su1, sv1)) return static_cast<Status>(20003);
    // Surface 0's derivatives in surface 1's, solved in the two coordinates
    // other than the largest one of surface 1's normal.
    const Vect3d c1 = cross(su1, sv1);
    const double ac[3] = {std::fabs(c1.x), std::fabs(c1.y), std::fabs(c1.z)};
    const int big = ac[0] >= ac[1] && ac[0] >= ac[2] ? 0 : ac[1] >= ac[2] ? 1 : 2;
    const int i = big == 0 ? 1 : 0, j = big == 2 ? 1 : 2;
    auto comp = [](const Vect3d& v, int k) { return k == 0 ? v.x : k == 1 ? v.y : v.z; };
    const double det = comp(su1, i) * comp(sv1, j) - comp(su1, j) * comp(sv1, i);
    double sol[4];
    const Vect3d* rhs[2] = {&su0, &sv0};
    for (int k = 0; k < 2; ++k) {
        const double a = comp(*rhs[k], i) * comp(sv1, j) - comp(*rhs[k], j) * comp(sv1, i);
        const double b = comp(su1, i) * comp(*rhs[k], j) - comp(su1, j) * comp(*rhs[k], i);
        if (zeroDen(std::fmax(std::fabs(a), std::fabs(b)), det)) return static_cast<Status>(20003);
        sol[2 * k] = a / det;
        sol[2 * k + 1] = b / det;
    }
    const double x1 = sol[0], x2 = sol[1], y1 = sol[2], y2 = sol[3];
    const Vers3d& N = normals[0];
    const double L0 = dot(N, suu[0]), M0 = dot(N, suv[0]), K0 = dot(N, svv[0]);
    const double L1 = dot(N, suu[1]), M1 = dot(N, suv[1]), K1 = dot(N, svv[1]);
    const double L1p = L1 * x1 * x1 + 2 * M1 * x1 * x2 + K1 * x2 * x2;
    const double M1p = L1 * x1 * y1 + M1 * (x1 * y2 + x2 * y1) + K1 * x2 * y2;
    const double K1p = L1 * y1 * y1 + 2 * M1 * y1 * y2 + K1 * y2 * y2;
    double a = L0 - L1p, b = M0 - M1p, c = K0 - K1p;
    const double Z = std::fmax(std::fmax(maxAbs(su0), maxAbs(sv0)), std::fmax(maxAbs(su1), maxAbs(sv1)));
    const double F = std::fmax(std::fmax(std::fabs(a), std::fabs(2 * b)), std::fabs(c));
    if (F < (Z + 1.0) * kTiny) return static_cast<Status>(10000);
    const double tau = (F + 1.0) * kEps;
    const bool swapped = std::fabs(a) < std::fabs(c);
    if (swapped) std::swap(a, c);
    const double A = a, C = c;
    Status res = stOk;
    auto unitOf = [](double t) { return Vers2d(t, 1.0); };
    if (std::fabs(A) < tau) {
        d1 = unitOf(-C / (2 * b));
        d2 = Vers2d(1.0, 0.0);
        n = 2;
    } else {
        const double D = 4 * b * b - 4 * A * C;
        const double t0 = -2 * b / (2 * A);
        if (std::fabs(D) < tau * tau) {
            d1 = unitOf(t0);
            n = 1;
        } else if (D > 0.0) {
            const double h = std::sqrt(D) / (2 * A);
            d1 = unitOf(t0 - h);
            d2 = unitOf(t0 + h);
            n = 2;
        } else if (D > -(tau * 1e9) * (tau * 1e9)) {
            d1 = unitOf(t0);
            n = 1;
            res = static_cast<Status>(20025);
        } else {
            // The surfaces touch at an isolated point.
            const Vect3d nn = cross(normals[0], normals[1]);
            if (std::sqrt(nn.sqnorm()) < 0.0005) return static_cast<Status>(10000);
            if (gkVecScomp(Vers3d(nn), su0, sv0, d1) != stOk) return static_cast<Status>(10000);
            n = 1;
            return static_cast<Status>(20025);
        }
    }
    if (swapped) {
        auto flip = [](Vers2d& d) {
            Vect2d v(d.y, d.x);
            if (v.y < 0.0) v = Vect2d(-v.x, -v.y);
            d = Vers2d(v.x, v.y);
        };
        flip(d1);
        if (n == 2) {
            flip(d2);
            if (d1.x > d2.x) std::swap(d1, d2);
        }
    }
    return res;
}
