#include "kernel/base/scalar.h"

#include "kernel/base/dbl_e.h"
#include "kernel/base/what.h"

int indMax3Abs(double a, double b, double c)
{
    double fa = std::fabs(a), fb = std::fabs(b), fc = std::fabs(c);
    int k = 0;
    double m = fa;
    if (fb > m) { k = 1; m = fb; }
    if (fc > m) k = 2;
    return k;
}

double oppAng(double a)
{
    double r = a + gkPi;
    if (r > gk2Pi) r -= gk2Pi;
    return r;
}

double adjustAng(double a)
{
    if (a > gk2Pi) return a - gk2Pi;
    if (a < 0.0) return a + gk2Pi;
    return a;
}

double gkMinOrMaxParab3Pts(double x1, double x2, double x3, double y1, double y2, double y3)
{
    double p = x1 * x1 - x2 * x2;
    double q = x1 * x1 - x3 * x3;
    double B = (p * (y1 - y3) - (y1 - y2) * q) / ((x2 - x1) * q - p * (x3 - x1));
    double A = ((y1 - y2) + (x2 - x1) * B) / p;
    double C = y3 - A * x3 * x3 - B * x3;
    return (4.0 * A * C - B * B) / (4.0 * A);
}

int gkSolve2(double a, double b, double c, double& x1, double& x2)
{
    double t = (maxabs(a, b, c) + 1.0) * Zoda::eps();
    if (std::fabs(a) < t) {
        if (std::fabs(b) < t) return 0;
        x1 = -c / b;
        return 1;
    }
    double g = -b / (2.0 * a);
    x1 = x2 = g;
    double D = b * b - 4.0 * a * c;
    if (std::fabs(D) < t * t) return 1;
    if (D > 0.0) {
        gkQuadRoots(a, b, c, D, x1, x2);
        return 2;
    }
    return 0;
}

void gkQuadRoots(double a, double b, double c, double D, double& lo, double& hi)
{
    // The root of larger magnitude adds two terms of one sign; the other
    // comes from the product of the roots, c/a, so that a small root is not
    // lost by subtracting two nearly equal numbers.
    const double q = -0.5 * (b + std::copysign(std::sqrt(D), b));
    minMax(q / a, c / q, lo, hi);
}

Status gkSolve2x2(const double m[4], const double r[2], double& x, double& y)
{
    double det = m[0] * m[3] - m[2] * m[1];
    double nx = r[0] * m[3] - r[1] * m[1];
    double ny = m[0] * r[1] - m[2] * r[0];
    if (zeroDen(max(std::fabs(nx), std::fabs(ny)), det)) return stZeroDeterminant;
    double inv = 1.0 / det;
    x = inv * nx;
    y = inv * ny;
    return stOk;
}
