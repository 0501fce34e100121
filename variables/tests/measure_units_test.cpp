#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "model/params/yrp_store.h"
#include "model/storage/settings_records.h"
#include "variables/seams/document_units.h"
#include "platform/com/bstr.h"
#include "platform/com/connection_point.h"
#include "unit_fixture.h"

namespace {

// Forwards to the real server and counts the requests of the dimension
// collection (one per cache rebuild).
class CountingManager : public KvDispatchStub<IMuManager> {
public:
    using KvInterfaceTable = KvInterfaceMap<KvEntry<IMuManager>, KvEntryVia<IDispatch, IMuManager>>;
    explicit CountingManager(IMuManager* real) : real_(real) {}
    HRESULT dimensions(IMuCollection** out) override
    {
        ++calls;
        return real_->dimensions(out);
    }
    HRESULT dimensionByName(BSTR key, IMuDimension** out) override { return real_->dimensionByName(key, out); }
    int calls = 0;

private:
    KvComPtr<IMuManager> real_;
};

// A client of the unitsRequest event that runs a function on each one.
class UnitsRequestSink : public _IDimensionEvents {
public:
    using KvInterfaceTable = KvInterfaceMap<KvEntry<_IDimensionEvents>>;
    std::function<void(IMuDimension*)> onRequest;
    HRESULT unitsRequest(IMuDimension* d) override
    {
        if (onRequest) onRequest(d);
        return S_OK;
    }
};


// GNU units as the oracle: one unit of `from` in `to`; NaN without the program.
double unitsOracle(const char* from, const char* to)
{
    const std::string cmd = std::string("units -t '") + from + "' '" + to + "' 2>/dev/null";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return NAN;
    double v = NAN;
    if (std::fscanf(p, "%lf", &v) != 1) v = NAN;
    pclose(p);
    return v;
}

using MeasureUnits = UnitFixture;

TEST_F(MeasureUnits, ConversionsAgreeWithGnuUnits)
{
    struct Case {
        const char16_t* dim;
        const char16_t* unit;
        const char* oracleFrom;
        const char* oracleTo;
        double expected;
    };
    const Case cases[] = {
        {u"Q8MeasureUnit.Linear", u"Q8MeasureUnit.Inch", "inch", "mm", 25.4},
        {u"Q8MeasureUnit.Linear", u"Q8MeasureUnit.Foot", "foot", "mm", 304.8},
        {u"Q8MeasureUnit.Linear", u"Q8MeasureUnit.Mile", "mile", "mm", 1609344},
        {u"Q8MeasureUnit.Linear", u"Q8MeasureUnit.Mil", "mil", "mm", 0.0254},
        {u"Q8MeasureUnit.Linear", u"Q8MeasureUnit.Angstrom", "angstrom", "mm", 1e-7},
        {u"Q8MeasureUnit.Area", u"Q8MeasureUnit.SquareInch", "inch^2", "mm^2", 645.16},
        {u"Q8MeasureUnit.Volume", u"Q8MeasureUnit.CubeInch", "inch^3", "mm^3", 16387.064},
    };
    const bool haveUnits = !std::isnan(unitsOracle("inch", "mm"));
    for (const Case& c : cases) {
        const std::u16string base = c.dim == std::u16string(u"Q8MeasureUnit.Linear")  ? u"Q8MeasureUnit.Millimeter"
                                    : c.dim == std::u16string(u"Q8MeasureUnit.Area") ? u"Q8MeasureUnit.SquareMillimeter"
                                                                                       : u"Q8MeasureUnit.CubeMillimeter";
        const double got = muConvertUnits(c.dim, base.c_str(), 1.0, c.unit);
        EXPECT_EQ(got, c.expected) << c.oracleFrom;
        if (haveUnits) {
            const double oracle = unitsOracle(c.oracleFrom, c.oracleTo);
            EXPECT_NEAR(got, oracle, 1e-15 * std::fabs(oracle)) << c.oracleFrom;
        }
    }
    EXPECT_EQ(muConvertUnits(u"Q8MeasureUnit.Linear", u"Q8MeasureUnit.Inch", 25.4, u"Q8MeasureUnit.Millimeter"), 1.0);
    // No dimension key: x unchanged; unknown units: x unchanged.
    EXPECT_EQ(muConvertUnits(u"", u"Q8MeasureUnit.Inch", 25.4, u"Q8MeasureUnit.Millimeter"), 25.4);
    EXPECT_EQ(muConvertUnits(u"Q8MeasureUnit.Linear", u"Q8MeasureUnit.Parsec", 25.4, u"Q8MeasureUnit.Millimeter"), 25.4);
    // Without a target, the display unit (millimetre).
    EXPECT_EQ(muConvertUnits(u"Q8MeasureUnit.Linear", nullptr, 2.0, u"Q8MeasureUnit.Inch"), 50.8);
}

TEST_F(MeasureUnits, LookupsAndTheirDefaults)
{
    EXPECT_EQ(muLinearUnitCode("Q8MeasureUnit.Foot"), 7);
    EXPECT_EQ(muLinearUnitCode("Q8MeasureUnit.Parsec"), 0);
    EXPECT_EQ(muUnitName(0, 0), "");
    EXPECT_EQ(muUnitName(99, 1), "Q8MeasureUnit.Millimeter");
    EXPECT_EQ(muDimensionName(99), "Q8MeasureUnit.Linear");
    EXPECT_EQ(muDimensionName(muDimensionIndex("Q8MeasureUnit.Angle")), "Q8MeasureUnit.Angle");
    EXPECT_EQ(muUnitName(muUnitIndex("Q8MeasureUnit.Inch"), muUnitDimensionIndex("Q8MeasureUnit.Inch")),
              "Q8MeasureUnit.Inch");
    EXPECT_EQ(muUnitIndex(u"Q8MeasureUnit.Inch"), 2);
    EXPECT_EQ(muUnitIsImperial("Q8MeasureUnit.Inch"), 1);
    EXPECT_EQ(muUnitIsImperial("Q8MeasureUnit.Meter"), 0);
    EXPECT_EQ(muUnitIsImperial("nothing"), 0);
    EXPECT_EQ(muUnitIsImperial(u"nothing"), 1);
    EXPECT_EQ(muUnitIsImperial(""), 1);
    EXPECT_EQ(muLinearUnitIsImperial(2), 1);
    EXPECT_EQ(muLinearUnitIsImperial(-3), 0);
    EXPECT_EQ(muLinearUnitIsImperial(14), 0);
}

TEST_F(MeasureUnits, UnknownKeyCostsOneRebuild)
{
    KvComObject<CountingManager>* counting = nullptr;
    ASSERT_EQ(KvComObject<CountingManager>::createInstance(&counting, server.get()), S_OK);
    KvComPtr<IMuManager> hold(counting);
    ASSERT_EQ(muSetManager(counting), S_OK);
    EXPECT_EQ(muDimensionIndex(""), 0);
    EXPECT_EQ(counting->calls, 1);
    EXPECT_EQ(muDimensionIndex("Q8MeasureUnit.Linear"), 1);
    EXPECT_EQ(counting->calls, 1);
    EXPECT_EQ(muDimensionIndex("Q8MeasureUnit.Nothing"), 1);
    EXPECT_EQ(counting->calls, 2);
    EXPECT_EQ(muDimensionIndex(u"Q8MeasureUnit.Nothing"), 1);
    EXPECT_EQ(counting->calls, 3);
}

TEST_F(MeasureUnits, DocumentUnitConversionFollowsTheDocumentCode)
{
    yrw_area_s area;
    yrw_area_select(&area);
    muPinDocumentUnitCode(6); // mil: inch-based
    EXPECT_EQ(muBaseToDocUnit(25.4), 1.0);
    EXPECT_EQ(muDocUnitToBase(1.0), 25.4);
    EXPECT_EQ(muInchToDocUnit(2.0), 2.0);
    EXPECT_EQ(muSetDocUnitConversion(0), 1);
    EXPECT_EQ(muBaseToDocUnit(25.4), 25.4);
    EXPECT_EQ(muSetDocUnitConversion(1), 0);
    muPinDocumentUnitCode(4); // metre
    EXPECT_EQ(muBaseToDocUnit(25.4), 25.4);
    EXPECT_EQ(muInchToDocUnit(2.0), 50.8);
    yrw_area_roles_clear();
    muPinDocumentUnitCode(6);
    EXPECT_EQ(muBaseToDocUnit(25.4), 25.4); // no document current
    EXPECT_EQ(muMmToInch(50.8), 2.0);
}

// Without a pinned code the document's unit is the current work area's
// unit setting.
TEST_F(MeasureUnits, DocumentUnitComesFromTheWorkAreaSettings)
{
    yrw_area_s area;
    yrw_area_select(&area);
    muPinDocumentUnitCode(-1);
    WaSettingsRecords* records = wa_settings_records(&area);
    ASSERT_NE(records, nullptr);
    records->units.i1[kWsUnit] = 6; // mil: inch-based
    int code = -1;
    ASSERT_TRUE(muDocumentUnitCode(&code));
    EXPECT_EQ(code, 6);
    EXPECT_EQ(muBaseToDocUnit(25.4), 1.0);
    records->units.i1[kWsUnit] = 4; // metre
    EXPECT_EQ(muBaseToDocUnit(25.4), 25.4);
    yrw_area_roles_clear();
    EXPECT_FALSE(muDocumentUnitCode(&code));
}

TEST_F(MeasureUnits, UnitStateAndUserUnitCodes)
{
    muSetUnitSystemImperial();
    EXPECT_EQ(muUnitSystemFlag(), 1);
    // Refused codes change nothing.
    EXPECT_EQ(muSetUserUnitByCode(13), YRP_ERR_OUT_OF_RANGE);
    EXPECT_EQ(muSetUserUnitByCode(-1), YRP_ERR_OUT_OF_RANGE);
    EXPECT_EQ(muUnitSystemFlag(), 1);
    muSetUserUnitByCode(1);
    muBuildCaches();
    EXPECT_EQ(muUnitSystemFlag(), 0); // follows the user unit (millimetre)
    muSetUserUnitIndexGlobal(2);
    EXPECT_EQ(muUnitSystemFlag(), 1);
    muSelectOtherUnitSystem();
    EXPECT_EQ(muUnitSystemFlag(), 0);

    muResumeUnitInheritance();
    EXPECT_TRUE(muUnitInheritanceActive());
    muSuspendUnitInheritance();
    EXPECT_FALSE(muUnitInheritanceActive());
    muResumeUnitInheritance();
    EXPECT_TRUE(muUnitInheritanceActive());
}

TEST_F(MeasureUnits, FormattingAndDisplayUnits)
{
    EXPECT_EQ(kvUtf16ToUtf8(muFormatValue(1.0 / 3.0, nullptr)), "0.333333");
    EXPECT_EQ(kvUtf16ToUtf8(muFormatValue(2.0, u"Q8MeasureUnit.Nothing")), "");
    KvComPtr<IMuDimension> linear = dimension(u"Q8MeasureUnit.Linear");
    ASSERT_TRUE(linear);
    ASSERT_EQ(linear->setDisplayUnit(KvBstr(u"Q8MeasureUnit.Inch")), S_OK);
    EXPECT_EQ(kvUtf16ToUtf8(muFormatValue(50.8, u"Q8MeasureUnit.Linear")), "2 in");
    EXPECT_EQ(muLinearToDisplay(50.8), 2.0);
    EXPECT_EQ(muLinearToModel(2.0), 50.8);
    short unit = 0;
    EXPECT_EQ(muCurrentDisplayUnit(1, nullptr), E_INVALIDARG);
    EXPECT_EQ(muCurrentDisplayUnit(1, &unit), S_OK);
    EXPECT_EQ(unit, 2);
    EXPECT_EQ(kvUtf16ToUtf8(muFormatValueInUnit(25.4, u"Q8MeasureUnit.Linear", u"Q8MeasureUnit.Foot")),
              "0.0833333 ft");

    char small[4];
    EXPECT_EQ(muLengthToText(50.8, small, sizeof small), small);
    EXPECT_STREQ(small, "2 i");
    char untouched[2] = {'x', 'y'};
    muLengthToText(50.8, untouched, 0);
    EXPECT_EQ(untouched[0], 'x');

    // Density in g/cm3 for the call, the settings restored afterwards.
    EXPECT_DOUBLE_EQ(muDensityToGcc(0.00785), 7.85);
    EXPECT_DOUBLE_EQ(muDensityFromGcc(7.85), 0.00785);
    EXPECT_EQ(displayUnit(dimension(u"Q8MeasureUnit.Dimension.Mlll").get()), u"Q8MeasureUnit.GramOnCubeMillimeter");
    HRESULT failure = S_OK;
    EXPECT_DOUBLE_EQ(muParseDensity("7.85 g/cm3", &failure), 0.00785);
    EXPECT_EQ(failure, S_OK);
    muParseDensity("heavy", &failure);
    EXPECT_NE(failure, S_OK);
}

TEST_F(MeasureUnits, RefreshAsksTheSubscribersBeforeValuesAreRead)
{
    KvComPtr<IMuDimension> linear = dimension(u"Q8MeasureUnit.Linear");
    int asked = 0;
    KvComObject<UnitsRequestSink>* sink = nullptr;
    ASSERT_EQ(KvComObject<UnitsRequestSink>::createInstance(&sink), S_OK);
    KvComPtr<IUnknown> holdSink(static_cast<_IDimensionEvents*>(sink));
    sink->onRequest = [&](IMuDimension* d) {
        ++asked;
        EXPECT_TRUE(linear.isSameObject(d));
        d->setModelUnit(KvBstr(u"Q8MeasureUnit.Inch"));
    };
    DWORD cookie = 0;
    ASSERT_EQ(kvAdvise(linear.get(), kv_iid_of<_IDimensionEvents>, holdSink.get(), &cookie), S_OK);
    EXPECT_EQ(muUnitToModel(25.4, u"Q8MeasureUnit.Linear", u"Q8MeasureUnit.Millimeter"), 1.0);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(kvUnadvise(linear.get(), kv_iid_of<_IDimensionEvents>, cookie), S_OK);
    linear->setModelUnit(KvBstr(u"AutoSystem"));
    EXPECT_EQ(muModelToUnit(1.0, "Q8MeasureUnit.Linear", "Q8MeasureUnit.Micron"), 1000.0);
    EXPECT_EQ(asked, 1);
}

TEST(MeasureUnitsWithoutServer, ConversionsKeepTheirInput)
{
    muSetManager(nullptr);
    EXPECT_EQ(muConvertUnits(u"Q8MeasureUnit.Linear", u"Q8MeasureUnit.Inch", 25.4, u"Q8MeasureUnit.Millimeter"), 25.4);
    EXPECT_EQ(muMmToInch(25.4), 25.4);
    EXPECT_EQ(muDimensionIndex("Q8MeasureUnit.Linear"), 1);
    EXPECT_EQ(muFormatDensity(1.0), "");
    HRESULT failure = S_OK;
    EXPECT_EQ(muParseDensity("1", &failure), 0.0);
    EXPECT_EQ(failure, E_FAIL);
}

} // namespace
