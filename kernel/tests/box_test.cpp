// Planar and spatial boxes: relations, union and intersection, markers,
// transformations, plane test, persistence.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <memory>
#include <sstream>

#include "kernel/base/app_vect2d.h"
#include "kernel/base/box.h"
#include "kernel/base/box_eps.h"
#include "kernel/base/loader.h"
#include "kernel/base/plane_data.h"
#include "kernel/base/saver.h"
#include "kernel/base/transf2d.h"
#include "kernel/base/transf3d.h"
#include "typed_mem_stream.h"

namespace {

const double M = DBL_MAX;
const double PI = 3.141592653589793;

std::string geomText(const Geom& g)
{
    std::ostringstream os;
    g.Geom::print(os);
    return os.str();
}

std::string printed(const What& w)
{
    std::ostringstream os;
    w.print(os);
    return os.str();
}

void expectBox(const Box3d& b, double x0, double x1, double y0, double y1, double z0, double z1, double tol = 1e-12)
{
    EXPECT_NEAR(b.x0(), x0, tol);
    EXPECT_NEAR(b.x1(), x1, tol);
    EXPECT_NEAR(b.y0(), y0, tol);
    EXPECT_NEAR(b.y1(), y1, tol);
    EXPECT_NEAR(b.z0(), z0, tol);
    EXPECT_NEAR(b.z1(), z1, tol);
}

} // namespace

TEST(Box2d, CompareTable)
{
    const Box2d unit(0, 1, 0, 1);
    struct Case {
        Box2d a, b;
        GCompare expected;
    } const cases[] = {
        {unit, unit, gcEqual},
        {unit, Box2d(0.2, 0.8, 0.2, 0.8), gcContains},
        {unit, Box2d(0, 0.5, 0.2, 0.8), gcContainsTouch},
        {unit, Box2d(0.5, 2, 0.2, 0.8), gcOverlap},
        {unit, Box2d(1, 2, 0, 1), gcTouch},
        {unit, Box2d(2, 3, 2, 3), gcDisjoint},
        {unit, Box2d(0.5, 3, 5, 6), gcDisjoint},     // disjoint in v only
        {Box2d(0.2, 0.8, 0.2, 0.8), unit, gcInside},
        {Box2d(0.5, 0.5, 0, 1), unit, gcInsideTouch}, // flat in u: inside, v equal
        {Box2d(0.2, 0.8, 0, 1), unit, gcInsideTouch},
        {Box2d(0.2, 0.8, -1, 2), unit, gcOverlap},    // contains in v, inside in u
        {Box2d(1.5, 1.5, 0, 1), unit, gcDisjoint},    // flat outside
        {Box2d(1, 1, 0, 1), unit, gcInsideTouch},     // flat on the edge
    };
    for (const Case& c : cases) {
        EXPECT_EQ(boxCompare(c.a, c.b), c.expected)
            << "[" << c.a.u0() << "," << c.a.u1() << "]x[" << c.a.v0() << "," << c.a.v1() << "] vs ["
            << c.b.u0() << "," << c.b.u1() << "]x[" << c.b.v0() << "," << c.b.v1() << "]";
    }
    EXPECT_TRUE(unit == Box2d(0, 1 + 1e-13, 0, 1));
    EXPECT_TRUE(unit != Box2d(0, 1.1, 0, 1));
}

TEST(Box3d, CompareTable)
{
    const Box3d unit(0, 1, 0, 1, 0, 1);
    struct Case {
        Box3d b;
        GCompare expected;
    } const cases[] = {
        {unit, gcEqual},
        {Box3d(0.2, 0.8, 0.2, 0.8, 0, 1), gcContainsTouch},
        {Box3d(0.2, 0.8, 0.2, 0.8, 0.2, 0.8), gcContains},
        {Box3d(-1, 2, -1, 2, -1, 2), gcInside},
        {Box3d(-1, 2, -1, 2, 0, 1), gcInsideTouch},
        {Box3d(0.2, 0.8, -1, 2, 0, 1), gcOverlap},
        {Box3d(1, 2, 0, 1, 0, 1), gcTouch},
        {Box3d(0.5, 2, 0, 1, 0, 1), gcOverlap},
        {Box3d(0, 1, 0, 1, 3, 4), gcDisjoint},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Box3d::compare(unit, c.b), c.expected) << printed(c.b);
    EXPECT_TRUE(unit == Box3d(0, 1, 0, 1, 0, 1));
    EXPECT_DOUBLE_EQ(boxRelEps(Box3d(-7, 1, 0, 2, 3, 4), 0.5), 4.0);
}

TEST(Box2d, EmptyInfiniteUnionIntersection)
{
    Box2d e;
    EXPECT_TRUE(e.isEmpty());
    EXPECT_TRUE(e.invariant());
    EXPECT_EQ(printed(e), geomText(e) + "Box2d azzerato\n");

    Box2d u = e + Box2d(0, 1, 0, 2);
    EXPECT_EQ(u.u0(), 0);
    EXPECT_EQ(u.u1(), 1);
    EXPECT_EQ(u.v1(), 2);

    Box2d a(0, 1, 0, 1);
    a.inters(Box2d(2, 3, 0, 1));
    EXPECT_TRUE(a.isEmpty());
    Box2d b(0, 1, 0, 1);
    b.inters(Box2d(0.5, 3, 0.5, 3));
    EXPECT_EQ(b.u0(), 0.5);
    EXPECT_EQ(b.u1(), 1);
    EXPECT_EQ(b.v0(), 0.5);
    EXPECT_EQ(b.v1(), 1);
    Box2d c(0, 1, 0, 1);
    c.inters(Box2d());
    EXPECT_TRUE(c.isEmpty());

    Box2d inf;
    inf.setInf();
    EXPECT_TRUE(inf.isInf());
    EXPECT_EQ(printed(inf), geomText(inf) + "xMin=-ECO_DBL_MAX, xMax=ECO_DBL_MAX\nyMin=-ECO_DBL_MAX, yMax=ECO_DBL_MAX\n");
    EXPECT_EQ(printed(Box2d(0, 1, -2, 3)), geomText(inf) + "xMin=0, xMax=1\nyMin=-2, yMax=3\n");

    Box2d p;
    p.sum(Pt2d(1, 2, 0.5));
    EXPECT_EQ(p.u0(), 0.5);
    EXPECT_EQ(p.u1(), 1.5);
    EXPECT_EQ(p.v0(), 1.5);
    p.sum(LtPt2d(-3, 2));
    EXPECT_EQ(p.u0(), -3);
    EXPECT_EQ(p.v1(), 2.5);
}

TEST(Box3d, EmptyInfiniteAndPrint)
{
    Box3d e;
    EXPECT_TRUE(e.invariant());
    EXPECT_EQ(printed(e), geomText(e) + "Box3d azzerato\n");
    Box3d inf;
    inf.setInf();
    EXPECT_TRUE(inf.isInf() && inf.isInfX() && inf.isInfY() && inf.isInfZ());
    Box3d half(-M, 1, 0, 1, 0, 1);
    EXPECT_TRUE(half.isInfX());
    EXPECT_FALSE(half.isInfY());
    EXPECT_EQ(printed(half), geomText(half) + "xMin=-ECO_DBL_MAX, xMax=1\nyMin=0, yMax=1\nzMin=0, zMax=1\n");

    Box3d u = e;
    u += Box3d(0, 1, 0, 1, 0, 1);
    u.sum(Pt3d(2, 0.5, 0.5, 0.25));
    expectBox(u, 0, 2.25, 0, 1, 0, 1);

    Box3d bad(1, 0, 0, 1, 0, 1);
    EXPECT_FALSE(bad.invariant());
}

TEST(Box3d, ScalingKeepsBoxesOrderedAndMarkersIntact)
{
    Box3d b(1, 2, -1, 3, 0, 4);
    EXPECT_EQ(b.scale(-2.0), stOk);
    expectBox(b, -4, -2, -6, 2, -8, 0);
    EXPECT_TRUE(b.invariant());

    Status st = stFailure;
    std::unique_ptr<Geom3d> s(b.scale(Vect3d(2, -1, 0.5), &st));
    EXPECT_EQ(st, stOk);
    expectBox(*static_cast<Box3d*>(s.get()), -8, -4, -2, 6, -4, 0);

    Box3d inf;
    inf.setInf();
    inf.scale(2.0);
    EXPECT_TRUE(inf.isInf());
    EXPECT_EQ(inf.x0(), -M);
    EXPECT_EQ(inf.x1(), M);
    inf.scale(-0.5);
    EXPECT_EQ(inf.x0(), -M);
    EXPECT_EQ(inf.x1(), M);

    Box3d e;
    e.scale(-3.0);
    EXPECT_TRUE(e.isEmpty());

    Box2d p(0, 1, 2, 4);
    p.scale(-1.0);
    EXPECT_EQ(p.u0(), -1);
    EXPECT_EQ(p.u1(), 0);
    EXPECT_EQ(p.v0(), -4);
    EXPECT_EQ(p.v1(), -2);
    std::unique_ptr<Geom2d> q(p.scale(Vect2d(-1, 2)));
    const Box2d& qb = *static_cast<Box2d*>(q.get());
    EXPECT_EQ(qb.u0(), 0);
    EXPECT_EQ(qb.u1(), 1);
    EXPECT_EQ(qb.v0(), -8);
    EXPECT_EQ(qb.v1(), -4);
}

TEST(Box3d, GrowAndShrink)
{
    Box3d b(0, 1, 0, 2, 0, 3);
    b += 0.5;
    expectBox(b, -0.5, 1.5, -0.5, 2.5, -0.5, 3.5);
    b += -0.5;
    expectBox(b, 0, 1, 0, 2, 0, 3);
    b += -0.6; // would invert x: the box becomes empty rather than inverted
    EXPECT_TRUE(b.isEmpty());
    b += 1.0; // an empty box stays empty
    EXPECT_TRUE(b.isEmpty());

    Box2d p(0, 1, 0, 1);
    p += -0.25;
    EXPECT_EQ(p.u0(), 0.25);
    EXPECT_EQ(p.u1(), 0.75);
    p += -0.3;
    EXPECT_TRUE(p.isEmpty());

    Box3d e(0, 2, 0, 4, -1, 1);
    enlargeBox(0.25, e);
    expectBox(e, -0.5, 2.5, -1, 5, -1.5, 1.5);
    Box2d e2(0, 2, 0, 4);
    enlargeBox2d(0.5, e2);
    EXPECT_EQ(e2.u0(), -1);
    EXPECT_EQ(e2.v1(), 6);

    // Enlarging keeps the markers: an empty box stays empty, an infinite
    // axis stays infinite (its extent would overflow) while the finite ones
    // grow.
    Box3d none;
    enlargeBox(0.5, none);
    EXPECT_TRUE(none.isEmpty());
    Box3d half(0, 2, -DBL_MAX, DBL_MAX, 0, 1);
    enlargeBox(0.5, half);
    expectBox(half, -1, 3, -DBL_MAX, DBL_MAX, -0.5, 1.5);
    EXPECT_TRUE(half.isInfY());
    EXPECT_FALSE(half.isInfX());
    Box2d inf2;
    inf2.setInf();
    enlargeBox2d(0.5, inf2);
    EXPECT_TRUE(inf2.isInfU());
    EXPECT_EQ(inf2.u0(), -DBL_MAX);
    EXPECT_EQ(inf2.v1(), DBL_MAX);
}

TEST(Box3d, MotionsGiveTheBoxOfTheMovedCorners)
{
    Box3d b(0, 1, 0, 2, 0, 3);
    b.move(rotz(0.5 * PI));
    expectBox(b, -2, 0, 0, 1, 0, 3);
    b.transl(Vect3d(1, 1, 1));
    expectBox(b, -1, 1, 1, 2, 1, 4);
    b.transf(gkScaleMat(2.0));
    expectBox(b, -2, 2, 2, 4, 2, 8);
    b.move(rotation(Vect3d(1, 0, 0), PI));
    expectBox(b, -2, 2, -4, -2, -8, -2);

    Box3d e;
    e.move(rotz(1.0));
    EXPECT_TRUE(e.isEmpty());
    Box3d inf(-M, M, 0, 1, 0, 1);
    inf.move(rotz(0.3));
    EXPECT_TRUE(inf.isInfX() && inf.isInfY());

    Box2d p(0, 2, 0, 1);
    p.move(rotation(0.5 * PI));
    EXPECT_NEAR(p.u0(), -1, 1e-12);
    EXPECT_NEAR(p.u1(), 0, 1e-12);
    EXPECT_NEAR(p.v0(), 0, 1e-12);
    EXPECT_NEAR(p.v1(), 2, 1e-12);
    p.mirror(AppVers2d(Vers2d(1, 0), Pt2d(0, 5)));
    EXPECT_NEAR(p.v0(), 8, 1e-12);
    EXPECT_NEAR(p.v1(), 10, 1e-12);
    p.transl(Vect2d(1, -8));
    EXPECT_NEAR(p.u1(), 1, 1e-12);
    EXPECT_NEAR(p.v0(), 0, 1e-12);
}

TEST(Box3d, PlaneTestTable)
{
    const Box3d unit(0, 1, 0, 1, 0, 1);
    struct Case {
        Vers3d n;
        double d;
        TestPlane expected;
    } const cases[] = {
        {Vers3d(0, 0, 1), -2, tpNegative}, // z = 2, normal up: the box lies below
        {Vers3d(0, 0, -1), 2, tpPositive}, // z = 2, normal down
        {Vers3d(0, 0, 1), -1, tpCross},    // z = 1: touches
        {Vers3d(0, 0, 1), -0.5, tpCross},  // z = 0.5: crosses
        {Vers3d(1, 1, 1), 0.1, tpPositive},
        {Vers3d(1, 1, 1), -1.0, tpCross},
        {Vers3d(1, 0, 0), -(1 + 1e-7), tpCross}, // within the plane's tolerance of a face
    };
    for (const Case& c : cases) {
        const PlaneData pl(c.n, c.d, 1e-6);
        EXPECT_EQ(testBoxPlane(unit, pl), c.expected) << c.n.x << "," << c.n.y << "," << c.n.z << " d=" << c.d;
    }
}

TEST(Box, PointTestsCornersAndMaps)
{
    const Box2d b(0, 1, 0, 2);
    EXPECT_EQ(isPtInBox(b, Pt2d(1, 1, 0.0), 0, 0), 0); // on the boundary, strict test
    EXPECT_EQ(isPtInBox(b, Pt2d(1, 1, 1e-9)), 1);      // the point's error widens it
    EXPECT_EQ(isPtInBox(b, Pt2d(0.5, 1, 0.0), 0, 0), 1);

    const Box3d c(0, 1, 0, 2, 0, 3);
    EXPECT_EQ(isPtInBox(c, Pt3d(0.5, 1, 3.5, 0.1)), 0);
    EXPECT_EQ(isPtInBoxXY(c, Pt3d(0.5, 1, 3.5, 0.1)), 1);

    Pt3d v[8];
    boxVertexes(c, v);
    const double expect[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 2, 0}, {0, 2, 0}, {0, 0, 3}, {1, 0, 3}, {1, 2, 3}, {0, 2, 3}};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(v[i].x, expect[i][0]);
        EXPECT_EQ(v[i].y, expect[i][1]);
        EXPECT_EQ(v[i].z, expect[i][2]);
        const Pt3d w = boxVertex(c, i);
        EXPECT_EQ(w.x, expect[i][0]);
        EXPECT_EQ(w.z, expect[i][2]);
    }
    const Pt3d o = boxVertex(c, 8);
    EXPECT_EQ(o.x, 0);
    EXPECT_EQ(o.y, 0);
    EXPECT_EQ(o.z, 0);
    Pt2d q[4];
    q[0].error(0.125);
    boxVertexes(b, q);
    EXPECT_EQ(q[2].x, 1);
    EXPECT_EQ(q[2].y, 2);
    EXPECT_EQ(q[0].error(), 0.125); // only the coordinates are written

    EXPECT_DOUBLE_EQ(mapBox01U(b, 0.25), 0.25);
    EXPECT_DOUBLE_EQ(mapBox01V(b, 1.0), 0.5);
    EXPECT_DOUBLE_EQ(map01BoxV(b, 0.25), 0.5);
    const Pt2d m = map01Box(b, Pt2d(0.5, 0.5));
    EXPECT_DOUBLE_EQ(m.x, 0.5);
    EXPECT_DOUBLE_EQ(m.y, 1.0);
    const Pt2d back = mapBoxTo01(b, m);
    EXPECT_DOUBLE_EQ(back.y, 0.5);
    const Pt2d moved = mapBox1Box2(b, Box2d(10, 12, 0, 1), Pt2d(1, 2));
    EXPECT_DOUBLE_EQ(moved.x, 12);
    EXPECT_DOUBLE_EQ(moved.y, 1);
    EXPECT_DOUBLE_EQ(boxDiag(Box2d(0, 3, 0, 4)), 5.0);
    EXPECT_DOUBLE_EQ(relEps(Box2d(-3, 1, 0, 2), 0.5), 2.0);

    EXPECT_DOUBLE_EQ(sqDistPtBox(Pt3d(2, -1, 1), c), 2.0);
    EXPECT_DOUBLE_EQ(sqDistPtBox(Pt3d(0.5, 1, 1), c), 0.0);
    double lo, hi;
    boxProjRange(v, Pt3d(0, 0, 0), Vect3d(0, 0, 1), 0.01, lo, hi);
    EXPECT_DOUBLE_EQ(lo, -0.5);
    EXPECT_DOUBLE_EQ(hi, 3.5);

    EXPECT_EQ(boxOverlap(Box2d(0, 1, 0, 1), Box2d(1, 2, 0, 1), 0, 0), 0);
    EXPECT_EQ(boxOverlap(Box2d(0, 1, 0, 1), Box2d(1, 2, 0, 1)), 1); // default tolerance widens a
    EXPECT_EQ(boxOverlapXorY(Box3d(0, 1, 0, 1, 0, 1), Box3d(0.5, 2, 5, 6, 0, 1), 0.1), 1);
    EXPECT_EQ(boxOverlapXandY(Box3d(0, 1, 0, 1, 0, 1), Box3d(0.5, 2, 5, 6, 0, 1), 0.1), 0);
    EXPECT_EQ(boxOverlapXorY(Box3d(0, 1, 0, 1, 0, 1), Box3d(0.95, 2, 5, 6, 0, 1), 0.1), 0);
}

TEST(Box, StoreWithHeaderAndReadBack)
{
    TypedMemStream s;
    {
        Saver saver(&s);
        Box3d b(1, 2, 3, 4, 5, 6);
        EXPECT_EQ(b.store(&saver, 1), stOk);
        Box2d p(-1, 0, 7, 8);
        EXPECT_EQ(p.store(&saver, 0), stOk);
    }
    ASSERT_GE(s.items_.size(), 14u);
    EXPECT_EQ(s.items_[0].type, 'U'); // store id
    EXPECT_EQ(s.items_[1].num, clBox3d);
    EXPECT_EQ(s.items_[2].type, 'i'); // uCount

    s.rewind();
    Status st = stOk;
    LoaderP loader(&s, st);
    What* w = readObject(&loader, st);
    ASSERT_EQ(st, stOk);
    ASSERT_NE(Box3d::cast(w), nullptr);
    expectBox(*Box3d::cast(w), 1, 2, 3, 4, 5, 6);
    Box2d p(&loader, st);
    EXPECT_EQ(st, stOk);
    EXPECT_EQ(p.u0(), -1);
    EXPECT_EQ(p.v1(), 8);
    What::deleteObj(w); // the loader's use was the only one

    {   // write failure after the header
        TypedMemStream f;
        f.failAfter = 2;
        Saver saver(&f);
        EXPECT_EQ(Box3d(0, 1, 0, 1, 0, 1).store(&saver, 1), stWriteError);
    }
    {   // truncated record
        TypedMemStream t;
        t.put(0);
        t.put(1.0);
        t.put(2.0);
        Status bad = stOk;
        LoaderP l2(&t, bad);
        Box2d q(&l2, bad);
        EXPECT_EQ(bad, stReadError);
    }
}

TEST(Box, CopyAssignAndClone)
{
    int tag = 0;
    Box3d b(0, 1, 0, 1, 0, 1);
    b.applPtr(&tag);
    b.addUse();
    Box3d c(b);
    EXPECT_EQ(c.applPtr(), &tag);
    EXPECT_EQ(c.getUsedCount(), 0);
    Box3d d;
    d = b; // bounds only
    EXPECT_EQ(d.applPtr(), nullptr);
    EXPECT_EQ(d.x1(), 1);
    std::unique_ptr<What> e(b.clone(0));
    EXPECT_EQ(static_cast<Box3d*>(e.get())->applPtr(), &tag);
    EXPECT_EQ(Box2d::cast(e.get()), nullptr);
    EXPECT_NE(Geom3d::cast(e.get()), nullptr);
}
