#include "kernel/algorithms/hermite.h"

#include <cmath>

#include "containers/array.h"
#include "containers/bi_array.h"
#include "containers/list.h"
#include "kernel/base/dense_linear.h"
#include "kernel/base/pt3d.h"
#include "kernel/base/vect3d.h"
#include "kernel/nurbs/cpnt_cv3d.h"

CPntCv3d* gkHSpline(gkHSplineMode mode, const List<Pt3d>& pts, const List<Vect3d>& tans, double x, Status& st)
{
    const int n = pts.length();
    if (n < 2 || tans.length() != n) {
        st = stCoincidentPoints;
        return nullptr;
    }
    Array<double> t(n);
    t[0] = 0.0;
    double err = 0.0;
    for (int i = 0; i < n; ++i) {
        err = std::fmax(err, pts[i].error());
        if (i == 0)
            continue;
        if (pts[i] == pts[i - 1]) {
            st = stCoincidentPoints;
            return nullptr;
        }
        t[i] = t[i - 1] + (pts[i] - pts[i - 1]).norm();
    }
    Array<Vect3d> T(n);
    for (int i = 0; i < n; ++i)
        T[i] = tans[i];
    if (mode == hsmScaled || mode == hsmScaledReduced) {
        const double e = mode == hsmScaled ? 0.5 * x : 0.375 * x;
        const double c = mode == hsmScaled ? 1.5 * x : 1.2 * x;
        T[0] *= e * (t[1] - t[0]);
        T[n - 1] *= e * (t[n - 1] - t[n - 2]);
        for (int i = 1; i + 1 < n; ++i)
            T[i] *= c * (t[i + 1] - t[i - 1]);
    }
    Array<Pt3d> Q(2 * n);
    auto put = [&](int k, const Vect3d& v) { Q[k] = Pt3d(v.x, v.y, v.z, err); };
    put(0, pts[0].vec());
    put(1, pts[0].vec() + T[0]);
    put(2 * n - 2, pts[n - 1].vec() - T[n - 1]);
    put(2 * n - 1, pts[n - 1].vec());
    for (int i = 1; i + 1 < n; ++i) {
        const double span = t[i + 1] - t[i - 1];
        const double a = (t[i + 1] - t[i]) / span, b = (t[i] - t[i - 1]) / span, o = 6.0 * (t[i + 1] - t[i]) / span;
        // Unknowns Q(2i), Q(2i+1); one right-hand side per coordinate.
        BiArray<double> A(2, 2), B(3, 2);
        A(0, 0) = a;
        A(1, 0) = b;
        A(0, 1) = -o;
        A(1, 1) = o;
        for (int k = 0; k < 3; ++k) {
            B(k, 0) = pts[i][k];
            B(k, 1) = T[i][k];
        }
        const Status g = gkGauss(A, B);
        if (g != stOk) {
            st = g;
            return nullptr;
        }
        put(2 * i, Vect3d(B(0, 0), B(1, 0), B(2, 0)));
        put(2 * i + 1, Vect3d(B(0, 1), B(1, 1), B(2, 1)));
    }
    Array<double> knots(2 * n + 2);
    int m = 0;
    for (int k = 0; k < 3; ++k)
        knots[m++] = 0.0;
    for (int i = 1; i + 1 < n; ++i) {
        knots[m++] = t[i];
        knots[m++] = t[i];
    }
    for (int k = 0; k < 3; ++k)
        knots[m++] = t[n - 1];
    st = stOk;
    return new CPntCv3d(3, Q, knots, nullptr);
}

void cubicBasisAtKnot(const double* kn, int k, double& b0, double& b1, double& b2)
{
    const double p0 = kn[k], p1 = kn[k + 1], p2 = kn[k + 2], p3 = kn[k + 3], p4 = kn[k + 4];
    b0 = (p3 - p2) * (p3 - p2) / ((p3 - p1) * (p3 - p0));
    b1 = ((p3 - p0) * (p4 - p2) * (p2 - p1) + (p3 - p2) * (p2 - p0) * (p4 - p1)) / ((p3 - p0) * (p3 - p1) * (p4 - p1));
    b2 = (p2 - p1) * (p2 - p1) / ((p3 - p1) * (p4 - p1));
}
