// Two-rail surfaces: sections carried along parallel and spreading rails
// against closed forms, blended end sections, rails that meet, iso curves
// and edges, scaling and persistence.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <functional>
#include <vector>

#include "kernel/base/gk_init.h"
#include "kernel/base/loader.h"
#include "kernel/base/pt2d.h"
#include "kernel/base/pt3d.h"
#include "kernel/base/saver.h"
#include "kernel/base/transf3d.h"
#include "kernel/curves/arc3d.h"
#include "kernel/curves/line2d.h"
#include "kernel/curves/line3d.h"
#include "kernel/base/plane_data.h"
#include "kernel/nurbs/cpnt_cv3d.h"
#include "containers/array.h"
#include "containers/list.h"
#include "kernel/derived/cv2d_from3d.h"
#include "kernel/derived/cv_proj_on_pln.h"
#include "kernel/surfaces/bi_driven_srf.h"
#include "cv_on_srf_fixtures.h"
#include "store_round_trip.h"
#include "test_streams.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

double len(const Vect3d& v) { return std::sqrt(v.sqnorm()); }

using dt::held;

// Curves of a two-rail surface, released together.
struct Rails {
    Line3d* r1 = nullptr;
    Line3d* r2 = nullptr;
    Arc3d* s1 = nullptr;
    Arc3d* s2 = nullptr;
    ~Rails()
    {
        for (ParamCv3d* c : std::initializer_list<ParamCv3d*>{r1, r2, s1, s2})
            if (c) What::deleteObj(c);
    }
};

// Rail 1 along z from the origin to (0, 0, 20); rail 2 from (10, 0, 0) to
// end2; the start section a half circle between the rails' starts, bulging
// towards +y; the end section (at z = 20) a flatter arc.
void makeRails(Rails& r, const Pt3d& end2)
{
    r.r1 = held(new Line3d(Pt3d(0, 0, 0), Pt3d(0, 0, 20), 0.0, 0.0));
    r.r2 = held(new Line3d(Pt3d(10, 0, 0), end2, 0.0, 0.0));
    r.s1 = held(new Arc3d(Pt3d(5, 0, 0), 5.0, Vers3d::WorldX(), Vers3d::WorldY(), 0.0, kPi, 0.0));
    r.s2 = held(new Arc3d(Pt3d(5, -5, 20), 5.0 * std::sqrt(2.0), Vers3d::WorldX(), Vers3d::WorldY(), kPi / 4,
                          3 * kPi / 4, 0.0));
}

Pt3d section(const ParamCv3d& c, double u)
{
    Pt3d p;
    c.eval(c.t0() + u * (c.t1() - c.t0()), p);
    return p;
}

} // namespace

// Parallel rails: every section is the start section moved along the
// rails. Rails spreading from 10 to 20: the section grows with the distance
// about the first rail's point (twice the size at v = 1). Points and the
// numeric first derivatives against the closed form.
TEST(BiDrivenSrfEval, SectionsFollowTheRails)
{
    for (int spread = 0; spread < 2; ++spread) {
        Rails r;
        makeRails(r, spread ? Pt3d(20, 0, 20) : Pt3d(10, 0, 20));
        BiDrivenSrf* s = held(new BiDrivenSrf(r.r1, r.r2, r.s1));
        ASSERT_TRUE(s->invariant());
        EXPECT_EQ(s->domain().u1(), 1.0);
        auto want = [&](double u, double v) {
            const double k = spread ? 1.0 + v : 1.0;
            const Pt3d S = section(*r.s1, u);
            return Pt3d(k * S.x, k * S.y, 20.0 * v + k * S.z);
        };
        for (double u : {0.0, 0.25, 0.6, 1.0})
            for (double v : {0.0, 0.3, 0.5, 1.0}) {
                Pt3d P;
                ASSERT_EQ(s->eval(Pt2d(u, v), P), stOk);
                EXPECT_LT(len(P - want(u, v)), 1e-12) << spread << " " << u << " " << v;
                // Twice at the same place: the kept section point and frame.
                Pt3d Q;
                ASSERT_EQ(s->eval(Pt2d(u, v), Q), stOk);
                EXPECT_EQ(len(Q - P), 0.0);
            }
        const Pt2d uv(0.4, 0.55);
        Pt3d P;
        Vers3d N;
        Vect3d su, sv;
        ASSERT_EQ(s->eval(uv, P, N, su, sv), stOk);
        const double h = 1e-6;
        const Vect3d esu = (want(uv.x + h, uv.y) - want(uv.x - h, uv.y)) * (0.5 / h);
        const Vect3d esv = (want(uv.x, uv.y + h) - want(uv.x, uv.y - h)) * (0.5 / h);
        EXPECT_LT(len(su - esu), 1e-5 * len(esu));
        EXPECT_LT(len(sv - esv), 1e-5 * len(esv));
        EXPECT_LT(std::fabs(dot(N, esu)), 1e-6 * len(esu));
        int flags[11];
        s->hasApproxDers(flags);
        for (int f : flags) EXPECT_EQ(f, 1);
        What::deleteObj(s);
    }
}

// An end section blended with weights: alpha = c / (c + e) with
// c = (1 - v) w0 / (w0 + w1), e = v w1 / (w0 + w1); a blend type other than
// 0 cannot be evaluated.
TEST(BiDrivenSrfEval, EndSectionBlendsByWeights)
{
    Rails r;
    makeRails(r, Pt3d(10, 0, 20));
    struct Case {
        double w0, w1, v, alpha;
    } cases[] = {{1, 1, 0.3, 0.7}, {1, 1, 0.8, 0.2}, {3, 1, 0.5, 0.75}, {1, 3, 0.5, 0.25}, {2, 5, 0.0, 1.0},
                 {2, 5, 1.0, 0.0}};
    for (const Case& c : cases) {
        const double w[2] = {c.w0, c.w1};
        BiDrivenSrf* s = held(new BiDrivenSrf(r.r1, r.r2, r.s1, r.s2, w, 0));
        ASSERT_TRUE(s->invariant());
        for (double u : {0.0, 0.35, 1.0}) {
            const Pt3d A = section(*r.s1, u), B = section(*r.s2, u);
            const Pt3d want(c.alpha * A.x + (1 - c.alpha) * B.x, c.alpha * A.y + (1 - c.alpha) * B.y,
                            c.alpha * A.z + (1 - c.alpha) * (B.z - 20.0) + 20.0 * c.v);
            Pt3d P;
            ASSERT_EQ(s->eval(Pt2d(u, c.v), P), stOk);
            EXPECT_LT(len(P - want), 1e-12) << c.w0 << " " << c.w1 << " " << c.v << " " << u;
        }
        What::deleteObj(s);
    }
    const double w[2] = {1, 1};
    BiDrivenSrf* odd = held(new BiDrivenSrf(r.r1, r.r2, r.s1, r.s2, w, 1));
    Pt3d P;
    EXPECT_EQ(odd->eval(Pt2d(0.5, 0.5), P), stFailure);
    What::deleteObj(odd);
}

// Rails that meet: at the common point every section collapses onto it,
// and the frame there takes its chord from the nearby separated rails.
TEST(BiDrivenSrfEval, RailsMeetingGiveTheCommonPoint)
{
    Rails r;
    makeRails(r, Pt3d(0, 0, 20));
    BiDrivenSrf* s = held(new BiDrivenSrf(r.r1, r.r2, r.s1));
    double dist = -1;
    Mot3d M;
    ASSERT_EQ(getMatOnBiDrive(1.0, r.r1, r.r2, dist, M), stOk);
    EXPECT_LT(dist, 1e-9);
    EXPECT_LT(len(M.uy() - Vect3d(1, 0, 0)), 1e-9);
    for (double u : {0.0, 0.5, 1.0}) {
        Pt3d P;
        ASSERT_EQ(s->eval(Pt2d(u, 1.0), P), stOk);
        EXPECT_LT(len(P - Pt3d(0, 0, 20)), 1e-12);
    }
    // Both rails the same line: no chord anywhere.
    EXPECT_EQ(getMatOnBiDrive(0.5, r.r1, r.r1, dist, M), stFailure);
    What::deleteObj(s);
}

// Iso curves at constant v are the placed start section; the edges are the
// start section and the reversed first rail; iso curves of a four-curve
// surface come from the surface itself.
TEST(BiDrivenSrfOps, IsoCurvesAndEdges)
{
    Rails r;
    makeRails(r, Pt3d(20, 0, 20));
    BiDrivenSrf* s = held(new BiDrivenSrf(r.r1, r.r2, r.s1));
    ParamCv3d* iso = s->creaIsopCv(1, 0.5);
    ASSERT_TRUE(iso);
    What::initObj(iso);
    EXPECT_EQ(iso->getDesc(), clArc3d);
    for (double u : {0.0, 0.3, 1.0}) {
        Pt3d P, Q;
        ASSERT_EQ(s->eval(Pt2d(u, 0.5), P), stOk);
        ASSERT_EQ(iso->eval(iso->t0() + u * (iso->t1() - iso->t0()), Q), stOk);
        EXPECT_LT(len(P - Q), 1e-12);
    }
    What::deleteObj(iso);
    ParamCv3d* e0 = s->creaOrigEdge(0);
    ParamCv3d* e3 = s->creaOrigEdge(3);
    What::initObj(e0);
    What::initObj(e3);
    Pt3d a, b;
    e0->eval(e0->t0(), a);
    r.s1->eval(r.s1->t0(), b);
    EXPECT_LT(len(a - b), 1e-12);
    e3->eval(e3->t0(), a);
    EXPECT_LT(len(a - Pt3d(0, 0, 20)), 1e-12);
    What::deleteObj(e0);
    What::deleteObj(e3);
    const double w[2] = {1, 1};
    BiDrivenSrf* four = held(new BiDrivenSrf(r.r1, r.r2, r.s1, r.s2, w, 0));
    ParamCv3d* iso4 = four->creaIsopCv(1, 0.5);
    ASSERT_TRUE(iso4);
    What::initObj(iso4);
    EXPECT_EQ(iso4->getDesc(), clCvOnSrf);
    What::deleteObj(iso4);
    What::deleteObj(four);
    What::deleteObj(s);
}

// Uniform scale: the curves (shared) scale with the surface and the points
// follow; a second scale of the surface in one pass is refused.
TEST(BiDrivenSrfOps, Scale)
{
    // Start-up registers the caches that shape changes clear.
    gkInit();
    Rails r;
    makeRails(r, Pt3d(20, 0, 20));
    BiDrivenSrf* s = held(new BiDrivenSrf(r.r1, r.r2, r.s1));
    BiDrivenSrf* t = held(static_cast<BiDrivenSrf*>(s->clone(1)));
    Pt3d before;
    ASSERT_EQ(s->eval(Pt2d(0.3, 0.7), before), stOk);
    const double mu = s->minUTanLen();
    // A surface held twice is scaled once per pass.
    s->addUse();
    {
        GKTransfSharedObjs pass;
        ASSERT_EQ(t->scale(3.0), stOk);
        ASSERT_EQ(s->scale(3.0), stOk);
        EXPECT_EQ(s->scale(3.0), stRefused);
    }
    s->removeUse();
    Pt3d after;
    ASSERT_EQ(s->eval(Pt2d(0.3, 0.7), after), stOk);
    EXPECT_LT(len(after - Pt3d(3 * before.x, 3 * before.y, 3 * before.z)), 1e-11)
;
    EXPECT_NEAR(s->minUTanLen(), 3 * mu, 1e-5 * mu);
    EXPECT_TRUE(s->invariant());
    What::deleteObj(t);
    What::deleteObj(s);
}

// Store, load, store: the same bytes, curves shared between two surfaces
// stay shared; the three-curve record has neither end section nor weights.
TEST(BiDrivenSrfStore, RoundTripAndBrokenRecords)
{
    Rails r;
    makeRails(r, Pt3d(20, 0, 20));
    const double w[2] = {3, 1};
    BiDrivenSrf* a = held(new BiDrivenSrf(r.r1, r.r2, r.s1));
    BiDrivenSrf* b = held(new BiDrivenSrf(r.r1, r.r2, r.s1, r.s2, w, 0));
    for (ParamCv3d** c : {(ParamCv3d**)&r.r1, (ParamCv3d**)&r.r2, (ParamCv3d**)&r.s1, (ParamCv3d**)&r.s2}) {
        What::deleteObj(*c);
        *c = nullptr;
    }
    std::vector<What*> out = dt::reloadSame({a, b});
    ASSERT_EQ(out.size(), 2u);
    BiDrivenSrf* la = BiDrivenSrf::cast(out[0]);
    BiDrivenSrf* lb = BiDrivenSrf::cast(out[1]);
    ASSERT_TRUE(la && lb);
    EXPECT_TRUE(la->invariant() && lb->invariant());
    EXPECT_EQ(la->driveCv1(), lb->driveCv1());
    EXPECT_EQ(la->boundCv2(), nullptr);
    EXPECT_EQ(la->weightsPtr(), nullptr);
    ASSERT_TRUE(lb->weightsPtr());
    EXPECT_EQ(lb->weightsPtr()[0], 3.0);
    Pt3d p, q;
    ASSERT_EQ(b->eval(Pt2d(0.3, 0.6), p), stOk);
    ASSERT_EQ(lb->eval(Pt2d(0.3, 0.6), q), stOk);
    EXPECT_EQ(len(p - q), 0.0);
    for (What* x : out) What::deleteObj(x);

    Line2d* line = held(new Line2d(Pt2d(1, 2), Vers2d(1, 0), 4.0, 0.0, 0.0));
    // The surface's own fields: two floats, the blend type, three ids, the
    // end-section flag and id, the weights flag and the weights.
    auto own = [](kt::RecordingStream& rec) -> size_t {
        for (size_t i = 0; i + 5 < rec.entries.size(); ++i)
            if (rec.entries[i].type == "float" && rec.entries[i + 1].type == "float" &&
                rec.entries[i + 2].type == "int" && rec.entries[i + 3].type == "uint" &&
                rec.entries[i + 4].type == "uint" && rec.entries[i + 5].type == "uint")
                return i;
        ADD_FAILURE() << "no record";
        return 0;
    };
    struct Case {
        const char* name;
        std::function<void(kt::RecordingStream&)> damage;
        Status want;
    } cases[] = {
        {"intact", [](kt::RecordingStream&) {}, stOk},
        {"negative tangent length", [&](kt::RecordingStream& x) { x.entries[own(x)].value = -1; }, stReadError},
        {"end-section flag 2", [&](kt::RecordingStream& x) { x.entries[own(x) + 6].value = 2; }, stReadError},
        {"weights flag 0", [&](kt::RecordingStream& x) { x.entries[own(x) + 8].value = 0; }, stReadError},
        {"NaN weight", [&](kt::RecordingStream& x) { x.entries[own(x) + 9].value = std::nan(""); }, stReadError},
        {"rail is a 2D line", [&](kt::RecordingStream& x) { x.entries[own(x) + 3].value = dt::headerId(x, clLine2d); },
         stReadError},
    };
    for (const Case& c : cases) EXPECT_EQ(dt::loadDamaged(b, line, c.damage), c.want) << c.name;
    What::deleteObj(line);
    What::deleteObj(a);
    What::deleteObj(b);
}

// Shape: rails meeting at their ends collapse the edge v = 1; a closed
// section closes the surface in u; a flat surface lies in the plane of its
// curves, the plane turned to the surface's side; straight sections make
// it ruled along u; joints of the curves are its discontinuities.
TEST(BiDrivenSrfOps, MaskPlaneAndJoints)
{
    gkInit();
    Rails r;
    makeRails(r, Pt3d(0, 0, 20));
    BiDrivenSrf* cone = held(new BiDrivenSrf(r.r1, r.r2, r.s1));
    EXPECT_TRUE(cone->isDegenV1());
    EXPECT_FALSE(cone->isDegenV0());
    EXPECT_FALSE(cone->isRuledU(0, nullptr));
    Arc3d* ring = held(new Arc3d(Pt3d(5, 0, 0), 5.0, Vers3d::WorldX(), Vers3d::WorldY(), 0.0, 2 * kPi, 0.0));
    BiDrivenSrf* tube = held(new BiDrivenSrf(r.r1, r.r2, ring));
    EXPECT_TRUE(tube->isClosedU());
    PlaneData pl;
    EXPECT_EQ(tube->isPlanarWithCoef(pl), ptNotPlanar);

    Line3d* bar = held(new Line3d(Pt3d(0, 0, 0), Pt3d(10, 0, 0), 0.0, 0.0));
    Line3d* far = held(new Line3d(Pt3d(10, 0, 0), Pt3d(30, 0, 20), 0.0, 0.0));
    BiDrivenSrf* flat = held(new BiDrivenSrf(r.r1, far, bar));
    EXPECT_TRUE(flat->isRuledU(0, nullptr));
    ASSERT_EQ(flat->isPlanarWithCoef(pl), ptPlanar);
    Pt3d P;
    Vers3d N;
    ASSERT_EQ(flat->eval(Pt2d(0.5, 0.5), P, N), stOk);
    EXPECT_NEAR(std::fabs(pl.normal().y), 1.0, 1e-12);
    EXPECT_GT(dot(N, pl.normal()), 0.0);
    EXPECT_NEAR(pl.signdist(P), 0.0, 1e-9);

    // A section with joints at 1, 2 and 4 on [0, 10].
    Array<Pt3d> pts(7);
    for (int i = 0; i < 7; ++i) pts[i] = Pt3d(10.0 * i / 6.0, std::sin(1.3 * i), 0.0);
    const double k[] = {0, 0, 0, 1, 2, 4, 10, 10, 10};
    Array<double> knots(9);
    for (int i = 0; i < 9; ++i) knots[i] = k[i];
    CPntCv3d* wavy = held(new CPntCv3d(3, pts, knots, nullptr));
    BiDrivenSrf* w = held(new BiDrivenSrf(r.r1, far, wavy));
    List<double> us, vs;
    w->discont(us, vs, shAllJoints);
    ASSERT_EQ(us.length(), 3);
    EXPECT_DOUBLE_EQ(us[0], 0.1);
    EXPECT_DOUBLE_EQ(us[1], 0.2);
    EXPECT_DOUBLE_EQ(us[2], 0.4);
    EXPECT_EQ(vs.length(), 0);
    for (What* x : std::initializer_list<What*>{cone, tube, ring, flat, bar, far, w, wavy}) What::deleteObj(x);
}

// Non-uniform scale: a new surface over the scaled curves, through the
// scaled points of parallel rails (within the tolerance of the curves'
// NURBS forms).
TEST(BiDrivenSrfOps, NonUniformScale)
{
    Rails r;
    makeRails(r, Pt3d(10, 0, 20));
    BiDrivenSrf* s = held(new BiDrivenSrf(r.r1, r.r2, r.s1));
    Status st = stFailure;
    Geom3d* g = s->scale(Vect3d(1.0, 2.0, 3.0), &st);
    ASSERT_TRUE(g);
    EXPECT_EQ(st, stOk);
    BiDrivenSrf* t = BiDrivenSrf::cast(g);
    ASSERT_TRUE(t);
    What::initObj(t);
    EXPECT_TRUE(t->invariant());
    for (double u : {0.0, 0.3, 0.8})
        for (double v : {0.0, 0.5, 1.0}) {
            Pt3d P, Q;
            ASSERT_EQ(s->eval(Pt2d(u, v), P), stOk);
            ASSERT_EQ(t->eval(Pt2d(u, v), Q), stOk);
            const Pt3d want(P.x, 2.0 * P.y, 3.0 * P.z);
            EXPECT_LT(t->minDist(want, nullptr, nullptr, 0), 2e-3) << u << " " << v;
        }
    What::deleteObj(t);
    What::deleteObj(s);
}

// Damaged archives of the derived curves and the two-rail surface (cut
// short or with random bytes changed) load to a loader status, never crash
// and keep nothing (the suite runs under LeakSanitizer).
TEST(BiDrivenSrfStore, DamagedArchivesNeverCrash)
{
    gkInit();
    Rails r;
    makeRails(r, Pt3d(20, 0, 20));
    const double w[2] = {3, 1};
    BiDrivenSrf* s = held(new BiDrivenSrf(r.r1, r.r2, r.s1, r.s2, w, 0));
    CvProjOnPln* p = held(new CvProjOnPln(r.s2, PlaneData(Vers3d(0, 0, 1), 0.5, 0.0), 1));
    Cv2dFrom3d* c = held(new Cv2dFrom3d(r.s1));
    c->reverse();
    kt::BinaryStream good;
    {
        Saver sv(&good);
        sv.startSave();
        for (const What* x : std::initializer_list<const What*>{s, p, c}) ASSERT_EQ(x->store(&sv, 1), stOk);
        sv.endSave();
    }
    auto loadAll = [](kt::BinaryStream& in) {
        in.rewind();
        Status st = stOk;
        LoaderP loader(&in, st);
        Status last = loader.startLoad();
        std::vector<What*> roots;
        for (int i = 0; i < 3 && last == stOk; ++i) {
            What* x = readObject(loader.LoaderPtr(), last);
            if (x) roots.push_back(What::initObj(x));
        }
        const Status end = loader.endLoad();
        for (What* x : roots) What::deleteObj(x);
        return last != stOk ? last : end;
    };
    {
        kt::BinaryStream in = good;
        EXPECT_EQ(loadAll(in), stOk);
    }
    const Status documented[] = {stOk,           stLoadAbstractClass,    stLoadBadClassTag, stLoadUnknownAddress,
                                 stReadError,    stEndOfObjects,         stLoadUnsupportedClass};
    auto isDocumented = [&](Status st) {
        return std::find(std::begin(documented), std::end(documented), st) != std::end(documented);
    };
    for (std::size_t cut = 0; cut < good.bytes.size(); cut += 3) {
        kt::BinaryStream in;
        in.bytes.assign(good.bytes.begin(), good.bytes.begin() + static_cast<std::ptrdiff_t>(cut));
        EXPECT_TRUE(isDocumented(loadAll(in))) << cut;
    }
    std::mt19937 gen(1903);
    std::uniform_int_distribution<std::size_t> at(0, good.bytes.size() - 1);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int trial = 0; trial < 1500; ++trial) {
        kt::BinaryStream in = good;
        for (int k = 0; k <= trial % 3; ++k) in.bytes[at(gen)] = static_cast<unsigned char>(byte(gen));
        EXPECT_TRUE(isDocumented(loadAll(in))) << trial;
    }
    for (What* x : std::initializer_list<What*>{s, p, c}) What::deleteObj(x);
}

namespace {

// A rail that counts its evaluations.
class CountingLine : public Line3d {
public:
    using Line3d::Line3d;
    Status evalCore(double t, Pt3d* p, Vect3d* d1, Vect3d* d2) const override
    {
        ++calls;
        return Line3d::evalCore(t, p, d1, d2);
    }
    mutable int calls = 0;
};

} // namespace

// The evaluation record keeps the last frame: a second evaluation at the
// same v, whatever u, does not evaluate the rails again; a shape change
// drops the record.
TEST(BiDrivenSrfEval, FrameIsKeptAlongAnIsoLine)
{
    gkInit();
    CountingLine* r1 = held(new CountingLine(Pt3d(0, 0, 0), Pt3d(0, 0, 20), 0.0, 0.0));
    CountingLine* r2 = held(new CountingLine(Pt3d(10, 0, 0), Pt3d(20, 0, 20), 0.0, 0.0));
    Arc3d* sec = held(new Arc3d(Pt3d(5, 0, 0), 5.0, Vers3d::WorldX(), Vers3d::WorldY(), 0.0, kPi, 0.0));
    BiDrivenSrf* s = held(new BiDrivenSrf(r1, r2, sec));
    Pt3d P;
    ASSERT_EQ(s->eval(Pt2d(0.2, 0.4), P), stOk);
    const int before = r1->calls + r2->calls;
    for (double u : {0.2, 0.5, 0.9}) ASSERT_EQ(s->eval(Pt2d(u, 0.4), P), stOk);
    EXPECT_EQ(r1->calls + r2->calls, before);
    ASSERT_EQ(s->eval(Pt2d(0.9, 0.6), P), stOk);
    EXPECT_GT(r1->calls + r2->calls, before);
    s->transl(Vect3d(1, 2, 3));
    Pt3d Q;
    ASSERT_EQ(s->eval(Pt2d(0.9, 0.6), Q), stOk);
    EXPECT_LT(len(Q - P - Vect3d(1, 2, 3)), 1e-12);
    for (What* x : std::initializer_list<What*>{s, r1, r2, sec}) What::deleteObj(x);
}
