// The parameter-plane map between boxes and the transfer of trimmed domains
// between surfaces.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "containers/array.h"
#include "kernel/algorithms/plim_as.h"
#include "kernel/base/box.h"
#include "kernel/base/pt_uv.h"
#include "kernel/curves/arc2d.h"
#include "kernel/curves/curve_functions.h"
#include "kernel/nurbs/cpnt_cv2d.h"
#include "kernel/base/gk_init.h"
#include "kernel/nurbs/cpnt_srf.h"
#include "kernel/surfaces/domain_queries.h"
#include "kernel/surfaces/plim_transfer.h"
#include "kernel/surfaces/point_in_loop.h"
#include "uv_fixtures.h"

namespace {

TEST(UVScaleTransl, MapsControlPoints)
{
    const UVScaleTransl m(Box2d(0, 1, 0, 1), Box2d(2, 4, 0, 3));
    EXPECT_EQ(m.hasTranslation(), 1);
    EXPECT_EQ(m.isUniform(), 0);
    Array<Pt2d> pts(4);
    pts[0] = Pt2d(0, 0);
    pts[1] = Pt2d(0.3, 0.8);
    pts[2] = Pt2d(0.6, 0.1);
    pts[3] = Pt2d(1, 1);
    const CPntCv2d c(pts);
    ParamCv2d* out = m.apply(c);
    ASSERT_NE(out, nullptr);
    ASSERT_TRUE(out->isDerivedFrom(clCPntCv2d));
    Array<Pt2d> q;
    static_cast<CPntCv2d*>(out)->getCtrlPts(q);
    ASSERT_EQ(q.length(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(q[i].x, 2.0 * pts[i].x + 2.0, 1e-15);
        EXPECT_NEAR(q[i].y, 3.0 * pts[i].y, 1e-15);
    }
    What::delIfUnusd(out);

    // Equal boxes: no translation, uniform, a plain clone.
    const UVScaleTransl id(Box2d(1, 2, 3, 5), Box2d(1, 2, 3, 5));
    EXPECT_EQ(id.hasTranslation(), 0);
    EXPECT_EQ(id.isUniform(), 1);
    out = id.apply(c);
    ASSERT_NE(out, nullptr);
    EXPECT_NE(out, &c);
    What::delIfUnusd(out);
}

// A curve that cannot take a non-uniform scale gives no copy (never the
// caller's own curve) and the message on standard output.
TEST(UVScaleTransl, FailureGivesNoCurve)
{
    const UVScaleTransl m(Box2d(0, 1, 0, 1), Box2d(0, 2, 0, 3));
    const Arc2d arc(Pt2d(0.5, 0.5), 0.25, Vers2d(1, 0), 0, 0.0, 1.0, 1e-9);
    Geom2d* direct = arc.scale(Vect2d(2, 3));
    if (direct) {
        What::delIfUnusd(direct);
        GTEST_SKIP() << "arcs take a non-uniform scale";
    }
    testing::internal::CaptureStdout();
    ParamCv2d* out = m.apply(arc);
    const std::string text = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(text.rfind("UVScaleTransl error with curve ", 0), 0u) << text;
}

TEST(PlimAs, NaturalBoundaryCopiedAsSides)
{
    uvfix::Plane10 a, b;
    LoopUV* border = creaBordOrig(*a.s);
    ASSERT_NE(border, nullptr);
    PList<LoopUV*> loops;
    loops.append(border);
    a.s->plim(loops);
    ASSERT_EQ(gkPlimAs(a.s, b.s, 0, nullptr), 0);
    ASSERT_NE(b.s->plim(), nullptr);
    ASSERT_EQ(b.s->plim()->length(), 1);
    const LoopUV& l = *(*b.s->plim())[0];
    ASSERT_EQ(l.length(), 4);
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(l[k]->cv2d(), nullptr);
        EXPECT_EQ(l[k]->indSid(), (*(*a.s->plim())[0])[k]->indSid());
        EXPECT_EQ(l[k]->srf(), b.s);
    }
}

TEST(PlimAs, PlainMapOntoAnotherBox)
{
    uvfix::Plane10 a;
    PlaneSrf* bs = new PlaneSrf(Pt3d(0, 0, 0, 1e-9), Vect3d(20, 0, 0), Vect3d(0, 30, 0));
    What::initObj(bs);
    a.s->plim(uvfix::squareWithHole(a.s));
    const Box2d F = a.s->domain(), T = bs->domain();
    ASSERT_EQ(gkPlimAs(a.s, bs, 1, nullptr), 0);
    ASSERT_NE(bs->plim(), nullptr);
    ASSERT_EQ(bs->plim()->length(), 2);
    for (int i = 0; i < 2; ++i) {
        const LoopUV& la = *(*a.s->plim())[i];
        const LoopUV& lb = *(*bs->plim())[i];
        ASSERT_EQ(lb.length(), la.length());
        for (int k = 0; k < la.length(); ++k) {
            PtUV s0, e0, s1, e1;
            getEnds(*la[k], s0, e0);
            getEnds(*lb[k], s1, e1);
            const Pt2d m = mapBox1Box2(F, T, s0.pt2d());
            EXPECT_NEAR(m.x, s1.pt2d().x, 1e-9);
            EXPECT_NEAR(m.y, s1.pt2d().y, 1e-9);
            EXPECT_EQ(lb[k]->srf(), bs);
        }
    }
    // Without a domain on the source nothing happens.
    uvfix::Plane10 bare;
    EXPECT_EQ(gkPlimAs(bare.s, bs, 0, nullptr), 0);
    What::deleteObj(bs);
}

// A trimmed plane scaled by a vector keeps its domain, mapped with the
// parameters.
TEST(PlimAs, TrimmedPlaneScaledByVector)
{
    uvfix::Plane10 a;
    a.s->plim(uvfix::squareWithHole(a.s));
    Status st = stFailure;
    Geom3d* g = a.s->scale(Vect3d(2, 3, 1), &st);
    ASSERT_EQ(st, stOk);
    ASSERT_NE(g, nullptr);
    auto* b = static_cast<PlaneSrf*>(g);
    What::initObj(b);
    ASSERT_NE(b->plim(), nullptr);
    ASSERT_EQ(b->plim()->length(), 2);
    const Box2d F = a.s->domain(), T = b->domain();
    EXPECT_NEAR(T.u1(), 20.0, 1e-12);
    EXPECT_NEAR(T.v1(), 30.0, 1e-12);
    for (int i = 0; i < 2; ++i) {
        const LoopUV& la = *(*a.s->plim())[i];
        const LoopUV& lb = *(*b->plim())[i];
        ASSERT_EQ(la.length(), lb.length());
        for (int k = 0; k < la.length(); ++k) {
            PtUV s0, e0, s1, e1;
            getEnds(*la[k], s0, e0);
            getEnds(*lb[k], s1, e1);
            Pt3d pa, pb;
            a.s->eval(s0.pt2d(), pa);
            b->eval(s1.pt2d(), pb);
            EXPECT_NEAR(pb.x, 2.0 * pa.x, 1e-9);
            EXPECT_NEAR(pb.y, 3.0 * pa.y, 1e-9);
        }
    }
    What::deleteObj(b);
}

// The trimmed NURBS copy of a trimmed plane keeps the domain.
TEST(PlimAs, TrimmedNurbsCopy)
{
    gkInit();
    uvfix::Plane10 a;
    a.s->plim(uvfix::squareWithHole(a.s));
    Status st = stFailure;
    double err = 0.0;
    CPntSrf* n = a.s->convPlimToNurbs(1e-6, st, err, 0, 0, 0, 0, 0, 1);
    ASSERT_EQ(st, stOk);
    ASSERT_NE(n, nullptr);
    What::initObj(n);
    ASSERT_NE(n->plim(), nullptr);
    EXPECT_EQ(n->plim()->length(), 2);
    UVInData d;
    const Box2d T = n->domain(), F = a.s->domain();
    ASSERT_EQ(n->testIn(PtUV(mapBox1Box2(F, T, Pt2d(5, 5)), n, 1e-9), d), stOk);
    EXPECT_EQ(d.pos, uvOutside); // in the hole
    ASSERT_EQ(n->testIn(PtUV(mapBox1Box2(F, T, Pt2d(2, 2)), n, 1e-9), d), stOk);
    EXPECT_EQ(d.pos, uvInside);
    What::deleteObj(n);
}

} // namespace
