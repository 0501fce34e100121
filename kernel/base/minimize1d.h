// One-dimensional minimisers and root finders, and the function-object
// interfaces through which a scalar function of one parameter is handed to
// them. All routines are stateless free functions.
#pragma once

#include "kernel/base/status.h"

// A real function of one real variable.
class OneVarFunc {
public:
    virtual ~OneVarFunc() = default;
    virtual double operator()(double x) const = 0;
};

// A real function of one real variable that also gives its first derivative.
// When df is null only the value is computed. Answers 0, or a non-zero
// Status when the function cannot be evaluated at x.
class OneVarFuncDer {
public:
    virtual ~OneVarFuncDer() = default;
    virtual Status operator()(double x, double& f, double* df) const = 0;
};

// Minimum of f from the bracketing triple (bx between ax and cx, f(bx) below
// both ends); tol is the relative accuracy in x. Stores the abscissa in xmin
// and returns f there. Never fails: after 64 iterations it returns its best
// point quietly.
double gkBrent(double ax, double bx, double cx, const OneVarFunc& f, double tol, double& xmin);

// The same, using the derivative given by f.
double gkDBrent(double ax, double bx, double cx, const OneVarFuncDer& f, double tol, double& xmin);

// Minimum of f on [a, b]; stores the abscissa in xmin and returns the value.
double gkFMin(double a, double b, const OneVarFunc& f, double& xmin, double tol);

// Downhill search, from the two distinct start points ax and bx, for a triple
// with f(bx) <= f(ax) and f(bx) <= f(cx). range, when given, holds the
// [lower, upper] limits of the trial abscissas. Answers 0 with the bracket,
// or stSingular when the search left the range or ran out of passes (the six
// outputs then hold the last triple tried). The triple may come back in
// decreasing order.
Status gkBracketMin(double& ax, double& bx, double& cx, double& fa, double& fb, double& fc,
                    const OneVarFunc& f, const double* range);

// Root of f in [x1, x2] by Newton's method safeguarded by bisection. f1 and
// f2, when given, are the known values f(x1) and f(x2); xstart, when given,
// is the first guess (else the midpoint). Answers 0 with root set;
// stNoConvergence when an evaluation fails, stOutOfRange when the ends do not
// bracket a sign change and neither end value is negligible, stSingular after
// 100 iterations. Only a result of 0 writes root.
Status gkRtSafe(double x1, double x2, const OneVarFuncDer& f, double& root,
                const double* f1 = nullptr, const double* f2 = nullptr,
                const double* xstart = nullptr);

// Laguerre's method: a holds the n real coefficients of a polynomial of
// degree n - 1 (a[0] the constant term); x holds the complex start value
// (real, imaginary) and receives the root. Answers 0 on convergence, or
// stNoIntersection after 79 iterations (x is then not written).
Status gkLaguerRoot(const double* a, int n, double* x);
