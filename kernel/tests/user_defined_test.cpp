// User-defined curves and surfaces: registration, evaluation through the
// callbacks and the placement, ownership of data and placement, failing
// callbacks, persistence; and the offset of a user surface whose callback
// fails.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "kernel/base/pt2d.h"
#include "kernel/base/pt3d.h"
#include "kernel/base/transf3d.h"
#include "kernel/curves/user_defined.h"
#include "kernel/surfaces/offs_srf.h"
#include "cv_on_srf_fixtures.h"

namespace {

using dt::held;

double len(const Vect3d& v) { return std::sqrt(v.sqnorm()); }

// The client side: data is a radius; the "stream" of the save and load
// callbacks is a list of numbers; calls are counted.
struct Client {
    static inline std::vector<double> stream;
    static inline std::vector<double> evalArgs;
    static inline int destroyed = 0;
    static inline int failSave = 0, failLoad = 0, failClone = 0;
};

double* radius(void* d) { return static_cast<double*>(d); }

// A helix of the data's radius: (r cos t, r sin t, t / 4).
int helixEval(void* d, double t, double P[3], double D1[3], double D2[3])
{
    Client::evalArgs.push_back(t);
    const double r = *radius(d);
    P[0] = r * std::cos(t), P[1] = r * std::sin(t), P[2] = t / 4;
    D1[0] = -r * std::sin(t), D1[1] = r * std::cos(t), D1[2] = 0.25;
    D2[0] = -r * std::cos(t), D2[1] = -r * std::sin(t), D2[2] = 0.0;
    return t > 100.0 ? 1 : 0;
}

// A sphere of the data's radius, u the longitude, v the latitude over
// [0, 1]; the callback gives no normal at the poles.
int sphereEval(void* d, double u, double v, double P[3], double Du[3], double Dv[3], double N[3], double Duu[3],
               double Dvv[3], double Duv[3])
{
    const double r = *radius(d), a = 2 * M_PI * u, b = M_PI * (v - 0.5);
    const double ca = std::cos(a), sa = std::sin(a), cb = std::cos(b), sb = std::sin(b);
    P[0] = r * cb * ca, P[1] = r * cb * sa, P[2] = r * sb;
    Du[0] = -2 * M_PI * r * cb * sa, Du[1] = 2 * M_PI * r * cb * ca, Du[2] = 0;
    Dv[0] = -M_PI * r * sb * ca, Dv[1] = -M_PI * r * sb * sa, Dv[2] = M_PI * r * cb;
    const bool pole = v == 0.0 || v == 1.0;
    N[0] = pole ? 0 : cb * ca, N[1] = pole ? 0 : cb * sa, N[2] = pole ? 0 : sb;
    for (int i = 0; i < 3; ++i) Duu[i] = Dvv[i] = Duv[i] = 0.0;
    // The eastern half of type 2 cannot be evaluated.
    return u > 0.5 && r == 3.0 ? 1 : 0;
}

int saveR(void* d)
{
    if (Client::failSave) return 1;
    Client::stream.push_back(*radius(d));
    return 0;
}

int loadR(void** d)
{
    if (Client::failLoad || Client::stream.empty()) return 1;
    *d = new double(Client::stream.front());
    Client::stream.erase(Client::stream.begin());
    return 0;
}

int cloneR(void* d, void** c)
{
    if (Client::failClone) return 1;
    *c = new double(*radius(d));
    return 0;
}

int destR(void* d)
{
    ++Client::destroyed;
    delete radius(d);
    return 0;
}

// The callback tables are process-wide: every test starts and ends with
// them empty.
class UserTypes : public ::testing::Test {
protected:
    void SetUp() override { clear(); }
    void TearDown() override { clear(); }
    static void clear()
    {
        for (int t = 0; t < 8; ++t) {
            gkDefUDCv(t, nullptr, nullptr, nullptr, nullptr, nullptr);
            gkDefUDSrf(t, nullptr, nullptr, nullptr, nullptr, nullptr);
        }
        Client::stream.clear();
        Client::evalArgs.clear();
        Client::destroyed = Client::failSave = Client::failLoad = Client::failClone = 0;
    }
    static void registerAll()
    {
        ASSERT_EQ(gkDefUDCv(3, helixEval, saveR, loadR, cloneR, destR), stOk);
        ASSERT_EQ(gkDefUDSrf(5, sphereEval, saveR, loadR, cloneR, destR), stOk);
    }
};

} // namespace

// A type outside 0-7 is refused and changes nothing.
TEST_F(UserTypes, RegistrationOutsideTheTypesFails)
{
    registerAll();
    for (int bad : {8, -1}) {
        EXPECT_EQ(gkDefUDCv(bad, nullptr, nullptr, nullptr, nullptr, nullptr), stBadUserType);
        EXPECT_EQ(gkDefUDSrf(bad, nullptr, nullptr, nullptr, nullptr, nullptr), stBadUserType);
    }
    EXPECT_EQ(UDCv::evalP[3], &helixEval);
    EXPECT_EQ(UDSrf::evalP[5], &sphereEval);
    for (int t = 0; t < 8; ++t) {
        if (t != 3) {
            EXPECT_EQ(UDCv::evalP[t], nullptr);
        }
    }
}

// A reversed curve calls back at -t and negates only the first derivative;
// a translated one adds the translation and leaves the data alone.
TEST_F(UserTypes, CurveReversalAndPlacement)
{
    registerAll();
    UDCv* c = held(new UDCv(3, new double(2.0), 0.0, 3.0, nullptr, 0.0));
    UDCv* r = held(new UDCv(*c, 0));
    r->reverse();
    EXPECT_EQ(r->t0(), -3.0);
    EXPECT_EQ(r->t1(), 0.0);
    UDCv* m = held(new UDCv(*c, 0));
    m->move(translation(1, -2, 5));
    for (double t : {0.0, 0.7, 2.9}) {
        Pt3d P, Q, M;
        Vect3d a1, a2, b1, b2, m1, m2;
        ASSERT_EQ(c->eval(t, P, a1, a2), stOk);
        Client::evalArgs.clear();
        ASSERT_EQ(r->eval(-t, Q, b1, b2), stOk);
        ASSERT_EQ(Client::evalArgs.size(), 1u);
        EXPECT_EQ(Client::evalArgs[0], t);
        EXPECT_EQ(len(P - Q), 0.0);
        EXPECT_EQ(len(a1 + b1), 0.0);
        EXPECT_EQ(len(a2 - b2), 0.0);
        ASSERT_EQ(m->eval(t, M, m1, m2), stOk);
        EXPECT_LT(len(M - (P + Vect3d(1, -2, 5))), 1e-14);
        EXPECT_EQ(len(m1 - a1), 0.0);
    }
    EXPECT_EQ(*radius(m->udData(nullptr)), 2.0);
    Transf3d place;
    m->udData(&place);
    EXPECT_EQ(place.entries()[9], 1.0);
    // Three objects, three data, each destroyed once.
    for (What* w : std::initializer_list<What*>{c, r, m}) What::deleteObj(w);
    EXPECT_EQ(Client::destroyed, 3);
}

// No callback, a failing callback or a lost copy: 20017. The placement
// given to the constructor stays the caller's.
TEST_F(UserTypes, FailuresOfEvaluation)
{
    registerAll();
    Transf3d mine = translation(0, 0, 1);
    UDCv* c = held(new UDCv(3, new double(1.0), 0.0, 1.0, &mine, 0.0));
    mine = translation(9, 9, 9);
    Pt3d P;
    ASSERT_EQ(c->eval(0.0, P), stOk);
    EXPECT_NEAR(P.z, 1.0, 1e-15);
    EXPECT_EQ(c->eval(101.0, P), stNoConvergence);
    Client::failClone = 1;
    UDCv* lost = held(new UDCv(*c, 0));
    EXPECT_EQ(lost->eval(0.5, P), stNoConvergence);
    Client::failClone = 0;
    gkDefUDCv(3, nullptr, saveR, loadR, cloneR, destR);
    EXPECT_EQ(c->eval(0.5, P), stNoConvergence);
    What::deleteObj(lost);
    What::deleteObj(c);
    EXPECT_EQ(Client::destroyed, 1);
}

// A user sphere: unit normals also at the poles, where the callback gives
// none; under a non-uniform placement the normal stays perpendicular to the
// placed derivatives. Assignment clones the data.
TEST_F(UserTypes, SurfaceNormalsPlacementAndAssignment)
{
    registerAll();
    UDSrf* s = held(new UDSrf(5, new double(2.0), nullptr));
    for (double v : {0.0, 0.25, 1.0}) {
        Pt3d P;
        Vers3d N;
        ASSERT_EQ(s->eval(Pt2d(0.3, v), P, N), stOk);
        // At a pole the normal is found from nearby ones.
        EXPECT_LT(len(N - Vect3d(P.x, P.y, P.z) * 0.5), v == 0.25 ? 1e-14 : 1e-4) << v;
    }
    Status st = stFailure;
    Geom3d* g = s->scale(Vect3d(1, 2, 3), &st);
    ASSERT_EQ(st, stOk);
    UDSrf* e = held(UDSrf::cast(g));
    ASSERT_TRUE(e);
    for (double u : {0.1, 0.4, 0.8}) {
        Pt3d P;
        Vers3d N;
        Vect3d Su, Sv;
        ASSERT_EQ(e->eval(Pt2d(u, 0.3), P, N, Su, Sv), stOk);
        // The ellipsoid (x, y / 2, z / 3) on the sphere of radius 2.
        EXPECT_NEAR(P.x * P.x + P.y * P.y / 4 + P.z * P.z / 9, 4.0, 1e-12);
        EXPECT_LT(std::fabs(dot(N, Su)) + std::fabs(dot(N, Sv)), 1e-12 * (len(Su) + len(Sv)));
        EXPECT_GT(dot(N, Vect3d(P.x, P.y, P.z)), 0.0);
    }
    UDSrf* t = held(new UDSrf(5, new double(7.0), nullptr));
    *t = *e;
    EXPECT_NE(t->udData(nullptr), e->udData(nullptr));
    EXPECT_EQ(*radius(t->udData(nullptr)), 2.0);
    EXPECT_EQ(Client::destroyed, 1);
    Pt3d A, B;
    ASSERT_EQ(t->eval(Pt2d(0.6, 0.6), A), stOk);
    ASSERT_EQ(e->eval(Pt2d(0.6, 0.6), B), stOk);
    EXPECT_EQ(len(A - B), 0.0);
    for (What* w : std::initializer_list<What*>{s, e, t}) What::deleteObj(w);
    EXPECT_EQ(Client::destroyed, 4);
}

// Store, load, store: the same bytes and the same points; a missing or
// failing save callback gives 6000, a missing load callback 5006, a failing
// one 5004.
TEST_F(UserTypes, Persistence)
{
    registerAll();
    Transf3d place = rotation(Vect3d(1, 1, 0), 0.3);
    UDCv* c = held(new UDCv(3, new double(2.0), 0.0, 3.0, &place, 0.0));
    c->reverse();
    UDSrf* s = held(new UDSrf(5, new double(1.5), nullptr));
    std::vector<What*> out = dt::reloadSame({c, s});
    ASSERT_EQ(out.size(), 2u);
    UDCv* lc = UDCv::cast(out[0]);
    UDSrf* ls = UDSrf::cast(out[1]);
    ASSERT_TRUE(lc && ls);
    EXPECT_EQ(lc->isReversed(), 1);
    for (int k = 0; k < 100; ++k) {
        Pt3d p, q;
        ASSERT_EQ(c->eval(-3.0 + 0.03 * k, p), stOk);
        ASSERT_EQ(lc->eval(-3.0 + 0.03 * k, q), stOk);
        EXPECT_EQ(len(p - q), 0.0);
        ASSERT_EQ(s->eval(Pt2d(0.01 * k, 0.3), p), stOk);
        ASSERT_EQ(ls->eval(Pt2d(0.01 * k, 0.3), q), stOk);
        EXPECT_EQ(len(p - q), 0.0);
    }
    for (What* w : out) What::deleteObj(w);

    kt::RecordingStream rec;
    {
        Saver sv(&rec);
        sv.startSave();
        Client::failSave = 1;
        EXPECT_EQ(c->store(&sv, 1), stWriteError);
        EXPECT_EQ(s->store(&sv, 1), stWriteError);
        Client::failSave = 0;
        gkDefUDCv(3, helixEval, nullptr, loadR, cloneR, destR);
        EXPECT_EQ(c->store(&sv, 1), stWriteError);
    }
    gkDefUDCv(3, helixEval, saveR, loadR, cloneR, destR);
    struct Case {
        const char* name;
        UDLoadFn load;
        int fail;
        Status want;
    } cases[] = {
        {"loads", loadR, 0, stOk},
        {"no load callback", nullptr, 0, stLoadUnsupportedClass},
        {"load callback fails", loadR, 1, stReadError},
    };
    for (const Case& k : cases) {
        Client::stream.clear();
        gkDefUDCv(3, helixEval, saveR, k.load, cloneR, destR);
        Client::failLoad = k.fail;
        kt::BinaryStream bs;
        Status st = stOk;
        std::vector<What*> got = kt::roundTrip(bs, {c}, st);
        EXPECT_EQ(st, k.want) << k.name;
        for (What* w : got) What::deleteObj(w);
    }
    Client::failLoad = 0;
    What::deleteObj(c);
    What::deleteObj(s);
}

// An offset of a user surface whose callback fails: the failure is
// answered also when derivatives are asked for.
TEST_F(UserTypes, OffsetOfAFailingSurfacePassesTheFailureOn)
{
    registerAll();
    UDSrf* s = held(new UDSrf(5, new double(3.0), nullptr));
    OffsSrf* o = held(new OffsSrf(s, 0.5, 0));
    Pt3d P;
    Vers3d N;
    Vect3d Su, Sv, Suu, Svv, Suv;
    EXPECT_EQ(o->eval(Pt2d(0.25, 0.5), P, N, Su, Sv), stOk);
    EXPECT_NEAR(std::sqrt(Vect3d(P.x, P.y, P.z).sqnorm()), 3.5, 1e-6);
    EXPECT_NE(o->eval(Pt2d(0.75, 0.5), P, N, Su, Sv), stOk);
    EXPECT_NE(o->eval(Pt2d(0.75, 0.5), P, N, Su, Sv, Suu, Svv, Suv), stOk);
    What::deleteObj(o);
    What::deleteObj(s);
}
