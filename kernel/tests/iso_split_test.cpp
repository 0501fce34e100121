// Pieces of isoparametric lines inside trimmed surfaces and the local
// offset of a curve.
#include <gtest/gtest.h>

#include <cmath>

#include "containers/array.h"
#include "containers/plist.h"
#include "kernel/algorithms/iso_split.h"
#include "kernel/base/gk_init.h"
#include "kernel/nurbs/cpnt_cv3d.h"
#include "uv_fixtures.h"

namespace {

void release(PList<ParamCv3d*>& l)
{
    for (int i = 0; i < l.length(); ++i)
        What::delIfUnusd(l[i]);
}

TEST(SplitIso, PlaneWithAndWithoutHole)
{
    gkInit();
    uvfix::Plane10 pl;
    PList<ParamCv3d*> out;
    ASSERT_EQ(gkSplitIso(0, 5.0, *pl.s, out, 1, 0, 0), stOk);
    ASSERT_EQ(out.length(), 1);
    Pt3d a, b;
    out[0]->eval(out[0]->t0(), a);
    out[0]->eval(out[0]->t1(), b);
    EXPECT_NEAR(std::fabs(b.y - a.y), 10.0, 1e-9);
    release(out);
    out = PList<ParamCv3d*>();
    ASSERT_EQ(gkSplitIso(0, 12.0, *pl.s, out, 1, 0, 0), stOk);
    EXPECT_EQ(out.length(), 0);

    pl.s->plim(uvfix::squareWithHole(pl.s));
    ASSERT_EQ(gkSplitIso(0, 5.0, *pl.s, out, 1, 0, 0), stOk);
    ASSERT_EQ(out.length(), 2);
    double len = 0.0;
    for (int i = 0; i < 2; ++i)
        len += out[i]->length();
    EXPECT_NEAR(len, 8.0, 1e-6);
    release(out);
}

TEST(LocalOffsCv, StraightSplineBulges)
{
    gkInit();
    Array<Pt3d> pts(7);
    for (int i = 0; i < 7; ++i)
        pts[i] = Pt3d(i, 0, 0);
    Array<double> knots(9);
    const double k[9] = {0, 0, 0, 1, 2, 3, 4, 4, 4};
    for (int i = 0; i < 9; ++i)
        knots[i] = k[i];
    const CPntCv3d line(3, pts, knots, nullptr);
    CPntCv3d* out = nullptr;
    ASSERT_EQ(gkLocalOffsCv(line, Vers3d(0, 0, 1), 2.0, 0.5, out), stOk);
    ASSERT_NE(out, nullptr);
    What::initObj(out);
    Pt3d s, e, s0, e0;
    Vect3d ts, te;
    out->eval(out->t0(), s, ts);
    out->eval(out->t1(), e, te);
    line.eval(line.t0(), s0);
    line.eval(line.t1(), e0);
    EXPECT_LT(std::sqrt((s - s0).sqnorm()), 1e-9);
    EXPECT_LT(std::sqrt((e - e0).sqnorm()), 1e-9);
    EXPECT_NEAR(std::fabs(ts.y) / ts.norm(), 0.0, 1e-9);
    EXPECT_NEAR(std::fabs(te.y) / te.norm(), 0.0, 1e-9);
    // The largest displacement, 0.5, is reached at the middle.
    double top = 0.0;
    for (int i = 0; i <= 100; ++i) {
        Pt3d p;
        out->eval(out->t0() + i * (out->t1() - out->t0()) / 100.0, p);
        top = std::max(top, std::fabs(p.y));
    }
    EXPECT_NEAR(top, 0.5, 0.05);
    What::deleteObj(out);
}

} // namespace
