// Newton iteration for systems of non-linear equations driven by a caller's
// callback, and the singular value decomposition used by the least-squares
// variant.
//
// The callback is called as f(mode, vec, fvec, fjac, user):
//   mode 0: evaluate the residuals into fvec and the Jacobian into fjac at
//           vec (row i for equation i, column j for unknown j); 0 = done,
//           anything else makes the driver return 1;
//   mode 1: test the residuals just evaluated (vec and fjac are null);
//           0 = go on, 1 = converged, other values end the driver;
//   mode 2: test the step in vec (fvec and fjac are null), which the callback
//           may change in place; 0 = go on, 1 = converged, 2 = diverged,
//           other values end the driver.
// The driver adds the step, as the callback left it, to x after mode 2.
//
// Both drivers remember the iterate that followed the smallest step once the
// steps have become small; when the iteration cap is reached after the steps
// have started to grow again they can put that iterate back (see the
// results). Up to 20 unknowns nothing is allocated.
#pragma once

using NewtonCallback = int (*)(int, double* const, double* const, double* const, void*);

// The step-sum figure stored in *accuracy after a converged step.
inline constexpr double kNewtonStepAccuracy = 2.220446049250313e-13;

// Square system of n equations in n unknowns, each step by LU decomposition.
// x: the start on entry, the last (or restored) iterate on return; fvec (n)
// and fjac (n x n) are work storage filled by the callback (fjac holds the
// LU factors of the last Jacobian on return); ntrial caps the iterations;
// accuracy (may be null) is set to -1.0 first.
// Results: 0 converged (through mode 1, or through mode 2, which sets
// *accuracy to kNewtonStepAccuracy); 1 the callback failed or ended the
// iteration; 2 diverged (x includes the rejected step); -2 a Jacobian with a
// zero row; after the cap: -1, or -4 when a row of the last factors is
// entirely below 1e-11; -3 (-5 near-singular) when the best iterate was put
// back and accuracy was given (then *accuracy is the step sum of the last
// comparison). Without accuracy the best iterate is put back only under
// event version 43 or later, and the result stays -1 or -4.
int mnewt(int n, double* const x, double* const fvec, double* const fjac, int ntrial,
          NewtonCallback usrfun, void* user, double* accuracy);

// Least-squares variant for m equations in n unknowns (m >= n) whose
// Jacobian may be singular: each step by a truncated singular value
// decomposition (singular values below 1e-6 of the largest are dropped).
// fvec holds m values, fjac m x n (row i, column j at i * n + j; it holds U
// on return). Results: 0 converged; 1 mode 0 failed; r when mode 1 answers
// r other than 0 and 1, or mode 2 answers r other than 0 and 1; -2 the
// decomposition failed (m < n, or no convergence); -1 cap reached; -3 cap
// reached with the best iterate put back (accuracy given).
int mnewt_sing(int m, int n, double* const x, double* const fvec, double* const fjac, int ntrial,
               NewtonCallback usrfun, void* user, double* accuracy);

// Singular value decomposition A = U W V^T of the m x n row-major matrix a
// (m >= n) by Householder bidiagonalisation and implicit QR (Golub-Reinsch).
// a receives U (m x n), w the n singular values (non-negative, not sorted),
// v the n x n matrix V (row-major). Answers 0, or 1 when m < n or an
// iteration does not converge within 30 passes.
int svdDecomp(double* a, int m, int n, double* w, double* v);

// x = V diag(1/w) U^T b, a zero singular value contributing nothing: the
// minimum-length least-squares solution over the kept directions.
void svdBackSubst(const double* u, const double* w, const double* v, int m, int n, const double* b,
                  double* x);
