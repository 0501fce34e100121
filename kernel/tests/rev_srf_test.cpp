// The surface of revolution against the torus's closed form and
// OpenCASCADE, its derivatives, degenerate sides, rational form, trimming,
// scaling and persistence; and the helpers the surface classes share.
#include <gtest/gtest.h>

#include <GeomAdaptor_Curve.hxx>
#include <Geom_Circle.hxx>
#include <Geom_SurfaceOfRevolution.hxx>
#include <gp_Ax1.hxx>
#include <gp_Ax2.hxx>

#include <cmath>
#include <vector>

#include "containers/array.h"
#include "containers/bi_array.h"
#include "containers/list.h"
#include "kernel/base/box.h"
#include "kernel/base/loader.h"
#include "kernel/base/plane_data.h"
#include "kernel/base/saver.h"
#include "kernel/base/transf3d.h"
#include "kernel/base/what.h"
#include "kernel/curves/arc3d.h"
#include "kernel/curves/line3d.h"
#include "kernel/nurbs/cpnt_cv3d.h"
#include "kernel/nurbs/cpnt_srf.h"
#include "kernel/nurbs/nurbs_compat.h"
#include "kernel/surfaces/rev_srf.h"
#include "kernel/surfaces/srf_class_helpers.h"
#include "srf_test_util.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double k2Pi = 6.283185307179586;

double len(const Vect3d& v) { return std::sqrt(v.sqnorm()); }
double dpt(const Pt3d& a, const gp_Pnt& b) { return std::sqrt(sqdist(a, Pt3d(b.X(), b.Y(), b.Z()))); }
double dvec(const Vect3d& a, const gp_Vec& b) { return len(a - Vect3d(b.X(), b.Y(), b.Z())); }

// The circle of radius r centred at (R, 0, 0) in the xz plane, starting at
// its outer point and running towards +z.
Arc3d* profileCircle(double R, double r)
{
    return new Arc3d(Pt3d(R, 0, 0), r, Vers3d(1, 0, 0), Vers3d(0, 0, 1), 0.0, k2Pi, 0.0);
}

RevSrf* revolve(ParamCv3d* cv, double a0, double a1, const Vers3d& axis = Vers3d(0, 0, 1),
                const Pt3d& origin = Pt3d(0, 0, 0))
{
    What::initObj(cv);
    RevSrf* s = new RevSrf(axis, cv, a0, a1, origin);
    What::initObj(s);
    What::deleteObj(cv);
    return s;
}

double torusResidual(const Pt3d& p, double R, double r)
{
    const double q = std::sqrt(p.x * p.x + p.y * p.y) - R;
    return q * q + p.z * p.z - r * r;
}

}  // namespace

// Torus (3, 1): a 50 x 50 grid on the implicit equation and equal to
// Geom_SurfaceOfRevolution::D2 at the same (u, v).
TEST(RevSrfEval, TorusMatchesClosedFormAndOcc)
{
    RevSrf* s = revolve(profileCircle(3.0, 1.0), 0.0, k2Pi);
    Handle(Geom_Circle) circ =
        new Geom_Circle(gp_Ax2(gp_Pnt(3, 0, 0), gp_Dir(0, -1, 0), gp_Dir(1, 0, 0)), 1.0);
    Handle(Geom_SurfaceOfRevolution) occ =
        new Geom_SurfaceOfRevolution(circ, gp_Ax1(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)));
    EXPECT_TRUE(s->invariant());
    EXPECT_TRUE(s->isClosedU());
    EXPECT_TRUE(s->isClosedV());
    for (int i = 0; i < 50; ++i)
        for (int j = 0; j < 50; ++j) {
            const double u = k2Pi * i / 49.0, v = k2Pi * j / 49.0;
            Pt3d p;
            Vers3d n;
            Vect3d su, sv, suu, svv, suv;
            ASSERT_EQ(s->evalCore(Pt2d(u, v), &p, &n, &su, &sv, &suu, &svv, &suv), stOk);
            EXPECT_NEAR(torusResidual(p, 3.0, 1.0), 0.0, 1e-12);
            gp_Pnt P;
            gp_Vec U, V, UU, VV, UV;
            occ->D2(u, v, P, U, V, UU, VV, UV);
            EXPECT_LT(dpt(p, P), 1e-12);
            EXPECT_LT(dvec(su, U), 1e-12);
            EXPECT_LT(dvec(sv, V), 1e-12);
            EXPECT_LT(dvec(suu, UU), 1e-12);
            EXPECT_LT(dvec(svv, VV), 1e-12);
            EXPECT_LT(dvec(suv, UV), 1e-12);
            // The outward normal of the torus (u along the parallel, v
            // turning up from the outer equator).
            const Vect3d radial(p.x - 3.0 * std::cos(u), p.y - 3.0 * std::sin(u), p.z);
            EXPECT_NEAR(dot(n, radial), 1.0, 1e-12);
        }
    What::deleteObj(s);
}

// Derivatives of order 1 to 4 against central differences of the order
// below, on a tilted axis away from the origin and a profile that is not in
// a plane through the axis (a NURBS curve).
TEST(RevSrfEval, DerivativesMatchCentralDifferences)
{
    Array<Pt3d> pts(4);
    pts[0] = Pt3d(2, 0, 0);
    pts[1] = Pt3d(3, 1, 1);
    pts[2] = Pt3d(2.5, -1, 2);
    pts[3] = Pt3d(4, 0.5, 3);
    CPntCv3d* cv = new CPntCv3d(pts);
    RevSrf* s = revolve(cv, -0.5, 2.0, Vers3d(0.2, 0.3, 1.0), Pt3d(0.5, -0.2, 0.1));
    for (const Pt2d& uv : {Pt2d(0.1, 0.2), Pt2d(1.3, 0.7), Pt2d(-0.4, 0.5)}) {
        Pt3d p, q;
        Vect3d d1[2], d2[3], d3[4];
        ASSERT_EQ(s->evalPtDers(uv, p, d1, d2, d3, nullptr), stOk);
        Vect3d e1[2], e2[3];
        ASSERT_EQ(s->evalCore(uv, &q, nullptr, &e1[0], &e1[1], &e2[0], &e2[2], &e2[1]), stOk);
        EXPECT_LT(std::sqrt(sqdist(p, q)), 1e-13);
        for (int k = 0; k < 2; ++k) EXPECT_LT(len(d1[k] - e1[k]), 1e-12);
        for (int k = 0; k < 3; ++k) EXPECT_LT(len(d2[k] - e2[k]), 1e-12);
        kt::expectDersMatchDifferences(*s, uv, 1e-5, 1e-5);
    }
    What::deleteObj(s);
}

// The exact rational form of the torus: full circle of 9 columns, every
// point on the torus within 1e-9.
TEST(RevSrfNurbs, TorusRationalFormIsExact)
{
    RevSrf* s = revolve(profileCircle(3.0, 1.0), 0.0, k2Pi);
    Status st = stFailure;
    double err = 0.0;
    CPntSrf* n = s->convToNurbs(Geom::tol(), st, err, 0, 0, 0);
    ASSERT_NE(n, nullptr);
    What::initObj(n);
    EXPECT_EQ(st, stOk);
    const Box2d d = n->domain();
    EXPECT_DOUBLE_EQ(d.u0(), 0.0);
    EXPECT_DOUBLE_EQ(d.u1(), k2Pi);
    double worst = 0.0;
    for (int i = 0; i <= 30; ++i)
        for (int j = 0; j <= 30; ++j) {
            Pt3d p;
            const Pt2d uv(d.u0() + (d.u1() - d.u0()) * i / 30.0, d.v0() + (d.v1() - d.v0()) * j / 30.0);
            ASSERT_EQ(n->evalCore(uv, &p, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), stOk);
            worst = std::fmax(worst, std::fabs(torusResidual(p, 3.0, 1.0)));
        }
    EXPECT_LT(worst, 1e-9);
    What::deleteObj(n);
    What::deleteObj(s);
}

// A cone: the profile starts on the axis. Degenerate side v = vmin, the
// apex in the box, a zero lower bound of |Su|, a finite unit normal at the
// apex, a degenerate iso curve there and a collapsed NURBS row.
TEST(RevSrfDegenerate, ProfileEndingOnTheAxis)
{
    Line3d* ln = new Line3d(Pt3d(0, 0, 2), Pt3d(1, 0, 0), 0.0, 0.0);
    RevSrf* s = revolve(ln, 0.0, 1.5);
    EXPECT_TRUE(s->isDegenV0());
    EXPECT_FALSE(s->isDegenV1());
    EXPECT_FALSE(s->isClosedU());
    EXPECT_EQ(s->minUTanLen(), 0.0);
    EXPECT_GT(s->minVTanLen(), 0.0);
    const Box3d b = s->bBox();
    EXPECT_LE(b.z1(), 2.0 + 1e-9);
    EXPECT_GE(b.z1(), 2.0);
    const Box2d d = s->domain();
    Pt3d apex;
    Vers3d n;
    ASSERT_EQ(s->evalCore(Pt2d(0.7, d.v0()), &apex, &n, nullptr, nullptr, nullptr, nullptr, nullptr), stOk);
    EXPECT_LT(std::sqrt(sqdist(apex, Pt3d(0, 0, 2))), 1e-14);
    // The cone's normal at the apex along the side u = 0.7: the limit of
    // the normals along that generator.
    Vers3d nNear;
    s->evalCore(Pt2d(0.7, d.v0() + 1e-6), nullptr, &nNear, nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_NEAR(dot(n, nNear), 1.0, 1e-9);
    ParamCv3d* iso = s->creaIsopCv(1, d.v0());
    ASSERT_NE(iso, nullptr);
    What::initObj(iso);
    EXPECT_TRUE(iso->isDegen());
    What::deleteObj(iso);
    Status st = stFailure;
    double err = 0.0;
    CPntSrf* nb = s->convToNurbs(Geom::tol(), st, err, 0, 0, 0);
    ASSERT_NE(nb, nullptr);
    What::initObj(nb);
    Array<Pt3d>* row = nullptr;
    (void)row;
    Pt3d c0, c1;
    const Box2d nd = nb->domain();
    nb->evalCore(Pt2d(nd.u0(), nd.v0()), &c0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    nb->evalCore(Pt2d(nd.u1(), nd.v0()), &c1, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_LT(std::sqrt(sqdist(c0, Pt3d(0, 0, 2))), 1e-12);
    EXPECT_LT(std::sqrt(sqdist(c1, Pt3d(0, 0, 2))), 1e-12);
    What::deleteObj(nb);
    What::deleteObj(s);
}

// Trimming in u brings the angles into range by whole turns and moves the
// parameters; a span of a turn and more is refused untouched.
TEST(RevSrfOps, TrimOrExtAngles)
{
    RevSrf* s = revolve(profileCircle(3.0, 1.0), 0.0, 1.0);
    Pt3d before;
    s->evalCore(Pt2d(7.5 - k2Pi, 1.0), &before, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    ASSERT_EQ(s->trimOrExt(Box2d(7.0, 8.0, 0.0, k2Pi), 0), stOk);
    const Box2d d = s->domain();
    EXPECT_NEAR(d.u0(), 7.0 - k2Pi, 1e-14);
    EXPECT_NEAR(d.u1(), 8.0 - k2Pi, 1e-14);
    EXPECT_TRUE(s->invariant());
    Pt3d after;
    s->evalCore(Pt2d(7.5 - k2Pi, 1.0), &after, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_LT(std::sqrt(sqdist(before, after)), 1e-13);
    EXPECT_EQ(s->trimOrExt(Box2d(0.0, k2Pi + 2e-6, 0.0, 1.0), 0), stTrimFailed);
    EXPECT_EQ(s->domain().u0(), d.u0());
    EXPECT_EQ(s->domain().v1(), d.v1());
    What::deleteObj(s);
}

// Stretching along the axis keeps a surface of revolution whose points are
// the stretched ones; stretching across it gives the scaled NURBS form.
TEST(RevSrfOps, VectorScale)
{
    RevSrf* s = revolve(profileCircle(3.0, 1.0), 0.0, 2.0);
    struct Case {
        Vect3d f;
        bool staysRev;
    } cases[] = {{Vect3d(1, 1, 2), true}, {Vect3d(2, 1, 1), false}, {Vect3d(1.5, 1.5, 1.5), true}};
    for (const Case& c : cases) {
        Status st = stFailure;
        Geom3d* g = s->scale(c.f, &st);
        ASSERT_NE(g, nullptr);
        What::initObj(g);
        EXPECT_EQ(st, stOk);
        EXPECT_EQ(RevSrf::cast(g) != nullptr, c.staysRev);
        ParamSrf* t = ParamSrf::cast(g);
        ASSERT_NE(t, nullptr);
        if (c.staysRev) {
            for (const Pt2d& uv : {Pt2d(0.3, 0.4), Pt2d(1.9, 5.0)}) {
                Pt3d p, q;
                s->evalCore(uv, &p, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
                t->evalCore(uv, &q, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
                EXPECT_LT(std::sqrt(sqdist(q, Pt3d(p.x * c.f.x, p.y * c.f.y, p.z * c.f.z))), 1e-12);
            }
        } else {
            const Box3d b = t->bBox();
            EXPECT_NEAR(b.x1(), 8.0, 1e-6);
        }
        What::deleteObj(g);
    }
    What::deleteObj(s);
}

// Mirroring negates the axis and keeps every point the mirrored one.
TEST(RevSrfOps, MirrorNegatesAxis)
{
    RevSrf* s = revolve(profileCircle(3.0, 1.0), 0.2, 2.0);
    RevSrf* m = new RevSrf(*s, 0);
    What::initObj(m);
    const Transf3d mirror(Vect3d(1, 0, 0), Vect3d(0, -1, 0), Vect3d(0, 0, 1), Pt3d(0, 0, 0));
    m->transf(mirror);
    EXPECT_NEAR(m->axisDir().z, -1.0, 1e-15);
    for (const Pt2d& uv : {Pt2d(0.3, 0.4), Pt2d(1.9, 5.0)}) {
        Pt3d p, q;
        s->evalCore(uv, &p, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
        m->evalCore(uv, &q, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
        EXPECT_LT(std::sqrt(sqdist(q, Pt3d(p.x, -p.y, p.z))), 1e-12);
    }
    What::deleteObj(m);
    What::deleteObj(s);
}

// A straight profile parallel to the axis is a ruling in v; a slanted one
// is not but still gives its direction; planarity of a disc.
TEST(RevSrfShape, RuledAndPlanar)
{
    RevSrf* cyl = revolve(new Line3d(Pt3d(2, 0, 0), Pt3d(2, 0, 3), 0.0, 0.0), 0.0, 1.0);
    Vers3d dir;
    EXPECT_EQ(cyl->isRuledV(1, &dir), 1);
    EXPECT_NEAR(std::fabs(dir.z), 1.0, 1e-15);
    EXPECT_EQ(cyl->isRuledU(1, &dir), 0);
    RevSrf* cone = revolve(new Line3d(Pt3d(2, 0, 0), Pt3d(3, 0, 3), 0.0, 0.0), 0.0, 1.0);
    dir = Vers3d(1, 0, 0);
    EXPECT_EQ(cone->isRuledV(1, &dir), 0);
    EXPECT_GT(dir.z, 0.9);
    RevSrf* disc = revolve(new Line3d(Pt3d(1, 0, 1), Pt3d(3, 0, 1), 0.0, 0.0), 0.0, 1.0);
    PlaneData pl;
    EXPECT_EQ(disc->isPlanarWithCoef(pl), ptPlanar);
    Vers3d n;
    disc->evalCore(Pt2d(0.5, 1.0), nullptr, &n, nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_NEAR(dot(pl.normal(), n), 1.0, 1e-12);
    EXPECT_NEAR(pl.signdist(Pt3d(5, 5, 1)), 0.0, 1e-12);
    EXPECT_EQ(cone->isPlanarWithCoef(pl), ptNotPlanar);
    What::deleteObj(cyl);
    What::deleteObj(cone);
    What::deleteObj(disc);
}

// Store, load, store: the same bytes, the same points at 100 parameters.
TEST(RevSrfStore, RoundTripIsByteIdentical)
{
    RevSrf* s = revolve(profileCircle(3.0, 1.0), 0.25, 4.0, Vers3d(0.1, 0.2, 1.0), Pt3d(0.3, 0.1, -0.2));
    std::vector<Pt2d> uvs;
    for (int k = 0; k < 100; ++k) uvs.emplace_back(0.25 + 3.75 * (k % 10) / 9.0, k2Pi * (k / 10) / 9.0);
    kt::expectStoreRoundTrip(*s, uvs);
    What::deleteObj(s);
}

namespace {

void oldBoxes(kt::RecordingStream& rec) { kt::oldBoxes(rec, {clRevSrf, clCPntCv3d}); }

// The index of the first of the origin's three doubles in the surface's
// record: after float, float, uint and the axis's three doubles.
std::size_t originAt(const kt::RecordingStream& rec)
{
    const auto& e = rec.entries;
    for (std::size_t i = 0; i + 8 < e.size(); ++i)
        if (e[i].type == "float" && e[i + 1].type == "float" && e[i + 2].type == "uint" && e[i + 3].type == "double" &&
            e[i + 8].type == "double")
            return i + 6;
    return e.size();
}

// Below 0.4 the origin was a complete point record: its What part, three
// doubles and a float error.
void oldOrigin(kt::RecordingStream& rec)
{
    oldBoxes(rec);
    const std::size_t at = originAt(rec);
    ASSERT_LT(at, rec.entries.size());
    rec.entries.insert(rec.entries.begin() + static_cast<std::ptrdiff_t>(at + 3),
                       kt::RecordingStream::Entry{"float", 1e-12f});
    rec.entries.insert(rec.entries.begin() + static_cast<std::ptrdiff_t>(at), kt::RecordingStream::Entry{"int", 0});
}

// The surface's curve reference pointed at the surface itself.
void curveIdToSelf(kt::RecordingStream& rec)
{
    const std::size_t at = originAt(rec);
    ASSERT_LT(at, rec.entries.size());
    rec.entries[at - 4].value = rec.entries[3].value;
}

using RevSrfArchive = kt::ArchiveTest;

}  // namespace

// Both sides of the origin's version gate read the same surface.
TEST_F(RevSrfArchive, OriginBeforeAndAfterVersionGate)
{
    Array<Pt3d> pts(3);
    pts[0] = Pt3d(2, 0, 0);
    pts[1] = Pt3d(3, 0, 1);
    pts[2] = Pt3d(2, 0, 2);
    RevSrf* s = revolve(new CPntCv3d(pts), 0.0, 2.0, Vers3d(0, 0, 1), Pt3d(0.5, 0.25, 1.0));
    struct Case {
        float version;
        void (*edit)(kt::RecordingStream&);
    } cases[] = {{0.35f, &oldOrigin}, {0.45f, &oldBoxes}, {2.0f, nullptr}};
    for (const Case& c : cases) {
        Status st = stFailure;
        What* w = kt::storeEditLoad(s, c.version, c.edit, st);
        ASSERT_EQ(st, stOk) << c.version;
        RevSrf* l = RevSrf::cast(w);
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(l->origin().x, 0.5);
        EXPECT_EQ(l->origin().z, 1.0);
        Pt3d p, q;
        s->evalCore(Pt2d(1.0, 1.0), &p, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
        l->evalCore(Pt2d(1.0, 1.0), &q, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
        EXPECT_EQ(sqdist(p, q), 0.0);
        What::deleteObj(w);
    }
    What::deleteObj(s);
}

// A curve reference that names an object of another class is refused.
TEST_F(RevSrfArchive, WrongClassForCurveIsRefused)
{
    RevSrf* s = revolve(profileCircle(3.0, 1.0), 0.0, 2.0);
    Status st = stOk;
    What* w = kt::storeEditLoad(s, 2.0f, &curveIdToSelf, st);
    EXPECT_EQ(w, nullptr);
    EXPECT_EQ(st, stReadError);
    What::deleteObj(s);
}

// Archives below 1.09 trim a profile whose interval outgrew the v range;
// newer ones are read as they are.
TEST_F(RevSrfArchive, ProfileRepairBelow109)
{
    Array<Pt3d> pts(3);
    pts[0] = Pt3d(2, 0, 0);
    pts[1] = Pt3d(3, 0, 1);
    pts[2] = Pt3d(2, 0, 2);
    CPntCv3d* arc = new CPntCv3d(pts);
    What::initObj(arc);
    RevSrf* s = new RevSrf(Vers3d(0, 0, 1), arc, 0.0, 2.0, Pt3d(0, 0, 0));
    What::initObj(s);
    ASSERT_EQ(arc->trim(0.0, 0.5), stOk);  // the shared curve no longer spans v
    for (const float version : {1.0f, 1.5f}) {
        Status st = stFailure;
        What* w = kt::storeEditLoad(s, version, &oldBoxes, st);
        ASSERT_EQ(st, stOk);
        RevSrf* l = RevSrf::cast(w);
        ASSERT_NE(l, nullptr);
        EXPECT_DOUBLE_EQ(l->curve()->t1(), version < 1.09f ? 1.0 : 0.5);
        if (version < 1.09f) {
            EXPECT_TRUE(l->invariant());
        }
        What::deleteObj(w);
    }
    What::deleteObj(s);
    What::deleteObj(arc);
}

// ---------------------------------------------------------------- shared helpers

namespace {

CPntSrf* bilinear(const Pt3d& a, const Pt3d& b, const Pt3d& c, const Pt3d& d)
{
    BiArray<Pt3d> net(2, 2);
    net(0, 0) = a;
    net(0, 1) = b;
    net(1, 0) = c;
    net(1, 1) = d;
    CPntSrf* s = new CPntSrf(net, 0.0);
    What::initObj(s);
    return s;
}

}  // namespace

TEST(SrfClassHelpers, MinTanLensOfAPlane)
{
    CPntSrf* s = bilinear(Pt3d(0, 0, 0), Pt3d(2, 0, 0), Pt3d(0, 3, 0), Pt3d(2, 3, 0));
    float lu = 0, lv = 0;
    minTanLens(*s, lu, lv);
    EXPECT_FLOAT_EQ(lu, static_cast<float>(2.0 - 9.5367431640625e-7));
    EXPECT_FLOAT_EQ(lv, static_cast<float>(3.0 - 9.5367431640625e-7));
    What::deleteObj(s);
}

TEST(SrfClassHelpers, PolylineLengthAndTurning)
{
    struct Case {
        std::vector<Pt3d> pts;
        double minSeg, len, ang;
    } cases[] = {
        {{Pt3d(0, 0, 0), Pt3d(1, 0, 0), Pt3d(1, 1, 0), Pt3d(0, 1, 0), Pt3d(0, 0, 0)}, 0.0, 4.0, k2Pi},
        {{Pt3d(0, 0, 0), Pt3d(1, 0, 0), Pt3d(1, 1, 0)}, 0.0, 2.0, kPi / 2},
        {{Pt3d(0, 0, 0), Pt3d(3, 4, 0)}, 0.0, 5.0, 0.0},
        // The short middle segment does not turn the polyline.
        {{Pt3d(0, 0, 0), Pt3d(1, 0, 0), Pt3d(1, 0.001, 0), Pt3d(2, 0.001, 0)}, 0.01, 2.001, 0.0},
    };
    for (const Case& c : cases) {
        Array<Pt3d> a(static_cast<int>(c.pts.size()));
        for (int k = 0; k < a.length(); ++k) a[k] = c.pts[static_cast<std::size_t>(k)];
        double l = -1, g = -1;
        polylineLenAng(a, c.minSeg, l, g);
        EXPECT_NEAR(l, c.len, 1e-12);
        EXPECT_NEAR(g, c.ang, 1e-12);
    }
}

TEST(SrfClassHelpers, SubCurveEdge)
{
    Line3d* ln = new Line3d(Pt3d(0, 0, 0), Vers3d(1, 0, 0), 4.0, 0.0, 0.0);
    What::initObj(ln);
    struct Case {
        Box2d fr;
        int dir;
        double t0, t1;
    } cases[] = {{Box2d(0, 1, 0, 1), 0, 0.0, 4.0}, {Box2d(0.25, 0.5, 0, 1), 0, 1.0, 2.0}, {Box2d(0, 1, 0.25, 0.5), 1, 1.0, 2.0}};
    for (const Case& c : cases) {
        ParamCv3d* e = creaSubCurveEdge(c.fr, c.dir, *ln, 0);
        ASSERT_NE(e, nullptr);
        What::initObj(e);
        EXPECT_DOUBLE_EQ(e->t0(), c.t0);
        EXPECT_DOUBLE_EQ(e->t1(), c.t1);
        What::deleteObj(e);
    }
    What::deleteObj(ln);
}

// Beyond a degenerate side the normal turns over; inside it does not.
TEST(SrfClassHelpers, FlipBeyondDegenerateSide)
{
    // A triangle patch: the side u = umin collapsed to the point (0, 0, 0).
    CPntSrf* s = bilinear(Pt3d(0, 0, 0), Pt3d(1, 0, 0), Pt3d(0, 0, 0), Pt3d(1, 1, 0));
    ASSERT_TRUE(s->isDegenU0());
    for (const double u : {-0.1, 0.1}) {
        Vers3d n(0, 0, 1);
        flipNormalBeyondDegenSide(*s, Pt2d(u, 0.5), n);
        EXPECT_EQ(n.z, u < 0 ? -1.0 : 1.0);
    }
    What::deleteObj(s);
}

// Both first derivatives vanished and no twist: the normal comes from the
// neighbours (a plane, whose twist is zero); a twist alone stands in for a
// vanished v derivative.
TEST(SrfClassHelpers, NormalWhereDerivativesVanish)
{
    CPntSrf* s = bilinear(Pt3d(0, 0, 0), Pt3d(2, 0, 0), Pt3d(0, 3, 0), Pt3d(2, 3, 0));
    Vers3d n(1, 0, 0);
    EXPECT_EQ(srfUnitNormal(*s, Pt2d(0.5, 0.5), Vect3d(0, 0, 0), Vect3d(0, 0, 0), n), stOk);
    EXPECT_NEAR(n.z, 1.0, 1e-12);
    What::deleteObj(s);
    // S(u, v) = (u, u v, 0): a vanished Sv is replaced by the twist (0, 1, 0)
    // below the middle of u.
    CPntSrf* t = bilinear(Pt3d(0, 0, 0), Pt3d(1, 0, 0), Pt3d(0, 0, 0), Pt3d(1, 1, 0));
    n = Vers3d(1, 0, 0);
    EXPECT_EQ(srfUnitNormal(*t, Pt2d(0.25, 0.0), Vect3d(1, 0, 0), Vect3d(0, 0, 0), n), stOk);
    EXPECT_NEAR(n.z, 1.0, 1e-12);
    What::deleteObj(t);
}

// Iso curves in both directions and the four sides lie on the surface; a
// point as generating curve is degenerate at both u sides and planar.
TEST(RevSrfCurves, IsoCurvesEdgesAndPointProfile)
{
    RevSrf* s = revolve(profileCircle(3.0, 1.0), 0.3, 2.5, Vers3d(0.1, -0.2, 1.0), Pt3d(0.5, 0.5, -1.0));
    struct Case {
        int alongU;
        double value;
    } cases[] = {{1, 0.7}, {1, 4.0}, {0, 0.3}, {0, 1.9}};
    for (const Case& c : cases) {
        ParamCv3d* iso = s->creaIsopCv(c.alongU, c.value);
        ASSERT_NE(iso, nullptr);
        What::initObj(iso);
        for (int k = 0; k <= 6; ++k) {
            const double t = iso->t0() + (iso->t1() - iso->t0()) * k / 6;
            Pt3d q, p;
            iso->evalCore(t, &q, nullptr, nullptr);
            s->evalCore(c.alongU ? Pt2d(t, c.value) : Pt2d(c.value, t), &p, nullptr, nullptr, nullptr, nullptr, nullptr,
                        nullptr);
            EXPECT_LT(std::sqrt(sqdist(p, q)), 1e-12);
        }
        What::deleteObj(iso);
    }
    kt::expectSidesOnCorners(*s, 1e-12);
    // The generating curve handed out is a copy.
    ParamCv3d* g = s->genCurve();
    What::initObj(g);
    g->transl(Vect3d(5, 0, 0));
    Pt3d p0;
    s->evalCore(Pt2d(0.3, 0.0), &p0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_LT(p0.x, 5.0);
    What::deleteObj(g);
    What::deleteObj(s);

    RevSrf* pt = revolve(gkCreaDegenCv(Pt3d(2, 0, 1)), 0.0, 1.0);
    EXPECT_TRUE(pt->isDegenU0());
    EXPECT_TRUE(pt->isDegenU1());
    EXPECT_EQ(pt->minVTanLen(), 0.0);
    PlaneData pl;
    EXPECT_EQ(pt->isPlanarWithCoef(pl), ptPlanar);
    EXPECT_NEAR(std::fabs(pl.normal().z), 1.0, 1e-15);
    EXPECT_NEAR(pl.signdist(Pt3d(-4, 7, 1)), 0.0, 1e-12);
    What::deleteObj(pt);
}
