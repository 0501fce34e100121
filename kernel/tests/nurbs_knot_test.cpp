// Knot insertion, Bezier decomposition, joint insertion, and trimming and
// extension of NURBS control data, against OpenCASCADE.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "kernel/base/knots.h"
#include "kernel/nurbs/cpnt_cv3d.h"
#include "kernel/nurbs/knot_insert.h"
#include "nurbs_test_util.h"

namespace {

// Largest relative distance |p - q| / max(1, |q|) over n samples.
double maxDeviation(const CPntCv3d& a, const Handle(Geom_BSplineCurve) & b, double t0, double t1, int n)
{
    double m = 0;
    for (int i = 0; i < n; ++i) {
        const double u = t0 + (t1 - t0) * i / (n - 1);
        Pt3d p;
        a.evalCore(u, &p, nullptr, nullptr);
        const gp_Pnt q = b->Value(u);
        m = std::max(m, nt::relDiff(p.x, p.y, p.z, q.X(), q.Y(), q.Z()));
    }
    return m;
}

Array<double> kv(std::initializer_list<double> v)
{
    Array<double> a(static_cast<int>(v.size()));
    int i = 0;
    for (double x : v)
        a[i++] = x;
    return a;
}

}  // namespace

// Random knots inserted into random curves: the curve does not move, and
// the control points are those of Geom_BSplineCurve::InsertKnots.
TEST(NurbsKnots, InsertionKeepsCurveAndMatchesOpenCascade)
{
    std::mt19937 rng(4242);
    std::uniform_real_distribution<double> U(0.0, 1.0);
    for (int trial = 0; trial < 40; ++trial) {
        const int deg = 1 + trial % 7;
        const bool rational = trial % 2 == 1;
        nt::CurveData c = nt::randomCurve(rng, deg, 3 + static_cast<int>(rng() % 8), rational, deg);
        Handle(Geom_BSplineCurve) before = nt::toOcc(c);
        const double a = c.values.front(), b = c.values.back();
        // New values, some equal to existing knots, never above the degree.
        std::vector<double> X;
        for (int i = 0; i < 5; ++i)
            X.push_back(a + (b - a) * U(rng));
        X.push_back(c.values[1]);
        std::sort(X.begin(), X.end());
        if (c.mults[1] + 1 > deg)
            X.erase(std::find(X.begin(), X.end(), c.values[1]));
        List<double> newKnots;
        for (double x : X)
            newKnots.append(x);

        Array<LtPt3d> pts(c.pts.length());
        for (int i = 0; i < pts.length(); ++i)
            pts[i] = c.pts[i].coord();
        Array<double> k(c.knots), w(c.w);
        rcinsert(k, newKnots, deg, pts, rational ? &w : nullptr);
        ASSERT_EQ(k.length(), c.knots.length() + static_cast<int>(X.size()));
        ASSERT_EQ(pts.length(), c.pts.length() + static_cast<int>(X.size()));
        EXPECT_TRUE(knotsOK(deg, gkCPntCalcNArc(deg, k), k));

        Array<Pt3d> P(pts.length());
        for (int i = 0; i < pts.length(); ++i)
            P[i] = Pt3d(pts[i]);
        CPntCv3d refined(static_cast<short>(deg), P, k, rational ? &w : nullptr);
        // The refinement alone: both polygons evaluated in long double.
        nt::CurveData r = c;
        r.pts = P;
        r.knots = k;
        r.w = w;
        double dev = 0.0;
        for (int i = 0; i < 1000; ++i) {
            const double u = a + (b - a) * i / 999.0;
            long double x[3][3], y[3][3];
            int s0, s1;
            double lo, hi;
            gkCPntFindSpan(u, c.knots, c.pts.length(), static_cast<short>(deg), s0, lo, hi);
            gkCPntFindSpan(u, r.knots, r.pts.length(), static_cast<short>(deg), s1, lo, hi);
            nt::refDers(c, s0, u, x);
            nt::refDers(r, s1, u, y);
            dev = std::max(dev, nt::relDiff(double(y[0][0]), double(y[0][1]), double(y[0][2]), double(x[0][0]),
                                            double(x[0][1]), double(x[0][2])));
        }
        EXPECT_LE(dev, 1e-13) << "deg " << deg;
        // And our evaluation of the refined curve against OpenCASCADE's of
        // the given one.
        EXPECT_LE(maxDeviation(refined, before, a, b, 1000), 1e-12);

        Handle(Geom_BSplineCurve) occ = nt::toOcc(c);
        TColStd_Array1OfReal ks(1, static_cast<int>(X.size()));
        TColStd_Array1OfInteger ms(1, static_cast<int>(X.size()));
        for (size_t i = 0; i < X.size(); ++i) {
            ks.SetValue(static_cast<int>(i) + 1, X[i]);
            ms.SetValue(static_cast<int>(i) + 1, 1);
        }
        occ->InsertKnots(ks, ms, 0.0, Standard_True);
        ASSERT_EQ(occ->NbPoles(), pts.length());
        for (int i = 0; i < pts.length(); ++i) {
            const gp_Pnt q = occ->Pole(i + 1);
            EXPECT_LE(nt::relDiff(pts[i].x, pts[i].y, pts[i].z, q.X(), q.Y(), q.Z()), 1e-12);
            if (rational) {
                EXPECT_NEAR(w[i], occ->Weight(i + 1), 1e-12);
            }
        }
    }
}

TEST(NurbsKnots, InsertionEdgeCases)
{
    // Nothing to insert.
    Array<double> k = kv({0, 0, 1, 1});
    Array<LtPt3d> p(3);
    List<double> none;
    rcinsert(k, none, 2, p, nullptr);
    EXPECT_EQ(k.length(), 4);
    EXPECT_EQ(p.length(), 3);

    // A net of 4 columns (u) by 3 rows gets two u knots: 6 columns.
    BiArray<LtPt3d> net(3, 4);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 4; ++j)
            net(i, j) = LtPt3d(j, i, i * j);
    Array<double> ku = kv({0, 0, 0, 1, 1, 1});
    List<double> two;
    two.append(0.25);
    two.append(0.5);
    rcinsertU(ku, two, 3, net, nullptr);
    EXPECT_EQ(net.ncols, 6);
    EXPECT_EQ(net.nrows, 3);
    EXPECT_EQ(ku.length(), 8);
    // Rows stay the rows of the plane z = x y: the end points are kept.
    EXPECT_EQ(net(2, 5).z, 6.0);

    // Bezier decomposition of 0 0 0 0.5 1 1 1 inserts 0.5 twice.
    Array<LtPt3d> cp(5), out;
    for (int i = 0; i < 5; ++i)
        cp[i] = LtPt3d(i, i % 2, 0);
    Array<double> outK;
    gkCPntBezierize(3, 2, kv({0, 0, 0, 0.5, 1, 1, 1}), cp, out, nullptr, outK);
    EXPECT_EQ(out.length(), 7);
    EXPECT_EQ(outK.length(), 9);
    // A Bezier curve is returned as it is.
    cp.resize(4);
    gkCPntBezierize(3, 1, kv({0, 0, 0, 1, 1, 1}), cp, out, nullptr, outK);
    EXPECT_EQ(out.length(), 4);
    EXPECT_EQ(outK.length(), 6);
}

// A joint inserted into a cubic Bezier at 0.5.
TEST(NurbsKnots, JointInsertion)
{
    Array<Pt3d> P(4);
    for (int i = 0; i < 4; ++i)
        P[i] = Pt3d(i, (i % 3) * 1.5, i * 0.25);
    CPntCv3d cv(P);
    Handle(Geom_BSplineCurve) before = nt::toOcc(3, P, kv({0, 0, 0, 1, 1, 1}), nullptr);
    int idx = -1;
    ASSERT_EQ(cv.insJoint(0.5, 0, idx), stOk);
    EXPECT_EQ(idx, 3);
    EXPECT_EQ(cv.np(), 7);
    EXPECT_EQ(cv.na(), 2);
    Array<double> k;
    cv.getKnots(k);
    const double want[] = {0, 0, 0, 0.5, 0.5, 0.5, 1, 1, 1};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(k[i], want[i]);
    EXPECT_LE(maxDeviation(cv, before, 0, 1, 200), 1e-13);

    // Snapping to an existing simple knot within the tolerance.
    Array<Pt3d> P5(5);
    for (int i = 0; i < 5; ++i)
        P5[i] = Pt3d(i, i * i * 0.1, 1 - i);
    CPntCv3d c5(3, P5, kv({0, 0, 0, 0.4, 1, 1, 1}), nullptr);
    Handle(Geom_BSplineCurve) b5 = nt::toOcc(3, P5, kv({0, 0, 0, 0.4, 1, 1, 1}), nullptr);
    ASSERT_EQ(c5.insJoint(0.4 + 1e-14, 0, idx), stOk);
    EXPECT_EQ(c5.na(), 2);
    EXPECT_EQ(c5.np(), 7);
    Array<Pt3d> cps;
    c5.getCtrlPts(cps);
    const gp_Pnt at = b5->Value(0.4);
    EXPECT_LE(nt::relDiff(cps[idx].x, cps[idx].y, cps[idx].z, at.X(), at.Y(), at.Z()), 1e-13);
}

// Cutting 0 0 0 1 2 2 2 to [0.5, 1.5] gives the knots 0.5 0.5 0.5 1 1.5 1.5
// 1.5 and the poles of Geom_BSplineCurve::Segment.
TEST(NurbsKnots, TrimInsideTheKnotRange)
{
    for (bool rational : {false, true}) {
        Array<Pt3d> P(5);
        const double xyz[5][3] = {{0, 0, 0}, {1, 2, 0}, {2, -1, 1}, {3, 1, 2}, {4, 0, 0}};
        for (int i = 0; i < 5; ++i)
            P[i] = Pt3d(xyz[i][0], xyz[i][1], xyz[i][2]);
        const Array<double> k = kv({0, 0, 0, 1, 2, 2, 2});
        Array<double> w = kv({1, 0.5, 2, 0.8, 1.2});
        CPntCv3d cv(3, P, k, rational ? &w : nullptr);
        Handle(Geom_BSplineCurve) occ = nt::toOcc(3, P, k, rational ? &w : nullptr);
        occ->Segment(0.5, 1.5);

        ASSERT_EQ(cv.trimCPnts(0.5, 1.5), stOk);
        Array<double> kn;
        cv.getKnots(kn);
        const double want[] = {0.5, 0.5, 0.5, 1, 1.5, 1.5, 1.5};
        ASSERT_EQ(kn.length(), 7);
        for (int i = 0; i < 7; ++i)
            EXPECT_DOUBLE_EQ(kn[i], want[i]);
        EXPECT_EQ(cv.t0(), 0.5);
        EXPECT_EQ(cv.t1(), 1.5);
        EXPECT_EQ(cv.na(), 2);
        Array<Pt3d> cp;
        cv.getCtrlPts(cp);
        ASSERT_EQ(occ->NbPoles(), cp.length());
        for (int i = 0; i < cp.length(); ++i) {
            const gp_Pnt q = occ->Pole(i + 1);
            EXPECT_LE(nt::relDiff(cp[i].x, cp[i].y, cp[i].z, q.X(), q.Y(), q.Z()), 1e-12);
        }
        EXPECT_LE(maxDeviation(cv, occ, 0.5, 1.5, 500), 1e-12);
        EXPECT_TRUE(cv.invariant());
    }
}

TEST(NurbsKnots, TrimRefusesEmptyRanges)
{
    Array<Pt3d> P(4);
    for (int i = 0; i < 4; ++i)
        P[i] = Pt3d(i, 0, i);
    CPntCv3d cv(3, P, kv({0, 0, 0, 2, 2, 2}), nullptr);
    EXPECT_EQ(cv.trimCPnts(1, 1), stTrimFailed);
    EXPECT_EQ(cv.trimCPnts(2, 1), stTrimFailed);
    EXPECT_EQ(cv.np(), 4);
    // The knot range itself leaves the data as it is.
    EXPECT_EQ(cv.trimCPnts(0, 2 + 1e-13), stOk);
    EXPECT_EQ(cv.np(), 4);
}

// Extending continues the end pieces: random curves extended at one or both
// ends trace the original curve and its continued end pieces.
TEST(NurbsKnots, ExtensionContinuesEndPieces)
{
    std::mt19937 rng(77);
    for (int trial = 0; trial < 24; ++trial) {
        const int deg = 1 + trial % 6;
        const bool rational = trial % 2 == 1;
        nt::CurveData c = nt::randomCurve(rng, deg, 2 + static_cast<int>(rng() % 5), rational, deg);
        if (rational)
            for (int i = 0; i < c.w.length(); ++i)
                c.w[i] = 1.0 + 0.3 * i / c.w.length();  // smooth, so the continued weight stays positive
        CPntCv3d orig(static_cast<short>(deg), c.pts, c.knots, rational ? &c.w : nullptr);
        CPntCv3d ext(orig, 0);
        const double a = c.values.front(), b = c.values.back(), len = b - a;
        const int mode = trial % 3;  // 0 upper, 1 lower, 2 both
        // A rational end piece continued far enough has its weight
        // polynomial cross zero (refused with 20036, tested below): rational
        // curves are extended by a part of their end spans only.
        const double ea = rational ? 0.5 * (c.values[1] - a) : 0.2 * len;
        const double eb = rational ? 0.7 * (b - c.values[c.values.size() - 2]) : 0.3 * len;
        const double na = mode >= 1 ? a - ea : a;
        const double nb = mode != 1 ? b + eb : b;
        ASSERT_EQ(ext.trimCPnts(na, nb), stOk) << trial;
        EXPECT_TRUE(ext.invariant());
        // Interior multiplicities are kept.
        EXPECT_EQ(ext.na(), orig.na());
        double m = 0;
        for (int i = 0; i <= 400; ++i) {
            const double u = na + (nb - na) * i / 400.0;
            Pt3d p, q;
            orig.evalCore(u, &q, nullptr, nullptr);
            ext.evalCore(u, &p, nullptr, nullptr);
            m = std::max(m, nt::relDiff(p.x, p.y, p.z, q.x, q.y, q.z));
        }
        EXPECT_LE(m, 1e-9) << "deg " << deg << " mode " << mode;
    }
}

// A line-like cubic Bezier on [0, 1] extended to [0, 2] stays a Bezier.
TEST(NurbsKnots, ExtendBezierAndRefuseSmallWeights)
{
    Array<Pt3d> P(4);
    for (int i = 0; i < 4; ++i)
        P[i] = Pt3d(i, 0, 0);
    CPntCv3d cv(P);
    ASSERT_EQ(cv.trimCPnts(0, 2), stOk);
    EXPECT_EQ(cv.np(), 4);
    Pt3d p;
    cv.evalCore(0.5, &p, nullptr, nullptr);
    EXPECT_NEAR(p.x, 1.5, 1e-14);
    cv.evalCore(2.0, &p, nullptr, nullptr);
    EXPECT_NEAR(p.x, 6.0, 1e-13);

    // A rational curve whose weight would fall below 0.01.
    Array<double> w = kv({1, 0.05, 1, 0.05});
    for (int i = 0; i < 4; ++i)
        P[i] = Pt3d(i, i % 2, 0);
    CPntCv3d rc(3, P, kv({0, 0, 0, 1, 1, 1}), &w);
    Array<Pt3d> before;
    rc.getCtrlPts(before);
    EXPECT_EQ(rc.trimCPnts(0, 3), stSmallValue);
    Array<Pt3d> after;
    rc.getCtrlPts(after);
    ASSERT_EQ(after.length(), before.length());
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(after[i].x, before[i].x);
    EXPECT_EQ(rc.t1(), 1.0);
}

// convToNurbs gives the data cut to the interval.
TEST(NurbsKnots, ConvToNurbsCutsToInterval)
{
    Array<Pt3d> P(5);
    for (int i = 0; i < 5; ++i)
        P[i] = Pt3d(i, i * i * 0.2, 0);
    CPntCv3d cv(3, P, kv({0, 0, 0, 1, 2, 2, 2}), nullptr);
    cv.trim(0.5, 1.5);
    EXPECT_TRUE(cv.isTrimmed());
    Status st = stFailure;
    CPntCv3d* c = cv.convToNurbs(1e-3, st, 0, 100, nullptr);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(st, stOk);
    EXPECT_FALSE(c->isTrimmed());
    EXPECT_EQ(c->knotsInterval().t0(), 0.5);
    Pt3d p, q;
    cv.evalCore(1.2, &p, nullptr, nullptr);
    c->evalCore(1.2, &q, nullptr, nullptr);
    EXPECT_LE(nt::relDiff(p.x, p.y, p.z, q.x, q.y, q.z), 1e-13);
    What::delIfUnusd(c);
}
