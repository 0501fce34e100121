#include "exchange/seams/file_neighbours.h"
#include "exchange/workareas/version_manager.h"
#include "exchange/workareas/warea_upgrade.h"
#include "platform/versionmanager/version_manager.h"
#include "test_areas.h"
#include "variables/variables.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

enum Conv {
    Geometry, Tpk, Prep805, Ev805, Prop805, Dim805, View805, U902, ColForget, ColApply, Light905, U925, U937, U939,
    U946, U992, U1500, U1505, U1527, U1533, U1541, U1542, U1543, U1544, U1623, U1632, U1637, Hatch, Sections,
    DimPrefs, DimText, DimGeometry, History, Fired, ConvCount
};

std::vector<int> gLog;
int gFailing = -1;
int gColourCode = 0;
std::string gFiredText;
int gDimTextFlags[2] = {-1, -1};

template <int N>
int stub()
{
    gLog.push_back(N);
    return N == gFailing ? 7 : 0;
}
int colForget(yrw_area_s*)
{
    return stub<ColForget>();
}
int colApply(yrw_area_s*, const char*)
{
    gLog.push_back(ColApply);
    return gColourCode;
}
int dimText(int a, int b)
{
    gDimTextFlags[0] = a;
    gDimTextFlags[1] = b;
    return stub<DimText>();
}
int fired(const char* event, const char* text)
{
    EXPECT_STREQ(event, "wadataconvertion");
    gFiredText = text;
    gLog.push_back(Fired);
    return 0;
}

int count(int conv)
{
    int n = 0;
    for (int c : gLog)
        n += c == conv;
    return n;
}

class Upgrade : public ::testing::Test {
protected:
    void SetUp() override
    {
        gLog.clear();
        gFailing = -1;
        gColourCode = 0;
        gFiredText = "?";
        warea_conversions& c = warea_upgrade_calls();
        c = {stub<Geometry>, stub<Tpk>,   stub<Prep805>, stub<Ev805>,  stub<Prop805>, stub<Dim805>, stub<View805>,
             stub<U902>,     colForget,   colApply,      stub<Light905>, stub<U925>,  stub<U937>,   stub<U939>,
             stub<U946>,     stub<U992>,  stub<U1500>,   stub<U1505>,  stub<U1527>,   stub<U1533>,  stub<U1541>,
             stub<U1542>,    stub<U1543>, stub<U1544>,   stub<U1623>,  stub<U1632>,   stub<U1637>,  stub<Hatch>,
             stub<Sections>, stub<DimPrefs>, dimText,    stub<DimGeometry>, stub<History>, fired};
        area_.setCurrent();
        // The area holds the manager loaded with its file: the fixed list.
        KvVersionManager* vm = nullptr;
        ASSERT_EQ(vm_create(&vm), 0);
        vm_register_fixed_guids(vm, 0);
        vm_area_set(area_.area(), vm);
        vm_release(vm);
    }
    void TearDown() override
    {
        warea_upgrade_calls_reset();
        yrw_files_reset();
    }
    int upgrade(int version)
    {
        area_.area()->version = static_cast<short>(version);
        return warea_upgrade_format();
    }
    KvVersionManager* manager() { return kv_get_version_manager(area_.area()); }
    void withoutBlocks()
    {
        KvVersionManager* vm = nullptr;
        vm_create(&vm);
        vm_area_set(area_.area(), vm);
        vm_release(vm);
    }

    TestArea area_{0};
};

TEST_F(Upgrade, VersionsOutsideTheLadderAreRefusedBeforeAnyConversion)
{
    for (int v : {750, 1099, 1534, 1539, 1546, 1549, 1554, 1601, 1607, 1640, 1653, 699, 0, -5}) {
        SetUp();
        EXPECT_EQ(upgrade(v), kWareaUnreadable) << v;
        EXPECT_EQ(manager(), vm_get_default()) << v;
        for (int c : gLog)
            EXPECT_TRUE(c < Hatch) << v << " ran final conversion " << c;
    }
}

TEST_F(Upgrade, AnUnknownBlockIsRefusedBeforeAnyConversion)
{
    vm_add_guid(kvGuidLiteral("{0F0F0F0F-1111-2222-3333-444444444444}"), manager());
    EXPECT_EQ(upgrade(700), kWareaUnreadable);
    EXPECT_TRUE(gLog.empty());
    EXPECT_EQ(manager(), vm_get_default());
}

TEST_F(Upgrade, LadderRunsEachConversionOfTheWalkOnce)
{
    struct Case {
        int version;
        std::vector<int> ladder; // conversions before the final ones
    };
    const std::vector<int> from1505 = {U1505, U1527, U1533, U1541, U1542, U1543, U1544, U1623, U1632, U1637};
    std::vector<int> from1500 = {U1500};
    from1500.insert(from1500.end(), from1505.begin(), from1505.end());
    std::vector<int> from1510(from1505.begin() + 1, from1505.end());
    from1510.insert(from1510.begin(), U1505);
    const std::vector<int> from900 = {U902, ColForget, ColApply, Light905, U925, U937, U939, U946, U992};
    std::vector<int> from700 = {Geometry, Tpk, Prep805, Ev805, Prop805, Dim805, View805};
    from700.insert(from700.end(), from900.begin(), from900.end());
    from700.insert(from700.end(), from1500.begin(), from1500.end());
    const Case cases[] = {
        {1652, {}},
        {1651, {}},
        {1637, {U1637}},
        {1106, from1510}, // the 1505 conversion once, then on at 1510
        {1105, from1505}, // on at 1505, where it runs
        {1500, from1500},
        {700, from700},
        {703, from700},
    };
    for (const Case& c : cases) {
        SetUp();
        EXPECT_EQ(upgrade(c.version), 0) << c.version;
        EXPECT_EQ(area_.area()->version, 1652);
        std::vector<int> ladder;
        for (int x : gLog)
            if (x < Hatch)
                ladder.push_back(x);
        EXPECT_EQ(ladder, c.ladder) << c.version;
        EXPECT_EQ(count(DimText), 1) << c.version;
        EXPECT_EQ(manager(), vm_get_default()) << c.version;
    }
}

TEST_F(Upgrade, FailedConversionsStopTheWalk)
{
    struct Case {
        int version, failing, result, versionAfter;
    };
    const Case cases[] = {
        {700, Geometry, kWareaConversionFailed, 700},
        {805, Prep805, kWareaConversionFailed, 805}, // every conversion is looked at
        {805, Prop805, kWareaConversionFailed, 805},
        {1106, U1505, kWareaConversionFailed, 1106},
        {1637, U1637, kWareaConversionFailed, 1637},
        {1652, History, kWareaConversionFailed, 1652},
        {1652, Hatch, kWareaConversionFailed, 1652},
    };
    for (const Case& c : cases) {
        SetUp();
        gFailing = c.failing;
        EXPECT_EQ(upgrade(c.version), c.result) << c.version << " " << c.failing;
        EXPECT_EQ(area_.area()->version, c.versionAfter) << c.version;
        EXPECT_EQ(gLog.back(), c.failing) << c.version;
        EXPECT_EQ(manager(), vm_get_default());
    }
    // The colour-set step's own code ends the walk at 905.
    SetUp();
    gColourCode = 4242;
    EXPECT_EQ(upgrade(904), 4242);
    EXPECT_EQ(area_.area()->version, 905);
    EXPECT_EQ(gLog, (std::vector<int>{ColForget, ColApply}));
}

TEST_F(Upgrade, FinalConversionsFollowTheOptionalBlocks)
{
    // The fixed list of a model carries the dimension-preferences block only.
    EXPECT_EQ(upgrade(1652), 0);
    EXPECT_EQ(gLog, (std::vector<int>{Hatch, Sections, DimText, DimGeometry, History}));
    EXPECT_EQ(gDimTextFlags[0], 1);

    // Without "VM_STREAM" every conversion that depends on a missing block runs.
    SetUp();
    withoutBlocks();
    area_.area()->programVersion = 1560;
    EXPECT_EQ(upgrade(1652), 0);
    EXPECT_EQ(gLog, (std::vector<int>{Hatch, Sections, DimPrefs, DimText, DimGeometry, History}));
    EXPECT_EQ(gDimTextFlags[1], 1);

    // With every known block nothing but the text conversion runs.
    SetUp();
    for (const GUID& g : kVmKnownGuids)
        vm_add_guid(g, manager());
    area_.area()->programVersion = 1652;
    EXPECT_EQ(upgrade(1652), 0);
    EXPECT_EQ(gLog, (std::vector<int>{DimText}));
    EXPECT_EQ(gDimTextFlags[0], 0);
    EXPECT_EQ(gDimTextFlags[1], 0);
}

TEST_F(Upgrade, DataConversionNoticeNeedsAMeasureVariableAndNoBlock)
{
    const GUID block = kvGuidLiteral("{1B1AB511-26E2-4416-A1BE-E868A380F2A0}");
    auto* record = new VarRecord;
    record->type = VAR_STANDARD;
    ASSERT_GT(vartable_add(area_.area(), record), 0);
    EXPECT_EQ(upgrade(1652), 0);
    EXPECT_EQ(count(Fired), 0); // no variable of type 4

    SetUp();
    record->type = VAR_MEASURE;
    EXPECT_EQ(upgrade(1652), 0);
    EXPECT_EQ(count(Fired), 1);
    EXPECT_EQ(gFiredText, std::string(area_.area()->identity)); // not the top area

    SetUp();
    yrw_area_set_top(area_.area());
    EXPECT_EQ(upgrade(1652), 0);
    EXPECT_EQ(gFiredText, "");

    SetUp();
    vm_add_guid(block, manager());
    EXPECT_EQ(upgrade(1652), 0);
    EXPECT_EQ(count(Fired), 0);
    var_release_area(area_.area());
}

TEST(UpgradeDefaults, OlderArchivesAreRefusedUntilTheirConversionsExist)
{
    TestArea area(0);
    area.setCurrent();
    KvVersionManager* vm = nullptr;
    ASSERT_EQ(vm_create(&vm), 0);
    vm_area_set(area.area(), vm);
    vm_release(vm);
    area.area()->version = 1500;
    EXPECT_EQ(warea_upgrade_format(), kWareaConversionFailed);
    // An empty area needs none of the final conversions.
    vm_area_set_new();
    area.area()->version = 1652;
    EXPECT_EQ(warea_upgrade_format(), 0);
}

TEST(UpgradeVersions, CompareAndStep)
{
    EXPECT_EQ(warea_version_compare(1652, 1652), 0);
    EXPECT_EQ(warea_version_compare(1652, 1601), 1);
    EXPECT_EQ(warea_version_compare(999, 1000), 2);
    EXPECT_EQ(warea_version_compare(1599, 1601), 2);
    TestArea area(0);
    area.setCurrent();
    int error = 0;
    area.area()->version = 900;
    warea_version_step(900, &error);
    EXPECT_EQ(area.area()->version, 901);
    warea_version_step(900, &error);
    EXPECT_EQ(error, 0);
    warea_version_step(902, &error);
    EXPECT_EQ(error, kWareaUnreadable);
    EXPECT_EQ(area.area()->version, 901);
}

} // namespace
