#include "kernel/solvers/lu.h"

#include <cmath>

#include "containers/array.h"

namespace {

// Scale factors of up to kLocal rows live on the stack; larger systems
// allocate.
constexpr int kLocal = 20;

}  // namespace

int luDecomp(double* const a, int n, int* const indx, double* d)
{
    for (int j = 0; j < n; ++j)
        indx[j] = 0;
    *d = 1.0;
    if (n <= 0)
        return 0;

    double local[kLocal];
    Array<double> heap;
    double* scale = local;
    if (n > kLocal) {
        heap.resize(n);
        scale = &heap[0];
    }

    for (int i = 0; i < n; ++i) {
        const double* row = a + i * n;
        double big = 0.0;
        for (int j = 0; j < n; ++j) {
            const double t = std::fabs(row[j]);
            if (t > big)
                big = t;
        }
        if (big == 0.0)
            return 1;
        scale[i] = 1.0 / big;
    }

    for (int j = 0; j < n; ++j) {
        for (int i = 0; i < j; ++i) {
            double* ri = a + i * n;
            double sum = ri[j];
            for (int k = 0; k < i; ++k)
                sum -= ri[k] * a[k * n + j];
            ri[j] = sum;
        }
        double big = 0.0;
        int imax = j;
        for (int i = j; i < n; ++i) {
            double* ri = a + i * n;
            double sum = ri[j];
            for (int k = 0; k < j; ++k)
                sum -= ri[k] * a[k * n + j];
            ri[j] = sum;
            const double fig = scale[i] * std::fabs(sum);
            // Among equal figures the later row wins.
            if (fig >= big) {
                big = fig;
                imax = i;
            }
        }
        if (imax != j) {
            double* rp = a + imax * n;
            double* rj = a + j * n;
            for (int k = 0; k < n; ++k) {
                const double t = rp[k];
                rp[k] = rj[k];
                rj[k] = t;
            }
            *d = -*d;
            scale[imax] = scale[j];
        }
        indx[j] = imax;
        double& pivot = a[j * n + j];
        if (pivot == 0.0)
            pivot = 1e-20;
        if (j != n - 1) {
            const double r = 1.0 / pivot;
            for (int i = j + 1; i < n; ++i)
                a[i * n + j] *= r;
        }
    }
    return 0;
}

void luBackSubst(double* const a, int n, int* const indx, double* const b)
{
    // Forward pass with the row permutation applied on the fly; the sums
    // start at the first row whose permuted right-hand side is non-zero.
    int ii = -1;
    for (int i = 0; i < n; ++i) {
        const int ip = indx[i];
        double sum = b[ip];
        b[ip] = b[i];
        if (ii >= 0) {
            const double* ri = a + i * n;
            for (int j = ii; j < i; ++j)
                sum -= ri[j] * b[j];
        } else if (sum != 0.0) {
            ii = i;
        }
        b[i] = sum;
    }
    for (int i = n - 1; i >= 0; --i) {
        const double* ri = a + i * n;
        double sum = b[i];
        for (int j = i + 1; j < n; ++j)
            sum -= ri[j] * b[j];
        b[i] = sum / ri[i];
    }
}
