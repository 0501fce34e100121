// The forward test of a curve and the line tests that fall back on it.
#include <cmath>

#include "containers/array.h"
#include "kernel/base/inters_numeric.h"
#include "kernel/base/point_set_tests.h"
#include "kernel/base/pt2d.h"
#include "kernel/base/pt3d.h"
#include "kernel/curves/curve_functions.h"
#include "kernel/geom/param_cv2d.h"
#include "kernel/geom/param_cv3d.h"

namespace {

template <class C>
LineTest settleOrder(const C& cv, int n, int r, int inOrder)
{
    if (inOrder) return static_cast<LineTest>(r);
    return static_cast<LineTest>(cvRunsForward(cv, n));
}

// Number of samples of the forward test: the larger of the curve's own count
// for shape tests and twice the count the caller tested.
template <class C>
int forwardSamples(const C& cv, int n)
{
    int m = cv.nPtTab(pcnShapeTest);
    if (2 * n > m) m = 2 * n;
    return m < 2 ? 2 : m;
}

} // namespace

LineTest checkPtsOnLineExt(const ParamCv3d& cv, int n, const Array<Pt3d>& pts, Vers3d& dir)
{
    int inOrder = 1;
    int r = ptsOnLine(pts, n, dir, inOrder);
    return settleOrder(cv, n, r, inOrder);
}

LineTest checkPtsOnLineExt(const ParamCv2d& cv, int n, const Array<Pt2d>& pts, Vers2d& dir)
{
    int inOrder = 1;
    int r = ptsOnLine(pts, n, dir, inOrder);
    return settleOrder(cv, n, r, inOrder);
}

LineTest checkPtsOnLineExt(const ParamCv3d& cv, int n, const LtPt3d* pts, Vers3d& dir, double tol)
{
    int inOrder = 1;
    int r = ptsOnLine(pts, n, dir, inOrder, tol);
    return settleOrder(cv, n, r, inOrder);
}

LineTest checkPtsOnLineExt(const ParamCv2d& cv, int n, const LtPt2d* pts, Vers2d& dir, double tol)
{
    int inOrder = 1;
    int r = ptsOnLine(pts, n, dir, inOrder, tol);
    return settleOrder(cv, n, r, inOrder);
}

int cvRunsForward(const ParamCv3d& cv, int n)
{
    if (cv.isIntervInfinite()) return ltBackward;
    double len = cv.length();
    if (!(len >= Geom::tol())) return ltBackward;
    if (cv.minTanLen() < 0.1 * len) return ltBackward;
    Pt3d a, b;
    if (getEnds(cv, a, b) != stOk) return ltBackward;
    Vect3d chord;
    if (unit(b - a, chord) != stOk) return ltBackward;
    const int m = forwardSamples(cv, n);
    const double t0 = cv.t0(), step = (cv.t1() - t0) / (m - 1);
    for (int i = 0; i < m; ++i) {
        Vect3d d1, tg;
        if (cv.evalCore(t0 + i * step, nullptr, &d1, nullptr) != stOk) return ltBackward;
        if (unit(d1, tg) != stOk) return ltBackward;
        if (!(dot(tg, chord) > 0.0)) return ltBackward;
    }
    return ltOnLine;
}

int cvRunsForward(const ParamCv2d& cv, int n)
{
    if (cv.isIntervInfinite()) return ltBackward;
    double len = cv.length();
    if (!(len >= Geom::tol())) return ltBackward;
    Pt2d a, b;
    if (getEnds(cv, a, b) != stOk) return ltBackward;
    Vers2d chord;
    if (unitVect2d(b - a, chord) != stOk) return ltBackward;
    const int m = forwardSamples(cv, n);
    const double t0 = cv.t0(), step = (cv.t1() - t0) / (m - 1);
    for (int i = 0; i < m; ++i) {
        Vect2d d1;
        Vers2d tg;
        if (cv.evalCore(t0 + i * step, nullptr, &d1, nullptr) != stOk) return ltBackward;
        if (std::sqrt(d1.x * d1.x + d1.y * d1.y) < 0.1 * len) return ltBackward;
        if (unitVect2d(d1, tg) != stOk) return ltBackward;
        if (!(tg.x * chord.x + tg.y * chord.y > 0.0)) return ltBackward;
    }
    return ltOnLine;
}
