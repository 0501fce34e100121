// Many-variable minimisers: the function-object interface of a smooth
// function of n variables, the line minimiser, and two variable-metric
// (quasi-Newton) minimisers with their backtracking line search.
#pragma once

#include "kernel/base/minimize1d.h"
#include "kernel/base/status.h"

// A smooth real function of n real variables (n is known to the caller).
class ManyVarFunc {
public:
    virtual ~ManyVarFunc() = default;
    // f(x), x holding n values.
    virtual double operator()(const double* x) const = 0;
    // Stores the gradient of f at x in g (n values) and returns f(x).
    virtual double gradient(const double* x, double* g) const = 0;
    // When the class can compute the inverse Hessian of f at x, stores it row
    // by row in h (n row pointers of n doubles each) and answers true;
    // otherwise answers false and leaves h alone.
    virtual bool invHessian(const double* x, double** h) const = 0;
};

// A ManyVarFunc restricted to the line p + t*xi. It owns none of its fields.
class F1dim : public OneVarFunc {
public:
    F1dim(const ManyVarFunc* func, int n, const double* p, const double* xi)
        : func_(func), n_(n), p_(p), xi_(xi) {}
    // f(p + t*xi); 0 when the work storage for a large n cannot be had.
    double operator()(double t) const override;

private:
    const ManyVarFunc* func_;
    int n_;
    const double* p_;
    const double* xi_;
};

// Minimises f along p + t*xi. On success p moves to the minimum, xi becomes
// the step taken, fret the minimum value, and the answer is 0. lo and hi,
// when both given, are per-coordinate bounds that limit t; tol, when given,
// points to the wanted relative accuracy of t. Failures: stZeroVector (void
// direction), stSingular (empty range, lost bracket); p and xi are then
// unchanged.
Status gkLinMin(double* p, double* xi, int n, double& fret, const ManyVarFunc& f,
                const double* lo = nullptr, const double* hi = nullptr, double* tol = nullptr);

// Variable-metric minimisation with an exact line minimum along every
// direction, optionally kept inside the box [lo, hi]. p is the start and
// receives the result; fret the value there; iter the last iteration begun.
// Answers 0 when the value settles within ftol; stTooMany above 64
// variables; stNoMemory when work storage is missing; stZeroDeterminant when
// the update denominators vanish; stSingular after 32 iterations; or the
// failure of the line minimisation (p then holds the last accepted point).
Status gkVarMetricLinMin(double* p, int n, const ManyVarFunc& f, double* fret, int* iter,
                         double ftol, const double* lo = nullptr, const double* hi = nullptr);

// Variable-metric minimisation with backtracking steps, stopping on a step
// or gradient test. Answers stTooMany above 16 variables, stNoMemory when
// work storage is missing, otherwise 0 (also when it ran out of passes).
Status gkVarMetricLnSrch(double* p, int n, const ManyVarFunc& f, double* fret, int* iter, double gtol);

// Backtracking step from xold along step (which it may shorten when longer
// than stpmax): x receives the accepted point and fnew the value there; check
// is set when the step became too small to matter (x is then xold).
void gkLineSearch(int n, const double* xold, double fold, const double* g, double* step,
                  double* x, double* fnew, double stpmax, bool* check, const ManyVarFunc& f);
