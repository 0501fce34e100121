// The ruled surface: on the cylinder between two parallel circles, the
// parameter map of a second curve on a longer interval, degenerate sides,
// curves without a bounded interval, the NURBS form and persistence.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "kernel/base/box.h"
#include "kernel/base/loader.h"
#include "kernel/base/saver.h"
#include "kernel/base/what.h"
#include "kernel/curves/arc3d.h"
#include "kernel/curves/line3d.h"
#include "kernel/nurbs/cpnt_cv3d.h"
#include "kernel/nurbs/cpnt_srf.h"
#include "kernel/nurbs/nurbs_compat.h"
#include "kernel/surfaces/rul_srf.h"
#include "srf_test_util.h"

namespace {

constexpr double k2Pi = 6.283185307179586;

double len(const Vect3d& v) { return std::sqrt(v.sqnorm()); }

RulSrf* rule(ParamCv3d* a, ParamCv3d* b)
{
    What::initObj(a);
    What::initObj(b);
    RulSrf* s = new RulSrf(a, b);
    What::initObj(s);
    What::deleteObj(a);
    What::deleteObj(b);
    return s;
}

Arc3d* circle(double z, double t0, double t1)
{
    return new Arc3d(Pt3d(0, 0, z), 2.0, Vers3d(1, 0, 0), Vers3d(0, 1, 0), t0, t1, 0.0);
}

}  // namespace

// Two equal parallel circles: every point on the cylinder r = 2, closed in
// u and never in v, a ruling in v, the NURBS form on the cylinder too.
TEST(RulSrfEval, CylinderBetweenParallelCircles)
{
    RulSrf* s = rule(circle(0, 0, k2Pi), circle(3, 0, k2Pi));
    EXPECT_TRUE(s->invariant());
    EXPECT_TRUE(s->isClosedU());
    EXPECT_FALSE(s->isClosedV());
    kt::expectSidesOnCorners(*s, 1e-12);
    EXPECT_EQ(s->isRuledV(0, nullptr), 1);
    for (int i = 0; i <= 30; ++i)
        for (int j = 0; j <= 10; ++j) {
            const Pt2d uv(k2Pi * i / 30, j / 10.0);
            Pt3d p;
            Vers3d n;
            ASSERT_EQ(s->evalCore(uv, &p, &n, nullptr, nullptr, nullptr, nullptr, nullptr), stOk);
            EXPECT_NEAR(std::hypot(p.x, p.y), 2.0, 1e-12);
            EXPECT_NEAR(p.z, 3.0 * uv.y, 1e-12);
            EXPECT_NEAR(std::fabs(n.x * p.x + n.y * p.y) / 2.0, 1.0, 1e-12);
        }
    const Box3d b = s->bBox();
    EXPECT_NEAR(b.x1(), 2.0, 1e-9);
    EXPECT_NEAR(b.z1(), 3.0, 1e-9);
    Status st = stFailure;
    double err = 0.0;
    CPntSrf* n = s->convToNurbs(1e-7, st, err, 0, 0, 0);
    ASSERT_NE(n, nullptr);
    What::initObj(n);
    EXPECT_TRUE(st == stOk || st == stFitTolerance) << st;
    const Box2d d = n->domain();
    for (int i = 0; i <= 20; ++i) {
        Pt3d p;
        n->evalCore(Pt2d(d.u0() + (d.u1() - d.u0()) * i / 20, 0.5 * (d.v0() + d.v1())), &p, nullptr, nullptr, nullptr,
                    nullptr, nullptr, nullptr);
        EXPECT_NEAR(std::hypot(p.x, p.y), 2.0, 1e-6);
    }
    What::deleteObj(n);
    What::deleteObj(s);
}

// A second curve over an interval twice as long: k = 2 in Su and the mixed
// derivatives, checked against central differences up to order 4.
TEST(RulSrfEval, ParameterMapAndDerivatives)
{
    Array<Pt3d> pts(4);
    pts[0] = Pt3d(0, 0, 0);
    pts[1] = Pt3d(1, 1, 0);
    pts[2] = Pt3d(2, -1, 0.5);
    pts[3] = Pt3d(3, 0, 1);
    CPntCv3d* c1 = new CPntCv3d(pts);
    Arc3d* c2 = new Arc3d(Pt3d(1, 0, 3), 1.0, Vers3d(1, 0, 0), Vers3d(0, 1, 0), 0.0, 2.0, 0.0);
    RulSrf* s = rule(c1, c2);
    for (const Pt2d& uv : {Pt2d(0.2, 0.3), Pt2d(0.7, 0.9)}) {
        Pt3d p, q;
        Vect3d d1[2], d2[3], d3[4];
        ASSERT_EQ(s->evalPtDers(uv, p, d1, d2, d3, nullptr), stOk);
        Vect3d a1, b1;
        s->curve2()->evalCore(2.0 * uv.x, &q, &a1, nullptr);
        s->curve1()->evalCore(uv.x, &q, &b1, nullptr);
        EXPECT_LT(len(d1[0] - ((1 - uv.y) * b1 + 2.0 * uv.y * a1)), 1e-13);
        kt::expectDersMatchDifferences(*s, uv, 1e-5, 1e-5);
    }
    What::deleteObj(s);
}

// A point as first curve: degenerate at v = vmin; two curves starting at one
// point: degenerate at u = umin with a normal found there.
TEST(RulSrfDegenerate, ConeAndCommonStart)
{
    RulSrf* cone = rule(gkCreaDegenCv(Pt3d(0, 0, 5)), circle(0, 0, k2Pi));
    EXPECT_TRUE(cone->isDegenV0());
    EXPECT_TRUE(cone->isClosedU());
    What::deleteObj(cone);

    RulSrf* fan = rule(new Line3d(Pt3d(0, 0, 0), Pt3d(2, 0, 0), 0.0, 0.0), new Line3d(Pt3d(0, 0, 0), Pt3d(0, 2, 0), 0.0, 0.0));
    EXPECT_TRUE(fan->isDegenU0());
    EXPECT_FALSE(fan->isDegenU1());
    Vers3d n;
    const Box2d d = fan->domain();
    ASSERT_EQ(fan->evalCore(Pt2d(d.u0(), 0.5), nullptr, &n, nullptr, nullptr, nullptr, nullptr, nullptr), stOk);
    EXPECT_NEAR(std::fabs(n.z), 1.0, 1e-9);
    What::deleteObj(fan);
}

// Curves without a bounded interval give no finite parameter map: the
// evaluation fails instead of answering non-finite points.
TEST(RulSrfEval, UnboundedCurvesFail)
{
    RulSrf* s = rule(new Line3d(Pt3d(0, 0, 0), Vers3d(1, 0, 0)), new Line3d(Pt3d(0, 1, 0), Vers3d(1, 0, 0)));
    Pt3d p;
    Vect3d su;
    EXPECT_EQ(s->evalCore(Pt2d(0.5, 0.5), &p, nullptr, &su, nullptr, nullptr, nullptr, nullptr), stFailure);
    Vect3d d1[2], d2[3], d3[4];
    EXPECT_EQ(s->evalPtDers(Pt2d(0.5, 0.5), p, d1, d2, d3, nullptr), stFailure);
    What::deleteObj(s);
}

// Store, load, store: the same bytes, the same points; both curves come
// back shared as they were.
TEST(RulSrfStore, RoundTripIsByteIdentical)
{
    RulSrf* s = rule(circle(0, 0.5, 4.0), circle(3, 0.0, 2.0));
    std::vector<Pt2d> uvs;
    for (int k = 0; k < 100; ++k) uvs.emplace_back(0.5 + 3.5 * (k % 10) / 9.0, (k / 10) / 9.0);
    kt::expectStoreRoundTrip(*s, uvs);

    // The second curve's reference pointed at the surface itself.
    Status st = stOk;
    const What* w = kt::storeEditLoad(s, Zoda::version, [](kt::RecordingStream& rec) {
        auto& e = rec.entries;
        for (std::size_t i = 4; i + 2 < e.size(); ++i)
            if (e[i].type == "float" && e[i + 1].type == "uint" && e[i + 2].type == "uint") {
                e[i + 2].value = e[3].value;
                break;
            }
    }, st);
    EXPECT_EQ(w, nullptr);
    EXPECT_EQ(st, stReadError);
    What::deleteObj(s);
}
