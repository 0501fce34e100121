// Helpers of the legacy-library tests: random curve records on [0, 1] with
// a uniform interior multiplicity, and their double-precision twins.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "containers/array.h"
#include "kernel/base/pt3d.h"
#include "kernel/legacy/legacy_rc.h"
#include "kernel/nurbs/cpnt_cv3d.h"
#include "nurbs_test_util.h"

namespace lt {

// A record of degree deg with narc arcs whose interior knots all repeat
// mult times (no interior joints), rational when asked (weights 0.5-2).
inline std::unique_ptr<_cur_s> randomRecord(std::mt19937& rng, int deg, int narc, int mult, bool rational)
{
    std::uniform_real_distribution<double> U(0.0, 1.0);
    auto r = std::make_unique<_cur_s>();
    std::memset(r.get(), 0, sizeof(_cur_s));
    std::vector<double> v;
    for (int i = 1; i < narc; ++i) v.push_back(U(rng));
    std::sort(v.begin(), v.end());
    // Spread so that no span is shorter than 1 / (4 narc).
    for (int i = 0; i < narc - 1; ++i) v[i] = (i + 1 + 0.5 * (v[i] - 0.5)) / narc;
    r->degree = deg;
    r->dim = rational ? 4 : 3;
    r->narc = narc;
    r->cont = mult == deg ? 0 : deg - mult;
    r->njoint = 2;
    r->joints[0] = 0;
    r->joints[1] = narc;
    int k = 0;
    for (int i = 0; i < deg; ++i) r->knots[k++] = 0.0f;
    for (double x : v)
        for (int m = 0; m < mult; ++m) r->knots[k++] = static_cast<float>(x);
    for (int i = 0; i < deg; ++i) r->knots[k++] = 1.0f;
    r->n = k - deg + 1;
    for (int i = 0; i < r->n; ++i) {
        const double w = rational ? 0.5 + 1.5 * U(rng) : 1.0;
        for (int d = 0; d < 3; ++d) r->points[i][d] = static_cast<float>((10 * U(rng) - 5) * w);
        r->points[i][3] = static_cast<float>(w);
    }
    return r;
}

// The record as a double-precision NURBS curve (the float values widened).
inline CPntCv3d* twin(const _cur_s& r)
{
    Array<Pt3d> pts(r.n);
    Array<double> w(r.n), k(r.n + r.degree - 1);
    for (int i = 0; i < r.n; ++i) {
        const double ww = r.dim == 4 ? r.points[i][3] : 1.0;
        pts[i] = Pt3d(r.points[i][0] / ww, r.points[i][1] / ww, r.points[i][2] / ww);
        w[i] = ww;
    }
    for (int i = 0; i < k.length(); ++i) k[i] = r.knots[i];
    return new CPntCv3d(static_cast<short>(r.degree), pts, k, r.dim == 4 ? &w : nullptr);
}

inline double dist(const float a[3], const Pt3d& b)
{
    return std::sqrt((a[0] - b.x) * (a[0] - b.x) + (a[1] - b.y) * (a[1] - b.y) + (a[2] - b.z) * (a[2] - b.z));
}

inline double norm(const Vect3d& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

inline double dist(const float a[3], const Vect3d& b) { return dist(a, Pt3d(b.x, b.y, b.z)); }

// Distance between the record's point at s (cached evaluation restarted)
// and the curve's point at t.
inline double recDist(const _cur_s& r, double s, const ParamCv3d& cv, double t)
{
    const int one = 1, zero = 0;
    int st = -1;
    const float fs = static_cast<float>(s);
    float P[3];
    rcpnt(&one, &zero, &r.degree, &r.n, &r.dim, r.knots, r.points, &fs, P, nullptr, nullptr, &st);
    if (st != 0) return 1e30;
    Pt3d p;
    cv.eval(t, p);
    return dist(P, p);
}

}  // namespace lt
