// Taylor form of NURBS spans and patches, and the caches that keep it.
//
// Every evaluation of a NURBS curve of degree below 10, and of a NURBS
// surface whose two degrees are below 10, runs on the Taylor form of the
// span (patch) holding the parameter: the coefficients of its homogeneous
// polynomial expanded around the span's lower knot,
//   H(u) = c0 + c1 t + ... + cp t^p,  t = u - t0,  ck = H^(k)(t0) / k!.
// The coefficients are computed once per span and kept in the process-wide
// caches of the NURBS classes; an evaluation is then Horner's rule.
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

#include "containers/list.h"
#include "kernel/base/status.h"

class What;
class CPntCvDat2d;
class CPntCvDat3d;
class CPntSrfDat;
template <class T> class Array;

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

// Coefficients c0 .. cp of span s (points Q: p + 1 points of DIM doubles,
// homogeneous when rational) into block ((p + 1) DIM doubles).
void toTaylor(int dim, const double* K, int p, const double* Q, int s, double* block);

// Point and derivatives of a curve span from its block at t = u - t0:
// CDIM Cartesian coordinates, RAT when the block is homogeneous (CDIM + 1
// doubles a point), P the degree. Outputs are written as far as the order
// (0 to 2) asks. Returns 0, or -1 when the homogeneous weight is zero or the
// rational result is not finite (the outputs are then unspecified).
//
// The degree is a template argument so that Horner's loops unroll: this is
// the innermost step of every NURBS curve evaluation.
template <int P, int CDIM, bool RAT>
[[gnu::always_inline]] inline int evalSpanTaylorP(const double* c, double t, double* pt, double* d1, double* d2, int order)
{
    constexpr int D = RAT ? CDIM + 1 : CDIM;
    double H[D], H1[D], H2[D];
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
        for (int k = 0; k < D; ++k)
            H1[k] = 0.0;
        for (int i = P - 1; i >= 0; --i) {
            const double* ci = c + i * D;
            for (int k = 0; k < D; ++k) {
                H1[k] = H1[k] * t + H[k];
                H[k] = H[k] * t + ci[k];
            }
        }
    } else {
        for (int k = 0; k < D; ++k) {
            H1[k] = 0.0;
            H2[k] = 0.0;
        }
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
    if constexpr (!RAT) {
        for (int k = 0; k < CDIM; ++k)
            pt[k] = H[k];
        if (order >= 1)
            for (int k = 0; k < CDIM; ++k)
                d1[k] = H1[k];
        if (order >= 2)
            for (int k = 0; k < CDIM; ++k)
                d2[k] = H2[k];
        return 0;
    } else {
        const double W = H[CDIM];
        if (W == 0.0)
            return -1;
        const double iw = 1.0 / W;
        double check = 0.0;
        for (int k = 0; k < CDIM; ++k) {
            pt[k] = H[k] * iw;
            check += pt[k];
        }
        if (order >= 1) {
            // C' = (X' - W' C) / W; C'' = (X'' - W'' C - 2 W' C') / W.
            const double W1 = H1[CDIM];
            for (int k = 0; k < CDIM; ++k) {
                d1[k] = (H1[k] - W1 * pt[k]) * iw;
                check += d1[k];
            }
            if (order >= 2) {
                const double W2 = H2[CDIM];
                for (int k = 0; k < CDIM; ++k) {
                    d2[k] = (H2[k] - W2 * pt[k] - 2.0 * W1 * d1[k]) * iw;
                    check += d2[k];
                }
            }
        }
        return check - check == 0.0 ? 0 : -1;  // false for an infinity or NaN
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
