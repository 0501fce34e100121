// Layer solvers: projection and line/curve solvers over the classes below.
// Refinement of one candidate pair of curve parameters into an intersection
// of two curves (2D, parameter-plane or space curves), merged into the
// caller's list of records and the parallel list of squared distances.
#pragma once

#include "kernel/base/status.h"

class ParamCv2d;
class ParamCv3d;
class ParamCvUV;
class Vect2d;
class Vers2d;
struct CC2Pt;
struct CC3Pt;
struct CCUVPt;
template <class T> class List;

// From the start pair u (left at the last iterate): tangent-line Newton
// steps held to maxStep per pass (per curve), a walk along curve 1 with
// projection onto curve 2 where the tangents are parallel, and the bounded
// minimiser of the squared distance where the steps stall. bounded holds
// open curves inside their intervals. With tryOverlap set and records in the
// list, the overlap search runs first (once; cleared when it finds nothing).
// Results: 0 a record appended (or the list replaced by overlap records);
// 10008 the point is a record of the list (which may have been improved);
// 10005 nothing found from this start.
Status refineCCPt(const ParamCv2d* const cv[2], int bounded, const double maxStep[2], double u[2], List<CC2Pt>& list,
                  List<double>& dists, int& tryOverlap, int spare, int overlapArg);
Status refineCCPt(const ParamCvUV* const cv[2], int bounded, const double maxStep[2], double u[2],
                  List<CCUVPt>& list, List<double>& dists, int& tryOverlap, int spare, int overlapArg);
Status refineCCPt(const ParamCv3d* const cv[2], int bounded, const double maxStep[2], double u[2], List<CC3Pt>& list,
                  List<double>& dists, int& tryOverlap, int spare, int overlapArg);

// The damped variant: a growing distance steps back along the chords of
// the last step instead of giving up, stagnation and convergence need two
// confirmations, the step limits follow the tangents' angle, there is no
// kick, and a merge tries one projection step before giving up. Same
// arguments and results.
Status refineCCPtDamped(const ParamCv2d* const cv[2], int bounded, const double maxStep[2], double u[2],
                        List<CC2Pt>& list, List<double>& dists, int& tryOverlap, int spare, int overlapArg);
Status refineCCPtDamped(const ParamCvUV* const cv[2], int bounded, const double maxStep[2], double u[2],
                        List<CCUVPt>& list, List<double>& dists, int& tryOverlap, int spare, int overlapArg);
Status refineCCPtDamped(const ParamCv3d* const cv[2], int bounded, const double maxStep[2], double u[2],
                        List<CC3Pt>& list, List<double>& dists, int& tryOverlap, int spare, int overlapArg);

// (a . b) / sqrt((a . a)(b . b)); a must not vanish.
double cosVectVers2d(const Vect2d& a, const Vers2d& b);
