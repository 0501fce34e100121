// Cached polynomial forms of NURBS spans and patches.
//
// Every evaluation of a NURBS curve of degree below 10, and of a NURBS
// surface whose two degrees are below 10, runs on a polynomial form of the
// span (patch) holding the parameter, computed once per span and kept in
// the process-wide caches of the NURBS classes (nurbs_cache.h): for a
// polynomial span its Taylor coefficients around the span's lower knot
// t0, evaluated by Horner's rule in t = u - t0; for a rational span its
// Bezier form relative to the span's first point (see "span cells" below),
// summed so that neither the spread of the weights nor the distance from
// the origin costs accuracy.
//
// Finding a span's block: the cache slot of the record is searched (at most
// five slots); a one-entry memo per kind remembers the span evaluated last;
// otherwise the span is located and its entry searched in the slot, and
// only a span met for the first time (or dropped since) is converted.
//
// A block pointer stays valid until the next fetch of the same kind.
//
// Evaluation-span registries: an object that pins its polynomial piece
// (setEvSpan) has an entry (parameter, object) in its kind's list; a fetch
// then locates the span at the entry's parameter instead of the evaluation
// parameter, so the pinned piece is continued beyond its span.
#pragma once

#include "containers/array.h"
#include "containers/list.h"
#include "kernel/base/status.h"

class Geom;
class What;
class CPntCvDat2d;
class CPntCvDat3d;
class CPntSrfDat;

// Highest degree evaluated through the Taylor form.
inline constexpr int nurbsTaylorMaxDeg = 9;

// ------------------------------------------------------ evaluation spans

struct EvSpan {
    double t = 0.0;
    const What* obj = nullptr;
    int operator==(const EvSpan& o) const { return t == o.t && obj == o.obj; }
};

// The four registries: 3D curves, 2D curves, surfaces in u and in v.
List<EvSpan>& gkEvSpans3d();
List<EvSpan>& gkEvSpans2d();
List<EvSpan>& gkEvSpansU();
List<EvSpan>& gkEvSpansV();

// The entry of obj, scanning from the last entry; null when none.
const EvSpan* findEvSpanEntry(const List<EvSpan>& list, const What* obj);

// Adds (t, obj) to the list: 0, or 20007 when obj already has an entry.
Status gkSetEvSpan(List<EvSpan>& list, double t, const What* obj);
// Removes obj's entry (the last one found); nothing when none.
void gkUnsetEvSpan(List<EvSpan>& list, const What* obj);

// ------------------------------------------------------ curve spans

// The Taylor block of the span of the record holding u (or, with a registry
// entry, the entry's parameter). t0 receives the span's lower knot, s its
// index. np is the number of control points.
const double* spanTaylor(const CPntCvDat3d* rec, int np, const Array<double>& knots, double u, const EvSpan* e,
                         double& t0, int& s);
const double* spanTaylor(const CPntCvDat2d* rec, int np, const Array<double>& knots, double u, const EvSpan* e,
                         double& t0, int& s);

// The span holding w strictly inside, by a binary search without branches
// on the data (the halving step is a conditional move); false at a knot or
// outside the knots, which the full search settles.
inline bool nurbsInteriorSpan(const Array<double>& knots, int np, int deg, double w, int& span, double& lo, double& hi)
{
    const double* first = knots.data() + deg - 1;  // lower knot of span 0
    const double* b = first;
    int n = np - deg + 1;  // the span knots, upper end of the last included
    if (!(b[0] < w && w < b[n - 1]))
        return false;
    while (n > 1) {
        const int half = n >> 1;
        b = b[half] <= w ? b + half : b;
        n -= half;
    }
    if (!(b[0] < w && w < b[1]))
        return false;
    span = static_cast<int>(b - first);
    lo = b[0];
    hi = b[1];
    return true;
}

// Coefficients c0 .. cp of span s (points Q: p + 1 points of DIM doubles,
// homogeneous when rational) into block ((p + 1) DIM doubles).
void toTaylor(int dim, const double* K, int p, const double* Q, int s, double* block);

// ------------------------------------------------------ span cells
//
// The cell of a curve span of degree p holds (p + 1) D doubles, D the
// doubles of a point (CDIM, plus one for the weight when rational).
//
// Polynomial spans keep their Taylor coefficients c0 .. cp around the
// span's lower knot t0: Horner's rule in t = u - t0, whose last step adds
// the point at t0, so the sum stays relative to the span however far the
// curve lies from the origin.
//
// Rational spans keep their Bezier form relative to its first point B0 and
// scaled by its weight W0: coefficient i (i >= 1) is
// binom(p, i) (Wi (Bi - B0), Wi) / W0; coefficient 0 holds B0 itself and,
// in place of its weight (1), the span's length h. (Where W0 vanishes the
// origin is the span's first control point, the coefficients are not
// scaled, and -h marks coefficient 0 as (0, 0).) With r = h - t,
//   C = B0 + sum ai t^i r^(p - i) / sum wi t^i r^(p - i)
// (the weight parts in the divisor). Each sum over the weights has terms of
// one sign and the coordinates' terms are bounded by the span's size, so
// the result is exact to rounding whatever the spread of the weights, and
// a clamped end is its control point. The point alone is summed so; with
// derivatives the same sums are taken, divided by r^p or t^p, in
// s = t / r on the lower half of the span and in r / t on the upper one
// (s at most 1, Horner's rule in s, then the chain rule). A span too short
// or too long for h^p to stay in range has a cell of NaN: it fails.

// The Bezier points (DIM doubles each) of span s of the compact knot
// vector K from its p + 1 de Boor points Q.
void toBezier(int dim, const double* K, int p, const double* Q, int s, double* B);

// The rational cell ((p + 1) (cdim + 1) doubles) of a span of length h from
// its homogeneous Bezier points B, taken relative to base (cdim doubles).
void ratBezierCell(int cdim, int p, const double* B, const double* base, double h, double* cell);

namespace nurbs_detail {

// Horner's rule for F, F' and F'' (as the order asks) over P + 1
// coefficients of D doubles, starting at c (the highest power) and moving
// by step (negative or positive) towards the constant term. Coefficient
// zi (in visiting order) of a rational cell counts as (0, w0); zi is out of
// range for a polynomial one. No branch depends on the data.
template <int P, int D>
[[gnu::always_inline]] inline void hornerCell(const double* c, int step, int zi, double s, double w0, double* H,
                                              double* H1, double* H2, int order)
{
    constexpr int NX = D - 1;
    auto coef = [=](int i, int k) {
        const double v = c[i * step + k];
        const double o = k < NX ? 0.0 : w0;
        return i == zi ? o : v;
    };
    for (int k = 0; k < D; ++k)
        H[k] = coef(0, k);
    if (order == 0) {
        for (int i = 1; i <= P; ++i)
            for (int k = 0; k < D; ++k)
                H[k] = H[k] * s + coef(i, k);
    } else if (order == 1) {
        for (int k = 0; k < D; ++k)
            H1[k] = 0.0;
        for (int i = 1; i <= P; ++i)
            for (int k = 0; k < D; ++k) {
                H1[k] = H1[k] * s + H[k];
                H[k] = H[k] * s + coef(i, k);
            }
    } else {
        for (int k = 0; k < D; ++k) {
            H1[k] = 0.0;
            H2[k] = 0.0;
        }
        for (int i = 1; i <= P; ++i)
            for (int k = 0; k < D; ++k) {
                H2[k] = H2[k] * s + H1[k];
                H1[k] = H1[k] * s + H[k];
                H[k] = H[k] * s + coef(i, k);
            }
        for (int k = 0; k < D; ++k)
            H2[k] *= 2.0;
    }
}

}  // namespace nurbs_detail

// Point and derivatives of a curve span from its cell at t = u - t0:
// CDIM Cartesian coordinates, RAT when the span is rational, P the degree.
// Outputs are written as far as the order (0 to 2) asks. Returns 0, or -1
// when the weight vanishes or a result is not finite (the outputs are then
// unspecified).
//
// The degree is a template argument so that the loops unroll: this is the
// innermost step of every NURBS curve evaluation.
template <int P, int CDIM, bool RAT>
[[gnu::always_inline]] inline int evalSpanTaylorP(const double* c, double t, double* pt, double* d1, double* d2, int order)
{
    constexpr int D = RAT ? CDIM + 1 : CDIM;
    double H[D], H1[D] = {}, H2[D] = {};
    if constexpr (!RAT) {
        const double* cp = c + P * D;
        for (int k = 0; k < D; ++k)
            H[k] = cp[k];
        if (order == 0) {
            for (int i = P - 1; i >= 0; --i) {
                const double* ci = c + i * D;
                for (int k = 0; k < D; ++k)
                    H[k] = H[k] * t + ci[k];
            }
        } else if (order == 1) {
            for (int i = P - 1; i >= 0; --i) {
                const double* ci = c + i * D;
                for (int k = 0; k < D; ++k) {
                    H1[k] = H1[k] * t + H[k];
                    H[k] = H[k] * t + ci[k];
                }
            }
        } else {
            for (int i = P - 1; i >= 0; --i) {
                const double* ci = c + i * D;
                for (int k = 0; k < D; ++k) {
                    H2[k] = H2[k] * t + H1[k];
                    H1[k] = H1[k] * t + H[k];
                    H[k] = H[k] * t + ci[k];
                }
            }
            for (int k = 0; k < D; ++k)
                H2[k] *= 2.0;
        }
        // Independent partial sums keep the finiteness test off the chain.
        double c0 = 0.0, c1 = 0.0, c2 = 0.0;
        for (int k = 0; k < CDIM; ++k) {
            pt[k] = H[k];
            c0 += H[k];
        }
        if (order >= 1)
            for (int k = 0; k < CDIM; ++k) {
                d1[k] = H1[k];
                c1 += H1[k];
            }
        if (order >= 2)
            for (int k = 0; k < CDIM; ++k) {
                d2[k] = H2[k];
                c2 += H2[k];
            }
        const double check = c0 + c1 + c2;
        return check - check == 0.0 ? 0 : -1;  // false for an infinity or NaN
    } else {
        const double hs = c[CDIM];
        const double w0 = hs > 0.0 ? 1.0 : 0.0;
        const double r = (hs > 0.0 ? hs : -hs) - t;
        if (order == 0) {
            // The point alone: sum ai t^i r^(P - i) over the whole span, no
            // division before the weight's (terms of one sign in the weights).
            double R[P + 1];
            R[0] = 1.0;
            for (int e = 1; e <= P; ++e)
                R[e] = R[e - 1] * r;
            const double* cp = c + P * D;
            for (int k = 0; k < D; ++k)
                H[k] = cp[k];
            for (int i = P - 1; i >= 1; --i) {
                const double* ci = c + i * D;
                for (int k = 0; k < D; ++k)
                    H[k] = H[k] * t + ci[k] * R[P - i];
            }
            for (int k = 0; k < CDIM; ++k)
                H[k] = H[k] * t;
            H[CDIM] = H[CDIM] * t + w0 * R[P];
            const double W = H[CDIM];
            if (W == 0.0)
                return -1;
            const double iw = 1.0 / W;
            double c0 = 0.0;
            for (int k = 0; k < CDIM; ++k) {
                pt[k] = c[k] + H[k] * iw;
                c0 += pt[k];
            }
            return c0 - c0 == 0.0 ? 0 : -1;
        }
        const bool lower = t <= r;
        const double iz = 1.0 / (lower ? r : t);
        const double s = (lower ? t : r) * iz;
        nurbs_detail::hornerCell<P, D>(lower ? c + P * D : c, lower ? -D : D, lower ? P : 0, s, w0, H, H1, H2,
                                       order);
        const double W = H[CDIM];
        if (W == 0.0)
            return -1;
        const double iw = 1.0 / W;
        double c0 = 0.0, c1 = 0.0, c2 = 0.0;
        double Q[CDIM];
        for (int k = 0; k < CDIM; ++k) {
            Q[k] = H[k] * iw;
            pt[k] = c[k] + Q[k];
            c0 += pt[k];
        }
        if (order >= 1) {
            // Derivatives in s by the quotient rule, then in u:
            // ds/du = +-q / z, d2s/du2 = 2 q / z^2 (q = 1 + s, z = r or t).
            const double q = 1.0 + s;
            const double f1 = (lower ? q : -q) * iz;
            const double W1 = H1[CDIM];
            double Cs[CDIM];
            for (int k = 0; k < CDIM; ++k) {
                Cs[k] = (H1[k] - W1 * Q[k]) * iw;
                d1[k] = f1 * Cs[k];
                c1 += d1[k];
            }
            if (order >= 2) {
                const double W2 = H2[CDIM];
                const double g1 = 2.0 * q * iz * iz;
                const double g2 = f1 * f1;
                for (int k = 0; k < CDIM; ++k) {
                    const double Css = (H2[k] - W2 * Q[k] - 2.0 * W1 * Cs[k]) * iw;
                    d2[k] = g2 * Css + g1 * Cs[k];
                    c2 += d2[k];
                }
            }
        }
        const double check = c0 + c1 + c2;
        return check - check == 0.0 ? 0 : -1;
    }
}

// The same for any degree 1 to nurbsTaylorMaxDeg.
template <int CDIM, bool RAT>
[[gnu::always_inline]] inline int evalSpanTaylorT(const double* c, int p, double t, double* pt, double* d1, double* d2, int order)
{
    switch (p) {
    case 1: return evalSpanTaylorP<1, CDIM, RAT>(c, t, pt, d1, d2, order);
    case 2: return evalSpanTaylorP<2, CDIM, RAT>(c, t, pt, d1, d2, order);
    case 3: return evalSpanTaylorP<3, CDIM, RAT>(c, t, pt, d1, d2, order);
    case 4: return evalSpanTaylorP<4, CDIM, RAT>(c, t, pt, d1, d2, order);
    case 5: return evalSpanTaylorP<5, CDIM, RAT>(c, t, pt, d1, d2, order);
    case 6: return evalSpanTaylorP<6, CDIM, RAT>(c, t, pt, d1, d2, order);
    case 7: return evalSpanTaylorP<7, CDIM, RAT>(c, t, pt, d1, d2, order);
    case 8: return evalSpanTaylorP<8, CDIM, RAT>(c, t, pt, d1, d2, order);
    default: return evalSpanTaylorP<9, CDIM, RAT>(c, t, pt, d1, d2, order);
    }
}

// Whether a cell handed out by spanTaylor, of dim doubles a point, is the
// cell of a rational span.
bool spanCellIsRational(const double* block, int dim);

// The same, choosing the form from the record.
int evalSpanTaylor(const CPntCvDat3d* rec, const double* block, double t, double pt[3], double d1[3], double d2[3],
                   int order);
int evalSpanTaylor(const CPntCvDat2d* rec, const double* block, double t, double pt[2], double d1[2], double d2[2],
                   int order);

// ------------------------------------------------------ forgetting

// Drops every cached block of the record and clears the memo when it names
// the record. Records call it when they change or are destroyed, so a
// record built later at the same address can never be served coefficients
// of the old one.
void nurbsSpanForget(const CPntCvDat3d* rec);
void nurbsSpanForget(const CPntCvDat2d* rec);
void nurbsSpanForget(const CPntSrfDat* rec);

// Clears the memo of the span (patch) fetched last when it names rec; the
// caches call it when they drop rec's entry.
void nurbsSpanForgetMemo(const Geom* rec);
void nurbsSrfMemoForget(const Geom* rec);
