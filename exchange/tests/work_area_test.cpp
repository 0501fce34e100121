#include "exchange/workareas/work_area.h"
#include "exchange/workareas/work_area_identity.h"
#include "kernel/base/geom.h"
#include "platform/com/bstr.h"
#include "platform/com/safearray.h"
#include "platform/ole/ole.h"

#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

class WorkAreas : public ::testing::Test {
protected:
    void TearDown() override
    {
        yrw_area_roles_clear();
        yrw_set_new_save(0);
        yrw_area_fail_allocation(0);
        Geom::tol(0.001);
    }
};

TEST_F(WorkAreas, ConsecutiveIdsAndIndex)
{
    int err = 0;
    auto* a = new YrWarea(nullptr, 0, "a", &err);
    auto* b = new YrWarea(nullptr, 1, "b", &err);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(b->id(), a->id() + 1);
    EXPECT_EQ(yrw_warea_of(a->area()), a);
    EXPECT_EQ(yrw_warea_of(b->area()), b);
    EXPECT_STREQ(b->area()->name, "b");
    EXPECT_EQ(b->area()->state, 1);
    EXPECT_EQ(yrw_area_inquire(), b->area());
    a->setCurrent();
    delete b; // not current: freed, roles kept
    EXPECT_EQ(yrw_area_inquire(), a->area());
    delete a;
    EXPECT_EQ(yrw_area_inquire(), nullptr);
}

TEST_F(WorkAreas, SelectRolesAndTolerance)
{
    int err = 0;
    YrWarea a(nullptr, 0, "", &err), b(nullptr, 0, "", &err);
    b.area()->tolerances->tolerance = 0.25f;
    EXPECT_EQ(yrw_area_select(a.area()), 0);
    EXPECT_EQ(yrw_area_select(nullptr), 1);
    EXPECT_EQ(yrw_area_inquire(), a.area());
    EXPECT_EQ(yrw_area_draw(), a.area());
    ASSERT_EQ(yrw_area_select(b.area()), 0);
    EXPECT_DOUBLE_EQ(Geom::tolP, 0.25);
    // Selecting the current area: no tolerance push, draw and pick set.
    Geom::tol(0.5);
    yrw_area_set_draw(a.area());
    yrw_area_set_pick(a.area());
    const float m[12] = {2, 0, 0, 0, 2, 0, 0, 0, 2, 1, 1, 1};
    yrw_env_placement_set(m, 1);
    ASSERT_EQ(yrw_area_select(b.area()), 0);
    EXPECT_DOUBLE_EQ(Geom::tolP, 0.5);
    EXPECT_EQ(yrw_area_draw(), b.area());
    EXPECT_EQ(yrw_area_pick(), b.area());
    int flag = 7;
    EXPECT_FLOAT_EQ(yrw_env_placement(&flag)[0], 1.0f);
    EXPECT_EQ(flag, 0);

    // Setters refuse null; make_top gives every role to the current area.
    EXPECT_EQ(yrw_area_set_top(nullptr), 1);
    yrw_area_set_draw(a.area());
    EXPECT_EQ(yrw_area_make_top(), 0);
    EXPECT_EQ(yrw_area_top(), b.area());
    EXPECT_EQ(yrw_area_draw(), b.area());
    EXPECT_EQ(yrw_area_pick(), b.area());
    // make_current leaves draw and pick alone.
    EXPECT_EQ(yrw_area_make_current(a.area()), 0);
    EXPECT_EQ(yrw_area_inquire(), a.area());
    EXPECT_EQ(yrw_area_draw(), b.area());
}

TEST_F(WorkAreas, LocksAndFree)
{
    int err = 0;
    YrWarea a(nullptr, 0, "", &err);
    EXPECT_EQ(yrw_area_unlock(a.area()), 2);
    EXPECT_EQ(yrw_area_unlock(a.area()), 2);
    EXPECT_EQ(yrw_area_lock_count(a.area()), 0);
    EXPECT_EQ(yrw_area_lock_count(nullptr), -1);
    EXPECT_EQ(yrw_area_lock(nullptr), 1);
    EXPECT_EQ(yrw_area_free(a.area()), 1); // current
    EXPECT_EQ(yrw_area_free(nullptr), 1);
    // A record of no object: freeing it keeps current, draw and pick.
    yrw_area_s* loose = nullptr;
    ASSERT_EQ(yrw_area_alloc(0, &loose), 0);
    EXPECT_EQ(yrw_area_inquire(), loose);
    yrw_area_select(a.area());
    yrw_area_set_pick(loose);
    yrw_area_set_pick(a.area());
    EXPECT_EQ(yrw_area_free(loose), 0);
    EXPECT_EQ(yrw_area_inquire(), a.area());
    EXPECT_EQ(yrw_area_draw(), a.area());
    EXPECT_EQ(yrw_area_pick(), a.area());
    yrw_area_lock(a.area());
    EXPECT_EQ(yrw_area_lock_count(a.area()), 1);
    EXPECT_EQ(yrw_area_unlock(a.area()), 0);
}

TEST_F(WorkAreas, ReleaseOfOrphans)
{
    int err = 0;
    auto* keep = new YrWarea(nullptr, 0, "", &err);
    auto* locked = new YrWarea(nullptr, 0, "", &err);
    yrw_area_s* lockedArea = locked->area();
    yrw_area_lock(lockedArea);
    keep->setCurrent();
    EXPECT_EQ(yrw_area_release(lockedArea), 0);
    EXPECT_EQ(yrw_warea_of(lockedArea), locked); // locked: stays alive
    yrw_area_unlock(lockedArea);
    EXPECT_EQ(yrw_area_release(lockedArea), 0);
    EXPECT_EQ(yrw_warea_of(lockedArea), nullptr);
    yrw_area_s bare;
    EXPECT_EQ(yrw_area_release(&bare), 1);
    delete keep;
}

TEST_F(WorkAreas, BuildStamp)
{
    int err = 0;
    YrWarea a(nullptr, 0, "", &err);
    EXPECT_EQ(yrw_area_build_stamp(0), 1720608);
    EXPECT_EQ(yrw_area_build_stamp(5), 1720608);
}

TEST_F(WorkAreas, ChangeCounting)
{
    int err = 0;
    YrWarea a(nullptr, 0, "", &err);
    yrw_area_touch();
    EXPECT_EQ(a.area()->modifiedCount, 0); // state 1
    ASSERT_EQ(yrw_area_setup(), 0);
    EXPECT_EQ(a.area()->state, 2);
    yrw_area_touch();
    EXPECT_EQ(a.area()->modifiedCount, 1);
    yrw_set_new_save(1);
    yrw_area_touch();
    EXPECT_EQ(a.area()->modifiedCount, 1);
    yrw_set_new_save(0);

    a.area()->baseIndex = 3;
    yrw_area_entity_changed(3, 0x10); // built-in entity
    EXPECT_EQ(a.area()->flags & 4, 0);
    yrw_area_entity_changed(4, 255);
    EXPECT_EQ(a.area()->flags & 4, 0);
    yrw_area_entity_changed(4, 0x0141);
    EXPECT_EQ(a.area()->flags & 4, 4);
    EXPECT_EQ(a.area()->modifiedCount, 2);

    a.area()->flags = static_cast<int>(0xFFFFFFFFu);
    EXPECT_EQ(yrw_area_mark_saved(), 0);
    EXPECT_EQ(static_cast<unsigned>(a.area()->flags), 0xFFF00000u);
}

struct FakeStorage : IPersistStorage {
    GUID cls;
    ULONG refs = 1;
    explicit FakeStorage(const GUID& c) : cls(c) {}
    HRESULT QueryInterface(REFIID iid, void** out) override
    {
        if (iid == IID_IUnknown || iid == kv_iid_of<IPersistStorage> || iid == kv_iid_of<IPersist>) {
            *out = this;
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override { return --refs; }
    HRESULT GetClassID(CLSID* out) override
    {
        *out = cls;
        return S_OK;
    }
    HRESULT IsDirty() override { return S_FALSE; }
    HRESULT InitNew(IStorage*) override { return S_OK; }
    HRESULT Load(IStorage*) override { return S_OK; }
    HRESULT Save(IStorage*, BOOL) override { return S_OK; }
    HRESULT SaveCompleted(IStorage*) override { return S_OK; }
    HRESULT HandsOffStorage() override { return S_OK; }
};

TEST_F(WorkAreas, PluginStorages)
{
    int err = 0;
    YrWarea a(nullptr, 0, "", &err);
    const GUID c1 = kvGuidLiteral("{11111111-0000-0000-0000-000000000001}");
    const GUID c2 = kvGuidLiteral("{11111111-0000-0000-0000-000000000002}");
    FakeStorage s1(c1), s1b(c1), s2(c2);
    EXPECT_EQ(yrw_area_add_storage(a.area(), &s1), 0);
    EXPECT_EQ(yrw_area_add_storage(a.area(), &s1b), 1);
    EXPECT_EQ(yrw_area_add_storage(a.area(), &s2), 0);
    EXPECT_EQ(yrw_area_storages(a.area())->object, &s2);
    EXPECT_EQ(yrw_area_storages(a.area())->next->object, &s1);
    EXPECT_EQ(yrw_area_storages(a.area())->next->next, nullptr);
    EXPECT_EQ(s1b.refs, 1u);
    IUnknown* found = nullptr;
    EXPECT_EQ(yrw_area_find_storage(a.area(), c1, &found), S_OK);
    EXPECT_EQ(found, &s1);
    found->Release();
    EXPECT_EQ(yrw_area_find_storage(a.area(), kvGuidLiteral("{22222222-0000-0000-0000-000000000000}"), &found), 1);
    yrw_area_remove_storage(a.area(), &s2);
    EXPECT_EQ(s2.refs, 1u);
    yrw_area_release_storages(a.area());
    EXPECT_EQ(s1.refs, 1u);
    EXPECT_EQ(yrw_area_storages(a.area()), nullptr);
}

TEST_F(WorkAreas, FailedAllocationFreesWhatItMade)
{
    // Under the address sanitizer a leak of the blocks made before the
    // refusal would fail the run.
    for (int n = 1; n <= 25; ++n) {
        yrw_area_fail_allocation(n);
        int err = 0;
        auto* w = new YrWarea(nullptr, 0, "", &err);
        if (n <= 20) {
            EXPECT_EQ(err, 65577) << n;
            EXPECT_EQ(w->id(), 0);
        }
        delete w;
        yrw_area_roles_clear();
    }
}

int gCalls[3];
int failingStep(yrw_area_s*) { ++gCalls[0]; return 7; }
int laterFailingStep(yrw_area_s*) { ++gCalls[1]; return 9; }
int lastStep(yrw_area_s*) { ++gCalls[2]; return 0; }

TEST_F(WorkAreas, ClearRunsEveryStepAndReturnsFirstError)
{
    int err = 0;
    YrWarea a(nullptr, 0, "", &err);
    int n = 0;
    yrw_area_step_entry* steps = yrw_area_clear_steps(&n);
    ASSERT_GE(n, 3);
    const auto saved0 = steps[1], saved1 = steps[2], saved2 = steps[n - 1];
    steps[1].run = failingStep;
    steps[2].run = laterFailingStep;
    steps[n - 1].run = lastStep;
    FakeStorage s(kvGuidLiteral("{11111111-0000-0000-0000-000000000003}"));
    yrw_area_add_storage(a.area(), &s);
    EXPECT_EQ(yrw_area_clear(), 7);
    steps[1] = saved0;
    steps[2] = saved1;
    steps[n - 1] = saved2;
    EXPECT_EQ(gCalls[0], 1);
    EXPECT_EQ(gCalls[1], 1);
    EXPECT_EQ(gCalls[2], 1);
    EXPECT_EQ(yrw_area_storages(a.area()), nullptr); // later steps still ran
    EXPECT_EQ(s.refs, 1u);
}

TEST(WorkAreaIndex, BucketCapacitiesGrowAndHalve)
{
    // Capacity growth in one bucket: 0, 2, 4, 7, 10; halved after removals.
    std::vector<yrw_area_s*> same;
    std::vector<yrw_area_s*> spare;
    int bucket = 0;
    while (bucket < 32 && yrw_warea_bucket_capacity(bucket) != 0)
        ++bucket;
    ASSERT_LT(bucket, 32);
    while (same.size() < 10) {
        auto* a = new yrw_area_s;
        if (yrw_warea_bucket_of(a) == bucket && !yrw_warea_of(a))
            same.push_back(a);
        else
            spare.push_back(a);
    }
    {
        std::vector<int> caps;
        for (auto* a : same) {
            yrw_warea_index_add(reinterpret_cast<YrWarea*>(a), a);
            caps.push_back(yrw_warea_bucket_capacity(bucket));
        }
        EXPECT_EQ(caps, (std::vector<int>{2, 2, 4, 4, 7, 7, 7, 10, 10, 10}));
        for (int i = 0; i < 6; ++i)
            yrw_warea_index_remove(same[i]); // 4 left of 10: below half
        EXPECT_EQ(yrw_warea_bucket_capacity(bucket), 5);
        for (int i = 6; i < 10; ++i)
            yrw_warea_index_remove(same[i]);
    }
    for (auto* a : same)
        delete a;
    for (auto* a : spare)
        delete a;
}

TEST(WorkAreaIndex, AgreesWithMap)
{
    std::vector<yrw_area_s*> areas(10000);
    std::map<const yrw_area_s*, YrWarea*> model;
    const int base = yrw_warea_index_count();
    for (size_t i = 0; i < areas.size(); ++i) {
        areas[i] = new yrw_area_s;
        auto* tag = reinterpret_cast<YrWarea*>(0x1000 + 16 * i);
        yrw_warea_index_add(tag, areas[i]);
        yrw_warea_index_add(tag, areas[i]); // no duplicate
        model[areas[i]] = tag;
    }
    EXPECT_EQ(yrw_warea_index_count(), base + 10000);
    for (auto* a : areas)
        ASSERT_EQ(yrw_warea_of(a), model[a]);
    std::mt19937 rng(3);
    std::shuffle(areas.begin(), areas.end(), rng);
    for (size_t i = 0; i < areas.size(); ++i) {
        yrw_warea_index_remove(areas[i]);
        model.erase(areas[i]);
        if (i % 997 == 0) {
            for (auto& [a, o] : model)
                ASSERT_EQ(yrw_warea_of(a), o);
        }
        EXPECT_EQ(yrw_warea_of(areas[i]), nullptr);
    }
    EXPECT_EQ(yrw_warea_index_count(), base);
    for (auto* a : areas)
        delete a;

}

TEST(WorkAreaIdentity, NewIdentities)
{
    // MM/DD/YYHH:MM:SS and twenty characters.
    auto form = [](const char* t) {
        const std::string s(t);
        if (s.size() != 36)
            return false;
        for (int i : {0, 1, 3, 4, 6, 7, 8, 9, 11, 12, 14, 15})
            if (!std::isdigit(static_cast<unsigned char>(s[i])))
                return false;
        return s[2] == '/' && s[5] == '/' && s[10] == ':' && s[13] == ':';
    };
    char a[37], b[37];
    doc_id_new(a);
    doc_id_new(b);
    EXPECT_TRUE(form(a)) << a;
    EXPECT_EQ(std::string(a).size(), 36u);
    EXPECT_EQ(doc_id_differ(a, b), 1);

    auto failing = +[](char*) { return 1; };
    auto old = doc_id_set_guid_source(failing);
    doc_id_new(a);
    doc_id_new(b);
    doc_id_set_guid_source(old);
    EXPECT_EQ(std::string(a).size(), 36u);
    EXPECT_TRUE(form(a)) << a;
    EXPECT_EQ(doc_id_differ(a, b), 1);

    char empty[37], zero[37];
    doc_id_clear(empty);
    EXPECT_EQ(doc_id_is_null(empty), 0);
    EXPECT_EQ(doc_id_is_null(doc_id_null(zero)), 1);
    doc_id_copy(a, b);
    EXPECT_EQ(doc_id_differ(a, b), 0);
}

std::vector<std::string> gFired;
std::vector<std::string> gArgs;
HRESULT recordFire(const char* name, const VARIANT& args, IUnknown*)
{
    gFired.push_back(name);
    for (LONG i = 0; i < 2; ++i) {
        VARIANT v;
        VariantInit(&v);
        SafeArrayGetElement(args.parray, &i, &v);
        gArgs.push_back(v.bstrVal ? kvBstrToUtf8(v.bstrVal) : "<null>");
        VariantClear(&v);
    }
    return S_OK;
}

TEST(WorkAreaIdentity, ChangeNotice)
{
    struct Doc : IUnknown {
        ULONG refs = 1;
        HRESULT QueryInterface(REFIID, void** out) override { *out = this; ++refs; return S_OK; }
        ULONG AddRef() override { return ++refs; }
        ULONG Release() override { return --refs; }
    };
    static Doc doc;
    auto oldFire = doc_id_set_fire(recordFire);
    // No document: no notice at all.
    EXPECT_EQ(doc_id_changed("x", "y", nullptr), 0);
    EXPECT_TRUE(gFired.empty());
    auto oldDoc = doc_id_set_document(+[]() -> IUnknown* { doc.AddRef(); return &doc; });
    char a[37], b[37];
    doc_id_new(a);
    doc_id_null(b);
    EXPECT_EQ(doc_id_changed(a, b, nullptr), 0);
    EXPECT_EQ(gFired, (std::vector<std::string>{"ChangeGalacticId"}));
    EXPECT_EQ(gArgs, (std::vector<std::string>{a, b}));
    gFired.clear();
    yrw_area_s area;
    EXPECT_EQ(doc_id_changed(a, nullptr, &area), 0); // no storages
    EXPECT_EQ(gFired, (std::vector<std::string>{"ChangeGalacticId"}));
    doc_id_set_document(oldDoc);
    doc_id_set_fire(oldFire);
    EXPECT_EQ(doc.refs, 1u);
    gFired.clear();
}

} // namespace
