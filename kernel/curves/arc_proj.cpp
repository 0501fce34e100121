// Closed-form projections and parameter tests of the circular arcs, and the
// angle routines they share with the ellipses and the intersection code.
#include "kernel/curves/arc_proj.h"

#include <cfloat>
#include <cmath>

#include "kernel/base/closed_form.h"
#include "kernel/base/dbl_e.h"
#include "kernel/base/interval.h"
#include "kernel/base/scalar.h"
#include "kernel/base/vect_utils.h"
#include "kernel/curves/arc2d.h"
#include "kernel/curves/arc3d.h"

Status gkAngIntvParE(const Interval& interval, double a, double b, int check, DblE& par)
{
    double cand[3];
    int n;
    if (a > b) {
        cand[0] = a;
        cand[1] = a - gk2Pi;
        n = 2;
    } else if (a < -b) {
        cand[0] = a + gk2Pi;
        cand[1] = a;
        n = 2;
    } else {
        cand[0] = a;
        cand[1] = a + gk2Pi;
        cand[2] = a - gk2Pi;
        n = 3;
    }
    const double t0 = interval.t0(), t1 = interval.t1();
    Status st = stOk;
    int win = -1;
    for (int i = 0; i < n && win < 0; ++i)
        if (t0 <= cand[i] && cand[i] <= t1) win = i;
    for (int i = 0; i < n && win < 0; ++i)
        if (interval.contains(cand[i], b)) win = i;
    if (win < 0) {
        if (check) st = stPointNotOnCurve;
        double best = DBL_MAX;
        for (int i = 0; i < n; ++i) {
            const double d0 = std::fabs(cand[i] - t0), d1 = std::fabs(cand[i] - t1);
            const double d = d0 < d1 ? d0 : d1;
            if (d < best) {
                best = d;
                win = i;
            }
        }
        if (win < 0) win = 0;
    }
    par.set(cand[win], b);
    return st;
}

int gkNearestAngTurn(double guess, int n, double* angles)
{
    double best = DBL_MAX;
    int result = 0;
    for (int i = n - 1; i >= 0; --i) {
        const double base = angles[i];
        const double cand[3] = {base - gk2Pi, base, base + gk2Pi};
        for (double c : cand) {
            const double d = std::fabs(c - guess);
            if (d < best) {
                angles[i] = c;
                result = i;
                best = d;
            }
        }
    }
    return result;
}

int gkIntLnCircle3d(const Pt3d& P, const Vers3d& dir, const Conic3d& circle, double s[3], int& inPlane)
{
    // The line in the circle's frame: q its point, d its direction.
    const Pt3d c = circle.center(1);
    const Vers3d i = circle.versi(1), j = circle.versj(1), k = circle.versk(1);
    const Vect3d w = P - c;
    const Vect3d q(dot(w, i), dot(w, j), dot(w, k));
    const Vect3d d(dot(dir, i), dot(dir, j), dot(dir, k));
    const double tol = max(P.error(), circle.error());
    inPlane = 0;
    const int kind = circleLineRoots3d(q, d, circle.semiaxa(), tol, s, inPlane);
    // The kinds count their parameters: one touch, two crossings, or the
    // touching foot followed by two close crossings.
    return kind;
}

namespace {

// The parameter test of an arc: the turn of t next to the interval, tried
// once more a turn away before it is declared outside.
TestTIntv arcIsTIn(double t, double t0, double t1, int bounded, double tol)
{
    if (!bounded) return ttInside;
    const double m = 0.5 * (t0 + t1);
    double d = t;
    TestTIntv first = ttInside;
    for (int pass = 0; pass < 2; ++pass) {
        TestTIntv verdict;
        if (d < m) {
            if (std::fabs(d - t0) < tol) return ttAtStart;
            if (d > t0) return ttInside;
            verdict = ttBefore;
            d += gk2Pi;
        } else {
            if (std::fabs(d - t1) < tol) return ttAtEnd;
            if (d < t1) return ttInside;
            verdict = ttAfter;
            d -= gk2Pi;
        }
        if (pass == 0) first = verdict;
    }
    return first;
}

// Moves a by a whole turn when that brings it strictly nearer the guess.
void towardsGuess(double& a, double guess, double shift)
{
    if (std::fabs(a + shift - guess) < std::fabs(a - guess)) a += shift;
}

double angTolOf(double err, double r) { return r > 0.0 ? err / r : DBL_MAX; }

// Projection onto the arc a: of the two feet on its circle, the nearer one
// inside the domain (or, with nearestOnly, the nearer one only); outside the
// domain the nearer foot with stProjOutside when bounded.
template <class A, class P>
Status projOntoArc(const A& a, const P& p, double& t, P& foot, int bounded, int nearestOnly)
{
    double ta = 0.0, tb = 0.0;
    P qa, qb;
    Status st = nearestOnly ? a.projExt(p, ta, qa, nullptr, nullptr) : a.projExt(p, ta, qa, &tb, &qb);
    if (st != stOk) return st;
    const double tol = angTolOf(qa.error(), a.radius());
    if (a.contains(ta, tol)) {
        t = ta;
        foot = qa;
        return stOk;
    }
    if (!nearestOnly && a.contains(tb, tol)) {
        t = tb;
        foot = qb;
        return stOk;
    }
    t = ta;
    foot = qa;
    return bounded ? stProjOutside : stOk;
}

// Projection onto the arc a's circle with the foot whose angle, taken to
// the nearest whole turn, lies nearest the guess.
template <class A, class P>
Status projOntoArcNearGuess(const A& a, const P& p, double guess, P& foot, double& t)
{
    double ang[2];
    P q[2];
    Status st = a.projExt(p, ang[0], q[0], &ang[1], &q[1]);
    if (st != stOk) return st;
    towardsGuess(ang[0], guess, gk2Pi);
    towardsGuess(ang[1], guess, gk2Pi);
    towardsGuess(ang[0], guess, -gk2Pi);
    towardsGuess(ang[1], guess, -gk2Pi);
    const int k = gkNearestAngTurn(guess, 2, ang);
    t = ang[k];
    foot = q[k];
    return stOk;
}

} // namespace

// ---------------------------------------------------------------- Arc2d

Status Arc2d::proj(const Pt2d& p, double& t, Pt2d& foot, int bounded, int nearestOnly) const
{
    return projOntoArc(*this, p, t, foot, bounded, nearestOnly);
}

Status Arc2d::projGue(const Pt2d& p, double guess, Pt2d& foot, double& t) const
{
    return projOntoArcNearGuess(*this, p, guess, foot, t);
}

TestTIntv Arc2d::isTIn(double t, const Pt2d& p) const
{
    return arcIsTIn(t, t0(), t1(), !isIntervInfinite(), angTolOf(p.error(), radius()));
}

// ---------------------------------------------------------------- Arc3d

Status Arc3d::proj(const Pt3d& p, double& t, Pt3d& foot, int bounded, int nearestOnly) const
{
    return projOntoArc(*this, p, t, foot, bounded, nearestOnly);
}

Status Arc3d::projGue(const Pt3d& p, double guess, Pt3d& foot, double& t) const
{
    return projOntoArcNearGuess(*this, p, guess, foot, t);
}

TestTIntv Arc3d::isTIn(double t, const Pt3d& p) const
{
    return arcIsTIn(t, t0(), t1(), !isIntervInfinite(), angTolOf(p.error(), radius()));
}

Status Arc3d::projDir(const Pt3d& p, const Vers3d& dir, Pt3d& foot, double& t, int bounded) const
{
    double s[3];
    int inPlane = 0;
    const int n = gkIntLnCircle3d(p, dir, *this, s, inPlane);
    if (n <= 0) return stProjFailed;
    const double tol = max(p.error(), error());
    Pt3d cand[3];
    for (int k = 0; k < n; ++k) {
        gk_vpiuaw(p, s[k], dir, cand[k]);
        cand[k].error(tol);
        foot = cand[k];
        if (!bounded) {
            t = ptAngle(cand[k]);
            return stOk;
        }
        double tk = 0.0;
        if (ptPar(cand[k], tk, 1) == stOk) {
            t = tk;
            return stOk;
        }
    }
    // No candidate on the arc: an end point within tolerance of the line.
    const double a = t0(), b = t1();
    const int full = isCoinc(b - a, gk2Pi);
    Pt3d e0, e1;
    evalCore(a, &e0, nullptr, nullptr);
    if (!full) evalCore(b, &e1, nullptr, nullptr);
    int tried0 = 0, tried1 = 0;
    for (int k = 0; k < n; ++k) {
        if (n == 3 && k == 1) continue;
        const int useEnd1 = !full && sqdist(cand[k], e1) <= sqdist(cand[k], e0);
        int& tried = useEnd1 ? tried1 : tried0;
        if (tried) continue;
        tried = 1;
        const Pt3d& e = useEnd1 ? e1 : e0;
        if (gkSqDisPtLn(p, dir, e) <= tol * tol) {
            t = useEnd1 ? b : a;
            foot = e;
            return stOk;
        }
    }
    return stProjFailed;
}
