// Small shared helpers: curvature, curvature radius and principal normal
// from the first two derivatives of a curve; the distance of a point from a
// line; merging of sorted parameter lists; copies of kernel arrays into plain
// arrays; polyline lengths; comparison callbacks and an index sort.
#pragma once

#include "containers/array.h"
#include "containers/list.h"
#include "containers/sort.h"
#include "kernel/base/dbl_e.h"
#include "kernel/base/pt2d.h"
#include "kernel/base/pt3d.h"
#include "kernel/base/status.h"
#include "kernel/base/vect2d.h"
#include "kernel/base/vect3d.h"

class PtUV;

// Curvature from the squared speed s = |v|^2 and the cross term c: c / |v|^3,
// 0 below 2^-20 in magnitude, DBL_MAX when the speed is too small to divide by.
double kurvFromCross(double s, double c);
// Signed curvature of a plane curve, positive when it turns left.
double cvKurv(const Vect2d& v, const Vect2d& w);
// Curvature (never negative) of a space curve.
double cvKurv(const Vect3d& v, const Vect3d& w);
// Curvature and principal normal; stZeroCurvature (n unchanged, k written)
// when the curvature is 0 or the frame cannot be normalised.
Status kurvNorm(const Vect3d& v, const Vect3d& w, double& k, Vers3d& n);
// Signed curvature and the normal pointing to the centre of curvature.
Status kurvNorm(const Vect2d& v, const Vect2d& w, double& k, Vers2d& n);
// Radius and centre of curvature at the curve point p.
Status kurvInfo(Pt3d p, const Vect3d& v, const Vect3d& w, double& r, Pt3d& c);

// Distance of q from the line through p0 with unit direction d: dist, the
// signed foot position t along the line and the unit normal n from the line
// towards q (n is left alone when q lies on the line).
void yrDisFrmLine(const Vers3d& d, const Pt3d& p0, const Pt3d& q, Vers3d& n, double& dist, double& t);

// Merges the ascending list b into the ascending list a; values that
// coincide (relative fine tolerance) keep a's value once.
void gkMergeLists(List<double>& a, const List<double>& b);

// Plain copies of the first count elements (count is not checked).
void copyArrPt3dOnFl(int count, const Array<Pt3d>& src, float (*dst)[3]);
void copyArrIntOnInt(int count, const Array<int>& src, int* dst);

// Length of the polyline through the first count points (0 below 2 points).
double polyLenArr(const Array<Pt3d>& pts, int count);
double polyLenArr(const Array<Pt2d>& pts, int count);
// Measured in the parameter plane.
double polyLenArr(const Array<PtUV>& pts, int count);

// 1 when *p > *q, -1 when *p < *q, 0 otherwise (also for a NaN).
int comparInt(int* p, int* q);
int comparDouble(double* p, double* q);

// Index sorts over the containers' merge sort (containers/sort.h, which
// also sorts a List<double> by value): index[0 .. n-1] receives the
// permutation that lists the n values in ascending order (index must already
// hold n elements). Not stable: on a tie the later run's element comes first.
void sortIndex(const List<DblE>& values, Array<int>& index);
// Ordering by cmp(a, b) < 0.
void sortIndex(const List<double>& values, int (*cmp)(double*, double*), Array<int>& index);
