#include "containers/gk_smart_ptr.h"

#include <gtest/gtest.h>

#include <vector>

#include "containers/list.h"
#include "test_types.h"

namespace {

class GkSmartPtrTest : public ::testing::Test {
protected:
    void SetUp() override { FakeWhat::deletedIds.clear(); }
};

} // namespace

TEST_F(GkSmartPtrTest, CopyAddsAUseAndDestructionDropsIt)
{
    FakeCurve* c = new FakeCurve(1);
    {
        GkSmartPtr<FakeCurve> a(c);
        EXPECT_EQ(c->uCount, 1);
        {
            GkSmartPtr<FakeCurve> b(a);
            EXPECT_EQ(c->uCount, 2);
            EXPECT_EQ(b->id, 1);
            EXPECT_EQ(static_cast<FakeCurve*>(b), c);
        }
        EXPECT_EQ(c->uCount, 1);
        EXPECT_TRUE(FakeWhat::deletedIds.empty());
    }
    EXPECT_EQ(FakeWhat::deletedIds, (std::vector<int>{1}));
}

TEST_F(GkSmartPtrTest, AssigningTheHeldObjectKeepsItsCount)
{
    FakeCurve* c = new FakeCurve(1);
    GkSmartPtr<FakeCurve> a(c);
    GkSmartPtr<FakeCurve> b(c);
    ASSERT_EQ(c->uCount, 2);
    GkSmartPtr<FakeCurve>& alias = a;
    a = alias;
    EXPECT_EQ(c->uCount, 2);
    a = b;
    EXPECT_EQ(c->uCount, 2);
    // A holder with the only use assigned its own object: the count never
    // reaches zero on the way.
    b = GkSmartPtr<FakeCurve>();
    EXPECT_EQ(c->uCount, 1);
    a = a;
    a = c; // raw pointer of the object already held
    EXPECT_EQ(c->uCount, 1);
    EXPECT_TRUE(FakeWhat::deletedIds.empty());
}

TEST_F(GkSmartPtrTest, AssigningNullReleasesTheLastUse)
{
    GkSmartPtr<FakeCurve> a(new FakeCurve(7));
    GkSmartPtr<FakeCurve> empty;
    a = empty;
    EXPECT_EQ(FakeWhat::deletedIds, (std::vector<int>{7}));
    EXPECT_EQ(static_cast<FakeCurve*>(a), nullptr);
    EXPECT_EQ(static_cast<FakeCurve*>(empty), nullptr);
}

TEST_F(GkSmartPtrTest, ReplacingTheObjectReleasesTheOldOne)
{
    FakeCurve* second = new FakeCurve(2);
    FakeWhat::initObj(second); // its creator's own use
    GkSmartPtr<FakeCurve> a(new FakeCurve(1));
    a = second;
    EXPECT_EQ(FakeWhat::deletedIds, (std::vector<int>{1}));
    EXPECT_EQ(second->uCount, 2);
    FakeWhat::deleteObj(second);
    EXPECT_EQ(second->uCount, 1);
}

TEST_F(GkSmartPtrTest, EmptyPointerDoesNothing)
{
    {
        GkSmartPtr<FakeCurve> none;
        GkSmartPtr<FakeCurve> copy(none);
        copy = none;
    }
    EXPECT_TRUE(FakeWhat::deletedIds.empty());
}

TEST_F(GkSmartPtrTest, HeldInAGrowingList)
{
    FakeCurve* c = new FakeCurve(3);
    {
        List<GkSmartPtr<FakeCurve>> l(2);
        for (int i = 0; i < 20; ++i)
            l.append(GkSmartPtr<FakeCurve>(c));
        EXPECT_EQ(c->uCount, 20);
        l.truncate(5);
        EXPECT_EQ(c->uCount, 5);
        EXPECT_EQ(l.find(GkSmartPtr<FakeCurve>(c)), 0);
    }
    EXPECT_EQ(FakeWhat::deletedIds, (std::vector<int>{3}));
}
