// Hermite splines against their construction: the control polygon of one
// segment, chord-scaled tangents, passage through interior points, a
// straight spline, repeated points, and the cubic basis at a knot.
#include <gtest/gtest.h>

#include <cmath>

#include "containers/list.h"
#include "kernel/algorithms/hermite.h"
#include "kernel/base/what.h"
#include "kernel/nurbs/cpnt_cv3d.h"

namespace {

List<Pt3d> points(std::initializer_list<Vect3d> v)
{
    List<Pt3d> l;
    for (const Vect3d& p : v)
        l.append(Pt3d(p.x, p.y, p.z, 1e-10));
    return l;
}

List<Vect3d> vectors(std::initializer_list<Vect3d> v)
{
    List<Vect3d> l;
    for (const Vect3d& p : v)
        l.append(p);
    return l;
}

}  // namespace

TEST(SolverHermite, OneSegmentAndChordScaling)
{
    const List<Pt3d> P = points({Vect3d(0, 0, 0), Vect3d(4, 0, 0)});
    const List<Vect3d> T = vectors({Vect3d(0, 1, 0), Vect3d(1, 0, 0)});
    Status st;
    CPntCv3d* c = gkHSpline(hsmAsGiven, P, T, 1.0, st);
    ASSERT_EQ(st, stOk);
    ASSERT_NE(c, nullptr);
    What::initObj(c);
    Pt3d a, b, m;
    c->evalCore(c->t0(), &a, nullptr, nullptr);
    c->evalCore(c->t1(), &b, nullptr, nullptr);
    EXPECT_NEAR(c->t1(), 4.0, 1e-15);
    EXPECT_NEAR((a - P[0]).norm(), 0.0, 1e-14);
    EXPECT_NEAR((b - P[1]).norm(), 0.0, 1e-14);
    // Bezier control points P0, P0 + T0, P1 - T1, P1: the middle point.
    c->evalCore(2.0, &m, nullptr, nullptr);
    EXPECT_NEAR(m.x, (0 + 3 * 0 + 3 * 3 + 4) / 8.0, 1e-14);
    EXPECT_NEAR(m.y, (0 + 3 * 1 + 0 + 0) / 8.0, 1e-14);
    What::deleteObj(c);
    // Mode 0, unit tangents, x = 1: the inner control points at half the
    // chord from the ends, so the start derivative is 3 * 2 / 4 = 1.5.
    c = gkHSpline(hsmScaled, P, T, 1.0, st);
    ASSERT_EQ(st, stOk);
    What::initObj(c);
    Vect3d d;
    c->evalCore(0.0, nullptr, &d, nullptr);
    EXPECT_NEAR(d.y, 1.5, 1e-14);
    EXPECT_NEAR(d.x, 0.0, 1e-14);
    What::deleteObj(c);
}

TEST(SolverHermite, InteriorPointsStraightSplineAndRepeats)
{
    const List<Pt3d> P = points({Vect3d(0, 0, 0), Vect3d(1, 1, 0), Vect3d(2, 2, 0)});
    const Vect3d u(1 / std::sqrt(2.0), 1 / std::sqrt(2.0), 0);
    const List<Vect3d> T = vectors({u, u, u});
    for (gkHSplineMode m : {hsmScaled, hsmScaledReduced}) {
        Status st;
        CPntCv3d* c = gkHSpline(m, P, T, 1.0, st);
        ASSERT_EQ(st, stOk);
        What::initObj(c);
        for (int k = 0; k <= 20; ++k) {
            Pt3d q;
            c->evalCore(c->t1() * k / 20.0, &q, nullptr, nullptr);
            EXPECT_NEAR(q.x, q.y, 1e-13);  // on the line y = x
        }
        Pt3d q;
        c->evalCore(std::sqrt(2.0), &q, nullptr, nullptr);
        EXPECT_NEAR((q - P[1]).norm(), 0.0, 1e-13);  // through the middle point
        What::deleteObj(c);
    }
    // A curved three-point spline passes through its middle point at t1.
    const List<Pt3d> Q = points({Vect3d(0, 0, 0), Vect3d(1, 2, 0), Vect3d(3, 1, 1)});
    const List<Vect3d> S = vectors({Vect3d(0, 1, 0), Vect3d(1, 0, 0), Vect3d(1, -1, 0)});
    Status st;
    CPntCv3d* c = gkHSpline(hsmAsGiven, Q, S, 1.0, st);
    ASSERT_EQ(st, stOk);
    What::initObj(c);
    Pt3d q;
    c->evalCore(std::sqrt(5.0), &q, nullptr, nullptr);
    EXPECT_NEAR((q - Q[1]).norm(), 0.0, 1e-13);
    What::deleteObj(c);
    // A repeated point.
    const List<Pt3d> R = points({Vect3d(0, 0, 0), Vect3d(0, 0, 0), Vect3d(1, 0, 0)});
    EXPECT_EQ(gkHSpline(hsmAsGiven, R, S, 1.0, st), nullptr);
    EXPECT_EQ(st, stCoincidentPoints);
}

TEST(SolverHermite, CubicBasisAtAKnot)
{
    const double uniform[5] = {0, 1, 2, 3, 4};
    double a, b, c;
    cubicBasisAtKnot(uniform, 0, a, b, c);
    EXPECT_NEAR(a, 1.0 / 6, 1e-15);
    EXPECT_NEAR(b, 2.0 / 3, 1e-15);
    EXPECT_NEAR(c, 1.0 / 6, 1e-15);
    const double uneven[5] = {0, 0.5, 2, 3, 7};
    cubicBasisAtKnot(uneven, 0, a, b, c);
    EXPECT_NEAR(a + b + c, 1.0, 1e-14);  // partition of unity
}
