// The 2D NURBS curve: evaluation against OpenCASCADE, accessors, joints,
// transformations, shape mask and persistence with shared records.
#include <gtest/gtest.h>

#include <Geom2d_BSplineCurve.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt2d.hxx>

#include <cmath>
#include <random>
#include <vector>

#include "kernel/base/app_vect2d.h"
#include "kernel/base/box.h"
#include "kernel/base/loader.h"
#include "kernel/base/saver.h"
#include "kernel/base/transf3d.h"
#include "kernel/curves/curve_functions.h"
#include "kernel/nurbs/cpnt_cv2d.h"
#include "kernel/nurbs/nurbs_cont.h"
#include "test_streams.h"

namespace {

CPntCv2d* held(CPntCv2d* c)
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

struct Cv2Data {
    int deg;
    Array<Pt2d> pts;
    Array<double> knots;
    Array<double> w;
};

Cv2Data randomCv(std::mt19937& rng, int deg, int spans, int maxMult)
{
    std::uniform_real_distribution<double> U(0.0, 1.0);
    Cv2Data c;
    c.deg = deg;
    std::vector<double> full;
    double x = U(rng);
    for (int m = 0; m <= deg; ++m)
        full.push_back(x);
    for (int i = 0; i < spans; ++i) {
        x += 0.1 + U(rng);
        const int mult = i + 1 < spans ? 1 + static_cast<int>(rng() % static_cast<unsigned>(maxMult)) : deg + 1;
        for (int m = 0; m < mult; ++m)
            full.push_back(x);
    }
    c.knots.resize(static_cast<int>(full.size()) - 2);
    for (int i = 0; i < c.knots.length(); ++i)
        c.knots[i] = full[static_cast<size_t>(i) + 1];
    const int np = c.knots.length() - deg + 1;
    c.pts.resize(np);
    c.w.resize(np);
    for (int i = 0; i < np; ++i) {
        c.pts[i] = Pt2d(10 * U(rng) - 5, 10 * U(rng) - 5);
        c.w[i] = 0.3 + 2 * U(rng);
    }
    return c;
}

Handle(Geom2d_BSplineCurve) toOcc(const Cv2Data& c, bool rat)
{
    std::vector<double> vals;
    std::vector<int> mults;
    for (int i = 0; i < c.knots.length(); ++i) {
        if (!vals.empty() && c.knots[i] == vals.back())
            ++mults.back();
        else {
            vals.push_back(c.knots[i]);
            mults.push_back(1);
        }
    }
    mults.front() += 1;
    mults.back() += 1;
    TColgp_Array1OfPnt2d P(1, c.pts.length());
    TColStd_Array1OfReal W(1, c.pts.length());
    for (int i = 0; i < c.pts.length(); ++i) {
        P.SetValue(i + 1, gp_Pnt2d(c.pts[i].x, c.pts[i].y));
        W.SetValue(i + 1, c.w[i]);
    }
    TColStd_Array1OfReal K(1, static_cast<int>(vals.size()));
    TColStd_Array1OfInteger M(1, static_cast<int>(vals.size()));
    for (size_t i = 0; i < vals.size(); ++i) {
        K.SetValue(static_cast<int>(i) + 1, vals[i]);
        M.SetValue(static_cast<int>(i) + 1, mults[i]);
    }
    return rat ? new Geom2d_BSplineCurve(P, W, K, M, c.deg) : new Geom2d_BSplineCurve(P, K, M, c.deg);
}

double rel2(double ax, double ay, double bx, double by)
{
    return std::hypot(ax - bx, ay - by) / std::fmax(1.0, std::hypot(bx, by));
}

}  // namespace

// Point, first and second derivative against Geom2d_BSplineCurve::D2 for the
// cached (below degree 10) and the direct route, away from reduced-continuity
// knots.
TEST(CPntCv2d, MatchesOpenCascade)
{
    std::mt19937 rng(61);
    std::uniform_real_distribution<double> U(0.0, 1.0);
    for (int deg : {1, 2, 3, 5, 9, 11}) {
        for (bool rat : {false, true}) {
            Cv2Data c = randomCv(rng, deg, 5, 1);
            CPntCv2d* cv = held(new CPntCv2d(static_cast<short>(deg), c.pts, c.knots, rat ? &c.w : nullptr));
            Handle(Geom2d_BSplineCurve) o = toOcc(c, rat);
            const double a = c.knots[0], b = c.knots[c.knots.length() - 1];
            double worst = 0.0;
            for (int k = 0; k < 200; ++k) {
                const double u = a + U(rng) * (b - a);
                Pt2d P;
                Vect2d d1, d2;
                ASSERT_EQ(cv->evalCore(u, &P, &d1, &d2), stOk);
                gp_Pnt2d oP;
                gp_Vec2d o1, o2;
                o->D2(u, oP, o1, o2);
                worst = std::fmax(worst, rel2(P.x, P.y, oP.X(), oP.Y()));
                worst = std::fmax(worst, rel2(d1.x, d1.y, o1.X(), o1.Y()));
                worst = std::fmax(worst, rel2(d2.x, d2.y, o2.X(), o2.Y()));
                Pt2d Q;
                Vect2d e1, e2, e3;
                ASSERT_EQ(cv->evalPtDers(u, &Q, &e1, &e2, &e3, nullptr), stOk);
                worst = std::fmax(worst, rel2(Q.x, Q.y, P.x, P.y));
                worst = std::fmax(worst, rel2(e2.x, e2.y, d2.x, d2.y));
                const gp_Vec2d o3 = o->DN(u, 3);
                worst = std::fmax(worst, rel2(e3.x, e3.y, o3.X(), o3.Y()) * 1e-2);
            }
            EXPECT_LE(worst, 1e-10) << "degree " << deg << (rat ? " rational" : "");
            What::deleteObj(cv);
        }
    }
}

TEST(CPntCv2d, AccessorsAndIterator)
{
    Array<Pt2d> P(5);
    for (int i = 0; i < 5; ++i)
        P[i] = Pt2d(i, i * i);
    Array<double> w = kv({1, 1, 2, 1, 1});
    P[2] = Pt2d(1, 1);
    CPntCv2d* cv = held(new CPntCv2d(2, P, kv({0, 0, 0.5, 0.5, 1, 1}), &w));
    EXPECT_TRUE(cv->invariant());
    Array<LtPt3d>* h = cv->homCtrlPts();
    EXPECT_EQ((*h)[2].x, 2.0);
    EXPECT_EQ((*h)[2].y, 2.0);
    EXPECT_EQ((*h)[2].z, 2.0);
    delete h;
    What::deleteObj(cv);
    // knotIterator over 0 0 0 .5 1 1 1.
    Array<Pt2d> Q(5);
    for (int i = 0; i < 5; ++i)
        Q[i] = Pt2d(i, 0.5 * i);
    CPntCv2d* c2 = held(new CPntCv2d(3, Q, kv({0, 0, 0, 0.5, 1, 1, 1}), nullptr));
    int idx = -1;
    double v = 0.0;
    ASSERT_TRUE(c2->knotIterator(idx, v));
    EXPECT_EQ(idx, 0);
    EXPECT_EQ(v, 0.0);
    ASSERT_TRUE(c2->knotIterator(idx, v));
    EXPECT_EQ(idx, 3);
    EXPECT_EQ(v, 0.5);
    ASSERT_TRUE(c2->knotIterator(idx, v));
    EXPECT_EQ(idx, 4);
    EXPECT_EQ(v, 1.0);
    EXPECT_FALSE(c2->knotIterator(idx, v));
    EXPECT_EQ(idx, 7);
    // A straight curve: mask 2, and nPtTab of kind 0 is still 20.
    EXPECT_TRUE(c2->isLine());
    EXPECT_EQ(c2->nPtTab(pcnDefault), 20);
    What::deleteObj(c2);
    Array<Pt2d> many(200);
    for (int i = 0; i < 200; ++i)
        many[i] = Pt2d(i, std::sin(i));
    Array<double> mk(201);
    for (int i = 0; i < 201; ++i)
        mk[i] = i < 2 ? 0.0 : (i > 199 ? 198.0 : i - 1);
    CPntCv2d* c3 = held(new CPntCv2d(2, many, mk, nullptr));
    ASSERT_TRUE(c3->invariant());
    EXPECT_EQ(c3->nPtTab(pcnShapeTest), 128);
    What::deleteObj(c3);
}

// Mirroring keeps weights, knots, interval and flags and recomputes the box;
// scaling by 3 triples the error bound without a cap.
TEST(CPntCv2d, MirrorAndScale)
{
    std::mt19937 rng(67);
    Cv2Data c = randomCv(rng, 3, 3, 1);
    CPntCv2d* cv = held(new CPntCv2d(3, c.pts, c.knots, &c.w));
    cv->trim(c.knots[0] + 0.05, c.knots[c.knots.length() - 1]);
    const std::uint8_t mask = cv->mask();
    const Interval iv = cv->interv();
    cv->mirror(AppVers2d(Vers2d(1, 0), Pt2d(0, 0)));
    EXPECT_EQ(cv->mask(), mask);
    EXPECT_EQ(cv->interv().t0(), iv.t0());
    EXPECT_EQ((*cv->data()->w)[1], c.w[1]);
    EXPECT_EQ(cv->data()->pol[1].y, -c.pts[1].y);
    Box2d b;
    cv->getBBox(b);
    Pt2d p;
    cv->evalCore(0.5 * (cv->t0() + cv->t1()), &p, nullptr, nullptr);
    EXPECT_TRUE(p.x >= b.u0() && p.x <= b.u1() && p.y >= b.v0() && p.y <= b.v1());
    CPntCv2d* big = held(new CPntCv2d(3, c.pts, c.knots, nullptr));
    big->setError(900.0);
    ASSERT_EQ(big->scale(3.0), stOk);
    EXPECT_NEAR(big->error(), 2700.0, 1e-3);
    // A factor that would overflow the bound keeps it finite.
    ASSERT_EQ(big->scale(1e300), stOk);
    EXPECT_TRUE(std::isfinite(big->error()));
    What::deleteObj(big);
    What::deleteObj(cv);
}

// Joint insertion keeps the shape; elevation keeps it too; a plain C2 cubic
// is a spline for the planar test.
TEST(CPntCv2d, JointsElevationAndSplineTest)
{
    std::mt19937 rng(71);
    Array<Pt2d> P(4);
    for (int i = 0; i < 4; ++i)
        P[i] = Pt2d(i, (i % 2) * 2.0);
    CPntCv2d* cv = held(new CPntCv2d(P));
    Pt2d a;
    cv->evalCore(0.3, &a, nullptr, nullptr);
    int idx = -1;
    ASSERT_EQ(cv->insJoint(0.5, 0, idx), stOk);
    EXPECT_EQ(idx, 3);
    EXPECT_EQ(cv->np(), 7);
    EXPECT_EQ(cv->na(), 2);
    EXPECT_EQ(cv->nk(), 9);
    Pt2d b;
    cv->evalCore(0.3, &b, nullptr, nullptr);
    EXPECT_NEAR(a.y, b.y, 1e-14);
    cv->enhDeg();
    EXPECT_EQ(cv->n(), 4);
    cv->evalCore(0.3, &b, nullptr, nullptr);
    EXPECT_NEAR(a.y, b.y, 1e-13);
    What::deleteObj(cv);
    Cv2Data c = randomCv(rng, 3, 4, 1);
    CPntCv2d* sp = held(new CPntCv2d(3, c.pts, c.knots, nullptr));
    EXPECT_EQ(isSpline(*sp), 1);
    gkCPntLowerCont(*sp);
    EXPECT_EQ(isSpline(*sp), 0);
    What::deleteObj(sp);
}

TEST(CPntCv2d, PersistenceSharesRecord)
{
    std::mt19937 rng(73);
    Cv2Data c = randomCv(rng, 3, 3, 2);
    CPntCv2d* a = held(new CPntCv2d(3, c.pts, c.knots, &c.w));
    CPntCv2d* b = held(new CPntCv2d(*a, 1));
    kt::RecordingStream rec;
    {
        Saver s(&rec);
        s.startSave();
        a->store(&s, 1);
        b->store(&s, 1);
        s.endSave();
    }
    int tags4 = 0;
    for (size_t i = 0; i + 1 < rec.entries.size(); ++i)
        if (rec.entries[i].type == "uint" && rec.entries[i + 1].type == "int" && rec.entries[i + 1].value == 4)
            ++tags4;
    EXPECT_EQ(tags4, 1);
    rec.rewind();
    Status st;
    LoaderP loader(&rec, st);
    ASSERT_EQ(loader.startLoad(), stOk);
    std::vector<CPntCv2d*> back;
    for (int i = 0; i < 2; ++i) {
        What* w = readObject(loader.LoaderPtr(), st);
        ASSERT_EQ(st, stOk);
        What::initObj(w);
        back.push_back(CPntCv2d::cast(w));
    }
    ASSERT_EQ(loader.endLoad(), stOk);
    ASSERT_NE(back[0], nullptr);
    ASSERT_NE(back[1], nullptr);
    EXPECT_EQ(back[0]->data(), back[1]->data());
    EXPECT_EQ(back[0]->data()->getUsedCount(), 2);
    Pt2d p, q;
    a->evalCore(c.knots[0] + 0.4, &p, nullptr, nullptr);
    back[1]->evalCore(c.knots[0] + 0.4, &q, nullptr, nullptr);
    EXPECT_EQ(p.x, q.x);
    for (CPntCv2d* x : back)
        What::deleteObj(x);
    What::deleteObj(a);
    What::deleteObj(b);
}

// The polyline of degree 1: a trimmed one gets the curve point at its start,
// the vertices inside and no extra end point where a vertex lies; the cut
// conversion traces the same points.
TEST(CPntCv2d, PolylineAndConversion)
{
    Array<Pt2d> P(5);
    for (int i = 0; i < 5; ++i)
        P[i] = Pt2d(i, (i % 2) * 1.0);
    CPntCv2d* cv = held(new CPntCv2d(1, P, kv({0, 1, 2, 3, 4}), nullptr));
    cv->trim(0.5, 3.0);
    int n = 0;
    Array<Pt2d> out;
    Array<double> par;
    ASSERT_EQ(cv->fitByPolyl(5, n, out, &par, 1e-6), stOk);
    ASSERT_EQ(n, 4);
    EXPECT_EQ(out.length(), 5);
    EXPECT_EQ(par[0], 0.5);
    EXPECT_EQ(par[3], 3.0);
    EXPECT_NEAR(out[0].y, 0.5, 1e-15);
    Status st;
    CPntCv2d* c = cv->convToNurbs(1e-6, st, 0, 100, nullptr);
    ASSERT_NE(c, nullptr);
    What::initObj(c);
    EXPECT_EQ(st, stOk);
    EXPECT_EQ(c->knotsInterval().t0(), 0.5);
    Pt2d a, b;
    cv->evalCore(1.7, &a, nullptr, nullptr);
    c->evalCore(1.7, &b, nullptr, nullptr);
    EXPECT_NEAR(a.y, b.y, 1e-14);
    What::deleteObj(c);
    What::deleteObj(cv);
}
