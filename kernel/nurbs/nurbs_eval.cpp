// Direct evaluation kernels of NURBS spans and patches.
#include "kernel/nurbs/nurbs_eval.h"

#include <cmath>
#include <cstring>
#include <memory>

#include "kernel/base/pt2d.h"
#include "kernel/base/pt3d.h"
#include "kernel/nurbs/nurbs_span.h"

namespace {

// Work storage of n doubles: on the stack when it fits, else on the heap.
template <int N>
class WorkBuf {
public:
    explicit WorkBuf(int n) : p_(n <= N ? stack_ : (heap_.reset(new double[n]), heap_.get())) {}
    double* get() { return p_; }

private:
    double stack_[N];
    std::unique_ptr<double[]> heap_;
    double* p_;
};

// Room for (nurbsStackDeg + 1) points of four doubles, and a little more.
constexpr int kPts = (nurbsStackDeg + 1) * 4;

// The two de Boor fractions at x between lo and hi: a1 = (x - lo) / (hi - lo)
// and a0 = 1 - a1, the smaller one by division.
inline void stableFractions(double x, double lo, double hi, double& a0, double& a1)
{
    const double a = x - lo;
    const double b = hi - x;
    if (a < b) {
        a1 = a / (a + b);
        a0 = 1.0 - a1;
    } else {
        a0 = b / (a + b);
        a1 = 1.0 - a0;
    }
}

// work[j] = a0 work[j] + a1 work[j + 1] on dim doubles.
template <int D>
inline void blend(double* wj, const double* wj1, double a0, double a1)
{
    for (int c = 0; c < D; ++c)
        wj[c] = a0 * wj[c] + a1 * wj1[c];
}

inline void blendN(int dim, double* wj, const double* wj1, double a0, double a1)
{
    for (int c = 0; c < dim; ++c)
        wj[c] = a0 * wj[c] + a1 * wj1[c];
}

// First derivative from the two points left after level p - 1.
template <int D>
inline void firstDer(const double* w, int p, const double* L, double* d1)
{
    const double f = p / (L[p] - L[p - 1]);
    for (int c = 0; c < D; ++c)
        d1[c] = f * (w[D + c] - w[c]);
}

// Second derivative from the three points left after level p - 2.
template <int D>
inline void secondDer(const double* w, int p, const double* L, double* d2)
{
    const double f = p * (p - 1) / (L[p] - L[p - 1]);
    const double g2 = 1.0 / (L[p + 1] - L[p - 1]);
    const double g1 = 1.0 / (L[p] - L[p - 2]);
    for (int c = 0; c < D; ++c)
        d2[c] = f * ((w[2 * D + c] - w[D + c]) * g2 - (w[D + c] - w[c]) * g1);
}

// De Boor's algorithm in place on p + 1 points of D doubles, left to right;
// picks up the first and second derivative on the way as the order asks.
template <int D>
void deBoorDers(double u, int p, double* w, const double* L, double* d1, double* d2, int order)
{
    if (order >= 2 && p == 1)
        for (int c = 0; c < D; ++c)
            d2[c] = 0.0;
    for (int r = 0;; ++r) {
        const int left = p - r + 1;  // points remaining after level r
        if (order >= 1 && left == 2)
            firstDer<D>(w, p, L, d1);
        if (order >= 2 && left == 3)
            secondDer<D>(w, p, L, d2);
        if (r == p)
            break;
        const int lvl = r + 1;
        for (int j = 0; j <= p - lvl; ++j) {
            double a0, a1;
            stableFractions(u, L[j + lvl - 1], L[j + p], a0, a1);
            blend<D>(w + j * D, w + (j + 1) * D, a0, a1);
        }
    }
}

// Homogeneous de Boor of a rational span from the end nearer to u, then
// the Cartesian derivatives from the blossoms H1 and H2 (see the header).
// P holds D-dimensional points, w their weights; H gets D + 1 doubles.
template <int D, class PT>
int ratSpan(double u, int p, const PT* P, const double* wt, const double* L, double* H, double* d1, double* d2,
            int order)
{
    constexpr int H_ = D + 1;
    WorkBuf<kPts> buf((p + 1) * H_);
    double* w = buf.get();
    const double t0 = L[p - 1];
    const double t1 = L[p];
    const bool lower = u - t0 < t1 - u;
    for (int i = 0; i <= p; ++i) {
        const PT& q = P[lower ? i : p - i];
        const double wi = wt[lower ? i : p - i];
        double* h = w + i * H_;
        for (int c = 0; c < D; ++c)
            h[c] = q[c] * wi;
        h[D] = wi;
    }
    double d, f = 0.0;
    if (lower) {
        for (int r = 1; r <= p; ++r)
            for (int j = 0; j <= p - r; ++j) {
                double a0, a1;
                stableFractions(u, L[j + r - 1], L[j + p], a0, a1);
                blend<H_>(w + j * H_, w + (j + 1) * H_, a0, a1);
            }
        d = p / (t1 - u);
        if (p >= 2)
            f = (p - 1) / (L[p + 1] - u);
    } else {
        for (int r = 1; r <= p; ++r)
            for (int j = 0; j <= p - r; ++j) {
                double a0, a1;
                stableFractions(u, L[p - j - 1], L[2 * p - r - j], a0, a1);
                // The upper point of the pair is work[j]: it takes a1.
                blend<H_>(w + j * H_, w + (j + 1) * H_, a1, a0);
            }
        d = p / (t0 - u);
        if (p >= 2)
            f = (p - 1) / (L[p - 2] - u);
    }
    for (int c = 0; c < H_; ++c)
        H[c] = w[c];
    if (order == 0)
        return H[D] != 0.0 ? 0 : -1;
    const double W = w[D];
    const double W1 = w[H_ + D];
    if (W == 0.0 || W1 == 0.0)
        return -1;
    double C[D], C1[D];
    for (int c = 0; c < D; ++c) {
        C[c] = w[c] / W;
        C1[c] = w[H_ + c] / W1;
    }
    const double E = d * W1 / W;
    double check = 0.0;
    for (int c = 0; c < D; ++c) {
        d1[c] = E * (C1[c] - C[c]);
        check += d1[c];
    }
    if (order >= 2) {
        if (p >= 2) {
            const double W2 = w[2 * H_ + D];
            if (W2 == 0.0)
                return -1;
            const double g = f + (p - 1) * d / p + 2.0 * (E - d);
            const double e2 = d * f * W2 / W;
            for (int c = 0; c < D; ++c) {
                const double C2 = w[2 * H_ + c] / W2;
                d2[c] = e2 * (C2 - C[c]) - g * d1[c];
                check += d2[c];
            }
        } else {
            for (int c = 0; c < D; ++c) {
                d2[c] = 2.0 * (d - E) * d1[c];
                check += d2[c];
            }
        }
    }
    return std::isfinite(check) ? 0 : -1;
}

template <int D, class PT>
int spanDirect(double u, int p, const PT* P, const double* wt, const double* L, double* pt, double* d1, double* d2,
               int order)
{
    if (wt) {
        double H[D + 1];
        int st = ratSpan<D>(u, p, P, wt, L, H, d1, d2, order);
        if (st != 0 || H[D] == 0.0)
            return -1;
        double check = 0.0;
        for (int c = 0; c < D; ++c) {
            pt[c] = H[c] / H[D];
            check += pt[c];
        }
        return std::isfinite(check) ? 0 : -1;
    }
    WorkBuf<kPts> buf((p + 1) * D);
    double* w = buf.get();
    for (int i = 0; i <= p; ++i)
        for (int c = 0; c < D; ++c)
            w[i * D + c] = P[i][c];
    deBoorDers<D>(u, p, w, L, d1, d2, order);
    for (int c = 0; c < D; ++c)
        pt[c] = w[c];
    return 0;
}

// Binomial coefficients for the small orders of the derivative kernels.
inline double binom(int n, int k)
{
    double r = 1.0;
    for (int i = 1; i <= k; ++i)
        r = r * (n - k + i) / i;
    return r;
}

}  // namespace

int evalSpanDirect(double u, int p, const LtPt3d* P, const double* w, const double* L, double pt[3], double d1[3],
                   double d2[3], int order)
{
    return spanDirect<3>(u, p, P, w, L, pt, d1, d2, order);
}

int evalSpanDirect(double u, int p, const LtPt2d* P, const double* w, const double* L, double pt[2], double d1[2],
                   double d2[2], int order)
{
    return spanDirect<2>(u, p, P, w, L, pt, d1, d2, order);
}

int evalRatSpanDirect(double u, int p, const LtPt3d* P, const double* w, const double* L, double H[4], double d1[3],
                      double d2[3], int order)
{
    return ratSpan<3>(u, p, P, w, L, H, d1, d2, order);
}

int evalRatSpanDirect(double u, int p, const LtPt2d* P, const double* w, const double* L, double H[3], double d1[2],
                      double d2[2], int order)
{
    return ratSpan<2>(u, p, P, w, L, H, d1, d2, order);
}

void segmentDers(int dim, double x, int p, double* pts, int n, const double* Lin, double* out)
{
    WorkBuf<2 * (nurbsStackDeg + 1)> kbuf(2 * p);
    double* L = kbuf.get();
    const bool mirrored = x - Lin[p] > Lin[p - 1] - x;
    if (mirrored) {
        for (int i = 0; i < 2 * p; ++i)
            L[i] = -Lin[2 * p - 1 - i];
        for (int i = 0, j = p; i < j; ++i, --j)
            for (int c = 0; c < dim; ++c) {
                double t = pts[i * dim + c];
                pts[i * dim + c] = pts[j * dim + c];
                pts[j * dim + c] = t;
            }
        x = -x;
    } else {
        for (int i = 0; i < 2 * p; ++i)
            L[i] = Lin[i];
    }
    for (int r = 1; r <= p; ++r)
        for (int j = 0; j <= p - r; ++j) {
            double a0, a1;
            stableFractions(x, L[j + r - 1], L[j + p], a0, a1);
            blendN(dim, pts + j * dim, pts + (j + 1) * dim, a0, a1);
        }
    // pts[m] now holds the blossom R_m; differences give the derivatives.
    for (int c = 0; c < dim; ++c)
        out[c] = pts[c];
    const int top = n < p ? n : p;
    for (int k = 1; k <= top; ++k) {
        for (int m = 0; m <= p - k; ++m) {
            const double f = (p - k + 1) / (L[p + m] - x);
            for (int c = 0; c < dim; ++c)
                pts[m * dim + c] = f * (pts[(m + 1) * dim + c] - pts[m * dim + c]);
        }
        const double sign = (mirrored && (k & 1)) ? -1.0 : 1.0;
        for (int c = 0; c < dim; ++c)
            out[k * dim + c] = sign * pts[c];
    }
    for (int k = top + 1; k <= n; ++k)
        for (int c = 0; c < dim; ++c)
            out[k * dim + c] = 0.0;
}

namespace {

// Derivatives 0 .. n at t of the polynomial c0 + c1 t + ... + cp t^p
// (coefficient points of dim doubles in block).
void rawTaylorDers(int dim, int p, const double* block, int n, double t, double* out)
{
    for (int c = 0; c < dim; ++c)
        out[c] = block[p * dim + c];
    for (int j = 1; j <= n; ++j)
        for (int c = 0; c < dim; ++c)
            out[j * dim + c] = 0.0;
    for (int k = p - 1; k >= 0; --k) {
        const int top = n < p - k ? n : p - k;
        for (int j = top; j >= 1; --j)
            for (int c = 0; c < dim; ++c)
                out[j * dim + c] = t * out[j * dim + c] + out[(j - 1) * dim + c];
        for (int c = 0; c < dim; ++c)
            out[c] = t * out[c] + block[k * dim + c];
    }
    double fact = 1.0;
    for (int j = 2; j <= n; ++j) {
        fact *= j;
        for (int c = 0; c < dim; ++c)
            out[j * dim + c] *= fact;
    }
}

// Highest derivative order of the cell kernels.
constexpr int kMaxDer = 4;

// Derivatives 0 .. n (n <= kMaxDer) in u of G(u) = sum_i ai t^i r^(p - i),
// t = u - t0, r = t1 - u, from the coefficients a (dim doubles each):
// Horner's rule in t with the powers of r beside it, each step
// differentiated: (t G)^(m) = t G^(m) + m G^(m - 1),
// (r^e)^(m) = (-1)^m e! / (e - m)! r^(e - m).
void bernDers(int dim, int p, const double* a, int n, double t, double r, double* out)
{
    double R[kMaxDer + 1][nurbsTaylorMaxDeg + 1];
    R[0][0] = 1.0;
    for (int e = 1; e <= p; ++e)
        R[0][e] = R[0][e - 1] * r;
    for (int m = 1; m <= n; ++m) {
        R[m][0] = 0.0;
        for (int e = 1; e <= p; ++e)
            R[m][e] = -e * R[m - 1][e - 1];
    }
    for (int c = 0; c < dim; ++c)
        out[c] = a[p * dim + c];
    for (int m = 1; m <= n; ++m)
        for (int c = 0; c < dim; ++c)
            out[m * dim + c] = 0.0;
    for (int i = p - 1; i >= 0; --i) {
        const int e = p - i;
        const double* ai = a + i * dim;
        for (int m = n; m >= 1; --m)
            for (int c = 0; c < dim; ++c)
                out[m * dim + c] = t * out[m * dim + c] + (m * out[(m - 1) * dim + c] + ai[c] * R[m][e]);
        for (int c = 0; c < dim; ++c)
            out[c] = t * out[c] + ai[c] * R[0][e];
    }
}

}  // namespace

void taylorDers(int dim, int p, const double* block, int n, double t, double* out)
{
    if (!spanCellIsRational(block, dim)) {
        rawTaylorDers(dim, p, block, n, t, out);
        return;
    }
    // Coefficient 0 of the cell holds the origin and the span length; as a
    // coefficient it is (0, 1), or (0, 0) where the length is negated.
    const int cdim = dim - 1;
    const double hs = block[cdim];
    double a[(nurbsTaylorMaxDeg + 1) * 4];
    for (int i = 0; i < (p + 1) * dim; ++i)
        a[i] = block[i];
    for (int c = 0; c < cdim; ++c)
        a[c] = 0.0;
    a[cdim] = hs > 0.0 ? 1.0 : 0.0;
    bernDers(dim, p, a, n, t, std::fabs(hs) - t, out);
    // The homogeneous derivatives of the absolute curve: X + origin W.
    for (int k = 0; k <= n; ++k)
        for (int c = 0; c < cdim; ++c)
            out[k * dim + c] += block[c] * out[k * dim + cdim];
}

int ratCurveDers(int cdim, int n, const double* A, double* C)
{
    const int hdim = cdim + 1;
    const double w0 = A[cdim];
    if (w0 == 0.0)
        return -1;
    double check = 0.0;
    for (int k = 0; k <= n; ++k)
        for (int c = 0; c < cdim; ++c) {
            double v = A[k * hdim + c];
            for (int i = 1; i <= k; ++i)
                v -= binom(k, i) * A[i * hdim + cdim] * C[(k - i) * cdim + c];
            C[k * cdim + c] = v / w0;
            check += C[k * cdim + c];
        }
    return std::isfinite(check) ? 0 : -1;
}

int ratSurfDers(int n, const double* A, double* S)
{
    auto wgt = [&](int k, int l) { return A[dersIdx(n, k, l) * 4 + 3]; };
    const double w00 = wgt(0, 0);
    if (w00 == 0.0)
        return -1;
    double check = 0.0;
    for (int c = 0; c < 3; ++c)
        for (int k = 0; k <= n; ++k)
            for (int l = 0; l <= n - k; ++l) {
                auto s = [&](int a, int b) { return S[dersIdx(n, a, b) * 3 + c]; };
                double v = A[dersIdx(n, k, l) * 4 + c];
                for (int j = 1; j <= l; ++j)
                    v -= binom(l, j) * wgt(0, j) * s(k, l - j);
                for (int i = 1; i <= k; ++i) {
                    double inner = wgt(i, 0) * s(k - i, l);
                    for (int j = 1; j <= l; ++j)
                        inner += binom(l, j) * wgt(i, j) * s(k - i, l - j);
                    v -= binom(k, i) * inner;
                }
                S[dersIdx(n, k, l) * 3 + c] = v / w00;
                check += S[dersIdx(n, k, l) * 3 + c];
            }
    return std::isfinite(check) ? 0 : -1;
}

void patchDersDirect(int dim, const double* net, int pu, int pv, const double* Lu, const double* Lv, int n, double u,
                     double v, double* out)
{
    const int rowDersLen = (n + 1) * dim;
    WorkBuf<(nurbsStackDeg + 1) * 5 * 4> rows((pv + 1) * rowDersLen);
    WorkBuf<kPts> pts(((pu > pv ? pu : pv) + 1) * dim);
    WorkBuf<5 * 4> colDers((n + 1) * dim);
    for (int j = 0; j <= pv; ++j) {
        for (int i = 0; i < (pu + 1) * dim; ++i)
            pts.get()[i] = net[j * (pu + 1) * dim + i];
        segmentDers(dim, u, pu, pts.get(), n, Lu, rows.get() + j * rowDersLen);
    }
    for (int k = 0; k <= n; ++k) {
        for (int j = 0; j <= pv; ++j)
            for (int c = 0; c < dim; ++c)
                pts.get()[j * dim + c] = rows.get()[j * rowDersLen + k * dim + c];
        segmentDers(dim, v, pv, pts.get(), n - k, Lv, colDers.get());
        for (int l = 0; l <= n - k; ++l)
            for (int c = 0; c < dim; ++c)
                out[dersIdx(n, k, l) * dim + c] = colDers.get()[l * dim + c];
    }
}

void patchTaylorDers(int dim, const double* block, int pu, int pv, int n, double s, double t, double* out)
{
    const int rowDersLen = (n + 1) * dim;
    WorkBuf<(nurbsStackDeg + 1) * 5 * 4> rows((pv + 1) * rowDersLen);
    WorkBuf<kPts> col((pv + 1) * dim);
    WorkBuf<5 * 4> colDers((n + 1) * dim);
    for (int j = 0; j <= pv; ++j)
        rawTaylorDers(dim, pu, block + j * (pu + 1) * dim, n, s, rows.get() + j * rowDersLen);
    for (int k = 0; k <= n; ++k) {
        for (int j = 0; j <= pv; ++j)
            for (int c = 0; c < dim; ++c)
                col.get()[j * dim + c] = rows.get()[j * rowDersLen + k * dim + c];
        rawTaylorDers(dim, pv, col.get(), n - k, t, colDers.get());
        for (int l = 0; l <= n - k; ++l)
            for (int c = 0; c < dim; ++c)
                out[dersIdx(n, k, l) * dim + c] = colDers.get()[l * dim + c];
    }
}

void patchCellDers(bool rat, const double* cell, int pu, int pv, int n, double s, double t, double hu, double hv,
                   double* out, double origin[3])
{
    if (!rat) {
        patchTaylorDers(3, cell, pu, pv, n, s, t, out);
        origin[0] = origin[1] = origin[2] = 0.0;
        return;
    }
    // The sums over the rows in u, then over their values in v; the
    // origin slot counts as zero.
    const int rowLen = (n + 1) * 4;
    double rows[(nurbsTaylorMaxDeg + 1) * (kMaxDer + 1) * 4];
    double row0[(nurbsTaylorMaxDeg + 1) * 4];
    std::memcpy(row0, cell, sizeof(double) * static_cast<size_t>((pu + 1) * 4));
    row0[0] = row0[1] = row0[2] = 0.0;
    for (int j = 0; j <= pv; ++j)
        bernDers(4, pu, j == 0 ? row0 : cell + j * (pu + 1) * 4, n, s, hu - s, rows + j * rowLen);
    double col[(nurbsTaylorMaxDeg + 1) * 4];
    double colDers[(kMaxDer + 1) * 4];
    for (int k = 0; k <= n; ++k) {
        for (int j = 0; j <= pv; ++j)
            for (int c = 0; c < 4; ++c)
                col[j * 4 + c] = rows[j * rowLen + k * 4 + c];
        bernDers(4, pv, col, n - k, t, hv - t, colDers);
        for (int l = 0; l <= n - k; ++l)
            for (int c = 0; c < 4; ++c)
                out[dersIdx(n, k, l) * 4 + c] = colDers[l * 4 + c];
    }
    for (int c = 0; c < 3; ++c)
        origin[c] = cell[c];
}

void gkCPntSpanPt(double* pts, double x, int p, const double* L, double pt[3])
{
    for (int r = 1; r <= p; ++r)
        for (int j = 0; j <= p - r; ++j) {
            double a0, a1;
            stableFractions(x, L[j + r - 1], L[j + p], a0, a1);
            blend<3>(pts + 3 * j, pts + 3 * (j + 1), a0, a1);
        }
    pt[0] = pts[0];
    pt[1] = pts[1];
    pt[2] = pts[2];
}

int gkCPntRatSpanPt(double x, int p, const double* L, const double* hpts, double pt[3], double& w)
{
    WorkBuf<kPts> buf((p + 1) * 4);
    double* h = buf.get();
    const bool lower = x - L[p - 1] < L[p] - x;
    for (int i = 0; i <= p; ++i)
        for (int c = 0; c < 4; ++c)
            h[i * 4 + c] = hpts[(lower ? i : p - i) * 4 + c];
    for (int r = 1; r <= p; ++r)
        for (int j = 0; j <= p - r; ++j) {
            double a0, a1;
            if (lower) {
                stableFractions(x, L[j + r - 1], L[j + p], a0, a1);
                blend<4>(h + 4 * j, h + 4 * (j + 1), a0, a1);
            } else {
                stableFractions(x, L[p - j - 1], L[2 * p - r - j], a0, a1);
                blend<4>(h + 4 * j, h + 4 * (j + 1), a1, a0);
            }
        }
    w = h[3];
    if (w == 0.0)
        return -1;
    for (int c = 0; c < 3; ++c)
        pt[c] = h[c] / w;
    return 0;
}
