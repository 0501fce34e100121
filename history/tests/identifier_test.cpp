// Parameter identifiers, the parents visitor and the defining path.
#include <gtest/gtest.h>

#include "history/parameters/hpar_identifier.h"
#include "history/parameters/hpar_option.h"
#include "history/parameters/hpar_parents_visitor.h"
#include "history/parameters/hpar_replacer.h"
#include "test_kinds.h"

namespace {

class HParIdentity : public ::testing::Test {
protected:
    void SetUp() override { top = &hw::reset(); }
    hw::Area* top = nullptr;
};

// A composite test kind: two item references of its own, no path.
struct TwoRefs : HParRef {
    TwoRefs(const HParExtRef& a, const HParExtRef& b) : first(a), second(b) {}
    TwoRefs* clone() const override { return new (std::nothrow) TwoRefs(*this); }
    int collectRefs(PList<HParRef*>& refs) override
    {
        HParRef::collectRefs(refs);
        first.collectRefs(refs);
        return second.collectRefs(refs);
    }
    int acceptConst(HParVisitor& v) const override
    {
        HParRef::acceptConst(v);
        first.acceptConst(v);
        return second.acceptConst(v);
    }
    HParHi first;
    HParHi second;
};

TEST_F(HParIdentity, ValidityAndUsability)
{
    EXPECT_FALSE(HParRefIdentifier(0, 0, 0).isValid());
    EXPECT_TRUE(HParRefIdentifier(0, 0, 0).isUsable());
    EXPECT_FALSE(HParRefIdentifier(0, 4, 0).isUsable());
    EXPECT_TRUE(HParRefIdentifier(3, 4, 0).isValid());
    EXPECT_FALSE(HParRefIdentifier(3, 0, 0).isValid());
    EXPECT_TRUE(HParRefIdentifier().isUsable());
    EXPECT_EQ(HParRefIdentifier(3, 4, 5).getItem(), 3);
}

TEST_F(HParIdentity, StreamFormKeepsPathAndInts)
{
    const HParRefIdentifier noPath(HParHi(), 11, 12);
    kt::RecordingStream s;
    ASSERT_EQ(noPath.write(s), 0);
    EXPECT_EQ(ints(s), (std::vector<int>{1, 0, 1, 11, 12}));
    s.rewind();
    int error = -1;
    HParRefIdentifier* back = HParRefIdentifier::readNew(s, error);
    EXPECT_EQ(error, 0);
    EXPECT_TRUE(back->getHi().getExtRef()->isEmpty());
    EXPECT_EQ(back->attrId(), 11);
    EXPECT_EQ(back->index(), 12);
    EXPECT_TRUE(*back == noPath);
    delete back;

    const HParRefIdentifier nested(HParHi(pathOf({4, 5})), 2, 3);
    kt::RecordingStream t;
    ASSERT_EQ(nested.write(t), 0);
    t.rewind();
    HParRefIdentifier read(t, error);
    EXPECT_EQ(error, 0);
    EXPECT_TRUE(read == nested);
    HParExtRef* path = read.nestedPath();
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(itemsOf(*path), (std::vector<int>{4, 5}));
    delete path;
    EXPECT_EQ(HParRefIdentifier(4, 2, 3).nestedPath(), nullptr);

    for (std::size_t keep = 0; keep < t.entries.size(); ++keep) {
        kt::RecordingStream cut;
        cut.entries.assign(t.entries.begin(), t.entries.begin() + keep);
        HParRefIdentifier partial(cut, error);
        EXPECT_EQ(error, 5004) << keep;
    }
}

TEST_F(HParIdentity, EqualityIgnoresRelativeFlags)
{
    const HParRefIdentifier a(HParHi(pathOf({4, 5})), 2, 3);
    EXPECT_TRUE(a == HParRefIdentifier(HParHi(pathOf({4, 5}, 1)), 2, 3));
    EXPECT_TRUE(a != HParRefIdentifier(HParHi(pathOf({4, 5})), 2, 4));
    EXPECT_TRUE(a != HParRefIdentifier(HParHi(pathOf({4, 5})), 1, 3));
    EXPECT_TRUE(a != HParRefIdentifier(HParHi(pathOf({4, 6})), 2, 3));
    EXPECT_TRUE(a.sameAs(HParRefIdentifier(a)));
}

TEST_F(HParIdentity, ReplacerReachesTheItemReference)
{
    HParRefIdentifier id(7, 2, 0);
    HParHiReplacer r(0, 5, 7, 70);
    HParReplacer w(r);
    EXPECT_EQ(id.applyReplacer(w), 0);
    EXPECT_EQ(id.getItem(), 70);
}

TEST_F(HParIdentity, ParentsVisitorCollectsAbsolutePathsOnce)
{
    HParParentsVisitor v;
    HParHi a(pathOf({4, 5}));
    HParHi same(pathOf({4, 5}));
    HParHi relative(pathOf({6}, 1));
    int st = 0;
    HParHiLocal local(pathOf({7}), st);
    HParOption option(2, pathOf({8}));
    for (const HParRef* p : std::initializer_list<const HParRef*>{&a, &same, &relative, &local, &option})
        EXPECT_EQ(p->acceptConst(v), 0);
    EXPECT_EQ(BareRef(pathOf({9})).acceptConst(v), 0);  // the root records nothing
    ASSERT_EQ(v.paths().length(), 3);
    EXPECT_EQ(itemsOf(v.paths()[0]), (std::vector<int>{4, 5}));
    EXPECT_EQ(itemsOf(v.paths()[1]), std::vector<int>{7});
    EXPECT_EQ(itemsOf(v.paths()[2]), std::vector<int>{8});

    HParVisitor plain;
    EXPECT_EQ(a.acceptConst(plain), 1);
    EXPECT_EQ(a.accept(plain), 1);
}

TEST_F(HParIdentity, DefiningPathIsTheOwnPathElseTheFirstCollected)
{
    HSmartPtr<HParExtRef> out;
    EXPECT_EQ(HParHi(pathOf({4, 5})).getDefiningPath(out), 0);
    EXPECT_EQ(itemsOf(*out.get()), (std::vector<int>{4, 5}));
    EXPECT_EQ(TwoRefs(pathOf({6}, 1), pathOf({7})).getDefiningPath(out), 0);
    EXPECT_EQ(itemsOf(*out.get()), std::vector<int>{7});
    EXPECT_EQ(TwoRefs(pathOf({6}, 1), pathOf({7}, 1)).getDefiningPath(out), 1);
}

TEST_F(HParIdentity, CommonPlacementOverTwoContainersIsRefused)
{
    hw::addComponent(*top, 10, 100, translation(0, 3, 0));
    const Mot3d start = translation(1, 2, 3);
    Mot3d placement = start;
    int nested = -1, mode = -1, passed = -1;
    TwoRefs apart(pathOf({10, 20}), pathOf({11, 20}));
    EXPECT_EQ(apart.commonPlacement(placement, nested, mode, passed), 1067);
    EXPECT_EQ(nested, 1);
    EXPECT_EQ(mode, 0);
    EXPECT_EQ(passed, 0);
    for (int i = 0; i < 12; ++i) EXPECT_EQ(placement.entries()[i], start.entries()[i]);

    TwoRefs together(pathOf({10, 20}), pathOf({10, 21}));
    EXPECT_EQ(together.commonPlacement(placement, nested, mode, passed), 0);
    EXPECT_DOUBLE_EQ(placement.entries()[10], 3.0);
    EXPECT_EQ(together.countRefs(), 2);
}

}  // namespace
