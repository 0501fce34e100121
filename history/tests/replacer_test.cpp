// Replacers and the path edits they drive.
#include <gtest/gtest.h>

#include "containers/pair_map.h"
#include "history/parameters/hpar_hi.h"
#include "history/parameters/hpar_replacer.h"
#include "history/seams/cell_lists.h"
#include "test_kinds.h"

namespace {

class HParReplacement : public ::testing::Test {
protected:
    void SetUp() override { top = &hw::reset(); }
    void TearDown() override { EXPECT_EQ(HParExtRef::enteredCount(), 0); }
    hw::Area* top = nullptr;
};

TEST_F(HParReplacement, OrderedReplacerKeepsItsSortedness)
{
    OrdReplacer<int> r;
    r.add(10, 1);
    r.add(20, 2);
    r.add(30, 3);
    EXPECT_TRUE(r.isSourceSorted());
    EXPECT_TRUE(r.isTargetSorted());
    EXPECT_TRUE(r.setTarget(10, 9));
    EXPECT_TRUE(r.isSourceSorted());
    EXPECT_FALSE(r.isTargetSorted());
    int t = 0;
    EXPECT_TRUE(r.replace(10, t));
    EXPECT_EQ(t, 9);
    r.add(5, 4);
    EXPECT_FALSE(r.isSourceSorted());
    EXPECT_FALSE(r.setTarget(99, 1));
    int s = 0;
    EXPECT_TRUE(r.reverseReplace(4, s));
    EXPECT_EQ(s, 5);
    EXPECT_TRUE(r.setSource(3, 31));
    EXPECT_TRUE(r.hasSource(31));
    EXPECT_FALSE(r.hasSource(30));
    EXPECT_EQ(r.count(), 4);
}

TEST_F(HParReplacement, WrapperMapsIdsByCode)
{
    HParHiReplacer hi(0, 0);
    hi.add(1, 0);
    hi.add(2, -4);
    hi.add(3, 7);
    const HParReplacer w(hi);
    struct Case {
        int in, out;
    };
    for (const Case c : {Case{1, 0}, Case{2, 0}, Case{3, 7}, Case{99, 0}}) {
        int id = c.in;
        w.mapItem(id);
        EXPECT_EQ(id, c.out) << c.in;
    }
    HParEdbIdReplacer edb;
    edb.add(1, 0);
    edb.add(2, 5);
    const HParReplacer e(edb);
    int id = 3;
    e.mapItem(id);  // not an item replacer: unchanged
    EXPECT_EQ(id, 3);
    for (const Case c : {Case{1, 0}, Case{2, 5}, Case{3, 0}}) {
        id = c.in;
        e.mapEdbId(id);
        EXPECT_EQ(id, c.out) << c.in;
    }
    id = 2;
    w.mapEdbId(id);
    EXPECT_EQ(id, 2);
    HParArsReplacer ars(4, 6);
    short ars16 = 4;
    HParReplacer(ars).mapArsId(ars16);
    EXPECT_EQ(ars16, 6);
    EXPECT_TRUE(HParReplacer().isValid());
}

TEST_F(HParReplacement, ItemReplacerRemakesItsTagReplacerWithTheMode)
{
    HParHiReplacer r(0, 0);
    ASSERT_NE(r.tagReplacer(), nullptr);
    EXPECT_EQ(hw::world().tagReplacers, 1);
    r.setMode(1);
    EXPECT_EQ(r.tagReplacer(), nullptr);
    EXPECT_EQ(hw::world().tagReplacers, 0);
    r.setMode(0);
    EXPECT_NE(r.tagReplacer(), nullptr);
    EXPECT_EQ(hw::world().tagReplacers, 1);
    HParHiReplacer copy(r);
    EXPECT_NE(copy.tagReplacer(), r.tagReplacer());
    EXPECT_TRUE(HParReplacer(copy).isValid());
    HParHiReplacer negativeOwner(-1, 0);
    EXPECT_FALSE(HParReplacer(negativeOwner).isValid());

    // Tag replacers of the other kinds that carry one.
    int owner = 0;
    HParFaceOIndReplacer faces(&owner, 1, 3, 4);
    HParReplacer wf(faces);
    EXPECT_TRUE(wf.isValid());
    EXPECT_EQ(wf.tagReplacer(), faces.tagReplacer());
    HiRemLevReplacer rem(nullptr, 3, 0, 0);
    EXPECT_EQ(HParReplacer(rem).tagReplacer(), rem.ownTagReplacer());
    EXPECT_NE(rem.ownTagReplacer(), rem.tagReplacer());
    HParThruLinkReplacer link(-1);
    EXPECT_FALSE(HParReplacer(link).isValid());
    HParEndHiReplacer end(0, 1, nullptr);
    EXPECT_FALSE(HParReplacer(end).hasAnchor());
    HiAddLevReplacer anchored(5, 7);
    EXPECT_TRUE(HParReplacer(anchored).hasAnchor());
    HParDeriveTagReplacer noSource(0, 0, nullptr, 0);
    EXPECT_FALSE(HParReplacer(noSource).isValid());
}

TEST_F(HParReplacement, ReplaceItemByMode)
{
    struct Case {
        int mode;
        HParExtRef path;
        int status;
        std::vector<int> items;
        int relative;
    };
    // Pairs: 7 -> 70. 8 is not mapped.
    const Case cases[] = {
        {0, pathOf({7, 2}), 0, {70, 2}, 0},  {0, pathOf({8, 2}), 0, {8, 2}, 1},
        {4, pathOf({7}), 0, {70}, 0},        {1, pathOf({7}), 0, {7}, 0},
        {2, pathOf({7, 2}), 1063, {7, 2}, 0}, {2, pathOf({7}, 1), 0, {70}, 1},
        {3, pathOf({8}), 1063, {8}, 0},      {3, pathOf({7}), 0, {7}, 0},
        {5, pathOf({7}), 0, {70}, 0},        {5, pathOf({8}), 0, {8}, 0},
        {0, HParExtRef(), 0, {}, 1},
    };
    for (const Case& c : cases) {
        HParHi p(c.path);
        HParHiReplacer r(0, c.mode, 7, 70);
        HParReplacer w(r);
        EXPECT_EQ(p.applyReplacer(w), c.status) << c.mode;
        EXPECT_EQ(itemsOf(*p.getExtRef()), c.items) << c.mode;
        EXPECT_EQ(p.getExtRef()->isRelative(), c.relative) << c.mode;
    }
    BareRef noPath;
    HParHiReplacer r(0, 3, 7, 70);
    HParReplacer w(r);
    EXPECT_EQ(noPath.applyReplacer(w), 0);
}

TEST_F(HParReplacement, ModeTwoMovesTheOwnersChildLink)
{
    hw::addItem(*top, 7, HistEvSOL).children = {50};
    hw::addItem(*top, 70, HistEvSOL);
    HParHi p(pathOf({7}));
    EXPECT_EQ(p.replaceHi(50, 7, 70, 0x2), 0);
    EXPECT_EQ(p.getItem(), 70);
    EXPECT_TRUE(top->items[7].children.empty());
    EXPECT_EQ(top->items[70].children, std::set<int>{50});
}

TEST_F(HParReplacement, LevelEdits)
{
    HParHi p(pathOf({7, 9}));
    HiAddLevReplacer add(3);
    HParReplacer wa(add);
    EXPECT_EQ(p.applyReplacer(wa), 0);
    EXPECT_EQ(itemsOf(*p.getExtRef()), (std::vector<int>{3, 7, 9}));
    EXPECT_EQ(p.getExtRef()->isRelative(), 0);

    HParHi q(pathOf({7, 9}));
    HiAddLevReplacer drop(/*anchor=*/5, /*level=*/7);
    HParReplacer wd(drop);
    EXPECT_EQ(q.applyReplacer(wd), 0);
    EXPECT_EQ(itemsOf(*q.getExtRef()), std::vector<int>{9});
    EXPECT_EQ(q.applyReplacer(wd), 0);  // 9 is not the level: the anchor goes in front
    EXPECT_EQ(itemsOf(*q.getExtRef()), (std::vector<int>{5, 9}));

    // Mode 1 without an anchor: the top item is looked up.
    pair_map pairs;
    pair_map_init(&pairs);
    pair_map_add(&pairs, 7, 17);
    HiAddLevReplacer mapped(&pairs, 3, 1, 0);
    HParReplacer wm(mapped);
    HParHi r(pathOf({7, 9}));
    EXPECT_EQ(r.applyReplacer(wm), 0);
    EXPECT_EQ(itemsOf(*r.getExtRef()), (std::vector<int>{3, 17, 9}));

    // Remove level: mode 0 and the removed level on top.
    HiRemLevReplacer rem(&pairs, 3, 0, 0);
    HParReplacer wr(rem);
    EXPECT_EQ(r.applyReplacer(wr), 1063);  // 17 is not a source: marked relative
    EXPECT_EQ(itemsOf(*r.getExtRef()), (std::vector<int>{3, 17, 9}));
    EXPECT_EQ(r.getExtRef()->isRelative(), 1);
    HParHi s(pathOf({3, 7, 9}));
    EXPECT_EQ(s.applyReplacer(wr), 0);
    EXPECT_EQ(itemsOf(*s.getExtRef()), (std::vector<int>{17, 9}));
    pair_map_free(&pairs);
}

TEST_F(HParReplacement, LevelEditsOnShortPathsAreRefused)
{
    pair_map pairs;
    pair_map_init(&pairs);
    pair_map_add(&pairs, 7, 17);
    struct Case {
        const char* what;
        HParExtRef path;
        int levelMode;
        int anchor;
        bool add;
    };
    const Case cases[] = {
        {"anchored add on the anchor alone", pathOf({5}, 1), 1, 5, true},
        {"add on an empty relative path", HParExtRef(), 0, 0, true},
        {"remove of a one-level relative path", pathOf({3}, 1), 1, 0, false},
        {"anchored remove without the third item", pathOf({5, 3}), 0, 5, false},
    };
    for (const Case& c : cases) {
        HParHi p(c.path);
        const std::vector<int> before = itemsOf(c.path);
        int st = 0;
        if (c.add) {
            HiAddLevReplacer r(&pairs, 3, c.levelMode, c.anchor);
            HParReplacer w(r);
            st = p.applyReplacer(w);
        } else {
            HiRemLevReplacer r(&pairs, 3, c.levelMode, c.anchor);
            HParReplacer w(r);
            st = p.applyReplacer(w);
        }
        EXPECT_EQ(st, 1063) << c.what;
        EXPECT_EQ(itemsOf(*p.getExtRef()), before) << c.what;
    }
    pair_map_free(&pairs);
}

TEST_F(HParReplacement, ThroughLinkAndPathEdits)
{
    HParThruLinkReplacer link(0, 6, 60);
    link.setLink(40);
    HParReplacer wl(link);
    HParHi p(pathOf({40, 6, 2}));
    EXPECT_EQ(p.applyReplacer(wl), 0);
    EXPECT_EQ(itemsOf(*p.getExtRef()), (std::vector<int>{40, 60, 2}));
    HParHi q(pathOf({40, 8}));
    EXPECT_EQ(q.applyReplacer(wl), 1063);
    EXPECT_EQ(q.getExtRef()->isRelative(), 1);

    HParPathReplacer collect(pathOf({1, 5}), 1);
    collect.add(5, 50);
    HParReplacer wc(collect);
    HParHi inside(pathOf({1, 5}));
    HParHi outside(pathOf({2, 5}));
    EXPECT_EQ(inside.applyReplacer(wc), 0);
    EXPECT_EQ(outside.applyReplacer(wc), 0);
    EXPECT_EQ(itemsOf(*inside.getExtRef()), (std::vector<int>{1, 5}));
    ASSERT_EQ(collect.unmatched().length(), 1);
    EXPECT_EQ(itemsOf(collect.unmatched()[0]), (std::vector<int>{2, 5}));

    HParPathReplacer retarget(pathOf({1, 5}), 2, pathOf({8, 9}));
    retarget.add(5, 50);
    HParReplacer wt(retarget);
    EXPECT_EQ(inside.applyReplacer(wt), 0);
    EXPECT_EQ(itemsOf(*inside.getExtRef()), (std::vector<int>{8, 50}));
}

TEST_F(HParReplacement, EndItemReplacement)
{
    hw::addItem(*top, 7, HistEvSOL);
    HParHi p(pathOf({7}));
    HParEndHiReplacer check(0, 1, yrw_area_inquire(), 7, 0);
    HParReplacer wc(check);
    EXPECT_EQ(p.applyReplacer(wc), 1064);
    EXPECT_EQ(p.getItem(), 7);
    BareRef root(pathOf({7}));
    EXPECT_EQ(root.applyReplacer(wc), 1064);
    EXPECT_EQ(root.getItem(), 7);

    // Another work area: the root leaves the path alone.
    hw::Area& other = hw::newArea();
    HParEndHiReplacer elsewhere(0, 0, hw::handle(other), 7, 8);
    HParReplacer we(elsewhere);
    EXPECT_EQ(root.applyReplacer(we), 0);
    EXPECT_EQ(root.getItem(), 7);

    // Not check-only with an owner: the child link moves to the new item.
    hw::addItem(*top, 8, HistEvSOL);
    top->items[7].children = {50};
    BareRef nested(pathOf({7}));
    HParEndHiReplacer move(50, 0, nullptr, 7, 8);
    HParReplacer wm(move);
    EXPECT_EQ(nested.applyReplacer(wm), 0);
    EXPECT_EQ(nested.getItem(), 8);
    EXPECT_TRUE(top->items[7].children.empty());
    EXPECT_EQ(top->items[8].children, std::set<int>{50});
}

TEST_F(HParReplacement, ItemReferenceEndItemMovesTheChildLink)
{
    hw::addItem(*top, 7, HistEvSOL).children = {50};
    hw::addItem(*top, 8, HistEvSOL);
    HParHi p(pathOf({7}));
    // A replacer without a work area reaches only paths without a target area.
    HParEndHiReplacer anywhere(50, 0, nullptr, 7, 8);
    HParReplacer wa(anywhere);
    EXPECT_EQ(p.applyReplacer(wa), 0);
    EXPECT_EQ(p.getItem(), 7);
    HParHi empty;
    EXPECT_EQ(empty.applyReplacer(wa), 0);

    HParEndHiReplacer here(50, 0, yrw_area_inquire(), 7, 8);
    HParReplacer wh(here);
    EXPECT_EQ(p.applyReplacer(wh), 0);
    EXPECT_EQ(p.getItem(), 8);
    EXPECT_TRUE(top->items[7].children.empty());
    EXPECT_EQ(top->items[8].children, std::set<int>{50});
}

TEST_F(HParReplacement, DerivedTagReplacement)
{
    BareRef p(pathOf({7}));
    HParDeriveTagReplacer r(1, 0, yrw_area_inquire(), 0);
    HParReplacer w(r);
    EXPECT_EQ(p.applyReplacer(w), 1064);  // not among the sources
    r.add(7, 70);
    EXPECT_EQ(p.applyReplacer(w), 0);
    EXPECT_EQ(p.getItem(), 70);
}

TEST_F(HParReplacement, ReplayOrderOfReferences)
{
    hw::addItem(*top, 4, HistEvSOL);
    hw::addItem(*top, 6, HistEvSOL);
    hw::addItem(*top, 5, HistEvSOL);  // replayed after 6
    EXPECT_FALSE(BareRef(pathOf({4, 5})).replayLess(BareRef(pathOf({4, 5, 6}))));
    EXPECT_TRUE(BareRef(pathOf({4, 5, 6})).replayLess(BareRef(pathOf({4, 5}))));
    EXPECT_FALSE(BareRef(pathOf({5})).replayLess(BareRef(pathOf({5}))));
    EXPECT_TRUE(BareRef(pathOf({6})).replayLess(BareRef(pathOf({5}))));   // replay order
    EXPECT_FALSE(BareRef(pathOf({5})).replayLess(BareRef(pathOf({6}))));
    EXPECT_TRUE(BareRef(pathOf({5})).replayLess(BareRef(pathOf({9}))));   // 9 unknown: 5 < 9
    EXPECT_TRUE(BareRef(pathOf({3, 5})).replayLess(BareRef(pathOf({4, 1}))));  // differ above the last
}

TEST_F(HParReplacement, CollectionAndParents)
{
    hw::addItem(*top, 4, HistEvDRAFT);
    hw::addItem(*top, 5, HistEvSOL);
    hw::addItem(*top, 6, HistEvPROF);
    PList<HParRef*> refs(8);
    HParHi draft(pathOf({4}));
    HParHi relative(pathOf({5}, 1));
    HParHi profile(pathOf({6}));
    for (HParHi* p : {&draft, &relative, &profile}) EXPECT_EQ(p->parentRefs(0x4, refs), 0);
    ASSERT_EQ(refs.length(), 1);
    EXPECT_EQ(refs[0], &draft);
    EXPECT_TRUE(HParIsItemOfKinds(0x4, 5));
    EXPECT_FALSE(HParIsItemOfKinds(0x4, 6));
    EXPECT_FALSE(HParIsItemOfKinds(-1, 99));

    CCell_list cells;
    EclInitList(&cells);
    EXPECT_EQ(profile.parents(0x8, cells), 0);
    ASSERT_EQ(cells.count, 1);
    EXPECT_EQ(histCellItem(cells.cells[0]), 6);
    EXPECT_TRUE(profile.refersToCells(&cells));
    EXPECT_FALSE(draft.refersToCells(&cells));
    EXPECT_FALSE(draft.refersToCells(nullptr));
    EXPECT_TRUE(relative.refersToCells(nullptr));
    EclFreeList(&cells);

    EXPECT_EQ(BareRef().countRefs(), 0);
    EXPECT_EQ(draft.countRefs(), 1);
    draft.setRelativeAll(1);
    EXPECT_TRUE(draft.hasRelativeRefs());

    EXPECT_EQ(profile.addToParents(60), 0);
    EXPECT_EQ(top->items[6].children, std::set<int>{60});
    EXPECT_EQ(profile.removeFromParents(60), 0);
    EXPECT_TRUE(top->items[6].children.empty());
    EXPECT_EQ(HParHi(pathOf({99})).addToParents(60), 1040);
    EXPECT_EQ(draft.addToParents(60), 0);  // relative: left alone

    top->items[5].refs = {6};
    EXPECT_TRUE(HParHi(pathOf({5})).dependsOn(6));
    EXPECT_FALSE(HParHi(pathOf({6})).dependsOn(5));
    EXPECT_FALSE(BareRef().dependsOn(5));
}

TEST_F(HParReplacement, CommonPlacementOfReferences)
{
    Mot3d placement = translation(1, 1, 1);
    int nested = -1, mode = -1, passed = -1;
    EXPECT_EQ(BareRef().commonPlacement(placement, nested, mode, passed), 1067);
    EXPECT_EQ(mode, 0);
    EXPECT_EQ(passed, 0);

    hw::Area& sub = hw::addComponent(*top, 10, 100, translation(0, 3, 0));
    (void)sub;
    HParHi p(pathOf({10, 20}));
    EXPECT_EQ(p.commonPlacement(placement, nested, mode, passed), 0);
    EXPECT_EQ(nested, 1);
    EXPECT_DOUBLE_EQ(placement.entries()[10], 3.0);
    EXPECT_EQ(yrw_area_inquire(), hw::handle(*top));
}

}  // namespace
