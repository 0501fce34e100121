#include "core/app/application.h"
#include "core/app/event_manager_registration.h"
#include "core/app/kv_appl_module.h"
#include "core/app/kv_initializer.h"
#include "model/params/yrp_store.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(ApplicationObject, ConstructionRegistersTheSharedServices)
{
    TempRegistry registry;
    KvComPtr<IApplication> app = makeApplication();
    ASSERT_TRUE(app);
    EXPECT_EQ(theApplication(), app.get());
    KvComPtr<IDictionary> dict;
    ASSERT_EQ(app->get_Dictionary(dict.put()), S_OK);
    // keys compare without regard to case
    EXPECT_TRUE(kvDictionaryExists(dict.get(), "eventmanager"));
    EXPECT_TRUE(kvDictionaryExists(dict.get(), "MEASUREUNITMANAGER"));
    EXPECT_NE(theKemHelper(), nullptr);
    EXPECT_NE(theKemEventManager(), nullptr);
    VARIANT_BOOL visible = VARIANT_TRUE;
    app->get_Visible(&visible);
    EXPECT_EQ(visible, VARIANT_FALSE); // off until the host switches it on

    // tear-down empties the dictionary and forgets the process-wide objects
    app.reset();
    LONG count = -1;
    dict->get_Count(&count);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(theApplication(), nullptr);
    EXPECT_EQ(theKemHelper(), nullptr);
}

TEST(ApplicationObject, ASecondApplicationIsRefusedCleanly)
{
    TempRegistry registry;
    KvComPtr<IApplication> first = makeApplication();
    ASSERT_TRUE(first);
    Kmem::IHelper* helper = theKemHelper();
    CApplication* second = nullptr;
    EXPECT_EQ(createApplicationObject(&second), E_UNEXPECTED);
    EXPECT_EQ(second, nullptr);
    // the first one's services are untouched
    EXPECT_EQ(theKemHelper(), helper);
    EXPECT_EQ(theApplication(), first.get());
    KvComPtr<IDictionary> dict;
    first->get_Dictionary(dict.put());
    EXPECT_TRUE(kvDictionaryExists(dict.get(), "EventManager"));

    // the application's class object hands out the same application
    KvComPtr<IApplication> viaFactory, again;
    ASSERT_EQ(DllGetClassObject(CLSID_Application, kv_iid_of<IApplication>, viaFactory.putVoid()),
              E_NOINTERFACE); // the class object answers IClassFactory only
    KvComPtr<IClassFactory> factory;
    ASSERT_EQ(DllGetClassObject(CLSID_Application, IID_IClassFactory, factory.putVoid()), S_OK);
    ASSERT_EQ(factory->CreateInstance(nullptr, kv_iid_of<IApplication>, viaFactory.putVoid()), S_OK);
    ASSERT_EQ(factory->CreateInstance(nullptr, kv_iid_of<IApplication>, again.putVoid()), S_OK);
    EXPECT_EQ(viaFactory.get(), first.get());
    EXPECT_EQ(again.get(), first.get());
    IUnknown* outer = first.get();
    EXPECT_EQ(factory->CreateInstance(outer, kv_iid_of<IApplication>, again.putVoid()), CLASS_E_NOAGGREGATION);
    viaFactory.reset();
    again.reset();
    first.reset();

    // once it is gone, a new one may be made
    KvComPtr<IApplication> next = makeApplication();
    EXPECT_TRUE(next);
}

TEST(ApplicationObject, ClassObjectsOfTheLibrary)
{
    KvComPtr<IClassFactory> f;
    EXPECT_EQ(DllGetClassObject(CLSID_KvInitializer, IID_IClassFactory, nullptr), E_POINTER);
    ASSERT_EQ(DllGetClassObject(CLSID_KvInitializer, IID_IClassFactory, f.putVoid()), S_OK);
    KvComPtr<IKvInitializer> a, b;
    ASSERT_EQ(f->CreateInstance(nullptr, kv_iid_of<IKvInitializer>, a.putVoid()), S_OK);
    ASSERT_EQ(f->CreateInstance(nullptr, kv_iid_of<IKvInitializer>, b.putVoid()), S_OK);
    EXPECT_NE(a.get(), b.get()); // a new initializer per request
    // a class that no creatable entry serves has no class object
    const CLSID other = kvGuidLiteral("{39AAEA3A-F71F-11D2-BD59-00500400405B}");
    KvComPtr<IClassFactory> none;
    EXPECT_EQ(DllGetClassObject(other, IID_IClassFactory, none.putVoid()), CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_FALSE(none);
    EXPECT_EQ(kvApplObjectMapSize, 156);
}

TEST(ApplicationObject, CreateApplicationObjectSetsTheUserInterfaceState)
{
    TempRegistry registry;
    for (LONG automated : {0, 1}) {
        KvComPtr<IKvInitializer> init;
        KvComPtr<IClassFactory> f;
        ASSERT_EQ(DllGetClassObject(CLSID_KvInitializer, IID_IClassFactory, f.putVoid()), S_OK);
        ASSERT_EQ(f->CreateInstance(nullptr, kv_iid_of<IKvInitializer>, init.putVoid()), S_OK);
        KvComPtr<IUnknown> unk;
        ASSERT_EQ(init->CreateApplicationObject(automated, unk.put()), S_OK);
        KvComPtr<IApplication> app = unk.as<IApplication>();
        VARIANT_BOOL visible = 0, interactive = 0;
        app->get_Visible(&visible);
        app->get_Interactive(&interactive);
        const VARIANT_BOOL expect = automated ? VARIANT_FALSE : VARIANT_TRUE;
        EXPECT_EQ(visible, expect);
        EXPECT_EQ(interactive, expect);
        EXPECT_EQ(theApplication(), app.get());
        EXPECT_EQ(theKvApplication()->applicationType(), 0);
        EXPECT_STREQ(applProductName, "Kelvora");
        EXPECT_STREQ(applCompanyName, "Ostrand");
        // while it exists, a second one is refused
        KvComPtr<IUnknown> second;
        EXPECT_EQ(init->CreateApplicationObject(automated, second.put()), E_UNEXPECTED);
        EXPECT_FALSE(second);
    }
}

} // namespace

namespace {

// The start-up reports an early stop to the host instead of S_OK: without
// an application object it has no dictionary and no services to start.
TEST(Initializer, MainInitReportsAnEarlyStop)
{
    ASSERT_EQ(theApplication(), nullptr);
    KvComPtr<IClassFactory> f;
    ASSERT_EQ(DllGetClassObject(CLSID_KvInitializer, IID_IClassFactory, f.putVoid()), S_OK);
    KvComPtr<IKvInitializer> init;
    ASSERT_EQ(f->CreateInstance(nullptr, kv_iid_of<IKvInitializer>, init.putVoid()), S_OK);
    char program[] = "kelvapp";
    char* argv[] = {program, nullptr};
    EXPECT_EQ(init->KvMainInit(1, argv), E_FAIL);
}

} // namespace

namespace {

// Live objects and LockServer keep the library from being unloaded.
TEST(ServerModule, LockCountFollowsObjectsAndLockServer)
{
    const LONG before = kvApplModule().lockCount();
    KvComPtr<IClassFactory> f;
    ASSERT_EQ(DllGetClassObject(CLSID_KvInitializer, IID_IClassFactory, f.putVoid()), S_OK);
    KvComPtr<IKvInitializer> init;
    ASSERT_EQ(f->CreateInstance(nullptr, kv_iid_of<IKvInitializer>, init.putVoid()), S_OK);
    EXPECT_EQ(kvApplModule().lockCount(), before + 1);
    EXPECT_EQ(DllCanUnloadNow(), S_FALSE);
    init.reset();
    EXPECT_EQ(kvApplModule().lockCount(), before);

    EXPECT_EQ(f->LockServer(TRUE), S_OK);
    EXPECT_EQ(kvApplModule().lockCount(), before + 1);
    EXPECT_EQ(DllCanUnloadNow(), S_FALSE);
    EXPECT_EQ(f->LockServer(FALSE), S_OK);
    EXPECT_EQ(kvApplModule().lockCount(), before);
    if (before == 0) {
        EXPECT_EQ(DllCanUnloadNow(), S_OK);
    }
}

} // namespace
