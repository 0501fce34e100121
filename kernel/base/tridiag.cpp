// Tridiagonal solver: one pass down, one pass up, one work array.
#include "kernel/base/tridiag.h"

#include <cmath>
#include <vector>

namespace {
constexpr double PIVOT_EPS = 2.220446049250313e-12;
}

Status gkTridiag(const Array<double>& a, const Array<double>& b, const Array<double>& c,
                 const Array<double>& r, Array<double>& u)
{
    const int n = a.length();
    if (n <= 0)
        return stOk;
    if (std::fabs(b[0]) < PIVOT_EPS)
        return stZeroFirstPivot;
    std::vector<double> gam(n);
    double beta = b[0];
    u[0] = r[0] / beta;
    for (int i = 1; i < n; ++i) {
        gam[i] = c[i - 1] / beta;
        beta = b[i] - a[i] * gam[i];
        if (std::fabs(beta) < PIVOT_EPS)
            return stSingular;
        u[i] = (r[i] - a[i] * u[i - 1]) / beta;
    }
    for (int i = n - 2; i >= 0; --i)
        u[i] -= gam[i + 1] * u[i + 1];
    return stOk;
}
