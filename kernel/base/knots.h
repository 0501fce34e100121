// Knot vectors of the control-point curves and surfaces.
//
// Every NURBS curve, and every parameter direction of a NURBS surface, keeps
// a compact knot vector: the clamped vector without its first and its last
// value. For np control points of degree deg it holds nk = np + deg - 1
// values; the first deg values are equal (the start parameter), the last deg
// values are equal (the end parameter), values never decrease and no value
// occurs more than deg times.
//
// Span s (0-based) has lower knot knots[s + deg - 1] and upper knot
// knots[s + deg]; the control points P[s] .. P[s + deg] act on it. A joint is
// a distinct knot value strictly inside the range, numbered from 1; its
// multiplicity m gives the continuity deg - m there (0: a sharp joint).
//
// The functions keep no state; each works on the arrays it is given.
#pragma once

#include "containers/array.h"
#include "containers/list.h"
#include "kernel/base/status.h"

class Interval;

// 1 when knots is a valid compact vector of degree deg with narc spans.
int knotsOK(int deg, int narc, const Array<double>& knots);

// The number of non-empty spans.
int gkCPntCalcNArc(int deg, const Array<double>& knots);

// Locates the span of x. upper is the number of control points
// (nk - deg + 1). A parameter on an interior knot belongs to the span that
// ends there; at or below the domain's first knot (knots[deg - 1]) gives
// span 0, at or above its last (knots[upper - 1]) the last span, each with
// its own knots also for an unclamped vector.
void gkCPntFindSpan(double x, const Array<double>& knots, int upper, short deg, int& span, double& lo,
                    double& hi);

// The spans on both sides of the knot nearest to x (ties go to the span's
// upper knot). At the first or the last knot both answers are the end span.
void gkCPntNearJointSpans(int deg, const Array<double>& knots, double x, int& left, int& right);

// Multiplicity of the knot that u coincides with, and the index of the first
// of its copies; 3001 (mult 0) when u is no knot.
Status gkCPntGetKnotRepetition(int deg, const Array<double>& knots, double u, int& mult, int& first);

// The numbers of the sharp joints (the list is emptied first).
void gkCPntGetSpig(int deg, const Array<double>& knots, List<int>& joints);

// Appends the sharp joints strictly inside the range (whole vector when the
// range is null): joint numbers, parameters and, when asked, the index of
// the first knot of each run.
void gkCPntGetSpigPar(int deg, const Array<double>& knots, List<int>& joints, List<double>& params,
                      const Interval* range, List<int>* firstIdx);

// Joint table of the legacy records: 0, the sharp joint numbers, last.
// 7001 when more than 50 entries would be needed (count is set anyway).
Status gkCPntSpigArray(int deg, const Array<double>& knots, int last, int& count, int values[50]);

// Appends every joint value (each distinct interior value once), inside the
// range when one is given, framed by the range's ends (or the first and last
// knot) when ends is set.
void gkCPntJoints(int deg, const Array<double>& knots, List<double>& params, int ends, const Interval* range);

// Reverses the parameterisation in place: the range stays, spans reverse.
void gkCPntRevKnots(int deg, Array<double>& knots);

// Maps the vector affinely onto [a, b], and t0 and t1 by the same map.
void gkCPntReparKnots(int deg, double a, double b, Array<double>& knots, double& t0, double& t1);

// Scales the weights to mean 1; returns their count.
int gkCPntNormWeights(Array<double>& w);

// 1 when every value nearly coincides with the first.
int gkCPntConstWeights(const Array<double>& w);

// The length of the shortest non-empty span.
double gkCPntMinSpan(const Array<double>& knots);

// The continuity shared by the joints (degree minus multiplicity), the
// lowest one when they differ (status 3008); sharp joints are ignored when
// skipSharp is set. A single span gives deg - 1; no joint taken gives 0.
Status gkCPntGetCont(const Array<double>& knots, int deg, int& cont, int skipSharp);
