// Offset surfaces: a NURBS sphere's offset against OpenCASCADE, the offset
// of a plane, the pole, boxes, assignment, scaling and persistence.
#include <gtest/gtest.h>

#include <Geom_BSplineSurface.hxx>
#include <Geom_OffsetSurface.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColStd_Array2OfReal.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <gp_Pnt.hxx>
#include <gp_Vec.hxx>

#include <cmath>
#include <functional>
#include <vector>

#include "containers/array.h"
#include "containers/bi_array.h"
#include "kernel/base/box.h"
#include "kernel/base/plane_data.h"
#include "kernel/base/pt2d.h"
#include "kernel/base/pt3d.h"
#include "kernel/base/transf3d.h"
#include "kernel/nurbs/cpnt_srf.h"
#include "kernel/surfaces/offs_srf.h"
#include "kernel/surfaces/plane_srf.h"
#include "cv_on_srf_fixtures.h"
#include "offs_fixtures.h"

namespace {

using dt::held;

double len(const Vect3d& v) { return std::sqrt(v.sqnorm()); }

Vect3d vec(const gp_Vec& v) { return Vect3d(v.X(), v.Y(), v.Z()); }

} // namespace

// The offset of a rational sphere of radius 2 by 0.5: a sphere of radius
// 2.5 within the base's error, points, normals and first derivatives as
// OpenCASCADE's offset surface, second derivatives nearly.
TEST(OffsSrfEval, SphereMatchesOccOffsetSurface)
{
    ot::NurbsSphere sph(2.0);
    CPntSrf* base = sph.make();
    for (double d : {0.5, -0.7}) {
        OffsSrf* o = held(new OffsSrf(base, d, 0));
        Handle(Geom_OffsetSurface) oc = new Geom_OffsetSurface(sph.toOcc(), d);
        for (int i = 0; i <= 24; ++i)
            for (int j = 1; j < 24; ++j) {
                const Pt2d uv(i / 24.0, j / 24.0);
                Pt3d P;
                Vers3d N;
                Vect3d Su, Sv, Suu, Svv, Suv;
                ASSERT_EQ(o->eval(uv, P, N, Su, Sv, Suu, Svv, Suv), stOk);
                EXPECT_NEAR(std::sqrt(Vect3d(P.x, P.y, P.z).sqnorm()), 2.0 + d, 1e-12);
                gp_Pnt q;
                gp_Vec u, v, uu, vv, uvv;
                oc->D2(uv.x, uv.y, q, u, v, uu, vv, uvv);
                EXPECT_LT(len(P - Pt3d(q.X(), q.Y(), q.Z())), 1e-12);
                EXPECT_LT(len(Su - vec(u)), 1e-10 * (1.0 + u.Magnitude()));
                EXPECT_LT(len(Sv - vec(v)), 1e-10 * (1.0 + v.Magnitude()));
                // The arcs join with only tangent continuity: second
                // derivatives are compared away from the knots.
                if (i % 6 != 0 && j != 12) {
                    EXPECT_LT(len(Suu - vec(uu)), 1e-4 * (1.0 + uu.Magnitude()));
                    EXPECT_LT(len(Svv - vec(vv)), 1e-4 * (1.0 + vv.Magnitude()));
                    EXPECT_LT(len(Suv - vec(uvv)), 1e-4 * (1.0 + uvv.Magnitude()));
                }
                // The outward normal of the sphere, for either sign.
                EXPECT_LT(len(N - Vect3d(P.x, P.y, P.z) * (1.0 / (2.0 + d))), 1e-10);
            }
        // At the poles the offset's derivatives are parallel: the normal
        // comes from the base.
        for (double v : {0.0, 1.0}) {
            Pt3d P;
            Vers3d N;
            Vect3d Su, Sv;
            ASSERT_EQ(o->eval(Pt2d(0.3, v), P, N, Su, Sv), stOk);
            EXPECT_NEAR(P.z, v == 0.0 ? -(2.0 + d) : 2.0 + d, 1e-12);
            EXPECT_NEAR(N.z, v == 0.0 ? -1.0 : 1.0, 1e-9);
        }
        What::deleteObj(o);
    }
    What::deleteObj(base);
}

// The offset of a plane is planar at the distance on the normal's side; a
// small offset's box is the base's grown by the distance.
TEST(OffsSrfOps, PlaneOffsetAndBox)
{
    PlaneSrf* pl = held(new PlaneSrf(Pt3d(1, 2, 3), Vect3d(4, 0, 0), Vect3d(0, 0, -3)));
    for (double d : {0.25, -0.5}) {
        OffsSrf* o = held(new OffsSrf(pl, d, 0));
        PlaneData bp, op;
        ASSERT_EQ(pl->isPlanarWithCoef(bp), ptPlanar);
        ASSERT_EQ(o->isPlanarWithCoef(op), ptPlanar);
        Pt3d P;
        ASSERT_EQ(o->eval(Pt2d(0.4, 0.6), P), stOk);
        EXPECT_NEAR(op.signdist(P), 0.0, 1e-14);
        // The base's normal is +y (u x v = x x -z).
        EXPECT_NEAR(P.y, 2.0 + d, 1e-14);
        EXPECT_NEAR(bp.signdist(P) * (dot(bp.normal(), Vers3d::WorldY()) > 0 ? 1 : -1), d, 1e-14);
        const Box3d b = o->bBox(), bb = pl->bBox();
        EXPECT_NEAR(b.x0(), bb.x0() - std::fabs(d), 1e-14);
        EXPECT_NEAR(b.y1(), bb.y1() + std::fabs(d), 1e-14);
        What::deleteObj(o);
    }
    What::deleteObj(pl);
}

// Assignment takes the other's base, distance and tangent lengths; a
// uniform scale scales the distance, the box and the tangent lengths, and a
// base shared with another offset is scaled once.
TEST(OffsSrfOps, AssignmentAndScale)
{
    ot::NurbsSphere sph(2.0);
    CPntSrf* base = sph.make();
    PlaneSrf* pl = held(new PlaneSrf(Pt3d(0, 0, 0), Vect3d(1, 0, 0), Vect3d(0, 1, 0)));
    OffsSrf* a = held(new OffsSrf(base, 0.5, 0));
    OffsSrf* b = held(new OffsSrf(pl, 0.1, 0));
    *b = *a;
    EXPECT_EQ(b->base(), a->base());
    EXPECT_EQ(b->offset(), 0.5);
    EXPECT_EQ(b->minUTanLen(), a->minUTanLen());
    EXPECT_EQ(b->minVTanLen(), a->minVTanLen());
    const double mu = a->minUTanLen();
    {
        GKTransfSharedObjs scope;
        ASSERT_EQ(a->scale(2.0), stOk);
        ASSERT_EQ(b->scale(2.0), stOk);
    }
    for (OffsSrf* o : {a, b}) {
        EXPECT_EQ(o->offset(), 1.0);
        EXPECT_FLOAT_EQ(static_cast<float>(o->minUTanLen()), static_cast<float>(2.0 * mu));
        Pt3d P;
        ASSERT_EQ(o->eval(Pt2d(0.2, 0.6), P), stOk);
        EXPECT_NEAR(std::sqrt(Vect3d(P.x, P.y, P.z).sqnorm()), 5.0, 1e-12);
        EXPECT_TRUE(o->invariant());
    }
    for (What* w : std::initializer_list<What*>{a, b, pl, base}) What::deleteObj(w);
}

// Store, load, store: the same bytes, identical evaluation at 100 points;
// damaged records give 5004 (a base of another class, the offset as its
// own base, a vanishing distance).
TEST(OffsSrfStore, RoundTripAndDamage)
{
    ot::NurbsSphere sph(2.0);
    CPntSrf* base = sph.make();
    OffsSrf* a = held(new OffsSrf(base, 0.5, 0));
    What::deleteObj(base);
    std::vector<What*> out = dt::reloadSame({a});
    ASSERT_EQ(out.size(), 1u);
    OffsSrf* la = OffsSrf::cast(out[0]);
    ASSERT_TRUE(la);
    EXPECT_TRUE(la->invariant());
    for (int k = 0; k < 100; ++k) {
        const Pt2d uv((k % 10) / 9.0, 0.05 + 0.9 * (k / 10) / 9.0);
        Pt3d p, q;
        Vers3d n, m;
        Vect3d su, sv, tu, tv;
        ASSERT_EQ(a->eval(uv, p, n, su, sv), stOk);
        ASSERT_EQ(la->eval(uv, q, m, tu, tv), stOk);
        EXPECT_EQ(len(p - q), 0.0);
        EXPECT_EQ(len(su - tu) + len(sv - tv) + len(n - m), 0.0);
    }
    What::deleteObj(out[0]);

    Transf3d* other = held(new Transf3d());
    auto distEntry = [](kt::RecordingStream& r) -> kt::RecordingStream::Entry* {
        for (auto& e : r.entries)
            if (e.type == "double" && e.value == 0.5) return &e;
        return nullptr;
    };
    struct Case {
        const char* name;
        std::function<void(kt::RecordingStream&)> damage;
        Status want;
    } cases[] = {
        {"intact", [](kt::RecordingStream&) {}, stOk},
        {"zero distance", [&](kt::RecordingStream& r) { distEntry(r)->value = 0.0; }, stReadError},
        {"base is not a surface",
         [&](kt::RecordingStream& r) { (distEntry(r) - 1)->value = dt::headerId(r, clTransf3d); }, stReadError},
        {"base is the offset itself",
         [&](kt::RecordingStream& r) { (distEntry(r) - 1)->value = dt::headerId(r, clOffsSrf); }, stReadError},
    };
    for (const Case& c : cases) EXPECT_EQ(dt::loadDamaged(a, other, c.damage), c.want) << c.name;
    What::deleteObj(other);
    What::deleteObj(a);
}
