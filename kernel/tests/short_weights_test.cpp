// NURBS curves and surfaces built from arrays that disagree (fewer weights
// than control points): nothing reads past the arrays, evaluation refuses
// the object with a failure and its invariant fails.
#include <gtest/gtest.h>

#include "containers/array.h"
#include "containers/bi_array.h"
#include "kernel/base/transf3d.h"
#include "kernel/nurbs/cpnt_cv2d.h"
#include "kernel/nurbs/cpnt_cv3d.h"
#include "kernel/nurbs/cpnt_srf.h"

TEST(ShortWeights, Curve3dIsUnusableNotOverread)
{
    Array<Pt3d> pts(5);
    for (int i = 0; i < 5; ++i) pts[i] = Pt3d(i, i * i, 1.0);
    const double k[7] = {0, 0, 0, 0.5, 1, 1, 1};
    Array<double> knots(7);
    for (int i = 0; i < 7; ++i) knots[i] = k[i];
    Array<double> w(2);
    w[0] = w[1] = 1.0;
    CPntCv3d c(3, pts, knots, &w);
    Pt3d p;
    EXPECT_NE(c.evalCore(0.5, &p, nullptr, nullptr), stOk);
    EXPECT_FALSE(c.invariant());
    // Moving it reads no more than the construction did.
    c.move(Mot3d());
    c.transf(Transf3d());
    EXPECT_NE(c.evalCore(0.5, &p, nullptr, nullptr), stOk);
}

TEST(ShortWeights, Curve2dIsUnusableNotOverread)
{
    Array<Pt2d> pts(5);
    for (int i = 0; i < 5; ++i) pts[i] = Pt2d(i, i * i);
    const double k[7] = {0, 0, 0, 0.5, 1, 1, 1};
    Array<double> knots(7);
    for (int i = 0; i < 7; ++i) knots[i] = k[i];
    Array<double> w(2);
    w[0] = w[1] = 1.0;
    CPntCv2d c(3, pts, knots, &w);
    Pt2d p;
    EXPECT_NE(c.evalCore(0.5, &p, nullptr, nullptr), stOk);
    EXPECT_FALSE(c.invariant());
}

TEST(ShortWeights, SurfaceIsUnusableNotOverread)
{
    BiArray<Pt3d> net(4, 4);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) net(i, j) = Pt3d(j, i, 0.1 * i * j);
    Array<double> k(6);
    for (int i = 0; i < 6; ++i) k[i] = i < 3 ? 0.0 : 1.0;
    BiArray<double> w(2, 2, 1.0);
    CPntSrf s(3, 3, net, k, k, &w, 1e-9);
    Pt3d p;
    EXPECT_NE(s.evalPtDers(Pt2d(0.5, 0.5), p, nullptr, nullptr, nullptr, nullptr), stOk);
    EXPECT_FALSE(s.invariant());
}
