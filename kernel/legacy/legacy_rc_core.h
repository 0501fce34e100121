// Working form of a legacy curve shared by the curve routines (internal to
// kernel/legacy): the parameter group widened to double, with room beyond
// the record capacities for intermediate steps. Routines check the caller's
// record, load it, work on the copy and store it back on success.
#pragma once

namespace legacy_rc {

inline constexpr int maxPts = 100;     // control points of a record
inline constexpr int maxKnots = 106;   // compact knots of a record
inline constexpr int maxJoints = 50;   // joint entries of a record
inline constexpr int maxDeg = 7;
inline constexpr int workPts = 128;    // working room
inline constexpr int workKnots = workPts + maxDeg + 8;
inline constexpr int statusBad = 101;

struct Curve {
    int degree = 0, cont = 0, narc = 0, njoint = 0, n = 0, dim = 3;
    int joints[workPts + 2] = {};
    double knots[workKnots] = {};
    double pts[workPts][4] = {};

    int nk() const { return n + degree - 1; }
    // Full knot vector entry i (0 ... n + degree): the compact knots with
    // the first and last value repeated once more.
    double full(int i) const;
};

// The evaluable part of a record is sound: degree 1-7, degree < n <= 100,
// dim 3 or 4, n + degree - 1 <= 106, finite knots that start at 0, end at 1,
// never decrease and repeat at most degree times, finite points with a
// positive finite weight for dim 4.
bool okCurve(int degree, int n, int dim, const float* knots, const float (*pts)[4]);
// Also the structure: 0 <= cont < degree, 1 <= narc, 2 <= njoint <= 50,
// joints increasing from 0 to narc, n = narc degree + (njoint - narc - 1)
// cont + 1, and the knots' distinct interior values agree with narc.
bool okStruct(int degree, int cont, int narc, int njoint, const int* joints, int n, const float* knots);

// Loads the evaluable part (structure fields left 0) / the whole group.
void load(Curve& c, int degree, int n, int dim, const float* knots, const float (*pts)[4]);
void loadGroup(Curve& c, int degree, int cont, int narc, int njoint, const int* joints, int n, int dim,
               const float* knots, const float (*pts)[4]);
// Whether the copy fits a record again (counts, finite values).
bool fits(const Curve& c);
// Writes the knots and points (and n); the structure fields when given.
void store(const Curve& c, int* n, float* knots, float (*pts)[4]);
void storeGroup(const Curve& c, int* narc, int* njoint, int* joints, int* n, float* knots, float (*pts)[4]);

// The span holding t as rctloc numbers it, with its bounds.
void locate(const Curve& c, double t, int& span, double& t0, double& t1);
// Blossom of span s's polynomial (homogeneous, dim values used) at the
// degree arguments x.
void blossom(const Curve& c, int s, const double* x, double out[4]);
// Power form of span s into coeffs (degree + 1 groups of 4).
void powerForm(const Curve& c, int s, double* coeffs);
// Point (homogeneous when rational) and Cartesian derivatives from a power
// form at u.
void evalPower(int order, int degree, int dim, const double* coeffs, double u, double P[4], double D1[3],
               double D2[3]);
// Point and derivatives of the curve at t directly (no cache).
void evalAt(const Curve& c, int order, double t, double P[4], double D1[3], double D2[3]);

// Rebuilds the points for a new full knot vector T (n + q + 1 values) of
// degree q (degree or degree + 1) describing the same curve (a refinement,
// or an elevation with every value once more): the knots and points of c
// are replaced and the degree becomes q. False when the result does not
// fit the working room.
bool rebuild(Curve& c, int q, const double* T, int newN);
// Inserts count ascending values (each within [0, 1], multiplicities kept
// at most degree); false (c unchanged) when it does not fit.
bool insertKnots(Curve& c, const double* values, int count);
// Raises the degree by one.
bool elevate(Curve& c);

// Makes t a joint (the rcinsspi steps) with the given point capacity.
int insertJoint(Curve& c, double t, int capacity, int& arcIndex, int& jointPos);
// Trims or extends to [t0, t1] and renormalises.
int trim(Curve& c, double t0, double t1);
// Reverses: modes as rcmswtch.
void reverse(Curve& c, int mode);

}  // namespace legacy_rc

namespace legacy_rc {

// Arc ends (ends[1 ... narc]) of a group as rctrid lists them.
void arcEnds(const Curve& c, double* ends);
// Lowers the continuity at every arc boundary that is not a joint to
// target (cont stays for the caller): false when it does not fit.
bool lowerCont(Curve& c, int target);
// The points of a straight segment P0 P1 on the structure of ref (its
// Greville abscissae and weights), into pts.
void lineOnStructure(const Curve& ref, const double P0[3], const double P1[3], double (*pts)[4]);
// Makes a and b compatible (the rcunif steps): 0 or 101.
int unify(Curve& a, Curve& b);
// narc and the joint table recomputed from the knots: false when a boundary
// has another multiplicity than degree - cont or degree, or more than 50
// joint entries would be needed.
bool restructure(Curve& c);

}  // namespace legacy_rc
