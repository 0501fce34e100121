// Arcs and circles from points, centres, radii and normals, and the exact
// rational quadratic form of an arc.
#include "kernel/curves/arc_construct.h"

#include <cmath>

#include "kernel/base/circle_fit.h"
#include "kernel/base/closed_form.h"
#include "kernel/base/pt2d.h"
#include "kernel/base/pt3d.h"
#include "kernel/base/scalar.h"
#include "kernel/base/transf2d.h"
#include "kernel/base/transf3d.h"
#include "kernel/curves/arc2d.h"
#include "kernel/curves/arc3d.h"

namespace {

// 2D cross product a x b.
double cross2d(const Vect2d& a, const Vect2d& b) { return a.x * b.y - a.y * b.x; }

// Signed angle from a to b about n.
double angleAbout(const Vect3d& a, const Vect3d& b, const Vect3d& n) { return theta(a, b, n); }

} // namespace

// ---------------------------------------------------------------- Arc2d

// Every construction starts from a counter-clockwise record: set keeps the
// sense of the record it is given, and the results below are stated for a
// circle that runs counter-clockwise unless asked otherwise.

Status Arc2d::crfCenPt(Arc2d* arc, const Pt2d& centre, const Pt2d& pt)
{
    const Vect2d v = pt - centre;
    const Vers2d u(v);
    arc->dataP->reversed = 0;
    arc->set(centre, v.norm(), maxErr(centre, pt), u, 0, 0.0, gk2Pi, 1);
    return stOk;
}

Status Arc2d::crf3Pts(Arc2d* arc, const Pt2d& p1, const Pt2d& p2, const Pt2d& p3)
{
    Pt2d c;
    double r = 0.0;
    if (cen3p2d(p1, p2, p3, c, r) != stOk) return stCollinear;
    arc->dataP->reversed = 0;
    arc->set(c, r, c.error(), Vers2d(p1 - c), 0, 0.0, gk2Pi, 1);
    return stOk;
}

Status Arc2d::arc3Pts(Arc2d* arc, const Pt2d& p1, const Pt2d& p2, const Pt2d& p3)
{
    Status st = crf3Pts(arc, p1, p2, p3);
    if (st != stOk) return st;
    const Pt2d c = arc->center(1);
    const Vect2d u1 = p1 - c;
    double a = theta(u1, p2 - c, arc->sense());
    if (a < 0.0) a += gk2Pi;
    arc->setArcSpan(0.0, a);
    const double b = theta(u1, p3 - c, arc->sense());
    if (!arc->contains(b, 0.0)) arc->complement();
    return stOk;
}

Status Arc2d::crfRad2Pts(Arc2d* arc, double r, const Pt2d& p1, const Pt2d& p2, int side)
{
    if (r < 0.0) return stTangentSingular;
    const Vers2d u(p2 - p1);
    // The centre lies on both circles of radius r about p1 and p2.
    const Arc2d c1(p1, r, u, 0, 0.0, gk2Pi, 0.0);
    const Arc2d c2(p2, r, u, 0, 0.0, gk2Pi, 0.0);
    const double tol = max(c1.error(), c2.error());
    int count = 0;
    Pt2d q[2];
    Status st = intCirCir2d(c1.center(1), r, c2.center(1), r, tol, 0, count, q);
    if (st != stOk) return st;
    Pt2d centre;
    if (count == 1) {
        centre = q[0];
    } else {
        const int left = cross2d(u, q[0] - p1) > 0.0;
        if (side == 1)
            centre = left ? q[0] : q[1];
        else if (side == 0)
            centre = left ? q[1] : q[0];
        else
            centre = q[1];
    }
    const double err = max(centre.error(), (std::fabs(r) + 1.0) * Zoda::eps());
    arc->dataP->reversed = 0;
    arc->set(centre, r, err, u, 0, 0.0, gk2Pi, 1);
    return stOk;
}

Status Arc2d::arcRad2Pts(Arc2d* arc, double r, const Pt2d& p1, const Pt2d& p2, int side)
{
    Status st = crfRad2Pts(arc, r, p1, p2, side);
    if (st != stOk) return st;
    const Pt2d c = arc->center(1);
    const Vers2d u = arc->versi(1);
    const double a1 = theta(u, p1 - c, arc->sense());
    const double a2 = theta(u, p2 - c, arc->sense());
    arc->setArcSpan(a1, a2);
    return stOk;
}

Status Arc2d::arcCen2PtsRad(Arc2d* arc, const Pt2d& p1, const Pt2d& p2, const Pt2d& centre, int sense, double r)
{
    const double d1 = (p1 - centre).norm(), d2 = (p2 - centre).norm();
    const double e = maxErr(p1, p2, centre);
    if (!(std::fabs(d1 - d2) < e)) return stRadiusTooSmall;
    double radius = d1;
    if (r > 0.0) {
        if (!(std::fabs(d1 - r) < e)) return stRadiusTooSmall;
        radius = r;
    }
    const Vers2d u(p1 - centre);
    arc->dataP->reversed = 0;
    arc->set(centre, radius, e, u, sense, 0.0, gk2Pi, 1);
    const Vers2d ui = arc->versi(1);
    const double a1 = theta(ui, p1 - centre, arc->sense());
    const double a2 = theta(ui, p2 - centre, arc->sense());
    arc->setArcSpan(a1, a2);
    return stOk;
}

// ---------------------------------------------------------------- Arc3d

Status Arc3d::crfCenPtNrm(Arc3d* arc, const Pt3d& centre, const Pt3d& pt, const Vers3d& n)
{
    const Vect3d v = pt - centre;
    const Vers3d i(v);
    if (!(std::fabs(dot(i, n)) < Zoda::erB())) return stNotInPlane;
    const Vers3d j(cross(n, i));
    arc->set(centre, v.norm(), maxErr(centre, pt), i, j, 0.0, gk2Pi, 1);
    return stOk;
}

Status Arc3d::crf3Pts(Arc3d* arc, const Pt3d& p1, const Pt3d& p2, const Pt3d& p3)
{
    Pt3d c;
    double r = 0.0;
    if (gkCen3p(p1, p2, p3, c, r) != stOk) return stCollinear;
    const Vers3d i(p1 - c);
    const Vect3d w = p2 - c, z = p3 - c;
    const double o = dot(i, w), h = dot(i, z);
    // The second axis comes from whichever point is nearer perpendicular to
    // the first axis, which keeps it well conditioned.
    const Vers3d j = std::fabs(o) < std::fabs(h) ? Vers3d(w - i * o) : Vers3d(z - i * h);
    arc->set(c, r, c.error(), i, j, 0.0, gk2Pi, 1);
    return stOk;
}

Status Arc3d::arc3Pts(Arc3d* arc, const Pt3d& p1, const Pt3d& p2, const Pt3d& p3)
{
    Status st = crf3Pts(arc, p1, p2, p3);
    if (st != stOk) return st;
    const Pt3d c = arc->center(1);
    const Vers3d k = arc->versk(1);
    const Vect3d u1 = p1 - c;
    double a = angleAbout(u1, p2 - c, k);
    if (a < 0.0) a += gk2Pi;
    arc->setArcSpan(0.0, a);
    const double b = angleAbout(u1, p3 - c, k);
    if (!arc->contains(b, 0.0)) arc->complement();
    return stOk;
}

Status Arc3d::crfRad2PtsNrm(Arc3d* arc, double r, const Pt3d& p1, const Pt3d& p2, const Vers3d& n)
{
    if (r < 0.0) return stTangentSingular;
    const Vers3d i(p2 - p1);
    if (!(std::fabs(dot(i, n)) < Zoda::erB())) return stNotInPlane;
    const Vers3d j(cross(n, i));
    const Arc3d c1(p1, r, i, j, 0.0, gk2Pi, 0.0);
    const Arc3d c2(p2, r, i, j, 0.0, gk2Pi, 0.0);
    const double tol = max(c1.error(), c2.error());
    int count = 0;
    Pt3d q[2];
    Status st = intCirCir3d(c1.center(1), r, c2.center(1), r, tol, n, count, q);
    if (st != stOk) return st;
    Pt3d centre;
    if (count == 1)
        centre = q[0];
    else
        centre = dot(cross(q[0] - p1, i), n) > 0.0 ? q[0] : q[1];
    arc->set(centre, r, maxErr(p1, p2), i, j, 0.0, gk2Pi, 1);
    return stOk;
}

Status Arc3d::arcRad2PtsNrm(Arc3d* arc, double r, const Pt3d& p1, const Pt3d& p2, const Vers3d& n)
{
    const double tol = relEps(p1, Zoda::eps());
    if (sqdist(p1, p2) < tol * tol) return stCoincidentPoints;
    Status st = crfRad2PtsNrm(arc, r, p1, p2, n);
    if (st != stOk) return st;
    const Pt3d c = arc->center(1);
    const Vers3d i = arc->versi(1);
    arc->setArcSpan(angleAbout(i, p1 - c, n), angleAbout(i, p2 - c, n));
    return stOk;
}

Status Arc3d::arcCen2PtsRad(Arc3d* arc, const Pt3d& p1, const Pt3d& p2, const Pt3d& centre, const Vers3d& n,
                            double r)
{
    const Vect3d u1 = p1 - centre, u2 = p2 - centre;
    const double d1 = u1.norm(), d2 = u2.norm();
    const double e = maxErr(p1, p2, centre);
    if (!(std::fabs(d1 - d2) < e)) return stRadiusTooSmall;
    double radius = d1;
    if (r > 0.0) {
        if (!(std::fabs(d1 - r) < e)) return stRadiusTooSmall;
        radius = r;
    }
    const Vers3d j(cross(n, u1));
    const Vers3d i(u1);
    arc->set(centre, radius, e, i, j, 0.0, gk2Pi, 1);
    const double f = angleAbout(arc->versi(1), u2, n);
    // p2 on p1 within tolerance: the full circle.
    const double end = std::fabs(f) < e / radius ? gk2Pi : f;
    arc->setArcSpan(0.0, end);
    return stOk;
}

// ---------------------------------------------------------------- rational forms

namespace {

// The unit arc of m segments turning by span; the full circle when closed.
void unitArc(int closed, double span, int m, Array<double>& knots, Array<Pt3d>& points, Array<double>& weights)
{
    if (closed) {
        static const double xy[9][2] = {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}, {1, 0}};
        const double w = 0.7071067811865476;
        points.resize(9);
        weights.resize(9);
        for (int k = 0; k < 9; ++k) {
            points[k] = Pt3d(xy[k][0], xy[k][1], 0.0);
            weights[k] = (k % 2) ? w : 1.0;
        }
        static const double kv[10] = {0, 0, 0.25, 0.25, 0.5, 0.5, 0.75, 0.75, 1, 1};
        knots.resize(10);
        for (int k = 0; k < 10; ++k) knots[k] = kv[k];
        return;
    }
    const double h = span / (2.0 * m);
    const double c = std::cos(h), s = std::sin(h);
    const double c2 = 1.0 - 2.0 * s * s, s2 = 2.0 * s * c;
    const int n = 2 * m + 1;
    points.resize(n);
    weights.resize(n);
    points[0] = Pt3d(1.0, 0.0, 0.0);
    weights[0] = 1.0;
    points[1] = Pt3d(1.0, s / c, 0.0);
    weights[1] = c;
    for (int k = 2; k < n; ++k) {
        const Pt3d& q = points[k - 2];
        points[k] = Pt3d(c2 * q.x - s2 * q.y, s2 * q.x + c2 * q.y, 0.0);
        weights[k] = weights[k - 2];
    }
    knots.resize(2 * m + 2);
    knots[0] = knots[1] = 0.0;
    for (int k = 1; k <= m; ++k) knots[2 * k] = knots[2 * k + 1] = static_cast<double>(k) / m;
    knots[2 * m] = knots[2 * m + 1] = 1.0;
}

} // namespace

void gkUnitArcNurbs(int closed, double span, Array<double>& knots, Array<Pt3d>& points, Array<double>& weights)
{
    const int m = static_cast<int>(std::fabs(span) / 1.5717963267948966 + 1.0);
    unitArc(closed, span, m, knots, points, weights);
}

Status gkArcNurbs(const Arc3d& arc, Array<double>& knots, Array<Pt3d>& points, Array<double>& weights)
{
    Pt3d c;
    double r = 0.0, a = 0.0, b = 0.0;
    Vers3d i, j;
    arc.get(c, r, i, j, a, b);
    Vers3d k;
    if (ucross(i, j, k) != stOk) return stFailure;
    gkUnitArcNurbs(arc.isClosed(), b - a, knots, points, weights);
    const Mot3d frame(i, j, k, c);
    const Mot3d turn(Vers3d(std::cos(a), std::sin(a), 0.0), Vers3d(-std::sin(a), std::cos(a), 0.0), Vers3d::WorldZ(),
                     Pt3d(0.0, 0.0, 0.0));
    for (int n = 0; n < points.length(); ++n) {
        Pt3d q(points[n].x * r, points[n].y * r, 0.0);
        if (a != 0.0) q = turn(q);
        points[n] = frame(q);
    }
    if (arc.isClosed()) points[points.length() - 1] = points[0];
    return stOk;
}

Status gkArcNurbs(const Arc2d& arc, Array<double>& knots, Array<Pt2d>& points, Array<double>& weights)
{
    Pt2d c;
    double r = 0.0, a = 0.0, b = 0.0;
    Vers2d u;
    int rev = 0;
    arc.get(c, r, u, rev, a, b);
    const double spanDeg = (b - a) * 57.29577951308232;
    const int m = static_cast<int>(std::fabs(spanDeg) / 90.01 + 1.0);
    Array<Pt3d> unit;
    // The segment angle follows from the degree count: span / (2 m) radians.
    unitArc(arc.isClosed(), spanDeg * 0.008726646259971648 * 2.0, m, knots, unit, weights);
    const Mot2d frame(u, arc.sensej(1), c);
    const Mot2d turn = rotation(a);
    points.resize(unit.length());
    for (int n = 0; n < unit.length(); ++n) {
        Pt2d q(unit[n].x * r, unit[n].y * r);
        if (a != 0.0) q = turn(q);
        points[n] = frame(q);
    }
    if (arc.isClosed()) points[points.length() - 1] = points[0];
    return stOk;
}
