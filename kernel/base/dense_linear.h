// Small dense linear systems: Gaussian elimination with partial pivoting on
// raw column-ordered arrays, and the same for two-index arrays.
#pragma once

#include "containers/bi_array.h"
#include "kernel/base/status.h"

// Solves M*X = B in place for *m right-hand sides. a holds the *n by *n
// matrix in column order (M[r][c] at r + c*n) and is destroyed; b holds the
// right-hand sides (B[r][k] at r + k*n) and receives the solutions. *ier is
// 0 on success, 1 when a pivot is exactly zero (b is then meaningless).
void eco_dgauss(double* a, double* b, const int* n, const int* m, int* ier);

// A(i, j) is the coefficient of variable i in equation j of an n x n system;
// B(k, j) is the right-hand side of equation j in system k (B is m x n). On
// return B(k, i) holds variable i of system k, whether or not the solve
// succeeded; A is unchanged. Answers stSingular for an exactly singular
// matrix, else 0. A must be square and B's column count must equal A's
// row count (not tested).
Status gkGauss(BiArray<double>& A, BiArray<double>& B);
