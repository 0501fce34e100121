// Taylor form of NURBS spans and patches, and the fetch protocol over the
// evaluation caches.
#include "kernel/nurbs/nurbs_span.h"

#include <cmath>
#include <limits>

#include "containers/array.h"
#include "kernel/base/knots.h"
#include "kernel/nurbs/cpnt_cv_dat.h"
#include "kernel/nurbs/nurbs_cache.h"
#include "kernel/nurbs/nurbs_eval.h"

// ------------------------------------------------------ evaluation spans

List<EvSpan>& gkEvSpans3d()
{
    static List<EvSpan> l(8);
    return l;
}
List<EvSpan>& gkEvSpans2d()
{
    static List<EvSpan> l(8);
    return l;
}
List<EvSpan>& gkEvSpansU()
{
    static List<EvSpan> l(8);
    return l;
}
List<EvSpan>& gkEvSpansV()
{
    static List<EvSpan> l(8);
    return l;
}

const EvSpan* findEvSpanEntry(const List<EvSpan>& list, const What* obj)
{
    for (int i = list.length() - 1; i >= 0; --i)
        if (list[i].obj == obj)
            return &list[i];
    return nullptr;
}

Status gkSetEvSpan(List<EvSpan>& list, double t, const What* obj)
{
    if (findEvSpanEntry(list, obj))
        return stSingular;
    EvSpan e;
    e.t = t;
    e.obj = obj;
    list.append(e);
    return stOk;
}

void gkUnsetEvSpan(List<EvSpan>& list, const What* obj)
{
    for (int i = list.length() - 1; i >= 0; --i)
        if (list[i].obj == obj) {
            list.removeAt(i);
            return;
        }
}

// ------------------------------------------------------ Taylor conversion

namespace {

// Room for the points of a span of degree up to nurbsTaylorMaxDeg, four
// doubles a point; the conversion is only run below degree 10.
constexpr int kSpanPts = (nurbsTaylorMaxDeg + 1) * 4;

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

template <int DIM>
void toTaylorT(const double* K, int p, const double* Qin, int s, double* block)
{
    double Q[kSpanPts];
    double work[kSpanPts];
    for (int i = 0; i < (p + 1) * DIM; ++i)
        Q[i] = Qin[i];
    const double t0 = K[s + p - 1];
    double f = 1.0;
    for (int k = 0; k <= p; ++k) {
        const int m = p - k;
        const double* L = K + s + k;  // local knots of the degree-m curve
        for (int i = 0; i < (m + 1) * DIM; ++i)
            work[i] = Q[i];
        for (int r = 1; r <= m; ++r)
            for (int j = 0; j <= m - r; ++j) {
                double a0, a1;
                stableFractions(t0, L[j + r - 1], L[j + m], a0, a1);
                double* wj = work + j * DIM;
                const double* wj1 = wj + DIM;
                for (int c = 0; c < DIM; ++c)
                    wj[c] = a0 * wj[c] + a1 * wj1[c];
            }
        if (k > 0)
            f *= k;
        const double inv = 1.0 / f;
        for (int c = 0; c < DIM; ++c)
            block[k * DIM + c] = work[c] * inv;
        if (k < p)
            for (int j = 0; j < m; ++j) {
                const double g = m / (K[s + p + j] - K[s + k + j]);
                for (int c = 0; c < DIM; ++c)
                    Q[j * DIM + c] = g * (Q[(j + 1) * DIM + c] - Q[j * DIM + c]);
            }
    }
}

}  // namespace

void toTaylor(int dim, const double* K, int p, const double* Q, int s, double* block)
{
    switch (dim) {
    case 2: toTaylorT<2>(K, p, Q, s, block); break;
    case 3: toTaylorT<3>(K, p, Q, s, block); break;
    default: toTaylorT<4>(K, p, Q, s, block); break;
    }
}

namespace {

// The Bezier points of span s (de Boor points Q, DIM doubles each) into B:
// point i is the blossom at (t0 .. t0, t1 .. t1) with i arguments t1. The
// de Boor levels at t0 are shared: point i continues level p - i of that
// triangle with i levels at t1.
template <int DIM>
void toBezierT(const double* K, int p, const double* Q, int s, double* B)
{
    constexpr int kMax = nurbsTaylorMaxDeg + 1;
    const double* L = K + s;
    const double t0 = L[p - 1], t1 = L[p];
    // Fractions of level r, point j, at t0 and t1.
    double f0[kMax][kMax][2], f1[kMax][kMax][2];
    for (int r = 1; r <= p; ++r)
        for (int j = 0; j <= p - r; ++j) {
            stableFractions(t0, L[j + r - 1], L[j + p], f0[r][j][0], f0[r][j][1]);
            stableFractions(t1, L[j + r - 1], L[j + p], f1[r][j][0], f1[r][j][1]);
        }
    // The t0 triangle, level k at tri + k * kMax * DIM.
    double tri[kMax * kMax * DIM];
    for (int j = 0; j < (p + 1) * DIM; ++j)
        tri[j] = Q[j];
    for (int r = 1; r <= p; ++r) {
        const double* prev = tri + (r - 1) * kMax * DIM;
        double* cur = tri + r * kMax * DIM;
        for (int j = 0; j <= p - r; ++j)
            for (int c = 0; c < DIM; ++c)
                cur[j * DIM + c] = f0[r][j][0] * prev[j * DIM + c] + f0[r][j][1] * prev[(j + 1) * DIM + c];
    }
    double work[kMax * DIM];
    for (int i = 0; i <= p; ++i) {
        const double* start = tri + (p - i) * kMax * DIM;
        for (int j = 0; j < (i + 1) * DIM; ++j)
            work[j] = start[j];
        for (int r = p - i + 1; r <= p; ++r)
            for (int j = 0; j <= p - r; ++j)
                for (int c = 0; c < DIM; ++c)
                    work[j * DIM + c] = f1[r][j][0] * work[j * DIM + c] + f1[r][j][1] * work[(j + 1) * DIM + c];
        for (int c = 0; c < DIM; ++c)
            B[i * DIM + c] = work[c];
    }
}

}  // namespace

void toBezier(int dim, const double* K, int p, const double* Q, int s, double* B)
{
    switch (dim) {
    case 2: toBezierT<2>(K, p, Q, s, B); break;
    case 3: toBezierT<3>(K, p, Q, s, B); break;
    default: toBezierT<4>(K, p, Q, s, B); break;
    }
}

void ratBezierCell(int cdim, int p, const double* B, const double* base, double h, double* cell)
{
    const int D = cdim + 1;
    const double W0 = B[cdim];
    const double hp = std::pow(std::fabs(h), p);
    bool atInf = false;  // the weight vanishes at the lower knot: keep base
    if (W0 == 0.0)
        for (int c = 0; c < cdim; ++c)
            atInf |= B[c] != 0.0;
    if (atInf || !(hp > 1e-280 && hp < 1e280)) {
        for (int i = 0; i < (p + 1) * D; ++i)
            cell[i] = std::numeric_limits<double>::quiet_NaN();
        return;
    }
    const double iw0 = W0 != 0.0 ? 1.0 / W0 : 1.0;
    double d0[3] = {0.0, 0.0, 0.0};
    if (W0 != 0.0)
        for (int c = 0; c < cdim; ++c)
            d0[c] = B[c] * iw0;
    for (int c = 0; c < cdim; ++c)
        cell[c] = base[c] + d0[c];
    cell[cdim] = W0 != 0.0 ? h : -h;
    double binom = 1.0;
    for (int i = 1; i <= p; ++i) {
        binom = binom * (p - i + 1) / i;
        const double* b = B + i * D;
        double* a = cell + i * D;
        const double f = binom * iw0;
        for (int c = 0; c < cdim; ++c)
            a[c] = f * (b[c] - b[cdim] * d0[c]);
        a[cdim] = f * b[cdim];
    }
}

// ------------------------------------------------------ curve fetch

NurbsCurveMemo gkNurbsMemo3d;

namespace {

using CurveMemo = NurbsCurveMemo;

CurveMemo& memo3d = gkNurbsMemo3d;
CurveMemo memo2d;

template <class PT>
inline double coordOf(const PT& q, int c);
template <>
inline double coordOf<LtPt3d>(const LtPt3d& q, int c)
{
    return c == 0 ? q.x : (c == 1 ? q.y : q.z);
}
template <>
inline double coordOf<LtPt2d>(const LtPt2d& q, int c)
{
    return c == 0 ? q.x : q.y;
}

// Fills the cell of span s of a curve record (see the cell layout in the
// header).
template <int CDIM, class REC>
void fillCurveBlock(const REC* rec, int s, double* block)
{
    const int p = rec->deg;
    const bool rat = rec->w != nullptr;
    const int dim = rat ? CDIM + 1 : CDIM;
    const double* K = rec->knots.data();
    double Q[kSpanPts];
    const auto* P = rec->pol.data() + s;
    if (rat) {
        // Homogeneous points relative to the span's first control point, so
        // that the Bezier points keep the span's own size.
        const double* w = rec->w->data() + s;
        double base[CDIM];
        for (int c = 0; c < CDIM; ++c)
            base[c] = coordOf(P[0], c);
        for (int j = 0; j <= p; ++j) {
            for (int c = 0; c < CDIM; ++c)
                Q[j * dim + c] = (coordOf(P[j], c) - base[c]) * w[j];
            Q[j * dim + CDIM] = w[j];
        }
        double B[kSpanPts];
        toBezier(dim, K, p, Q, s, B);
        ratBezierCell(CDIM, p, B, base, K[s + p] - K[s + p - 1], block);
    } else {
        for (int j = 0; j <= p; ++j)
            for (int c = 0; c < CDIM; ++c)
                Q[j * dim + c] = coordOf(P[j], c);
        toTaylor(dim, K, p, Q, s, block);
    }
}

// Span near, near + 1 or near - 1 when w lies strictly inside it: the
// answer the knot search would give, for the cost of a few comparisons.
inline bool neighbourSpan(const Array<double>& knots, int np, int deg, int near, double w, int& span, double& lo,
                          double& hi)
{
    if (near < 0)
        return false;
    const double* K = knots.data();
    for (int d : {0, 1, -1}) {
        const int k = near + d;
        if (k >= 0 && k <= np - deg - 1 && K[k + deg - 1] < w && w < K[k + deg]) {
            span = k;
            lo = K[k + deg - 1];
            hi = K[k + deg];
            return true;
        }
    }
    return false;
}

// near: the span of w guessed, or one of the record evaluated recently,
// tried with its neighbours before the knot search (-1 when none; then the
// span the memo holds for the record, if any).
template <int CDIM, class REC, class CACHE>
const double* curveSpanTaylor(CACHE& cache, CurveMemo& memo, const REC* rec, int np, const Array<double>& knots,
                              double u, const EvSpan* e, double& t0, int& s, int near)
{
    const double w = e ? e->t : u;
    const short deg = rec->deg;
    if (near < 0 && memo.rec == rec)
        near = memo.span;
    auto locate = [&] {
        if (!neighbourSpan(knots, np, deg, near, w, memo.span, memo.lo, memo.hi) &&
            !nurbsInteriorSpan(knots, np, deg, w, memo.span, memo.lo, memo.hi))
            gkCPntFindSpan(w, knots, np, deg, memo.span, memo.lo, memo.hi);
    };
    int slot;
    if (cache.lookUp(rec, slot)) {
        if (memo.rec == rec && memo.lo <= w && w <= memo.hi) {
            t0 = memo.lo;
            s = memo.span;
            return memo.block;
        }
        memo.rec = rec;
        // Curves evaluated in turn: the span each slot's record had last
        // spares the location and the search.
        if (double* b = cache.recall(slot, w, memo.span, memo.lo, memo.hi)) {
            memo.block = b;
            t0 = memo.lo;
            s = memo.span;
            return b;
        }
        locate();
        int c;
        if (cache.findArc(slot, memo.span, c)) {
            cache.noteSpan(slot, memo.span, memo.lo, memo.hi, c);
            memo.block = cache.arcStorage(slot, c);
            t0 = memo.lo;
            s = memo.span;
            return memo.block;
        }
    } else {
        locate();
        slot = cache.insert(rec);
        memo.rec = rec;
    }
    const int c = cache.addArc(slot, memo.span);
    cache.noteSpan(slot, memo.span, memo.lo, memo.hi, c);
    double* block = cache.arcStorage(slot, c);
    memo.block = block;
    fillCurveBlock<CDIM>(rec, memo.span, block);
    t0 = memo.lo;
    s = memo.span;
    return block;
}

}  // namespace

NurbsSpanMemo gkNurbsSpanMemo3d[nurbsSpanMemoSize];

namespace {

int nextSpanMemo = 0;  // the memo entry given next

template <int P, bool RAT>
int spanKernel3d(const double* c, double t, double* pt, double* d1, double* d2, int order)
{
    return evalSpanTaylorP<P, 3, RAT>(c, t, pt, d1, d2, order);
}

template <bool RAT>
NurbsSpanKernel3d spanKernel3d(int p)
{
    switch (p) {
    case 1: return spanKernel3d<1, RAT>;
    case 2: return spanKernel3d<2, RAT>;
    case 3: return spanKernel3d<3, RAT>;
    case 4: return spanKernel3d<4, RAT>;
    case 5: return spanKernel3d<5, RAT>;
    case 6: return spanKernel3d<6, RAT>;
    case 7: return spanKernel3d<7, RAT>;
    case 8: return spanKernel3d<8, RAT>;
    default: return spanKernel3d<9, RAT>;
    }
}

}  // namespace

const double* spanTaylor(const CPntCvDat3d* rec, int np, const Array<double>& knots, double u, const EvSpan* e,
                         double& t0, int& s)
{
    const double w = e ? e->t : u;
    NurbsSpanMemo* m = gkNurbsSpanMemo3d + rec->spanMemo % nurbsSpanMemoSize;
    if (m->rec != rec)
        m = nullptr;
    else if (m->lo <= w && w <= m->hi) {
        t0 = m->lo;
        s = m->span;
        return m->cur;
    }
    // The span of w in proportion to the knot range: the span itself on
    // uniform knots, a neighbour or a miss elsewhere.
    int guess = -1;
    if (m) {
        const double g = (w - knots[rec->deg - 1]) * m->scale;
        if (g >= 0.0 && g < np - rec->deg)
            guess = static_cast<int>(g);
        // A span met before is in the record's table. Parameters on a knot
        // take the full search below, which decides their span.
        int k;
        double lo, hi;
        if (!m->filled.empty() && (neighbourSpan(knots, np, rec->deg, guess, w, k, lo, hi) ||
                                   nurbsInteriorSpan(knots, np, rec->deg, w, k, lo, hi)) &&
            m->filled[k]) {
            m->span = k;
            m->lo = lo;
            m->hi = hi;
            m->cur = m->table.data() + static_cast<size_t>(k) * AuxCvNurbsEval::cellSize(rec->deg, rec->w != nullptr);
            t0 = lo;
            s = k;
            return m->cur;
        }
    }
    const double* blk = curveSpanTaylor<3>(gkCvNurbsEval, memo3d, rec, np, knots, u, e, t0, s, guess);
    const int n = AuxCvNurbsEval::cellSize(rec->deg, rec->w != nullptr);
    const int spans = np - rec->deg;
    if (!m) {
        rec->spanMemo = static_cast<unsigned char>(nextSpanMemo);
        m = gkNurbsSpanMemo3d + nextSpanMemo;
        nextSpanMemo = (nextSpanMemo + 1) % nurbsSpanMemoSize;
        m->reset();
        m->rec = rec;
        const double range = knots[np - 1] - knots[rec->deg - 1];
        m->scale = range > 0.0 ? spans / range : 0.0;
        m->kernel = rec->w ? spanKernel3d<true>(rec->deg) : spanKernel3d<false>(rec->deg);
        if (spans > 0 && static_cast<long>(spans) * n <= nurbsSpanMemoTableMax) {
            m->table.assign(static_cast<size_t>(spans) * n, 0.0);
            m->filled.assign(static_cast<size_t>(spans), 0);
        }
    }
    m->span = s;
    m->lo = memo3d.lo;
    m->hi = memo3d.hi;
    double* dst = m->cell;
    if (!m->filled.empty() && s >= 0 && s < spans) {
        dst = m->table.data() + static_cast<size_t>(s) * n;
        m->filled[s] = 1;
    }
    for (int i = 0; i < n; ++i)
        dst[i] = blk[i];
    m->cur = dst;
    return dst;
}

const double* spanTaylor(const CPntCvDat2d* rec, int np, const Array<double>& knots, double u, const EvSpan* e,
                         double& t0, int& s)
{
    return curveSpanTaylor<2>(AuxCv2dNurbsEval::instance(), memo2d, rec, np, knots, u, e, t0, s, -1);
}

namespace {

void forgetSpanMemo(const void* rec)
{
    for (NurbsSpanMemo& m : gkNurbsSpanMemo3d)
        if (m.rec == rec)
            m.reset();
}

}  // namespace

bool spanCellIsRational(const double* block, int dim)
{
    // Only the 2D cache holds rational cells of three doubles a point.
    return dim == 4 || (dim == 3 && AuxCv2dNurbsEval::instance().holds(block));
}

int evalSpanTaylor(const CPntCvDat3d* rec, const double* block, double t, double pt[3], double d1[3], double d2[3],
                   int order)
{
    return rec->w ? evalSpanTaylorT<3, true>(block, rec->deg, t, pt, d1, d2, order)
                  : evalSpanTaylorT<3, false>(block, rec->deg, t, pt, d1, d2, order);
}

int evalSpanTaylor(const CPntCvDat2d* rec, const double* block, double t, double pt[2], double d1[2], double d2[2],
                   int order)
{
    return rec->w ? evalSpanTaylorT<2, true>(block, rec->deg, t, pt, d1, d2, order)
                  : evalSpanTaylorT<2, false>(block, rec->deg, t, pt, d1, d2, order);
}

// ------------------------------------------------------ forgetting

void nurbsSpanForget(const CPntCvDat3d* rec)
{
    if (memo3d.rec == rec)
        memo3d = CurveMemo();
    forgetSpanMemo(rec);
    gkCvNurbsEval.forgetKey(rec);
}

void nurbsSpanForget(const CPntCvDat2d* rec)
{
    if (memo2d.rec == rec)
        memo2d = CurveMemo();
    AuxCv2dNurbsEval::instance().forgetKey(rec);
}

void nurbsSpanForgetMemo(const Geom* rec)
{
    if (memo3d.rec == rec)
        memo3d = CurveMemo();
    forgetSpanMemo(rec);
    if (memo2d.rec == rec)
        memo2d = CurveMemo();
    nurbsSrfMemoForget(rec);
}
