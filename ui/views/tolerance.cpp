#include "ui/views/tolerance.h"

#include "kernel/base/pt2d.h"
#include "kernel/base/pt3d.h"

#include <algorithm>
#include <cmath>

namespace {
double sq2(double dx, double dy)
{
    return dx * dx + dy * dy;
}

double sq3(const double a[3], const double b[3])
{
    const double dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
    return dx * dx + dy * dy + dz * dz;
}

double maxAbs3(const double v[3])
{
    return std::max({std::fabs(v[0]), std::fabs(v[1]), std::fabs(v[2])});
}
} // namespace

bool ptsCoincide(const Pt3d& a, const Pt3d& b)
{
    const double e = std::max(a.error(), b.error());
    const double pa[3] = {a.x, a.y, a.z}, pb[3] = {b.x, b.y, b.z};
    return e * e > sq3(pa, pb);
}

bool pt2dCoincide(const Pt2d& a, const Pt2d& b)
{
    const double e = std::max(a.error(), b.error());
    return e * e > sq2(a.x - b.x, a.y - b.y);
}

bool sameCoords(const double a[3], const double b[3])
{
    const double t = Zoda::epsP * (maxAbs3(a) + 1.0);
    return sq3(a, b) < t * t;
}

bool samePoint(const Pt3d& a, const Pt3d& b)
{
    const double pa[3] = {a.x, a.y, a.z}, pb[3] = {b.x, b.y, b.z};
    return sameCoords(pa, pb);
}

bool nearPts2d(const double a[2], const double b[2], double t)
{
    return t * t > sq2(a[0] - b[0], a[1] - b[1]);
}

bool nearPts3d(const double a[3], const double b[3], double t)
{
    return t * t > sq3(a, b);
}

double dist2d(const Pt2d& a, const Pt2d& b)
{
    return std::sqrt(sq2(a.x - b.x, a.y - b.y));
}

double cross2d(const double u[2], const double v[2])
{
    return u[0] * v[1] - u[1] * v[0];
}

double dot2d(const double u[2], const double v[2])
{
    return u[0] * v[0] + u[1] * v[1];
}

void perp2d(const double in[2], double out[2])
{
    const double x = in[0];
    out[0] = -in[1];
    out[1] = x;
}

bool areParallel2d(const double u[2], const double v[2], double t)
{
    return t > std::fabs(cross2d(u, v));
}

bool arePerpendicular2d(const double u[2], const double v[2], double t)
{
    return t > std::fabs(dot2d(u, v));
}

double relTolerance(double a, double t)
{
    return t * (std::fabs(a) + 1.0);
}

double relTolerance3(const double v[3], double t)
{
    return t * (maxAbs3(v) + 1.0);
}

bool isNegligible(double a, double b)
{
    // 2^-1024 is below the smallest normal double; ldexp keeps the
    // product exact where a representable value exists.
    return std::fabs(b) <= std::ldexp(std::fabs(a), -1024);
}
