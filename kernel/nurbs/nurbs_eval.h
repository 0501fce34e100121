// Direct evaluation kernels of NURBS spans and patches.
//
// The cached Taylor path (nurbs_span.h) serves degrees below 10 up to the
// second derivative. These kernels serve everything else: one span evaluated
// from its control points by de Boor's algorithm, derivatives up to the
// fourth order from a Taylor block or from the control points, the
// conversion of homogeneous derivatives into those of a rational curve or
// surface, and the point of one span of a row or column of a control net.
// None keeps state.
//
// Conventions shared by every kernel:
// - A span of degree p of a compact knot vector K with index s has the
//   local knot window L0 .. L(2p - 1) = K[s] .. K[s + 2p - 1]; its lower knot
//   is L(p - 1), its upper knot L(p). Kernels take a pointer to L0.
// - Points are plain doubles, `dim` per point, one point after the other;
//   homogeneous points carry (x w, y w[, z w], w).
// - Every de Boor level uses the stable step: of the two interpolation
//   fractions a / (a + b) and b / (a + b) the smaller is computed by the
//   division and the other as 1 minus it.
// - Work storage is on the stack below degree 15 and on the heap above.
#pragma once

class LtPt2d;
class LtPt3d;

// Highest degree whose work storage stays on the stack.
inline constexpr int nurbsStackDeg = 14;

// Point (and first and second derivative, as the order 0, 1 or 2 asks) of
// the span at u. P points at the first control point of the span, w at its
// first weight (null for a polynomial curve), L at the span's knot window.
// A rational span goes through evalRatSpanDirect and divides by the weight.
// Returns 0, or -1 when the homogeneous weight at u is zero or the result
// is not finite (outputs then unspecified).
int evalSpanDirect(double u, int p, const LtPt3d* P, const double* w, const double* L, double pt[3], double d1[3],
                   double d2[3], int order);
int evalSpanDirect(double u, int p, const LtPt2d* P, const double* w, const double* L, double pt[2], double d1[2],
                   double d2[2], int order);

// Rational span by its blossoms, taken from the span end nearer to u so that
// every divisor is at least half a span long. H receives the homogeneous
// point (X, W); d1 and d2 the derivatives of the Cartesian curve. Returns 0,
// or -1 when W is zero or a result is not finite.
int evalRatSpanDirect(double u, int p, const LtPt3d* P, const double* w, const double* L, double H[4], double d1[3],
                      double d2[3], int order);
int evalRatSpanDirect(double u, int p, const LtPt2d* P, const double* w, const double* L, double H[3], double d1[2],
                      double d2[2], int order);

// Derivatives 0 .. n of one span at x from its p + 1 points of dim doubles
// (overwritten). out holds (n + 1) dim doubles; orders above p are zero.
void segmentDers(int dim, double x, int p, double* pts, int n, const double* L, double* out);

// Derivatives 0 .. n (n <= 4) at t = u - t0 of a curve span from its cell
// (nurbs_span.h) with points of dim doubles: Cartesian for a polynomial
// span, homogeneous (X, W) for a rational one.
void taylorDers(int dim, int p, const double* block, int n, double t, double* out);

// Cartesian derivatives 0 .. n (cdim doubles each) of a rational curve from
// its homogeneous derivatives (cdim + 1 doubles each). Returns 0, or -1 when
// the weight is zero or a result is not finite.
int ratCurveDers(int cdim, int n, const double* A, double* C);

// Partial derivative tables of surfaces: entry (k, l), k the order in u and
// l in v, k + l <= n, lives at index k (n + 1) + l of a table of
// (n + 1)^2 entries.
inline int dersIdx(int n, int k, int l) { return k * (n + 1) + l; }

// Cartesian partials (3 doubles each) from homogeneous ones (4 doubles
// each). Returns 0, or -1 when the weight is zero or a result is not finite.
int ratSurfDers(int n, const double* A, double* S);

// Partials up to total order n of one patch, directly from its net of
// (pv + 1) rows of (pu + 1) points of dim doubles (row j at net + j
// (pu + 1) dim). Lu and Lv are the knot windows of the u and v spans.
void patchDersDirect(int dim, const double* net, int pu, int pv, const double* Lu, const double* Lv, int n, double u,
                     double v, double* out);

// The same from a patch Taylor block (row j of pu + 1 coefficient points
// at block + j (pu + 1) dim, coefficient (i, j) of s^i t^j) at (s, t).
void patchTaylorDers(int dim, const double* block, int pu, int pv, int n, double s, double t, double* out);

// Partials up to total order n (n <= 4) of a patch of lengths hu and hv
// from its cell at (s, t) = (u - u_lo, v - v_lo). A polynomial cell holds the Taylor
// coefficients of the patch (coefficient (i, j) of s^i t^j, rows of
// constant j); out gets the Cartesian partials and origin zero. A rational
// cell holds the patch's Bezier net relative to its corner B00, coefficient
// (i, j) being binom(pu, i) binom(pv, j) (Wij (Bij - B00), Wij), with B00
// itself in the Cartesian part of coefficient (0, 0); it is summed over
// s^i (hu - s)^(pu - i) t^j (hv - t)^(pv - j) (the curve cells' form,
// nurbs_span.h): terms of one sign in the weights, so the rounding stays
// relative to the patch's size. out gets the homogeneous partials of
// the surface relative to origin (B00), which the Cartesian point adds.
void patchCellDers(bool rat, const double* cell, int pu, int pv, int n, double s, double t, double hu, double hv,
                   double* out, double origin[3]);

// Point of one span at x from its p + 1 points of three doubles (work
// storage, overwritten).
void gkCPntSpanPt(double* pts, double x, int p, const double* L, double pt[3]);

// Cartesian point and weight of one rational span at x from its p + 1
// homogeneous points (four doubles each, in span order; not changed).
// Returns 0, or -1 when the weight at x is zero (pt then unspecified).
int gkCPntRatSpanPt(double x, int p, const double* L, const double* hpts, double pt[3], double& w);
