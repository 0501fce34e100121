// Evaluation of NURBS surfaces: the Taylor form of patches with its cache,
// the direct patch kernels for high degrees, the surface's evaluation
// members, and the normal at degenerate points.
//
// Left and right partials (leftRightDers): the suffix R marks a partial
// taken from the piece on the upper side of the nearest knot line, L from
// the lower side. suR and suuR come from the right piece in u (left in v),
// svR and svvR from the right piece in v, suvRR from right in both, suvLR
// from left in u and right in v, suvRL from right in u and left in v; su,
// sv, suu, svv and suv from the left piece in both.
#include <cmath>
#include <limits>
#include <vector>

#include "kernel/base/aux_storage.h"
#include "kernel/base/knots.h"
#include "kernel/base/vect3d.h"
#include "kernel/nurbs/cpnt_srf.h"
#include "kernel/surfaces/srf_class_helpers.h"
#include "kernel/nurbs/nurbs_cache.h"
#include "kernel/nurbs/nurbs_eval.h"
#include "kernel/nurbs/nurbs_span.h"

namespace {

struct SrfMemo {
    const CPntSrfDat* rec = nullptr;
    int su = 0, sv = 0;
    double ulo = 0.0, uhi = 0.0, vlo = 0.0, vhi = 0.0;
    const double* block = nullptr;
};

SrfMemo memoSrf;

// The patch cells of a few surfaces by patch index, filled as the patches
// are met, so that evaluation at random on a surface of more patches than
// its cache slot holds, or on a handful of surfaces in turn, converts each
// patch once. A record is forgotten with its cache entry.
struct SrfPatchTable {
    const CPntSrfDat* rec = nullptr;
    int cell = 0;  // doubles per patch
    std::vector<double> table;
    std::vector<unsigned char> filled;
    // Power-form boxes of polynomial patches (lo, hi: 6 doubles a patch).
    std::vector<double> boxes;
    std::vector<unsigned char> boxFilled;
    void reset()
    {
        rec = nullptr;
        table.clear();
        filled.clear();
        boxes.clear();
        boxFilled.clear();
    }
};
constexpr int srfPatchTables = 8;
// Surfaces with more doubles of patch cells than this keep no table.
constexpr long srfPatchTableMax = 32768;
SrfPatchTable patchTables[srfPatchTables];
int nextPatchTable = 0;

SrfPatchTable* patchTableOf(const CPntSrfDat* rec)
{
    for (SrfPatchTable& t : patchTables)
        if (t.rec == rec)
            return &t;
    return nullptr;
}

void forgetPatchTable(const void* rec)
{
    for (SrfPatchTable& t : patchTables)
        if (t.rec == rec)
            t.reset();
}

inline void setVect(Vect3d* v, const double* c)
{
    v->x = c[0];
    v->y = c[1];
    v->z = c[2];
}

inline const EvSpan* entryOf(const List<EvSpan>& reg, const What* s)
{
    return reg.length() ? findEvSpanEntry(reg, s) : nullptr;
}

// Homogeneous (or plain) net of patch (su, sv): (pv + 1) rows of (pu + 1)
// points of dim doubles.
void gatherPatch(const CPntSrfDat* r, int su, int sv, double* out)
{
    const int pu = r->deg_u, pv = r->deg_v;
    const int dim = r->w ? 4 : 3;
    for (int j = 0; j <= pv; ++j)
        for (int i = 0; i <= pu; ++i) {
            const LtPt3d& P = r->pol(sv + j, su + i);
            double* q = out + (j * (pu + 1) + i) * dim;
            if (r->w) {
                const double w = (*r->w)(sv + j, su + i);
                q[0] = P.x * w;
                q[1] = P.y * w;
                q[2] = P.z * w;
                q[3] = w;
            } else {
                q[0] = P.x;
                q[1] = P.y;
                q[2] = P.z;
            }
        }
}

// The Cartesian partial table up to order n (3 doubles an entry) from a
// homogeneous (or plain) one; 0, or -1 where the weight vanishes.
int toCartesian(bool rat, int n, const double* A, double* S)
{
    if (rat)
        return ratSurfDers(n, A, S);
    const int cnt = (n + 1) * (n + 1) * 3;
    for (int i = 0; i < cnt; ++i)
        S[i] = A[i];
    return 0;
}

// Whether every entry of a partial table of order n is finite.
bool finiteTable(int n, const double* S)
{
    double check = 0.0;
    for (int k = 0; k <= n; ++k)
        for (int l = 0; l <= n - k; ++l)
            for (int c = 0; c < 3; ++c)
                check += S[dersIdx(n, k, l) * 3 + c];
    return check - check == 0.0;
}

inline int spanOf(double x, const Array<double>& k, int np, short deg)
{
    if (np == deg + 1)
        return 0;
    int s;
    double lo, hi;
    gkCPntFindSpan(x, k, np, deg, s, lo, hi);
    return s;
}

}  // namespace

// ---------------------------------------------------------------- patch Taylor form

void nurbsSpanForget(const CPntSrfDat* rec)
{
    if (memoSrf.rec == rec)
        memoSrf = SrfMemo();
    forgetPatchTable(rec);
    AuxSrfNurbsEval::instance().forgetKey(rec);
}

void nurbsSrfMemoForget(const Geom* rec)
{
    if (memoSrf.rec == rec)
        memoSrf = SrfMemo();
    forgetPatchTable(rec);
}

void CPntSrfDat::fillPatchTaylor(int su, int sv, double* block) const
{
    const int pu = deg_u, pv = deg_v;
    const int dim = w ? 4 : 3;
    double Q[(nurbsTaylorMaxDeg + 1) * 4];
    double R[(nurbsTaylorMaxDeg + 1) * 4];
    for (int j = 0; j <= pv; ++j) {
        for (int i = 0; i <= pu; ++i) {
            const LtPt3d& P = pol(sv + j, su + i);
            double* q = Q + i * dim;
            const double wt = w ? (*w)(sv + j, su + i) : 1.0;
            q[0] = P.x * (w ? wt : 1.0);
            q[1] = P.y * (w ? wt : 1.0);
            q[2] = P.z * (w ? wt : 1.0);
            if (w)
                q[3] = wt;
        }
        toTaylor(dim, knots_u.data(), pu, Q, su, block + j * (pu + 1) * dim);
    }
    for (int i = 0; i <= pu; ++i) {
        for (int j = 0; j <= pv; ++j)
            for (int c = 0; c < dim; ++c)
                Q[j * dim + c] = block[(j * (pu + 1) + i) * dim + c];
        toTaylor(dim, knots_v.data(), pv, Q, sv, R);
        for (int j = 0; j <= pv; ++j)
            for (int c = 0; c < dim; ++c)
                block[(j * (pu + 1) + i) * dim + c] = R[j * dim + c];
    }
}

namespace {

// Fills the cell of patch (su, sv) of r (see patchCellDers).
void fillPatchCell(const CPntSrfDat* r, int su, int sv, double* block)
{
    const int pu = r->deg_u, pv = r->deg_v;
    const double* KU = r->knots_u.data();
    const double* KV = r->knots_v.data();
    if (!r->w) {
        r->fillPatchTaylor(su, sv, block);
        return;
    }
    // A cell of NaN fails its evaluations.
    auto fail = [&] {
        for (int i = 0; i < (pu + 1) * (pv + 1) * 4; ++i)
            block[i] = std::numeric_limits<double>::quiet_NaN();
    };
    const double hu = KU[su + pu] - KU[su + pu - 1];
    const double hv = KV[sv + pv] - KV[sv + pv - 1];
    const double hp = std::pow(std::fabs(hu), pu) * std::pow(std::fabs(hv), pv);
    if (!(hp > 1e-280 && hp < 1e280))
        return fail();  // too short or too long for the powers
    // The homogeneous net relative to the patch's first control point,
    // to Bezier form in u row by row, then in v column by column.
    const LtPt3d& P0 = r->pol(sv, su);
    const double base[3] = {P0.x, P0.y, P0.z};
    double Q[(nurbsTaylorMaxDeg + 1) * 4];
    double R[(nurbsTaylorMaxDeg + 1) * 4];
    for (int j = 0; j <= pv; ++j) {
        for (int i = 0; i <= pu; ++i) {
            const LtPt3d& P = r->pol(sv + j, su + i);
            const double w = (*r->w)(sv + j, su + i);
            Q[i * 4] = (P.x - base[0]) * w;
            Q[i * 4 + 1] = (P.y - base[1]) * w;
            Q[i * 4 + 2] = (P.z - base[2]) * w;
            Q[i * 4 + 3] = w;
        }
        toBezier(4, KU, pu, Q, su, block + j * (pu + 1) * 4);
    }
    for (int i = 0; i <= pu; ++i) {
        for (int j = 0; j <= pv; ++j)
            for (int c = 0; c < 4; ++c)
                Q[j * 4 + c] = block[(j * (pu + 1) + i) * 4 + c];
        toBezier(4, KV, pv, Q, sv, R);
        for (int j = 0; j <= pv; ++j)
            for (int c = 0; c < 4; ++c)
                block[(j * (pu + 1) + i) * 4 + c] = R[j * 4 + c];
    }
    const double W0 = block[3];
    double d0[3] = {0.0, 0.0, 0.0};
    if (W0 != 0.0) {
        for (int c = 0; c < 3; ++c)
            d0[c] = block[c] / W0;
    } else if (block[0] != 0.0 || block[1] != 0.0 || block[2] != 0.0) {
        return fail();  // a corner at infinity: no origin to keep
    }
    double bv = 1.0;
    for (int j = 0; j <= pv; ++j) {
        if (j > 0)
            bv = bv * (pv - j + 1) / j;
        double bu = 1.0;
        for (int i = 0; i <= pu; ++i) {
            if (i > 0)
                bu = bu * (pu - i + 1) / i;
            double* a = block + (j * (pu + 1) + i) * 4;
            const double f = bu * bv;
            for (int c = 0; c < 3; ++c)
                a[c] = (i == 0 && j == 0) ? base[c] + d0[c] : f * (a[c] - a[3] * d0[c]);
            a[3] *= f;
        }
    }
}

}  // namespace

namespace {

// Horner's rule over P + 1 coefficients of 3 doubles (coefficient i at
// c + 3 i) at x, with the derivatives up to M: D[m] the m-th derivative.
template <int P, int M>
inline void hornerDers3(const double* c, double x, double (*D)[3])
{
    double H[M + 1][3];
    for (int k = 0; k < 3; ++k) {
        H[0][k] = c[P * 3 + k];
        for (int m = 1; m <= M; ++m)
            H[m][k] = 0.0;
    }
    for (int i = P - 1; i >= 0; --i) {
        for (int m = M; m >= 1; --m)
            for (int k = 0; k < 3; ++k)
                H[m][k] = H[m][k] * x + H[m - 1][k];
        for (int k = 0; k < 3; ++k)
            H[0][k] = H[0][k] * x + c[i * 3 + k];
    }
    double f = 1.0;
    for (int m = 0; m <= M; ++m) {
        f *= m > 1 ? m : 1;
        for (int k = 0; k < 3; ++k)
            D[m][k] = f * H[m][k];
    }
}

// The partials up to total order N (0 to 2) of a polynomial patch cell of
// degrees PU and PV at (s, t): each row by Horner's rule in s with its
// derivatives, then each order of the rows by Horner's rule in t. Writes
// pt, then Su and Sv (N >= 1), then Suu, Svv and Suv (N = 2); -1 when a
// result is not finite.
template <int PU, int PV, int N>
struct PolyPatch {
    static int run(const double* c, double s, double t, double* pt, double* Su, double* Sv, double* Suu, double* Svv,
                   double* Suv)
    {
        double R[N + 1][PV + 1][3];  // R[m][j]: derivative m in s of row j
        for (int j = 0; j <= PV; ++j) {
            double D[N + 1][3];
            hornerDers3<PU, N>(c + j * (PU + 1) * 3, s, D);
            for (int m = 0; m <= N; ++m)
                for (int k = 0; k < 3; ++k)
                    R[m][j][k] = D[m][k];
        }
        double S[N + 1][N + 1][3];  // S[m][l]: derivative m in s, l in t
        for (int m = 0; m <= N; ++m) {
            double D[N + 1][3];
            // Order N - m in t (N is at most 2).
            if (m == 0)
                hornerDers3<PV, N>(R[m][0], t, D);
            else if (m == 1)
                hornerDers3<PV, (N >= 1 ? N - 1 : 0)>(R[m][0], t, D);
            else
                hornerDers3<PV, 0>(R[m][0], t, D);
            for (int l = 0; l <= N - m; ++l)
                for (int k = 0; k < 3; ++k)
                    S[m][l][k] = D[l][k];
        }
        double check = 0.0;
        for (int k = 0; k < 3; ++k) {
            pt[k] = S[0][0][k];
            check += pt[k];
            if constexpr (N >= 1) {
                Su[k] = S[1][0][k];
                Sv[k] = S[0][1][k];
                check += Su[k] + Sv[k];
            }
            if constexpr (N >= 2) {
                Suu[k] = S[2][0][k];
                Svv[k] = S[0][2][k];
                Suv[k] = S[1][1][k];
                check += Suu[k] + Svv[k] + Suv[k];
            }
        }
        return check - check == 0.0 ? 0 : -1;
    }
};

// The same for a rational patch cell (see patchCellDers): each row
// sum_i a_i s^i r^(PU - i), r = hu - s, then the rows' sums in t with
// rv = hv - t, each Horner step differentiated as the order asks; the
// Cartesian point and partials from the homogeneous ones, the point taken
// back to the cell's origin. -1 when the weight vanishes or a result is not
// finite.
template <int PU, int PV, int N>
struct RatPatch {
    static int run(const double* c, double s, double t, double hu, double hv, double* pt, double* Su, double* Sv)
    {
        const double r = hu - s, rv = hv - t;
        double Ru[PU + 1], Rv[PV + 1];
        Ru[0] = Rv[0] = 1.0;
        for (int e = 1; e <= PU; ++e)
            Ru[e] = Ru[e - 1] * r;
        for (int e = 1; e <= PV; ++e)
            Rv[e] = Rv[e - 1] * rv;
        double G[PV + 1][4], Gs[PV + 1][4];
        for (int j = 0; j <= PV; ++j) {
            const double* row = c + j * (PU + 1) * 4;
            for (int k = 0; k < 4; ++k) {
                G[j][k] = row[PU * 4 + k];
                Gs[j][k] = 0.0;
            }
            for (int i = PU - 1; i >= 0; --i) {
                const int e = PU - i;
                for (int k = 0; k < 4; ++k) {
                    // The origin slot of the first coefficient counts as zero.
                    const double a = (j == 0 && i == 0 && k < 3) ? 0.0 : row[i * 4 + k];
                    if constexpr (N >= 1)
                        Gs[j][k] = Gs[j][k] * s + G[j][k] - e * a * Ru[e - 1];
                    G[j][k] = G[j][k] * s + a * Ru[e];
                }
            }
        }
        double H[4], Hu[4], Hv[4];
        for (int k = 0; k < 4; ++k) {
            H[k] = G[PV][k];
            Hu[k] = Gs[PV][k];
            Hv[k] = 0.0;
        }
        for (int j = PV - 1; j >= 0; --j) {
            const int e = PV - j;
            for (int k = 0; k < 4; ++k) {
                if constexpr (N >= 1) {
                    Hv[k] = Hv[k] * t + H[k] - e * G[j][k] * Rv[e - 1];
                    Hu[k] = Hu[k] * t + Gs[j][k] * Rv[e];
                }
                H[k] = H[k] * t + G[j][k] * Rv[e];
            }
        }
        const double W = H[3];
        if (W == 0.0)
            return -1;
        const double iw = 1.0 / W;
        double check = 0.0;
        for (int k = 0; k < 3; ++k) {
            const double q = H[k] * iw;
            pt[k] = q + c[k];
            check += pt[k];
            if constexpr (N >= 1) {
                Su[k] = (Hu[k] - Hu[3] * q) * iw;
                Sv[k] = (Hv[k] - Hv[3] * q) * iw;
                check += Su[k] + Sv[k];
            }
        }
        return check - check == 0.0 ? 0 : -1;
    }
};

using RatPatchFn = int (*)(const double*, double, double, double, double, double*, double*, double*);
using PolyPatchFn = int (*)(const double*, double, double, double*, double*, double*, double*, double*, double*);

// The fixed-degree kernel K of degrees 1 to 3 in each direction for total
// order N; null above.
template <template <int, int, int> class K, int N, class Fn>
Fn patchKernel(int pu, int pv)
{
    static constexpr Fn table[3][3] = {{K<1, 1, N>::run, K<1, 2, N>::run, K<1, 3, N>::run},
                                       {K<2, 1, N>::run, K<2, 2, N>::run, K<2, 3, N>::run},
                                       {K<3, 1, N>::run, K<3, 2, N>::run, K<3, 3, N>::run}};
    return pu >= 1 && pu <= 3 && pv >= 1 && pv <= 3 ? table[pu - 1][pv - 1] : nullptr;
}

}  // namespace

const double* CPntSrfDat::patchTaylor(double u, double v, const EvSpan* eu, const EvSpan* ev, double& ulo,
                                      double& vlo) const
{
    AuxSrfNurbsEval& cache = AuxSrfNurbsEval::instance();
    SrfMemo& m = memoSrf;
    const double wu = eu ? eu->t : u;
    const double wv = ev ? ev->t : v;
    const int npu = pol.ncols, npv = pol.nrows;
    int slot;
    const double* block = nullptr;
    if (cache.lookUp(this, slot)) {
        const bool inU = m.rec == this && m.ulo <= wu && wu <= m.uhi;
        const bool inV = m.rec == this && m.vlo <= wv && wv <= m.vhi;
        if (inU && inV) {
            ulo = m.ulo;
            vlo = m.vlo;
            return m.block;
        }
        if (!inU && !nurbsInteriorSpan(knots_u, npu, deg_u, wu, m.su, m.ulo, m.uhi))
            gkCPntFindSpan(wu, knots_u, npu, deg_u, m.su, m.ulo, m.uhi);
        if (!inV && !nurbsInteriorSpan(knots_v, npv, deg_v, wv, m.sv, m.vlo, m.vhi))
            gkCPntFindSpan(wv, knots_v, npv, deg_v, m.sv, m.vlo, m.vhi);
        m.rec = this;
        int e;
        if (cache.findArc(slot, m.su * npv + m.sv, e))
            block = cache.arcStorage(slot, e);
    } else {
        gkCPntFindSpan(wu, knots_u, npu, deg_u, m.su, m.ulo, m.uhi);
        gkCPntFindSpan(wv, knots_v, npv, deg_v, m.sv, m.vlo, m.vhi);
        slot = cache.insert(this);
        m.rec = this;
    }
    ulo = m.ulo;
    vlo = m.vlo;
    // A patch met before is in the surface's table.
    const long key = static_cast<long>(m.su) * npv + m.sv;
    SrfPatchTable* tab = patchTableOf(this);
    if (tab && key >= 0 && key < static_cast<long>(tab->filled.size()) && tab->filled[key]) {
        m.block = tab->table.data() + key * tab->cell;
        return m.block;
    }
    if (!block) {
        const int e = cache.addArc(slot, m.su * npv + m.sv);
        double* b = cache.arcStorage(slot, e);
        fillPatchCell(this, m.su, m.sv, b);
        block = b;
    }
    m.block = block;
    const int cell = AuxSrfNurbsEval::cellSize(deg_u, deg_v, w != nullptr);
    const long patches = static_cast<long>(npu) * npv;
    if (!tab && patches * cell <= srfPatchTableMax) {
        tab = patchTables + nextPatchTable;
        nextPatchTable = (nextPatchTable + 1) % srfPatchTables;
        tab->reset();
        tab->rec = this;
        tab->cell = cell;
        tab->table.assign(static_cast<size_t>(patches * cell), 0.0);
        tab->filled.assign(static_cast<size_t>(patches), 0);
    }
    if (tab && key >= 0 && key < patches) {
        double* dst = tab->table.data() + key * cell;
        for (int i = 0; i < cell; ++i)
            dst[i] = block[i];
        tab->filled[key] = 1;
        m.block = dst;
    }
    return m.block;
}

bool CPntSrfDat::patchPowerBox(int su, int sv, double lo[3], double hi[3]) const
{
    const int pu = deg_u, pv = deg_v;
    const int npu = pol.ncols, npv = pol.nrows;
    if (w || pu > nurbsTaylorMaxDeg || pv > nurbsTaylorMaxDeg || su < 0 || sv < 0 || su > npu - pu - 1 ||
        sv > npv - pv - 1)
        return false;
    const long key = static_cast<long>(su) * npv + sv;
    if (SrfPatchTable* tab = patchTableOf(this);
        tab && key < static_cast<long>(tab->boxFilled.size()) && tab->boxFilled[key]) {
        const double* b = tab->boxes.data() + key * 6;
        for (int e = 0; e < 3; ++e) {
            lo[e] = b[e];
            hi[e] = b[3 + e];
        }
        return true;
    }
    const double u0 = knots_u[su + pu - 1], u1 = knots_u[su + pu];
    const double v0 = knots_v[sv + pv - 1], v1 = knots_v[sv + pv];
    double ulo, vlo;
    const double* blk = patchTaylor(0.5 * (u0 + u1), 0.5 * (v0 + v1), nullptr, nullptr, ulo, vlo);
    const double hu = u1 - u0, hv = v1 - v0;
    for (int e = 0; e < 3; ++e)
        lo[e] = hi[e] = blk[e];
    double pvj = 1.0;
    for (int j = 0; j <= pv; ++j, pvj *= hv) {
        double f = pvj;
        for (int i = 0; i <= pu; ++i, f *= hu) {
            if (i == 0 && j == 0)
                continue;
            const double* c = blk + (j * (pu + 1) + i) * 3;
            for (int e = 0; e < 3; ++e) {
                const double t = c[e] * f;
                (t < 0.0 ? lo[e] : hi[e]) += t;
            }
        }
    }
    // The table exists once the patch cell was fetched (unless the surface
    // is too large for one).
    if (SrfPatchTable* tab = patchTableOf(this)) {
        const size_t patches = tab->filled.size();
        if (tab->boxFilled.size() != patches) {
            tab->boxes.assign(patches * 6, 0.0);
            tab->boxFilled.assign(patches, 0);
        }
        if (key < static_cast<long>(patches)) {
            double* b = tab->boxes.data() + key * 6;
            for (int e = 0; e < 3; ++e) {
                b[e] = lo[e];
                b[3 + e] = hi[e];
            }
            tab->boxFilled[key] = 1;
        }
    }
    return true;
}

int CPntSrfDat::evalPatchTaylor(const double* block, double s, double t, double pt[3], double Su[3], double Sv[3],
                                double Suu[3], double Svv[3], double Suv[3], int order) const
{
    const int n = order >= 4 ? 2 : (order >= 3 ? 1 : 0);
    const bool rat = w != nullptr;
    if (!rat)
        if (const PolyPatchFn f = n == 0   ? patchKernel<PolyPatch, 0, PolyPatchFn>(deg_u, deg_v)
                                  : n == 1 ? patchKernel<PolyPatch, 1, PolyPatchFn>(deg_u, deg_v)
                                           : patchKernel<PolyPatch, 2, PolyPatchFn>(deg_u, deg_v))
            return f(block, s, t, pt, Su, Sv, Suu, Svv, Suv);
    if (rat && n <= 1)
        if (const RatPatchFn f = n ? patchKernel<RatPatch, 1, RatPatchFn>(deg_u, deg_v)
                                   : patchKernel<RatPatch, 0, RatPatchFn>(deg_u, deg_v))
            return f(block, s, t, memoSrf.uhi - memoSrf.ulo, memoSrf.vhi - memoSrf.vlo, pt, Su, Sv);
    double A[9 * 4], S[9 * 3], O[3];
    // The memo describes the block fetched last, the one given.
    patchCellDers(rat, block, deg_u, deg_v, n, s, t, memoSrf.uhi - memoSrf.ulo, memoSrf.vhi - memoSrf.vlo, A, O);
    if (toCartesian(rat, n, A, S) != 0)
        return -1;
    for (int c = 0; c < 3; ++c)
        S[c] += O[c];
    if (!finiteTable(n, S))
        return -1;
    for (int c = 0; c < 3; ++c)
        pt[c] = S[dersIdx(n, 0, 0) * 3 + c];
    if (n >= 1)
        for (int c = 0; c < 3; ++c) {
            Su[c] = S[dersIdx(n, 1, 0) * 3 + c];
            Sv[c] = S[dersIdx(n, 0, 1) * 3 + c];
        }
    if (n >= 2)
        for (int c = 0; c < 3; ++c) {
            Suu[c] = S[dersIdx(n, 2, 0) * 3 + c];
            Svv[c] = S[dersIdx(n, 0, 2) * 3 + c];
            Suv[c] = S[dersIdx(n, 1, 1) * 3 + c];
        }
    return 0;
}

int CPntSrfDat::evalPatchDirect(double u, double v, int su, int sv, double pt[3], double Su[3], double Sv[3],
                                double Suu[3], double Svv[3], double* Suv, int order) const
{
    // Both routes of the direct evaluation agree to rounding; the tensor
    // route serves them all here.
    const int n = order >= 4 ? 2 : (order >= 3 ? 1 : 0);
    const bool rat = w != nullptr;
    const int dim = rat ? 4 : 3;
    std::vector<double> net(static_cast<size_t>((deg_u + 1) * (deg_v + 1) * dim));
    gatherPatch(this, su, sv, net.data());
    double A[9 * 4], S[9 * 3];
    patchDersDirect(dim, net.data(), deg_u, deg_v, knots_u.data() + su, knots_v.data() + sv, n, u, v, A);
    if (toCartesian(rat, n, A, S) != 0 || !finiteTable(n, S))
        return -1;
    for (int c = 0; c < 3; ++c)
        pt[c] = S[c];
    if (n >= 1)
        for (int c = 0; c < 3; ++c) {
            Su[c] = S[dersIdx(n, 1, 0) * 3 + c];
            Sv[c] = S[dersIdx(n, 0, 1) * 3 + c];
        }
    if (n >= 2)
        for (int c = 0; c < 3; ++c) {
            Suu[c] = S[dersIdx(n, 2, 0) * 3 + c];
            Svv[c] = S[dersIdx(n, 0, 2) * 3 + c];
            if (Suv)
                Suv[c] = S[dersIdx(n, 1, 1) * 3 + c];
        }
    return 0;
}

// ---------------------------------------------------------------- surface members

Status CPntSrf::setUEvSpan(double u) const { return gkSetEvSpan(gkEvSpansU(), u, this); }
Status CPntSrf::setVEvSpan(double v) const { return gkSetEvSpan(gkEvSpansV(), v, this); }
void CPntSrf::unsetUEvSpan() const { gkUnsetEvSpan(gkEvSpansU(), this); }
void CPntSrf::unsetVEvSpan() const { gkUnsetEvSpan(gkEvSpansV(), this); }

void CPntSrf::hasApproxDers(int* const flags) const
{
    for (int i = 0; i < 11; ++i)
        flags[i] = 0;
}

namespace {

// Su or Sv (bit 0, bit 1) vanishing. Each partial is measured as the
// length it sweeps over the parameter extent (du, dv) and is null when that
// is a tiny part of the other's, or lies below the rounding floor of
// coordinates of size scale (0: no floor). No absolute threshold: a small
// surface, or one with a short parameter range, keeps its partials.
int derNull(const Vect3d& a, const Vect3d& b, double du, double dv, double scale)
{
    // Compared squared: no roots on the path of every normal.
    const double la = (a.x * a.x + a.y * a.y + a.z * a.z) * (du * du);
    const double lb = (b.x * b.x + b.y * b.y + b.z * b.z) * (dv * dv);
    const double m = std::fmax(la, lb);
    if (!(m > 0.0))
        return 3;
    // (2^-30)^2 of the larger, (2^-40)^2 of the coordinates' size squared.
    const double tol = std::fmax(m * 8.673617379884035e-19, scale * scale * 8.271806125530277e-25);
    return (la <= tol ? 1 : 0) | (lb <= tol ? 2 : 0);
}

// The unit normal a x b, unless the two are parallel relative to their
// own lengths.
bool unitCross(const Vect3d& a, const Vect3d& b, Vers3d& n)
{
    const double cx = a.y * b.z - a.z * b.y, cy = a.z * b.x - a.x * b.z, cz = a.x * b.y - a.y * b.x;
    const double c2 = cx * cx + cy * cy + cz * cz;
    const double a2 = a.x * a.x + a.y * a.y + a.z * a.z, b2 = b.x * b.x + b.y * b.y + b.z * b.z;
    if (!(c2 > 8.673617379884035e-19 * a2 * b2) || !std::isfinite(c2))
        return false;
    const double len = std::sqrt(c2);
    n = Vers3d(cx / len, cy / len, cz / len);
    return true;
}

}  // namespace

Status CPntSrf::evalCore(const Pt2d& uv, Pt3d* p, Vers3d* n, Vect3d* su, Vect3d* sv, Vect3d* suu, Vect3d* svv,
                         Vect3d* suv) const
{
    const CPntSrfDat* r = dataP;
    if (!r || !r->evaluable() || !std::isfinite(uv.x) || !std::isfinite(uv.y))
        return stFailure;
    const int order = (suu || svv || suv) ? 4 : ((su || sv || n) ? 3 : 0);
    double P[3], U[3] = {0, 0, 0}, V[3] = {0, 0, 0}, UU[3], VV[3], UV[3];
    const EvSpan* eu = entryOf(gkEvSpansU(), this);
    const EvSpan* ev = entryOf(gkEvSpansV(), this);
    int bad;
    if (r->deg_u <= nurbsTaylorMaxDeg && r->deg_v <= nurbsTaylorMaxDeg) {
        double ulo, vlo;
        const double* blk = r->patchTaylor(uv.x, uv.y, eu, ev, ulo, vlo);
        bad = r->evalPatchTaylor(blk, uv.x - ulo, uv.y - vlo, P, U, V, UU, VV, UV, order);
    } else {
        const int s = spanOf(eu ? eu->t : uv.x, r->knots_u, r->pol.ncols, r->deg_u);
        const int t = spanOf(ev ? ev->t : uv.y, r->knots_v, r->pol.nrows, r->deg_v);
        bad = r->evalPatchDirect(uv.x, uv.y, s, t, P, U, V, UU, VV, suv ? UV : nullptr, order);
    }
    if (bad)
        return stBadWeights;
    if (p) {
        p->x = P[0];
        p->y = P[1];
        p->z = P[2];
        p->error(errorP);
    }
    Vect3d Su(U[0], U[1], U[2]), Sv(V[0], V[1], V[2]);
    if (order >= 4) {
        if (suu)
            setVect(suu, UU);
        if (svv)
            setVect(svv, VV);
        if (suv)
            setVect(suv, UV);
    }
    Status st = stOk;
    if (n) {
        // The record's parameter extents: the domain without virtual calls.
        const double du = r->knots_u[r->knots_u.length() - 1] - r->knots_u[0];
        const double dv = r->knots_v[r->knots_v.length() - 1] - r->knots_v[0];
        const double scale = std::fmax(std::fabs(P[0]), std::fmax(std::fabs(P[1]), std::fabs(P[2])));
        const int d = derNull(Su, Sv, du, dv, scale);
        if (d & 1)
            Su.zero();
        if (d & 2)
            Sv.zero();
        if (!d && unitCross(Su, Sv, *n))
            flipNormalBeyondDegenSide(*this, uv, *n);
        else
            st = srfUnitNormal(*this, uv, Su, Sv, *n);
    }
    if (su)
        *su = Su;
    if (sv)
        *sv = Sv;
    return st;
}

Status CPntSrf::evalPtDers(const Pt2d& uv, Pt3d& pt, Vect3d* d1, Vect3d* d2, Vect3d* d3, Vect3d* d4) const
{
    const CPntSrfDat* r = dataP;
    if (!r || !r->evaluable() || !std::isfinite(uv.x) || !std::isfinite(uv.y))
        return stFailure;
    const int n = d4 ? 4 : 3;
    const bool rat = r->w != nullptr;
    const int dim = rat ? 4 : 3;
    double A[25 * 4], S[25 * 3], O[3] = {0.0, 0.0, 0.0};
    const EvSpan* eu = entryOf(gkEvSpansU(), this);
    const EvSpan* ev = entryOf(gkEvSpansV(), this);
    if (r->deg_u <= nurbsTaylorMaxDeg && r->deg_v <= nurbsTaylorMaxDeg) {
        double ulo, vlo;
        const double* blk = r->patchTaylor(uv.x, uv.y, eu, ev, ulo, vlo);
        patchCellDers(rat, blk, r->deg_u, r->deg_v, n, uv.x - ulo, uv.y - vlo, memoSrf.uhi - memoSrf.ulo,
                      memoSrf.vhi - memoSrf.vlo, A, O);
    } else {
        const int s = spanOf(eu ? eu->t : uv.x, r->knots_u, r->pol.ncols, r->deg_u);
        const int t = spanOf(ev ? ev->t : uv.y, r->knots_v, r->pol.nrows, r->deg_v);
        std::vector<double> net(static_cast<size_t>((r->deg_u + 1) * (r->deg_v + 1) * dim));
        gatherPatch(r, s, t, net.data());
        patchDersDirect(dim, net.data(), r->deg_u, r->deg_v, r->knots_u.data() + s, r->knots_v.data() + t, n, uv.x,
                        uv.y, A);
    }
    if (toCartesian(rat, n, A, S) != 0)
        return stBadWeights;
    for (int c = 0; c < 3; ++c)
        S[c] += O[c];
    if (!finiteTable(n, S))
        return stFailure;
    pt.x = S[0];
    pt.y = S[1];
    pt.z = S[2];
    pt.error(errorP);
    Vect3d* outs[4] = {d1, d2, d3, d4};
    for (int k = 1; k <= n; ++k) {
        if (!outs[k - 1])
            continue;
        // Order k, v order increasing: S(k, 0), S(k - 1, 1), ..., S(0, k).
        for (int l = 0; l <= k; ++l)
            setVect(&outs[k - 1][l], S + dersIdx(n, k - l, l) * 3);
    }
    return stOk;
}

Status CPntSrf::leftRightDers(const Pt2d& uv, Vect3d& su, Vect3d& sv, Vect3d& suu, Vect3d& svv, Vect3d& suv,
                              Vect3d* suR, Vect3d* svR, Vect3d* suuR, Vect3d* svvR, Vect3d* suvRR, Vect3d* suvLR,
                              Vect3d* suvRL, Pt3d* pt) const
{
    const CPntSrfDat* r = dataP;
    if (!r || !r->evaluable() || !std::isfinite(uv.x) || !std::isfinite(uv.y))
        return stFailure;
    const Array<double>& KU = r->knots_u;
    const Array<double>& KV = r->knots_v;
    int lu, ru, lv, rv;
    if (suR)
        gkCPntNearJointSpans(r->deg_u, KU, uv.x, lu, ru);
    else
        lu = ru = spanOf(uv.x, KU, r->pol.ncols, r->deg_u);
    if (svR)
        gkCPntNearJointSpans(r->deg_v, KV, uv.y, lv, rv);
    else
        lv = rv = spanOf(uv.y, KV, r->pol.nrows, r->deg_v);
    const bool taylor = r->deg_u <= nurbsTaylorMaxDeg && r->deg_v <= nurbsTaylorMaxDeg;
    auto mid = [](const Array<double>& K, int deg, int s) { return 0.5 * (K[s + deg - 1] + K[s + deg]); };
    int bad = 0;
    double P[3], U[3], V[3], UU[3], VV[3], UV[3];
    auto evalPatch = [&](int s, int t) {
        if (taylor) {
            EvSpan eu, ev;
            eu.t = suR ? mid(KU, r->deg_u, s) : uv.x;
            ev.t = svR ? mid(KV, r->deg_v, t) : uv.y;
            double ulo, vlo;
            const double* blk = r->patchTaylor(uv.x, uv.y, &eu, &ev, ulo, vlo);
            bad |= r->evalPatchTaylor(blk, uv.x - ulo, uv.y - vlo, P, U, V, UU, VV, UV, 4);
        } else {
            bad |= r->evalPatchDirect(uv.x, uv.y, s, t, P, U, V, UU, VV, UV, 4);
        }
    };
    evalPatch(lu, lv);
    setVect(&su, U);
    setVect(&sv, V);
    setVect(&suu, UU);
    setVect(&svv, VV);
    setVect(&suv, UV);
    if (suR) {
        evalPatch(ru, lv);
        setVect(suR, U);
        if (suuR)
            setVect(suuR, UU);
        if (suvRL)
            setVect(suvRL, UV);
    }
    if (svR) {
        evalPatch(lu, rv);
        setVect(svR, V);
        if (svvR)
            setVect(svvR, VV);
        if (suvLR)
            setVect(suvLR, UV);
    }
    if (suR && svR) {
        evalPatch(ru, rv);
        if (suvRR)
            setVect(suvRR, UV);
    }
    if (pt) {
        pt->x = P[0];
        pt->y = P[1];
        pt->z = P[2];
        pt->error(errorP);
    }
    return bad ? stBadWeights : stOk;
}

