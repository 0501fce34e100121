#include "kernel/base/surface_curvature.h"

#include <cfloat>
#include <cmath>

#include "kernel/base/dbl_e.h"
#include "kernel/base/scalar.h"
#include "kernel/base/vect2d.h"
#include "kernel/base/vect3d.h"

namespace {

// First form I = [E F; F G] and second form II = [L M; M N]. Entries below
// 2^-20 in magnitude count as 0; a vanishing Su or Sv also clears F.
void fundamentalForms(const Vers3d& n, const Vect3d& su, const Vect3d& sv, const Vect3d& suu,
                      const Vect3d& svv, const Vect3d& suv, double I[2][2], double II[2][2])
{
    const double small = Zoda::erBP;
    double E = su.Vect3d::sqnorm();
    double F = 0.0;
    if (std::fabs(E) < small)
        E = 0.0;
    else
        F = dot(su, sv);
    double G = sv.Vect3d::sqnorm();
    if (std::fabs(G) < small) {
        F = 0.0;
        G = 0.0;
    }
    I[0][0] = E;
    I[0][1] = I[1][0] = F;
    I[1][1] = G;

    double L = dot(suu, n);
    double M = dot(suv, n);
    double N = dot(svv, n);
    if (std::fabs(L) < small) L = 0.0;
    if (std::fabs(M) < small) M = 0.0;
    if (std::fabs(N) < small) N = 0.0;
    II[0][0] = L;
    II[0][1] = II[1][0] = M;
    II[1][1] = N;
}

// Ratio du/dv of the principal direction of curvature k; false when the
// singular system cannot be divided out (ratio then 1e10).
bool directionRatio(const double I[2][2], const double II[2][2], double k, double& r)
{
    double A = II[0][0] - k * I[0][0];
    double B = II[0][1] - k * I[0][1];
    double C = II[1][1] - k * I[1][1];
    double num, den;
    if (std::fabs(C) <= std::fabs(A)) {
        num = -B;
        den = A;
    } else {
        num = -C;
        den = B;
    }
    if (std::fabs(den) < Zoda::epsP) {
        r = 1e10;
        return false;
    }
    r = num / den;
    return true;
}

// Unit direction r Su + Sv, or Su itself when alongSu; false when it vanishes.
bool spaceDirection(const Vect3d& su, const Vect3d& sv, double r, bool alongSu, Vers3d& d)
{
    Vect3d v = alongSu ? su : su * r + sv;
    if (v.isZero(Zoda::epsP)) return false;
    d = Vers3d(v);
    return true;
}

} // namespace

Status sfKurv(const Vers3d& n, const Vect3d& su, const Vect3d& sv, const Vect3d& suu, const Vect3d& svv,
              const Vect3d& suv, double& k1, double& k2, double* K, double* r1, double* r2, Vers3d* d1,
              Vers3d* d2)
{
    double I[2][2], II[2][2];
    fundamentalForms(n, su, sv, suu, svv, suv, I, II);
    const double E = I[0][0], F = I[0][1], G = I[1][1];
    const double L = II[0][0], M = II[0][1], N = II[1][1];

    double det = E * G - F * F;
    if (det < Zoda::erBP) return stFailure;

    double b = -(L * G + N * E - 2.0 * M * F);
    double e = L * N - M * M;
    double H = -b / (2.0 * det);
    double disc = b * b - 4.0 * e * det;
    double rel = (b * b > Zoda::erBP) ? disc / (b * b) : disc;
    if (rel < -Zoda::erBP) return stFailure;
    if (rel <= Zoda::erBP) {
        k1 = k2 = H;
        if (K) *K = H * H;
        return stCurvatureFailed0;
    }
    gkQuadRoots(det, b, e, disc, k2, k1);
    if (K) *K = e / det;

    Status st = stOk;
    double ratio1 = 0.0, ratio2 = 0.0;
    if (r1 || d1) {
        if (!directionRatio(I, II, k1, ratio1)) st = stCurvatureFailed1;
        if (r1) *r1 = ratio1;
    }
    if (r2 || d2) {
        if (!directionRatio(I, II, k2, ratio2)) st = stCurvatureFailed2;
        if (r2) *r2 = ratio2;
    }
    if (d1 && !spaceDirection(su, sv, ratio1, st == stCurvatureFailed1, *d1)) return stZeroVector;
    if (d2 && !spaceDirection(su, sv, ratio2, st == stCurvatureFailed2, *d2)) return stZeroVector;
    return st;
}

double sfDirKurvCore(const double I[2][2], const double II[2][2], const Vect2d& dir)
{
    const double du = dir.x, dv = dir.y;
    double num = du * du * II[0][0] + 2.0 * du * dv * II[0][1] + dv * dv * II[1][1];
    double den = du * du * I[0][0] + 2.0 * du * dv * I[0][1] + dv * dv * I[1][1];
    if (zeroDen(num, den)) return num * den > 0.0 ? DBL_MAX : -DBL_MAX;
    return num / den;
}

double sfDirKurv(const Vers3d& n, const Vect3d& su, const Vect3d& sv, const Vect3d& suu, const Vect3d& svv,
                 const Vect3d& suv, const Vect2d& dir)
{
    double I[2][2], II[2][2];
    fundamentalForms(n, su, sv, suu, svv, suv, I, II);
    return sfDirKurvCore(I, II, dir);
}
