#include "kernel/base/vect_comp.h"

#include <cmath>

#include "kernel/base/dbl_e.h"
#include "kernel/base/pt_uv.h"

double gkVectNMod(const Pt3d& p1, const Pt3d& p2, Vect3d& v)
{
    v = p2 - p1;
    return v.norm();
}

double gkVersNMod(const Pt2d& p1, const Pt2d& p2, Vers2d& d)
{
    Vect2d v = p2 - p1;
    double e = max(p1.error(), p2.error());
    double sq = v.sqnorm();
    if (sq < e * e) return 0.0;
    d = Vers2d(v);
    return std::sqrt(sq);
}

double gkVersNMod(const Pt3d& p1, const Pt3d& p2, Vers3d& d)
{
    Vect3d v = p2 - p1;
    double e = max(p1.error(), p2.error());
    double sq = v.sqnorm();
    if (sq < e * e) return 0.0;
    d = Vers3d(v);
    return std::sqrt(sq);
}

Status gkVecScomp(const Vect3d& v, const Vect3d& a, const Vect3d& b, double& x, double& y)
{
    double ma = maxabs(a.x, a.y, a.z), mb = maxabs(b.x, b.y, b.z);
    double lo = ma < mb ? ma : mb, hi = ma < mb ? mb : ma;
    if (lo < (hi + 1.0) * 2.220446049250313e-12) return stVecDecompFailed;
    double aa = dot(a, a), bb = dot(b, b), ab = dot(a, b);
    if (isCoinc(aa * bb, ab * ab)) return stVecDecompFailed;
    double av = dot(a, v), bv = dot(b, v);
    double D = aa * bb - ab * ab;
    double nx = bb * av - ab * bv, ny = aa * bv - ab * av;
    if (zeroDen(nx, D) || zeroDen(ny, D)) return stVecDecompFailed;
    x = nx / D;
    y = ny / D;
    return stOk;
}

Status gkVecScomp(const Vect3d& v, const Vers3d& a, const Vers3d& b, double& x, double& y)
{
    double c = dot(a, b), av = dot(a, v), bv = dot(b, v);
    double D = 1.0 - c * c;
    double nx = av - c * bv, ny = bv - c * av;
    if (zeroDen(nx, D) || zeroDen(ny, D)) return stVecDecompFailed;
    x = nx / D;
    y = ny / D;
    return stOk;
}

Status gkVecScomp(const Vect3d& v, const Vect3d& a, const Vect3d& b, Vers2d& dir)
{
    double x = 0, y = 0;
    Status st = gkVecScomp(v, a, b, x, y);
    if (st != stOk) return st;
    if ((a.sqnorm() + b.sqnorm()) * (x * x + y * y) < 9.094947017729282e-13) return stZeroVector;
    dir = Vers2d(x, y);
    return stOk;
}

Status gkVecScomp(const Vect3d& v, const Vers3d& a, const Vers3d& b, Vers2d& dir)
{
    double x = 0, y = 0;
    Status st = gkVecScomp(v, a, b, x, y);
    if (st != stOk) return st;
    double len = std::sqrt(x * x + y * y);
    if (len < Zoda::erB()) return stZeroVector;
    dir = Vers2d(x / len, y / len);
    return stOk;
}

void gkVecScompDir(const Vect3d& v, const Vect3d& a, const Vect3d& b, Vect2d& out)
{
    double aa = dot(a, a), bb = dot(b, b), ab = dot(a, b);
    double av = dot(a, v), bv = dot(b, v);
    out = Vect2d(av * bb - bv * ab, bv * aa - av * ab);
}

int isOne(double x) { return std::fabs(1.0 - x) < 2.220446049250313e-12; }

double maxabsVect(const Vect3d& v) { return maxabs(v.x, v.y, v.z); }

double uvMagnitude(const PtUV& p)
{
    const double u = std::fabs(p.u()), v = std::fabs(p.v());
    return u > v ? u : v;
}

double offsAlongDir(const Pt3d& p, const Pt3d& q, const Vect3d& w) { return dot(p - q, w); }

double offsAlongDir2d(const Pt2d& p, const Pt2d& q, const Vers2d& w) { return dot(p - q, w); }

void projPtOnSegLine(const Pt3d& P, const Pt3d& A, const Pt3d& B, Pt3d& F, double& s)
{
    Vect3d e = B - A;
    double len = e.norm();
    double m = max(maxabs(A.x, A.y, A.z), maxabs(B.x, B.y, B.z));
    if (len < (m + 1.0) * 2.220446049250313e-12) {
        F = A;
        s = 0.0;
        return;
    }
    Vect3d u = e / len;
    double t = dot(P - A, u);
    F = A + t * u;
    s = t / len;
}
