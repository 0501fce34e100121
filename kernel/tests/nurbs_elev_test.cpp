// Degree elevation, continuity at joints and Bezier pieces of NURBS curves
// and surfaces, against OpenCASCADE and closed forms.
#include <gtest/gtest.h>

#include <GeomConvert_BSplineCurveToBezierCurve.hxx>
#include <Geom_BezierCurve.hxx>

#include <cmath>
#include <random>

#include "kernel/base/knots.h"
#include "kernel/nurbs/cpnt_cv3d.h"
#include "kernel/nurbs/cpnt_srf.h"
#include "kernel/nurbs/degree_elev.h"
#include "kernel/nurbs/nurbs_cont.h"
#include "nurbs_test_util.h"

namespace {

CPntCv3d* held(CPntCv3d* c)
{
    What::initObj(c);
    return c;
}

Array<double> kv(std::initializer_list<double> l)
{
    Array<double> a(static_cast<int>(l.size()));
    int i = 0;
    for (double x : l)
        a[i++] = x;
    return a;
}

Array<Pt3d> pts(int n, std::mt19937& rng)
{
    std::uniform_real_distribution<double> U(-3.0, 3.0);
    Array<Pt3d> a(n);
    for (int i = 0; i < n; ++i)
        a[i] = Pt3d(U(rng), U(rng), U(rng));
    return a;
}

}  // namespace

// Cubic -> quartic equals OpenCASCADE's IncreaseDegree on random curves with
// joints of every multiplicity, rational and polynomial; the shape is kept.
TEST(NurbsElev, CubicToQuarticMatchesIncreaseDegree)
{
    std::mt19937 rng(41);
    for (int trial = 0; trial < 8; ++trial) {
        const bool rat = trial % 2 == 1;
        nt::CurveData c = nt::randomCurve(rng, 3, 2 + trial, rat, 3);
        CPntCv3d* cv = held(new CPntCv3d(3, c.pts, c.knots, rat ? &c.w : nullptr));
        Handle(Geom_BSplineCurve) o = nt::toOcc(c);
        const int np = cv->np(), narc = cv->na();
        gkCPntEnhDeg(*cv);
        o->IncreaseDegree(4);
        ASSERT_EQ(cv->n(), 4);
        ASSERT_EQ(cv->np(), np + narc);
        ASSERT_EQ(o->NbPoles(), cv->np());
        EXPECT_TRUE(cv->data()->invariant());
        EXPECT_EQ(cv->na(), narc);
        double worst = 0.0;
        for (int i = 0; i < cv->np(); ++i) {
            const gp_Pnt p = o->Pole(i + 1);
            const LtPt3d& q = cv->data()->pol[i];
            worst = std::fmax(worst, nt::relDiff(q.x, q.y, q.z, p.X(), p.Y(), p.Z()));
            if (rat)
                worst = std::fmax(worst, std::fabs((*cv->data()->w)[i] - o->Weight(i + 1)));
        }
        EXPECT_LE(worst, 1e-12) << "trial " << trial;
        for (int k = 0; k <= 20; ++k) {
            const double u = c.knots[0] + k * (c.knots[c.knots.length() - 1] - c.knots[0]) / 20.0;
            Pt3d p;
            cv->evalCore(u, &p, nullptr, nullptr);
            const gp_Pnt r = o->Value(u);
            EXPECT_LE(nt::relDiff(p.x, p.y, p.z, r.X(), r.Y(), r.Z()), 1e-12);
        }
        What::deleteObj(cv);
    }
}

// A line of degree 1 elevated once: P0, the midpoint, P1 and knots a a b b.
TEST(NurbsElev, LineToQuadratic)
{
    Array<Pt3d> P(2);
    P[0] = Pt3d(0, 0, 0);
    P[1] = Pt3d(2, 4, 6);
    CPntCv3d* cv = held(new CPntCv3d(1, P, kv({0, 3}), nullptr));
    gkCPntEnhDeg(*cv);
    ASSERT_EQ(cv->np(), 3);
    EXPECT_DOUBLE_EQ(cv->data()->pol[1].y, 2.0);
    const Array<double>& k = cv->data()->knots;
    ASSERT_EQ(k.length(), 4);
    EXPECT_EQ(k[0], 0.0);
    EXPECT_EQ(k[1], 0.0);
    EXPECT_EQ(k[2], 3.0);
    EXPECT_EQ(k[3], 3.0);
    What::deleteObj(cv);
}

// Bezier extraction of a C2 cubic with 3 arcs gives OpenCASCADE's Bezier
// pieces; arc 3 is refused.
TEST(NurbsElev, BezierPiecesMatchConverter)
{
    std::mt19937 rng(43);
    Array<Pt3d> P = pts(6, rng);
    const Array<double> K = kv({0, 0, 0, 1, 2.5, 4, 4, 4});
    CPntCv3d* cv = held(new CPntCv3d(3, P, K, nullptr));
    CPCvToBez bz(*cv);
    Handle(Geom_BSplineCurve) o = nt::toOcc(3, P, K, nullptr);
    GeomConvert_BSplineCurveToBezierCurve conv(o);
    ASSERT_EQ(conv.NbArcs(), 3);
    for (int i = 0; i < 3; ++i) {
        Array<Pt3d> out;
        ASSERT_EQ(bz.getBezCPnts(i, out), stOk);
        ASSERT_EQ(out.length(), 4);
        Handle(Geom_BezierCurve) b = conv.Arc(i + 1);
        for (int k = 0; k < 4; ++k) {
            const gp_Pnt p = b->Pole(k + 1);
            EXPECT_LE(nt::relDiff(out[k].x, out[k].y, out[k].z, p.X(), p.Y(), p.Z()), 1e-12);
        }
    }
    Array<Pt3d> untouched;
    EXPECT_EQ(bz.getBezCPnts(3, untouched), stOutOfRange);
    EXPECT_EQ(untouched.length(), 0);
    EXPECT_EQ(cv->np(), 6);  // the curve itself is not changed
    What::deleteObj(cv);
}

// Continuity queries and changes on the knot patterns that matter.
TEST(NurbsCont, QueryLowerUnify)
{
    std::mt19937 rng(47);
    // Bezier: continuity 2, nothing to lower.
    CPntCv3d* bez = held(new CPntCv3d(pts(4, rng)));
    int c = -1;
    EXPECT_EQ(bez->getCont(c, 0), stOk);
    EXPECT_EQ(c, 2);
    EXPECT_EQ(gkCPntLowerCont(*bez), stNoJointToLower);
    // Joints of multiplicity 1 and 2.
    const Array<double> K = kv({0, 0, 0, 1, 2, 2, 3, 3, 3});
    CPntCv3d* cv = held(new CPntCv3d(3, pts(7, rng), K, nullptr));
    EXPECT_EQ(cv->getCont(c, 0), stBadKnots);
    EXPECT_EQ(c, 1);
    Pt3d before;
    cv->evalCore(0.7, &before, nullptr, nullptr);
    EXPECT_EQ(gkCPntUnifCont(*cv), 1);
    EXPECT_EQ(cv->getCont(c, 0), stOk);
    EXPECT_EQ(c, 1);
    EXPECT_EQ(cv->np(), 8);
    EXPECT_EQ(cv->na(), 3);
    Pt3d after;
    cv->evalCore(0.7, &after, nullptr, nullptr);
    EXPECT_NEAR(before.x, after.x, 1e-13);
    // A sharp joint and a simple one: skipped, 2 and 0; counted, 0 and 3008.
    CPntCv3d* sh = held(new CPntCv3d(3, pts(8, rng), kv({0, 0, 0, 1, 1, 1, 2, 3, 3, 3}), nullptr));
    EXPECT_EQ(sh->getCont(c, 1), stOk);
    EXPECT_EQ(c, 2);
    EXPECT_EQ(sh->getCont(c, 0), stBadKnots);
    EXPECT_EQ(c, 0);
    // Degree 5 and continuity 1: the joints end with multiplicity 4.
    ASSERT_EQ(gkCPntModDegCont(*sh, 5, 1), stOk);
    EXPECT_EQ(sh->n(), 5);
    int mult = 0, first = 0;
    ASSERT_EQ(gkCPntGetKnotRepetition(5, sh->data()->knots, 2.0, mult, first), stOk);
    EXPECT_EQ(mult, 4);
    EXPECT_EQ(gkCPntModDegCont(*sh, 4, 0), stOutOfRange);
    What::deleteObj(sh);
    What::deleteObj(cv);
    What::deleteObj(bez);
}

// Surfaces: one span in u cannot be asked for a lower u continuity; the
// Bezier patches of a bicubic with 2 by 3 spans are the right blocks.
TEST(NurbsCont, SurfaceDirections)
{
    std::mt19937 rng(53);
    std::uniform_real_distribution<double> U(-1.0, 1.0);
    BiArray<Pt3d> net(6, 5);
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 5; ++j)
            net(i, j) = Pt3d(j, i, U(rng));
    CPntSrf* s = new CPntSrf(3, 3, net, kv({0, 0, 0, 1, 2, 2, 2}), kv({0, 0, 0, 1, 2, 3, 3, 3}), nullptr, 1e-9);
    What::initObj(s);
    CPSrfToBez bz(*s);
    BiArray<Pt3d> patch;
    ASSERT_EQ(bz.getBezCPnts(1, 2, patch), stOk);
    ASSERT_EQ(patch.nrows, 4);
    ASSERT_EQ(patch.ncols, 4);
    Pt3d corner;
    s->evalCore(Pt2d(1, 2), &corner, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_NEAR(patch(0, 0).x, corner.x, 1e-12);
    EXPECT_NEAR(patch(0, 0).z, corner.z, 1e-12);
    EXPECT_EQ(bz.getBezCPnts(2, 0, patch), stOutOfRange);
    int c = 0;
    EXPECT_EQ(s->getContV(c, 0), stOk);
    EXPECT_EQ(c, 2);
    ASSERT_EQ(gkCPntModDegCont(*s, 4, 3, 1, 1), stOk);
    EXPECT_EQ(s->nU(), 4);
    EXPECT_EQ(s->getContU(c, 0), stOk);
    EXPECT_EQ(c, 1);
    BiArray<Pt3d> bnet(3, 3);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            bnet(i, j) = Pt3d(j, i, i * j);
    CPntSrf* b = new CPntSrf(bnet, 1e-9);
    What::initObj(b);
    EXPECT_EQ(gkCPntModDegCont(*b, 2, 2, 0, 1), stOutOfRange);
    What::deleteObj(b);
    What::deleteObj(s);
}

// Knot removal: a joint made of multiplicity 2 by insertion on a C2 cubic
// loses the extra copy again; a real corner keeps it; a parameter that is no
// knot is refused.
TEST(NurbsCont, IncrJointContByKnotRemoval)
{
    std::mt19937 rng(59);
    for (bool rat : {false, true}) {
        CPntCv3d* cv = held(new CPntCv3d(3, pts(6, rng), kv({0, 0, 0, 1, 2, 3, 3, 3}), nullptr));
        if (rat) {
            Array<double> w(6);
            for (int i = 0; i < 6; ++i)
                w[i] = 0.5 + 0.25 * i;
            Array<Pt3d> P;
            cv->getCtrlPts(P);
            ASSERT_EQ(cv->ctrlPts(P, &w), stOk);
        }
        Pt3d before;
        cv->evalCore(1.3, &before, nullptr, nullptr);
        int idx = 0;
        ASSERT_EQ(cv->insJoint(1.0, 1, idx), stOk);
        ASSERT_EQ(cv->np(), 7);
        EXPECT_EQ(gkCPntIncrJointCont(*cv, 1.0, 2, 1e-9), stOk);
        EXPECT_EQ(cv->np(), 6);
        EXPECT_EQ(cv->nk(), 8);
        EXPECT_TRUE(cv->data()->invariant());
        Pt3d after;
        cv->evalCore(1.3, &after, nullptr, nullptr);
        EXPECT_NEAR(before.x, after.x, 1e-9);
        EXPECT_NEAR(before.z, after.z, 1e-9);
        EXPECT_EQ(gkCPntIncrJointCont(*cv, 1.5, 2, 1e-9), stNotAKnot);
        What::deleteObj(cv);
    }
    // A sharp corner: nothing removed within a tiny tolerance.
    Array<Pt3d> P(7);
    for (int i = 0; i < 7; ++i)
        P[i] = Pt3d(i, i == 3 ? 2.0 : 0.0, 0);
    CPntCv3d* corner = held(new CPntCv3d(3, P, kv({0, 0, 0, 1, 1, 1, 2, 2, 2}), nullptr));
    EXPECT_EQ(gkCPntIncrJointCont(*corner, 1.0, 2, 1e-12), stNoJointToLower);
    EXPECT_EQ(corner->np(), 7);
    What::deleteObj(corner);
}
