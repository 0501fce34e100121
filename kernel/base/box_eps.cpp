#include "kernel/base/box_eps.h"

#include <cmath>

#include "kernel/base/box.h"
#include "kernel/base/scalar.h"

double boxRelEps(const Box3d& b, double x)
{
    const double m = max(maxabs(b.x0(), b.y0(), b.z0()), maxabs(b.x1(), b.y1(), b.z1()));
    return x * (m + 1.0);
}
