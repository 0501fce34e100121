// Curve/curve intersection faults found on random inputs: transversal
// crossings of two cubic Beziers missed by the generic search, checked
// beside Geom2dAPI_InterCurveCurve on the reproduction and random pairs;
// lines tangent to a circle; chords of space cubics.
#include <gtest/gtest.h>

#include <Geom2dAPI_InterCurveCurve.hxx>
#include <Geom2d_BezierCurve.hxx>
#include <Geom2d_Line.hxx>
#include <Geom2d_TrimmedCurve.hxx>
#include <TColgp_Array1OfPnt2d.hxx>

#include <cmath>
#include <random>

#include "containers/array.h"
#include "kernel/base/cc_pt.h"
#include "kernel/base/what.h"
#include "kernel/intersect/cc_inters.h"
#include "kernel/curves/arc2d.h"
#include "kernel/curves/line2d.h"
#include "kernel/nurbs/cpnt_cv2d.h"
#include "kernel/nurbs/cpnt_cv3d.h"
#include "kernel/solvers/line_curve_inters.h"
#include "kernel/solvers/ln_cv_inters.h"

namespace {

CPntCv2d* bezier(const double (*p)[2])
{
    Array<Pt2d> pts(4);
    for (int i = 0; i < 4; ++i)
        pts[i] = Pt2d(p[i][0], p[i][1]);
    Array<double> k(6);
    for (int i = 0; i < 6; ++i)
        k[i] = i < 3 ? 0.0 : 1.0;
    CPntCv2d* cv = new CPntCv2d(3, pts, k, nullptr);
    What::initObj(cv);
    return cv;
}

Handle(Geom2d_BezierCurve) occBezier(const double (*p)[2])
{
    TColgp_Array1OfPnt2d poles(1, 4);
    for (int i = 0; i < 4; ++i)
        poles.SetValue(i + 1, gp_Pnt2d(p[i][0], p[i][1]));
    return new Geom2d_BezierCurve(poles);
}

// Every crossing the reference finds is among ours, and each of ours is a
// point of both curves.
void checkPair(const double (*a)[2], const double (*b)[2], const char* what)
{
    CPntCv2d* ca = bezier(a);
    CPntCv2d* cb = bezier(b);
    Geom2dAPI_InterCurveCurve occ(occBezier(a), occBezier(b), 1e-10);
    CCInters2d in(*ca, *cb, 1);
    const Status st = in.calc();
    if (occ.NbPoints() > 0) {
        EXPECT_EQ(st, stOk) << what;
    }
    for (int k = 1; k <= occ.NbPoints(); ++k) {
        const gp_Pnt2d q = occ.Point(k);
        bool found = false;
        for (int i = 0; i < in.numPts(); ++i) {
            CC2Pt r;
            in.getPt(i, r);
            found = found || std::hypot(q.X() - r.pt.x, q.Y() - r.pt.y) < 1e-7;
        }
        EXPECT_TRUE(found) << what << ": missed (" << q.X() << ", " << q.Y() << ")";
    }
    for (int i = 0; i < in.numPts(); ++i) {
        CC2Pt r;
        in.getPt(i, r);
        Pt2d pa, pb;
        ca->evalCore(r.u[0], &pa, nullptr, nullptr);
        cb->evalCore(r.u[1], &pb, nullptr, nullptr);
        EXPECT_LT(std::hypot(pa.x - pb.x, pa.y - pb.y), 1e-8) << what;
    }
    What::deleteObj(ca);
    What::deleteObj(cb);
}

TEST(CCIntersFaults, EveryCrossingOfTwoBeziers)
{
    const double a[4][2] = {{0, 7}, {10, 1}, {8, 0}, {1, 8}};
    const double b[4][2] = {{1, 1}, {7, 9}, {3, 7}, {4, 0}};
    checkPair(a, b, "reproduction");
    CPntCv2d* ca = bezier(a);
    CPntCv2d* cb = bezier(b);
    CCInters2d in(*ca, *cb, 1);
    ASSERT_EQ(in.calc(), stOk);
    EXPECT_EQ(in.numPts(), 4);
    What::deleteObj(ca);
    What::deleteObj(cb);
}

TEST(CCIntersFaults, RandomBezierPairsBesideOcc)
{
    std::mt19937 rng(1608);
    std::uniform_real_distribution<double> U(0.0, 10.0);
    for (int n = 0; n < 200; ++n) {
        double a[4][2], b[4][2];
        for (int i = 0; i < 4; ++i) {
            a[i][0] = U(rng), a[i][1] = U(rng);
            b[i][0] = U(rng), b[i][1] = U(rng);
        }
        const std::string what = "pair " + std::to_string(n);
        checkPair(a, b, what.c_str());
    }
}

// Segments tangent to the unit circle at every angle touch it once, at
// the tangent point.
TEST(CCIntersFaults, TangentLinesOfACircle)
{
    Arc2d circle(Pt2d(0, 0), 1, Vers2d(1, 0), 0, 0, 2 * M_PI, 1e-12);
    circle.addUse();
    for (int k = 0; k < 360; ++k) {
        const double a = (k + 1) * 0.01 + k * 2 * M_PI / 360.0;
        const double c = std::cos(a), s = std::sin(a);
        const Pt2d P0(c + 2 * s, s - 2 * c, 1e-12);
        const Vers2d D(-s, c);
        List<CC2Pt> out;
        ASSERT_EQ(intLnCv2d(P0, D, 4.0, circle, 0, 1, out), stOk) << k << " angle " << a;
        ASSERT_GE(out.length(), 1) << k;
        for (int i = 0; i < out.length(); ++i) {
            EXPECT_NEAR(out[i].pt.x, c, 1e-5) << k;
            EXPECT_NEAR(out[i].pt.y, s, 1e-5) << k;
            EXPECT_NEAR(out[i].u[0], 2.0, 1e-5) << k;
        }
    }
}

// Segments tangent to random cubic Beziers at a point of clear curvature
// (the segment may also cross the curve elsewhere, next to the touch):
// both the line/curve routine and the generic search report the touching
// point, and every crossing OpenCASCADE finds.
TEST(CCIntersFaults, SegmentsTangentToBeziers)
{
    std::mt19937 rng(1616);
    std::uniform_real_distribution<double> U(0.0, 10.0), T(0.1, 0.9), L(0.5, 6.0), F(0.1, 0.9);
    int runs = 0, missedLn = 0, missedCC = 0;
    for (int n = 0; n < 400; ++n) {
        double p[4][2];
        for (int i = 0; i < 4; ++i)
            p[i][0] = U(rng), p[i][1] = U(rng);
        CPntCv2d* cv = bezier(p);
        const double t0 = T(rng), len = L(rng), before = F(rng) * len;
        Pt2d C;
        Vect2d d1, d2;
        cv->evalCore(t0, &C, &d1, &d2);
        const double sp = d1.norm();
        const double curv = std::fabs(d1.x * d2.y - d1.y * d2.x) / (sp * sp * sp);
        if (sp < 1e-3 || curv < 0.02 || curv > 50.0) {
            What::deleteObj(cv);
            continue;
        }
        ++runs;
        const Vers2d D(d1.x / sp, d1.y / sp);
        const Pt2d P0(C.x - before * D.x, C.y - before * D.y, 1e-12);
        List<CC2Pt> out;
        const Status st = intLnCv2d(P0, D, len, *cv, 0, 1, out);
        bool found = false;
        for (int i = 0; st == stOk && i < out.length(); ++i)
            found = found || std::hypot(out[i].pt.x - C.x, out[i].pt.y - C.y) < 1e-5;
        if (!found) {
            ++missedLn;
            ADD_FAILURE() << "curve " << n << " t " << t0 << ": line/curve status " << st << ", "
                          << out.length() << " records";
        }
        Line2d seg(P0, D, len, 1e-12, 0.0);
        seg.addUse();
        CCInters2d in(seg, *cv, 1);
        const Status sc = in.calc();
        found = false;
        for (int i = 0; sc == stOk && i < in.numPts(); ++i) {
            CC2Pt r;
            in.getPt(i, r);
            found = found || std::hypot(r.pt.x - C.x, r.pt.y - C.y) < 1e-5;
        }
        if (!found) {
            ++missedCC;
            ADD_FAILURE() << "curve " << n << " t " << t0 << ": generic status " << sc << ", " << in.numPts()
                          << " records";
        }
        // The segment as a NURBS curve of degree 1 goes through the generic
        // search of two curves.
        Array<Pt2d> ends(2);
        ends[0] = P0;
        ends[1] = Pt2d(P0.x + len * D.x, P0.y + len * D.y);
        Array<double> k1(2);
        k1[0] = 0.0, k1[1] = 1.0;
        CPntCv2d* nseg = new CPntCv2d(1, ends, k1, nullptr);
        What::initObj(nseg);
        CCInters2d in2(*nseg, *cv, 1);
        const Status s2 = in2.calc();
        found = false;
        for (int i = 0; s2 == stOk && i < in2.numPts(); ++i) {
            CC2Pt r;
            in2.getPt(i, r);
            found = found || std::hypot(r.pt.x - C.x, r.pt.y - C.y) < 1e-5;
        }
        if (!found) {
            ++missedCC;
            ADD_FAILURE() << "curve " << n << " t " << t0 << ": generic (NURBS segment) status " << s2 << ", "
                          << in2.numPts() << " records";
        }
        What::deleteObj(nseg);
        // The crossings elsewhere.
        Handle(Geom2d_Line) ol = new Geom2d_Line(gp_Pnt2d(P0.x, P0.y), gp_Dir2d(D.x, D.y));
        Handle(Geom2d_TrimmedCurve) os = new Geom2d_TrimmedCurve(ol, 0.0, len);
        Geom2dAPI_InterCurveCurve occ(os, occBezier(p), 1e-10);
        for (int k = 1; k <= occ.NbPoints(); ++k) {
            const gp_Pnt2d q = occ.Point(k);
            if (std::hypot(q.X() - C.x, q.Y() - C.y) < 1e-3)
                continue;
            bool inLn = false, inCC = false;
            for (int i = 0; i < out.length(); ++i)
                inLn = inLn || std::hypot(out[i].pt.x - q.X(), out[i].pt.y - q.Y()) < 1e-7;
            for (int i = 0; i < in.numPts(); ++i) {
                CC2Pt r;
                in.getPt(i, r);
                inCC = inCC || std::hypot(r.pt.x - q.X(), r.pt.y - q.Y()) < 1e-7;
            }
            EXPECT_TRUE(inLn && inCC) << "curve " << n << ": crossing (" << q.X() << ", " << q.Y() << ") line/curve "
                                      << inLn << " generic " << inCC;
        }
        What::deleteObj(cv);
    }
    EXPECT_GT(runs, 250);
    EXPECT_EQ(missedLn, 0);
    EXPECT_EQ(missedCC, 0);
}

// Segments that end on a random cubic Bezier: the end point is one record,
// in the line/curve routine and in the generic search, as OpenCASCADE finds
// it once.
TEST(CCIntersFaults, SegmentEndingOnACurveIsOneRecord)
{
    std::mt19937 rng(1617);
    std::uniform_real_distribution<double> U(0.0, 10.0), T(0.05, 0.95);
    int runs = 0;
    for (int n = 0; n < 300; ++n) {
        double p[4][2];
        for (int i = 0; i < 4; ++i)
            p[i][0] = U(rng), p[i][1] = U(rng);
        CPntCv2d* cv = bezier(p);
        const double t = T(rng);
        Pt2d E;
        Vect2d d1;
        cv->evalCore(t, &E, &d1, nullptr);
        const Pt2d A(U(rng), U(rng), 1e-12);
        const double len = std::hypot(E.x - A.x, E.y - A.y);
        const Vers2d D((E.x - A.x) / len, (E.y - A.y) / len);
        // Not along the curve at its end.
        if (len < 0.5 || std::fabs(D.x * d1.y - D.y * d1.x) < 0.1 * d1.norm()) {
            What::deleteObj(cv);
            continue;
        }
        ++runs;
        auto atEnd = [&](double x, double y) { return std::hypot(x - E.x, y - E.y) < 1e-6; };
        Handle(Geom2d_Line) ol = new Geom2d_Line(gp_Pnt2d(A.x, A.y), gp_Dir2d(D.x, D.y));
        Handle(Geom2d_TrimmedCurve) os = new Geom2d_TrimmedCurve(ol, 0.0, len);
        Geom2dAPI_InterCurveCurve occ(os, occBezier(p), 1e-10);
        int occAtEnd = 0;
        for (int k = 1; k <= occ.NbPoints(); ++k)
            occAtEnd += atEnd(occ.Point(k).X(), occ.Point(k).Y());
        List<CC2Pt> out;
        int lnAtEnd = 0;
        if (intLnCv2d(A, D, len, *cv, 0, 1, out) == stOk)
            for (int i = 0; i < out.length(); ++i)
                lnAtEnd += atEnd(out[i].pt.x, out[i].pt.y);
        Line2d seg(A, D, len, 1e-12, 0.0);
        seg.addUse();
        CCInters2d in(seg, *cv, 1);
        int ccAtEnd = 0;
        if (in.calc() == stOk)
            for (int i = 0; i < in.numPts(); ++i) {
                CC2Pt r;
                in.getPt(i, r);
                ccAtEnd += atEnd(r.pt.x, r.pt.y);
            }
        EXPECT_EQ(occAtEnd, 1) << "curve " << n;
        EXPECT_EQ(lnAtEnd, 1) << "curve " << n;
        EXPECT_EQ(ccAtEnd, 1) << "curve " << n;
        What::deleteObj(cv);
    }
    EXPECT_GT(runs, 200);
}

// The chord through two points of a space cubic meets the curve at both.
TEST(CCIntersFaults, ChordsOfSpaceCubics)
{
    std::mt19937 rng(1611);
    std::uniform_real_distribution<double> U(0.0, 10.0), T(0.0, 1.0);
    int missed = 0;
    for (int n = 0; n < 1200; ++n) {
        Array<Pt3d> pts(4);
        for (int i = 0; i < 4; ++i)
            pts[i] = Pt3d(U(rng), U(rng), U(rng));
        Array<double> k(6);
        for (int i = 0; i < 6; ++i)
            k[i] = i < 3 ? 0.0 : 1.0;
        CPntCv3d* cv = new CPntCv3d(3, pts, k, nullptr);
        What::initObj(cv);
        double ta = T(rng), tb = T(rng);
        if (std::fabs(ta - tb) < 0.05) {
            What::deleteObj(cv);
            continue;
        }
        Pt3d A, B;
        cv->evalCore(ta, &A, nullptr, nullptr);
        cv->evalCore(tb, &B, nullptr, nullptr);
        const double len = (B - A).norm();
        A.error(1e-12);
        List<CC3Pt> out;
        gkIntLnCv3d(A, Vers3d(B - A), *cv, out, 0, len, iomBoth);
        for (double t : {ta, tb}) {
            bool found = false;
            for (int i = 0; i < out.length(); ++i)
                found = found || std::fabs(out[i].u[1] - t) < 1e-7;
            if (!found) {
                ++missed;
                ADD_FAILURE() << "case " << n << " missed t " << t;
            }
        }
        What::deleteObj(cv);
    }
    EXPECT_EQ(missed, 0);
}

}  // namespace
