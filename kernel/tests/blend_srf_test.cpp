// Blend surfaces: the circular blend against its closed form in both
// evaluation variants, the exact v derivative, offsets, the chamfer, the
// curvature-continuous quintic and its laws, the diagnostic print, the
// stored record in every file version, and the fillet curve read-back.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "containers/llist.h"
#include "kernel/base/event_version.h"
#include "kernel/base/kernel_output.h"
#include "kernel/base/loader.h"
#include "kernel/base/pt2d.h"
#include "kernel/base/pt3d.h"
#include "kernel/base/saver.h"
#include "kernel/base/transf3d.h"
#include "kernel/base/vect2d.h"
#include "kernel/base/what.h"
#include "kernel/construct/fillet_curves.h"
#include "kernel/curves/arc3d.h"
#include "kernel/curves/line2d.h"
#include "kernel/curves/line3d.h"
#include "kernel/derived/coons_srf.h"
#include "kernel/derived/cv_on_srf.h"
#include "kernel/derived/cyl_srf.h"
#include "kernel/surfaces/blend_srf.h"
#include "kernel/surfaces/plane_srf.h"
#include "store_round_trip.h"
#include "test_streams.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kL = 5.0;

Line3d* line(const Pt3d& a, const Pt3d& b)
{
    Line3d* l = new Line3d(a, b, 2.220446049250313e-12, 0.0);
    What::initObj(l);
    return l;
}

// Made with a given event version (variant 1 at 42 and below).
struct EventVersion {
    explicit EventVersion(int v)
    {
        GkEventVersion::enable(true);
        GkEventVersion::setCurr(v);
    }
    ~EventVersion() { GkEventVersion::enable(false); }
};

// The three curves of a blend between z = 0 and x = 0 along y: centre
// (2, t, 2), springs (2, t, 0) and (r2x, t, 2).
struct Curves {
    explicit Curves(double r2x = 0.0)
        : center(line(Pt3d(2, 0, 2), Pt3d(2, kL, 2))), s1(line(Pt3d(2, 0, 0), Pt3d(2, kL, 0))),
          s2(line(Pt3d(r2x, 0, 2), Pt3d(r2x, kL, 2)))
    {
    }
    ~Curves()
    {
        What::deleteObj(center);
        What::deleteObj(s1);
        What::deleteObj(s2);
    }
    BlendSrf* make(BlendType t, double offset = 0.0, int isConst = 1, double w = 0.5) const
    {
        BlendSrf* b = new BlendSrf(center, s1, s2, t, offset, isConst, w);
        What::initObj(b);
        return b;
    }
    Line3d *center, *s1, *s2;
};

// A plane patch in the world: P(u, v) = O + u U + v V.
PlaneSrf* plane(const Pt3d& o, const Vect3d& u, const Vect3d& v)
{
    PlaneSrf* p = new PlaneSrf(o, u, v);
    What::initObj(p);
    return p;
}

CvOnSrf* onPlane(const PlaneSrf& s, const Pt2d& a, const Pt2d& b)
{
    Line2d l(a, b, 2.220446049250313e-12, 0.0);
    CvOnSrf* c = new CvOnSrf(&l, &s);
    What::initObj(c);
    return c;
}

// Type 2 between the planes z = 0 (u along x, v along y) and x = 0 (u along
// z, v along y), springs as curves on them.
struct G2Blend {
    G2Blend()
    {
        pz = plane(Pt3d(0, 0, 0), Vect3d(1, 0, 0), Vect3d(0, 1, 0));
        px = plane(Pt3d(0, 0, 0), Vect3d(0, 0, 1), Vect3d(0, 1, 0));
        s1 = onPlane(*pz, Pt2d(2, 0), Pt2d(2, kL));
        s2 = onPlane(*px, Pt2d(2, 0), Pt2d(2, kL));
        center = line(Pt3d(2, 0, 2), Pt3d(2, kL, 2));
    }
    ~G2Blend() { release(); }
    // Lets the fixture's own uses go (the blends keep theirs).
    void release()
    {
        for (What* w : std::vector<What*>{s1, s2, center, pz, px})
            if (w) What::deleteObj(w);
        s1 = s2 = nullptr;
        center = nullptr;
        pz = px = nullptr;
    }
    BlendSrf* make(double w = 0.5) const
    {
        BlendSrf* b = new BlendSrf(center, s1, s2, btCurvCont, 0.0, 1, w);
        What::initObj(b);
        return b;
    }
    PlaneSrf *pz, *px;
    CvOnSrf *s1, *s2;
    Line3d* center;
};

Pt3d at(const ParamSrf& s, double u, double v)
{
    Pt3d P;
    EXPECT_EQ(s.eval(Pt2d(u, v), P), stOk);
    return P;
}

double dist(const Pt3d& a, const Pt3d& b) { return (a - b).norm(); }
Vect3d vec3(const Pt3d& p) { return Vect3d(p.x, p.y, p.z); }

}  // namespace

// Every point lies on the circle of radius 2 about the centre, the ends are
// the spring points, N = +-unit(P - C); both variants give the same points.
TEST(BlendSrfCircular, ClosedFormInBothVariants)
{
    Curves c;
    BlendSrf* v2 = c.make(btCircular);
    BlendSrf* v1 = nullptr;
    {
        EventVersion ev(40);
        v1 = c.make(btCircular);
    }
    EXPECT_EQ(v1->flags() & BlendSrf::flVariant2, 0);
    EXPECT_NE(v2->flags() & BlendSrf::flVariant2, 0);
    for (const BlendSrf* b : {v1, v2}) {
        EXPECT_TRUE(b->invariant());
        for (int i = 0; i <= 10; ++i)
            for (int j = 0; j <= 10; ++j) {
                const double u = i / 10.0, v = j / 10.0;
                Pt3d P;
                Vers3d N;
                ASSERT_EQ(b->eval(Pt2d(u, v), P, N), stOk);
                EXPECT_NEAR((P.x - 2) * (P.x - 2) + (P.z - 2) * (P.z - 2), 4.0, 1e-12);
                EXPECT_NEAR(P.y, v * kL, 1e-12);
                const Vect3d r = (P - Pt3d(2, v * kL, 2)) / 2.0;
                EXPECT_NEAR(std::fabs(dot(r, N)), 1.0, 1e-12);
                EXPECT_LT(dist(P, at(*v1, u, v)), 1e-12);
            }
        EXPECT_LT(dist(at(*b, 0, 0.3), Pt3d(2, 0.3 * kL, 0)), 1e-12);
        EXPECT_LT(dist(at(*b, 1, 0.3), Pt3d(0, 0.3 * kL, 2)), 1e-12);
    }
    What::deleteObj(v1);
    What::deleteObj(v2);
}

// With radii 2 and 3 the exact Sv of variant 2 and its Su (with the radius
// change) agree with central differences of the points; Suu too.
TEST(BlendSrfCircular, Variant2DerivativesMatchDifferences)
{
    // A centre curve that moves, so that Sv has all its terms.
    Line3d* center = line(Pt3d(2, 0, 2), Pt3d(2.5, kL, 2.3));
    Line3d* s1 = line(Pt3d(2, 0, 0), Pt3d(2, kL, 0));
    Line3d* s2 = line(Pt3d(-1, 0, 2), Pt3d(-0.5, kL, 2.5));
    BlendSrf* b = new BlendSrf(center, s1, s2, btCircular, 0.0, 0, 0.5);
    What::initObj(b);
    const double h = 1e-5;
    for (double u : {0.0, 0.3, 0.8})
        for (double v : {0.2, 0.6}) {
            Pt3d P;
            Vers3d N;
            Vect3d su, sv, suu, svv, suv;
            ASSERT_EQ(b->eval(Pt2d(u, v), P, N, su, sv, suu, svv, suv), stOk);
            const Vect3d nu = (at(*b, u + h, v) - at(*b, u - h, v)) / (2 * h);
            const Vect3d nv = (at(*b, u, v + h) - at(*b, u, v - h)) / (2 * h);
            const double hh = 1e-4;
            const Vect3d nuu = (vec3(at(*b, u + hh, v)) - vec3(P) * 2.0 + vec3(at(*b, u - hh, v))) / (hh * hh);
            EXPECT_LT((su - nu).norm(), 1e-7) << u << " " << v;
            EXPECT_LT((sv - nv).norm(), 1e-7) << u << " " << v;
            EXPECT_LT((suu - nuu).norm(), 1e-3) << u << " " << v;
            EXPECT_NEAR(std::fabs(dot(N, su)), 0.0, 1e-9);
            EXPECT_NEAR(std::fabs(dot(N, sv)), 0.0, 1e-9);
        }
    for (What* w : std::vector<What*>{b, center, s1, s2}) What::deleteObj(w);
}

// An offset moves u = 0 and u = 1 radially by the offset in both variants.
TEST(BlendSrfCircular, OffsetMovesRadially)
{
    Curves c;
    for (int ver : {40, 100}) {
        BlendSrf* b = nullptr;
        {
            EventVersion ev(ver);
            b = c.make(btCircular, 0.5, 1);
        }
        EXPECT_TRUE(b->invariant());
        for (double v : {0.0, 0.5, 1.0})
            for (double u : {0.0, 0.5, 1.0}) {
                const Pt3d P = at(*b, u, v);
                const double r = std::hypot(P.x - 2, P.z - 2);
                EXPECT_NEAR(std::fabs(r - 2.0), 0.5, 1e-12) << ver;
            }
        const Pt3d P0 = at(*b, 0, 0.5);
        EXPECT_NEAR(P0.x, 2.0, 1e-12);
        What::deleteObj(b);
    }
}

// Chamfer: straight cross-sections, Suu = 0, Suv independent of u.
TEST(BlendSrfChamfer, RuledCrossSection)
{
    Arc3d* a1 = new Arc3d(Pt3d(0, 0, 0), 3.0, Vers3d(1, 0, 0), Vers3d(0, 1, 0), 0.0, 1.5, 0.0);
    Arc3d* a2 = new Arc3d(Pt3d(0, 0, 1), 2.0, Vers3d(1, 0, 0), Vers3d(0, 1, 0), 0.0, 1.5, 0.0);
    What::initObj(a1);
    What::initObj(a2);
    Line3d* center = line(Pt3d(0, 0, 0), Pt3d(0, 0, 1));
    BlendSrf* b = new BlendSrf(center, a1, a2, btChamfer, 0.0, 0, 0.5);
    What::initObj(b);
    EXPECT_EQ(b->isRuledU(0, nullptr), 1);
    for (double v : {0.0, 0.4, 1.0}) {
        Vect3d ref;
        for (double u : {0.0, 0.25, 0.7, 1.0}) {
            Pt3d P;
            Vers3d N;
            Vect3d su, sv, suu, svv, suv;
            ASSERT_EQ(b->eval(Pt2d(u, v), P, N, su, sv, suu, svv, suv), stOk);
            EXPECT_EQ(suu.sqnorm(), 0.0);
            if (u == 0.0) ref = suv;
            EXPECT_LT((suv - ref).norm(), 1e-12);
            const Pt3d P1 = at(*b, 0, v), P2 = at(*b, 1, v);
            EXPECT_LT(dist(P, P1 + (P2 - P1) * u), 1e-12);
        }
    }
    for (What* w : std::vector<What*>{b, center, a1, a2}) What::deleteObj(w);
}

// Between two planes the quintic has zero end curvature; weight 0.5 with a
// right angle gives end tangents of length pi rho / 2; u = 0.5 is the
// "G2 pt " point of the data check; variant-1 flags evaluate the same.
TEST(BlendSrfG2, QuinticBetweenPlanes)
{
    G2Blend g;
    BlendSrf* b = g.make();
    EXPECT_NE(b->flags() & BlendSrf::flPlanar1, 0);
    EXPECT_NE(b->flags() & BlendSrf::flPlanar2, 0);
    BlendSrf* v1 = nullptr;
    {
        EventVersion ev(40);
        v1 = g.make();
    }
    for (double v : {0.0, 0.3, 1.0}) {
        Pt3d P;
        Vers3d N;
        Vect3d su, sv, suu, svv, suv;
        ASSERT_EQ(b->eval(Pt2d(0, v), P, N, su, sv, suu, svv, suv), stOk);
        EXPECT_LT(dist(P, Pt3d(2, v * kL, 0)), 1e-12);
        EXPECT_NEAR(su.norm(), kPi, 1e-12);
        EXPECT_LT((su - Vect3d(-kPi, 0, 0)).norm(), 1e-12);
        EXPECT_LT(suu.norm(), 1e-12);
        ASSERT_EQ(b->eval(Pt2d(1, v), P, N, su, sv, suu, svv, suv), stOk);
        EXPECT_LT(dist(P, Pt3d(0, v * kL, 2)), 1e-12);
        EXPECT_LT((su - Vect3d(0, 0, kPi)).norm(), 1e-12);
        EXPECT_LT(suu.norm(), 1e-12);
        for (double u : {0.2, 0.5, 0.9}) EXPECT_LT(dist(at(*b, u, v), at(*v1, u, v)), 1e-15);
    }
    // The data check goes to the sink only when one is set.
    EXPECT_FALSE(gkOutputOn());
    std::ostringstream os;
    os.precision(17);
    gkSetOutput(&os);
    b->print_g2(Pt2d(0.5, 0.4));
    gkSetOutput(nullptr);
    const std::string text = os.str();
    const size_t k = text.find("G2 pt ");
    ASSERT_NE(k, std::string::npos);
    EXPECT_EQ(text.find("G2 v !"), 0u);
    std::istringstream in(text.substr(k + 6));
    double x, y, z;
    in >> x >> y >> z;
    EXPECT_LT(dist(Pt3d(x, y, z), at(*b, 0.5, 0.4)), 1e-9);
    // The cross-section curve's middle is that point too.
    ParamCv3d* cs = b->creaIsopCv(1, 0.4);
    ASSERT_NE(cs, nullptr);
    Pt3d m;
    cs->evalCore((cs->t0() + cs->t1()) / 2, &m, nullptr, nullptr);
    EXPECT_LT(dist(m, Pt3d(x, y, z)), 1e-9);
    What::delIfUnusd(cs);
    What::deleteObj(b);
    What::deleteObj(v1);
}

// setLaw(0, 0, &x) fixes the value x with zero slope at v = 0; the
// curvature the blend matches there becomes x. Other types: no law,
// baseG2Kurv 20017.
TEST(BlendSrfG2, LawsAndCurvatureQuery)
{
    G2Blend g;
    BlendSrf* b = g.make();
    double k1 = 7, k2 = 7;
    Vers3d N1, N2;
    ASSERT_EQ(b->baseG2Kurv(Pt2d(0, 0), k1, k2, N1, N2), stOk);
    EXPECT_EQ(k1, 0.0);
    EXPECT_NEAR(std::fabs(N1.z), 1.0, 1e-15);
    const double x = 0.25;
    ASSERT_EQ(b->setLaw(0, 0, &x), stOk);
    ASSERT_NE(b->law(0), nullptr);
    Pt2d p;
    Vect2d d;
    b->law(0)->evalCore(b->law(0)->t0(), &p, &d, nullptr);
    EXPECT_NEAR(p.y, x, 1e-14);
    EXPECT_NEAR(d.y, 0.0, 1e-12);
    ASSERT_EQ(b->baseG2Kurv(Pt2d(0, 0), k1, k2, N1, N2), stOk);
    EXPECT_NEAR(k1, x, 1e-12);
    // The law enters the cross-section's second derivative at u = 0.
    Pt3d P;
    Vers3d N;
    Vect3d su, sv, suu, svv, suv;
    ASSERT_EQ(b->eval(Pt2d(0, 0), P, N, su, sv, suu, svv, suv), stOk);
    EXPECT_NEAR(suu.norm(), x * kPi * kPi, 1e-9);
    // Copies of the laws; an end other than 0 and 1 removes the law.
    ParamCv2d* laws[2];
    b->getLaws(laws);
    ASSERT_NE(laws[0], nullptr);
    EXPECT_EQ(laws[1], nullptr);
    What::delIfUnusd(laws[0]);
    EXPECT_EQ(b->setLaw(0, 2, nullptr), stOk);
    EXPECT_EQ(b->law(0), nullptr);

    Curves c;
    BlendSrf* circ = c.make(btCircular);
    EXPECT_EQ(circ->baseG2Kurv(Pt2d(0, 0), k1, k2, N1, N2), stNoConvergence);
    EXPECT_EQ(circ->setLaw(0, 0, &x), stOk);
    EXPECT_EQ(circ->law(0), nullptr);
    What::deleteObj(circ);
    What::deleteObj(b);
}

// Store, load, store is byte-identical, keeps the shared centre curve and
// the laws (only law 2 present: one law object, flag bit 3).
TEST(BlendSrfStore, RoundTripKeepsSharingAndLaws)
{
    G2Blend g;
    BlendSrf* a = g.make(0.4);
    BlendSrf* b = g.make(0.6);
    const double x = -0.1;
    ASSERT_EQ(a->setLaw(1, 1, &x), stOk);
    // The archive keeps use counts: the blends are the curves' only users.
    g.release();
    kt::BinaryStream s1;
    Status st = stOk;
    std::vector<What*> out = kt::roundTrip(s1, {a, b}, st);
    ASSERT_EQ(st, stOk);
    ASSERT_EQ(out.size(), 2u);
    BlendSrf* la = BlendSrf::cast(out[0]);
    BlendSrf* lb = BlendSrf::cast(out[1]);
    ASSERT_TRUE(la && lb);
    EXPECT_TRUE(la->invariant());
    EXPECT_EQ(la->centerCurve(0, 0), lb->centerCurve(0, 0));
    EXPECT_EQ(la->law(0), nullptr);
    ASSERT_NE(la->law(1), nullptr);
    EXPECT_EQ(la->flags(), a->flags());
    EXPECT_FLOAT_EQ(static_cast<float>(la->weight()), 0.4f);
    for (double u : {0.0, 0.3, 1.0}) EXPECT_EQ(dist(at(*a, u, 0.7), at(*la, u, 0.7)), 0.0);
    kt::BinaryStream s2;
    std::vector<What*> again = kt::roundTrip(s2, {la, lb}, st);
    ASSERT_EQ(st, stOk);
    EXPECT_EQ(s1.bytes, s2.bytes);
    for (What* w : out) What::deleteObj(w);
    for (What* w : again) What::deleteObj(w);
    What::deleteObj(a);
    What::deleteObj(b);
}

// The record body in each file version: below 0.2 no offset; below 2.0 the
// old double selects the chamfer and the weight is 0.5; exactly 3.0 the
// laws follow two chars whatever the flags say; a damaged type, a short
// record or a missing char answer 5004.
TEST(BlendSrfStore, FileVersionBranches)
{
    struct Case {
        float vers;
        std::vector<std::pair<const char*, double>> body;  // after the tangent lengths and ids
        Status st;
        BlendType type;
        double weight, offset;
        int flags;
    } cases[] = {
        {0.1f, {{"double", 0.0}, {"int", 1}}, stOk, btChamfer, 0.5, 0.0, 1},
        {0.1f, {{"double", 2.0}, {"int", 1}}, stOk, btCircular, 0.5, 0.0, 1},
        {1.5f, {{"double", 0.0}, {"double", 0.25}, {"int", 0}}, stOk, btChamfer, 0.5, 0.25, 0},
        {1.5f, {{"double", 3.0}, {"double", 0.25}, {"int", 1}}, stOk, btCircular, 0.5, 0.25, 1},
        {2.0f, {{"float", 0.3}, {"double", 0.0}, {"int", 2}, {"int", 2 | 4 | 8}}, stReadError, btCurvCont, 0.3, 0.0,
         2},  // the law bits announce laws the record lacks
        {2.0f, {{"float", 0.3}, {"double", 0.0}, {"int", 2}, {"int", 2}}, stOk, btCurvCont, 0.3, 0.0, 2},
        {3.0f, {{"float", 0.3}, {"double", 0.0}, {"int", 2}, {"int", 12}, {"char", 0}, {"char", 0}}, stOk,
         btCurvCont, 0.3, 0.0, 0},
        {3.0f, {{"float", 0.3}, {"double", 0.0}, {"int", 2}, {"int", 0}, {"char", 0}}, stReadError, btCurvCont,
         0.3, 0.0, 0},
        {2.0f, {{"float", 0.3}, {"double", 0.0}, {"int", 9}, {"int", 0}}, stReadError, btCircular, 0, 0, 0},
        {2.0f, {{"float", 0.3}, {"double", 0.0}}, stReadError, btCircular, 0, 0, 0},
    };
    Curves c;
    for (const Case& k : cases) {
        kt::RecordingStream rec;
        rec.put(1.5f);
        rec.put(2.5f);
        for (unsigned int id : {11u, 12u, 13u}) rec.put(id);
        for (const auto& [type, v] : k.body) {
            const std::string t = type;
            if (t == "double") rec.put(v);
            else if (t == "float") rec.put(static_cast<float>(v));
            else if (t == "int") rec.put(static_cast<int>(v));
            else rec.put(static_cast<char>(v));
        }
        rec.rewind();
        BlendSrf* b = c.make(btCircular);
        Status st = stOk;
        LoaderP loader(&rec, st);
        LList<unsigned int> ids;
        st = b->readBody(loader.LoaderPtr(), k.vers, ids);
        EXPECT_EQ(st, k.st) << k.vers;
        if (st == stOk) {
            EXPECT_EQ(b->bType(), k.type) << k.vers;
            EXPECT_FLOAT_EQ(static_cast<float>(b->weight()), static_cast<float>(k.weight));
            EXPECT_EQ(b->offset(), k.offset);
            EXPECT_EQ(b->flags(), k.flags);
            EXPECT_EQ(b->minUTanLen(), 1.5);
            ASSERT_EQ(ids.len, 3);
            EXPECT_EQ(ids.head->elem, 11u);
        }
        What::deleteObj(b);
    }
}

// A stored id that names something other than a 3D curve is refused.
TEST(BlendSrfStore, UpdateChecksTheCurveClass)
{
    Curves c;
    BlendSrf* b = c.make(btCircular);
    PlaneSrf* p = plane(Pt3d(0, 0, 0), Vect3d(1, 0, 0), Vect3d(0, 1, 0));
    kt::RecordingStream rec;
    Status st = stOk;
    LoaderP loader(&rec, st);
    loader.oldNewAdd(5, c.center);
    loader.oldNewAdd(6, p);
    LList<unsigned int> ids;
    for (unsigned int id : {0u, 5u, 6u, 5u}) ids.append(id);
    EXPECT_EQ(b->update(loader.LoaderPtr(), ids), stReadError);
    // The loader's table holds a use of each object it was given.
    What::deleteObj(c.center);
    What::deleteObj(p);
    What::deleteObj(b);
    What::deleteObj(p);
}

// Scaling doubles the offset and the tangent lengths; a mirror flips the
// offset.
TEST(BlendSrfTransform, ScaleAndMirror)
{
    Curves c;
    BlendSrf* b = c.make(btCircular, 0.5, 1);
    const double lu = b->minUTanLen(), lv = b->minVTanLen();
    EXPECT_EQ(b->scale(2.0), stOk);
    EXPECT_EQ(b->offset(), 1.0);
    EXPECT_NEAR(b->minUTanLen(), 2 * lu, 1e-6 * lu);
    EXPECT_NEAR(b->minVTanLen(), 2 * lv, 1e-6 * lv);
    const Transf3d mirror(Vect3d(-1, 0, 0), Vect3d(0, 1, 0), Vect3d(0, 0, 1), Pt3d(0, 0, 0));
    b->transf(mirror);
    EXPECT_EQ(b->offset(), -1.0);
    What::deleteObj(b);
}

// The fillet curves of a blend, of a cylinder and (refused) of a plane.
TEST(FilletCurves, BlendCylinderPlane)
{
    Curves c;
    BlendSrf* b = c.make(btCircular, 0.0, 1, 0.5);
    ParamCv3d *ce = nullptr, *s1 = nullptr, *s2 = nullptr;
    BlendType t = btChamfer;
    double w = 0.0;
    ASSERT_EQ(gkFilletGetCurves(*b, ce, s1, s2, t, w), stOk);
    EXPECT_EQ(t, btCircular);
    EXPECT_EQ(w, 0.5);
    Pt3d p;
    s2->evalCore(s2->t1(), &p, nullptr, nullptr);
    EXPECT_LT(dist(p, Pt3d(0, kL, 2)), 1e-12);
    ce->evalCore(ce->t0(), &p, nullptr, nullptr);
    EXPECT_LT(dist(p, Pt3d(2, 0, 2)), 1e-12);
    for (ParamCv3d* x : {ce, s1, s2}) What::delIfUnusd(x);

    CylSrf* cyl = new CylSrf(new Arc3d(Pt3d(1, 1, 0), 2.0, Vers3d(1, 0, 0), Vers3d(0, 1, 0), 0.0, kPi / 2, 0.0), 0.0,
                             3.0, 0);
    What::initObj(cyl);
    ASSERT_EQ(gkFilletGetCurves(*cyl, ce, s1, s2, t, w), stOk);
    EXPECT_EQ(t, btCircular);
    EXPECT_EQ(w, 1.0);
    EXPECT_TRUE(ce->isLine());
    EXPECT_TRUE(s1->isLine());
    Pt3d a, e;
    ce->evalCore(ce->t0(), &a, nullptr, nullptr);
    ce->evalCore(ce->t1(), &e, nullptr, nullptr);
    EXPECT_NEAR(std::hypot(a.x - 1, a.y - 1), 0.0, 1e-12);
    EXPECT_NEAR(std::fabs(e.z - a.z), 3.0, 1e-12);
    s1->evalCore(s1->t0(), &a, nullptr, nullptr);
    s2->evalCore(s2->t0(), &e, nullptr, nullptr);
    EXPECT_NEAR(std::hypot(a.x - 1, a.y - 1), 2.0, 1e-12);
    EXPECT_LT(dist(Pt3d(a.x, a.y, 0), Pt3d(3, 1, 0)), 1e-12);
    EXPECT_LT(dist(Pt3d(e.x, e.y, 0), Pt3d(1, 3, 0)), 1e-12);
    for (ParamCv3d* x : {ce, s1, s2}) What::delIfUnusd(x);

    PlaneSrf* pl = plane(Pt3d(0, 0, 0), Vect3d(1, 0, 0), Vect3d(0, 1, 0));
    ParamCv3d* keep = reinterpret_cast<ParamCv3d*>(&w);
    ce = s1 = s2 = keep;
    t = btChamfer;
    w = 9.0;
    EXPECT_EQ(gkFilletGetCurves(*pl, ce, s1, s2, t, w), stOutOfRange);
    EXPECT_EQ(ce, keep);
    EXPECT_EQ(s2, keep);
    EXPECT_EQ(t, btChamfer);
    EXPECT_EQ(w, 9.0);
    What::deleteObj(pl);
    What::deleteObj(cyl);
    What::deleteObj(b);
}

// Higher derivatives: the chamfer's from its spring curves agree with
// evalCore and with differences; the circular blend's pure u derivatives of
// order 3 and 4 follow the arc (Suuu = -theta^2 Su for a constant radius).
TEST(BlendSrfEval, PointDerivatives)
{
    Arc3d* a1 = new Arc3d(Pt3d(0, 0, 0), 3.0, Vers3d(1, 0, 0), Vers3d(0, 1, 0), 0.0, 1.5, 0.0);
    Arc3d* a2 = new Arc3d(Pt3d(0, 0, 1), 2.0, Vers3d(1, 0, 0), Vers3d(0, 1, 0), 0.0, 1.5, 0.0);
    What::initObj(a1);
    What::initObj(a2);
    Line3d* center = line(Pt3d(0, 0, 0), Pt3d(0, 0, 1));
    BlendSrf* ch = new BlendSrf(center, a1, a2, btChamfer, 0.0, 0, 0.5);
    What::initObj(ch);
    for (double u : {0.0, 0.4})
        for (double v : {0.2, 0.9}) {
            Pt3d P, Q;
            Vect3d d1[2], d2[3], d3[4], d4[5];
            ASSERT_EQ(ch->evalPtDers(Pt2d(u, v), P, d1, d2, d3, d4), stOk);
            Vers3d N;
            Vect3d su, sv, suu, svv, suv;
            ASSERT_EQ(ch->eval(Pt2d(u, v), Q, N, su, sv, suu, svv, suv), stOk);
            EXPECT_LT(dist(P, Q), 1e-14);
            EXPECT_LT((d1[0] - su).norm(), 1e-13);
            EXPECT_LT((d1[1] - sv).norm(), 1e-13);
            EXPECT_LT((d2[1] - suv).norm(), 1e-13);
            EXPECT_LT((d2[2] - svv).norm(), 1e-13);
            EXPECT_EQ(d3[0].sqnorm(), 0.0);
            const double h = 1e-4;
            Pt3d Pa, Pb;
            Vect3d e1[2], e2[3], f1[2], f2[3];
            ch->evalPtDers(Pt2d(u, v + h), Pa, e1, e2, nullptr, nullptr);
            ch->evalPtDers(Pt2d(u, v - h), Pb, f1, f2, nullptr, nullptr);
            EXPECT_LT((d3[3] - (e2[2] - f2[2]) / (2 * h)).norm(), 1e-6);
            EXPECT_LT((d3[2] - (e2[1] - f2[1]) / (2 * h)).norm(), 1e-6);
        }
    Curves c;
    BlendSrf* circ = c.make(btCircular);
    for (double u : {0.1, 0.6}) {
        Pt3d P;
        Vect3d d1[2], d2[3], d3[4], d4[5];
        ASSERT_EQ(circ->evalPtDers(Pt2d(u, 0.5), P, d1, d2, d3, d4), stOk);
        const double th = kPi / 2;
        EXPECT_LT((d3[0] + d1[0] * (th * th)).norm(), 1e-9);
        EXPECT_LT((d4[0] + d2[0] * (th * th)).norm(), 1e-6);
    }
    for (What* w : std::vector<What*>{ch, circ, center, a1, a2}) What::deleteObj(w);
}

// A law that cannot be rebuilt (here the springs are no curves on surfaces)
// stays as it was and the failure is returned.
TEST(BlendSrfG2, FailedLawKeepsThePrevious)
{
    Curves c;
    BlendSrf* b = c.make(btCurvCont);
    G2Blend g;
    BlendSrf* src = g.make();
    const double x = 0.5;
    ASSERT_EQ(src->setLaw(0, 0, &x), stOk);
    ParamCv2d* laws[2];
    src->getLaws(laws);
    b->setLaws(laws);
    const ParamCv2d* before = b->law(0);
    ASSERT_NE(before, nullptr);
    EXPECT_NE(b->setLaw(0, 1, &x), stOk);
    EXPECT_EQ(b->law(0), before);
    What::deleteObj(src);
    What::deleteObj(b);
}

// Every truncation of a stored blend (with a law) or Coons patch fails to
// load without crashing or leaking, or (cut only in the archive's closing
// bytes) loads a valid object.
TEST(BlendSrfStore, TruncatedRecordsFailCleanly)
{
    auto stored = [](What* a) {
        kt::BinaryStream s;
        Status st = stOk;
        std::vector<What*> out = kt::roundTrip(s, {a}, st);
        EXPECT_EQ(st, stOk);
        for (What* w : out) What::deleteObj(w);
        What::deleteObj(a);
        return s.bytes;
    };
    std::vector<std::vector<unsigned char>> records;
    {
        G2Blend g;
        BlendSrf* a = g.make(0.4);
        const double x = 0.2;
        EXPECT_EQ(a->setLaw(0, 0, &x), stOk);
        g.release();
        records.push_back(stored(a));
    }
    {
        PlaneSrf* pl = plane(Pt3d(0, 0, 0), Vect3d(1, 0, 0), Vect3d(0, 1, 0));
        Line2d l0(Pt2d(0, 0), Pt2d(0, 2), 2.220446049250313e-12, 0.0);
        Line3d* s1 = line(Pt3d(2, 0, 0), Pt3d(2, 2, 0));
        Line3d* s2 = line(Pt3d(0, 0, 0), Pt3d(2, 0, 0));
        Line3d* s3 = line(Pt3d(0, 2, 0), Pt3d(2, 2, 0));
        CoonsSrf* c = new CoonsSrf(pl, &l0, s1, s2, s3, 1);
        What::initObj(c);
        for (What* w : std::vector<What*>{pl, s1, s2, s3}) What::deleteObj(w);
        records.push_back(stored(c));
    }
    for (const std::vector<unsigned char>& full : records)
        for (size_t n = 0; n + 1 < full.size(); n += 3) {
            kt::BinaryStream t;
            t.bytes.assign(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(n));
            Status st = stOk;
            LoaderP loader(&t, st);
            st = loader.startLoad();
            What* w = nullptr;
            if (st == stOk) w = readObject(loader.LoaderPtr(), st);
            if (st != stOk) continue;
            What::initObj(w);
            st = loader.endLoad();
            if (st == stOk) {
                EXPECT_GT(n, full.size() - 8) << n;
                EXPECT_TRUE(w->invariant()) << n;
            }
            What::deleteObj(w);
        }
}

// The planning estimate of a circular blend: the quarter circle across
// (angle pi/2, length pi rho), the straight length along; the box holds
// every point of the blend, also with a trimmed v range.
namespace {
struct BlendProbe : BlendSrf {
    using BlendSrf::BlendSrf;
    using BlendSrf::apprLenAng;
};
}  // namespace

TEST(BlendSrfCircular, EstimateAndBox)
{
    Curves c;
    BlendProbe* b = new BlendProbe(c.center, c.s1, c.s2, btCircular, 0.0, 1, 0.5);
    What::initObj(b);
    double lu = 0, lv = 0, au = 0, av = 0;
    b->apprLenAng(lu, lv, au, av);
    EXPECT_NEAR(au, kPi / 2, 1e-12);
    EXPECT_NEAR(lu, kPi, 1e-12);
    EXPECT_NEAR(lv, kL, 1e-12);
    EXPECT_NEAR(av, 0.0, 1e-12);
    for (int pass = 0; pass < 2; ++pass) {
        const Box3d box = b->bBox();
        const Box2d d = b->domain();
        for (int i = 0; i <= 10; ++i)
            for (int j = 0; j <= 10; ++j) {
                const Pt3d P = at(*b, d.u0() + (d.u1() - d.u0()) * i / 10.0, d.v0() + (d.v1() - d.v0()) * j / 10.0);
                EXPECT_GE(P.x, box.x0());
                EXPECT_LE(P.x, box.x1());
                EXPECT_GE(P.y, box.y0());
                EXPECT_LE(P.y, box.y1());
                EXPECT_GE(P.z, box.z0());
                EXPECT_LE(P.z, box.z1());
            }
        if (pass == 0) {
            ASSERT_EQ(b->trimOrExt(Box2d(0.0, 1.0, 0.2, 0.6), 0), stOk);
            EXPECT_LT(b->bBox().y1(), 0.6 * kL + 1e-6);
        }
    }
    What::deleteObj(b);
}
