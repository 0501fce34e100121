// Square linear systems by Crout's LU decomposition with implicit (scaled)
// partial pivoting. Matrices are n x n arrays of doubles, row by row: entry
// (i, j) at i * n + j.
#pragma once

// Factors a in place: the strict lower triangle receives L (unit diagonal
// not stored), the upper triangle with the diagonal U, both for the
// row-permuted matrix. indx[j] is the row swapped with row j at column j;
// *d is +1.0 for an even number of swaps, -1.0 for an odd one.
// Answers 0, or 1 when some row is entirely zero: a is then unchanged, indx
// all 0 and *d 1.0. A zero pivot met later does not fail: it becomes 1e-20
// (the solution then has huge components).
int luDecomp(double* const a, int n, int* const indx, double* d);

// Solves A x = b with the factors and pivots of luDecomp; b receives x.
// The factors may serve any number of right-hand sides.
void luBackSubst(double* const a, int n, int* const indx, double* const b);
