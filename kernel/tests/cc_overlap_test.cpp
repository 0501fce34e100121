// Coincident curves: a copy, a reversed copy and an overlapping piece of a
// cubic Bezier give the same overlap whatever the operands' order.
#include <gtest/gtest.h>

#include <cmath>

#include "containers/array.h"
#include "kernel/base/cc_pt.h"
#include "kernel/base/what.h"
#include "kernel/intersect/cc_inters.h"
#include "kernel/nurbs/cpnt_cv2d.h"
#include "kernel/nurbs/cpnt_cv3d.h"
#include "kernel/geom/param_cv_uv.h"
#include "kernel/surfaces/plane_srf.h"

namespace {

// A new cubic Bezier, no use taken (for a UV curve to own).
CPntCv2d* rawCubic(const double (*p)[2], bool reversed)
{
    Array<Pt2d> pts(4);
    for (int i = 0; i < 4; ++i) {
        const int j = reversed ? 3 - i : i;
        pts[i] = Pt2d(p[j][0], p[j][1]);
    }
    Array<double> k(6);
    for (int i = 0; i < 6; ++i) k[i] = i < 3 ? 0.0 : 1.0;
    return new CPntCv2d(3, pts, k, nullptr);
}

CPntCv2d* cubic(const double (*p)[2], bool reversed)
{
    CPntCv2d* cv = rawCubic(p, reversed);
    What::initObj(cv);
    return cv;
}

// The pair gives exactly one overlap, from u0 = 0 to u0 = 1 on the first
// operand, its ends on the second at the matching parameters.
void expectWholeOverlap(const CPntCv2d& a, const CPntCv2d& b, bool reversed, const char* what, int notout)
{
    CCInters2d in(a, b, notout);
    ASSERT_EQ(in.calc(), stOk) << what;
    ASSERT_EQ(in.numPts(), 2) << what;
    CC2Pt s, e;
    in.getPt(0, s);
    in.getPt(1, e);
    EXPECT_EQ(s.fl, ccOverlapStart) << what;
    EXPECT_EQ(e.fl, ccOverlapEnd) << what;
    EXPECT_NEAR(s.u[0], 0.0, 1e-9) << what;
    EXPECT_NEAR(e.u[0], 1.0, 1e-9) << what;
    EXPECT_NEAR(s.u[1], reversed ? 1.0 : 0.0, 1e-9) << what;
    EXPECT_NEAR(e.u[1], reversed ? 0.0 : 1.0, 1e-9) << what;
}

} // namespace

TEST(CCOverlap, CopiesAndReversedCopiesInBothOrders)
{
    // The third slows down to a near cusp at t = 0.2255.
    const double p[3][4][2] = {{{9, 1}, {10, 6}, {3, 9}, {10, 0}},
                               {{0, 1}, {3, 4}, {9, 5}, {8, 5}},
                               {{7.1798, 4.4033}, {9.7237, 0.4338}, {5.7334, 7.5526}, {2.2210, 5.3807}}};
    for (const auto& poles : p) {
        CPntCv2d* a = cubic(poles, false);
        CPntCv2d* c = cubic(poles, false);
        CPntCv2d* r = cubic(poles, true);
        for (int notout = 0; notout < 2; ++notout) {
            expectWholeOverlap(*a, *c, false, "copy", notout);
            expectWholeOverlap(*c, *a, false, "copy, swapped", notout);
            expectWholeOverlap(*a, *r, true, "reversed", notout);
            expectWholeOverlap(*r, *a, true, "reversed, swapped", notout);
        }
        What::deleteObj(a);
        What::deleteObj(c);
        What::deleteObj(r);
    }
}

TEST(CCOverlap, SpaceAndParameterPlaneTwins)
{
    // The third slows down to a near cusp at t = 0.2255.
    const double p[3][4][2] = {{{9, 1}, {10, 6}, {3, 9}, {10, 0}},
                               {{0, 1}, {3, 4}, {9, 5}, {8, 5}},
                               {{7.1798, 4.4033}, {9.7237, 0.4338}, {5.7334, 7.5526}, {2.2210, 5.3807}}};
    PlaneSrf* pl = new PlaneSrf(Pt3d(0, 0, 0, 1e-9), Vect3d(20, 0, 0), Vect3d(0, 20, 0));
    pl->addUse();
    for (const auto& poles : p)
        for (int rev = 0; rev < 2; ++rev)
            for (int swap = 0; swap < 2; ++swap) {
                Array<Pt3d> P(4), Q(4);
                for (int i = 0; i < 4; ++i) {
                    P[i] = Pt3d(poles[i][0], poles[i][1], 1.5 * poles[i][0]);
                    const int j = rev ? 3 - i : i;
                    Q[i] = Pt3d(poles[j][0], poles[j][1], 1.5 * poles[j][0]);
                }
                Array<double> k(6);
                for (int i = 0; i < 6; ++i) k[i] = i < 3 ? 0.0 : 1.0;
                CPntCv3d* a = new CPntCv3d(3, P, k, nullptr);
                CPntCv3d* b = new CPntCv3d(3, Q, k, nullptr);
                What::initObj(a);
                What::initObj(b);
                {
                    CCInters3d in(swap ? *b : *a, swap ? *a : *b, 1);
                    ASSERT_EQ(in.calc(), stOk);
                    ASSERT_EQ(in.numPts(), 2) << "3d rev " << rev << " swap " << swap;
                    CC3Pt s0, s1;
                    in.getPt(0, s0);
                    in.getPt(1, s1);
                    EXPECT_EQ(s0.fl, ccOverlapStart);
                    EXPECT_EQ(s1.fl, ccOverlapEnd);
                }
                What::deleteObj(a);
                What::deleteObj(b);
                CPntCv2d* a2 = rawCubic(poles, false);
                CPntCv2d* b2 = rawCubic(poles, rev != 0);
                ParamCvUV* ua = new ParamCvUV(a2, pl, 0.0);
                ParamCvUV* ub = new ParamCvUV(b2, pl, 0.0);
                ua->addUse();
                ub->addUse();
                {
                    CCIntersUV in(swap ? *ub : *ua, swap ? *ua : *ub, 1);
                    ASSERT_EQ(in.calc(), stOk);
                    ASSERT_EQ(in.numPts(), 2) << "uv rev " << rev << " swap " << swap;
                    CCUVPt s0, s1;
                    in.getPt(0, s0);
                    in.getPt(1, s1);
                    EXPECT_EQ(s0.fl, ccOverlapStart);
                    EXPECT_EQ(s1.fl, ccOverlapEnd);
                }
                What::deleteObj(ua);
                What::deleteObj(ub);
            }
    What::deleteObj(pl);
}

// The poles of the piece [s, e] of a cubic Bezier (de Casteljau twice).
static void piece(const double (*p)[2], double s, double e, double (*q)[2])
{
    auto split = [](const double (*in)[2], double t, double (*lo)[2], double (*hi)[2]) {
        double a[4][2];
        for (int i = 0; i < 4; ++i) a[i][0] = in[i][0], a[i][1] = in[i][1];
        for (int c = 0; c < 2; ++c) {
            const double b0 = a[0][c], b1 = a[1][c], b2 = a[2][c], b3 = a[3][c];
            const double c0 = b0 + t * (b1 - b0), c1 = b1 + t * (b2 - b1), c2 = b2 + t * (b3 - b2);
            const double d0 = c0 + t * (c1 - c0), d1 = c1 + t * (c2 - c1);
            const double e0 = d0 + t * (d1 - d0);
            if (lo) lo[0][c] = b0, lo[1][c] = c0, lo[2][c] = d0, lo[3][c] = e0;
            if (hi) hi[0][c] = e0, hi[1][c] = d1, hi[2][c] = c2, hi[3][c] = b3;
        }
    };
    double tail[4][2];
    split(p, s, nullptr, tail);
    split(tail, (e - s) / (1.0 - s), q, nullptr);
}

TEST(CCOverlap, OverlappingPiecesInBothOrders)
{
    // The third slows down to a near cusp at t = 0.2255.
    const double p[3][4][2] = {{{9, 1}, {10, 6}, {3, 9}, {10, 0}},
                               {{0, 1}, {3, 4}, {9, 5}, {8, 5}},
                               {{7.1798, 4.4033}, {9.7237, 0.4338}, {5.7334, 7.5526}, {2.2210, 5.3807}}};
    const double spans[3][2] = {{0.2, 0.9}, {0.0, 0.6}, {0.35, 1.0}};
    for (const auto& poles : p)
        for (const auto& sp : spans) {
            double q[4][2];
            piece(poles, sp[0], sp[1], q);
            CPntCv2d* a = cubic(poles, false);
            CPntCv2d* b = cubic(q, false);
            for (int swap = 0; swap < 2; ++swap) {
                CCInters2d in(swap ? *b : *a, swap ? *a : *b, 1);
                ASSERT_EQ(in.calc(), stOk);
                ASSERT_EQ(in.numPts(), 2) << sp[0] << " " << sp[1] << " swap " << swap;
                CC2Pt s0, s1;
                in.getPt(0, s0);
                in.getPt(1, s1);
                EXPECT_EQ(s0.fl, ccOverlapStart);
                EXPECT_EQ(s1.fl, ccOverlapEnd);
                const double onA0 = swap ? s0.u[1] : s0.u[0], onA1 = swap ? s1.u[1] : s1.u[0];
                EXPECT_NEAR(std::fmin(onA0, onA1), sp[0], 1e-7);
                EXPECT_NEAR(std::fmax(onA0, onA1), sp[1], 1e-7);
            }
            What::deleteObj(a);
            What::deleteObj(b);
        }
}

#include <Geom2dAPI_InterCurveCurve.hxx>
#include <Standard_Failure.hxx>
#include <Geom2d_BezierCurve.hxx>
#include <TColgp_Array1OfPnt2d.hxx>

#include <random>

// Whether the cubic Bezier slows down to a near cusp (its least speed
// below a fiftieth of its greatest).
static bool nearCusp(const double (*p)[2])
{
    double lo = 1e300, hi = 0.0;
    for (int i = 0; i <= 200; ++i) {
        const double t = i / 200.0, a = 3 * (1 - t) * (1 - t), b = 6 * t * (1 - t), c = 3 * t * t;
        const double dx = a * (p[1][0] - p[0][0]) + b * (p[2][0] - p[1][0]) + c * (p[3][0] - p[2][0]);
        const double dy = a * (p[1][1] - p[0][1]) + b * (p[2][1] - p[1][1]) + c * (p[3][1] - p[2][1]);
        const double v = std::hypot(dx, dy);
        lo = std::fmin(lo, v);
        hi = std::fmax(hi, v);
    }
    return lo < hi / 50.0;
}

// Random cubic Beziers (near cusps included) against a copy, a reversed
// copy and pieces (forward and reversed), in both orders: exactly one overlap, with the piece's ends;
// where OpenCASCADE reports a common segment, ours covers it.
TEST(CCOverlap, RandomCopiesAndPiecesBesideOcc)
{
    std::mt19937 rng(1616);
    std::uniform_real_distribution<double> U(0.0, 10.0), S(0.0, 0.45), E(0.55, 1.0);
    auto occOf = [](const double (*p)[2]) {
        TColgp_Array1OfPnt2d poles(1, 4);
        for (int i = 0; i < 4; ++i)
            poles.SetValue(i + 1, gp_Pnt2d(p[i][0], p[i][1]));
        return Handle(Geom2d_BezierCurve)(new Geom2d_BezierCurve(poles));
    };
    int bad = 0, occSegments = 0, cusps = 0;
    for (int n = 0; n < 120; ++n) {
        double p[4][2];
        for (int i = 0; i < 4; ++i)
            p[i][0] = U(rng), p[i][1] = U(rng);
        const double s = n % 3 == 0 ? 0.0 : S(rng), e = n % 3 == 1 ? 1.0 : E(rng);
        cusps += nearCusp(p);
        double q[4][2];
        piece(p, s, e, q);
        CPntCv2d* a = cubic(p, false);
        for (int variant = 0; variant < 4; ++variant) {
            const bool isPiece = variant >= 2, reversed = variant % 2;
            CPntCv2d* b = cubic(isPiece ? q : p, reversed);
            const double lo = isPiece ? s : 0.0, hi = isPiece ? e : 1.0;
            for (int swap = 0; swap < 2; ++swap) {
                CCInters2d in(swap ? *b : *a, swap ? *a : *b, 1);
                const Status st = in.calc();
                bool ok = st == stOk && in.numPts() == 2;
                CC2Pt r0, r1;
                if (ok) {
                    in.getPt(0, r0);
                    in.getPt(1, r1);
                    ok = r0.fl == ccOverlapStart && r1.fl == ccOverlapEnd;
                    const double onA0 = swap ? r0.u[1] : r0.u[0], onA1 = swap ? r1.u[1] : r1.u[0];
                    ok = ok && std::fabs(std::fmin(onA0, onA1) - lo) < 1e-7 && std::fabs(std::fmax(onA0, onA1) - hi) < 1e-7;
                }
                if (!ok) {
                    ++bad;
                    ADD_FAILURE() << "curve " << n << " variant " << variant << " swap " << swap << ": status " << st
                                  << ", " << in.numPts() << " records";
                }
            }
            double bp[4][2];
            for (int i = 0; i < 4; ++i)
                for (int c = 0; c < 2; ++c)
                    bp[i][c] = (isPiece ? q : p)[reversed ? 3 - i : i][c];
            // (OpenCASCADE throws on some coincident pairs: those are left out.)
            try {
                Geom2dAPI_InterCurveCurve occ(occOf(p), occOf(bp), 1e-9);
                for (int k = 1; k <= occ.NbSegments(); ++k) {
                    Handle(Geom2d_Curve) c1, c2;
                    occ.Segment(k, c1, c2);
                    ++occSegments;
                    const double f = c1->FirstParameter(), l = c1->LastParameter();
                    EXPECT_GE(std::fmin(f, l), lo - 1e-6) << "curve " << n << " variant " << variant;
                    EXPECT_LE(std::fmax(f, l), hi + 1e-6) << "curve " << n << " variant " << variant;
                }
            } catch (const Standard_Failure&) {
            }
            What::deleteObj(b);
        }
        What::deleteObj(a);
    }
    EXPECT_EQ(bad, 0);
    EXPECT_GT(occSegments, 100);
    EXPECT_GE(cusps, 5);  // the table meets near cusps
}


