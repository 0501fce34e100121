#include "kernel/base/vect_utils.h"

#include <cmath>

void gk_ref_on_pl(const Vers3d& n, Vers3d& x, Vers3d& y)
{
    double ax = std::fabs(n.x), ay = std::fabs(n.y), az = std::fabs(n.z);
    Vect3d x0;
    if (az > max(ax, ay))
        x0 = Vect3d(n.z, 0.0, -n.x);
    else if (ax < ay)
        x0 = Vect3d(0.0, -n.z, n.y);
    else
        x0 = Vect3d(-n.y, n.x, 0.0);
    x = Vers3d(x0);
    Vers3d yy;
    if (ucross(n, x, yy) == stOk) y = yy;
}

void gkRotVect(const Vers3d& a, const Vect3d& v, double degrees, Vect3d& out)
{
    double th = degrees * 0.017453292519943295;
    double c = std::cos(th), s = std::sin(th), C = 1.0 - c;
    double r[3][3] = {{c + a.x * a.x * C, a.x * a.y * C - a.z * s, a.x * a.z * C + a.y * s},
                      {a.y * a.x * C + a.z * s, c + a.y * a.y * C, a.y * a.z * C - a.x * s},
                      {a.z * a.x * C - a.y * s, a.z * a.y * C + a.x * s, c + a.z * a.z * C}};
    // Computed into a temporary so that out may be v itself.
    Vect3d res(r[0][0] * v.x + r[0][1] * v.y + r[0][2] * v.z, r[1][0] * v.x + r[1][1] * v.y + r[1][2] * v.z,
               r[2][0] * v.x + r[2][1] * v.y + r[2][2] * v.z);
    out = res;
}

void gkScaleRotPt1(const Pt3d& centre, const Vers3d& axis, double degrees, double scale, const Pt3d& p, Pt3d& out)
{
    Vect3d w = scale * (p - centre);
    Vect3d wr;
    gkRotVect(axis, w, degrees, wr);
    out = centre + wr;
}

void gkScaleRotPt(const Pt3d& centre, const Vers3d& axis, double degrees, double scale, Pt3d& p)
{
    Pt3d out;
    gkScaleRotPt1(centre, axis, degrees, scale, p, out);
    p = out;
}

double gkSqDisAndPrjPtLn(const Pt3d& lnPt, const Vers3d& dir, const Pt3d& p, double& t)
{
    Vect3d d = p - lnPt;
    t = dot(d, dir);
    Vect3d r = d - t * static_cast<const Vect3d&>(dir);
    return dot(r, r);
}

double gkSqDisAndPrjPtLn(const Pt2d& lnPt, const Vers2d& dir, const Pt2d& p, double& t)
{
    Vect2d d = p - lnPt;
    t = dot(d, dir);
    Vect2d r = d - t * static_cast<const Vect2d&>(dir);
    return dot(r, r);
}

double gkSqDisPtLn(const Pt3d& lnPt, const Vers3d& dir, const Pt3d& p)
{
    double t;
    return gkSqDisAndPrjPtLn(lnPt, dir, p, t);
}

double sqDisAndPrjPtLnLt3d(const LtPt3d& lnPt, const Vers3d& dir, const LtPt3d& p, double& t)
{
    Vect3d d = p - lnPt;
    t = dot(d, dir);
    Vect3d r = d - t * static_cast<const Vect3d&>(dir);
    return dot(r, r);
}

double sqDisAndPrjPtLnLt2d(const LtPt2d& lnPt, const Vers2d& dir, const LtPt2d& p, double& t)
{
    Vect2d d = p - lnPt;
    t = dot(d, dir);
    Vect2d r = d - t * static_cast<const Vect2d&>(dir);
    return dot(r, r);
}

double sqDisPtLn2d(const Pt2d& lnPt, const Vers2d& dir, const Pt2d& p)
{
    double q = (p.y - lnPt.y) * dir.x - (p.x - lnPt.x) * dir.y;
    return q * q;
}
