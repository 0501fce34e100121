// Shared helpers of the NURBS tests: random curves with a fixed seed, their
// OpenCASCADE twins, and a long double reference evaluation.
#pragma once

#include <Geom_BSplineCurve.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>

#include <cmath>
#include <random>
#include <vector>

#include "containers/array.h"
#include "kernel/base/pt3d.h"

namespace nt {

struct CurveData {
    int deg = 3;
    Array<Pt3d> pts;
    Array<double> knots;  // compact
    bool rational = false;
    Array<double> w;
    std::vector<double> values;  // distinct knot values
    std::vector<int> mults;      // their multiplicities in the full vector
};

// A random curve: nspans spans of random lengths from 0, interior knots of
// random multiplicity up to maxMult (at most the degree), control points in
// [-5, 5]^3, weights in [0.3, 2.3] when rational.
inline CurveData randomCurve(std::mt19937& rng, int deg, int nspans, bool rational, int maxMult = 1)
{
    std::uniform_real_distribution<double> U(0.0, 1.0);
    CurveData c;
    c.deg = deg;
    c.rational = rational;
    double x = -1.0 + 2.0 * U(rng);
    c.values.push_back(x);
    for (int i = 0; i < nspans; ++i) {
        x += 0.1 + 2.0 * U(rng);
        c.values.push_back(x);
    }
    c.mults.assign(c.values.size(), 1);
    c.mults.front() = c.mults.back() = deg + 1;
    for (size_t i = 1; i + 1 < c.values.size(); ++i)
        c.mults[i] = 1 + static_cast<int>(rng() % static_cast<unsigned>(maxMult < deg ? maxMult : deg));
    std::vector<double> full;
    for (size_t i = 0; i < c.values.size(); ++i)
        for (int m = 0; m < c.mults[i]; ++m)
            full.push_back(c.values[i]);
    c.knots.resize(static_cast<int>(full.size()) - 2);
    for (size_t i = 1; i + 1 < full.size(); ++i)
        c.knots[static_cast<int>(i) - 1] = full[i];
    const int np = c.knots.length() - deg + 1;
    c.pts.resize(np);
    c.w.resize(np);
    for (int i = 0; i < np; ++i) {
        c.pts[i] = Pt3d(10 * U(rng) - 5, 10 * U(rng) - 5, 10 * U(rng) - 5);
        c.w[i] = 0.3 + 2.0 * U(rng);
    }
    return c;
}

// OpenCASCADE's knots of a compact knot vector: distinct values with
// multiplicities, the ends one more than in the compact vector.
inline void occKnots(const Array<double>& knots, TColStd_Array1OfReal& K, TColStd_Array1OfInteger& M)
{
    std::vector<double> vals;
    std::vector<int> mults;
    for (int i = 0; i < knots.length(); ++i) {
        if (!vals.empty() && knots[i] == vals.back())
            ++mults.back();
        else {
            vals.push_back(knots[i]);
            mults.push_back(1);
        }
    }
    mults.front() += 1;
    mults.back() += 1;
    K.Resize(1, static_cast<int>(vals.size()), false);
    M.Resize(1, static_cast<int>(vals.size()), false);
    for (size_t i = 0; i < vals.size(); ++i) {
        K.SetValue(static_cast<int>(i) + 1, vals[i]);
        M.SetValue(static_cast<int>(i) + 1, mults[i]);
    }
}

// The OpenCASCADE curve of a compact knot vector.
inline Handle(Geom_BSplineCurve) toOcc(int deg, const Array<Pt3d>& pts, const Array<double>& knots,
                                       const Array<double>* w)
{
    TColgp_Array1OfPnt P(1, pts.length());
    for (int i = 0; i < pts.length(); ++i)
        P.SetValue(i + 1, gp_Pnt(pts[i].x, pts[i].y, pts[i].z));
    TColStd_Array1OfReal K(1, 1);
    TColStd_Array1OfInteger M(1, 1);
    occKnots(knots, K, M);
    if (!w)
        return new Geom_BSplineCurve(P, K, M, deg);
    TColStd_Array1OfReal W(1, w->length());
    for (int i = 0; i < w->length(); ++i)
        W.SetValue(i + 1, (*w)[i]);
    return new Geom_BSplineCurve(P, W, K, M, deg);
}

inline Handle(Geom_BSplineCurve) toOcc(const CurveData& c) { return toOcc(c.deg, c.pts, c.knots, c.rational ? &c.w : nullptr); }

// Point and first and second derivative of span s of a compact-knot curve
// at u in long double: derivative control points evaluated by de Boor, then
// the quotient rule.
inline void refDers(const CurveData& c, int s, double u, long double out[3][3])
{
    const int p = c.deg;
    long double Q[32][4];
    for (int j = 0; j <= p; ++j) {
        const long double w = c.rational ? c.w[s + j] : 1.0L;
        Q[j][0] = c.pts[s + j].x * w;
        Q[j][1] = c.pts[s + j].y * w;
        Q[j][2] = c.pts[s + j].z * w;
        Q[j][3] = w;
    }
    const double* K = c.knots.data() + s;
    long double H[3][4];
    for (int k = 0; k <= 2; ++k) {
        const int m = p - k;
        if (m < 0) {
            for (int d = 0; d < 4; ++d)
                H[k][d] = 0;
            continue;
        }
        long double wk[32][4];
        for (int j = 0; j <= m; ++j)
            for (int d = 0; d < 4; ++d)
                wk[j][d] = Q[j][d];
        const double* L = K + k;
        for (int r = 1; r <= m; ++r)
            for (int j = 0; j <= m - r; ++j) {
                const long double a = (u - static_cast<long double>(L[j + r - 1])) / (L[j + m] - static_cast<long double>(L[j + r - 1]));
                for (int d = 0; d < 4; ++d)
                    wk[j][d] = (1 - a) * wk[j][d] + a * wk[j + 1][d];
            }
        for (int d = 0; d < 4; ++d)
            H[k][d] = wk[0][d];
        for (int j = 0; j < m; ++j) {
            const long double g = m / (static_cast<long double>(K[p + j]) - K[k + j]);
            for (int d = 0; d < 4; ++d)
                Q[j][d] = g * (Q[j + 1][d] - Q[j][d]);
        }
    }
    for (int d = 0; d < 3; ++d) {
        out[0][d] = H[0][d] / H[0][3];
        out[1][d] = (H[1][d] - H[1][3] * out[0][d]) / H[0][3];
        out[2][d] = (H[2][d] - 2 * H[1][3] * out[1][d] - H[2][3] * out[0][d]) / H[0][3];
    }
}

// |a - b| / max(1, |b|).
inline double relDiff(double ax, double ay, double az, double bx, double by, double bz)
{
    const double d = std::sqrt((ax - bx) * (ax - bx) + (ay - by) * (ay - by) + (az - bz) * (az - bz));
    const double m = std::sqrt(bx * bx + by * by + bz * bz);
    return d / (m > 1.0 ? m : 1.0);
}

}  // namespace nt
