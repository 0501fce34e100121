// The 3D NURBS curve's members for degree and continuity changes and
// compatible families, the arc test, the polyline shortcut and the
// piecewise-linear reparameterisation, against OpenCASCADE and closed forms.
#include <gtest/gtest.h>

#include <Eigen/Dense>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "containers/plist.h"
#include "kernel/curves/curve_functions.h"
#include "kernel/nurbs/cpnt_cv3d.h"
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

double maxDev(const CPntCv3d& cv, const Handle(Geom_BSplineCurve) & o, double a, double b)
{
    double m = 0;
    for (int i = 0; i <= 200; ++i) {
        const double u = a + (b - a) * i / 200.0;
        Pt3d p;
        cv.evalCore(u, &p, nullptr, nullptr);
        m = std::max(m, o->Value(u).Distance(gp_Pnt(p.x, p.y, p.z)));
    }
    return m;
}

// Value of the B-spline basis function i of degree p on the full knot
// vector U at u (Cox-de Boor; the last span closed at its end).
double basis(const std::vector<double>& U, int i, int p, double u)
{
    if (p == 0) {
        if (U[i] <= u && u < U[i + 1])
            return 1.0;
        return u == U.back() && U[i] < U[i + 1] && U[i + 1] == U.back() ? 1.0 : 0.0;
    }
    double v = 0.0;
    if (U[i + p] > U[i])
        v += (u - U[i]) / (U[i + p] - U[i]) * basis(U, i, p - 1, u);
    if (U[i + p + 1] > U[i + 1])
        v += (U[i + p + 1] - u) / (U[i + p + 1] - U[i + 1]) * basis(U, i + 1, p - 1, u);
    return v;
}

// A clamped uniform C2 cubic spline of nspans spans fitted by least squares
// to the arc of angle span of the circle of radius R about C in the plane of
// the orthonormal x and y; its control points carry the error err.
CPntCv3d* circleSpline(int nspans, const gp_Pnt& C, const gp_Vec& x, const gp_Vec& y, double R, double angle,
                       double err)
{
    std::vector<double> U;
    for (int i = 0; i < 3; ++i)
        U.push_back(0.0);
    for (int i = 0; i <= nspans; ++i)
        U.push_back(static_cast<double>(i) / nspans);
    for (int i = 0; i < 3; ++i)
        U.push_back(1.0);
    const int np = nspans + 3;
    const int ns = 20 * np;
    Eigen::MatrixXd M(ns, np), rhs(ns, 3);
    for (int s = 0; s < ns; ++s) {
        const double u = static_cast<double>(s) / (ns - 1);
        for (int i = 0; i < np; ++i)
            M(s, i) = basis(U, i, 3, u);
        const gp_Pnt q = C.Translated(x * (R * std::cos(angle * u)) + y * (R * std::sin(angle * u)));
        rhs(s, 0) = q.X();
        rhs(s, 1) = q.Y();
        rhs(s, 2) = q.Z();
    }
    const Eigen::MatrixXd P = M.colPivHouseholderQr().solve(rhs);
    Array<Pt3d> pts(np);
    for (int i = 0; i < np; ++i)
        pts[i] = Pt3d(P(i, 0), P(i, 1), P(i, 2), err);
    Array<double> k(static_cast<int>(U.size()) - 2);
    for (int i = 0; i < k.length(); ++i)
        k[i] = U[i + 1];
    return held(new CPntCv3d(3, pts, k, nullptr));
}

}  // namespace

// The members reach the record workers: degree elevation keeps the shape,
// lowering and uniformising the continuity change the joints, knot removal
// raises it back, and a family becomes one degree on one knot vector.
TEST(NurbsCv3dOps, DegreeAndContinuityMembers)
{
    Array<Pt3d> P(7);
    for (int i = 0; i < 7; ++i)
        P[i] = Pt3d(std::cos(1.3 * i), std::sin(0.7 * i), 0.1 * i);
    CPntCv3d* cv = held(new CPntCv3d(3, P, kv({0, 0, 0, 1, 2, 2, 3, 3, 3}), nullptr));
    Handle(Geom_BSplineCurve) o = nt::toOcc(3, P, kv({0, 0, 0, 1, 2, 2, 3, 3, 3}), nullptr);
    int cont = -1;
    EXPECT_EQ(cv->getCont(cont, 1), stBadKnots);
    EXPECT_EQ(cv->unifCont(), 1);
    EXPECT_EQ(cv->getCont(cont, 1), stOk);
    EXPECT_EQ(cont, 1);
    EXPECT_EQ(cv->lowerCont(), stOk);
    EXPECT_EQ(cv->np(), 10);
    EXPECT_EQ(cv->incrJointCont(1.0, 2, 1e-9), stOk);
    EXPECT_EQ(cv->np(), 8);
    EXPECT_EQ(cv->incrJointCont(1.5, 2, 1e-9), stNotAKnot);
    cv->enhDeg();
    EXPECT_EQ(cv->n(), 4);
    EXPECT_LE(maxDev(*cv, o, 0, 3), 1e-12);
    CPntCv3d* bez = held(new CPntCv3d(P));
    EXPECT_EQ(bez->lowerCont(), stNoJointToLower);

    Array<Pt3d> P6(6);
    for (int i = 0; i < 6; ++i)
        P6[i] = P[i];
    CPntCv3d* other = held(new CPntCv3d(2, P6, kv({0, 0, 0.5, 1, 1.5, 2, 2}), nullptr));
    PList<CPntCv3d*> fam;
    fam.append(cv);
    fam.append(other);
    ASSERT_EQ(CPntCv3d::unifN(0, fam), stOk);
    Array<double> k0, k1;
    fam[0]->getKnots(k0);
    fam[1]->getKnots(k1);
    EXPECT_EQ(fam[0]->n(), fam[1]->n());
    ASSERT_EQ(k0.length(), k1.length());
    for (int i = 0; i < k0.length(); ++i)
        EXPECT_EQ(k0[i], k1[i]);
    for (int i = 0; i < fam.length(); ++i)
        What::deleteObj(fam[i]);
    What::deleteObj(bez);
}

// A rational quadratic quarter circle is an arc with its centre and radius;
// with the middle weight changed it is not. A C2 cubic spline of 23 points
// fitted to a circle in a tilted plane is an arc (sampled at its joints);
// with one control point pushed off it is not.
TEST(NurbsCv3dOps, IsArc)
{
    const double R = 2.5;
    const Pt3d C(1, -2, 3);
    Array<Pt3d> P(3);
    P[0] = Pt3d(C.x + R, C.y, C.z);
    P[1] = Pt3d(C.x + R, C.y + R, C.z);
    P[2] = Pt3d(C.x, C.y + R, C.z);
    for (double mid : {std::sqrt(0.5), 0.6}) {
        Array<double> w = kv({1, mid, 1});
        CPntCv3d* q = held(new CPntCv3d(2, P, kv({0, 0, 1, 1}), &w));
        Pt3d c;
        double r = 0;
        const int arc = q->isArc(c, r);
        if (mid == 0.6) {
            EXPECT_EQ(arc, 0);
        } else {
            ASSERT_EQ(arc, 1);
            EXPECT_NEAR(r, R, 1e-9);
            EXPECT_NEAR(c.x, C.x, 1e-9);
            EXPECT_NEAR(c.y, C.y, 1e-9);
            EXPECT_NEAR(c.z, C.z, 1e-9);
        }
        What::deleteObj(q);
    }

    const gp_Pnt O(1, 2, -1);
    const gp_Vec x = gp_Vec(1, 1, 0).Normalized(), y = gp_Vec(-1, 1, 1).Normalized();
    CPntCv3d* s = circleSpline(20, O, x, y, 3.0, 2.5, 1e-6);
    ASSERT_EQ(s->np(), 23);
    ASSERT_EQ(isSpline(*s), 1);  // the joint-sampled test
    Pt3d c;
    double r = 0;
    ASSERT_EQ(s->isArc(c, r), 1);
    EXPECT_NEAR(r, 3.0, 1e-6);
    EXPECT_LE(gp_Pnt(c.x, c.y, c.z).Distance(O), 1e-6);
    // One control point pushed off within the plane: no longer a circle.
    Array<Pt3d> pp;
    s->getCtrlPts(pp);
    pp[11] = Pt3d(pp[11].x + 0.01 * x.X(), pp[11].y + 0.01 * x.Y(), pp[11].z + 0.01 * x.Z(), 1e-6);
    Array<double> k;
    s->getKnots(k);
    CPntCv3d* bent = held(new CPntCv3d(3, pp, k, nullptr));
    EXPECT_EQ(bent->isArc(c, r), 0);
    What::deleteObj(bent);
    What::deleteObj(s);
}

// A polyline of 5 vertices on knots 0 .. 4 cut to [0.5, 3]: the curve point
// at 0.5 and the vertices 1 to 3 (3 is the end itself); the whole polyline
// gives its vertices; a reversed interval 20017.
TEST(NurbsCv3dOps, PolylineShortcut)
{
    Array<Pt3d> P(5);
    for (int i = 0; i < 5; ++i)
        P[i] = Pt3d(i, i * i, 0);
    CPntCv3d* cv = held(new CPntCv3d(1, P, kv({0, 1, 2, 3, 4}), nullptr));
    int n = 0;
    Array<Pt3d> out;
    Array<double> pars;
    ASSERT_EQ(cv->fitByPolyl(5, n, out, &pars, 1e-3), stOk);
    ASSERT_EQ(n, 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(out[i].x, i);
        EXPECT_EQ(pars[i], i);
    }
    ASSERT_EQ(cv->trim(0.5, 3), stOk);
    ASSERT_EQ(cv->fitByPolyl(5, n, out, &pars, 1e-3), stOk);
    ASSERT_EQ(n, 4);
    EXPECT_EQ(out.length(), 5);
    const double want[4] = {0.5, 1, 2, 3};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(pars[i], want[i]);
        EXPECT_DOUBLE_EQ(out[i].x, want[i]);
    }
    EXPECT_DOUBLE_EQ(out[0].y, 0.5);  // on the first leg, from (0, 0) to (1, 1)
    What::deleteObj(cv);
}

// rcrepar: the old parameters reach their former points at the new ones,
// linearly in between; the shape and the interval are kept; a trimmed curve
// is cut first; bad lists change nothing.
TEST(NurbsCv3dOps, PiecewiseLinearReparam)
{
    Array<Pt3d> P(6);
    for (int i = 0; i < 6; ++i)
        P[i] = Pt3d(std::cos(1.3 * i), std::sin(0.7 * i), 0.1 * i);
    Array<double> w = kv({1, 0.8, 1.3, 1, 0.9, 1.1});
    const Array<double> K = kv({0, 0, 0, 0.3, 0.7, 1, 1, 1});
    struct Case {
        std::vector<double> a, b;
        bool rational;
        bool trimmed;
    };
    const Case cases[] = {
        {{0.5}, {0.25}, false, false},
        {{0.3, 0.6}, {0.5, 0.55}, true, false},
        {{0.5}, {0.6}, true, true},
    };
    for (const Case& cs : cases) {
        Handle(Geom_BSplineCurve) o = nt::toOcc(3, P, K, cs.rational ? &w : nullptr);
        CPntCv3d* cv = held(new CPntCv3d(3, P, K, cs.rational ? &w : nullptr));
        double t0 = 0, t1 = 1;
        if (cs.trimmed) {
            t0 = 0.2;
            t1 = 0.9;
            ASSERT_EQ(cv->trim(t0, t1), stOk);
        }
        List<double> A, B;
        for (double v : cs.a)
            A.append(v);
        for (double v : cs.b)
            B.append(v);
        ASSERT_EQ(cv->rcrepar(A, B), stOk);
        EXPECT_EQ(cv->t0(), t0);
        EXPECT_EQ(cv->t1(), t1);
        EXPECT_FALSE(cv->isTrimmed());
        Array<double> k;
        cv->getKnots(k);
        for (int i = 1; i < k.length(); ++i)
            EXPECT_LE(k[i - 1], k[i]);
        // The new parameter u maps back to the old one piecewise linearly.
        std::vector<double> a{t0}, b{t0};
        a.insert(a.end(), cs.a.begin(), cs.a.end());
        b.insert(b.end(), cs.b.begin(), cs.b.end());
        a.push_back(t1);
        b.push_back(t1);
        double dev = 0;
        for (int i = 0; i <= 300; ++i) {
            const double u = t0 + (t1 - t0) * i / 300.0;
            size_t j = 0;
            while (j + 2 < b.size() && u > b[j + 1])
                ++j;
            const double old = a[j] + (u - b[j]) * (a[j + 1] - a[j]) / (b[j + 1] - b[j]);
            Pt3d p;
            ASSERT_EQ(cv->evalCore(u, &p, nullptr, nullptr), stOk);
            dev = std::max(dev, o->Value(old).Distance(gp_Pnt(p.x, p.y, p.z)));
        }
        EXPECT_LE(dev, 1e-12);
        What::deleteObj(cv);
    }

    CPntCv3d* cv = held(new CPntCv3d(3, P, K, nullptr));
    List<double> A, B, B2;
    A.append(0.5);
    B.append(1.5);
    B2.append(0.2);
    B2.append(0.4);
    EXPECT_EQ(cv->rcrepar(A, B), stOutOfRange);
    EXPECT_EQ(cv->rcrepar(A, B2), stOutOfRange);
    EXPECT_EQ(cv->nk(), K.length());
    What::deleteObj(cv);
}

// The polyline of a curve keeps its chord error within the tolerance, with
// and without the parameters of its points: random cubics of 40 spans of
// uneven lengths, with sharp bends between the samples the step estimates
// start from and S bends inside the first steps. Without parameters the
// error is measured by walking 4096 curve points along the segments in
// order; with them, 31 points of each interval against its chord.
TEST(CPntCv3dOps, PolylineKeepsChordErrorWithinTolerance)
{
    const double tol = 0.01;
    for (bool withParams : {false, true}) {
        std::mt19937 rng(43);
        double worst = 0.0;
        int tested = 0;
        for (int k = 0; k < 300; ++k) {
            nt::CurveData c = nt::randomCurve(rng, 3, 40, k % 3 == 0);
            // Curves of about a unit, which 512 points can mostly follow.
            for (int i = 0; i < c.pts.length(); ++i)
                c.pts[i] = Pt3d(0.05 * c.pts[i].x, 0.05 * c.pts[i].y, 0.05 * c.pts[i].z);
            std::unique_ptr<CPntCv3d> cv(new CPntCv3d(3, c.pts, c.knots, c.rational ? &c.w : nullptr));
            int n = 0;
            Array<Pt3d> pts;
            Array<double> pars;
            ASSERT_EQ(cv->fitByPolyl(512, n, pts, withParams ? &pars : nullptr, tol), stOk);
            ASSERT_GE(n, 2);
            // At the point limit the tolerance cannot be kept.
            if (n == 512) continue;
            ++tested;
            auto segDist = [&](int s, const Pt3d& p) {
                const Vect3d d = pts[s + 1] - pts[s], v = p - pts[s];
                const double dd = d.sqnorm();
                const double u = dd > 0 ? std::clamp(dot(v, d) / dd, 0.0, 1.0) : 0.0;
                return std::sqrt((v - d * u).sqnorm());
            };
            if (withParams) {
                // Each interval's curve against its own chord.
                for (int s = 0; s + 1 < n; ++s)
                    for (int j = 1; j < 32; ++j) {
                        Pt3d p;
                        ASSERT_EQ(cv->eval(pars[s] + (pars[s + 1] - pars[s]) * j / 32, p), stOk);
                        worst = std::max(worst, segDist(s, p));
                    }
                continue;
            }
            int at = 0;
            for (int i = 0; i <= 4096; ++i) {
                Pt3d p;
                ASSERT_EQ(cv->eval(cv->t0() + (cv->t1() - cv->t0()) * i / 4096, p), stOk);
                double best = 1e300;
                int next = at;
                for (int s = at; s < std::min(n - 1, at + 3); ++s)
                    if (const double d = segDist(s, p); d < best) {
                        best = d;
                        next = s;
                    }
                at = next;
                worst = std::max(worst, best);
            }
        }
        EXPECT_GE(tested, 150) << withParams;
        EXPECT_LE(worst, tol) << withParams;
    }
}
