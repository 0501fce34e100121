// Working form of legacy curves: checks, blossoms, power forms, refinement,
// joints, trimming and reversal on the widened copy.
#include "kernel/legacy/legacy_rc_core.h"

#include <cmath>

#include "kernel/base/geom.h"

namespace legacy_rc {

namespace {

double binom(int n, int k)
{
    double r = 1.0;
    for (int i = 1; i <= k; ++i) r = r * (n - k + i) / i;
    return r;
}

bool finite4(const float* p, int dim)
{
    for (int i = 0; i < 4; ++i)
        if (!std::isfinite(p[i])) return false;
    return dim != 4 || p[3] > 0.0f;
}

// The Cartesian point of a homogeneous one.
void cart(int dim, const double P[4], double out[3])
{
    const double w = dim == 4 ? P[3] : 1.0;
    for (int i = 0; i < 3; ++i) out[i] = P[i] / w;
}

double dist(const double a[3], const double b[3])
{
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

// Replaces point k by the Cartesian point q, keeping its weight.
void putPoint(Curve& c, int k, const double q[3])
{
    const double w = c.dim == 4 ? c.pts[k][3] : 1.0;
    for (int i = 0; i < 3; ++i) c.pts[k][i] = q[i] * w;
}

void insertJointEntry(Curve& c, int j, int value, int shift)
{
    for (int m = c.njoint; m > j; --m) c.joints[m] = c.joints[m - 1] + shift;
    c.joints[j] = value;
    ++c.njoint;
}

}  // namespace

double Curve::full(int i) const
{
    if (i <= 0) return knots[0];
    if (i > nk()) return knots[nk() - 1];
    return knots[i - 1];
}

bool okCurve(int degree, int n, int dim, const float* knots, const float (*pts)[4])
{
    if (!knots || !pts) return false;
    if (degree < 1 || degree > maxDeg || n <= degree || n > maxPts || (dim != 3 && dim != 4)) return false;
    const int nk = n + degree - 1;
    if (nk > maxKnots) return false;
    for (int i = 0; i < nk; ++i) {
        if (!std::isfinite(knots[i]) || knots[i] < -1e-6f || knots[i] > 1.0f + 1e-6f) return false;
        if (i > 0 && knots[i] < knots[i - 1]) return false;
        if (i + degree < nk && !(knots[i + degree] > knots[i])) return false;
    }
    for (int i = 0; i < degree; ++i)
        if (std::fabs(knots[i]) > 1e-6f || std::fabs(knots[nk - 1 - i] - 1.0f) > 1e-6f) return false;
    for (int i = 0; i < n; ++i)
        if (!finite4(pts[i], dim)) return false;
    return true;
}

bool okStruct(int degree, int cont, int narc, int njoint, const int* joints, int n, const float* knots)
{
    if (!joints || cont < 0 || cont >= degree || narc < 1 || njoint < 2 || njoint > maxJoints) return false;
    if (joints[0] != 0 || joints[njoint - 1] != narc) return false;
    for (int j = 1; j < njoint; ++j)
        if (joints[j] <= joints[j - 1]) return false;
    if (n != narc * degree + (njoint - narc - 1) * cont + 1) return false;
    // Every arc ends on a new value repeated as often as its kind says.
    int k = degree, j = 1;
    for (int i = 1; i <= narc; ++i) {
        const bool joint = i == joints[j];
        const int m = joint ? degree : degree - cont;
        if (k + m - 1 > n + degree - 2 || !(knots[k] > knots[k - 1])) return false;
        for (int r = 1; r < m; ++r)
            if (knots[k + r] != knots[k]) return false;
        k += m;
        if (joint) ++j;
    }
    return k == n + degree - 1;
}

void load(Curve& c, int degree, int n, int dim, const float* knots, const float (*pts)[4])
{
    c.degree = degree;
    c.n = n;
    c.dim = dim;
    for (int i = 0; i < n + degree - 1; ++i) c.knots[i] = knots[i];
    for (int i = 0; i < n; ++i) {
        for (int d = 0; d < 4; ++d) c.pts[i][d] = pts[i][d];
        if (dim != 4) c.pts[i][3] = 1.0;
    }
}

void loadGroup(Curve& c, int degree, int cont, int narc, int njoint, const int* joints, int n, int dim,
               const float* knots, const float (*pts)[4])
{
    load(c, degree, n, dim, knots, pts);
    c.cont = cont;
    c.narc = narc;
    c.njoint = njoint;
    for (int j = 0; j < njoint; ++j) c.joints[j] = joints[j];
}

bool fits(const Curve& c)
{
    if (c.n > maxPts || c.n < 2 || c.nk() > maxKnots || c.njoint > maxJoints) return false;
    for (int i = 0; i < c.nk(); ++i)
        if (!std::isfinite(static_cast<float>(c.knots[i]))) return false;
    for (int i = 0; i < c.n; ++i)
        for (int d = 0; d < 4; ++d)
            if (!std::isfinite(static_cast<float>(c.pts[i][d]))) return false;
    return true;
}

void store(const Curve& c, int* n, float* knots, float (*pts)[4])
{
    *n = c.n;
    for (int i = 0; i < c.nk(); ++i) knots[i] = static_cast<float>(c.knots[i]);
    for (int i = 0; i < c.n; ++i) {
        for (int d = 0; d < 4; ++d) pts[i][d] = static_cast<float>(c.pts[i][d]);
        if (c.dim != 4) pts[i][3] = 1.0f;
    }
}

void storeGroup(const Curve& c, int* narc, int* njoint, int* joints, int* n, float* knots, float (*pts)[4])
{
    store(c, n, knots, pts);
    *narc = c.narc;
    *njoint = c.njoint;
    for (int j = 0; j < c.njoint; ++j) joints[j] = c.joints[j];
}

void locate(const Curve& c, double t, int& span, double& t0, double& t1)
{
    const int p = c.degree, n = c.n;
    if (t > 0.0 && t < 1.0) {
        int lo = p, hi = n;
        while (hi != lo + 1) {
            const int mid = (lo + hi) / 2;
            if (t < c.knots[mid - 1])
                hi = mid;
            else
                lo = mid;
        }
        span = lo - p;
        t0 = c.knots[lo - 1];
        t1 = c.knots[lo];
    } else if (t >= 1.0) {
        span = n - p - 1;
        t0 = c.knots[n - 2];
        t1 = 1.0;
    } else {
        span = 0;
        t0 = 0.0;
        t1 = c.knots[p];
    }
}

void blossom(const Curve& c, int s, const double* x, double out[4])
{
    const int p = c.degree;
    const double* u = c.knots + s;
    double d[maxDeg + 1][4];
    for (int j = 0; j <= p; ++j)
        for (int k = 0; k < 4; ++k) d[j][k] = c.pts[s + j][k];
    for (int r = 1; r <= p; ++r)
        for (int j = p; j >= r; --j) {
            const double a = (x[r - 1] - u[j - 1]) / (u[j + p - r] - u[j - 1]);
            for (int k = 0; k < 4; ++k) d[j][k] = (1.0 - a) * d[j - 1][k] + a * d[j][k];
        }
    for (int k = 0; k < 4; ++k) out[k] = d[p][k];
}

void powerForm(const Curve& c, int s, double* coeffs)
{
    const int p = c.degree;
    const double t0 = c.knots[s + p - 1], t1 = c.knots[s + p], h = t1 - t0;
    double b[maxDeg + 1][4];
    double x[maxDeg] = {};
    for (int i = 0; i <= p; ++i) {
        for (int r = 0; r < p; ++r) x[r] = r < p - i ? t0 : t1;
        blossom(c, s, x, b[i]);
    }
    double hd = 1.0;
    for (int d = 0; d <= p; ++d) {
        const double f = binom(p, d) / hd;
        for (int k = 0; k < 4; ++k) {
            double diff = 0.0;
            for (int i = 0; i <= d; ++i) diff += ((d - i) % 2 ? -1.0 : 1.0) * binom(d, i) * b[i][k];
            coeffs[4 * d + k] = f * diff;
        }
        hd *= h;
    }
}

void evalPower(int order, int degree, int dim, const double* coeffs, double u, double P[4], double D1[3], double D2[3])
{
    double X[4] = {0, 0, 0, 0}, X1[4] = {0, 0, 0, 0}, X2[4] = {0, 0, 0, 0};
    for (int d = degree; d >= 0; --d)
        for (int k = 0; k < 4; ++k) {
            const double cd = coeffs[4 * d + k];
            X[k] = X[k] * u + cd;
            if (d >= 1) X1[k] = X1[k] * u + d * cd;
            if (d >= 2) X2[k] = X2[k] * u + d * (d - 1) * cd;
        }
    if (dim != 4) {
        for (int k = 0; k < 3; ++k) {
            P[k] = X[k];
            if (order >= 1) D1[k] = X1[k];
            if (order >= 2) D2[k] = X2[k];
        }
        P[3] = 1.0;
        return;
    }
    for (int k = 0; k < 4; ++k) P[k] = X[k];
    const double W = X[3], W1 = X1[3], W2 = X2[3];
    double d1[3];
    for (int k = 0; k < 3; ++k) d1[k] = (W * X1[k] - W1 * X[k]) / (W * W);
    if (order >= 1)
        for (int k = 0; k < 3; ++k) D1[k] = d1[k];
    if (order >= 2)
        for (int k = 0; k < 3; ++k) D2[k] = (W * X2[k] - W2 * X[k] - 2.0 * W * W1 * d1[k]) / (W * W);
}

void evalAt(const Curve& c, int order, double t, double P[4], double D1[3], double D2[3])
{
    int s = 0;
    double t0 = 0, t1 = 0;
    locate(c, t, s, t0, t1);
    double coeffs[4 * (maxDeg + 1)];
    powerForm(c, s, coeffs);
    evalPower(order, c.degree, c.dim, coeffs, t - t0, P, D1, D2);
}

bool rebuild(Curve& c, int q, const double* T, int newN)
{
    if (newN > workPts || newN + q - 1 > workKnots || q > maxDeg + 1) return false;
    const int p = c.degree;
    double out[workPts][4];
    for (int i = 0; i < newN; ++i) {
        int j = i;
        while (j <= i + q && !(T[j] < T[j + 1])) ++j;
        if (j > i + q) return false;
        int s = 0;
        double a = 0, b = 0;
        locate(c, 0.5 * (T[j] + T[j + 1]), s, a, b);
        double x[maxDeg + 1];
        if (q == p) {
            for (int r = 0; r < p; ++r) x[r] = T[i + 1 + r];
            blossom(c, s, x, out[i]);
            continue;
        }
        // Elevation: the mean of the blossoms leaving out one argument.
        for (int k = 0; k < 4; ++k) out[i][k] = 0.0;
        for (int drop = 0; drop < q; ++drop) {
            int m = 0;
            for (int r = 0; r < q; ++r)
                if (r != drop) x[m++] = T[i + 1 + r];
            double v[4];
            blossom(c, s, x, v);
            for (int k = 0; k < 4; ++k) out[i][k] += v[k] / q;
        }
    }
    c.degree = q;
    c.n = newN;
    for (int i = 0; i < newN + q - 1; ++i) c.knots[i] = T[i + 1];
    for (int i = 0; i < newN; ++i)
        for (int k = 0; k < 4; ++k) c.pts[i][k] = c.dim == 4 || k < 3 ? out[i][k] : 1.0;
    return true;
}

bool insertKnots(Curve& c, const double* values, int count)
{
    if (count <= 0) return true;
    const int p = c.degree, len = c.n + p + 1;
    if (c.n + count > workPts) return false;
    double T[workKnots + 2];
    int m = 0, a = 0;
    for (int i = 0; i < count; ++i) {
        const double v = values[i];
        if (!(v > 0.0 && v < 1.0) || (i > 0 && v < values[i - 1])) return false;
    }
    for (int i = 0; i < len; ++i) {
        const double k = c.full(i);
        while (a < count && values[a] < k) T[m++] = values[a++];
        T[m++] = k;
    }
    for (int i = 0; i + p < m; ++i)
        if (T[i + p] == T[i] && T[i] > 0.0 && T[i] < 1.0) return false;  // an interior value repeated too often
    return rebuild(c, p, T, c.n + count);
}

bool elevate(Curve& c)
{
    const int len = c.n + c.degree + 1;
    double T[workKnots + 2 * workPts];
    int m = 0, distinct = 0;
    for (int i = 0; i < len; ++i) {
        const double k = c.full(i);
        T[m++] = k;
        if (i + 1 == len || c.full(i + 1) != k) {
            T[m++] = k;
            ++distinct;
        }
        if (m > workKnots) return false;
    }
    return rebuild(c, c.degree + 1, T, c.n + distinct - 1);
}

int insertJoint(Curve& c, double t, int capacity, int& arcIndex, int& jointPos)
{
    const int p = c.degree, ct = c.cont;
    const double tol = Geom::tol();
    double P[4], q[3];
    if (t < 1e-5) {
        arcIndex = 0;
        jointPos = 1;
        evalAt(c, 0, t, P, nullptr, nullptr);
        cart(c.dim, P, q);
        double p0[3];
        cart(c.dim, c.pts[0], p0);
        if (dist(q, p0) > tol) putPoint(c, 0, q);
        return 0;
    }
    int k = p, j = 1;
    for (int i = 1; i <= c.narc; ++i) {
        const double e = c.knots[k];
        const bool joint = i == c.joints[j];
        if (e >= t - 1e-5) {
            evalAt(c, 0, t, P, nullptr, nullptr);
            cart(c.dim, P, q);
            if (t + 1e-5 >= e) {
                double Pe[4], qe[3];
                evalAt(c, 0, e, Pe, nullptr, nullptr);
                cart(c.dim, Pe, qe);
                const bool snap = dist(q, qe) >= tol;
                if (!joint) {
                    if (capacity < c.n + ct) return statusBad;
                    Curve w = c;
                    for (int r = 0; r < p - ct; ++r) w.knots[k + r] = t;
                    double vals[maxDeg];
                    for (int r = 0; r < ct; ++r) vals[r] = t;
                    if (!insertKnots(w, vals, ct)) return statusBad;
                    insertJointEntry(w, j, i, 0);
                    c = w;
                }
                arcIndex = i;
                jointPos = j + 1;
                if (snap) putPoint(c, k, q);
                return 0;
            }
            if (capacity < c.n + p) return statusBad;
            double vals[maxDeg];
            for (int r = 0; r < p; ++r) vals[r] = t;
            Curve w = c;
            if (!insertKnots(w, vals, p)) return statusBad;
            ++w.narc;
            insertJointEntry(w, j, i, 1);
            c = w;
            arcIndex = i;
            jointPos = j + 1;
            return 0;
        }
        k += p - ct;
        if (joint) {
            k += ct;
            ++j;
        }
    }
    arcIndex = c.narc;
    jointPos = c.njoint;
    return 0;
}

int trim(Curve& c, double t0, double t1)
{
    if (t1 - t0 < 1e-5 || t1 < 1e-5 || t0 > 0.99999) return 110;
    const int p = c.degree;
    const int capacity = c.n + p <= maxPts ? maxPts : 107;
    double f = t0;
    if (t1 > 1.00001) {
        // The last span's polynomial carried to the new end: the last
        // degree + 1 points are its blossoms with the end knots at t1.
        const int s = c.n - p - 1;
        double nw[maxDeg + 1][4], x[maxDeg];
        for (int i = c.n - p - 1; i < c.n; ++i) {
            for (int r = 0; r < p; ++r) x[r] = i + 1 + r >= c.n ? t1 : c.full(i + 1 + r);
            blossom(c, s, x, nw[i - (c.n - p - 1)]);
        }
        if (c.dim == 4)
            for (int i = 0; i <= p; ++i)
                if (!(nw[i][3] >= 0.01)) return 103;
        for (int i = 0; i <= p; ++i)
            for (int k = 0; k < 4; ++k) c.pts[c.n - p - 1 + i][k] = nw[i][k];
        for (int i = p; i <= c.n - 2; ++i) c.knots[i] /= t1;
        f = t0 / t1;
    } else if (t1 < 0.99999) {
        int ai = 0, jp = 0;
        const int st = insertJoint(c, t1, capacity, ai, jp);
        if (st) return st;
        c.narc = ai;
        c.njoint = jp;
        c.n = c.narc * p + (c.njoint - c.narc - 1) * c.cont + 1;
        for (int i = p; i <= c.n - 2; ++i) c.knots[i] /= t1;
        for (int i = c.n - 1; i <= c.n + p - 2; ++i) c.knots[i] = 1.0;
        f = t0 / t1;
    }
    if (f < -1e-5) {
        double nw[maxDeg + 1][4], x[maxDeg];
        for (int i = 0; i <= p; ++i) {
            for (int r = 0; r < p; ++r) x[r] = i + 1 + r <= p ? f : c.full(i + 1 + r);
            blossom(c, 0, x, nw[i]);
        }
        if (c.dim == 4)
            for (int i = 0; i <= p; ++i)
                if (!(nw[i][3] >= 0.01)) return 103;
        for (int i = 0; i <= p; ++i)
            for (int k = 0; k < 4; ++k) c.pts[i][k] = nw[i][k];
        for (int i = p; i <= c.n - 2; ++i) c.knots[i] = (c.knots[i] - f) / (1.0 - f);
    } else if (f > 1e-5) {
        int ai = 0, jp = 0;
        const int st = insertJoint(c, f, capacity, ai, jp);
        if (st) return st;
        const int base = c.joints[jp - 1];
        const int oldNjoint = c.njoint;
        c.narc -= ai;
        c.njoint = oldNjoint - jp + 1;
        for (int w = 1; w < c.njoint; ++w) c.joints[w] = c.joints[w + jp - 1] - base;
        c.joints[0] = 0;
        const int v = ai * p + (jp - ai - 1) * c.cont;
        c.n -= v;
        for (int i = p; i < c.n - 1; ++i) c.knots[i] = (c.knots[i + v] - f) / (1.0 - f);
        for (int i = c.n - 1; i <= c.n + p - 2; ++i) c.knots[i] = 1.0;
        for (int i = 0; i < c.n; ++i)
            for (int k = 0; k < 4; ++k) c.pts[i][k] = c.pts[i + v][k];
    }
    if (c.dim != 4)
        for (int i = 0; i < c.n; ++i) c.pts[i][3] = 1.0;
    return 0;
}

void reverse(Curve& c, int mode)
{
    if (mode != 1) {
        const int nk = c.nk();
        double k[workKnots];
        for (int i = 0; i < nk; ++i) k[i] = 1.0 - c.knots[nk - 1 - i];
        for (int i = 0; i < nk; ++i) c.knots[i] = k[i];
    }
    if (mode != 0 && mode != 1) {
        int jt[workPts + 2];
        for (int i = 0; i < c.njoint; ++i) jt[i] = c.narc - c.joints[c.njoint - 1 - i];
        for (int i = 0; i < c.njoint; ++i) c.joints[i] = jt[i];
    }
    if (mode == 1 || mode == 3)
        for (int i = 0, j = c.n - 1; i < j; ++i, --j)
            for (int k = 0; k < 4; ++k) {
                const double tmp = c.pts[i][k];
                c.pts[i][k] = c.pts[j][k];
                c.pts[j][k] = tmp;
            }
}

}  // namespace legacy_rc
