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

namespace {

// A cubic curve on five points with only two weights: unusable, and built
// without reading past the weights.
template <class Cv, class P>
Cv* shortWeightsCurve()
{
    Array<P> pts(5);
    for (int i = 0; i < 5; ++i) {
        pts[i].x = i;
        pts[i].y = i * i;
    }
    const double k[7] = {0, 0, 0, 0.5, 1, 1, 1};
    Array<double> knots(7);
    for (int i = 0; i < 7; ++i) knots[i] = k[i];
    Array<double> w(2, 1.0);
    Cv* c = new Cv(3, pts, knots, &w);
    What::initObj(c);
    P p;
    EXPECT_NE(c->evalCore(0.5, &p, nullptr, nullptr), stOk);
    EXPECT_FALSE(c->invariant());
    return c;
}

} // namespace

TEST(ShortWeights, CurvesAreUnusableNotOverread)
{
    What::deleteObj(shortWeightsCurve<CPntCv2d, Pt2d>());
    CPntCv3d* c = shortWeightsCurve<CPntCv3d, Pt3d>();
    // Moving it reads no more than the construction did.
    c->move(Mot3d());
    c->transf(Transf3d());
    Pt3d p;
    EXPECT_NE(c->evalCore(0.5, &p, nullptr, nullptr), stOk);
    What::deleteObj(c);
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
