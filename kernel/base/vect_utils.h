// Vector and point utilities: a reference frame on a plane, rotation of a
// vector about an axis, scaling and rotation of a point about a centre, and
// squared distances of a point from a line with the projection parameter.
#pragma once

#include "kernel/base/pt2d.h"
#include "kernel/base/pt3d.h"
#include "kernel/base/vect2d.h"
#include "kernel/base/vect3d.h"

// Two unit axes x, y of the plane of unit normal n, with y = n x x.
void gk_ref_on_pl(const Vers3d& n, Vers3d& x, Vers3d& y);
// out = v rotated about the unit axis by the angle in degrees,
// counter-clockwise seen from the tip of the axis.
void gkRotVect(const Vers3d& axis, const Vect3d& v, double degrees, Vect3d& out);
// p := centre + rotation(scale (p - centre)).
void gkScaleRotPt(const Pt3d& centre, const Vers3d& axis, double degrees, double scale, Pt3d& p);
// out := centre + rotation(scale (p - centre)).
void gkScaleRotPt1(const Pt3d& centre, const Vers3d& axis, double degrees, double scale, const Pt3d& p, Pt3d& out);
// t := (p - lnPt).dir; returns the squared distance of p from the line.
double gkSqDisAndPrjPtLn(const Pt3d& lnPt, const Vers3d& dir, const Pt3d& p, double& t);
double gkSqDisAndPrjPtLn(const Pt2d& lnPt, const Vers2d& dir, const Pt2d& p, double& t);
// t := fraction of the foot of p along a -> b (not clamped); returns the
// squared distance from the line through a and b. For a = b: |p - a|^2, t 0.
template <class P>
double gkSqDisAndPrjPtLn(const P& p, const P& a, const P& b, double& t)
{
    auto e = b - a;
    auto d = p - a;
    double ee = dot(e, e);
    if (ee == 0.0) {
        t = 0.0;
        return dot(d, d);
    }
    t = dot(d, e) / ee;
    auto r = d - t * e;
    return dot(r, r);
}
double gkSqDisPtLn(const Pt3d& lnPt, const Vers3d& dir, const Pt3d& p);

// Light-weight and planar companions of the line tests.
double sqDisAndPrjPtLnLt3d(const LtPt3d& lnPt, const Vers3d& dir, const LtPt3d& p, double& t);
double sqDisAndPrjPtLnLt2d(const LtPt2d& lnPt, const Vers2d& dir, const LtPt2d& p, double& t);
// ((p.y - lnPt.y) dir.x - (p.x - lnPt.x) dir.y)^2.
double sqDisPtLn2d(const Pt2d& lnPt, const Vers2d& dir, const Pt2d& p);
