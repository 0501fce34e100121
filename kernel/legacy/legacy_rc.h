// Layer legacy: rational-curve routines of the older single-precision
// library. A curve is passed as its parameter group, every value by address:
// degree (1-7), cont (continuity kept at arc boundaries that are no joints),
// narc (non-empty spans), njoint and joints (arc indices of the sharp
// joints, first 0, last narc, at most 50), n (control points, at most 100),
// dim (3 polynomial, 4 rational), knots (the n + degree - 1 values of the
// compact knot vector on [0, 1]) and points (float[100][4], homogeneous).
//
// Status values: 0 success; -1 degenerate vector; -2 zero-length arc;
// 101 a capacity would be exceeded, or the record is refused (counts out of
// bounds, non-finite values, knots that decrease, leave [0, 1] or repeat more
// than degree times, joints that disagree with the counts); 103 an extended
// rational curve would get a weight below 0.01 (any of the new end points); 110 an empty or
// out-of-range trimming interval.
//
// Every routine checks the record it is given before reading it, and works
// on a copy that is written back only on success: a failing routine leaves
// the caller's arrays as they were. The working copies of curves live on
// the stack; only the net routines and rc2build keep theirs on the heap.
#pragma once

#include "kernel/legacy/legacy_records.h"
#include "kernel/legacy/legacy_vec.h"

// ---- Evaluation. order: 0 point, 1 also D1, 2 also D2; outputs of orders
// not asked are not written.

// The span holding t (an interior knot belongs to the span starting there),
// with its bounds; t <= 0 gives span 0, t >= 1 the last span.
KV_LEGACY_API void rctloc(const float* t, const int* degree, const float* knots, const int* n, int* span, float* t0,
                          float* t1);
// Power form of one span in double: degree + 1 groups of (x, y, z, w), group
// d the d-th derivative at the span's start over d!. knots and points start
// at the span's first knot entry and first control point.
KV_LEGACY_API void rcpolin1(const int* degree, const int* dim, const float* knots, const float (*points)[4],
                            double* coeffs);
// Point and derivatives of a polynomial power form at u = t - t0.
KV_LEGACY_API void rcpnpol3(const int* order, const int* degree, const double* coeffs, const double* u, double P[3],
                            double D1[3], double D2[3]);
// The same for a rational power form: P receives the homogeneous point.
KV_LEGACY_API void rcpntpol(const int* order, const int* degree, const double* coeffs, const double* u, double P[4],
                            double D1[3], double D2[3]);
// Cached evaluation: mode 1 restarts the cache on this curve; other modes
// reuse the spans converted so far. The cache remembers which curve filled
// it and starts over for another one. status 0, or 101 (nothing written)
// for a refused record.
KV_LEGACY_API void rcpnt(const int* mode, const int* order, const int* degree, const int* n, const int* dim,
                         const float* knots, const float (*points)[4], const float* t, float P[3], float D1[3],
                         float D2[3], int* status);
// rcpnt on a record, in double, sharing rcpnt's cache; returns the status.
KV_LEGACY_API int rcpnt_sd(int mode, int order, const _cur_s* curve, double t, double P[3], double D1[3],
                           double D2[3]);
KV_LEGACY_API int rcpnt_s(int mode, int order, const _cur_s* curve, double t, float P[3], float D1[3], float D2[3]);
// Homogeneous point and Cartesian derivatives with a cache of its own; mode
// -666 evaluates the homogeneous point directly, leaving the cache alone.
KV_LEGACY_API void rcpnt4(const int* mode, const int* order, const int* degree, const int* n, const int* dim,
                          const float* knots, const float (*points)[4], const float* t, float H[4], float D1[3],
                          float D2[3], int* status);
// Direct evaluation without cache.
KV_LEGACY_API void rcpnt1(const int* order, const int* degree, const int* n, const int* dim, const float* knots,
                          const float (*points)[4], const float* t, float P[3], float D1[3], float D2[3], int* status);

// ---- Knot insertion, trimming, reversal.

// Inserts count ascending values into the knots and refines the points so
// that the curve is unchanged; n grows by count. A refused record, values
// outside [0, 1], a multiplicity above the degree or more than 100 points
// leave everything unchanged.
KV_LEGACY_API void rcinsert(float* knots, const float* newKnots, const int* count, const int* degree, int* n,
                            const int* dim, float (*points)[4]);
// Makes t a joint; arcIndex gets the number of arcs before it, jointPos its
// one-based position in joints. 101 (nothing changed) when the curve would
// need more than capacity points.
KV_LEGACY_API void rcinsspi(const int* degree, const int* cont, int* narc, int* njoint, int* joints, int* n,
                            const int* dim, float* knots, float (*points)[4], const float* t, const int* capacity,
                            int* arcIndex, int* jointPos, int* status);
// Trims (or extends beyond [0, 1]) to [t0, t1] and renormalises to [0, 1].
KV_LEGACY_API void rcptrim(const int* degree, const int* cont, int* narc, int* njoint, int* joints, int* n,
                           const int* dim, float* knots, float (*points)[4], const float* t0, const float* t1,
                           int* status);
KV_LEGACY_API int rcptrim_s(double t0, double t1, _cur_s* curve);
// The Bezier segment of count points (dim values each, stride 4) on [0, 1]
// re-expressed on [a, b].
KV_LEGACY_API void rcbezrepar(double a, double b, int count, int dim, const float (*in)[4], float (*out)[4]);
// Reverses the parameter direction: mode 1 the points only, 0 the knots,
// 2 knots and joints, 3 everything. status 0, or 101 for a refused record.
KV_LEGACY_API void rcmswtch(const int* mode, const int* degree, const int* n, const int* narc, const int* njoint,
                            int* joints, const int* dim, float* knots, float (*points)[4], int* status);
KV_LEGACY_API int rcmswtch_s(int mode, _cur_s* curve);

// ---- Degree elevation, continuity lowering, unification. A refused or
// overflowing record is left unchanged.

// Raises the degree by one; the shape, continuity and joints stay.
KV_LEGACY_API void rcdegen(int* degree, int* cont, int* narc, int* njoint, int* joints, int* n, int* dim,
                           float* knots, float (*points)[4]);
// Lowers the continuity at the arc boundaries that are no joints from cont
// to target (cont is the caller's to set): 0; 1 when target > cont.
KV_LEGACY_API void rcconlow(const int* cont, const int* target, const int* degree, const int* narc,
                            const int* njoint, const int* joints, int* n, const int* dim, float* knots,
                            float (*points)[4], int* status);
// The two points of a straight segment rewritten as n points on the
// reference's Greville abscissae, with its weights.
KV_LEGACY_API void rcunilin(const int* degree, const int* n, const int* dim, const float* knots,
                            const float (*points)[4], const int* lineDim, float (*linePoints)[4]);
// ends[1 ... narc] = the parameter at which each arc ends.
KV_LEGACY_API void rctrid(const int* degree, const int* cont, const int* njoint, const int* joints,
                          const float* knots, float* ends);
// Moves the curve's joints (list: count increasing arc indices, first 0)
// onto arc ends of the other curve (otherEnds[1 ... otherNarc]) closer
// than 0.03 when the knots beside the joint are at least 0.03 away, the
// knots between joints remapped linearly.
KV_LEGACY_API void rcunisp(const int* degree, const int* cont, const int* count, const int* list, float* knots,
                           const int* otherNarc, const float* otherEnds);
// The knot values each of two vectors lacks (both given from index degree,
// ending at 1; values closer than 0.001 count as one), at most 100 each.
KV_LEGACY_API void rcunift(const float* knotsA, const float* knotsB, int* countA, float* intoA, int* countB,
                           float* intoB);
// Makes curves A and B compatible: one degree, continuity, knot vector and
// joint table (a straight segment B only takes A's structure in its
// points). 0, or 101 (both unchanged) when they would not fit.
KV_LEGACY_API void rcunif(int* degreeA, int* contA, int* narcA, int* njointA, int* jointsA, int* nA, int* dimA,
                          float* knotsA, float (*pointsA)[4], int* degreeB, int* contB, int* narcB, int* njointB,
                          int* jointsB, int* nB, int* dimB, float* knotsB, float (*pointsB)[4], int* status);

// ---- Arcs and the two-curve construction. An arc is a rational quadratic
// of arcs of at most 90.01 degrees, every arc boundary a joint; angles in
// degrees counter-clockwise about the frame's z axis.

// Unit arc from angle 0 to sweep (360 exactly: the fixed 9-point circle);
// x and y times the weight when homogeneous is non-zero. A sweep that is
// not finite or exceeds 360 in size writes n = 0 and nothing else.
KV_LEGACY_API void rcarc_unit(const int* homogeneous, const float* sweep, int* narc, int* njoint, int* joints, int* n,
                              float* knots, float (*points)[4]);
// Arc of the circle (centre, radius, plane of the unit axes x and y) from
// start to end: status 0, or -1 (nothing written) for non-finite input, a
// radius not above 0 or a sweep above 360 in size.
KV_LEGACY_API void rcarc_centr_rad_ang(const float* x, const float* y, const float* centre, const float* radius,
                                       const float* start, const float* end, int* narc, int* njoint, int* joints,
                                       int* n, float* knots, float (*points)[4], int* status);
// Frame (x towards the first point, z the normal) and sweep of an arc
// curve: fromFrame, or null with status -1 for degenerate points.
KV_LEGACY_API float* rc_arc_to_ars(const int* n, const int* dim, const float (*points)[4], const float* centre,
                                   float* toFrame, float* fromFrame, float* sweep, int* status);
// Trims an arc record's group to [t0, t1] (angles of the curve points at
// t0 and t1 when byPoints is set, else of the sweep) and rebuilds it: 0,
// -2 for an interval below 1e-5 or a zero arc, -1, 101 for a refused group.
KV_LEGACY_API void rcarc_trim(const int* byPoints, const float* centre, const float* radius, int* degree, int* cont,
                              int* narc, int* njoint, int* joints, int* n, int* dim, float* knots,
                              float (*points)[4], const float* t0, const float* t1, int* status);
// Brings two records to one structure on the intervals [t0A, t1A] and
// [t0B, t1B] (interval = t0A, t1A, t0B, t1B; a reversed interval reverses
// its curve first), arcs rebuilt on the other curve's arcs; afterwards b
// carries a's structure. Returns 0 or the first failure (-2, -1, 101, 103,
// 110), with both records as they were.
KV_LEGACY_API int rc2build_s(int mode, _cur_s* a, _cur_s* b, const float interval[4]);
// The arc's points rebuilt as nseg equal arcs (n = 2 nseg + 1; knots,
// narc and joints are the caller's): 0, -1, or 101 for nseg outside 1-49
// or refused points.
KV_LEGACY_API void rcarc_nseg(const float* centre, const float* radius, int* n, float (*points)[4], const int* nseg,
                              int* status);
// rc2build_s on the parts: types[0] and types[1] the kinds of A and B.
KV_LEGACY_API void rc2build(int mode, const short types[2], const float* centreA, const float* radiusA, int* degreeA,
                            int* contA, int* narcA, int* njointA, int* jointsA, int* nA, int* dimA, float* knotsA,
                            float (*pointsA)[4], const float* centreB, const float* radiusB, int* degreeB,
                            int* contB, int* narcB, int* njointB, int* jointsB, int* nB, int* dimB, float* knotsB,
                            float (*pointsB)[4], const float interval[4], int* status);
