// The general conversion of surfaces to bicubic NURBS: accuracy on a dense
// check grid, the starting grid of a plane, the bound on the control
// points, degenerate rows, and the patch-grid surface as input.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "containers/bi_array.h"
#include "core/containers/array.h"
#include "kernel/base/gk_init.h"
#include "kernel/base/pt2d.h"
#include "kernel/base/pt3d.h"
#include "kernel/base/vect3d.h"
#include "kernel/base/what.h"
#include "kernel/curves/arc3d.h"
#include "kernel/curves/line2d.h"
#include "kernel/curves/line3d.h"
#include "kernel/derived/coons_srf.h"
#include "kernel/derived/cyl_srf.h"
#include "kernel/derived/varnik_srf.h"
#include "kernel/nurbs/cpnt_srf.h"
#include "kernel/surfaces/blend_srf.h"
#include "kernel/surfaces/plane_srf.h"

namespace {

constexpr double k2Pi = 6.283185307179586;

// Largest distance from the surface's 50 x 50 grid to the NURBS.
double worstDistance(const ParamSrf& s, const CPntSrf& n)
{
    const Box2d d = s.domain();
    double worst = 0.0;
    for (int i = 0; i < 50; ++i)
        for (int j = 0; j < 50; ++j) {
            Pt3d P;
            const Pt2d uv(d.u0() + (d.u1() - d.u0()) * i / 49.0, d.v0() + (d.v1() - d.v0()) * j / 49.0);
            EXPECT_EQ(s.eval(uv, P), stOk);
            worst = std::max(worst, n.minDist(P, nullptr, nullptr, 1));
        }
    return worst;
}

struct Released {
    void operator()(What* w) const { What::deleteObj(w); }
};

template <class T> std::unique_ptr<T, Released> own(T* p)
{
    What::initObj(p);
    return std::unique_ptr<T, Released>(p);
}

}  // namespace

// The general conversion (the cylinder's own exact form set aside): a
// quarter and a full cylinder converge within the tolerance on a dense grid;
// the error out keeps its value on success.
TEST(SrfToNurbs, CylinderWithinTolerance)
{
    struct Case {
        double t1, tol;
    } cases[] = {{k2Pi / 4, 1e-4}, {k2Pi, 1e-4}, {k2Pi / 2, 1e-5}};
    for (const Case& c : cases) {
        auto cyl = own(new CylSrf(new Arc3d(Pt3d(1, 2, 3), 2.0, Vers3d(1, 0, 0), Vers3d(0, 1, 0), 0.0, c.t1, 0.0), 0.0,
                                  5.0, 0));
        Status st = stOk;
        double err = -7.0;
        CPntSrf* n = cyl->ParamSrf::convToNurbs(c.tol, st, err, 0, 0, 0);
        ASSERT_NE(n, nullptr);
        auto held = own(n);
        if (st == stOk) EXPECT_EQ(err, -7.0);
        else EXPECT_EQ(st, stFitTolerance);
        const double reached = st == stOk ? c.tol : std::max(c.tol, err);
        EXPECT_LE(worstDistance(*cyl, *n), reached * 1.01) << c.t1;
        // The NURBS's own points lie on the cylinder (closed form).
        for (int i = 0; i <= 40; ++i)
            for (int j = 0; j <= 40; ++j) {
                std::unique_ptr<Array<double>> ku(n->knotsU()), kv(n->knotsV());
                const double s = (*ku)[0] + ((*ku)[ku->length() - 1] - (*ku)[0]) * i / 40.0;
                const double t = (*kv)[0] + ((*kv)[kv->length() - 1] - (*kv)[0]) * j / 40.0;
                Pt3d P;
                ASSERT_EQ(n->eval(Pt2d(s, t), P), stOk);
                const double r = std::hypot(P.x - 1.0, P.y - 2.0);
                EXPECT_NEAR(r, 2.0, reached * 1.01);
                EXPECT_GE(P.z, 3.0 - reached);
                EXPECT_LE(P.z, 8.0 + reached);
            }
        EXPECT_GE(n->error(), static_cast<float>(c.tol) * 0.999999);
    }
}

// A planar surface starts from (and keeps) a 2 x 2 grid: 4 x 4 control
// points.
namespace {
class PlanarPatch : public VarnikSrf {
public:
    using VarnikSrf::VarnikSrf;
    PlaneTest isPlanar() const override { return ptPlanar; }
};
}  // namespace

TEST(SrfToNurbs, PlaneFromTwoByTwo)
{
    std::vector<double> patch(9 * 9 * 3, 0.0);
    patch[(8 * 9 + 7) * 3 + 0] = 3.0;  // x = 3 s
    patch[(7 * 9 + 8) * 3 + 1] = 2.0;  // y = 2 t
    patch[(7 * 9 + 8) * 3 + 2] = 1.0;  // z = t
    BiArray<const double*> grid(1, 1);
    grid(0, 0) = patch.data();
    auto pl = own(new PlanarPatch(new VarnikData{1, 1, &grid}));
    Status st = stFailure;
    double err = 0.0;
    auto n = own(pl->convToNurbs(1e-6, st, err, 0, 0, 0));
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(st, stOk);
    EXPECT_EQ(n->npU(), 4);
    EXPECT_EQ(n->npV(), 4);
    EXPECT_LE(worstDistance(*pl, *n), 1e-9);
}

// A bound on the control points in u is met exactly and reported with the
// distance reached.
TEST(SrfToNurbs, ControlPointBoundGivesFitTolerance)
{
    auto cyl = own(new CylSrf(new Arc3d(Pt3d(0, 0, 0), 5.0, Vers3d(1, 0, 0), Vers3d(0, 1, 0), 0.0, k2Pi, 0.0), 0.0,
                              1.0, 0));
    Status st = stOk;
    double err = 0.0;
    auto n = own(cyl->ParamSrf::convToNurbs(1e-9, st, err, 8, 0, 0));
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(st, stFitTolerance);
    EXPECT_EQ(n->npU(), 8);
    EXPECT_GT(err, 1e-9);
    EXPECT_TRUE(std::isfinite(err));
    EXPECT_LE(worstDistance(*cyl, *n), err * 1.5 + 1e-9);
}

// A patch-grid surface whose rows collapse to points (the point depends on
// v alone) gets evenly spaced columns; the NURBS lies on the parabola
// x = z^2, y = 0 it sweeps. (A surface degenerate everywhere cannot be
// checked by projection, so the count bound may be reached.)
TEST(SrfToNurbs, CollapsedRowsGetEvenColumns)
{
    std::vector<double> patch(9 * 9 * 3, 0.0);
    patch[(7 * 9 + 8) * 3 + 2] = 1.0;  // z = t
    patch[(6 * 9 + 8) * 3 + 0] = 1.0;  // x = t^2
    BiArray<const double*> grid(1, 1);
    grid(0, 0) = patch.data();
    auto s = own(new VarnikSrf(new VarnikData{1, 1, &grid}));
    Status st = stFailure;
    double err = 0.0;
    auto n = own(s->convToNurbs(1e-6, st, err, 8, 8, 0));
    ASSERT_NE(n, nullptr);
    EXPECT_TRUE(st == stOk || st == stFitTolerance) << st;
    std::unique_ptr<Array<double>> ku(n->knotsU()), kv(n->knotsV());
    const int m = ku->length();
    for (int i = 3; i < m - 2; ++i) EXPECT_NEAR((*ku)[i] - (*ku)[i - 1], (*ku)[3] - (*ku)[2], 1e-12);
    double zmin = 1e9, zmax = -1e9;
    for (int i = 0; i <= 20; ++i)
        for (int j = 0; j <= 20; ++j) {
            Pt3d P;
            const double a = (*ku)[0] + ((*ku)[m - 1] - (*ku)[0]) * i / 20.0;
            const double b = (*kv)[0] + ((*kv)[kv->length() - 1] - (*kv)[0]) * j / 20.0;
            ASSERT_EQ(n->eval(Pt2d(a, b), P), stOk);
            EXPECT_NEAR(P.x, P.z * P.z, 1e-2);  // six chordal rows of a parabola
            EXPECT_NEAR(P.y, 0.0, 1e-12);
            zmin = std::min(zmin, P.z);
            zmax = std::max(zmax, P.z);
        }
    EXPECT_NEAR(zmin, 0.0, 1e-9);
    EXPECT_NEAR(zmax, 1.0, 1e-9);
}

// A Coons patch (side 0 on a cylinder, the others arcs and a line) and a
// circular blend convert within 1e-4 on a 50 x 50 grid (or report the
// distance reached).
TEST(SrfToNurbs, CoonsPatchAndBlend)
{
    gkInit();  // the Coons corner cache hears of deleted patches
    const double kEps = 2.220446049250313e-12;
    auto cyl = own(new CylSrf(new Arc3d(Pt3d(0, 0, 0), 2.0, Vers3d(1, 0, 0), Vers3d(0, 1, 0), 0.0, k2Pi / 4, 0.0),
                              0.0, 3.0, 0));
    auto bottom = own(new Arc3d(Pt3d(0, 0, 0), 2.0, Vers3d(1, 0, 0), Vers3d(0, 1, 0), 0.0, k2Pi / 4, 0.0));
    // A top arc of another radius makes the patch a general shape.
    auto top = own(new Arc3d(Pt3d(0, 0, 3), 2.0, Vers3d(1, 0, 0), Vers3d(0, 1, 0), 0.0, k2Pi / 4, 0.0));
    auto right = own(new Line3d(Pt3d(0, 2, 0), Pt3d(0.5, 2.5, 3), kEps, 0.0));
    Line2d l(Pt2d(0, 0), Pt2d(0, 3), kEps, 0.0);
    auto coons = own(new CoonsSrf(cyl.get(), &l, right.get(), bottom.get(), top.get(), 1));

    auto center = own(new Line3d(Pt3d(2, 0, 2), Pt3d(3, 5, 2.5), kEps, 0.0));
    auto s1 = own(new Line3d(Pt3d(2, 0, 0), Pt3d(3, 5, 0), kEps, 0.0));
    auto s2 = own(new Line3d(Pt3d(0, 0, 2), Pt3d(0.5, 5, 2.5), kEps, 0.0));
    auto blend = own(new BlendSrf(center.get(), s1.get(), s2.get(), btCircular, 0.0, 0, 0.5));

    for (const ParamSrf* s : std::vector<const ParamSrf*>{coons.get(), blend.get()}) {
        Status st = stFailure;
        double err = -1.0;
        auto n = own(s->convToNurbs(1e-4, st, err, 0, 0, 0));
        ASSERT_NE(n, nullptr);
        ASSERT_TRUE(st == stOk || st == stFitTolerance) << st;
        const double reached = st == stOk ? 1e-4 : std::max(1e-4, err);
        EXPECT_LE(worstDistance(*s, *n), reached * 1.01);
    }
}

// Rows in which only some neighbouring samples coincide give no column
// parameters: the conversion fails with 20000 and no surface.
TEST(SrfToNurbs, PartlyCoincidentRowsFail)
{
    std::vector<double> patch(9 * 9 * 3, 0.0);
    patch[(8 * 9 + 6) * 3 + 0] = 1.0;    // x = s^2 - s / 4: equal at s = 0 and 1/4
    patch[(8 * 9 + 7) * 3 + 0] = -0.25;
    patch[(7 * 9 + 8) * 3 + 1] = 1.0;    // y = t
    BiArray<const double*> grid(1, 1);
    grid(0, 0) = patch.data();
    auto s = own(new VarnikSrf(new VarnikData{1, 1, &grid}));
    Status st = stOk;
    double err = 0.0;
    CPntSrf* n = s->convToNurbs(1e-6, st, err, 0, 0, 0);
    EXPECT_EQ(n, nullptr);
    EXPECT_EQ(st, stConvToNurbsFailed);
}
