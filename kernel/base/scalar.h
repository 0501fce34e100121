// Small scalar helpers used all over the kernel: extrema of a few numbers and
// of their magnitudes, ordering of a pair, angle wrapping, the vertex of a
// parabola through three points, real roots of a quadratic and a 2x2 solver.
#pragma once

#include <cmath>

#include "kernel/base/status.h"

inline constexpr double gkPi = 3.141592653589793;
inline constexpr double gk2Pi = 6.283185307179586;

// The first argument when it is greater, else the second.
inline double max(double a, double b) { return a > b ? a : b; }
inline double max(double a, double b, double c) { return max(max(a, b), c); }
inline double max(double a, double b, double c, double d) { return max(max(a, b, c), d); }
inline int max(int a, int b, int c)
{
    int m = a > b ? a : b;
    return m > c ? m : c;
}
inline int min(int a, int b, int c)
{
    int m = a < b ? a : b;
    return m < c ? m : c;
}
inline double min(double a, double b, double c)
{
    double m = a < b ? a : b;
    return m < c ? m : c;
}

inline void minMax(int a, int b, int& lo, int& hi)
{
    if (a < b) { lo = a; hi = b; }
    else { lo = b; hi = a; }
}
inline void minMax(double a, double b, double& lo, double& hi)
{
    if (a < b) { lo = a; hi = b; }
    else { lo = b; hi = a; }
}

inline double maxabs(double a, double b, double c) { return max(std::fabs(a), std::fabs(b), std::fabs(c)); }
inline double maxabs(double a, double b, double c, double d)
{
    return max(std::fabs(a), std::fabs(b), std::fabs(c), std::fabs(d));
}

// Index of the largest magnitude; ties go to the lower index.
int indMax3Abs(double a, double b, double c);

// The opposite direction of an angle in [0, 2pi].
double oppAng(double a);
// One wrap of an angle into [0, 2pi].
double adjustAng(double a);

// Value at the vertex of the parabola through three points.
double gkMinOrMaxParab3Pts(double x1, double x2, double x3, double y1, double y2, double y3);

// Number of real roots of a x^2 + b x + c = 0, with a tolerance relative to
// the largest coefficient. Two roots come in ascending order.
int gkSolve2(double a, double b, double c, double& x1, double& x2);

// The two real roots lo <= hi of a x^2 + b x + c = 0 from its positive
// discriminant D = b^2 - 4ac (a non-zero), both with full relative accuracy
// however different their sizes.
void gkQuadRoots(double a, double b, double c, double D, double& lo, double& hi);

// Solves m0 x + m1 y = r0, m2 x + m3 y = r1 by Cramer's rule; 20013 when the
// determinant is too small for the quotients (x and y untouched).
Status gkSolve2x2(const double m[4], const double r[2], double& x, double& y);
