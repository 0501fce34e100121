// Small numeric helpers shared by the intersection, projection and domain
// code: minimum, safe arc cosine, sign and nearness tests, distances,
// relative coincidence of points, the planar unit vector and the clamping
// or wrapping of an iterate onto a parameter interval.
#pragma once

#include "kernel/base/status.h"

class LtPt3d;
class Pt2d;
class Pt3d;
class PtUV;
class Vect2d;
class Vect3d;
class Vers2d;
class PlaneData;

// a when a < b, else b.
inline double min(double a, double b) { return a < b ? a : b; }

// 0 for x >= 1, pi for x <= -1, else acos(x).
double safeAcos(double x);

// The dot product is strictly positive.
int isDotPositive(const Vect3d& a, const Vect3d& b);
int isDotPositive(const Vect2d& a, const Vers2d& b);

// |a - b|^2 < tol^2.
int isNear(const Pt3d& a, const Pt3d& b, double tol);

double dist(const Pt3d& a, const Pt3d& b);
double dist(const Pt2d& a, const Pt2d& b);

// |a - b| < tol.
inline int isEqual(double a, double b, double tol) { return (a - b < tol) && (b - a < tol); }
// |d.x v.y - d.y v.x| < tol.
int isParal(const Vers2d& d, const Vect2d& v, double tol);
// Both planes have normals parallel or anti-parallel within tol (the sine of
// the angle between them).
int isParal(const PlaneData& a, const PlaneData& b, double tol);
// x < 2.220446e-12 (signed: every negative value passes).
inline int isTiny(double x) { return x < 2.220446e-12; }
inline int isBelow(double x, double tol) { return x < tol; }

// Keeps an iterate on [t0, t1]: inside, count is reset; on a closed curve
// one shift by the period; on an open one the violated bound, with count
// raised so that the caller can give up after repeated clamps.
void wrapParam(double& t, double t0, double t1, int closed, int& count);

// Squared distance below (eps (max |a_i| + 1))^2, eps = 2.220446049250313e-12.
int isCoincRel(const LtPt3d& a, const LtPt3d& b);
int isCoincRel(const Pt3d& a, const Pt3d& b);
int isCoincRel2d(const Pt2d& a, const Pt2d& b);
int isCoincRel2d(const PtUV& a, const PtUV& b);

// The unit vector of v; 20003 (out unchanged) when v is shorter than 2^-20.
Status unitVect2d(const Vect2d& v, Vers2d& out);
