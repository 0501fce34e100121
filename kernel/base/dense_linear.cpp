// Gaussian elimination with row pivoting and back substitution by columns.
#include "kernel/base/dense_linear.h"

#include <cmath>
#include <memory>

void eco_dgauss(double* a, double* b, const int* n, const int* m, int* ier)
{
    const int N = *n;
    const int M = *m;
    auto A = [a, N](int r, int c) -> double& { return a[r + c * N]; };
    auto B = [b, N](int r, int k) -> double& { return b[r + k * N]; };

    *ier = 0;
    for (int k = 0; k < N - 1; ++k) {
        // Pivot: the largest magnitude at or below the diagonal; on a tie
        // the upper row stays.
        int p = k;
        double best = std::fabs(A(k, k));
        for (int r = k + 1; r < N; ++r) {
            if (std::fabs(A(r, k)) > best) {
                best = std::fabs(A(r, k));
                p = r;
            }
        }
        const double d = A(p, k);
        if (d == 0.0) {
            *ier = 1;
            break;
        }
        if (p != k) {
            for (int c = k; c < N; ++c)
                std::swap(A(p, c), A(k, c));
            for (int j = 0; j < M; ++j)
                std::swap(B(p, j), B(k, j));
        }
        const double inv = 1.0 / d;
        for (int c = k; c < N; ++c)
            A(k, c) *= inv;
        for (int j = 0; j < M; ++j)
            B(k, j) *= inv;
        for (int r = k + 1; r < N; ++r) {
            const double l = A(r, k);
            for (int c = k + 1; c < N; ++c)
                A(r, c) -= A(k, c) * l;
            for (int j = 0; j < M; ++j)
                B(r, j) -= l * B(k, j);
        }
    }
    if (N <= 0)
        return;
    if (A(N - 1, N - 1) == 0.0) {
        *ier = 1;
        return;
    }
    if (*ier != 0)
        return;
    const double inv = 1.0 / A(N - 1, N - 1);
    for (int j = 0; j < M; ++j)
        B(N - 1, j) *= inv;
    for (int i = N - 1; i >= 1; --i) {
        for (int j = 0; j < M; ++j) {
            const double x = B(i, j);
            for (int r = 0; r < i; ++r)
                B(r, j) -= A(r, i) * x;
        }
    }
}

Status gkGauss(BiArray<double>& A, BiArray<double>& B)
{
    const int n = A.rows();
    const int m = B.rows();
    const int total = n * n + m * n;
    // Small systems (up to 100 values) need no heap block.
    double local[100];
    std::unique_ptr<double[]> heap;
    double* work = local;
    if (total > 100) {
        heap.reset(new double[total]);
        work = heap.get();
    }
    double* a = work;
    double* b = work + n * n;
    for (int k = 0; k < n * n; ++k)
        a[k] = A.arr[k];
    for (int k = 0; k < m * n; ++k)
        b[k] = B.arr[k];
    int ier = 0;
    eco_dgauss(a, b, &n, &m, &ier);
    for (int k = 0; k < m * n; ++k)
        B.arr[k] = b[k];
    return ier != 0 ? stSingular : stOk;
}
