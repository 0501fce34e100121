// The automation services the Application object sets up at start-up: the
// flyweight factory, the geometry-object helper, the identifier service and
// the sheet-metal object helper.
#include "automation/services/startup_services.h"
#include "core/app/application.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

TEST(AutomationServices, TheApplicationEndsWithoutTheFlyweightFactory)
{
    EXPECT_EXIT(
        {
            TempRegistry registry;
            ::setenv("KV_STANDIN_MISSING", "{DF44B654-B7B5-11D3-BE93-0060B0EB1D67}", 1);
            KvComPtr<IApplication> app = makeApplication();
        },
        testing::ExitedWithCode(1),
        "\\[Kelvora\\] KV Failure: FlyWeightFactory Initialization\\.\nError Code: 0x80040154\\.\n");
}

TEST(AutomationServices, StartUpPublishesTheServicesAndShutDownRemovesThem)
{
    TempRegistry registry;
    KvComPtr<IApplication> app = makeApplication();
    ASSERT_TRUE(app);
    KvComPtr<IDictionary> dict;
    ASSERT_EQ(app->get_Dictionary(dict.put()), S_OK);
    for (const char* key : {"geomobjecthelper", "SMARTIDMANAGER", "SMObjectHelper"})
        EXPECT_TRUE(kvDictionaryExists(dict.get(), key)) << key;

    KvComPtr<IFlyWeightFactory> factory;
    EXPECT_EQ(theFlyweightFactory(factory.put()), S_OK);
    EXPECT_TRUE(factory);
    EXPECT_EQ(theFlyweightFactory(nullptr), E_POINTER);

    IKVIder* ider = theIder();
    ASSERT_NE(ider, nullptr);
    VARIANT_BOOL flag = VARIANT_FALSE;
    EXPECT_EQ(ider->get_SearchActive(&flag), S_OK);
    EXPECT_EQ(flag, VARIANT_TRUE);
    flag = VARIANT_FALSE;
    EXPECT_EQ(ider->get_CheckVertex(&flag), S_OK);
    EXPECT_EQ(flag, VARIANT_TRUE);
    EXPECT_EQ(ider->put_CheckVertex(2), S_OK);
    EXPECT_EQ(ider->get_CheckVertex(&flag), S_OK);
    EXPECT_EQ(flag, VARIANT_TRUE);
    EXPECT_EQ(ider->put_SearchActive(VARIANT_FALSE), S_OK);
    EXPECT_EQ(ider->get_SearchActive(&flag), S_OK);
    EXPECT_EQ(flag, VARIANT_FALSE);

    // The helpers' own properties belong to classes not built yet.
    IGeomObjectHelper* helper = theGeomObjectHelper();
    ASSERT_NE(helper, nullptr);
    IAdvCvApproxData* data = nullptr;
    EXPECT_EQ(helper->get_AdvCvApproxData(&data), E_NOTIMPL);

    factory = nullptr;
    app.reset();
    for (const char* key : {"GeomObjectHelper", "SmartIdManager", "SMObjectHelper"})
        EXPECT_FALSE(kvDictionaryExists(dict.get(), key)) << key;
    IFlyWeightFactory* untouched = reinterpret_cast<IFlyWeightFactory*>(0x10);
    EXPECT_EQ(theFlyweightFactory(&untouched), E_POINTER);
    EXPECT_EQ(untouched, reinterpret_cast<IFlyWeightFactory*>(0x10));
}

TEST(AutomationServices, ASecondHelperRegistrationKeepsTheFirstEntry)
{
    TempRegistry registry;
    KvComPtr<IApplication> app = makeApplication();
    ASSERT_TRUE(app);
    KvComPtr<IDictionary> dict;
    ASSERT_EQ(app->get_Dictionary(dict.put()), S_OK);
    KvVariant key("GeomObjectHelper");
    KvVariant first;
    ASSERT_EQ(dict->get_Item(&key, &first), S_OK);

    testing::internal::CaptureStderr();
    EXPECT_EQ(geomObjectHelperRegister(dict.get()), CTL_E_KEYALREADYEXISTS);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("[Kelvora] KV Failure: GeomObjHelper Registration in Dictionary.\nError Code:  0x800a01c9.\n"),
              std::string::npos)
        << err;
    KvVariant now;
    ASSERT_EQ(dict->get_Item(&key, &now), S_OK);
    EXPECT_EQ(now.pdispVal, first.pdispVal);

    // Each registration without a dictionary fails the same way.
    testing::internal::CaptureStderr();
    EXPECT_EQ(registerSMObjectHelper(nullptr), E_POINTER);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("KV Failure: SMObjHelper Registration in Dictionary."),
              std::string::npos);
}

} // namespace
