// Angle routines shared by the arcs, the ellipses and the intersection code:
// the turn of an angle that belongs to a parameter interval, and the turn of
// angles nearest a guess.
#pragma once

#include "kernel/base/status.h"

class Conic3d;
class DblE;
class Interval;
class Pt3d;
class Vers3d;

// The candidate turn of angle a (tolerance b) that lies in the interval:
// first exactly within [t0, t1], then within the interval's own contains
// test; else the candidate nearest an end, with 30003 when check is set.
// par receives the winner with the error b.
Status gkAngIntvParE(const Interval& interval, double a, double b, int check, DblE& par);

// Brings the angles towards guess by whole turns (each candidate a - 2 pi,
// a, a + 2 pi, from the last angle to the first, replacing only on a strict
// improvement) and answers the index of the nearest one.
int gkNearestAngTurn(double guess, int n, double* angles);

// The line parameters s of the points P + s dir that lie on the full circle
// within the larger of P's and the circle's error (at most three: a touching
// foot, two crossings, or the foot followed by two close crossings);
// inPlane is set when the line is parallel to the circle's plane. Answers
// the number found (0 for none).
int gkIntLnCircle3d(const Pt3d& P, const Vers3d& dir, const Conic3d& circle, double s[3], int& inPlane);
