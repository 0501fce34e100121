#include "automation/geometry/entity_manager.h"
#include "com/class_registry.h"
#include "com/kv_appl_typelib.h"
#include "core/app/event_manager_registration.h"
#include "core/app/kv_appl_module.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// An entity as a client would pass it; the manager may not rely on any of
// its members yet.
class FakeEntity : public KvUnimplemented_IKVEntity<> {
public:
    using KvInterfaceTable = KvInterfaceMap<KvEntryVia<IDispatch, IKVEntity>>;
};

KvComPtr<IKVEntityManager> dictionaryEntry(IDictionary* dict)
{
    KvVariant item;
    KvComPtr<IKVEntityManager> manager;
    if (SUCCEEDED(kvDictionaryGet(dict, "EntityManager", &item)) && item.vt == VT_DISPATCH && item.pdispVal)
        item.pdispVal->QueryInterface(kv_iid_of<IKVEntityManager>, manager.putVoid());
    return manager;
}

TEST(EntityManager, TheApplicationRegistersOneAndRemovesItAtShutDown)
{
    TempRegistry registry;
    KvComPtr<IApplication> app = makeApplication();
    ASSERT_TRUE(app);
    KvComPtr<IDictionary> dict;
    ASSERT_EQ(app->get_Dictionary(dict.put()), S_OK);

    // the dictionary's entry and the process-wide pointer are one object
    KvComPtr<IKVEntityManager> entry = dictionaryEntry(dict.get());
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry.get(), theEntityManager());

    app.reset();
    EXPECT_FALSE(kvDictionaryExists(dict.get(), "EntityManager"));
    EXPECT_EQ(theEntityManager(), nullptr);
    // a client's reference outlives the shut-down
    EXPECT_EQ(entry->get_RelatedDimensions(nullptr, nullptr), E_POINTER);
}

TEST(EntityManager, RegistrationOnItsOwnAndAgainstAFullDictionary)
{
    KvComPtr<IDictionary> dict;
    ASSERT_EQ(kvCreateServiceDictionary(dict.put()), S_OK);
    ASSERT_EQ(registerEntityManager(dict.get()), S_OK);
    IKVEntityManager* first = theEntityManager();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(dictionaryEntry(dict.get()).get(), first);

    // the key is taken: the new object is kept, the failure is reported and
    // returned, and the dictionary keeps its entry
    testing::internal::CaptureStderr();
    EXPECT_EQ(registerEntityManager(dict.get()), CTL_E_KEYALREADYEXISTS);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("KV Failure: Entity Manager Registration in Dictionary."),
              std::string::npos);
    EXPECT_NE(theEntityManager(), nullptr);
    EXPECT_EQ(dictionaryEntry(dict.get()).get(), first);

    unregisterEntityManager(dict.get());
    EXPECT_EQ(theEntityManager(), nullptr);
    EXPECT_FALSE(kvDictionaryExists(dict.get(), "EntityManager"));
    // without the key (and without a dictionary) it only lets the object go
    unregisterEntityManager(dict.get());
    unregisterEntityManager(nullptr);
    LONG count = -1;
    dict->get_Count(&count);
    EXPECT_EQ(count, 0);
}

TEST(EntityManager, NotCreatableByClients)
{
    KvComPtr<IUnknown> obj;
    EXPECT_TRUE(FAILED(CoCreateInstance(CLSID_KVEntityManager, nullptr, CLSCTX_ALL, IID_IUnknown, obj.putVoid())));
    EXPECT_TRUE(FAILED(DllGetClassObject(CLSID_KVEntityManager, IID_IClassFactory, obj.putVoid())));
    EXPECT_FALSE(obj);
}

// Every member checks its out-pointers and its entity, clears its results,
// and answers E_FAIL while there is no entity database to read.
TEST(EntityManager, MembersCheckTheirArgumentsAndFailWithoutTheEntityDatabase)
{
    KvComPtr<IKVEntityManager> manager;
    ASSERT_EQ(KvComObject<CKVEntityManager>::createInstance(kv_iid_of<IKVEntityManager>, manager.putVoid()), S_OK);
    KvComPtr<IDispatch> viaDispatch;
    ASSERT_EQ(manager->QueryInterface(IID_IDispatch, viaDispatch.putVoid()), S_OK);
    KvComObject<FakeEntity>* made = nullptr;
    ASSERT_EQ(KvComObject<FakeEntity>::createInstance(&made), S_OK);
    KvComPtr<IKVEntity> entity(made);

    // a stale value that a successful start clears
    static int marker;
    SAFEARRAY* const stale = reinterpret_cast<SAFEARRAY*>(&marker);

    // calls a member with four result slots (the relation members use the
    // first); nullOut: the slot given as null (-1 none)
    enum Member { Dimensions, Exploded, Geometry };
    struct Case {
        Member member;
        bool withEntity;
        int nullOut;
        HRESULT expected;
    };
    const std::vector<Case> cases = {
        {Dimensions, true, -1, E_FAIL},  {Dimensions, false, -1, E_POINTER}, {Dimensions, true, 0, E_POINTER},
        {Geometry, true, -1, E_FAIL},    {Geometry, false, -1, E_POINTER},   {Geometry, true, 0, E_POINTER},
        {Exploded, true, -1, E_FAIL},    {Exploded, false, -1, E_POINTER},   {Exploded, true, 0, E_POINTER},
        {Exploded, true, 1, E_POINTER},  {Exploded, true, 2, E_POINTER},     {Exploded, true, 3, E_POINTER},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "member " << c.member << " entity " << c.withEntity << " null out "
                                        << c.nullOut);
        SAFEARRAY* out[4] = {stale, stale, stale, stale};
        SAFEARRAY** arg[4] = {&out[0], &out[1], &out[2], &out[3]};
        if (c.nullOut >= 0)
            arg[c.nullOut] = nullptr;
        IKVEntity* ent = c.withEntity ? entity.get() : nullptr;
        HRESULT hr = S_OK;
        int slots = 1;
        switch (c.member) {
        case Dimensions:
            hr = manager->get_RelatedDimensions(ent, arg[0]);
            break;
        case Geometry:
            hr = manager->get_RelatedGeometry(ent, arg[0]);
            break;
        case Exploded:
            hr = manager->ExplodedData(ent, arg[0], arg[1], arg[2], arg[3]);
            slots = 4;
            break;
        }
        EXPECT_EQ(hr, c.expected);
        // a null out-pointer stops the call before anything is touched;
        // otherwise every result comes back null
        for (int i = 0; i < slots; ++i) {
            if (i != c.nullOut) {
                EXPECT_EQ(out[i], c.nullOut >= 0 ? stale : nullptr) << "slot " << i;
            }
        }
    }
}

} // namespace
