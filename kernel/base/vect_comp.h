// Vector components in a plane spanned by two vectors, the vector and unit
// direction between two points, and small numeric helpers.
#pragma once

#include "kernel/base/pt2d.h"
#include "kernel/base/pt3d.h"
#include "kernel/base/vect2d.h"
#include "kernel/base/vect3d.h"

class PtUV;

// v = p2 - p1; returns its length.
double gkVectNMod(const Pt3d& p1, const Pt3d& p2, Vect3d& v);
// 0 (d unchanged) when the points coincide within the larger of their
// errors; otherwise d = unit(p2 - p1) and the distance.
double gkVersNMod(const Pt2d& p1, const Pt2d& p2, Vers2d& d);
double gkVersNMod(const Pt3d& p1, const Pt3d& p2, Vers3d& d);
// Components x, y with v ~ x a + y b; 20006 (outputs untouched) when a and b
// are parallel or one is negligible.
Status gkVecScomp(const Vect3d& v, const Vect3d& a, const Vect3d& b, double& x, double& y);
Status gkVecScomp(const Vect3d& v, const Vers3d& a, const Vers3d& b, double& x, double& y);
// The unit direction of (x, y); 20003 when it is too short.
Status gkVecScomp(const Vect3d& v, const Vect3d& a, const Vect3d& b, Vers2d& dir);
Status gkVecScomp(const Vect3d& v, const Vers3d& a, const Vers3d& b, Vers2d& dir);
// (x, y) times the positive Gram determinant, without a test.
void gkVecScompDir(const Vect3d& v, const Vect3d& a, const Vect3d& b, Vect2d& out);

int isOne(double x);
double maxabsVect(const Vect3d& v);
// The larger of |u| and |v|.
double uvMagnitude(const PtUV& p);
double offsAlongDir(const Pt3d& p, const Pt3d& q, const Vect3d& w);
double offsAlongDir2d(const Pt2d& p, const Pt2d& q, const Vers2d& w);
// Foot F of P on the line AB and s = ((P - A).unit(B - A)) / |B - A| (not
// clamped); F = A and s = 0 for a degenerate segment.
void projPtOnSegLine(const Pt3d& P, const Pt3d& A, const Pt3d& B, Pt3d& F, double& s);
