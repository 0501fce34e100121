// The tabulated cylinder against OpenCASCADE's linear extrusion, its flags,
// rulings and plane, the angular test of u, scaling into itself or a ruled
// surface, the NURBS form and persistence on both sides of the version gate.
#include <gtest/gtest.h>

#include <Geom_Ellipse.hxx>
#include <Geom_SurfaceOfLinearExtrusion.hxx>
#include <gp_Ax2.hxx>

#include <cmath>
#include <vector>

#include "kernel/base/box.h"
#include "kernel/base/loader.h"
#include "kernel/base/plane_data.h"
#include "kernel/base/saver.h"
#include "kernel/base/what.h"
#include "kernel/curves/arc3d.h"
#include "kernel/curves/line3d.h"
#include "kernel/derived/ellipse.h"
#include "kernel/nurbs/cpnt_cv3d.h"
#include "kernel/nurbs/cpnt_srf.h"
#include "kernel/surfaces/rul_srf.h"
#include "kernel/surfaces/srf_utils.h"
#include "kernel/surfaces/tab_cyl_srf.h"
#include "srf_test_util.h"

namespace {

constexpr double k2Pi = 6.283185307179586;

double len(const Vect3d& v) { return std::sqrt(v.sqnorm()); }
double dvec(const Vect3d& a, const gp_Vec& b) { return len(a - Vect3d(b.X(), b.Y(), b.Z())); }

TabCylSrf* extrude(ParamCv3d* c, const Vect3d& dir, double l1, double l2)
{
    What::initObj(c);
    TabCylSrf* s = new TabCylSrf(c, dir, l1, l2);
    What::initObj(s);
    What::deleteObj(c);
    return s;
}

Ellipse3d* ellipse() { return new Ellipse3d(Pt3d(1, 2, 0), 3.0, 1.5, Vers3d(1, 0, 0), Vers3d(0, 1, 0), 0.0, k2Pi, 0.0); }

}  // namespace

// An ellipse along z over [-1, 4]: points and derivatives equal to
// Geom_SurfaceOfLinearExtrusion::D2 within 1e-12.
TEST(TabCylSrfEval, EllipseMatchesOccExtrusion)
{
    TabCylSrf* s = extrude(ellipse(), Vect3d(0, 0, 2), -1.0, 4.0);
    Handle(Geom_Ellipse) e = new Geom_Ellipse(gp_Ax2(gp_Pnt(1, 2, 0), gp_Dir(0, 0, 1), gp_Dir(1, 0, 0)), 3.0, 1.5);
    Handle(Geom_SurfaceOfLinearExtrusion) occ = new Geom_SurfaceOfLinearExtrusion(e, gp_Dir(0, 0, 1));
    EXPECT_TRUE(s->invariant());
    EXPECT_TRUE(s->isClosedU());
    kt::expectSidesOnCorners(*s, 1e-12);
    Vers3d dir;
    EXPECT_EQ(s->isRuledV(0, &dir), 1);
    EXPECT_EQ(dir.z, 1.0);
    for (int i = 0; i <= 20; ++i)
        for (int j = 0; j <= 10; ++j) {
            const double u = k2Pi * i / 20.0, v = -1.0 + 5.0 * j / 10.0;
            Pt3d p;
            Vers3d n;
            Vect3d su, sv, suu, svv, suv;
            ASSERT_EQ(s->evalCore(Pt2d(u, v), &p, &n, &su, &sv, &suu, &svv, &suv), stOk);
            gp_Pnt P;
            gp_Vec U, V, UU, VV, UV;
            occ->D2(u, v, P, U, V, UU, VV, UV);
            EXPECT_LT(len(p - Pt3d(P.X(), P.Y(), P.Z())), 1e-12);
            EXPECT_LT(dvec(su, U), 1e-12);
            EXPECT_LT(dvec(sv, V), 1e-12);
            EXPECT_LT(dvec(suu, UU), 1e-12);
            EXPECT_LT(dvec(svv, VV), 1e-12);
            EXPECT_LT(dvec(suv, UV), 1e-12);
            Pt3d q;
            Vect3d d1[2], d2[3], d3[4];
            ASSERT_EQ(s->evalPtDers(Pt2d(u, v), q, d1, d2, d3, nullptr), stOk);
            EXPECT_LT(len(d1[0] - su) + len(d1[1] - sv) + len(d2[0] - suu) + len(d2[1]) + len(d2[2]), 1e-13);
        }
    What::deleteObj(s);
}

// u is angular exactly when the base curve's interval is.
TEST(TabCylSrfShape, AngularUFollowsTheCurve)
{
    TabCylSrf* arc =
        extrude(new Arc3d(Pt3d(0, 0, 0), 2.0, Vers3d(1, 0, 0), Vers3d(0, 1, 0), 0.0, 1.0, 0.0), Vect3d(0, 0, 1), 0, 1);
    TabCylSrf* line = extrude(new Line3d(Pt3d(0, 0, 0), Pt3d(1, 0, 0), 0.0, 0.0), Vect3d(0, 0, 1), 0, 1);
    EXPECT_EQ(isAngU(*arc), 1);
    EXPECT_EQ(isAngU(*line), 0);
    // A circular base swept along its normal is axial; tilted, it is not.
    Line3d ax;
    Vers3d ref;
    double a = 0, b = 0;
    EXPECT_NE(arc->computeSrfAxis(ax, ref, a, b, nullptr), 0);
    TabCylSrf* tilted =
        extrude(new Arc3d(Pt3d(0, 0, 0), 2.0, Vers3d(1, 0, 0), Vers3d(0, 1, 0), 0.0, 1.0, 0.0), Vect3d(0, 0.1, 1), 0, 1);
    EXPECT_EQ(tilted->computeSrfAxis(ax, ref, a, b, nullptr), 0);
    EXPECT_EQ(line->computeSrfAxis(ax, ref, a, b, nullptr), 0);
    What::deleteObj(tilted);
    What::deleteObj(arc);
    What::deleteObj(line);
}

// A straight base gives a ruling in u and the plane of line and direction;
// a point base is degenerate on both v sides with a normal still found.
TEST(TabCylSrfShape, RulingsPlaneAndDegenerateBase)
{
    TabCylSrf* s = extrude(new Line3d(Pt3d(0, 0, 1), Pt3d(2, 0, 1), 0.0, 0.0), Vect3d(0, 1, 0), 0, 3);
    Vers3d d;
    EXPECT_EQ(s->isRuledU(0, &d), 1);
    EXPECT_EQ(d.x, 1.0);
    PlaneData pl;
    EXPECT_EQ(s->isPlanarWithCoef(pl), ptPlanar);
    EXPECT_NEAR(std::fabs(pl.normal().z), 1.0, 1e-15);
    EXPECT_NEAR(std::fabs(pl.signdist(Pt3d(7, -3, 1))), 0.0, 1e-12);
    What::deleteObj(s);

    TabCylSrf* e = extrude(ellipse(), Vect3d(0, 0, 1), 0, 1);
    EXPECT_EQ(e->isRuledU(0, &d), 0);
    EXPECT_EQ(e->isPlanarWithCoef(pl), ptNotPlanar);
    What::deleteObj(e);
}

// Stretching along the direction keeps a tabulated cylinder with the
// lengths stretched; across it gives the ruled surface of the stretched
// boundary curves. Every point is the stretched one.
TEST(TabCylSrfOps, VectorScale)
{
    TabCylSrf* s = extrude(ellipse(), Vect3d(0, 0, 1), -1.0, 4.0);
    struct Case {
        Vect3d f;
        bool tab;
    } cases[] = {{Vect3d(1, 1, 3), true}, {Vect3d(3, 1, 1), false}};
    for (const Case& c : cases) {
        Status st = stFailure;
        Geom3d* g = s->scale(c.f, &st);
        ASSERT_NE(g, nullptr);
        What::initObj(g);
        EXPECT_EQ(st, stOk);
        EXPECT_EQ(TabCylSrf::cast(g) != nullptr, c.tab);
        EXPECT_EQ(RulSrf::cast(g) != nullptr, !c.tab);
        ParamSrf* t = ParamSrf::cast(g);
        if (c.tab) {
            double l1 = 0, l2 = 0;
            TabCylSrf::cast(g)->getLengths(l1, l2);
            EXPECT_DOUBLE_EQ(l1, -3.0);
            EXPECT_DOUBLE_EQ(l2, 12.0);
        }
        const Box2d d = t->domain();
        for (int i = 0; i <= 6; ++i) {
            const double u = d.u0() + (d.u1() - d.u0()) * i / 6.0;
            Pt3d p, q;
            t->evalCore(Pt2d(u, d.v1()), &q, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
            s->evalCore(Pt2d(u, 4.0), &p, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
            EXPECT_LT(len(q - Pt3d(p.x * c.f.x, p.y * c.f.y, p.z * c.f.z)), 1e-12);
        }
        What::deleteObj(g);
    }
    What::deleteObj(s);
}

// The NURBS form: a ruled surface between the two boundary ellipses, fitted
// on their own parameters within the tolerance asked.
TEST(TabCylSrfNurbs, RuledFormOnTheSurface)
{
    TabCylSrf* s = extrude(ellipse(), Vect3d(0, 0, 1), -1.0, 4.0);
    Status st = stFailure;
    double err = 0.0;
    CPntSrf* n = s->convToNurbs(1e-7, st, err, 0, 0, 0);
    ASSERT_NE(n, nullptr);
    What::initObj(n);
    EXPECT_TRUE(st == stOk || st == stFitTolerance) << st;
    const Box2d d = n->domain();
    for (int i = 0; i <= 12; ++i)
        for (int j = 0; j <= 4; ++j) {
            Pt3d p;
            n->evalCore(Pt2d(d.u0() + (d.u1() - d.u0()) * i / 12, d.v0() + (d.v1() - d.v0()) * j / 4), &p, nullptr,
                        nullptr, nullptr, nullptr, nullptr, nullptr);
            const double x = (p.x - 1) / 3.0, y = (p.y - 2) / 1.5;
            EXPECT_NEAR(x * x + y * y, 1.0, 1e-6);
            EXPECT_GE(p.z, -1.0 - 1e-12);
            EXPECT_LE(p.z, 4.0 + 1e-12);
        }
    What::deleteObj(n);
    What::deleteObj(s);
}

namespace {

void oldBoxes(kt::RecordingStream& rec) { kt::oldBoxes(rec, {clTabCylSrf, clCPntCv3d}); }

// The direction's three doubles followed by the tangent length.
std::size_t tanLenAt(const kt::RecordingStream& rec)
{
    const auto& e = rec.entries;
    for (std::size_t i = 0; i + 4 < e.size(); ++i)
        if (e[i].type == "uint" && e[i + 1].type == "double" && e[i + 2].type == "double" && e[i + 3].type == "double" &&
            e[i + 4].type == "float")
            return i + 4;
    return e.size();
}

// Below 0.6 the record ends with the direction.
void noTanLen(kt::RecordingStream& rec)
{
    oldBoxes(rec);
    const std::size_t at = tanLenAt(rec);
    ASSERT_LT(at, rec.entries.size());
    rec.entries.erase(rec.entries.begin() + static_cast<std::ptrdiff_t>(at));
}

void curveIdToSelf(kt::RecordingStream& rec)
{
    const std::size_t at = tanLenAt(rec);
    ASSERT_LT(at, rec.entries.size());
    rec.entries[at - 4].value = rec.entries[3].value;
}

using TabCylSrfArchive = kt::ArchiveTest;

CPntCv3d* bezier()
{
    Array<Pt3d> pts(4);
    pts[0] = Pt3d(0, 0, 0);
    pts[1] = Pt3d(1, 2, 0);
    pts[2] = Pt3d(3, -1, 0);
    pts[3] = Pt3d(4, 0, 0.5);
    return new CPntCv3d(pts);
}

}  // namespace

// Store, load, store gives the same bytes and the same points.
TEST(TabCylSrfStore, RoundTripIsByteIdentical)
{
    TabCylSrf* s = extrude(ellipse(), Vect3d(0.1, 0.2, 1), -1.0, 4.0);
    std::vector<Pt2d> uvs;
    for (int k = 0; k < 100; ++k) uvs.emplace_back(k2Pi * (k % 10) / 9.0, -1.0 + 5.0 * (k / 10) / 9.0);
    kt::expectStoreRoundTrip(*s, uvs);
    What::deleteObj(s);
}

// Both sides of the tangent length's version gate; a curve reference to
// the wrong class is refused.
TEST_F(TabCylSrfArchive, TangentLengthGateAndWrongClass)
{
    TabCylSrf* s = extrude(bezier(), Vect3d(0, 0, 1), 0.0, 2.0);
    struct Case {
        float version;
        void (*edit)(kt::RecordingStream&);
    } cases[] = {{0.55f, &noTanLen}, {0.65f, &oldBoxes}, {2.0f, nullptr}};
    for (const Case& c : cases) {
        Status st = stFailure;
        What* w = kt::storeEditLoad(s, c.version, c.edit, st);
        ASSERT_EQ(st, stOk) << c.version;
        TabCylSrf* l = TabCylSrf::cast(w);
        ASSERT_NE(l, nullptr);
        EXPECT_GT(l->minUTanLen(), 0.0);
        EXPECT_LE(l->minUTanLen(), s->minUTanLen() * (1 + 1e-6));
        Pt3d p, q;
        s->evalCore(Pt2d(0.3, 1.0), &p, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
        l->evalCore(Pt2d(0.3, 1.0), &q, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
        EXPECT_EQ(sqdist(p, q), 0.0);
        What::deleteObj(w);
    }
    Status st = stOk;
    EXPECT_EQ(kt::storeEditLoad(s, 2.0f, &curveIdToSelf, st), nullptr);
    EXPECT_EQ(st, stReadError);
    What::deleteObj(s);
}

namespace {

// A curve whose first and third derivatives are only estimates.
class EstimatedCurve : public CPntCv3d {
public:
    using CPntCv3d::CPntCv3d;
    void hasApproxDers(int* const flags) const override
    {
        flags[0] = 1;
        flags[1] = 0;
        flags[2] = 1;
    }
};

}  // namespace

// The surfaces' eleven estimate marks follow their curves'.
TEST(TabCylSrfShape, ApproximateDerivativeMarks)
{
    Array<Pt3d> pts(3);
    pts[0] = Pt3d(0, 0, 0);
    pts[1] = Pt3d(1, 1, 0);
    pts[2] = Pt3d(2, 0, 0);
    TabCylSrf* s = extrude(new EstimatedCurve(pts), Vect3d(0, 0, 1), 0, 1);
    int f[11];
    s->hasApproxDers(f);
    const int swept[11] = {0, 1, 0, 0, 0, 0, 1, 1, 0, 1, 1};
    for (int k = 0; k < 11; ++k) EXPECT_EQ(f[k], swept[k]) << k;
    What::deleteObj(s);

    EstimatedCurve* c1 = new EstimatedCurve(pts);
    What::initObj(c1);
    CPntCv3d* c2 = bezier();
    What::initObj(c2);
    RulSrf* r = new RulSrf(c1, c2);
    What::initObj(r);
    r->hasApproxDers(f);
    const int ruled[11] = {1, 0, 0, 0, 0, 1, 0, 1, 1, 0, 1};
    for (int k = 0; k < 11; ++k) EXPECT_EQ(f[k], ruled[k]) << k;
    What::deleteObj(r);
    What::deleteObj(c1);
    What::deleteObj(c2);
}
