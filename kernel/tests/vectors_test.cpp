// Vectors, unit vectors, applied vectors and points in 3D and 2D: the
// normalisation rules, the checked operations and the error rule of points.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "kernel/base/copy_routines.h"
#include "kernel/base/app_vect2d.h"
#include "kernel/base/app_vect3d.h"
#include "kernel/base/der_cross.h"
#include "kernel/base/pt2d.h"
#include "kernel/base/pt3d.h"
#include "kernel/base/pt_uv.h"
#include "kernel/base/transf2d.h"
#include "kernel/base/transf3d.h"
#include "kernel/base/vect_comp.h"
#include "kernel/base/vect_utils.h"

namespace {

const double kPi = 3.141592653589793;
const float kEpsF = static_cast<float>(2.220446049250313e-12);

TEST(Vers3d, NormalisesOnlyWhenBuiltFromComponents)
{
    Vers3d v(3, 0, 4);
    EXPECT_DOUBLE_EQ(v.x, 0.6);
    EXPECT_DOUBLE_EQ(v.z, 0.8);
    EXPECT_EQ(Vers3d(), Vect3d(1, 0, 0));
    Vers3d m = -Vers3d(0, 1, 0);
    EXPECT_EQ(m, Vect3d(0, -1, 0));

    // Through a Vect3d reference the unit vector keeps its own rules.
    Vect3d& r = v;
    r.scale(2.0);
    r.zero();
    EXPECT_DOUBLE_EQ(v.x, 0.6);
    EXPECT_EQ(r.isZero(100.0), 0);
    EXPECT_EQ(r.norm(), 1.0);
    EXPECT_EQ(r.sqnorm(), 1.0);

    // Copies keep the stored components, even when they are not unit.
    Vect3d raw(0, 0, 2);
    Vers3d loadedLike(static_cast<const Vers3d&>(static_cast<const Vect3d&>(v)));
    EXPECT_TRUE(loadedLike.invariant());
    EXPECT_FALSE(raw.isVers3d());
}

TEST(Vect3d, CheckedNormalisationAndCrossProduct)
{
    Vect3d out(7, 7, 7);
    EXPECT_EQ(unit(Vect3d(1e-7, 0, 0), out), stZeroVector);
    EXPECT_EQ(out, Vect3d(7, 7, 7));
    EXPECT_EQ(unit(Vect3d(1e-6, 0, 0), out), stOk);
    EXPECT_EQ(out, Vect3d(1, 0, 0));

    Vers3d u(0, 1, 0);
    EXPECT_EQ(ucross(Vect3d(1, 0, 0), Vect3d(1, 1e-7, 0), u), stParallel);
    EXPECT_EQ(u, Vect3d(0, 1, 0));
    EXPECT_EQ(ucross(Vect3d(1000, 0, 0), Vect3d(0, 1e-3, 0), u), stOk);
    EXPECT_NEAR(u.z, 1.0, 1e-15);

    EXPECT_TRUE(isParal(Vect3d(1, 0, 0), Vect3d(-2, 0, 0), 1e-6));
    EXPECT_FALSE(isReallyParal(Vect3d(1, 0, 0), Vect3d(-2, 0, 0), 1e-6));
    EXPECT_TRUE(isReallyParal(Vect3d(1, 0, 0), Vect3d(2, 1e-8, 0), 1e-6));
    EXPECT_FALSE(isParal(Vect3d(0, 0, 0), Vect3d(1, 0, 0), 1e-6));

    EXPECT_EQ(mixprod(Vect3d(1, 0, 0), Vect3d(0, 1, 0), Vect3d(0, 0, 1)), 1.0);
    EXPECT_FALSE(Vect3d(1e-3, 0, 0).isZero(1e-3));
    EXPECT_TRUE(Vect3d(0.9e-3, 0, 0).isZero(1e-3));
}

TEST(Vect3d, Angles)
{
    EXPECT_NEAR(theta(Vect3d(1, 0, 0), Vect3d(0, 1, 0), Vect3d(0, 0, 1)), kPi / 2, 1e-15);
    EXPECT_NEAR(theta(Vect3d(1, 0, 0), Vect3d(0, 1, 0), Vect3d(0, 0, -1)), -kPi / 2, 1e-15);
    EXPECT_NEAR(theta(Vers3d(1, 0, 0), Vers3d(0, -1, 0), Vect3d(0, 0, 1)), -kPi / 2, 1e-15);
    EXPECT_EQ(theta(Vect3d(1, 0, 0), Vect3d(-1, 1e-20, 0)), kPi);
    EXPECT_EQ(theta(Vect3d(2, 0, 0), Vect3d(3, 0, 0)), 0.0);
}

TEST(Vect3d, ChainRuleAndProjection)
{
    Vect3d a(1, 2, 3), b(-1, 0, 2), aa(0, 1, 0), bb(1, 1, 1), ab(2, 0, -1);
    Vect2d d1(0.5, -2), d2(3, 1);
    Vect3d c1 = dercomp(d1, a, b);
    EXPECT_EQ(c1, Vect3d(0.5 * 1 + -2 * -1, 0.5 * 2, 0.5 * 3 + -2 * 2));
    Vect3d c2 = der2comp(d1, d2, a, b, aa, bb, ab);
    Vect3d expect = 0.25 * aa + 4.0 * bb + (2 * 0.5 * -2) * ab + 3.0 * a + 1.0 * b;
    EXPECT_NEAR((c2 - expect).norm(), 0.0, 1e-14);
    EXPECT_EQ(Vect3d(2, 0, 0).proj(Vect3d(3, 4, 5)), Vect3d(3, 0, 0));
    EXPECT_EQ(Vers3d(0, 1, 0).proj(Vect3d(3, 4, 5)), Vect3d(0, 4, 0));
}

TEST(AppVect3d, MoveKeepsPointErrorAndNonUniformScaleRecomputesIt)
{
    AppVers3d a(Vers3d(1, 0, 0), Pt3d(1, 0, 0, 1e-6));
    a.move(rotz(kPi / 2));
    EXPECT_NEAR(a.y, 1.0, 1e-15);
    EXPECT_NEAR(a.point().y, 1.0, 1e-15);
    EXPECT_FLOAT_EQ(static_cast<float>(a.point().error()), 1e-6f);

    AppVect3d v(1, 2, 3, 4, 5, 6);
    Status st = stFailure;
    Vect3d* s = v.scale(Vect3d(2, 0, 1), &st);
    EXPECT_EQ(st, stOk);
    AppVect3d* sv = static_cast<AppVect3d*>(s);
    EXPECT_EQ(*static_cast<Vect3d*>(sv), Vect3d(2, 0, 3));
    EXPECT_DOUBLE_EQ(sv->point().x, 8.0);
    delete s;

    // The uniform scale of an applied unit vector moves only its point.
    a.scale(3.0);
    EXPECT_NEAR(a.y, 1.0, 1e-15);
    EXPECT_NEAR(a.point().y, 3.0, 1e-15);

    std::ostringstream os;
    AppVect3d(1, 2, 3).print(os);
    EXPECT_EQ(os.str().rfind("vettore applicato: ", 0), 0u);
}

TEST(Pt3d, ErrorRule)
{
    EXPECT_EQ(Pt3d(0, 0, 0).error(), kEpsF);
    EXPECT_EQ(Pt3d(1000, -2000, 5).error(), static_cast<float>(2001 * 2.220446049250313e-12));

    struct Case {
        Pt3d q;
        bool equal;
    } cases[] = {
        {Pt3d(1, 2, 3 + 1e-12), true},
        {Pt3d(1, 2, 3 + 1e-11), false},
        {Pt3d(1, 2, 3 + 1e-11, 1e-10), true},  // the larger error decides
    };
    Pt3d p(1, 2, 3);
    for (const Case& c : cases) {
        EXPECT_EQ(p == c.q, c.equal);
        EXPECT_EQ(c.q == p, c.equal);  // symmetric
    }

    Pt3d m(0, 0, 0);
    m += Vect3d(1e6, 0, 0);
    EXPECT_EQ(m.error(), static_cast<float>((1e6 + 1) * 2.220446049250313e-12));
    m -= Vect3d(1e6, 0, 0);
    EXPECT_EQ(m.error(), static_cast<float>((1e6 + 1) * 2.220446049250313e-12));

    Pt3d a(5, 5, 5, 0.25);
    a.vec(Vect3d(1e6, 0, 0));
    EXPECT_EQ(a.error(), 0.25f);
    a = Vect3d(1e6, 0, 0);
    EXPECT_EQ(a.error(), static_cast<float>((1e6 + 1) * 2.220446049250313e-12));

    EXPECT_TRUE(Pt3d(1e-12, 0, 0).isZero());
    EXPECT_FALSE(Pt3d(1e-11, 0, 0).isZero());

    // Arithmetic by a number keeps the error; the virtual scale scales it.
    Pt3d b(1, 1, 1, 1e-3);
    EXPECT_EQ((b * 4.0).error(), 1e-3f);
    b.scale(4.0);
    EXPECT_EQ(b.error(), 4e-3f);
}

TEST(Pt3d, NegativeScaleKeepsErrorNonNegative)
{
    Pt3d p(1, 2, 3, 1e-4);
    EXPECT_EQ(p.scale(-2.0), stOk);
    EXPECT_DOUBLE_EQ(p.x, -2.0);
    EXPECT_EQ(p.error(), 2e-4f);
    EXPECT_TRUE(p.invariant());
    Pt2d q(1, 2, 1e-4);
    q.scale(-3.0);
    EXPECT_FLOAT_EQ(q.error(), 3e-4f);
    EXPECT_TRUE(q.invariant());
}

TEST(Pt3d, InvariantAllowsLargeErrorFarAway)
{
    EXPECT_FALSE(Pt3d(0, 0, 0, 0.6).invariant());
    EXPECT_TRUE(Pt3d(1e12, 0, 0, 0.6).invariant());
    EXPECT_FALSE(Pt3d(0, 0, 0, -1e-9).invariant());
}

TEST(PointFunctions, MidpointsInterpolationAndOffsets)
{
    Pt3d a(0, 0, 0, 1e-3), b(2, 4, 6, 3e-3);
    EXPECT_FLOAT_EQ(static_cast<float>(midPt(a, b).error()), 2e-3f);
    Pt2d p(1e9, 0);
    Pt2d q;
    gk_vpiuaw(p, 1.0, Vect2d(1, 0), q);
    EXPECT_GE(q.error(), static_cast<float>((1e9 + 2) * 2.220446049250313e-12));

    Pt3d mid = ptInterp(a, b, 0.5);
    EXPECT_EQ(mid.vec(), Vect3d(1, 2, 3));
    EXPECT_FLOAT_EQ(static_cast<float>(mid.error()), 3e-3f);
    Pt3d far(1e9, 0, 0, 0);
    Pt3d ext = ptInterp(Pt3d(0, 0, 0, 0), far, 2.0);
    EXPECT_GE(ext.error(), static_cast<float>((2e9 + 1) * 2.220446049250313e-12));

    Pt2d lo(0, 5), hi(1, -5);
    EXPECT_EQ(comparX(&lo, &hi), -1);
    EXPECT_EQ(comparX(&lo, &lo), 0);
    EXPECT_EQ(comparY(&lo, &hi), 1);
    EXPECT_EQ(sqdist2d(Pt3d(0, 0, 9), Pt3d(3, 4, -9)), 25.0);
}

TEST(LightPoints, HomogeneousAndCoincidence)
{
    LtPt2d p;
    p.setFromHom(LtPt3d(2, 4, 2));
    EXPECT_EQ(p.x, 1.0);
    EXPECT_EQ(p.y, 2.0);
    LtPt3d q;
    q.setFromHom(LtPt4d(2, 4, 6, 2));
    EXPECT_EQ(q.z, 3.0);
    EXPECT_FALSE(isCoinc(LtPt4d(0, 0, 0, 0), LtPt4d(0.5, 0, 0, 0), 0.5));
    EXPECT_TRUE(isCoinc(LtPt4d(0, 0, 0, 0), LtPt4d(0.49, 0, 0, 0), 0.5));

    // The planar light point compares with its own relative tolerance only.
    EXPECT_TRUE(LtPt2d(0, 0) == LtPt2d(1e-12, 0));
    EXPECT_FALSE(LtPt2d(0, 0) == LtPt2d(3e-12, 0));
    EXPECT_TRUE(LtPt2d(1e6, 0) == LtPt2d(1e6 + 1e-7, 0));
    EXPECT_FALSE(LtPt2d(3e-12, 0) == LtPt2d(0, 0) && LtPt2d(0, 0) == LtPt2d(3e-12, 0));

    LtPt2d m(3, 1);
    m.mirror(AppVers2d(Vers2d(1, 0), Pt2d(0, 0)));
    EXPECT_EQ(m.y, -1.0);
    EXPECT_EQ(m.x, 3.0);
}

TEST(Vect2d, HorizontalVerticalAndMirror)
{
    EXPECT_TRUE(Vect2d(1, 0.001).isHoriz(0.01));
    EXPECT_FALSE(Vect2d(0, 1).isHoriz(1e9));
    EXPECT_FALSE(Vect2d(1e-13, 0).isHoriz(1));
    EXPECT_TRUE(Vect2d(0.001, 1).isVert(0.01));
    EXPECT_FALSE(Vect2d(0, 0).isVert(1e9));

    for (Pt2d axisPt : {Pt2d(0, 0), Pt2d(5, -7)}) {
        Vect2d v(1, 1);
        v.mirror(AppVers2d(Vers2d(1, 0), axisPt));
        EXPECT_EQ(v, Vect2d(1, -1));
    }

    Vers2d u(3, 4);
    EXPECT_DOUBLE_EQ(u.x, 0.6);
    EXPECT_DOUBLE_EQ(u.y, 0.8);
    Vect2d before = u;
    u.scale(5.0);
    EXPECT_EQ(u, before);

    EXPECT_NEAR(theta(Vect2d(1, 0), Vect2d(0, 1), 1), kPi / 2, 1e-15);
    EXPECT_NEAR(theta(Vect2d(1, 0), Vect2d(0, 1), 0), -kPi / 2, 1e-15);
    EXPECT_NEAR(theta(Vect2d(1, 0), Vect2d(0, -1), 1), -kPi / 2, 1e-15);
}

TEST(AppVers2d, MovesDirectionAndPoint)
{
    AppVers2d a(Vers2d(1, 0), Pt2d(1, 0));
    a.move(rotation(kPi / 2));
    EXPECT_NEAR(a.x, 0.0, 1e-15);
    EXPECT_NEAR(a.y, 1.0, 1e-15);
    EXPECT_NEAR(a.point().x, 0.0, 1e-15);
    EXPECT_NEAR(a.point().y, 1.0, 1e-15);
    a.invMove(rotation(kPi / 2));
    EXPECT_NEAR(a.x, 1.0, 1e-15);
    EXPECT_TRUE(a.invariant());
}

TEST(VectorUtilities, ReferenceFrameRotationAndLineDistances)
{
    Vers3d x, y;
    gk_ref_on_pl(Vers3d(0, 0, 1), x, y);
    EXPECT_EQ(x, Vect3d(1, 0, 0));
    EXPECT_EQ(y, Vect3d(0, 1, 0));
    gk_ref_on_pl(Vers3d(1, 0, 0), x, y);
    EXPECT_EQ(x, Vect3d(0, 1, 0));
    EXPECT_EQ(y, Vect3d(0, 0, 1));
    // An arbitrary normal gives an orthonormal right-handed frame.
    Vers3d n(0.3, -0.8, 0.52);
    gk_ref_on_pl(n, x, y);
    EXPECT_NEAR(dot(x, n), 0.0, 1e-15);
    EXPECT_NEAR((cross(n, x) - y).norm(), 0.0, 1e-15);

    Vect3d r;
    gkRotVect(Vers3d(0, 0, 1), Vect3d(1, 0, 0), 90.0, r);
    EXPECT_NEAR((r - Vect3d(0, 1, 0)).norm(), 0.0, 1e-15);
    Vect3d same(1, 0, 0);
    gkRotVect(Vers3d(0, 0, 1), same, 90.0, same);  // in place
    EXPECT_NEAR((same - Vect3d(0, 1, 0)).norm(), 0.0, 1e-15);

    Pt3d p(3, 4, 5);
    gkScaleRotPt(Pt3d(1, 1, 1), Vers3d(0, 0, 1), 0.0, 1.0, p);
    EXPECT_NEAR((p - Pt3d(3, 4, 5)).norm(), 0.0, 1e-15);
    gkScaleRotPt(Pt3d(1, 1, 1), Vers3d(0, 0, 1), 37.0, 0.0, p);
    EXPECT_NEAR((p - Pt3d(1, 1, 1)).norm(), 0.0, 1e-15);

    double t = 0;
    EXPECT_EQ(gkSqDisAndPrjPtLn(Pt3d(1, 0, 0), Pt3d(0, 0, 0), Pt3d(2, 0, 0), t), 0.0);
    EXPECT_EQ(t, 0.5);
    EXPECT_EQ(gkSqDisAndPrjPtLn(Pt3d(3, 1, 0), Pt3d(0, 0, 0), Pt3d(2, 0, 0), t), 1.0);
    EXPECT_EQ(t, 1.5);
    EXPECT_EQ(gkSqDisAndPrjPtLn(Pt2d(1, 1), Pt2d(0, 0), Pt2d(0, 0), t), 2.0);  // degenerate segment
    EXPECT_EQ(t, 0.0);
    EXPECT_EQ(gkSqDisAndPrjPtLn(Pt3d(0, 0, 0), Vers3d(1, 0, 0), Pt3d(-2, 3, 4), t), 25.0);
    EXPECT_EQ(t, -2.0);
}

TEST(VectorUtilities, ComponentsInAPlane)
{
    double x = 9, y = 9;
    EXPECT_EQ(gkVecScomp(Vect3d(3, 2, 0), Vect3d(1, 0, 0), Vect3d(1, 1, 0), x, y), stOk);
    EXPECT_NEAR(x, 1.0, 1e-14);
    EXPECT_NEAR(y, 2.0, 1e-14);
    x = y = 9;
    EXPECT_EQ(gkVecScomp(Vect3d(3, 2, 0), Vect3d(1, 0, 0), Vect3d(-2, 0, 0), x, y), stVecDecompFailed);
    EXPECT_EQ(gkVecScomp(Vect3d(3, 2, 0), Vect3d(1, 0, 0), Vect3d(0, 1e-13, 0), x, y), stVecDecompFailed);
    EXPECT_EQ(x, 9.0);
    Vers2d d;
    EXPECT_EQ(gkVecScomp(Vect3d(0, 0, 1), Vect3d(1, 0, 0), Vect3d(0, 1, 0), d), stZeroVector);
    EXPECT_EQ(gkVecScomp(Vect3d(0, 0, 1), Vers3d(1, 0, 0), Vers3d(0, 1, 0), d), stZeroVector);
    EXPECT_EQ(gkVecScomp(Vect3d(0, 5, 0), Vers3d(1, 0, 0), Vers3d(1, 1, 0), d), stOk);
    EXPECT_NEAR(d.x, -1.0 / std::sqrt(3.0), 1e-12);

    Vers3d dir(0, 0, 1);
    EXPECT_EQ(gkVersNMod(Pt3d(1, 1, 1, 1e-3), Pt3d(1, 1, 1.0005), dir), 0.0);
    EXPECT_EQ(dir, Vect3d(0, 0, 1));
    EXPECT_DOUBLE_EQ(gkVersNMod(Pt3d(0, 0, 0), Pt3d(0, 3, 4), dir), 5.0);
    EXPECT_DOUBLE_EQ(dir.y, 0.6);

    Pt3d F(7, 7, 7, 0.5);
    double s = 3;
    projPtOnSegLine(Pt3d(1, 1, 0), Pt3d(2, 2, 2, 1e-4), Pt3d(2, 2, 2), F, s);
    EXPECT_EQ(F.vec(), Vect3d(2, 2, 2));
    EXPECT_FLOAT_EQ(static_cast<float>(F.error()), 1e-4f);
    EXPECT_EQ(s, 0.0);
}

TEST(VectorUtilities, UVMagnitudeIsTheLargerCoordinate)
{
    struct Case {
        double u, v, expected;
    } const cases[] = {{0, 0, 0}, {3, -4, 4}, {-7.5, 2, 7.5}, {-1e-300, 1e-301, 1e-300}, {2, 2, 2}};
    for (const Case& c : cases) EXPECT_EQ(uvMagnitude(PtUV(c.u, c.v, nullptr, 1e-9)), c.expected) << c.u << " " << c.v;
}

TEST(VectorUtilities, CrossProductDerivatives)
{
    Vect3d A(1, 2, 3), B(-2, 1, 0.5);
    EXPECT_EQ(gkDerCrossProd(A, Vect3d(), B, Vect3d()), Vect3d());
    // Compare the derivative of unit(A(t) x B(t)) with a central difference.
    Vect3d dA(0.3, -1, 2), dB(1, 0.5, -0.25);
    auto unitCross = [&](double t) {
        Vect3d c = cross(A + t * dA, B + t * dB);
        return c / c.norm();
    };
    const double h = 1e-6;
    Vect3d fd = (unitCross(h) - unitCross(-h)) / (2 * h);
    EXPECT_NEAR((gkDerNormCrossProd(A, dA, B, dB) - fd).norm(), 0.0, 1e-8);
    Vect3d out(4, 4, 4);
    EXPECT_EQ(derNormCrossProdChecked(A, dA, 2.0 * A, dB, out), stEvalFailed);
    EXPECT_EQ(out, Vect3d(4, 4, 4));
    EXPECT_EQ(derNormCrossProdChecked(A, dA, B, dB, out), stOk);
}

TEST(ContainerCopies, RowsColumnsAndLineProjection)
{
    BiArray<double> grid(3, 4);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 4; ++j) grid(i, j) = 10 * i + j;
    Array<double> row(4);
    getRow(grid, 1, row);
    EXPECT_EQ(row[3], 13.0);
    Array<double> shortRow(2, -1.0);
    getRow(grid, 1, shortRow);
    EXPECT_EQ(shortRow[1], 11.0);
    Array<double> col(3, 7.0);
    setColumn(col, 2, grid);
    EXPECT_EQ(grid(2, 2), 7.0);
    EXPECT_EQ(grid(2, 3), 23.0);

    List<Pt3d> pts;
    for (int i = 0; i < 10; ++i) pts.append(Pt3d(i, 0, 0));
    BiArray<Pt3d> net(2, 3);
    rowToList(net, 0, pts);
    EXPECT_EQ(pts.length(), 3);

    List<double> src;
    src.append(1.0);
    src.append(2.0);
    List<double> dst(16);
    copyValues(src, dst);
    EXPECT_EQ(dst.length(), 2);
    EXPECT_EQ(dst.step(), 16);

    Pt3d foot;
    double t = 0;
    projectOnLine(Pt3d(1, 1, 0), Pt3d(0, 0, 0), Pt3d(2, 0, 0), foot, t);
    EXPECT_EQ(foot.vec(), Vect3d(1, 0, 0));
    EXPECT_EQ(t, 0.5);
    projectOnLine(Pt3d(3, 1, 0), Pt3d(0, 0, 0), Pt3d(2, 0, 0), foot, t);
    EXPECT_EQ(foot.vec(), Vect3d(3, 0, 0));
    EXPECT_EQ(t, 1.5);
    Pt3d a(4, 5, 6, 1e-3);
    projectOnLine(Pt3d(3, 1, 0), a, a, foot, t);
    EXPECT_EQ(foot.vec(), a.vec());
    EXPECT_EQ(foot.error(), a.error());
    EXPECT_EQ(t, 0.0);
}

}  // namespace
