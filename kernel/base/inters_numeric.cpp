#include "kernel/base/inters_numeric.h"

#include <cmath>

#include "kernel/base/plane_data.h"
#include "kernel/base/pt2d.h"
#include "kernel/base/pt3d.h"
#include "kernel/base/pt_uv.h"
#include "kernel/base/scalar.h"
#include "kernel/base/vect2d.h"
#include "kernel/base/vect3d.h"

double safeAcos(double x)
{
    if (x >= 1.0) return 0.0;
    if (x <= -1.0) return gkPi;
    return std::acos(x);
}

int isDotPositive(const Vect3d& a, const Vect3d& b) { return dot(a, b) > 0.0; }

int isDotPositive(const Vect2d& a, const Vers2d& b) { return a.x * b.x + a.y * b.y > 0.0; }

int isNear(const Pt3d& a, const Pt3d& b, double tol) { return sqdist(a, b) < tol * tol; }

double dist(const Pt3d& a, const Pt3d& b) { return std::sqrt(sqdist(a, b)); }

double dist(const Pt2d& a, const Pt2d& b) { return std::sqrt(sqdist(a, b)); }

int isParal(const Vers2d& d, const Vect2d& v, double tol) { return std::fabs(d.x * v.y - d.y * v.x) < tol; }

int isParal(const PlaneData& a, const PlaneData& b, double tol)
{
    Vect3d c = cross(a, b);
    return dot(c, c) < tol * tol;
}

void wrapParam(double& t, double t0, double t1, int closed, int& count)
{
    if (t0 <= t && t <= t1) {
        count = 0;
        return;
    }
    if (closed) {
        double len = t1 - t0;
        t += t < t0 ? len : -len;
        return;
    }
    t = t < t0 ? t0 : t1;
    ++count;
}

int isCoincRel(const LtPt3d& a, const LtPt3d& b)
{
    double e = relEps(a, Zoda::epsP);
    return sqdist(a, b) < e * e;
}

int isCoincRel(const Pt3d& a, const Pt3d& b) { return isCoincRel(a.coord(), b.coord()); }

int isCoincRel2d(const Pt2d& a, const Pt2d& b)
{
    double e = relEps(a, Zoda::epsP);
    return sqdist(a, b) < e * e;
}

int isCoincRel2d(const PtUV& a, const PtUV& b) { return isCoincRel2d(a.pt2d(), b.pt2d()); }

Status unitVect2d(const Vect2d& v, Vers2d& out)
{
    double n2 = v.x * v.x + v.y * v.y;
    if (n2 < Zoda::erBP * Zoda::erBP) return stZeroVector;
    double n = std::sqrt(n2);
    out = Vers2d(v.x / n, v.y / n);
    return stOk;
}
