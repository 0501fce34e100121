#include "exchange/workareas/work_area.h"
#include "model/plugin/kv_obj.h"
#include "preview/automation_object_cache.h"
#include "preview/warea_registry.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

// A record whose id falls into the given bucket (ids are program-wide and
// increasing: records made on the way are discarded).
YrWarea* recordInBucket(int bucket, const char* name = "")
{
    for (;;) {
        int err = 0;
        auto* record = new YrWarea(nullptr, 0, name, &err);
        if (record->id() % WareaRegistry::kBuckets == bucket)
            return record;
        delete record;
    }
}

struct Notes final : WareaNotifier {
    std::vector<int> gone;
    YrWarea* own = nullptr;
    std::vector<yrw_area_s*> updated;
    void areaGoes(YrWarea* record) override { gone.push_back(record->id()); }
    YrWarea* ownRecord() override { return own; }
    void updateArea(yrw_area_s* area) override { updated.push_back(area); }
};

class DocumentRegistry : public ::testing::Test {
protected:
    void TearDown() override
    {
        registry.clear(nullptr);
        yrw_area_roles_clear();
    }
    WareaRegistry registry;
};

std::vector<int> walk(const WareaRegistry& r)
{
    std::vector<int> ids;
    for (auto p = r.begin(); p != r.end(); p = r.advance(p))
        ids.push_back(r.at(p)->id());
    return ids;
}

TEST_F(DocumentRegistry, SharedBucketWalksInIdOrderAndKeepsDuplicatesOut)
{
    YrWarea* main = recordInBucket(7, "main");
    YrWarea* low = recordInBucket(3);
    YrWarea* high = recordInBucket(3);
    registry.add(main, false);
    registry.add(high, false);
    registry.add(low, false);
    registry.add(low, false);
    EXPECT_EQ(registry.count(), 3);
    EXPECT_EQ(walk(registry), (std::vector<int>{low->id(), high->id(), main->id()}));
    EXPECT_EQ(registry.otherCount(), 2);
    EXPECT_EQ(registry.areaOf(main->id()), main->area());
    EXPECT_EQ(registry.areaOf(high->id()), high->area());
    EXPECT_EQ(registry.areaOf(-5), nullptr);

    // Making another record current puts the old one into its bucket too.
    registry.add(recordInBucket(9), true);
    EXPECT_EQ(registry.count(), 4);
    EXPECT_EQ(registry.current()->id() % WareaRegistry::kBuckets, 9);
    EXPECT_EQ(registry.otherCount(), 3);
    EXPECT_EQ(registry.activate(main->id()), main->id());
    EXPECT_EQ(yrw_area_inquire(), main->area());
    EXPECT_EQ(registry.activate(123456789), -1);
}

TEST_F(DocumentRegistry, BucketCapacityGrowsAndShrinks)
{
    std::vector<YrWarea*> records;
    std::vector<int> capacities;
    registry.add(recordInBucket(1), false);
    for (int i = 0; i < 14; ++i) {
        records.push_back(recordInBucket(5));
        registry.add(records.back(), false);
        if (capacities.empty() || capacities.back() != registry.bucketCapacity(5))
            capacities.push_back(registry.bucketCapacity(5));
    }
    EXPECT_EQ(capacities, (std::vector<int>{2, 4, 7, 10, 14}));
    Notes notes;
    for (int i = 0; i < 7; ++i)
        ASSERT_EQ(registry.remove(records[static_cast<std::size_t>(i)], &notes), 0);
    EXPECT_EQ(registry.bucketLength(5), 7);
    EXPECT_EQ(registry.bucketCapacity(5), 14);
    registry.remove(records[7], &notes);
    EXPECT_EQ(registry.bucketLength(5), 6);
    EXPECT_EQ(registry.bucketCapacity(5), 7);
    for (int i = 8; i < 14; ++i)
        registry.remove(records[static_cast<std::size_t>(i)], &notes);
    EXPECT_EQ(registry.bucketLength(5), 0);
    // A bucket of capacity 4 keeps it.
    YrWarea* one = recordInBucket(6);
    YrWarea* two = recordInBucket(6);
    YrWarea* three = recordInBucket(6);
    for (YrWarea* r : {one, two, three})
        registry.add(r, false);
    EXPECT_EQ(registry.bucketCapacity(6), 4);
    registry.remove(three, &notes);
    registry.remove(two, &notes);
    EXPECT_EQ(registry.bucketCapacity(6), 4);
    EXPECT_EQ(notes.gone.size(), 16u);
}

TEST_F(DocumentRegistry, RemovalRespectsAreasInUseAndTheCurrentRecord)
{
    Notes notes;
    YrWarea* main = recordInBucket(2, "main");
    YrWarea* busy = recordInBucket(4, "busy");
    YrWarea* spare = recordInBucket(6, "spare");
    registry.add(main, false);
    registry.add(busy, false);
    registry.add(spare, false);
    yrw_area_lock(busy->area());

    // A record whose area is locked elsewhere stays, and the caller hears it.
    EXPECT_EQ(registry.removeById(busy->id(), false, &notes), -1);
    EXPECT_EQ(registry.removeById(987654, false, &notes), -1);
    EXPECT_EQ(registry.count(), 3);
    // The current record goes only to a successor on the live work area.
    EXPECT_EQ(registry.removeById(main->id(), false, &notes), -1);
    yrw_area_roles_clear();
    EXPECT_EQ(registry.removeById(main->id(), true, &notes), -1);
    yrw_area_make_current(spare->area());
    const int mainId = main->id(), spareId = spare->id();
    EXPECT_EQ(registry.removeById(mainId, true, &notes), 0);
    EXPECT_EQ(registry.current(), spare);
    EXPECT_EQ(notes.gone, (std::vector<int>{mainId}));

    // Clearing detaches the record in use instead of destroying it.
    const int busyId = busy->id();
    registry.clear(&notes);
    EXPECT_EQ(notes.gone, (std::vector<int>{mainId, spareId}));
    EXPECT_EQ(registry.count(), 0);
    EXPECT_EQ(registry.current(), nullptr);
    EXPECT_EQ(busy->id(), busyId);
    yrw_area_unlock(busy->area());
    delete busy;
}

TEST_F(DocumentRegistry, LookupsByNameAndIdentity)
{
    YrWarea* main = recordInBucket(0, "main");
    YrWarea* a = recordInBucket(1, "comp");
    YrWarea* b = recordInBucket(2, "comp");
    registry.add(main, false);
    registry.add(a, false);
    registry.add(b, false);
    EXPECT_EQ(registry.selectByName("main", false), -1);
    EXPECT_EQ(registry.selectByName("none", false), -1);
    EXPECT_EQ(registry.selectByName("comp", false), a->id());
    EXPECT_EQ(registry.current(), main);
    EXPECT_EQ(yrw_area_inquire(), a->area());
    EXPECT_EQ(registry.recordOf(b->area()), b);
    EXPECT_EQ(registry.recordOf(main->area()), nullptr);

    char identity[kYrwIdentitySize] = "same-model";
    std::memcpy(a->area()->identity, identity, sizeof identity);
    std::memcpy(b->area()->identity, identity, sizeof identity);
    a->area()->wrapped = 1; // the unmarked match is preferred
    yrw_area_s* found = nullptr;
    EXPECT_EQ(registry.findByIdentity(identity, nullptr, &found), 1);
    EXPECT_EQ(found, b->area());
    EXPECT_EQ(registry.findByIdentity(identity, a->area(), &found), 0);
    EXPECT_EQ(found, a->area());
    std::vector<yrw_area_s*> all;
    registry.collectByIdentity(identity, nullptr, all);
    EXPECT_EQ(all, (std::vector<yrw_area_s*>{a->area(), b->area()}));
    const char other[kYrwIdentitySize] = "other";
    EXPECT_EQ(registry.findByIdentity(other, nullptr, &found), -1);
    EXPECT_EQ(found, nullptr);

    Notes notes;
    notes.own = main;
    registry.refreshAll(&notes);
    EXPECT_EQ(notes.updated, (std::vector<yrw_area_s*>{a->area(), b->area()}));
    EXPECT_EQ(yrw_area_inquire(), main->area());
}

// A COM object that only counts its references.
struct Counted final : IUnknown {
    ULONG refs = 1;
    HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override { return --refs; }
};

TEST(AutomationObjectCacheKeys, ComponentPathOrder)
{
    const int four[] = {4}, threeNine[] = {3, 9}, threeTen[] = {3, 10};
    auto p4 = std::make_unique<CompPath>(1, four);
    auto p39 = std::make_unique<CompPath>(2, threeNine);
    auto p310 = std::make_unique<CompPath>(2, threeTen);
    const struct {
        const CompPath* a;
        const CompPath* b;
        bool less;
    } cases[] = {
        {nullptr, p4.get(), true},   {p4.get(), nullptr, false},   {nullptr, nullptr, false},
        {p4.get(), p39.get(), true}, {p39.get(), p4.get(), false}, {p39.get(), p310.get(), true},
        {p310.get(), p39.get(), false}, {p39.get(), p39.get(), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(compPathLess(c.a, c.b), c.less);
}

TEST(AutomationObjectCacheEntries, ReplaceRekeyAndRelease)
{
    Counted first, second, third;
    yrw_area_s areaA, areaB;
    {
        AutomationObjectCache cache;
        cache.insert(7, &areaA, &first);
        cache.insert(7, &areaB, &second); // same key: first is let go
        EXPECT_EQ(first.refs, 1u);
        EXPECT_EQ(second.refs, 2u);
        EXPECT_EQ(cache.size(), 1u);
        EXPECT_EQ(cache.find(7), &second);

        EXPECT_FALSE(cache.rekey(99, 100));
        EXPECT_TRUE(cache.rekey(7, 8));
        EXPECT_EQ(cache.find(7), nullptr);
        EXPECT_EQ(cache.find(8), &second);
        EXPECT_EQ(second.refs, 2u);

        cache.insert(9, &areaB, &third);
        EXPECT_EQ(cache.erase(cache.end()), E_FAIL);
        cache.eraseArea(&areaB);
        EXPECT_EQ(third.refs, 1u);
        EXPECT_EQ(cache.size(), 1u); // the rekeyed entry took the live area
    }
    EXPECT_EQ(second.refs, 1u);
}

} // namespace
