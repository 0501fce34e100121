// Extension of NURBS curves and surfaces beyond their knot range: the part
// over the old range keeps its shape (against OpenCASCADE on the old data),
// the added part continues the end piece (long double reference), and an
// extension that cannot keep the old part is refused with nothing changed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "kernel/base/box.h"
#include "kernel/nurbs/cpnt_cv3d.h"
#include "kernel/nurbs/cpnt_srf.h"
#include "kernel/nurbs/cpnt_srf_dat.h"
#include "nurbs_test_util.h"

namespace {

Array<double> knotRun(std::initializer_list<std::pair<double, int>> runs)
{
    std::vector<double> v;
    for (const auto& r : runs)
        for (int i = 0; i < r.second; ++i)
            v.push_back(r.first);
    Array<double> a(static_cast<int>(v.size()));
    for (size_t i = 0; i < v.size(); ++i)
        a[static_cast<int>(i)] = v[i];
    return a;
}

// P_i = (cos 1.3 i, sin 0.7 i, 0.1 i) + lift. The weights are 1 + t / 10
// at the points' Greville abscissae, so that the weight of the curve is
// 1 + t / 10 and stays positive where the end pieces are continued.
nt::CurveData wavyCurve(int deg, const Array<double>& knots, bool rational, double lift = 0.0)
{
    nt::CurveData c;
    c.deg = deg;
    c.knots = knots;
    c.rational = rational;
    const int np = knots.length() - deg + 1;
    c.pts.resize(np);
    c.w.resize(np);
    for (int i = 0; i < np; ++i) {
        c.pts[i] = Pt3d(std::cos(1.3 * i), std::sin(0.7 * i), 0.1 * i + lift);
        double g = 0;
        for (int j = 0; j < deg; ++j)
            g += knots[i + j];
        c.w[i] = 1.0 + 0.1 * g / deg;
    }
    return c;
}

// Samples of [lo, hi] with every span sampled densely (short spans too).
std::vector<double> samples(const Array<double>& knots, double lo, double hi)
{
    std::vector<double> u;
    for (int i = 0; i + 1 < knots.length(); ++i) {
        const double a = std::max(lo, knots[i]), b = std::min(hi, knots[i + 1]);
        if (b <= a)
            continue;
        for (int j = 0; j <= 40; ++j)
            u.push_back(a + (b - a) * j / 40.0);
    }
    return u;
}

double ctrlSize(const nt::CurveData& c)
{
    double m = 0;
    for (int i = 0; i < c.pts.length(); ++i)
        m = std::max({m, std::fabs(c.pts[i].x), std::fabs(c.pts[i].y), std::fabs(c.pts[i].z)});
    return m;
}

}  // namespace

// Short end spans extended by about their own length: the old part stays
// within 1e-12 of the curve's size (the former blossom recomputation moved
// it by 6.6e-8 for the cubic and 9.1e5 for the degree-9 curve), the new part
// continues the end piece.
TEST(NurbsExtend, OldPartKeptAndEndPieceContinued)
{
    struct Case {
        const char* name;
        int deg;
        Array<double> knots;
        double a, b;
        bool rational;
    };
    const Case cases[] = {
        {"cubic lower", 3, knotRun({{0, 3}, {1e-4, 1}, {4, 3}}), -1e-4, 4, false},
        {"cubic upper", 3, knotRun({{0, 3}, {4 - 1e-4, 1}, {4, 3}}), 0, 4 + 1e-4, false},
        {"deg 9 lower", 9, knotRun({{0, 9}, {0.01, 1}, {4, 9}}), -0.01, 4, false},
        {"deg 9 upper", 9, knotRun({{0, 9}, {3.99, 1}, {4, 9}}), 0, 4.01, false},
        {"deg 9 both", 9, knotRun({{0, 9}, {0.01, 1}, {3.99, 1}, {4, 9}}), -0.01, 4.01, false},
        {"deg 9 rational lower", 9, knotRun({{0, 9}, {0.01, 1}, {4, 9}}), -0.01, 4, true},
        {"cubic double joint", 3, knotRun({{0, 3}, {1e-3, 2}, {2, 1}, {4, 3}}), -2e-3, 4, true},
        {"quintic Bezier both", 5, knotRun({{0, 5}, {1, 5}}), -0.5, 1.7, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const nt::CurveData c = wavyCurve(k.deg, k.knots, k.rational);
        const double t0 = k.knots[0], t1 = k.knots[k.knots.length() - 1];
        Handle(Geom_BSplineCurve) occ = nt::toOcc(c);
        CPntCv3d cv(static_cast<short>(k.deg), c.pts, c.knots, k.rational ? &c.w : nullptr);
        ASSERT_EQ(cv.trimCPnts(k.a, k.b), stOk);
        EXPECT_EQ(cv.t0(), k.a);
        EXPECT_EQ(cv.t1(), k.b);
        EXPECT_EQ(cv.np(), c.pts.length());
        EXPECT_EQ(cv.na(), occ->NbKnots() - 1);
        // The new data and the old data, both evaluated by OpenCASCADE.
        Array<Pt3d> np3;
        Array<double> nk, nw;
        cv.getCtrlPts(np3);
        cv.getKnots(nk);
        const bool hasW = cv.getWeights(nw);
        ASSERT_EQ(hasW, k.rational);
        Handle(Geom_BSplineCurve) ext = nt::toOcc(k.deg, np3, nk, hasW ? &nw : nullptr);
        const double tol = 1e-12 * ctrlSize(c);
        double dev = 0, devOwn = 0;
        for (double u : samples(k.knots, t0, t1)) {
            Pt3d p;
            ASSERT_EQ(cv.evalCore(u, &p, nullptr, nullptr), stOk);
            const gp_Pnt q = occ->Value(u), e = ext->Value(u);
            dev = std::max(dev, e.Distance(q));
            devOwn = std::max(devOwn, std::hypot(p.x - q.X(), p.y - q.Y(), p.z - q.Z()));
        }
        EXPECT_LE(dev, tol);
        // Our own evaluation of the new curve (its Taylor form of a span
        // 2 end spans long adds its own rounding).
        EXPECT_LE(devOwn, 100 * tol);
        // The added parts against the end pieces continued in long double.
        const int np = c.pts.length();
        for (int end = 0; end < 2; ++end) {
            const double lo = end == 0 ? k.a : t1, hi = end == 0 ? t0 : k.b;
            if (hi <= lo)
                continue;
            for (int j = 0; j <= 20; ++j) {
                const double u = lo + (hi - lo) * j / 20.0;
                long double r[3][3];
                nt::refDers(c, end == 0 ? 0 : np - k.deg - 1, u, r);
                Pt3d p;
                ASSERT_EQ(cv.evalCore(u, &p, nullptr, nullptr), stOk);
                EXPECT_LE(nt::relDiff(p.x, p.y, p.z, static_cast<double>(r[0][0]), static_cast<double>(r[0][1]),
                                      static_cast<double>(r[0][2])),
                          1e-10)
                    << u;
            }
        }
    }
}

// A degree-20 Bezier arc continued by ten times its length cannot keep its
// old part to the bound (the blossoms at the new end lose it to rounding):
// 20036, and the data and the interval stay as they were. Continued by its
// own length it can.
TEST(NurbsExtend, RefusesInaccurateExtension)
{
    Array<double> knots(40);
    for (int i = 0; i < 40; ++i)
        knots[i] = i < 20 ? 0.0 : 1.0;
    const nt::CurveData c = wavyCurve(20, knots, false);
    CPntCv3d cv(20, c.pts, c.knots, nullptr);
    EXPECT_EQ(cv.trimCPnts(-10, 1), stSmallValue);
    EXPECT_EQ(cv.t0(), 0.0);
    EXPECT_EQ(cv.t1(), 1.0);
    Array<Pt3d> after;
    cv.getCtrlPts(after);
    ASSERT_EQ(after.length(), c.pts.length());
    for (int i = 0; i < after.length(); ++i) {
        EXPECT_EQ(after[i].x, c.pts[i].x);
        EXPECT_EQ(after[i].y, c.pts[i].y);
        EXPECT_EQ(after[i].z, c.pts[i].z);
    }
    Array<double> k;
    cv.getKnots(k);
    for (int i = 0; i < k.length(); ++i)
        EXPECT_EQ(k[i], knots[i]);

    EXPECT_EQ(cv.trimCPnts(-1, 1), stOk);
    Array<Pt3d> np3;
    cv.getCtrlPts(np3);
    cv.getKnots(k);
    Handle(Geom_BSplineCurve) ext = nt::toOcc(20, np3, k, nullptr), occ = nt::toOcc(c);
    for (int j = 0; j <= 50; ++j)
        EXPECT_LE(ext->Value(j / 50.0).Distance(occ->Value(j / 50.0)), 1e-12 * ctrlSize(c));
}

// The surface extends row by row: a degree-9 by 1 surface extended in u over
// its short first span keeps its old part (rows against OpenCASCADE, the
// surface linear across them).
TEST(NurbsExtend, SurfaceOldPartKept)
{
    const Array<double> ku = knotRun({{0, 9}, {0.01, 1}, {4, 9}});
    const nt::CurveData r0 = wavyCurve(9, ku, false, 0.0);
    const nt::CurveData r1 = wavyCurve(9, ku, false, 1.0);
    const int npu = r0.pts.length();
    BiArray<Pt3d> net(2, npu);
    for (int j = 0; j < npu; ++j) {
        net(0, j) = r0.pts[j];
        net(1, j) = r1.pts[j];
    }
    Array<double> kv(2);
    kv[0] = 0;
    kv[1] = 1;
    CPntSrf* s = new CPntSrf(9, 1, net, ku, kv, nullptr, 1e-9);
    What::initObj(s);
    Handle(Geom_BSplineCurve) c0 = nt::toOcc(r0), c1 = nt::toOcc(r1);
    ASSERT_EQ(s->trimCPnts(Box2d(-0.01, 4, 0, 1), 0), stOk);
    EXPECT_EQ(s->knotsBox().u0(), -0.01);
    // The new rows, evaluated by OpenCASCADE, against the old ones.
    const CPntSrfDat* d = s->data();
    ASSERT_EQ(d->pol.ncols, npu);
    Handle(Geom_BSplineCurve) n0, n1;
    for (int r = 0; r < 2; ++r) {
        Array<Pt3d> row(npu);
        for (int j = 0; j < npu; ++j)
            row[j] = Pt3d(d->pol(r, j));
        (r == 0 ? n0 : n1) = nt::toOcc(9, row, d->knots_u, nullptr);
    }
    double dev = 0, devOwn = 0;
    for (double u : samples(ku, 0, 4)) {
        dev = std::max({dev, n0->Value(u).Distance(c0->Value(u)), n1->Value(u).Distance(c1->Value(u))});
        for (double v : {0.0, 0.3, 1.0}) {
            Pt3d p;
            ASSERT_EQ(s->evalCore(Pt2d(u, v), &p, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), stOk);
            const gp_XYZ q = c0->Value(u).XYZ() * (1 - v) + c1->Value(u).XYZ() * v;
            devOwn = std::max(devOwn, std::hypot(p.x - q.X(), p.y - q.Y(), p.z - q.Z()));
        }
    }
    EXPECT_LE(dev, 2e-12);
    EXPECT_LE(devOwn, 2e-10);
    What::deleteObj(s);
}
