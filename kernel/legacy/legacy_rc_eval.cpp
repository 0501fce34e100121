// Evaluation of legacy curves: span location, power forms and the two
// cached evaluators. Each cache remembers the record that filled it (its
// arrays and counts) and starts over for another record, and never grows
// past its room.
#include <cmath>

#include "kernel/legacy/legacy_rc.h"
#include "kernel/legacy/legacy_rc_core.h"

using namespace legacy_rc;

namespace {

constexpr int cacheSpans = 99;
constexpr int cacheDoubles = 2976;

struct SpanCache {
    const float* knots = nullptr;
    const float (*pts)[4] = nullptr;
    int degree = 0, n = 0, dim = 0;
    bool valid = false;
    float t0 = 0, t1 = 0;
    int spans[cacheSpans] = {};
    int count = 0;
    double store[cacheDoubles] = {};
    int block = 0, offset = 0;
};

SpanCache curveCache;   // rcpnt, rcpnt_sd, rcpnt_s
SpanCache homCache;     // rcpnt4

// Converts span s of the record into the block at slot; the span's bounds
// become current.
void fillSpan(SpanCache& ch, const float* knots, const float (*pts)[4], int s, int slot)
{
    Curve c;
    load(c, ch.degree, ch.n, ch.dim, knots, pts);
    powerForm(c, s, ch.store + slot * ch.block);
    ch.offset = slot * ch.block;
    ch.t0 = knots[s + ch.degree - 1];
    ch.t1 = knots[s + ch.degree];
}

// Makes the span of tf current (converting it when needed): 0, or 101.
int cachedSpan(SpanCache& ch, int mode, int degree, int n, int dim, const float* knots, const float (*pts)[4],
               float tf)
{
    const bool same = ch.valid && ch.knots == knots && ch.pts == pts && ch.degree == degree && ch.n == n &&
                      ch.dim == dim;
    if (same && mode != 1 && ch.t0 <= tf && tf <= ch.t1) return 0;
    if (!okCurve(degree, n, dim, knots, pts)) {
        ch.valid = false;
        return statusBad;
    }
    Curve c;
    load(c, degree, n, dim, knots, pts);
    int s = 0;
    double a = 0, b = 0;
    locate(c, tf, s, a, b);
    if (!same || mode == 1) {
        ch.knots = knots;
        ch.pts = pts;
        ch.degree = degree;
        ch.n = n;
        ch.dim = dim;
        ch.block = 4 * degree + 4;
        ch.count = 1;
        ch.spans[0] = s;
        ch.valid = true;
        fillSpan(ch, knots, pts, s, 0);
        return 0;
    }
    for (int i = ch.count - 1; i >= 0; --i)
        if (ch.spans[i] == s) {
            ch.offset = i * ch.block;
            ch.t0 = knots[s + degree - 1];
            ch.t1 = knots[s + degree];
            return 0;
        }
    if (ch.count >= cacheSpans || (ch.count + 1) * ch.block > cacheDoubles) {
        // Full (only a record changed in place without mode 1 gets here):
        // start over on this span.
        ch.count = 0;
    }
    ch.spans[ch.count] = s;
    fillSpan(ch, knots, pts, s, ch.count);
    ++ch.count;
    return 0;
}

// Cached point (homogeneous) and Cartesian derivatives in double.
int cachedEval(SpanCache& ch, int mode, int order, int degree, int n, int dim, const float* knots,
               const float (*pts)[4], double t, float tf, double H[4], double D1[3], double D2[3])
{
    const int st = cachedSpan(ch, mode, degree, n, dim, knots, pts, tf);
    if (st) return st;
    evalPower(order, degree, dim, ch.store + ch.offset, t - ch.t0, H, D1, D2);
    return 0;
}

template <class T>
void putCart(int dim, const double H[4], T P[3])
{
    const double w = dim == 4 ? H[3] : 1.0;
    for (int k = 0; k < 3; ++k) P[k] = static_cast<T>(H[k] / w);
}

template <class T>
void putDers(int order, const double D1[3], const double D2[3], T* d1, T* d2)
{
    for (int k = 0; k < 3; ++k) {
        if (order >= 1) d1[k] = static_cast<T>(D1[k]);
        if (order >= 2) d2[k] = static_cast<T>(D2[k]);
    }
}

bool okCounts(int degree, int n) { return degree >= 1 && degree <= maxDeg && n > degree && n <= maxPts; }

}  // namespace

void rctloc(const float* t, const int* degree, const float* knots, const int* n, int* span, float* t0, float* t1)
{
    if (!okCounts(*degree, *n)) {
        *span = -1;
        return;
    }
    Curve c;
    c.degree = *degree;
    c.n = *n;
    for (int i = 0; i < c.nk(); ++i) c.knots[i] = knots[i];
    double a = 0, b = 0;
    locate(c, *t, *span, a, b);
    *t0 = static_cast<float>(a);
    *t1 = static_cast<float>(b);
}

void rcpolin1(const int* degree, const int* dim, const float* knots, const float (*points)[4], double* coeffs)
{
    const int p = *degree;
    if (p < 1 || p > maxDeg) return;
    Curve c;
    c.degree = p;
    c.dim = *dim;
    c.n = p + 1;
    for (int i = 0; i < 2 * p; ++i) c.knots[i] = knots[i];
    for (int i = 0; i <= p; ++i)
        for (int k = 0; k < 4; ++k) c.pts[i][k] = k < 3 || *dim == 4 ? points[i][k] : 1.0f;
    bool ok = c.knots[p] > c.knots[p - 1];
    for (int i = 1; i < 2 * p; ++i) ok = ok && std::isfinite(c.knots[i]) && c.knots[i] >= c.knots[i - 1];
    if (!ok) {
        for (int i = 0; i < 4 * (p + 1); ++i) coeffs[i] = 0.0;
        return;
    }
    powerForm(c, 0, coeffs);
}

void rcpnpol3(const int* order, const int* degree, const double* coeffs, const double* u, double P[3], double D1[3],
              double D2[3])
{
    if (*degree < 1 || *degree > maxDeg) return;
    double H[4];
    evalPower(*order, *degree, 3, coeffs, *u, H, D1, D2);
    for (int k = 0; k < 3; ++k) P[k] = H[k];
}

void rcpntpol(const int* order, const int* degree, const double* coeffs, const double* u, double P[4], double D1[3],
              double D2[3])
{
    if (*degree < 1 || *degree > maxDeg) return;
    evalPower(*order, *degree, 4, coeffs, *u, P, D1, D2);
}

void rcpnt(const int* mode, const int* order, const int* degree, const int* n, const int* dim, const float* knots,
           const float (*points)[4], const float* t, float P[3], float D1[3], float D2[3], int* status)
{
    double H[4], d1[3], d2[3];
    *status = cachedEval(curveCache, *mode, *order, *degree, *n, *dim, knots, points, *t, *t, H, d1, d2);
    if (*status) return;
    putCart(*dim, H, P);
    putDers(*order, d1, d2, D1, D2);
}

int rcpnt_sd(int mode, int order, const _cur_s* curve, double t, double P[3], double D1[3], double D2[3])
{
    double H[4], d1[3], d2[3];
    const int st = cachedEval(curveCache, mode, order, curve->degree, curve->n, curve->dim, curve->knots,
                              curve->points, t, static_cast<float>(t), H, d1, d2);
    if (st) return st;
    putCart(curve->dim, H, P);
    putDers(order, d1, d2, D1, D2);
    return 0;
}

int rcpnt_s(int mode, int order, const _cur_s* curve, double t, float P[3], float D1[3], float D2[3])
{
    double p[3], d1[3], d2[3];
    const int st = rcpnt_sd(mode, order, curve, t, p, d1, d2);
    if (st) return st;
    for (int k = 0; k < 3; ++k) P[k] = static_cast<float>(p[k]);
    putDers(order, d1, d2, D1, D2);
    return 0;
}

void rcpnt4(const int* mode, const int* order, const int* degree, const int* n, const int* dim, const float* knots,
            const float (*points)[4], const float* t, float H[4], float D1[3], float D2[3], int* status)
{
    double h[4], d1[3], d2[3];
    if (*mode == -666) {
        if (!okCurve(*degree, *n, *dim, knots, points)) {
            *status = statusBad;
            return;
        }
        Curve c;
        load(c, *degree, *n, *dim, knots, points);
        int s = 0;
        double a = 0, b = 0;
        locate(c, *t, s, a, b);
        double x[maxDeg];
        for (int r = 0; r < c.degree; ++r) x[r] = *t;
        blossom(c, s, x, h);
        for (int k = 0; k < 4; ++k) H[k] = static_cast<float>(h[k]);
        *status = 0;
        return;
    }
    *status = cachedEval(homCache, *mode, *order, *degree, *n, *dim, knots, points, *t, *t, h, d1, d2);
    if (*status) return;
    for (int k = 0; k < 4; ++k) H[k] = static_cast<float>(h[k]);
    putDers(*order, d1, d2, D1, D2);
}

void rcpnt1(const int* order, const int* degree, const int* n, const int* dim, const float* knots,
            const float (*points)[4], const float* t, float P[3], float D1[3], float D2[3], int* status)
{
    if (!okCurve(*degree, *n, *dim, knots, points)) {
        *status = statusBad;
        return;
    }
    Curve c;
    load(c, *degree, *n, *dim, knots, points);
    double H[4], d1[3], d2[3];
    evalAt(c, *order, *t, H, d1, d2);
    putCart(*dim, H, P);
    putDers(*order, d1, d2, D1, D2);
    *status = 0;
}
