// Degree elevation of NURBS curves and surface directions.
#include "kernel/nurbs/degree_elev.h"

#include <vector>

#include "kernel/base/aux_storage.h"
#include "kernel/base/knots.h"
#include "kernel/base/pt2d.h"
#include "kernel/base/pt3d.h"
#include "kernel/nurbs/cpnt_cv3d.h"
#include "kernel/nurbs/cpnt_cv_dat.h"
#include "kernel/nurbs/cpnt_srf_dat.h"
#include "kernel/nurbs/nurbs_span.h"

namespace {

// Blossom of degree p of the piece of the curve on the full-vector span k
// (F[k] <= x < F[k + 1]) at the p arguments a (dim doubles a point).
void blossom(int dim, int p, const std::vector<double>& F, const double* P, int k, const double* a, double* out)
{
    std::vector<double> d(static_cast<size_t>((p + 1) * dim));
    for (int j = 0; j <= p; ++j)
        for (int c = 0; c < dim; ++c)
            d[j * dim + c] = P[(k - p + j) * dim + c];
    for (int r = 1; r <= p; ++r)
        for (int j = p; j >= r; --j) {
            const int i = k - p + j;  // the knot index of this point
            const double den = F[i + p + 1 - r] - F[i];
            const double al = den != 0.0 ? (a[r - 1] - F[i]) / den : 0.0;
            for (int c = 0; c < dim; ++c)
                d[j * dim + c] = (1.0 - al) * d[(j - 1) * dim + c] + al * d[j * dim + c];
        }
    for (int c = 0; c < dim; ++c)
        out[c] = d[p * dim + c];
}

// Elevates a polygon of np points of dim doubles with compact knots of
// degree p; returns the new compact knots and points.
void elevate(int dim, int p, const Array<double>& knots, const std::vector<double>& P, Array<double>& outKnots,
             std::vector<double>& Q)
{
    const int nk = knots.length();
    const int np = nk - p + 1;
    std::vector<double> F;  // full vector
    F.push_back(knots[0]);
    for (int i = 0; i < nk; ++i)
        F.push_back(knots[i]);
    F.push_back(knots[nk - 1]);
    // New full vector: every run one longer.
    std::vector<double> T;
    for (size_t i = 0; i < F.size();) {
        size_t j = i;
        while (j < F.size() && F[j] == F[i])
            ++j;
        for (size_t m = i; m <= j; ++m)
            T.push_back(F[i]);
        i = j;
    }
    const int q = p + 1;
    const int nq = static_cast<int>(T.size()) - q - 1;
    Q.assign(static_cast<size_t>(nq * dim), 0.0);
    std::vector<double> args(static_cast<size_t>(p > 0 ? p : 1));
    std::vector<double> b(static_cast<size_t>(dim));
    const int last = static_cast<int>(F.size()) - 1;
    for (int i = 0; i < nq; ++i) {
        const double lo = T[i + 1], hi = T[i + q];
        // A non-empty span of the old curve inside [lo, hi].
        const double x = 0.5 * (lo + hi);
        int k = p;
        while (k + 1 < last - p && F[k + 1] <= x)
            ++k;
        while (k > p && F[k] == F[k + 1])
            --k;
        for (int c = 0; c < dim; ++c)
            Q[i * dim + c] = 0.0;
        for (int m = 0; m < q; ++m) {
            int n = 0;
            for (int j = 0; j < q; ++j)
                if (j != m)
                    args[n++] = T[i + 1 + j];
            blossom(dim, p, F, P.data(), k, args.data(), b.data());
            for (int c = 0; c < dim; ++c)
                Q[i * dim + c] += b[c];
        }
        for (int c = 0; c < dim; ++c)
            Q[i * dim + c] /= q;
    }
    outKnots.resize(static_cast<int>(T.size()) - 2);
    for (int i = 0; i < outKnots.length(); ++i)
        outKnots[i] = T[i + 1];
    (void)np;
}

}  // namespace

void gkCPntElevDeg(int p, Array<double>& knots, Array<LtPt4d>& pts)
{
    std::vector<double> P(static_cast<size_t>(pts.length()) * 4);
    for (int i = 0; i < pts.length(); ++i) {
        P[4 * i] = pts[i].x;
        P[4 * i + 1] = pts[i].y;
        P[4 * i + 2] = pts[i].z;
        P[4 * i + 3] = pts[i].w;
    }
    Array<double> k2;
    std::vector<double> Q;
    elevate(4, p, knots, P, k2, Q);
    const int n = static_cast<int>(Q.size() / 4);
    pts.resize(n);
    for (int i = 0; i < n; ++i)
        pts[i] = LtPt4d(Q[4 * i], Q[4 * i + 1], Q[4 * i + 2], Q[4 * i + 3]);
    knots = k2;
}

void gkCPntSetFromHom(const Array<LtPt4d>& hom, Array<LtPt3d>& pts, Array<double>* w)
{
    for (int i = 0; i < hom.length(); ++i) {
        const LtPt4d& h = hom[i];
        pts[i] = LtPt3d(h.x / h.w, h.y / h.w, h.z / h.w);
        if (w)
            (*w)[i] = h.w;
    }
}

void gkCPntEnhDeg(CPntCvDat3d& r)
{
    nurbsSpanForget(&r);
    Array<LtPt4d>* h = r.homCtrlPts();
    gkCPntElevDeg(r.deg, r.knots, *h);
    r.pol.resize(h->length());
    if (r.w)
        r.w->resize(h->length());
    gkCPntSetFromHom(*h, r.pol, r.w);
    delete h;
    ++r.deg;
}

void gkCPntEnhDeg(CPntCvDat2d& r)
{
    nurbsSpanForget(&r);
    const int np = r.pol.length();
    std::vector<double> P(static_cast<size_t>(np) * 3);
    for (int i = 0; i < np; ++i) {
        const double w = r.w ? (*r.w)[i] : 1.0;
        P[3 * i] = r.pol[i].x * w;
        P[3 * i + 1] = r.pol[i].y * w;
        P[3 * i + 2] = w;
    }
    Array<double> k2;
    std::vector<double> Q;
    elevate(3, r.deg, r.knots, P, k2, Q);
    const int n = static_cast<int>(Q.size() / 3);
    r.pol.resize(n);
    if (r.w)
        r.w->resize(n);
    for (int i = 0; i < n; ++i) {
        r.pol[i] = LtPt2d(Q[3 * i] / Q[3 * i + 2], Q[3 * i + 1] / Q[3 * i + 2]);
        if (r.w)
            (*r.w)[i] = Q[3 * i + 2];
    }
    r.knots = k2;
    ++r.deg;
}

void gkCPntEnhDeg(CPntCv3d& cv)
{
    AuxStorage_removeAll(&cv);
    gkCPntEnhDeg(*const_cast<CPntCvDat3d*>(cv.data()));
}

void CPntSrfDat::enhDegU()
{
    nurbsSpanForget(this);
    const int rows = pol.nrows, cols = pol.ncols;
    Array<double> k2;
    BiArray<LtPt3d> net;
    BiArray<double>* wt = nullptr;
    for (int i = 0; i < rows; ++i) {
        std::vector<double> P(static_cast<size_t>(cols) * 4);
        for (int j = 0; j < cols; ++j) {
            const double ww = w ? (*w)(i, j) : 1.0;
            P[4 * j] = pol(i, j).x * ww;
            P[4 * j + 1] = pol(i, j).y * ww;
            P[4 * j + 2] = pol(i, j).z * ww;
            P[4 * j + 3] = ww;
        }
        std::vector<double> Q;
        elevate(4, deg_u, knots_u, P, k2, Q);
        const int n = static_cast<int>(Q.size() / 4);
        if (i == 0) {
            net.resize(rows, n);
            if (w)
                wt = new BiArray<double>(rows, n);
        }
        for (int j = 0; j < n; ++j) {
            const double ww = Q[4 * j + 3];
            net(i, j) = LtPt3d(Q[4 * j] / ww, Q[4 * j + 1] / ww, Q[4 * j + 2] / ww);
            if (wt)
                (*wt)(i, j) = ww;
        }
    }
    pol = net;
    if (w) {
        delete w;
        w = wt;
    }
    knots_u = k2;
    ++deg_u;
}

void CPntSrfDat::enhDegV()
{
    exchangeUV();
    enhDegU();
    exchangeUV();
}
