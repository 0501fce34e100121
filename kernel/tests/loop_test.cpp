// Chains and loops of planar and parameter-plane curves, trimmed domains and
// the domain queries, on a plane whose parameters are its coordinates.
#include <gtest/gtest.h>

#include "containers/bi_array.h"
#include "containers/plist.h"
#include "kernel/base/box.h"
#include "kernel/base/pt2d.h"
#include "kernel/base/pt3d.h"
#include "kernel/base/pt_uv.h"
#include "kernel/base/vect3d.h"
#include "kernel/base/vect3d.h"
#include "kernel/curves/arc2d.h"
#include "kernel/curves/chain.h"
#include "kernel/curves/curve_functions.h"
#include "kernel/curves/cv_in_box.h"
#include "kernel/curves/line2d.h"
#include "kernel/curves/loop.h"
#include "kernel/geom/param_cv_uv.h"
#include "kernel/surfaces/domain_queries.h"
#include "kernel/surfaces/plane_srf.h"
#include "kernel/surfaces/plim_transfer.h"
#include "kernel/surfaces/point_in_loop.h"
#include "kernel/surfaces/srf_utils.h"
#include <cmath>
#include "kernel/base/loader.h"
#include "kernel/base/saver.h"
#include "kernel/surfaces/uv_plim.h"
#include "kernel/uv/geo_list_uv.h"
#include "test_streams.h"
#include "uv_fixtures.h"

using namespace uvfix;

TEST(ChainUV, SharesCurvesByUseCount)
{
    Plane10 pl;
    ParamCvUV* c[3];
    for (int i = 0; i < 3; ++i) {
        c[i] = seg(pl.s, Pt2d(i, 0), Pt2d(i + 1, 0));
        c[i]->addUse();
    }
    PList<ParamCvUV*> l(8);
    for (auto* x : c) l.append(x);
    {
        ChainUV ch(l);
        EXPECT_EQ(ch.length(), 3);
        EXPECT_EQ(ch[0], c[0]);
        EXPECT_EQ(ch[lpLast], c[2]);
        for (auto* x : c) EXPECT_EQ(x->getUsedCount(), 2);
        EXPECT_TRUE(ch.invariant());
        EXPECT_FALSE(ch.isClosed());

        ChainUV shared(ch, 1);
        EXPECT_EQ(shared[1], c[1]);
        ChainUV copied(ch, 0);
        EXPECT_NE(copied[1], c[1]);
        PtUV a, b;
        getEnds(copied, a, b);
        EXPECT_DOUBLE_EQ(a.u(), 0.0);
        EXPECT_DOUBLE_EQ(b.u(), 3.0);

        // A chain cannot be reordered through the list's own reversal.
        GeoListUV& asList = ch;
        asList.swtch();
        EXPECT_EQ(ch[0], c[0]);

        ch.reverse();
        EXPECT_EQ(ch[0], c[2]);
        get1stEnd(ch, a);
        EXPECT_DOUBLE_EQ(a.u(), 3.0);
        ch.reverse();
        EXPECT_EQ(ch[0], c[0]);
        get1stEnd(ch, a);
        EXPECT_DOUBLE_EQ(a.u(), 0.0);
    }
    for (auto* x : c) EXPECT_EQ(x->getUsedCount(), 1);
    for (auto* x : c) What::deleteObj(x);
}

TEST(ChainUV, PlainListSwitchReverses)
{
    Plane10 pl;
    PList<GeomUV*> l(8);
    ParamCvUV* c[3];
    for (int i = 0; i < 3; ++i) l.append(c[i] = seg(pl.s, Pt2d(i, 0), Pt2d(i + 1, 0)));
    GeoListUV g(l);
    g.swtch();
    EXPECT_EQ(g[0], c[2]);
    EXPECT_EQ(g[2], c[0]);
}

TEST(LoopUV, TypedGrowingIsClosedAndOrientation)
{
    Plane10 pl;
    LoopUV* sq = squareLoop(pl.s, 0, 0, 10, 10, true);
    sq->addUse();
    EXPECT_TRUE(sq->invariant());
    EXPECT_EQ(sq->ccw(), fzTrue);
    ChainUV& asChain = *sq;
    ParamCvUV* extra = seg(pl.s, Pt2d(0, 0), Pt2d(1, 1));
    extra->addUse();
    asChain.append(extra);
    asChain.insertFirst(extra);
    EXPECT_EQ(sq->length(), 4);
    GeoListUV& asList = *sq;
    asList.append(extra);
    EXPECT_EQ(sq->length(), 5);
    What::deleteObj(extra);
    What::deleteObj(sq);

    LoopUV* cw = squareLoop(pl.s, 4, 4, 6, 6, false);
    cw->addUse();
    EXPECT_EQ(cw->ccw(), fzFalse);
    What::deleteObj(cw);
}

TEST(LoopUV, InvariantFailsOutsideDomain)
{
    Plane10 pl;
    LoopUV* far = squareLoop(pl.s, 20, 20, 30, 30, true);
    far->addUse();
    EXPECT_FALSE(far->invariant());
    What::deleteObj(far);
}

TEST(Loop2d, SquareOrientation)
{
    PList<ParamCv2d*> l(8);
    const Pt2d p[4] = {Pt2d(0, 0), Pt2d(1, 0), Pt2d(1, 1), Pt2d(0, 1)};
    for (int i = 0; i < 4; ++i) l.append(new Line2d(p[i], p[(i + 1) % 4], 1e-9, 0.0));
    Loop2d ccw(l);
    EXPECT_TRUE(ccw.invariant());
    EXPECT_EQ(ccw.ccw(), fzTrue);
    Loop2d cw(ccw, 0);
    cw.reverse();
    EXPECT_EQ(cw.ccw(), fzFalse);

}

// A stored loop carries the list's structure part (has-box flag and box)
// after the What part, and loads back with its curves, box and orientation.
// The list operations inherited by a chain act on its curves.
TEST(Loop2d, StoreLoadKeepsStructurePart)
{
    kt::RecordingStream rec;
    {
        PList<ParamCv2d*> l(8);
        const Pt2d p[4] = {Pt2d(0, 0), Pt2d(2, 0), Pt2d(2, 1), Pt2d(0, 1)};
        for (int i = 0; i < 4; ++i) l.append(new Line2d(p[i], p[(i + 1) % 4], 1e-9, 0.0));
        Loop2d* loop = static_cast<Loop2d*>(What::initObj(new Loop2d(l)));
        ASSERT_TRUE(loop->hasBBox());
        EXPECT_TRUE(loop->contains(*l[2]));
        Line2d other(p[2], p[3], 1e-9, 0.0);
        EXPECT_FALSE(loop->contains(other));
        Saver s(&rec);
        ASSERT_EQ(s.startSave(), stOk);
        ASSERT_EQ(loop->store(&s, 1), stOk);
        ASSERT_EQ(s.endSave(), stOk);
        What::deleteObj(loop);
    }
    // Header (id, tag), What part, has-box flag 1, box, count 4.
    std::size_t tag = 0;
    for (std::size_t i = 1; i < rec.entries.size() && !tag; ++i)
        if (rec.entries[i].type == "int" && rec.entries[i].value == static_cast<int>(clLoop2d) &&
            rec.entries[i - 1].type == "uint")
            tag = i;
    ASSERT_NE(tag, 0u);
    ASSERT_GT(rec.entries.size(), tag + 3);
    EXPECT_EQ(rec.entries[tag + 1].type, "int");
    EXPECT_EQ(rec.entries[tag + 2].type, "short");
    EXPECT_EQ(rec.entries[tag + 2].value, 1);
    // After the box record: the count and the four curve ids.
    std::size_t countAt = 0;
    for (std::size_t i = tag + 3; i + 4 < rec.entries.size() && !countAt; ++i) {
        int ids = rec.entries[i].type == "int";
        for (std::size_t k = 1; k <= 4 && ids; ++k) ids = rec.entries[i + k].type == "uint";
        if (ids) countAt = i;
    }
    ASSERT_GT(countAt, tag + 3);
    EXPECT_EQ(rec.entries[countAt].value, 4);

    rec.rewind();
    Status st = stOk;
    LoaderP loader(&rec, st);
    ASSERT_EQ(loader.startLoad(), stOk);
    What* w = What::initObj(readObject(&loader, st));
    ASSERT_EQ(st, stOk);
    ASSERT_EQ(loader.endLoad(), stOk);
    Loop2d* back = Loop2d::cast(w);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->length(), 4);
    ASSERT_TRUE(back->hasBBox());
    const Box2d box = back->bBox();
    EXPECT_NEAR(box.u0(), 0.0, 1e-8);
    EXPECT_NEAR(box.u1(), 2.0, 1e-8);
    EXPECT_NEAR(box.v0(), 0.0, 1e-8);
    EXPECT_NEAR(box.v1(), 1.0, 1e-8);
    EXPECT_TRUE(back->invariant());
    EXPECT_EQ(back->ccw(), fzTrue);
    EXPECT_TRUE(back->contains(*(*back)[3]));
    // A uniform scale reaches the curves.
    ASSERT_EQ(back->scale(2.0), stOk);
    Pt2d e;
    ASSERT_EQ(get2ndEnd(*(*back)[0], e), stOk);
    EXPECT_NEAR(e.x, 4.0, 1e-12);
    What::deleteObj(w);
}

TEST(UVPlim, SquareWithHoleClassifiesAndCounts)
{
    Plane10 pl;
    UVPlim* plim = squareWithHole(pl.s);
    pl.s->plim(plim);
    EXPECT_TRUE(plim->invariant());
    EXPECT_EQ(plim->length(), 2);
    EXPECT_FALSE(plim->borderUnchanged());

    UVInData d;
    ASSERT_EQ(pl.s->testIn(PtUV(5, 5, pl.s, 1e-9), d), stOk);
    EXPECT_EQ(d.pos, uvOutside);
    EXPECT_EQ(d.out.outCase, 2);
    EXPECT_EQ(d.out.holeLoop, 1);

    ASSERT_EQ(pl.s->testIn(PtUV(4, 5, pl.s, 1e-9), d), stOk);
    EXPECT_EQ(d.pos, uvOnBorder);
    EXPECT_EQ(d.on.loop, 1);

    ASSERT_EQ(pl.s->testIn(PtUV(2, 5, pl.s, 1e-9), d), stOk);
    EXPECT_EQ(d.pos, uvInside);
    ASSERT_EQ(pl.s->testIn(PtUV(12, 5, pl.s, 1e-9), d), stOk);
    EXPECT_EQ(d.pos, uvOutside);
    EXPECT_EQ(d.out.outCase, 1);
    ASSERT_EQ(pl.s->testIn(PtUV(10, 3, pl.s, 1e-9), d), stOk);
    EXPECT_EQ(d.pos, uvOnBorder);
    EXPECT_EQ(d.on.loop, 0);
    EXPECT_EQ(d.on.cv, 1);

    EXPECT_EQ(numIslands(*pl.s), 1);
    EXPECT_EQ(totCurvs(*pl.s), 8);
    EXPECT_EQ(gkGlobCvInd(*pl.s, 1, 2), 6);
    int loop = -1, cv = -1;
    ASSERT_EQ(gkLooAndCvInd(*pl.s, 6, loop, cv), stOk);
    EXPECT_EQ(loop, 1);
    EXPECT_EQ(cv, 2);
    EXPECT_EQ(gkLooAndCvInd(*pl.s, 8, loop, cv), stIndexOutOfRange);
    EXPECT_EQ(gkLooAndCvInd(*pl.s, -1, loop, cv), stIndexOutOfRange);
    for (int g = 0; g < totCurvs(*pl.s); ++g) {
        ASSERT_EQ(gkLooAndCvInd(*pl.s, g, loop, cv), stOk);
        EXPECT_EQ(gkGlobCvInd(*pl.s, loop, cv), g);
    }
    const ParamCvUV* c = getUVCurv(*pl.s, 1, 3);
    ASSERT_EQ(gkLocateUVCurve(c, *pl.s, loop, cv), stOk);
    EXPECT_EQ(loop, 1);
    EXPECT_EQ(cv, 3);
    ParamCvUV copy(*c, 1);
    EXPECT_EQ(gkLocateUVCurve(&copy, *pl.s, loop, cv), stNoOverlapBox);
}

TEST(UVPlim, InvariantRejectsWrongOrientations)
{
    Plane10 pl;
    PList<LoopUV*> bad(8);
    bad.append(squareLoop(pl.s, 0, 0, 10, 10, false));
    UVPlim a(bad);
    EXPECT_FALSE(a.invariant());
    PList<LoopUV*> bad2(8);
    bad2.append(squareLoop(pl.s, 0, 0, 10, 10, true));
    bad2.append(squareLoop(pl.s, 4, 4, 6, 6, true));
    UVPlim b(bad2);
    EXPECT_FALSE(b.invariant());
}

TEST(DomainQueries, UntrimmedSidesAndIsoSplit)
{
    Plane10 pl;
    EXPECT_EQ(numIslands(*pl.s), 0);
    EXPECT_EQ(totCurvs(*pl.s), 4);
    EXPECT_EQ(getNumLoopCurvs(*pl.s, 7), 4);
    int loop = -1, cv = -1;
    EXPECT_EQ(gkLooAndCvInd(*pl.s, 9, loop, cv), stOk);
    EXPECT_EQ(cv, 9);

    ParamCv2d* side = creaUVCurvNonPlim(pl.s, 2);
    Pt2d a, b;
    getEnds(*side, a, b);
    EXPECT_DOUBLE_EQ(a.x, 10.0);
    EXPECT_DOUBLE_EQ(b.x, 0.0);
    EXPECT_DOUBLE_EQ(side->t1() - side->t0(), 10.0);
    int s = 0, horiz = 0, atMax = 0;
    double coord = 0.0;
    EXPECT_TRUE(isOnDomSide(*side, pl.s->domain(), s, horiz, atMax, coord));
    EXPECT_EQ(s, 2);
    EXPECT_EQ(horiz, 1);
    EXPECT_EQ(atMax, 1);
    side->reverse();
    EXPECT_TRUE(isOnDomSide(*side, pl.s->domain(), s, horiz, atMax, coord));
    EXPECT_EQ(s, -1);
    delete side;

    PList<ParamCvUV*> pieces(8);
    ASSERT_EQ(gkSplitPlimIso(1, 5.0, *pl.s, pieces), stOk);
    ASSERT_EQ(pieces.length(), 1);
    PtUV p0, p1;
    getEnds(*pieces[0], p0, p1);
    EXPECT_NEAR(p0.u(), 0.0, 1e-9);
    EXPECT_NEAR(p1.u(), 10.0, 1e-9);
    for (int i = 0; i < pieces.length(); ++i) What::delIfUnusd(pieces[i]);
    pieces.clear();
    ASSERT_EQ(gkSplitPlimIso(1, 50.0, *pl.s, pieces), stOk);
    EXPECT_EQ(pieces.length(), 0);
}

TEST(DomainQueries, IsoSplitAroundHole)
{
    Plane10 pl;
    pl.s->plim(squareWithHole(pl.s));
    PList<ParamCvUV*> pieces(8);
    ASSERT_EQ(gkSplitPlimIso(1, 5.0, *pl.s, pieces), stOk);
    ASSERT_EQ(pieces.length(), 2);
    PtUV a, b;
    getEnds(*pieces[0], a, b);
    EXPECT_NEAR(a.u(), 0.0, 1e-7);
    EXPECT_NEAR(b.u(), 4.0, 1e-7);
    getEnds(*pieces[1], a, b);
    EXPECT_NEAR(a.u(), 6.0, 1e-7);
    EXPECT_NEAR(b.u(), 10.0, 1e-7);
    for (int i = 0; i < pieces.length(); ++i) What::delIfUnusd(pieces[i]);
}

TEST(UVPlim, ReverseInVTwiceRestores)
{
    Plane10 pl;
    UVPlim* plim = squareWithHole(pl.s);
    plim->addUse();
    const Box2d dom = pl.s->domain();
    const ParamCvUV* c = (*(*plim)[1])[0];
    PtUV before;
    get1stEnd(*c, before);
    plim->reverseUOrV(dom, dom, 1);
    EXPECT_EQ((*plim)[1]->ccw(), fzFalse);
    plim->reverseUOrV(dom, dom, 1);
    PtUV after;
    get1stEnd(*(*(*plim)[1])[0], after);
    EXPECT_NEAR(after.u(), before.u(), 1e-12);
    EXPECT_NEAR(after.v(), before.v(), 1e-12);
    What::deleteObj(plim);
}

TEST(CvInBox, BoxSamplesAndSideCrossings)
{
    Plane10 pl;
    const Box2d b(2, 8, 2, 8);
    ParamCvUV* in = seg(pl.s, Pt2d(3, 3), Pt2d(7, 6));
    ParamCvUV* out = seg(pl.s, Pt2d(3, 3), Pt2d(9, 6));
    ParamCvUV* far = seg(pl.s, Pt2d(9, 9), Pt2d(9.5, 9.5));
    ParamCvUV* onSides = seg(pl.s, Pt2d(2, 3), Pt2d(8, 3));
    for (ParamCvUV* c : {in, out, far, onSides}) c->addUse();
    EXPECT_EQ(gkIsCvInBox(*in, b), 1);
    EXPECT_EQ(gkIsCvInBox(*out, b), 0);
    EXPECT_EQ(gkIsCvInBox(*far, b), 0);
    EXPECT_EQ(gkIsCvInBox(*onSides, b), 1);
    // An arc leaving the box between its five samples and coming back.
    auto* arc = new ParamCvUV(new Arc2d(Pt2d(5, 5), 3.002, Vers2d(1, 0), 0, -0.15, 0.65, 1e-9), pl.s, 0.0);
    arc->addUse();
    EXPECT_EQ(gkIsCvInBox(*arc, b), 0);
    for (ParamCvUV* c : {in, out, far, onSides, arc}) What::deleteObj(c);
}

TEST(SrfUtils, MapsDerivativesGridAndBorder)
{
    Plane10 pl;
    const Pt2d q = mapTo01(*pl.s, map01(*pl.s, Pt2d(0.25, 0.75)));
    EXPECT_NEAR(q.x, 0.25, 1e-15);
    EXPECT_NEAR(q.y, 0.75, 1e-15);
    const Pt2d m = gkSrfMidUV(*pl.s);
    EXPECT_DOUBLE_EQ(m.x, 5.0);

    Vect3d d;
    ASSERT_EQ(gkEvalSrfDer(*pl.s, Pt2d(3, 4), 0, 0, d), stOk);
    EXPECT_NEAR(d.x, 3.0, 1e-12);
    ASSERT_EQ(gkEvalSrfDer(*pl.s, Pt2d(3, 4), 0, 1, d), stOk);
    EXPECT_NEAR(d.x, 1.0, 1e-9);
    EXPECT_NEAR(d.y, 0.0, 1e-9);
    ASSERT_EQ(gkEvalSrfDer(*pl.s, Pt2d(3, 4), 1, 2, d), stOk);
    EXPECT_NEAR(d.y, 0.0, 1e-6);

    BiArray<Pt3d> grid(3, 2);
    const Box2d box(0, 1, 0, 2);
    ASSERT_EQ(evalSfPts(*pl.s, grid, &box), stOk);
    EXPECT_NEAR(grid(1, 0).y, 1.0, 1e-12);
    EXPECT_NEAR(grid(2, 1).x, 1.0, 1e-12);
    EXPECT_NEAR(grid(2, 1).y, 2.0, 1e-12);

    PtUV on;
    Pt3d pt;
    int loop = -1, curve = -1;
    double t = 0.0;
    ASSERT_EQ(isUVOnSrfBound(PtUV(10.0 - 1e-12, 3.0, pl.s, 1e-9), *pl.s, on, pt, loop, curve, t, nullptr), 1);
    EXPECT_EQ(curve, 1);
    EXPECT_NEAR(t, 3.0, 1e-9);
    EXPECT_EQ(isUVOnSrfBound(PtUV(9.0, 3.0, pl.s, 1e-9), *pl.s, on, pt, loop, curve, t, nullptr), 0);

    PtUV in;
    ASSERT_EQ(findUVIn(*pl.s, in, nullptr, 0, 0), stOk);
    EXPECT_DOUBLE_EQ(in.u(), 5.0);
    ASSERT_EQ(findUVIn(*pl.s, in, nullptr, 0, 1), stOk);
    EXPECT_NEAR(in.u(), 5.0 + 2.5 * std::cos(1.0), 1e-12);
    EXPECT_NEAR(in.v(), 5.0 + 2.5 * std::sin(1.0), 1e-12);
}

TEST(SrfUtils, TrimmedDomainHelpers)
{
    Plane10 pl;
    EXPECT_FALSE(isSrfReallyPlim(*pl.s));
    pl.s->plim(creaUVPlimOrig(*pl.s));
    EXPECT_TRUE(pl.s->plim()->borderUnchanged());
    EXPECT_FALSE(isSrfReallyPlim(*pl.s));
    pl.s->plim(squareWithHole(pl.s));
    EXPECT_TRUE(isSrfReallyPlim(*pl.s));

    double dist = 0.01;
    PtUV in;
    for (int mode = 0; mode < 2; ++mode) {
        ASSERT_EQ(findUVInNear1stCv(*pl.s, in, &dist, mode), stOk);
        UVInData d;
        ASSERT_EQ(pl.s->testIn(in, d), stOk);
        EXPECT_EQ(d.pos, uvInside) << mode << " " << in.u() << " " << in.v();
    }
    ASSERT_EQ(findUVIn(*pl.s, in, &dist, 1, 0), stOk);
    ASSERT_EQ(findUVIn(*pl.s, in, &dist, 1, 1), stOk);

    gkSrfDelIsl(pl.s);
    EXPECT_EQ(numIslands(*pl.s), 0);
    UVInData d;
    ASSERT_EQ(pl.s->testIn(PtUV(5, 5, pl.s, 1e-9), d), stOk);
    EXPECT_EQ(d.pos, uvInside);
}

TEST(UVPlim, DomainGrowsWithOrWithoutTheBorder)
{
    const Box2d bigger(0, 20, 0, 10);
    for (int flag = 0; flag < 2; ++flag) {
        Plane10 pl;
        UVPlim* p = creaUVPlimOrig(*pl.s);
        p->append(squareLoop(pl.s, 4, 4, 6, 6, false));
        pl.s->plim(p);
        ASSERT_EQ(pl.s->trimOrExt(bigger, flag), stOk);
        EXPECT_DOUBLE_EQ(pl.s->domain().u1(), 20.0);
        UVInData d;
        ASSERT_EQ(pl.s->testIn(PtUV(15, 5, pl.s, 1e-9), d), stOk);
        // Flag set: the border follows the new domain; flag 0: the old
        // border is kept as explicit lines.
        EXPECT_EQ(d.pos, flag ? uvInside : uvOutside) << flag;
        ASSERT_EQ(pl.s->testIn(PtUV(5, 5, pl.s, 1e-9), d), stOk);
        EXPECT_EQ(d.pos, uvOutside) << "the hole is kept";
        EXPECT_EQ(numIslands(*pl.s), 1);
    }
    // A changed border keeps its own curves when the domain grows.
    Plane10 pl;
    pl.s->plim(squareWithHole(pl.s));
    ASSERT_EQ(pl.s->trimOrExt(bigger, 0), stOk);
    UVInData d;
    ASSERT_EQ(pl.s->testIn(PtUV(15, 5, pl.s, 1e-9), d), stOk);
    EXPECT_EQ(d.pos, uvOutside);
    ASSERT_EQ(pl.s->testIn(PtUV(2, 5, pl.s, 1e-9), d), stOk);
    EXPECT_EQ(d.pos, uvInside);
}

TEST(UVPlim, ScaledSurfaceCarriesItsDomain)
{
    Plane10 pl;
    pl.s->plim(squareWithHole(pl.s));
    PList<PList<ParamCvUV*>*> lists;
    plimToLoopLists(*pl.s, lists);
    ASSERT_EQ(lists.length(), 2);
    EXPECT_EQ(pl.s->plim(), nullptr);
    const Box2d old = pl.s->domain();
    ASSERT_EQ(pl.s->scale(2.0), stOk);
    const double f = 2.0;
    EXPECT_EQ(plimFromLoopLists(*pl.s, old, lists, &f), 0);
    EXPECT_DOUBLE_EQ(pl.s->domain().u1(), 20.0);
    ASSERT_NE(pl.s->plim(), nullptr);
    EXPECT_TRUE(pl.s->plim()->invariant());
    UVInData d;
    ASSERT_EQ(pl.s->testIn(PtUV(10, 10, pl.s, 1e-9), d), stOk);
    EXPECT_EQ(d.pos, uvOutside);
    EXPECT_EQ(d.out.outCase, 2);
    ASSERT_EQ(pl.s->testIn(PtUV(4, 10, pl.s, 1e-9), d), stOk);
    EXPECT_EQ(d.pos, uvInside);
    ASSERT_EQ(pl.s->testIn(PtUV(8, 10, pl.s, 1e-9), d), stOk);
    EXPECT_EQ(d.pos, uvOnBorder);
    EXPECT_EQ(d.on.loop, 1);
    ASSERT_EQ(pl.s->testIn(PtUV(15, 19, pl.s, 1e-9), d), stOk);
    EXPECT_EQ(d.pos, uvInside);
}

TEST(DomainQueries, BorderTestsOfSpacePoints)
{
    Plane10 pl;
    OnData d;
    EXPECT_TRUE(isOnSrfDomain(Pt3d(10, 3, 0, 1e-9), *pl.s, d));
    EXPECT_EQ(d.il, 0);
    EXPECT_EQ(d.ic, 1);
    EXPECT_NEAR(d.pt.y, 3.0, 1e-9);
    EXPECT_FALSE(isOnSrfDomain(Pt3d(5, 5, 0, 1e-9), *pl.s, d));
    EXPECT_FALSE(isOnSrfBorder(Pt3d(10, 3, 0, 1e-9), *pl.s, d, true));
    EXPECT_TRUE(isOnSrfBorder(Pt3d(10, 3, 0, 1e-9), *pl.s, d, false));

    pl.s->plim(squareWithHole(pl.s));
    EXPECT_TRUE(isOnSrfBorder(Pt3d(6, 5, 0, 1e-9), *pl.s, d, false));
    EXPECT_EQ(d.il, 1);
    EXPECT_FALSE(isOnSrfOuterBorder(Pt3d(6, 5, 0, 1e-9), *pl.s, d, false));
    EXPECT_TRUE(isOnSrfOuterBorder(Pt3d(0, 5, 0, 1e-9), *pl.s, d, false));
    EXPECT_EQ(d.il, 0);
    EXPECT_EQ(d.ic, 3);
}

TEST(UVPlim, SurfaceTrimmedFromLoopsAndUntrimmed)
{
    Plane10 pl;
    EXPECT_EQ(pl.s->borderUnchanged(), 1);
    PList<LoopUV*> loops(8);
    loops.append(squareLoop(pl.s, 0, 0, 10, 10, true));
    loops.append(squareLoop(pl.s, 4, 4, 6, 6, false));
    pl.s->plim(loops);
    EXPECT_EQ(pl.s->borderUnchanged(), 0);
    EXPECT_EQ(numIslands(*pl.s), 1);
    pl.s->unPlim();
    EXPECT_EQ(pl.s->plim(), nullptr);
    UVInData d;
    ASSERT_EQ(pl.s->testIn(PtUV(5, 5, pl.s, 1e-9), d), stOk);
    EXPECT_EQ(d.pos, uvInside);
}

// A damaged archive that names a list as its own element is refused: the
// list would otherwise hold itself and never be freed.
TEST(GeoListUVLoad, ListNamingItselfIsRefused)
{
    kt::RecordingStream rec;
    {
        GeoListUV empty;
        Saver s(&rec);
        s.startSave();
        empty.store(&s, 1);
        s.endSave();
    }
    // The body ends with the element count (0) right before the end
    // section's -1: make it one element whose id is the list's own id.
    size_t endMark = 0;
    for (size_t i = 0; i < rec.entries.size(); ++i)
        if (rec.entries[i].type == "int" && rec.entries[i].value == -1) endMark = i;
    ASSERT_GT(endMark, 0u);
    ASSERT_EQ(rec.entries[endMark - 1].type, "int");
    ASSERT_EQ(rec.entries[endMark - 1].value, 0);
    // The list's own id is the first unsigned value written.
    size_t idPos = 0;
    for (size_t i = 0; i < rec.entries.size(); ++i)
        if (rec.entries[i].type == "uint") {
            idPos = i;
            break;
        }
    rec.entries[endMark - 1].value = 1;
    rec.entries.insert(rec.entries.begin() + static_cast<std::ptrdiff_t>(endMark),
                       kt::RecordingStream::Entry{"uint", rec.entries[idPos].value});
    rec.rewind();

    Status st;
    LoaderP loader(&rec, st);
    ASSERT_EQ(loader.startLoad(), stOk);
    What* w = readObject(loader.LoaderPtr(), st);
    ASSERT_EQ(st, stOk);
    What::initObj(w);
    EXPECT_EQ(loader.endLoad(), stReadError);
    What::deleteObj(w);
}
