// Tridiagonal linear system, as met by spline interpolation through points.
#pragma once

#include "containers/array.h"
#include "kernel/base/status.h"

// Solves the n-by-n system whose row i reads
//   a[i]*u[i-1] + b[i]*u[i] + c[i]*u[i+1] = r[i],
// n being the number of entries of a (a[0] and c[n-1] are not read), by
// forward elimination and back substitution without pivoting, so the system
// must be diagonally dominant or otherwise stable in this order. b, c, r and
// u must hold at least n entries; u receives the solution. Answers
// stZeroFirstPivot (u untouched) when |b[0]| is below 2.220446049250313e-12,
// stSingular when a later pivot vanishes (u is then partly written).
Status gkTridiag(const Array<double>& a, const Array<double>& b, const Array<double>& c,
                 const Array<double>& r, Array<double>& u);
