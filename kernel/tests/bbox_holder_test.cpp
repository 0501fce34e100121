// Bounding-box holders: motions and their sharing, the box kept current,
// records with and without a motion, plane separation.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <sstream>

#include "containers/llist.h"
#include "containers/plist.h"
#include "kernel/base/bbox_holder.h"
#include "kernel/base/plane_data.h"
#include "kernel/base/transf2d.h"
#include "kernel/base/transf3d.h"
#include "typed_mem_stream.h"

namespace {

const double PI = 3.141592653589793;

// A planar holder with nothing of its own.
class Flat2d : public Poxable2d {
public:
    Flat2d() = default;
    explicit Flat2d(const Mot2d& m) : Poxable2d(m) {}
    Flat2d(const Flat2d& o, int mode) : Poxable2d(o, mode) {}
    Flat2d& operator=(const Flat2d& o)
    {
        Poxable2d::operator=(o);
        return *this;
    }
    What* clone(int mode) const override { return new Flat2d(*this, mode); }
    using Poxable2d::scaleBBox;
    using Poxable2d::translBBox;
};

// A spatial segment between two points that keeps its box current the way a
// curve does: recomputed after a motion, scaled after a uniform scale.
class Seg : public Poxable3d {
public:
    Seg() = default;
    Seg(const Seg& o, int mode) : Poxable3d(o, mode), a(o.a), b(o.b), planar(o.planar), plane(o.plane) {}
    Seg& operator=(const Seg& o)
    {
        Poxable3d::operator=(o);
        a = o.a;
        b = o.b;
        return *this;
    }

    PlaneTest isPlanarWithCoef(PlaneData& pl) const override
    {
        if (!planar)
            return ptNotPlanar;
        pl = plane;
        return ptPlanar;
    }
    void move(const Mot3d& m) override
    {
        a.move(m);
        b.move(m);
        calcAndSetBBox();
    }
    Status scale(double f) override
    {
        a.scale(f);
        b.scale(f);
        scaleBBox(f);
        return stOk;
    }

    LtPt3d a, b;
    bool planar = false;
    PlaneData plane;
};

class Seg3d : public BoxData<Seg> {
public:
    Seg3d() = default;
    Seg3d(const Seg3d& o, int mode) : BoxData<Seg>(o, mode) {}
    Seg3d(Loader* l, Status& st)
    {
        LList<unsigned int> ids;
        st = Poxable3d::operator()(l, ids);
        LoaderP::from(l)->toChangeAdd(this, ids);
    }
    What* clone(int mode) const override { return new Seg3d(*this, mode); }
    void calcAndSetBBox() override
    {
        Box3d bx;
        bx.sum(a);
        bx.sum(b);
        bBox(bx);
    }
};

std::string printed(const What& w)
{
    std::ostringstream os;
    w.print(os);
    return os.str();
}

void expectBox(const Box3d& b, double x0, double x1, double y0, double y1, double z0, double z1)
{
    EXPECT_NEAR(b.x0(), x0, 1e-12);
    EXPECT_NEAR(b.x1(), x1, 1e-12);
    EXPECT_NEAR(b.y0(), y0, 1e-12);
    EXPECT_NEAR(b.y1(), y1, 1e-12);
    EXPECT_NEAR(b.z0(), z0, 1e-12);
    EXPECT_NEAR(b.z1(), z1, 1e-12);
}

// The motion object an object holds, through its shared-object list.
template <class H>
What* heldMotion(const H& h)
{
    PList<What*> shared;
    h.getSharedObject(shared);
    return shared.len ? shared[0] : nullptr;
}

} // namespace

TEST(Poxable2d, DefaultPrintAndMotionLifecycle)
{
    Flat2d f;
    std::ostringstream geom, box;
    f.Geom::print(geom);
    Box2d().print(box);
    EXPECT_EQ(printed(f), geom.str() + "Bounding box:\n" + box.str() + "Matrice identita'\n");
    EXPECT_EQ(box.str().substr(box.str().size() - 15), "Box2d azzerato\n");
    EXPECT_TRUE(f.invariant());

    EXPECT_FALSE(f.isMoved());
    f.motion(rotation(0.5));
    ASSERT_TRUE(f.isMoved());
    EXPECT_NE(printed(f).find("Matrice:\n"), std::string::npos);
    What* held = heldMotion(f);
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->getUsedCount(), 1);
    What::initObj(held); // watch it
    f.setNoMot();
    EXPECT_FALSE(f.isMoved());
    EXPECT_EQ(held->getUsedCount(), 1); // the holder's use was released
    What::deleteObj(held);
    const Mot2d id = f.motion();
    const Mot2d unit;
    EXPECT_EQ(printed(id), printed(unit));
}

TEST(Poxable2d, CopyModesShareOrCopyTheMotion)
{
    Flat2d f(rotation(1.0));
    What* m = heldMotion(f);
    ASSERT_NE(m, nullptr);

    Flat2d shared(f, 1);
    EXPECT_EQ(heldMotion(shared), m);
    EXPECT_EQ(m->getUsedCount(), 2);

    Flat2d own(f, 0);
    EXPECT_NE(heldMotion(own), m);
    EXPECT_EQ(m->getUsedCount(), 2);

    Flat2d assigned;
    assigned = f;
    EXPECT_NE(heldMotion(assigned), m);
    EXPECT_NE(heldMotion(assigned), nullptr);
    assigned = assigned; // self-assignment changes nothing
    EXPECT_TRUE(assigned.isMoved());

    std::unique_ptr<What> c(f.clone(1));
    EXPECT_EQ(m->getUsedCount(), 3);
    c.reset();
    EXPECT_EQ(m->getUsedCount(), 2);
}

TEST(Poxable2d, BoxOperations)
{
    Flat2d f;
    f.setBBox(0, 1, 0, 2);
    f.translBBox(Vect2d(1, 1));
    f.scaleBBox(-1);
    double b[4];
    f.getBox(b);
    EXPECT_EQ(b[0], -2);
    EXPECT_EQ(b[1], -1);
    EXPECT_EQ(b[2], -3);
    EXPECT_EQ(b[3], -1);
    f.augmentBBox(0.5);
    Box2d out;
    f.getBBox(out);
    EXPECT_EQ(out.u0(), -2.5);
    EXPECT_EQ(out.v1(), -0.5);

    Flat2d g;
    g.bBox(Box2d(-1, 0, -1, 0));
    EXPECT_EQ(Poxable2d::compareBBox(f, g), gcOverlap);
    EXPECT_EQ(Poxable2d::bBoxOverlap(f, g), 1);
    g.setBBoxInf();
    EXPECT_EQ(Poxable2d::compareBBox(f, g), gcInside);
}

TEST(BoxData, UnsetBoxAndInPlaceChanges)
{
    Seg3d s;
    Box3d b(5, 6, 5, 6, 5, 6);
    s.getBBox(b);
    EXPECT_TRUE(b.isEmpty());
    EXPECT_TRUE(s.bBox().isEmpty());

    // Changes of an unset box leave it unset.
    s.scaleBBox(0.5);
    s.translBBox(Vect3d(1, 2, 3));
    s.augmentBBox(1.0);
    EXPECT_TRUE(s.bBox().isEmpty());

    s.setBBox(0, 1, 0, 1, 0, 1);
    s.translBBox(Vect3d(1, 0, 0));
    expectBox(s.bBox(), 1, 2, 0, 1, 0, 1);
    s.scaleBBox(-2);
    expectBox(s.bBox(), -4, -2, -2, 0, -2, 0);
    s.augmentBBox(-0.5);
    expectBox(s.bBox(), -3.5, -2.5, -1.5, -0.5, -1.5, -0.5);
    s.augmentBBox(-1.0); // would invert: empty, not inverted
    EXPECT_TRUE(s.bBox().isEmpty());
    s.setBBoxInf();
    EXPECT_TRUE(s.bBox().isInf());
}

TEST(BoxData, BoxFollowsMotionsAndScalings)
{
    Seg3d s;
    s.a = LtPt3d(0, 0, 0);
    s.b = LtPt3d(2, 1, 0);
    s.calcAndSetBBox();
    expectBox(s.bBox(), 0, 2, 0, 1, 0, 0);
    s.move(rotz(0.5 * PI));
    expectBox(s.bBox(), -1, 0, 0, 2, 0, 0);
    s.scale(-3.0);
    expectBox(s.bBox(), 0, 3, -6, 0, 0, 0);
    EXPECT_LE(s.bBox().x0(), s.bBox().x1());
    s.transl(Vect3d(0, 0, 1)); // Geom3d::transl builds a translation and moves
    expectBox(s.bBox(), 0, 3, -6, 0, 1, 1);

    Seg3d c(s, 0);
    expectBox(c.bBox(), 0, 3, -6, 0, 1, 1);
}

TEST(BoxData, OverlapAndCompareOfHolders)
{
    Seg3d a, b;
    a.setBBox(0, 1, 0, 1, 0, 1);
    b.setBBox(1, 2, 0, 1, 0, 1); // touches on a face
    EXPECT_EQ(Poxable3d::bBoxOverlap(a, b), 0);
    EXPECT_EQ(Poxable3d::compareBBox(a, b), gcTouch);
    b.setBBox(0.5, 2, 0, 1, 0, 1);
    EXPECT_EQ(Poxable3d::bBoxOverlap(a, b), 1);
    EXPECT_EQ(Poxable3d::compareBBox(a, b), gcOverlap);
}

TEST(BoxData, SeparatedByPlane)
{
    Seg3d a, b;
    a.setBBox(0, 1, 0, 1, 0, 0);
    a.planar = true;
    a.plane = PlaneData(Vers3d(0, 0, 1), 0.0, 1e-6); // z = 0
    b.setBBox(0, 1, 0, 1, 1, 2);
    EXPECT_EQ(areSeparatedByPlane(a, b), 1);
    EXPECT_EQ(areSeparatedByPlane(b, a), 1);
    b.setBBox(0, 1, 0, 1, -1, 2);
    EXPECT_EQ(areSeparatedByPlane(a, b), 0);
    EXPECT_EQ(a.isPlanar(), ptPlanar);
    EXPECT_EQ(b.isPlanar(), ptNotPlanar);

    // Two parallel planes whose loose boxes straddle each other's plane:
    // decided by the offsets.
    a.setBBox(0, 1, 0, 1, -1, 1);
    b.setBBox(0, 1, 0, 1, -1, 1);
    b.planar = true;
    b.plane = PlaneData(Vers3d(0, 0, -1), 0.5, 1e-6); // z = 0.5, opposite normal
    EXPECT_EQ(areSeparatedByPlane(a, b), 1);
    b.plane = PlaneData(Vers3d(0, 0, -1), 0.0, 1e-6); // z = 0 again
    EXPECT_EQ(areSeparatedByPlane(a, b), 0);
    b.plane = PlaneData(Vers3d(0, 1, 1), 0.0, 1e-6); // not parallel
    EXPECT_EQ(areSeparatedByPlane(a, b), 0);
}

TEST(Poxable3d, StoreAndLoadWithMotion)
{
    TypedMemStream s;
    {
        Seg3d seg; // outlives the writer, which writes the queued motion at its end
        Saver saver(&s);
        seg.setBBox(1, 2, 3, 4, 5, 6);
        seg.motion(rotz(0.25));
        EXPECT_EQ(seg.store(&saver, 0), stOk);
    }
    // uCount, six bounds, flag 1, motion id, then the end section.
    ASSERT_GE(s.items_.size(), 9u);
    EXPECT_EQ(s.items_[7].type, 'h');
    EXPECT_EQ(s.items_[7].num, 1);
    EXPECT_EQ(s.items_[8].type, 'U');

    s.rewind();
    Status st = stOk;
    LoaderP loader(&s, st);
    Seg3d back(&loader, st);
    ASSERT_EQ(st, stOk);
    EXPECT_FALSE(back.isMoved()); // pending until the references are resolved
    ASSERT_EQ(loader.endLoad(), stOk);
    expectBox(back.bBox(), 1, 2, 3, 4, 5, 6);
    ASSERT_TRUE(back.isMoved());
    EXPECT_EQ(printed(back.motion()), printed(rotz(0.25)));
    EXPECT_EQ(heldMotion(back)->getUsedCount(), 1);
}

TEST(Poxable3d, StoreWithoutMotionAndOldBoxRecord)
{
    TypedMemStream s;
    {
        Seg3d seg;
        Saver saver(&s);
        seg.setBBox(0, 1, 0, 1, 0, 1);
        EXPECT_EQ(seg.store(&saver, 0), stOk);
    }
    EXPECT_EQ(s.items_[7].type, 'h');
    EXPECT_EQ(s.items_[7].num, 0);
    EXPECT_EQ(s.items_[8].type, 'i'); // no id: the end section follows

    // Archives older than 1.6 hold a full Box3d record.
    TypedMemStream old;
    old.put(0);
    old.put(0); // the box record's use count
    for (double v : {7.0, 8.0, 9.0, 10.0, 11.0, 12.0})
        old.put(v);
    old.put(static_cast<short>(0));
    const float savedVersion = Zoda::loadingVersion;
    Zoda::loadingVersion = 1.5f;
    Status st = stOk;
    {
        LoaderP loader(&old, st);
        Seg3d back(&loader, st);
        EXPECT_EQ(st, stOk);
        expectBox(back.bBox(), 7, 8, 9, 10, 11, 12);
    }
    Zoda::loadingVersion = savedVersion;

    // A write failure after the bounds.
    TypedMemStream bad;
    bad.failAfter = 7;
    Seg3d seg;
    Saver saver(&bad);
    EXPECT_EQ(seg.store(&saver, 0), stWriteError);
}

TEST(Poxable3d, LoadFailures)
{
    struct Case {
        const char* what;
        std::function<void(TypedMemStream&)> fill;
    };
    const Case cases[] = {
        {"negative use count", [](TypedMemStream& t) { t.put(-1); }},
        {"truncated bounds", [](TypedMemStream& t) { t.put(0); t.put(1.0); }},
        {"missing flag", [](TypedMemStream& t) { t.put(0); for (int i = 0; i < 6; ++i) t.put(1.0); }},
        {"bad flag", [](TypedMemStream& t) { t.put(0); for (int i = 0; i < 6; ++i) t.put(1.0); t.put(static_cast<short>(7)); }},
        {"missing id", [](TypedMemStream& t) { t.put(0); for (int i = 0; i < 6; ++i) t.put(1.0); t.put(static_cast<short>(1)); }},
    };
    for (const Case& c : cases) {
        TypedMemStream t;
        c.fill(t);
        Status st = stOk;
        LoaderP loader(&t, st);
        Seg3d back(&loader, st);
        EXPECT_EQ(st, stReadError) << c.what;
        EXPECT_FALSE(back.isMoved());
    }
}
