#include "kernel/base/der_cross.h"

Vect3d gkDerCrossProd(const Vect3d& A, const Vect3d& dA, const Vect3d& B, const Vect3d& dB)
{
    return cross(dA, B) + cross(A, dB);
}

void crossInto(const Vect3d& A, const Vect3d& B, Vect3d& out) { out = cross(A, B); }

Vect3d gkDerNorm(double n, const Vect3d& dV, const Vect3d& U) { return (dV - dot(dV, U) * U) / n; }

Vect3d gkDerNormCrossProd(const Vect3d& A, const Vect3d& dA, const Vect3d& B, const Vect3d& dB)
{
    Vect3d c = cross(A, B);
    double n = c.norm();
    return gkDerNorm(n, gkDerCrossProd(A, dA, B, dB), c / n);
}

Status derNormCrossProdChecked(const Vect3d& A, const Vect3d& dA, const Vect3d& B, const Vect3d& dB, Vect3d& out)
{
    Vect3d c = cross(A, B);
    double n = c.norm();
    if (n < Zoda::epsP) return stEvalFailed;
    out = gkDerNorm(n, gkDerCrossProd(A, dA, B, dB), c / n);
    return stOk;
}
