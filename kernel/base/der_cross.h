// Derivatives of cross products and of normalised vectors.
#pragma once

#include "kernel/base/vect3d.h"

// A' x B + A x B', the derivative of A x B.
Vect3d gkDerCrossProd(const Vect3d& A, const Vect3d& dA, const Vect3d& B, const Vect3d& dB);
// out = A x B.
void crossInto(const Vect3d& A, const Vect3d& B, Vect3d& out);
// (V' - (V'.U) U) / n: the derivative of U = V / n, n = |V|.
Vect3d gkDerNorm(double n, const Vect3d& dV, const Vect3d& U);
// Derivative of unit(A x B); no guard against a vanishing cross product.
Vect3d gkDerNormCrossProd(const Vect3d& A, const Vect3d& dA, const Vect3d& B, const Vect3d& dB);
// The same; 1002 (out untouched) when |A x B| < Zoda::epsP.
Status derNormCrossProdChecked(const Vect3d& A, const Vect3d& dA, const Vect3d& B, const Vect3d& dB, Vect3d& out);
