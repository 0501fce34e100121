// The clone-on-copy pointer.
#include <gtest/gtest.h>

#include <sstream>

#include "history/parameters/hpar_hi.h"
#include "history/parameters/hpar_identifier.h"
#include "test_kinds.h"

namespace {

class HSmartPtrTest : public ::testing::Test {
protected:
    void SetUp() override { hw::reset(); }
};

TEST_F(HSmartPtrTest, CopyClonesTheHeldObjectWithItsClass)
{
    int st = 0;
    const HParHiLocal local(HParExtRef(5), st);
    HSmartPtr<HParHi> a(local);
    ASSERT_TRUE(a.isSet());
    EXPECT_NE(a.get(), &local);  // the giver keeps its own object
    HSmartPtr<HParHi> b(a);
    ASSERT_TRUE(b.isSet());
    EXPECT_NE(a.get(), b.get());
    EXPECT_EQ(b->typeId(), 25);
    b->setItem(9);
    EXPECT_EQ(a->getItem(), 5);

    HSmartPtr<HParHi> empty;
    HSmartPtr<HParHi> copyOfEmpty(empty);
    EXPECT_TRUE(copyOfEmpty.isNull());
    b = empty;
    EXPECT_TRUE(b.isNull());
}

TEST_F(HSmartPtrTest, SelfAssignmentAndSetFromTheHeldObjectKeepIt)
{
    HSmartPtr<HParRef> p(HParHi(HParExtRef(4)));
    HParRef* held = p.get();
    HSmartPtr<HParRef>& alias = p;
    p = alias;
    EXPECT_EQ(p.get(), held);
    // The held object is cloned before it goes, so this is safe.
    p.set(*p.get());
    ASSERT_TRUE(p.isSet());
    EXPECT_EQ(p->getItem(), 4);
    EXPECT_EQ(p->typeId(), 24);
}

TEST_F(HSmartPtrTest, EqualityIsIdentity)
{
    HSmartPtr<HParRef> a(HParHi(HParExtRef(4)));
    HSmartPtr<HParRef> b(a);
    HSmartPtr<HParRef> e1;
    HSmartPtr<HParRef> e2;
    EXPECT_TRUE(a == a);
    EXPECT_FALSE(a != a);
    EXPECT_TRUE(e1 == e2);
    EXPECT_FALSE(a == b);  // distinct owners, even of equal objects
    EXPECT_TRUE(a != b);
    EXPECT_FALSE(a == e1);
}

TEST_F(HSmartPtrTest, ValidityTextAndPrint)
{
    HSmartPtr<HParHi> empty;
    EXPECT_TRUE(empty.isValid());
    EXPECT_EQ(empty.toString(), "FALSE");
    std::ostringstream os;
    os << empty;
    EXPECT_EQ(os.str(), (std::ostringstream() << static_cast<const void*>(nullptr)).str());

    HSmartPtr<HParHi> held(HParHi(HParExtRef(3)));
    EXPECT_EQ(held.toString(), "TRUE");
    EXPECT_TRUE(held.isValid());
    kt::RecordingStream s;
    int st = 0;
    HParHi noPath(s, st);
    held.set(noPath);
    EXPECT_FALSE(held.isValid());  // an item reference needs a path

    // Identifiers answer with their usability.
    HSmartPtr<HParRefIdentifier> id(HParRefIdentifier(0, 0, 0));
    EXPECT_TRUE(id.isValid());
    id.set(HParRefIdentifier(0, 3, 0));
    EXPECT_FALSE(id.isValid());
}

TEST_F(HSmartPtrTest, HandLivedFieldsInZeroFilledRecords)
{
    alignas(HSmartPtr<HParRef>) unsigned char block[2 * sizeof(HSmartPtr<HParRef>)] = {};
    static_assert(sizeof(HSmartPtr<HParRef>) == sizeof(void*));
    auto* fields = reinterpret_cast<HSmartPtr<HParRef>*>(block);
    EXPECT_TRUE(fields[0].isNull());
    fields[0].init(HParHi(HParExtRef(2)));
    fields[1].initNull();
    EXPECT_TRUE(fields[0].isSet());
    fields[0].reset();
    fields[1].reset();
    EXPECT_TRUE(fields[0].isNull());
}

#ifndef NDEBUG
TEST_F(HSmartPtrTest, InitOnAHoldingFieldIsRefused)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    HSmartPtr<HParRef> p(HParHi(HParExtRef(2)));
    EXPECT_DEATH(p.init(HParHi(HParExtRef(3))), "init on a field that holds an object");
}
#endif

TEST_F(HSmartPtrTest, PathsAndListsOfPointers)
{
    HSmartPtr<HParExtRef> path(pathOf({1, 2}));
    HSmartPtr<HParExtRef> copy(path);
    EXPECT_EQ(itemsOf(*copy.get()), (std::vector<int>{1, 2}));
    EXPECT_NE(copy.get(), path.get());

    List<HSmartPtr<HParRef>> list(8);
    list.append(HSmartPtr<HParRef>(HParHi(HParExtRef(1))));
    list.append(HSmartPtr<HParRef>(HParHi(HParExtRef(2))));
    List<HSmartPtr<HParRef>> other(list);
    EXPECT_NE(other[0].get(), list[0].get());
    EXPECT_EQ(other[1]->getItem(), 2);
    EXPECT_EQ(list.find(list[0]), 0);  // a pointer finds itself
}

}  // namespace
