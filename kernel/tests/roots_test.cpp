// Roots of the kernel objects: class tags and casts, use counting, cloning
// with shared sub-objects, shared transformations, tolerances.
#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "kernel/base/app_vect3d.h"
#include "kernel/base/box.h"
#include "kernel/base/geom.h"
#include "kernel/base/pt2d.h"
#include "kernel/base/pt3d.h"
#include "kernel/base/transf3d.h"
#include "kernel/base/transf2d.h"

namespace {

// A small hierarchy with the same identity rules as the kernel classes.
struct TSurf : Geom3d {
    GK_CLASS_IDENTITY(TSurf, Geom3d, clParamSrf)
public:
    What* clone(int) const override { return nullptr; }
};
struct TPlane : TSurf {
    GK_CLASS_IDENTITY(TPlane, TSurf, clPlaneSrf)
};
struct TTransient : TSurf {
    GK_CLASS_IDENTITY_TRANSIENT(TTransient, TSurf, clReparCv)
};

TEST(ClassIdentity, DerivationFollowsTheBaseChain)
{
    TPlane plane;
    EXPECT_EQ(plane.getDesc(), clPlaneSrf);
    for (Classes c : {clPlaneSrf, clParamSrf, clGeom3d, clGeom, clWhat}) EXPECT_TRUE(plane.isA(c)) << c;
    for (Classes c : {clParamCv3d, clGeom2d, clPt3d, clPlaneSrfDat}) EXPECT_FALSE(plane.isA(c)) << c;
    EXPECT_FALSE(plane.isReallyA(clParamSrf));
    EXPECT_TRUE(plane.isReallyA(clPlaneSrf));
    EXPECT_EQ(TSurf::cast(&plane), &plane);
    EXPECT_EQ(TPlane::cast(static_cast<const What*>(nullptr)), nullptr);

    Pt2d p2;
    EXPECT_EQ(Geom3d::cast(&p2), nullptr);
    EXPECT_EQ(Geom2d::cast(&p2), &p2);
    EXPECT_EQ(Geom::cast(&p2), &p2);
    EXPECT_EQ(TSurf::cast(&p2), nullptr);

    // Every kernel object is a What.
    Pt3d p3;
    Mot3d m;
    Box3d b;
    for (const What* w : std::vector<const What*>{&plane, &p2, &p3, &m, &b}) EXPECT_TRUE(w->isA(clWhat));
    EXPECT_TRUE(m.isA(clTransf3d));
    EXPECT_FALSE(Transf3d().isA(clMot3d));
    EXPECT_EQ(Mot3d::cast(static_cast<const What*>(&p3)), nullptr);
}

TEST(ClassIdentity, TransientClassesDoNotAcceptTheirOwnTag)
{
    TTransient t;
    EXPECT_TRUE(t.isReallyA(clReparCv));
    EXPECT_FALSE(t.isA(clReparCv));
    EXPECT_TRUE(t.isA(clParamSrf));
    EXPECT_EQ(TTransient::cast(&t), nullptr);
}

// A kernel object that counts its destructions.
struct Tracked : Geom3d {
    explicit Tracked(int* deaths) : deaths_(deaths) {}
    Tracked(const Tracked& o) : Geom3d(o), deaths_(o.deaths_) {}
    ~Tracked() override { ++*deaths_; }
    What* clone(int) const override { return new Tracked(*this); }
    int* deaths_;
};

TEST(UseCount, HoldersKeepObjectsAlive)
{
    int deaths = 0;
    Tracked* t = new Tracked(&deaths);
    What::initObj(t);
    What::initObj(t);
    What::deleteObj(t);
    EXPECT_EQ(deaths, 0);
    EXPECT_EQ(t->getUsedCount(), 1);

    // Assigning the object the holder already holds keeps it alive.
    What* holder = t;
    What::assignObj(holder, t);
    EXPECT_EQ(deaths, 0);
    EXPECT_EQ(t->getUsedCount(), 1);

    // Assigning another object releases the old one.
    Tracked* u = new Tracked(&deaths);
    What::assignObj(holder, u);
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(holder, u);
    EXPECT_EQ(u->getUsedCount(), 1);

    // Copy on write: a second holder gets its own clone.
    What* other = What::initObj(u);
    What::cloneIfUsedTwice(other, 0);
    EXPECT_NE(other, u);
    EXPECT_EQ(u->getUsedCount(), 1);
    EXPECT_EQ(other->getUsedCount(), 1);
    What::cloneIfUsedTwice(other, 0);  // one holder: nothing happens
    What::deleteObj(other);
    What::deleteObj(holder);
    EXPECT_EQ(deaths, 3);

    // An object nobody took is destroyed by delIfUnusd; a copy starts unshared.
    Tracked* v = new Tracked(&deaths);
    What::initObj(v);
    Tracked copy(*v);
    EXPECT_EQ(copy.getUsedCount(), 0);
    What::deleteObj(v);
    What::delIfUnusd(new Tracked(&deaths));
    EXPECT_EQ(deaths, 5);
}

// Two sub-objects that may be one shared object, cloned the way classes with
// shared sub-objects clone.
struct Pair : Geom3d {
    Pair(Pt3d* a_, Pt3d* b_) : a(a_), b(b_)
    {
        What::initObj(a);
        What::initObj(b);
    }
    Pair(const Pair& o, int mode) : Geom3d(o)
    {
        a = mode == 1 ? o.a : static_cast<Pt3d*>(o.a->clone(mode));
        b = mode == 1 ? o.b : static_cast<Pt3d*>(o.b->clone(mode));
        What::initObj(a);
        What::initObj(b);
    }
    ~Pair() override
    {
        What::deleteObj(a);
        What::deleteObj(b);
    }
    What* clone(int mode) const override
    {
        if (What* done = cloneOrGetAlreadyClonedSh(mode)) return done;
        return new Pair(*this, mode);
    }
    void move(const Mot3d& m) override
    {
        a->move(m);
        if (b != a) b->move(m);
    }
    Pt3d* a;
    Pt3d* b;
};

// Point whose clone shares through the clone map.
struct SharedPt : Pt3d {
    using Pt3d::Pt3d;
    What* clone(int mode) const override
    {
        if (What* done = cloneOrGetAlreadyCloned(mode)) return done;
        return new SharedPt(*this);
    }
};

TEST(Cloning, SharedSubObjectStaysSharedOnlyInsideTheScope)
{
    SharedPt* p = new SharedPt(1, 2, 3);
    Pair src(p, p);
    ASSERT_EQ(p->getUsedCount(), 2);

    Pair* fresh = static_cast<Pair*>(src.clone(0));
    EXPECT_NE(fresh->a, fresh->b);
    delete fresh;

    {
        GKCloneReusing scope;
        Pair* reused = static_cast<Pair*>(src.clone(2));
        EXPECT_EQ(reused->a, reused->b);
        EXPECT_NE(reused->a, p);
        EXPECT_EQ(reused->a->getUsedCount(), 2);
        delete reused;
    }
    EXPECT_EQ(What::cloneMap, nullptr);

    // Mode 2 without a scope has no map: the graph is copied afresh.
    Pair* noScope = static_cast<Pair*>(src.clone(2));
    EXPECT_NE(noScope->a, noScope->b);
    EXPECT_NE(noScope->a, p);
    delete noScope;

    // Nested scopes share the outer map.
    GKCloneReusing outer;
    {
        GKCloneReusing inner;
    }
    EXPECT_NE(What::cloneMap, nullptr);
}

// Point that moves only once per shared-transform pass.
struct OncePt : Pt3d {
    using Pt3d::Pt3d;
    void move(const Mot3d& m) override
    {
        if (insInTransfSet()) Pt3d::move(m);
    }
};

TEST(SharedTransform, SharedObjectIsMovedOnce)
{
    OncePt* p = new OncePt(1, 0, 0);
    Pair one(p, new OncePt(0, 0, 0));
    Pair two(p, new OncePt(0, 0, 0));
    {
        GKTransfSharedObjs scope;
        EXPECT_TRUE(GKTransfSharedObjs::isenabled());
        one.move(translation(1, 0, 0));
        two.move(translation(1, 0, 0));
    }
    EXPECT_FALSE(GKTransfSharedObjs::isenabled());
    EXPECT_DOUBLE_EQ(p->x, 2.0);
    EXPECT_DOUBLE_EQ(one.b->x, 1.0);
    EXPECT_DOUBLE_EQ(two.b->x, 1.0);

    // Outside a scope every holder moves it.
    one.move(translation(1, 0, 0));
    two.move(translation(1, 0, 0));
    EXPECT_DOUBLE_EQ(p->x, 4.0);

    // A transformation shared by two holders is scaled once per pass.
    Transf3d* t = new Transf3d(translation(1, 2, 3));
    What::initObj(t);
    What::initObj(t);
    {
        GKTransfSharedObjs scope;
        EXPECT_EQ(t->scale(2.0), stOk);
        EXPECT_EQ(t->scale(2.0), stRefused);
    }
    EXPECT_DOUBLE_EQ(t->entries()[9], 2.0);
    What::deleteObj(t);
    What::deleteObj(t);
}

TEST(Tolerances, DefaultsAndSetters)
{
    EXPECT_DOUBLE_EQ(Geom::correctErr(5000.0), 1000.0);
    EXPECT_DOUBLE_EQ(Geom::correctErr(3.0), 3.0);
    double saved = Geom::tol();
    EXPECT_DOUBLE_EQ(saved, 0.001);
    Geom::tol(0.01);
    EXPECT_DOUBLE_EQ(Geom::sqTol(), 0.01 * 0.01);
    Geom::tol(saved);
    EXPECT_DOUBLE_EQ(Geom::sqTol(), 0.001 * 0.001);
    EXPECT_DOUBLE_EQ(Geom::angTol(), 0.001);
    EXPECT_FLOAT_EQ(static_cast<float>(Geom::errLim()), 0.51f);
    EXPECT_EQ(Zoda::eps(), 2.220446049250313e-12);
    EXPECT_EQ(Zoda::erB(), 9.5367431640625e-07);
}

TEST(Tolerances, FastModeScopeRestores)
{
    ASSERT_EQ(Zoda::fastMode(), 0);
    {
        GKFastMode fm;
        fm.enable();
        EXPECT_EQ(Zoda::fastMode(), 1);
        {
            GKFastMode inner;
            inner.disable();
            EXPECT_EQ(Zoda::fastMode(), 0);
        }
        EXPECT_EQ(Zoda::fastMode(), 1);
    }
    EXPECT_EQ(Zoda::fastMode(), 0);
}

TEST(ScaleFallbacks, AxisIndex)
{
    struct Case {
        Vect3d s, axis;
        int expect;
    } cases[] = {
        {{1, 1, 2}, {0, 0, 1}, 2},
        {{1.0000001, 1, 2}, {0, 0, 1}, -1},
        {{3, 1, 1}, {-2, 0, 0}, 0},
        {{1, 3, 1}, {0, 5, 1e-6}, 1},
        {{1, 3, 2}, {0, 1, 0}, -1},
        {{1, 1, 2}, {1, 1, 0}, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(scaleAxisIndex(c.s, c.axis), c.expect);
}

TEST(ScaleFallbacks, UniformCloneOnlyForEqualFactors)
{
    Pt3d p(1, 2, 3);
    Geom3d* g = scaleUniformClone3d(p, Vect3d(2, 2, 2));
    ASSERT_NE(g, nullptr);
    EXPECT_DOUBLE_EQ(static_cast<Pt3d*>(g)->z, 6.0);
    delete g;
    EXPECT_EQ(scaleUniformClone3d(p, Vect3d(2, 2, 3)), nullptr);
    Pt2d q(1, 2);
    Geom2d* h = scaleUniformClone2d(q, Vect2d(3, 3));
    ASSERT_NE(h, nullptr);
    EXPECT_DOUBLE_EQ(static_cast<Pt2d*>(h)->y, 6.0);
    delete h;
    EXPECT_EQ(scaleUniformClone2d(q, Vect2d(3, 3.1)), nullptr);
}

TEST(Roots, DefaultScaleAndPrint)
{
    TPlane plane;
    EXPECT_EQ(plane.scale(2.0), stFailure);
    EXPECT_EQ(plane.scale(Vect3d(1, 2, 3), nullptr), nullptr);
    std::ostringstream os;
    static_cast<const What&>(plane).What::print(os);
    EXPECT_EQ(os.str(), "classe = 37\nuCount = 0\n");
    std::ostringstream zs;
    plane.Zoda::print(zs);
    EXPECT_EQ(zs.str(), "version: 2\nloadingversion: 2\nmask: " + std::string(1, '\0') + "\nloadingMask: " +
                            std::string(1, '\0') + "\n");
}

}  // namespace
