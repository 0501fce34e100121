#include "kernel/base/point_set_tests.h"

#include <cmath>

#include "containers/array.h"
#include "containers/bi_array.h"
#include "kernel/base/inters_numeric.h"
#include "kernel/base/plane_data.h"
#include "kernel/base/pt2d.h"
#include "kernel/base/pt3d.h"
#include "kernel/base/vect_utils.h"

namespace {

// Views of the point forms for the line test: squared distance of two
// points, their coincidence, the unit direction from one to another and the
// squared distance of a point from a line with its parameter along it.
struct Pts3d {
    const Pt3d* p;
    double tol;
    double sq(int i, int j) const { return sqdist(p[i], p[j]); }
    bool coinc(int i, int j) const { return p[i] == p[j]; }
    bool unitDir(int i, int j, Vers3d& d) const
    {
        Vect3d u;
        if (unit(p[j] - p[i], u) != stOk) return false;
        d = Vers3d(u);
        return true;
    }
    double sqLine(int i0, const Vers3d& d, int i, double& s) const { return gkSqDisAndPrjPtLn(p[i0], d, p[i], s); }
};

struct Pts2d {
    const Pt2d* p;
    double tol;
    double sq(int i, int j) const { return sqdist(p[i], p[j]); }
    bool coinc(int i, int j) const { return p[i] == p[j]; }
    bool unitDir(int i, int j, Vers2d& d) const { return unitVect2d(p[j] - p[i], d) == stOk; }
    double sqLine(int i0, const Vers2d& d, int i, double& s) const { return gkSqDisAndPrjPtLn(p[i0], d, p[i], s); }
};

// Plain coordinates, with a stride so that a column of a net is a view too.
struct Lt3d {
    const LtPt3d* p;
    double tol;
    int stride;
    const LtPt3d& at(int i) const { return p[i * stride]; }
    double sq(int i, int j) const { return sqdist(at(i), at(j)); }
    bool coinc(int i, int j) const { return sq(i, j) < tol * tol; }
    bool unitDir(int i, int j, Vers3d& d) const
    {
        Vect3d u;
        if (unit(at(j) - at(i), u) != stOk) return false;
        d = Vers3d(u);
        return true;
    }
    double sqLine(int i0, const Vers3d& d, int i, double& s) const { return sqDisAndPrjPtLnLt3d(at(i0), d, at(i), s); }
};

struct Lt2d {
    const LtPt2d* p;
    double tol;
    double sq(int i, int j) const { return sqdist(p[i], p[j]); }
    bool coinc(int i, int j) const { return sq(i, j) < tol * tol; }
    bool unitDir(int i, int j, Vers2d& d) const { return unitVect2d(p[j] - p[i], d) == stOk; }
    double sqLine(int i0, const Vers2d& d, int i, double& s) const { return sqDisAndPrjPtLnLt2d(p[i0], d, p[i], s); }
};

template <class P, class V>
int lineTest(const P& pts, int n, V& dir, int& inOrder)
{
    inOrder = 1;
    const double tol2 = pts.tol * pts.tol;
    if (n < 2) return ltDegen;
    if (n == 2) {
        if (pts.coinc(0, 1) || !pts.unitDir(0, 1, dir)) return ltDegen;
        return ltOnLine;
    }
    // The farthest point from the first; on ties the highest index.
    int far = n - 1;
    double best = pts.sq(0, far);
    for (int i = n - 2; i >= 1; --i) {
        double d = pts.sq(0, i);
        if (d > best) {
            best = d;
            far = i;
        }
    }
    if (best < tol2 || pts.coinc(0, far) || !pts.unitDir(0, far, dir)) return ltDegen;
    double prev = 0.0;
    for (int i = 1; i < n; ++i) {
        if (i == far) continue;
        double s = 0.0;
        if (pts.sqLine(0, dir, i, s) > tol2) {
            inOrder = 1;
            return ltNotOnLine;
        }
        if (s < prev) inOrder = 0;
        prev = s;
    }
    return ltOnLine;
}

template <class P>
double largestError(const Array<P>& pts, int n)
{
    double e = 0.0;
    for (int i = 0; i < n; ++i)
        if (pts[i].error() > e) e = pts[i].error();
    return e;
}

// n never exceeds what the array holds.
template <class P>
int clampCount(const Array<P>& pts, int n)
{
    return n > pts.length() ? pts.length() : n;
}

LineTest withOrder(int r, int inOrder) { return inOrder ? static_cast<LineTest>(r) : ltBackward; }

// Every line of the net (count lines of len points, first point of line k at
// k * lineStep, points stride apart) straight and in order.
int netLinesOnLines(const BiArray<LtPt3d>& net, int count, int len, int lineStep, int stride, double tol, Vers3d* dir)
{
    if (count < 1) return 0;
    const LtPt3d* base = &net(0, 0);
    for (int k = 0; k < count; ++k) {
        Vers3d d;
        int inOrder = 1;
        int r = lineTest(Lt3d{base + k * lineStep, tol, stride}, len, d, inOrder);
        if (r != ltOnLine || !inOrder) return 0;
        if (k == 0 && dir) *dir = d;
    }
    return 1;
}

} // namespace

int ptsOnLine(const Array<Pt3d>& pts, int n, Vers3d& dir, int& inOrder)
{
    n = clampCount(pts, n);
    return lineTest(Pts3d{pts.data(), largestError(pts, n)}, n, dir, inOrder);
}

int ptsOnLine(const Array<Pt2d>& pts, int n, Vers2d& dir, int& inOrder)
{
    n = clampCount(pts, n);
    return lineTest(Pts2d{pts.data(), largestError(pts, n)}, n, dir, inOrder);
}

int ptsOnLine(const LtPt3d* pts, int n, Vers3d& dir, int& inOrder, double tol)
{
    return lineTest(Lt3d{pts, tol, 1}, n, dir, inOrder);
}

int ptsOnLine(const LtPt2d* pts, int n, Vers2d& dir, int& inOrder, double tol)
{
    return lineTest(Lt2d{pts, tol}, n, dir, inOrder);
}

LineTest checkPtsOnLine(int n, const Array<Pt3d>& pts, Vers3d& dir)
{
    int inOrder = 1;
    int r = ptsOnLine(pts, n, dir, inOrder);
    return withOrder(r, inOrder);
}

LineTest checkPtsOnLine(int n, const Array<Pt2d>& pts, Vers2d& dir)
{
    int inOrder = 1;
    int r = ptsOnLine(pts, n, dir, inOrder);
    return withOrder(r, inOrder);
}

LineTest checkPtsOnLine(int n, const LtPt3d* pts, Vers3d& dir, double tol)
{
    int inOrder = 1;
    int r = ptsOnLine(pts, n, dir, inOrder, tol);
    return withOrder(r, inOrder);
}

LineTest checkPtsOnLine(int n, const LtPt2d* pts, Vers2d& dir, double tol)
{
    int inOrder = 1;
    int r = ptsOnLine(pts, n, dir, inOrder, tol);
    return withOrder(r, inOrder);
}

int netRowsOnLines(const BiArray<LtPt3d>& net, double tol, Vers3d* dir)
{
    if (net.rows() < 1 || net.cols() < 1) return 0;
    return netLinesOnLines(net, net.rows(), net.cols(), net.cols(), 1, tol, dir);
}

int netColsOnLines(const BiArray<LtPt3d>& net, double tol, Vers3d* dir)
{
    if (net.rows() < 1 || net.cols() < 1) return 0;
    return netLinesOnLines(net, net.cols(), net.rows(), 1, net.cols(), tol, dir);
}

namespace {

// Normal from the chords a -> b and b -> c; false when a chord is shorter
// than 2^-20.
bool chordNormal(const Array<Pt3d>& p, int a, int b, int c, Vect3d& nrm)
{
    Vect3d u, v;
    if (unit(p[b] - p[a], u) != stOk || unit(p[c] - p[b], v) != stOk) return false;
    nrm = cross(u, v);
    return true;
}

// Normal from the point farthest from p0 and the point farthest from the
// line through them; false when no plane can be formed.
bool robustNormal(int n, const Array<Pt3d>& p, double tol, Vers3d& nrm)
{
    int far = 0;
    double best = -1.0;
    for (int i = 1; i < n; ++i) {
        double d = sqdist(p[0], p[i]);
        if (d > best) {
            best = d;
            far = i;
        }
    }
    Vect3d u;
    if (far == 0 || unit(p[far] - p[0], u) != stOk) return false;
    Vers3d d1(u);
    int k = 0;
    double bestL = -1.0;
    for (int i = 1; i < n; ++i) {
        double d = gkSqDisPtLn(p[0], d1, p[i]);
        if (d > bestL) {
            bestL = d;
            k = i;
        }
    }
    if (k == 0 || bestL < tol * tol) return false;
    return ucross(d1, p[k] - p[0], nrm) == stOk;
}

// 0 every point on the plane, 1 a point off by more than tol (and none off
// by more than 3 tol), 2 a point off by more than 3 tol.
int checkOnPlane(int n, const Array<Pt3d>& p, const PlaneData& pl, double tol)
{
    int worst = 0;
    for (int i = 1; i < n; ++i) {
        double d = std::fabs(pl.signdist(p[i]));
        if (d > 3.0 * tol) return 2;
        if (d > tol) worst = 1;
    }
    return worst;
}

} // namespace

int ptsOnPlane(int n, const Array<Pt3d>& pts, PlaneData& pl)
{
    n = clampCount(pts, n);
    if (n < 1) return ppNoPlane;
    const double tol = pts[0].error();
    Vers3d nrm;
    bool robust = false;
    Vect3d a, b;
    bool hasA = chordNormal(pts, 0, n / 2, n - 1, a);
    bool hasB = n >= 4 && chordNormal(pts, 0, n / 3, 2 * n / 3, b);
    Vect3d u;
    if ((hasA || hasB) && unit(hasB && (!hasA || b.sqnorm() > a.sqnorm()) ? b : a, u) == stOk) {
        nrm = Vers3d(u);
    } else {
        if (!robustNormal(n, pts, tol, nrm)) return ppNoPlane;
        robust = true;
    }
    pl = PlaneData(nrm, -dot(nrm, pts[0].vec()), tol);
    if (n < 2) return ppPlanar;
    int off = checkOnPlane(n, pts, pl, tol);
    if (off == 0) return ppPlanar;
    if (robust || off == 2) return ppNotPlanar;
    if (!robustNormal(n, pts, tol, nrm)) return ppNoPlane;
    pl = PlaneData(nrm, -dot(nrm, pts[0].vec()), tol);
    return checkOnPlane(n, pts, pl, tol) == 0 ? ppPlanar : ppNotPlanar;
}

int isParalVect2d(const Vect2d& a, const Vect2d& b, double tol)
{
    double den = std::sqrt(a.x * a.x + a.y * a.y) * std::sqrt(b.x * b.x + b.y * b.y);
    double num = std::fabs(a.x * b.y - a.y * b.x);
    if (den == 0.0) return 0;
    return num / den < tol;
}
