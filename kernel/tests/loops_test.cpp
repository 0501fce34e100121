// Loops: relative position of two loops (2D, UV, planar 3D chains), the
// orientation of a loop of space curves and of a set of loops, and the
// order of chains by size.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "containers/array.h"
#include "containers/list.h"
#include "containers/plist.h"
#include "kernel/algorithms/loops.h"
#include "kernel/base/box.h"
#include "kernel/base/transf3d.h"
#include "kernel/curves/line2d.h"
#include "kernel/curves/line3d.h"
#include "kernel/curves/loop.h"
#include "uv_fixtures.h"

namespace {

Loop2d* square2d(double u0, double v0, double u1, double v1)
{
    const Pt2d p[4] = {Pt2d(u0, v0), Pt2d(u1, v0), Pt2d(u1, v1), Pt2d(u0, v1)};
    PList<ParamCv2d*> l;
    for (int i = 0; i < 4; ++i)
        l.append(new Line2d(p[i], p[(i + 1) % 4], 1e-9, 0.0));
    Loop2d* loop = new Loop2d(l);
    What::initObj(loop);
    return loop;
}

// A polygon of space lines in the plane z = h (the caller releases it).
PList<ParamCv3d*>* polygon(const std::vector<Pt3d>& p)
{
    auto* l = new PList<ParamCv3d*>;
    for (size_t i = 0; i < p.size(); ++i) {
        ParamCv3d* c = new Line3d(p[i], p[(i + 1) % p.size()], 0.0, 0.0);
        What::initObj(c);
        l->append(c);
    }
    return l;
}

void release(PList<ParamCv3d*>* l)
{
    for (int i = 0; i < l->length(); ++i)
        What::deleteObj((*l)[i]);
    delete l;
}

std::vector<Pt3d> squarePts(double x0, double y0, double s, double z = 0.0)
{
    return {Pt3d(x0, y0, z), Pt3d(x0 + s, y0, z), Pt3d(x0 + s, y0 + s, z), Pt3d(x0, y0 + s, z)};
}

TEST(Loops, CompareSquares2dAndUV)
{
    struct Case {
        const char* name;
        double a[4], b[4];
        int full, fullSwapped;
    };
    const Case cases[] = {
        {"disjoint", {0, 0, 1, 1}, {3, 3, 4, 4}, 0, 0},
        {"nested", {2, 2, 4, 4}, {0, 0, 10, 10}, 5, 3},
        {"nested, shared edge", {0, 2, 4, 4}, {0, 0, 10, 10}, 6, 4},
        {"overlapping", {0, 0, 5, 5}, {3, 3, 8, 8}, 2, 2},
    };
    uvfix::Plane10 pl;
    for (const Case& k : cases) {
        Loop2d* a = square2d(k.a[0], k.a[1], k.a[2], k.a[3]);
        Loop2d* b = square2d(k.b[0], k.b[1], k.b[2], k.b[3]);
        EXPECT_EQ(loopCompare(*a, *b), k.full) << k.name;
        EXPECT_EQ(loopCompare(*b, *a), k.fullSwapped) << k.name;
        What::deleteObj(a);
        What::deleteObj(b);

        LoopUV* ua = uvfix::squareLoop(pl.s, k.a[0], k.a[1], k.a[2], k.a[3], true);
        LoopUV* ub = uvfix::squareLoop(pl.s, k.b[0], k.b[1], k.b[2], k.b[3], true);
        What::initObj(ua);
        What::initObj(ub);
        EXPECT_EQ(loopCompare(*ua, *ub), k.full) << k.name << " (UV)";
        EXPECT_EQ(loopCompare(*ub, *ua), k.fullSwapped) << k.name << " (UV)";
        What::deleteObj(ua);
        What::deleteObj(ub);
    }
}

// Loops known not to cross are decided by the first decisive point, so a
// crossing pair gets a nesting or apart answer, never 2.
TEST(Loops, CompareNoInters)
{
    Loop2d* in = square2d(2, 2, 4, 4);
    Loop2d* out = square2d(0, 0, 10, 10);
    Loop2d* far = square2d(20, 20, 21, 21);
    Loop2d* a = square2d(0, 0, 5, 5);
    Loop2d* b = square2d(3, 3, 8, 8);
    EXPECT_EQ(loopCompareNoInters(*in, *out), gcInside);
    EXPECT_EQ(loopCompareNoInters(*out, *in), gcContains);
    EXPECT_EQ(loopCompareNoInters(*in, *far), gcDisjoint);
    const GCompare r = loopCompareNoInters(*a, *b);
    EXPECT_TRUE(r == gcContains || r == gcInside || r == gcDisjoint) << r;
    for (Loop2d* l : {in, out, far, a, b})
        What::deleteObj(l);
}

TEST(Loops, Compare3dChains)
{
    PList<ParamCv3d*>* outer = polygon(squarePts(0, 0, 10, 2));
    PList<ParamCv3d*>* inner = polygon(squarePts(2, 2, 3, 2));
    std::vector<Pt3d> bent = squarePts(2, 2, 3, 2);
    bent[2].z = 3.0;
    PList<ParamCv3d*>* skew = polygon(bent);
    auto asConst = [](PList<ParamCv3d*>* l) {
        PList<const ParamCv3d*> c;
        for (int i = 0; i < l->length(); ++i)
            c.append((*l)[i]);
        return c;
    };
    EXPECT_EQ(loopCompare(asConst(inner), asConst(outer)), gcInside);
    EXPECT_EQ(loopCompare(asConst(outer), asConst(inner)), gcContains);
    EXPECT_EQ(loopCompare(asConst(outer), asConst(skew)), gcNotComparable);
    release(outer);
    release(inner);
    release(skew);
}

// The orientation against the shoelace sign on random simple (star-shaped)
// polygons, in a tilted plane.
TEST(Loops, CcwAgreesWithShoelace)
{
    std::mt19937 rng(18);
    std::uniform_real_distribution<double> ang(0.0, 2.0 * M_PI), rad(0.5, 3.0);
    std::uniform_int_distribution<int> cnt(3, 12);
    const Mot3d frame(Vers3d(1, 1, 0), Vers3d(-1, 1, 1), Pt3d(1, 2, 3));
    const Vers3d dir = frame.uz();
    int disagree = 0;
    for (int trial = 0; trial < 1000; ++trial) {
        const int n = cnt(rng);
        std::vector<double> a(n);
        for (double& x : a)
            x = ang(rng);
        std::sort(a.begin(), a.end());
        if (trial % 2)
            std::reverse(a.begin(), a.end());
        std::vector<Pt2d> q(n);
        std::vector<Pt3d> p(n);
        for (int i = 0; i < n; ++i) {
            const double r = rad(rng);
            q[i] = Pt2d(r * std::cos(a[i]), r * std::sin(a[i]));
            p[i] = Pt3d(q[i].x, q[i].y, 0.0);
            p[i].move(frame);
        }
        double area = 0.0;
        for (int i = 0; i < n; ++i)
            area += q[i].x * q[(i + 1) % n].y - q[(i + 1) % n].x * q[i].y;
        if (std::fabs(area) < 1e-6)
            continue;
        PList<ParamCv3d*>* l = polygon(p);
        disagree += gkLoopCcw(*l, nullptr, dir) != (area > 0.0 ? 1 : 0);
        release(l);
    }
    EXPECT_EQ(disagree, 0);
}

TEST(Loops, SetVersOfOuterAndHole)
{
    const Vers3d z(0, 0, 1);
    auto run = [&](int keepOuter, int applySenses, Vers3d& dir, Status& st, PList<ParamCv3d*>*& outer,
                   PList<ParamCv3d*>*& hole, List<int>& fo, List<int>& fh) {
        std::vector<Pt3d> o = squarePts(0, 0, 10);
        std::reverse(o.begin(), o.end()); // clockwise outer
        outer = polygon(o);
        hole = polygon(squarePts(2, 2, 3)); // counter-clockwise hole
        (*hole)[1]->reverse();                // used reversed in the loop
        for (int i = 0; i < 4; ++i) {
            fo.append(0);
            fh.append(i == 1 ? 1 : 0);
        }
        PList<PList<ParamCv3d*>*> loops;
        loops.append(outer);
        loops.append(hole);
        PList<List<int>*> senses;
        senses.append(&fo);
        senses.append(&fh);
        st = gkLoopsSetVers(loops, senses, dir, applySenses, keepOuter);
    };
    {
        Vers3d dir = z;
        Status st;
        PList<ParamCv3d*>*outer, *hole;
        List<int> fo, fh;
        run(0, 0, dir, st, outer, hole, fo, fh);
        EXPECT_EQ(st, stOk);
        EXPECT_NEAR(dir.z, 1.0, 0.0);
        EXPECT_EQ(gkLoopCcw(*outer, &fo, dir), 1);
        EXPECT_EQ(gkLoopCcw(*hole, &fh, dir), 0);
        EXPECT_EQ(fo[0], 1); // reversed and inverted
        release(outer);
        release(hole);
    }
    {
        Vers3d dir = z;
        Status st;
        PList<ParamCv3d*>*outer, *hole;
        List<int> fo, fh;
        run(1, 1, dir, st, outer, hole, fo, fh);
        EXPECT_EQ(st, stLoopOrientFailed);
        EXPECT_NEAR(dir.z, -1.0, 0.0);
        EXPECT_EQ(gkLoopCcw(*outer, nullptr, dir), 1);
        EXPECT_EQ(gkLoopCcw(*hole, nullptr, dir), 0);
        // Senses applied: every flag cleared and the curves run in loop order.
        for (PList<ParamCv3d*>* l : {outer, hole}) {
            for (int i = 0; i < 4; ++i) {
                Pt3d e, s;
                (*l)[i]->eval((*l)[i]->t1(), e);
                (*l)[(i + 1) % 4]->eval((*l)[(i + 1) % 4]->t0(), s);
                EXPECT_LT(std::sqrt((e - s).sqnorm()), 1e-12);
            }
        }
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(fo[i] + fh[i], 0);
        release(outer);
        release(hole);
    }
    // Sense lists that do not match the loops: -1, nothing changed.
    PList<ParamCv3d*>* l = polygon(squarePts(0, 0, 1));
    PList<PList<ParamCv3d*>*> loops;
    loops.append(l);
    List<int> shortFlags;
    shortFlags.append(0);
    PList<List<int>*> senses;
    senses.append(&shortFlags);
    Vers3d dir = z;
    EXPECT_EQ(gkLoopsSetVers(loops, senses, dir, 1, 0), stFailure);
    EXPECT_EQ(gkLoopsSetVers(loops, PList<List<int>*>(), dir, 1, 0), stFailure);
    release(l);
}

TEST(Loops, OrdinateBySize)
{
    const Mot3d frame(Vers3d(1, 0, 0), Vers3d(0, 1, 0), Pt3d(0, 0, 0));
    PList<PList<ParamCv3d*>*> chains;
    for (int i = 0; i < 3; ++i)
        chains.append(polygon(squarePts(0, 0, 2)));
    Box2d box;
    Array<int> order(3);
    ASSERT_EQ(gkOrdinateCvs(chains, frame, box, order), stOk);
    EXPECT_EQ(order[0], 2);
    EXPECT_EQ(order[1], 1);
    EXPECT_EQ(order[2], 0);
    EXPECT_NEAR(box.u1(), 2.0, 1e-9);

    chains.append(polygon(squarePts(0, 5, 1)));
    Array<int> order4(4), tooShort(2);
    ASSERT_EQ(gkOrdinateCvs(chains, frame, box, order4), stOk);
    EXPECT_EQ(order4[0], 3);
    EXPECT_EQ(gkOrdinateCvs(chains, frame, box, tooShort), stFailure);
    for (int i = 0; i < chains.length(); ++i)
        release(chains[i]);
}

} // namespace
