// Evaluation of NURBS curves: the cached Taylor path and the direct kernels
// against OpenCASCADE and a long double reference, derivatives up to the
// fourth order, pinned pieces, one-sided derivatives and vanishing weights.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "kernel/base/knots.h"
#include "kernel/base/pt3d.h"
#include "kernel/base/vect3d.h"
#include "kernel/nurbs/cpnt_cv3d.h"
#include "kernel/nurbs/nurbs_eval.h"
#include "nurbs_test_util.h"

namespace {

CPntCv3d* makeCurve(const nt::CurveData& c)
{
    CPntCv3d* cv = new CPntCv3d(static_cast<short>(c.deg), c.pts, c.knots, c.rational ? &c.w : nullptr);
    What::initObj(cv);
    return cv;
}

// The index (1-based, OpenCASCADE numbering of distinct knots) of the span
// that ends at the interior knot value u, 0 when u is no interior knot.
int leftSpanIndex(const nt::CurveData& c, double u)
{
    for (size_t i = 1; i + 1 < c.values.size(); ++i)
        if (c.values[i] == u)
            return static_cast<int>(i);
    return 0;
}

}  // namespace

// Random curves of degrees 1 to 12, polynomial and rational, 3 to 40 spans,
// interior knots of random multiplicity: point, first and second derivative
// at 10^4 parameters each (every knot among them) agree with
// Geom_BSplineCurve. Where OpenCASCADE's own second derivative drifts (high
// rational degrees), the long double reference decides and must find ours
// the closer one.
TEST(NurbsEval, MatchesOpenCascadeOnRandomCurves)
{
    std::mt19937 rng(20240611);
    int occDrift = 0;
    for (int trial = 0; trial < 24; ++trial) {
        const int deg = 1 + trial % 12;
        const bool rational = (trial / 12) % 2 == 1 || trial % 3 == 0;
        const int nspans = 3 + static_cast<int>(rng() % 38);
        const int maxMult = 1 + static_cast<int>(rng() % deg);
        nt::CurveData c = nt::randomCurve(rng, deg, nspans, rational, maxMult);
        CPntCv3d* cv = makeCurve(c);
        Handle(Geom_BSplineCurve) oc = nt::toOcc(c);
        const double a = c.values.front(), b = c.values.back();
        const int nPar = 10000;
        for (int k = 0; k < nPar; ++k) {
            double u = a + (b - a) * k / (nPar - 1);
            if (k % 50 == 0)
                u = c.values[(k / 50) % c.values.size()];
            Pt3d p;
            Vect3d d1, d2;
            ASSERT_EQ(cv->evalCore(u, &p, &d1, &d2), stOk);
            // On an interior knot either piece may serve (the span cache
            // keeps the piece it holds): the point agrees with both, the
            // derivatives with the piece nearer to ours.
            gp_Pnt q;
            gp_Vec v1, v2;
            const int sp = leftSpanIndex(c, u);
            bool rightPiece = false;
            if (sp) {
                gp_Pnt qr;
                gp_Vec r1, r2;
                oc->LocalD2(u, sp, sp + 1, q, v1, v2);
                oc->LocalD2(u, sp + 1, sp + 2, qr, r1, r2);
                const double dl = nt::relDiff(d1.x, d1.y, d1.z, v1.X(), v1.Y(), v1.Z()) +
                                  nt::relDiff(d2.x, d2.y, d2.z, v2.X(), v2.Y(), v2.Z());
                const double dr = nt::relDiff(d1.x, d1.y, d1.z, r1.X(), r1.Y(), r1.Z()) +
                                  nt::relDiff(d2.x, d2.y, d2.z, r2.X(), r2.Y(), r2.Z());
                EXPECT_LE(nt::relDiff(p.x, p.y, p.z, qr.X(), qr.Y(), qr.Z()), 1e-10);
                if (dr < dl) {
                    rightPiece = true;
                    q = qr;
                    v1 = r1;
                    v2 = r2;
                }
            } else {
                oc->D2(u, q, v1, v2);
            }
            const Vect3d ours[3] = {Vect3d(p.x, p.y, p.z), d1, d2};
            const gp_XYZ occ[3] = {q.XYZ(), v1.XYZ(), v2.XYZ()};
            bool refDone = false;
            long double ref[3][3];
            for (int o = 0; o < 3; ++o) {
                const double e = nt::relDiff(ours[o].x, ours[o].y, ours[o].z, occ[o].X(), occ[o].Y(), occ[o].Z());
                if (e <= 1e-10)
                    continue;
                if (!refDone) {
                    int s;
                    double lo, hi;
                    gkCPntFindSpan(u, c.knots, c.pts.length(), static_cast<short>(deg), s, lo, hi);
                    if (rightPiece) {  // the span starting at the knot u
                        int i = c.knots.length() - 1;
                        while (c.knots[i] != u)
                            --i;
                        s = i - deg + 1;
                    }
                    nt::refDers(c, s, u, ref);
                    refDone = true;
                }
                const double mine = nt::relDiff(ours[o].x, ours[o].y, ours[o].z, double(ref[o][0]), double(ref[o][1]),
                                                double(ref[o][2]));
                const double theirs = nt::relDiff(occ[o].X(), occ[o].Y(), occ[o].Z(), double(ref[o][0]),
                                                  double(ref[o][1]), double(ref[o][2]));
                EXPECT_LE(mine, 1e-11) << "deg " << deg << " order " << o << " u " << u;
                EXPECT_LT(mine, theirs) << "deg " << deg << " order " << o << " u " << u;
                ++occDrift;
            }
        }
        What::deleteObj(cv);
    }
    // The drift is confined to a few parameters of the highest degrees.
    EXPECT_LT(occDrift, 200);
}

// The rational quarter circle: every point lies on the unit circle.
TEST(NurbsEval, RationalQuarterCircleStaysOnCircle)
{
    Array<Pt3d> pts(3);
    pts[0] = Pt3d(1, 0, 0);
    pts[1] = Pt3d(1, 1, 0);
    pts[2] = Pt3d(0, 1, 0);
    Array<double> k(4);
    k[0] = k[1] = 0.0;
    k[2] = k[3] = 1.0;
    Array<double> w(3);
    w[0] = w[2] = 1.0;
    w[1] = std::sqrt(2.0) / 2.0;
    CPntCv3d cv(2, pts, k, &w);
    for (int i = 0; i <= 1000; ++i) {
        Pt3d p;
        Vect3d d1;
        ASSERT_EQ(cv.evalCore(i / 1000.0, &p, &d1, nullptr), stOk);
        EXPECT_NEAR(std::sqrt(p.x * p.x + p.y * p.y), 1.0, 1e-14);
        EXPECT_NEAR(p.x * d1.x + p.y * d1.y, 0.0, 1e-13);  // tangent to the circle
        EXPECT_EQ(p.z, 0.0);
    }
}

// Derivatives of orders 0 to 4 from the Taylor block agree with the direct
// de Boor kernel on the span's control points.
TEST(NurbsEval, DerivativesToOrderFourAgreeWithDirectKernel)
{
    std::mt19937 rng(99);
    for (int trial = 0; trial < 36; ++trial) {
        const int deg = 1 + trial % 9;
        const bool rational = trial % 2 == 1;
        nt::CurveData c = nt::randomCurve(rng, deg, 3 + static_cast<int>(rng() % 10), rational, deg);
        CPntCv3d* cv = makeCurve(c);
        const double a = c.values.front(), b = c.values.back();
        for (int k = 0; k <= 200; ++k) {
            const double u = a + (b - a) * k / 200.0;
            Pt3d p;
            Vect3d d[4];
            ASSERT_EQ(cv->evalPtDers(u, &p, &d[0], &d[1], &d[2], &d[3]), stOk);
            int s;
            double lo, hi;
            gkCPntFindSpan(u, c.knots, c.pts.length(), static_cast<short>(deg), s, lo, hi);
            const int dim = rational ? 4 : 3;
            double pts[(12 + 1) * 4], hom[5 * 4], C[5 * 3];
            for (int j = 0; j <= deg; ++j) {
                const double wj = rational ? c.w[s + j] : 1.0;
                pts[j * dim] = c.pts[s + j].x * wj;
                pts[j * dim + 1] = c.pts[s + j].y * wj;
                pts[j * dim + 2] = c.pts[s + j].z * wj;
                if (rational)
                    pts[j * dim + 3] = wj;
            }
            segmentDers(dim, u, deg, pts, 4, c.knots.data() + s, rational ? hom : C);
            if (rational) {
                ASSERT_EQ(ratCurveDers(3, 4, hom, C), 0);
            }
            // The power form's conditioning grows with the degree.
            EXPECT_LE(nt::relDiff(p.x, p.y, p.z, C[0], C[1], C[2]), 1e-11) << "deg " << deg << " u " << u;
            for (int o = 1; o <= 4; ++o) {
                // Higher orders carry the conditioning of the expansion.
                const double tol = o <= 2 ? 1e-10 : 1e-8;
                EXPECT_LE(nt::relDiff(d[o - 1].x, d[o - 1].y, d[o - 1].z, C[3 * o], C[3 * o + 1], C[3 * o + 2]), tol)
                    << "deg " << deg << " order " << o << " u " << u;
            }
            if (deg < 4 && !rational) {
                EXPECT_EQ(d[3].x, 0.0);
            }
        }
        What::deleteObj(cv);
    }
}

// Degree 15 and above evaluate with allocated work storage.
TEST(NurbsEval, HighDegreeDirectPathMatchesOpenCascade)
{
    std::mt19937 rng(5);
    for (int deg : {15, 18}) {
        nt::CurveData c = nt::randomCurve(rng, deg, 4, deg == 18, 1);
        CPntCv3d* cv = makeCurve(c);
        Handle(Geom_BSplineCurve) oc = nt::toOcc(c);
        for (int k = 1; k < 100; ++k) {
            const double u = c.values.front() + (c.values.back() - c.values.front()) * k / 100.0;
            Pt3d p;
            Vect3d d1;
            ASSERT_EQ(cv->evalCore(u, &p, &d1, nullptr), stOk);
            gp_Pnt q;
            gp_Vec v1;
            oc->D1(u, q, v1);
            // Both against the long double reference: ours within 1e-12,
            // never worse than OpenCASCADE's own drift at these degrees.
            int s;
            double lo, hi;
            gkCPntFindSpan(u, c.knots, c.pts.length(), static_cast<short>(deg), s, lo, hi);
            long double ref[3][3];
            nt::refDers(c, s, u, ref);
            const double pr = nt::relDiff(p.x, p.y, p.z, double(ref[0][0]), double(ref[0][1]), double(ref[0][2]));
            const double dr = nt::relDiff(d1.x, d1.y, d1.z, double(ref[1][0]), double(ref[1][1]), double(ref[1][2]));
            EXPECT_LE(pr, 1e-12) << "deg " << deg << " u " << u;
            EXPECT_LE(dr, 1e-12) << "deg " << deg << " u " << u;
            EXPECT_LE(pr, std::fmax(1e-14, nt::relDiff(q.X(), q.Y(), q.Z(), double(ref[0][0]), double(ref[0][1]),
                                                       double(ref[0][2]))));
            EXPECT_LE(nt::relDiff(p.x, p.y, p.z, q.X(), q.Y(), q.Z()), 1e-8);
            EXPECT_LE(nt::relDiff(d1.x, d1.y, d1.z, v1.X(), v1.Y(), v1.Z()), 1e-8);
        }
        What::deleteObj(cv);
    }
}

// Outputs: only d2 asked still gives the right second derivative; nothing
// asked changes nothing and succeeds.
TEST(NurbsEval, OptionalOutputs)
{
    std::mt19937 rng(1);
    nt::CurveData c = nt::randomCurve(rng, 3, 5, true);
    CPntCv3d* cv = makeCurve(c);
    const double u = 0.5 * (c.values[1] + c.values[2]);
    Pt3d p;
    Vect3d d1, d2, only;
    cv->evalCore(u, &p, &d1, &d2);
    EXPECT_EQ(cv->evalCore(u, nullptr, nullptr, &only), stOk);
    EXPECT_EQ(only, d2);
    EXPECT_EQ(cv->evalCore(u, nullptr, nullptr, nullptr), stOk);
    EXPECT_EQ(p.error(), static_cast<float>(cv->error()));
    What::deleteObj(cv);
}

// A pinned piece is continued beyond its span until it is released; a
// second pin is refused.
TEST(NurbsEval, PinnedPieceContinuesBeyondItsSpan)
{
    Array<Pt3d> pts(4);
    pts[0] = Pt3d(0, 0, 0);
    pts[1] = Pt3d(1, 2, 0);
    pts[2] = Pt3d(3, -1, 1);
    pts[3] = Pt3d(4, 0, 2);
    Array<double> k(5);
    k[0] = k[1] = 0.0;
    k[2] = 0.5;
    k[3] = k[4] = 1.0;
    CPntCv3d cv(2, pts, k, nullptr);
    Handle(Geom_BSplineCurve) oc = nt::toOcc(2, pts, k, nullptr);
    gp_Pnt firstPiece, curve;
    oc->LocalD0(0.75, 1, 2, firstPiece);
    oc->D0(0.75, curve);

    ASSERT_EQ(cv.setEvSpan(0.25), stOk);
    EXPECT_EQ(cv.setEvSpan(0.3), stSingular);
    Pt3d p;
    cv.evalCore(0.75, &p, nullptr, nullptr);
    EXPECT_LE(nt::relDiff(p.x, p.y, p.z, firstPiece.X(), firstPiece.Y(), firstPiece.Z()), 1e-12);
    cv.unsetEvSpan();
    cv.evalCore(0.75, &p, nullptr, nullptr);
    EXPECT_LE(nt::relDiff(p.x, p.y, p.z, curve.X(), curve.Y(), curve.Z()), 1e-12);
    EXPECT_EQ(cv.setEvSpan(0.9), stOk);
    cv.unsetEvSpan();
}

// One-sided derivatives: different across a corner, equal across a simple
// knot, the end piece on both sides at the ends.
TEST(NurbsEval, LeftRightDerivativesAtJoints)
{
    Array<Pt3d> pts(7);
    const double xy[7][2] = {{0, 0}, {1, 1}, {2, 1}, {3, 0}, {4, 2}, {5, 2}, {6, 0}};
    for (int i = 0; i < 7; ++i)
        pts[i] = Pt3d(xy[i][0], xy[i][1], 0);
    Array<double> corner(9);  // 0 0 0 1 1 1 2 2 2: a corner at 1
    const double kc[9] = {0, 0, 0, 1, 1, 1, 2, 2, 2};
    for (int i = 0; i < 9; ++i)
        corner[i] = kc[i];
    CPntCv3d cv(3, pts, corner, nullptr);
    Vect3d l1, r1, l2, r2;
    Pt3d p;
    ASSERT_EQ(cv.leftRightDers(1.0, l1, r1, l2, r2, &p), stOk);
    EXPECT_GT((l1 - r1).norm(), 0.1);
    EXPECT_NEAR(p.x, 3.0, 1e-12);
    // Slightly above the knot: the left piece is still the one before it.
    Vect3d l1b, r1b, l2b, r2b;
    cv.leftRightDers(1.0 + 1e-9, l1b, r1b, l2b, r2b, nullptr);
    EXPECT_LE((l1b - l1).norm(), 1e-6);

    Array<Pt3d> pts5(5);
    for (int i = 0; i < 5; ++i)
        pts5[i] = Pt3d(xy[i][0], xy[i][1], 0);
    Array<double> simple(7);  // 0 0 0 1 2 2 2
    const double ks[7] = {0, 0, 0, 1, 2, 2, 2};
    for (int i = 0; i < 7; ++i)
        simple[i] = ks[i];
    CPntCv3d sm(3, pts5, simple, nullptr);
    sm.leftRightDers(1.0, l1, r1, l2, r2, nullptr);
    EXPECT_LE((l1 - r1).norm(), 1e-12);
    EXPECT_LE((l2 - r2).norm(), 1e-11);
    sm.leftRightDers(2.0, l1, r1, l2, r2, nullptr);
    EXPECT_EQ(l1, r1);
    sm.leftRightDers(0.0, l1, r1, l2, r2, nullptr);
    EXPECT_EQ(l2, r2);
}

// A rational curve whose homogeneous weight vanishes (zero end weight) is
// reported where it vanishes, never answered with non-numbers, on every
// evaluation path.
TEST(NurbsEval, VanishingWeightIsReportedNotNaN)
{
    Array<Pt3d> pts(4);
    for (int i = 0; i < 4; ++i)
        pts[i] = Pt3d(i, i * i, 0);
    Array<double> k(6);
    k[0] = k[1] = k[2] = 0.0;
    k[3] = k[4] = k[5] = 1.0;
    Array<double> w(4, 1.0);
    w[0] = 0.0;
    CPntCv3d cv(3, pts, k, &w);
    EXPECT_TRUE(cv.invariant());  // a zero weight is allowed
    Pt3d p(7, 7, 7);
    Vect3d d1, d2, d3;
    EXPECT_EQ(cv.evalCore(0.0, &p, &d1, &d2), stBadWeights);
    EXPECT_EQ(p.x, 7.0);
    EXPECT_EQ(cv.evalPtDers(0.0, &p, &d1, &d2, &d3, nullptr), stBadWeights);
    double wt = 1;
    EXPECT_EQ(cv.evalPtWt(0.0, p, wt, &d1, nullptr), stBadWeights);
    EXPECT_EQ(wt, 0.0);
    // Elsewhere the curve evaluates normally.
    EXPECT_EQ(cv.evalCore(0.5, &p, &d1, &d2), stOk);
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(d2.x));

    // The same from degree 10 on (direct path).
    Array<Pt3d> hp(11);
    for (int i = 0; i < 11; ++i)
        hp[i] = Pt3d(i, 1, 0);
    Array<double> hk(20);
    for (int i = 0; i < 10; ++i) {
        hk[i] = 0.0;
        hk[10 + i] = 1.0;
    }
    Array<double> hw(11, 1.0);
    hw[10] = 0.0;
    CPntCv3d hc(10, hp, hk, &hw);
    EXPECT_EQ(hc.evalCore(1.0, &p, &d1, nullptr), stBadWeights);
    EXPECT_EQ(hc.evalCore(0.5, &p, &d1, nullptr), stOk);
}

// The direct kernels on their own: a degree-1 span and the derivative
// orders above the degree.
TEST(NurbsEval, DirectKernelEdgeCases)
{
    Array<LtPt3d> P(2);
    P[0] = LtPt3d(1, 2, 3);
    P[1] = LtPt3d(3, 2, 1);
    const double L[2] = {2.0, 4.0};
    double pt[3], d1[3], d2[3];
    ASSERT_EQ(evalSpanDirect(2.5, 1, P.data(), nullptr, L, pt, d1, d2, 2), 0);
    EXPECT_DOUBLE_EQ(d1[0], 1.0);
    EXPECT_DOUBLE_EQ(d1[2], -1.0);
    EXPECT_EQ(d2[0], 0.0);
    EXPECT_DOUBLE_EQ(pt[0], 1.5);

    // segmentDers at the midpoint does not mirror, just above it does: the
    // same derivatives; a cubic's fourth derivative is zero.
    double Q[4 * 3] = {0, 0, 0, 1, 2, 0, 3, 3, 1, 4, 0, 2};
    const double K[6] = {0, 0, 0, 1, 1, 1};
    double a[5 * 3], b[5 * 3];
    double Q1[12], Q2[12];
    for (int i = 0; i < 12; ++i)
        Q1[i] = Q2[i] = Q[i];
    segmentDers(3, 0.5, 3, Q1, 4, K, a);
    segmentDers(3, std::nextafter(0.5, 1.0), 3, Q2, 4, K, b);
    for (int i = 0; i < 12; ++i)
        EXPECT_NEAR(a[i], b[i], 1e-12);
    EXPECT_EQ(a[12], 0.0);
    EXPECT_EQ(b[14], 0.0);

    // Homogeneous derivatives with all weights 1 are returned unchanged.
    double A[3 * 4] = {1, 2, 3, 1, 4, 5, 6, 0, 7, 8, 9, 0};
    double C[3 * 3];
    ASSERT_EQ(ratCurveDers(3, 2, A, C), 0);
    EXPECT_EQ(C[3], 4.0);
    EXPECT_EQ(C[8], 9.0);
}

// The span point kernels of control-net rows and columns: the point of one
// span from its points and knot window, against OpenCASCADE, at the span's
// ends, for degree 1 and from degree 15 on (allocated work storage).
TEST(NurbsEval, SpanPointKernels)
{
    std::mt19937 rng(61);
    for (int deg : {1, 2, 3, 5, 9, 16}) {
        for (bool rational : {false, true}) {
            nt::CurveData c = nt::randomCurve(rng, deg, 3, rational, deg > 1 ? 2 : 1);
            Handle(Geom_BSplineCurve) oc = nt::toOcc(c);
            const int nspan = static_cast<int>(c.values.size()) - 1;
            for (int sp = 0; sp < nspan; ++sp) {
                // The compact span index whose lower knot is values[sp].
                int s = 0;
                while (c.knots[s + deg] <= c.values[sp])
                    ++s;
                for (double f : {0.0, 0.3, 0.5, 0.8, 1.0}) {
                    const double x = c.values[sp] + f * (c.values[sp + 1] - c.values[sp]);
                    gp_Pnt q;
                    oc->LocalD0(x, sp + 1, sp + 2, q);
                    double pt[3], w = -1.0;
                    std::vector<double> work(4 * (deg + 1));
                    if (rational) {
                        for (int j = 0; j <= deg; ++j) {
                            const double wj = c.w[s + j];
                            work[4 * j] = c.pts[s + j].x * wj;
                            work[4 * j + 1] = c.pts[s + j].y * wj;
                            work[4 * j + 2] = c.pts[s + j].z * wj;
                            work[4 * j + 3] = wj;
                        }
                        ASSERT_EQ(gkCPntRatSpanPt(x, deg, c.knots.data() + s, work.data(), pt, w), 0);
                        EXPECT_GT(w, 0.0);
                    } else {
                        for (int j = 0; j <= deg; ++j) {
                            work[3 * j] = c.pts[s + j].x;
                            work[3 * j + 1] = c.pts[s + j].y;
                            work[3 * j + 2] = c.pts[s + j].z;
                        }
                        gkCPntSpanPt(work.data(), x, deg, c.knots.data() + s, pt);
                    }
                    EXPECT_LE(nt::relDiff(pt[0], pt[1], pt[2], q.X(), q.Y(), q.Z()), deg > 9 ? 1e-10 : 1e-13)
                        << "deg " << deg << " span " << sp << " f " << f;
                }
            }
        }
    }
    // Degree 1: the linear interpolation; weights all 1: the polynomial
    // kernel's point and weight 1.
    double lin[6] = {0, 0, 0, 2, 4, 6};
    const double L1[2] = {1.0, 3.0};
    double p1[3];
    gkCPntSpanPt(lin, 1.5, 1, L1, p1);
    EXPECT_DOUBLE_EQ(p1[0], 0.5);
    EXPECT_DOUBLE_EQ(p1[2], 1.5);
    const double L3[6] = {0, 0, 0, 1, 1, 1};
    double poly[12] = {0, 0, 0, 1, 2, 0, 3, 3, 1, 4, 0, 2};
    double hom[16];
    for (int j = 0; j < 4; ++j) {
        for (int k = 0; k < 3; ++k)
            hom[4 * j + k] = poly[3 * j + k];
        hom[4 * j + 3] = 1.0;
    }
    double pr[3], pp[3], w = 0;
    ASSERT_EQ(gkCPntRatSpanPt(0.7, 3, L3, hom, pr, w), 0);
    gkCPntSpanPt(poly, 0.7, 3, L3, pp);
    EXPECT_DOUBLE_EQ(w, 1.0);
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(pr[k], pp[k], 1e-15);
}
