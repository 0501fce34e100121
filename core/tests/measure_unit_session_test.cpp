// The application's measure-unit server: made by ProgID when the
// application is built, published in the service dictionary and used by the
// measure-unit service for every conversion until the application goes.

#include "core/app/application.h"
#include "platform/measureunit/measure_unit.h"
#include "test_support.h"
#include "variables/measure_units.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

TEST(MeasureUnitSession, TheRunningApplicationConvertsWithItsServer)
{
    TempRegistry registry;
    muSetManager(nullptr);
    EXPECT_EQ(muMmToInch(25.4), 25.4); // no server: values pass unchanged

    KvComPtr<IApplication> app = makeApplication();
    ASSERT_TRUE(app);
    ASSERT_NE(muManager(), nullptr);
    // the service's server is the one in the dictionary
    KvComPtr<IDictionary> dict;
    ASSERT_EQ(app->get_Dictionary(dict.put()), S_OK);
    VARIANT item;
    VariantInit(&item);
    ASSERT_EQ(kvDictionaryGet(dict.get(), "MeasureUnitManager", &item), S_OK);
    ASSERT_EQ(item.vt, VT_DISPATCH);
    KvComPtr<IMuManager> published;
    ASSERT_EQ(item.pdispVal->QueryInterface(kv_iid_of<IMuManager>, published.putVoid()), S_OK);
    VariantClear(&item);
    EXPECT_EQ(published.get(), muManager());

    EXPECT_EQ(muConvertUnits(u"Q8MeasureUnit.Linear", u"Q8MeasureUnit.Inch", 25.4, u"Q8MeasureUnit.Millimeter"),
              1.0);
    EXPECT_EQ(muMmToInch(25.4), 1.0);
    EXPECT_EQ(muInchToMm(2.0), 50.8);
    EXPECT_EQ(muLinearToDisplay(3.0), 3.0); // millimetres shown
    EXPECT_EQ(muLengthToString(3.0), "3 mm");
    EXPECT_EQ(muDimensionIndex("Q8MeasureUnit.Area"), 3);
    EXPECT_EQ(muUnitName(8, 1), "Q8MeasureUnit.Foot");
    EXPECT_EQ(muLinearUnitIsImperial(muUnitIndex("Q8MeasureUnit.Foot")), 1);
    published.reset();

    // the tear-down takes the server from the service
    app.reset();
    EXPECT_EQ(muManager(), nullptr);
    EXPECT_EQ(muMmToInch(25.4), 25.4);
    EXPECT_EQ(muLengthToString(3.0), "");
}

TEST(MeasureUnitSession, WithoutTheServerTheApplicationIsNotMade)
{
    TempRegistry registry;
    ::setenv("KV_STANDIN_MISSING", "MeasureUnit.MeasureUnitManager", 1);
    KvComPtr<IApplication> app = makeApplication();
    ::unsetenv("KV_STANDIN_MISSING");
    EXPECT_FALSE(app);
    EXPECT_EQ(muManager(), nullptr);
}

} // namespace

// ---- life cycle -------------------------------------------------------------------------------

#include "model/params/yrp_store.h"
#include "platform/com/class_factory.h"
#include "platform/com/connection_point.h"
#include "platform/com/dispatch_stub.h"
#include "platform/ole/ole_file.h"
#include "platform/services/autowrap.h"
#include "variables/measure_unit_service.h"

#include <algorithm>
#include <filesystem>

namespace {

std::u16string displayUnitOf(const char16_t* key)
{
    KvComPtr<IMuDimension> d;
    KvBstr b;
    if (muManager() && SUCCEEDED(muManager()->dimensionByName(KvBstr(key), d.put())))
        d->displayUnit(b.out());
    return b.get() ? std::u16string(b.get()) : std::u16string();
}

HRESULT setDisplayUnitOf(const char16_t* key, const char16_t* unit)
{
    KvComPtr<IMuDimension> d;
    HRESULT hr = muManager()->dimensionByName(KvBstr(key), d.put());
    return SUCCEEDED(hr) ? d->setDisplayUnit(KvBstr(unit)) : hr;
}

bool called(const char* method)
{
    const auto& log = autowrapMethodLog();
    return std::find(log.begin(), log.end(), method) != log.end();
}

struct MeasureUnitLifeCycle : ::testing::Test {
    TempRegistry registry;
    TempFolder user;
    MeasureUnitLifeCycle()
    {
        yrp_set_gcv(EP_DIRUSER, user.path().c_str());
        autowrapMethodLog().clear();
    }
    ~MeasureUnitLifeCycle() override
    {
        autowrapSetMainWindowHandle(0);
        ::unsetenv("MU_ENABLED");
    }
};

TEST_F(MeasureUnitLifeCycle, SettingsAreSavedAtStopAndLoadedAtEveryStart)
{
    KvComPtr<IApplication> app = makeApplication();
    ASSERT_TRUE(app);
    for (LONG cookie : muSubscriptionCookies()) EXPECT_NE(cookie, 0);
    const std::string par = user.path() + "/MeasureUnit.par";
    EXPECT_EQ(muSettingsPath(), par);

    // Headless: no main window, nothing saved, the interface let go.
    ASSERT_EQ(setDisplayUnitOf(u"Q8MeasureUnit.Mass", u"Q8MeasureUnit.Pound"), S_OK);
    EXPECT_EQ(muStopUI(), 0);
    EXPECT_FALSE(std::filesystem::exists(par));
    EXPECT_FALSE(called("disablemeasure"));
    EXPECT_EQ(muMeasureUIEnabled(), 0);

    // With a main window the settings go to the file.
    autowrapSetMainWindowHandle(77);
    EXPECT_EQ(muStopUI(), 0);
    EXPECT_TRUE(called("disablemeasure"));
    ASSERT_TRUE(std::filesystem::exists(par));
    EXPECT_EQ(autowrapDictionary(), nullptr);

    // Every start loads them again and tells the interface.
    ASSERT_EQ(setDisplayUnitOf(u"Q8MeasureUnit.Mass", u"Q8MeasureUnit.Gram"), S_OK);
    EXPECT_EQ(muStartUI(), S_OK);
    EXPECT_EQ(displayUnitOf(u"Q8MeasureUnit.Mass"), u"Q8MeasureUnit.Pound");
    EXPECT_TRUE(called("enablemeasure"));
    KvComPtr<IDictionary> dict;
    ASSERT_EQ(app->get_Dictionary(dict.put()), S_OK);
    EXPECT_EQ(autowrapDictionary(), dict.get());
    EXPECT_EQ(muMeasureUIEnabled(), 1);
    ASSERT_EQ(setDisplayUnitOf(u"Q8MeasureUnit.Mass", u"Q8MeasureUnit.Gram"), S_OK);
    EXPECT_EQ(muStartUI(), S_OK);
    EXPECT_EQ(displayUnitOf(u"Q8MeasureUnit.Mass"), u"Q8MeasureUnit.Pound");

    // MU_ENABLED=0: the dictionary is handed over, the measure units are not.
    autowrapMethodLog().clear();
    ::setenv("MU_ENABLED", "0", 1);
    EXPECT_EQ(muStartUI(), S_OK);
    EXPECT_FALSE(called("enablemeasure"));
    EXPECT_EQ(autowrapDictionary(), dict.get());

    // A damaged file loads nothing and is no failure.
    std::filesystem::resize_file(par, 100);
    ASSERT_EQ(setDisplayUnitOf(u"Q8MeasureUnit.Mass", u"Q8MeasureUnit.Gram"), S_OK);
    EXPECT_EQ(muStartUI(), S_OK);
    EXPECT_EQ(displayUnitOf(u"Q8MeasureUnit.Mass"), u"Q8MeasureUnit.Gram");

    dict.reset();
    app.reset();
    for (LONG cookie : muSubscriptionCookies()) EXPECT_EQ(cookie, 0);
    EXPECT_EQ(muManager(), nullptr);
}

TEST_F(MeasureUnitLifeCycle, AUserFolderOfAnyLengthHoldsTheSettings)
{
    std::string deep = user.path();
    while (deep.size() < 600) deep += "/a-rather-long-folder-name-for-settings";
    std::filesystem::create_directories(deep);
    yrp_set_gcv(EP_DIRUSER, (deep + "/").c_str());
    KvComPtr<IApplication> app = makeApplication();
    ASSERT_TRUE(app);
    EXPECT_EQ(muSettingsPath(), deep + "/MeasureUnit.par");
    autowrapSetMainWindowHandle(5);
    EXPECT_EQ(muStopUI(), 0);
    EXPECT_TRUE(std::filesystem::exists(deep + "/MeasureUnit.par"));
    EXPECT_FALSE(std::filesystem::exists(deep.substr(0, 255)));
}

// A server whose list of dimensions lacks the masses.
class NoMassManager : public KvDispatchStub<IMuManager> {
public:
    using KvInterfaceTable = KvInterfaceMap<KvEntry<IMuManager>, KvEntryVia<IDispatch, IMuManager>>;
    static inline IMuManager* inner = nullptr;
    HRESULT dimensions(IMuCollection** out) override { return inner->dimensions(out); }
    HRESULT dimensionByName(BSTR key, IMuDimension** out) override
    {
        if (std::u16string(key) == u"Q8MeasureUnit.Mass") return E_INVALIDARG;
        return inner->dimensionByName(key, out);
    }
};
constexpr CLSID kNoMassClsid = kvGuidLiteral("{0B1C2D3E-4F50-4617-8293-A4B5C6D7E8F9}");

std::size_t subscribers(IMuManager* manager, const char16_t* key)
{
    KvComPtr<IMuDimension> d;
    manager->dimensionByName(KvBstr(key), d.put());
    KvComPtr<IConnectionPoint> point;
    d.as<IConnectionPointContainer>()->FindConnectionPoint(kv_iid_of<_IDimensionEvents>, point.put());
    KvComPtr<IEnumConnections> list;
    point->EnumConnections(list.put());
    std::size_t n = 0;
    CONNECTDATA data;
    ULONG got = 0;
    while (list->Next(1, &data, &got) == S_OK && got == 1) {
        data.pUnk->Release();
        ++n;
    }
    return n;
}

TEST_F(MeasureUnitLifeCycle, ASetUpStoppedBeforeTheMassesReleasesOnlyWhatItSubscribed)
{
    KvComPtr<IClassFactory> real;
    ASSERT_EQ(CoGetClassObject(CLSID_MeasureUnitManager, CLSCTX_ALL, nullptr, kv_iid_of<IClassFactory>,
                               real.putVoid()),
              S_OK);
    KvComPtr<IMuManager> inner;
    ASSERT_EQ(real->CreateInstance(nullptr, kv_iid_of<IMuManager>, inner.putVoid()), S_OK);
    NoMassManager::inner = inner.get();
    ASSERT_EQ(kvRegisterStdClass<NoMassManager>(kNoMassClsid, "MeasureUnit.MeasureUnitManager"), S_OK);

    KvComPtr<IDictionary> dict;
    ASSERT_EQ(kvCreateServiceDictionary(dict.put()), S_OK);
    EXPECT_EQ(muCreateManager(dict.get()), E_INVALIDARG);
    const auto cookies = muSubscriptionCookies();
    EXPECT_NE(cookies[0], 0);
    EXPECT_NE(cookies[1], 0);
    EXPECT_NE(cookies[2], 0);
    EXPECT_EQ(cookies[3], 0);
    EXPECT_TRUE(kvDictionaryExists(dict.get(), "MeasureUnitManager")); // what was set up stays
    EXPECT_EQ(subscribers(inner.get(), u"Q8MeasureUnit.Volume"), 1u);

    ::testing::internal::CaptureStderr();
    ::setenv("KV_STANDIN_TRACE", "1", 1);
    EXPECT_EQ(muReleaseManager(dict.get()), S_OK);
    ::unsetenv("KV_STANDIN_TRACE");
    const std::string trace = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(trace.begin(), trace.end(), '\n') >= 3, true);
    EXPECT_EQ(trace.find("unadvise Q8MeasureUnit.Mass"), std::string::npos) << trace;
    EXPECT_NE(trace.find("unadvise Q8MeasureUnit.Volume"), std::string::npos) << trace;
    for (const char16_t* key : {u"Q8MeasureUnit.Linear", u"Q8MeasureUnit.Area", u"Q8MeasureUnit.Volume"})
        EXPECT_EQ(subscribers(inner.get(), key), 0u);
    for (LONG cookie : muSubscriptionCookies()) EXPECT_EQ(cookie, 0);
    EXPECT_FALSE(kvDictionaryExists(dict.get(), "MeasureUnitManager"));
    // A second release finds nothing to release.
    EXPECT_TRUE(FAILED(muReleaseManager(dict.get())));

    // The real server takes its name back.
    ASSERT_EQ(kvRegisterClass(CLSID_MeasureUnitManager, "MeasureUnit.MeasureUnitManager", real.get()), S_OK);
    kvUnregisterClass(kNoMassClsid);
    NoMassManager::inner = nullptr;
}

} // namespace
