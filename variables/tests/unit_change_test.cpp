// The unit-change managers: subscribed to the server's dimensions, they push
// the current work area's units into a dimension when it refreshes; and the
// display-unit setters of areas, volumes and masses.

#include "variables/measure_unit_service.h"

#include "model/params/yrp_store.h"
#include "unit_fixture.h"

#include <array>
#include <string>

namespace {

constexpr const char16_t* kDims[4] = {u"Q8MeasureUnit.Linear", u"Q8MeasureUnit.Area", u"Q8MeasureUnit.Volume",
                                      u"Q8MeasureUnit.Mass"};

struct UnitChange : UnitFixture {
    std::array<KvComPtr<IMuDimension>, 4> dims;
    UnitChange()
    {
        for (int kind = 0; kind < 4; ++kind) {
            dims[kind] = dimension(kDims[kind]);
            KvComPtr<IUnitsChangeOnWAChangeManager> m;
            EXPECT_EQ(muNewUnitsChangeManager(kind, m.put()), S_OK);
            EXPECT_EQ(m->advise(dims[kind].get()), S_OK);
            LONG cookie = 0;
            EXPECT_EQ(m->cookie(&cookie), S_OK);
            EXPECT_NE(cookie, 0);
        }
        // Settings no manager would choose, to see what an event changes.
        set(0, u"Q8MeasureUnit.Mil", u"Q8MeasureUnit.Yard");
        set(1, u"Q8MeasureUnit.SquareDecimeter", u"Q8MeasureUnit.SquareDecimeter");
        set(2, u"Q8MeasureUnit.CubeDecimeter", u"Q8MeasureUnit.CubeDecimeter");
        set(3, u"Q8MeasureUnit.Gram", u"AutoSystem");
        dims[3]->setUnitSystem(1);
    }
    void set(int kind, const char16_t* display, const char16_t* model)
    {
        EXPECT_EQ(dims[kind]->setDisplayUnit(KvBstr(display)), S_OK);
        EXPECT_EQ(dims[kind]->setModelUnit(KvBstr(model)), S_OK);
    }
    std::u16string model(int kind)
    {
        KvBstr b;
        dims[kind]->modelUnit(b.out());
        return b.get() ? std::u16string(b.get()) : std::u16string();
    }
    std::u16string display(int kind) { return displayUnit(dims[kind].get()); }
    void refreshAll()
    {
        for (auto& d : dims) EXPECT_EQ(d->refresh(), S_OK);
    }
};

TEST_F(UnitChange, EventsPushTheWorkAreaUnitsByDocumentCode)
{
    yrw_area_s area;
    yrw_area_s* previous = yrw_area_inquire();
    yrw_area_select(&area);
    struct Case {
        int code;
        const char16_t *linear, *area, *volume;
    } cases[] = {
        {0, u"Q8MeasureUnit.Millimeter", u"Q8MeasureUnit.SquareMillimeter", u"Q8MeasureUnit.CubeMillimeter"},
        {1, u"Q8MeasureUnit.Inch", u"Q8MeasureUnit.SquareInch", u"Q8MeasureUnit.CubeInch"},
        {2, u"Q8MeasureUnit.Micron", u"Q8MeasureUnit.SquareMillimeter", u"Q8MeasureUnit.CubeMillimeter"},
        {3, u"Q8MeasureUnit.Centimeter", u"Q8MeasureUnit.SquareCentimeter", u"Q8MeasureUnit.CubeCentimeter"},
        {4, u"Q8MeasureUnit.Meter", u"Q8MeasureUnit.SquareMeter", u"Q8MeasureUnit.CubeDecimeter"},
        {7, u"Q8MeasureUnit.Foot", u"Q8MeasureUnit.SquareDecimeter", u"Q8MeasureUnit.CubeDecimeter"},
        {12, u"Q8MeasureUnit.Nanometer", u"Q8MeasureUnit.SquareDecimeter", u"Q8MeasureUnit.CubeDecimeter"},
        {13, u"Q8MeasureUnit.Yard", u"Q8MeasureUnit.SquareDecimeter", u"Q8MeasureUnit.CubeDecimeter"},
    };
    for (const Case& c : cases) {
        set(1, u"Q8MeasureUnit.SquareDecimeter", u"Q8MeasureUnit.SquareDecimeter");
        set(2, u"Q8MeasureUnit.CubeDecimeter", u"Q8MeasureUnit.CubeDecimeter");
        set(0, u"Q8MeasureUnit.Mil", u"Q8MeasureUnit.Yard");
        muPinDocumentUnitCode(c.code);
        refreshAll();
        EXPECT_EQ(model(0), c.linear) << c.code;
        EXPECT_EQ(model(1), c.area) << c.code;
        EXPECT_EQ(model(2), c.volume) << c.code;
    }
    yrw_area_select(previous);
}

TEST_F(UnitChange, TheLinearManagerShowsTheUserUnit)
{
    yrw_area_s area;
    yrw_area_s* previous = yrw_area_inquire();
    yrw_area_select(&area);
    // The user unit is bound here: the work areas do not keep it yet.
    muPinUserUnit("");
    struct Case {
        const char* user;
        int code;
        const char16_t *display, *model;
    } cases[] = {
        {"Q8MeasureUnit.Inch", 0, u"Q8MeasureUnit.Inch", u"Q8MeasureUnit.Millimeter"},
        {"Q8MeasureUnit.Foot", 1, u"Q8MeasureUnit.Foot", u"Q8MeasureUnit.Inch"},
        {"Q8MeasureUnit.Millimeter", 7, u"Q8MeasureUnit.Millimeter", u"Q8MeasureUnit.Foot"},
    };
    for (const Case& c : cases) {
        set(0, u"Q8MeasureUnit.Mil", u"Q8MeasureUnit.Yard");
        ASSERT_EQ(muUserUnitSet(c.user), 0);
        muPinDocumentUnitCode(c.code);
        refreshAll();
        EXPECT_EQ(display(0), c.display) << c.user;
        EXPECT_EQ(model(0), c.model) << c.user;
    }
    yrw_area_select(previous);
}

TEST_F(UnitChange, TheUnitSystemFollowsTheUserUnitUnlessOneIsChosen)
{
    yrw_area_s area;
    yrw_area_s* previous = yrw_area_inquire();
    yrw_area_select(&area);
    muPinDocumentUnitCode(0);
    // The mass model unit follows the unit system: grams or pounds.
    const struct {
        int userUnitIndex;
        int flag; // -1 follow, 0 metric, 1 imperial
        const char16_t* mass;
    } cases[] = {
        {2, -1, u"Q8MeasureUnit.Pound"},
        {1, -1, u"Q8MeasureUnit.Gram"},
        {2, 0, u"Q8MeasureUnit.Gram"},
        {1, 1, u"Q8MeasureUnit.Pound"},
    };
    for (const auto& c : cases) {
        muResetState();
        muBuildCaches();
        muSetUserUnitIndexGlobal(c.userUnitIndex);
        if (c.flag == 0) muSetUnitSystemMetric();
        if (c.flag == 1) muSetUnitSystemImperial();
        dims[3]->setUnitSystem(c.flag == 1 || (c.flag == -1 && c.userUnitIndex == 2) ? 1 : 2);
        refreshAll();
        EXPECT_EQ(model(3), c.mass) << c.userUnitIndex << " " << c.flag;
    }
    yrw_area_select(previous);
}

TEST_F(UnitChange, WithoutADocumentAnEventChangesNothing)
{
    muPinDocumentUnitCode(-1);
    muSetUserUnitIndexGlobal(2);
    refreshAll();
    EXPECT_EQ(displayUnit(dims[0].get()), u"Q8MeasureUnit.Mil");
    EXPECT_EQ(model(0), u"Q8MeasureUnit.Yard");
    EXPECT_EQ(model(1), u"Q8MeasureUnit.SquareDecimeter");
    EXPECT_EQ(model(2), u"Q8MeasureUnit.CubeDecimeter");
    EXPECT_EQ(model(3), u"Q8MeasureUnit.Gram");
}

TEST_F(UnitChange, DisplayUnitSettersChooseTheModelUnitByInchOrNot)
{
    yrw_area_s area;
    yrw_area_s* previous = yrw_area_inquire();
    yrw_area_select(&area);
    const struct {
        int code;
        const char16_t *area, *volume;
    } cases[] = {
        {0, u"Q8MeasureUnit.SquareMillimeter", u"Q8MeasureUnit.CubeMillimeter"},
        {1, u"Q8MeasureUnit.SquareInch", u"Q8MeasureUnit.CubeInch"},
        {3, u"Q8MeasureUnit.SquareMillimeter", u"Q8MeasureUnit.CubeMillimeter"},
        {7, u"Q8MeasureUnit.SquareInch", u"Q8MeasureUnit.CubeInch"},
        {-1, u"Q8MeasureUnit.SquareMillimeter", u"Q8MeasureUnit.CubeMillimeter"},
    };
    for (const auto& c : cases) {
        muPinDocumentUnitCode(c.code);
        EXPECT_EQ(muSetAreaDisplayUnit(u"Q8MeasureUnit.SquareMeter"), S_OK);
        EXPECT_EQ(muSetVolumeDisplayUnit("Q8MeasureUnit.CubeMeter"), S_OK);
        EXPECT_EQ(muSetMassDisplayUnit("Q8MeasureUnit.Pound"), S_OK);
        EXPECT_EQ(model(1), c.area) << c.code;
        EXPECT_EQ(model(2), c.volume) << c.code;
        EXPECT_EQ(model(3), u"Q8MeasureUnit.Kilogram") << c.code;
        EXPECT_EQ(displayUnit(dims[1].get()), u"Q8MeasureUnit.SquareMeter");
        EXPECT_EQ(displayUnit(dims[3].get()), u"Q8MeasureUnit.Pound");
    }
    // A key the dimension does not have is refused and changes nothing.
    EXPECT_EQ(muSetMassDisplayUnit(u"Q8MeasureUnit.Inch"), E_INVALIDARG);
    EXPECT_EQ(displayUnit(dims[3].get()), u"Q8MeasureUnit.Pound");
    muSetManager(nullptr);
    EXPECT_TRUE(FAILED(muSetAreaDisplayUnit(u"Q8MeasureUnit.SquareMeter")));
    yrw_area_select(previous);
}

TEST(UnitChangeManager, AdviseRefusesWhatItCannotSubscribeTo)
{
    KvComPtr<IUnitsChangeOnWAChangeManager> m;
    EXPECT_EQ(muNewUnitsChangeManager(4, m.put()), E_INVALIDARG);
    ASSERT_EQ(muNewUnitsChangeManager(0, m.put()), S_OK);
    EXPECT_EQ(m->advise(nullptr), E_INVALIDARG);
    EXPECT_EQ(m->advise(m.get()), E_NOINTERFACE);
    EXPECT_EQ(m->cookie(nullptr), E_POINTER);
    LONG cookie = -1;
    EXPECT_EQ(m->cookie(&cookie), S_OK);
    EXPECT_EQ(cookie, 0);
}

} // namespace
