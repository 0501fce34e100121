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
