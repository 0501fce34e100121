// The format upgrade of work areas read from older archives.
#include "exchange/workareas/warea_upgrade.h"

#include "core/app/event_manager_registration.h"
#include "exchange/seams/file_neighbours.h"
#include "exchange/seams/warea_upgrade_seam.h"
#include "exchange/workareas/version_manager.h"
#include "exchange/workareas/work_area.h"
#include "platform/com/bstr.h"
#include "platform/com/variant.h"
#include "variables/variables.h"

#include <string>
#include <vector>

namespace {

constexpr GUID kUpgradeDone = kvGuidLiteral("{4679A27D-A33F-4741-865F-1656B92E547E}");
constexpr GUID kHatchBlock = kvGuidLiteral("{E6260CC6-C86B-4DC9-9D4C-2C65099FDEF8}");
constexpr GUID kDimPrefsBlock = kvGuidLiteral("{1411F018-AB60-41AF-A0DB-DE17A2D2DBB3}");
constexpr GUID kDimTextBlock = kvGuidLiteral("{2E38BAC1-61FE-4E32-B455-4B5953D4CD1E}");
constexpr GUID kDimGeometryBlock = kvGuidLiteral("{91C4B410-F799-4855-A818-7935DD9A2E80}");
constexpr GUID kHistoryBlock = kvGuidLiteral("{28D28817-967F-444D-8E4D-38E68C3F720D}");
constexpr GUID kDataConversionBlock = kvGuidLiteral("{1B1AB511-26E2-4416-A1BE-E868A380F2A0}");

int fireTextEvent(const char* event, const char* text)
{
    VARIANT arg;
    VariantInit(&arg);
    arg.vt = VT_BSTR;
    arg.bstrVal = kvBstrFromUtf8(text ? text : "");
    const HRESULT hr = kemFireEvent(event, arg, 0, nullptr, 0, 0);
    VariantClear(&arg);
    return hr;
}

const warea_conversions kDefaults = {
    warea_seam_ladder_conversion, warea_seam_ladder_conversion, warea_seam_ladder_conversion,
    warea_seam_ladder_conversion, warea_seam_ladder_conversion, warea_seam_ladder_conversion,
    warea_seam_ladder_conversion, warea_seam_ladder_conversion, warea_seam_colorset_forget,
    warea_seam_colorset_apply, warea_seam_ladder_conversion, warea_seam_ladder_conversion,
    warea_seam_ladder_conversion, warea_seam_ladder_conversion, warea_seam_ladder_conversion,
    warea_seam_ladder_conversion, warea_seam_ladder_conversion, warea_seam_ladder_conversion,
    warea_seam_ladder_conversion, warea_seam_ladder_conversion, warea_seam_ladder_conversion,
    warea_seam_ladder_conversion, warea_seam_ladder_conversion, warea_seam_ladder_conversion,
    warea_seam_ladder_conversion, warea_seam_ladder_conversion, warea_seam_ladder_conversion,
    warea_seam_upgrade_hatch, warea_seam_upgrade_sections, warea_seam_upgrade_dim_prefs,
    warea_seam_upgrade_dim_text, warea_seam_upgrade_dim_geometry, warea_seam_upgrade_history,
    fireTextEvent,
};

warea_conversions gCalls = kDefaults;

// What a row of the ladder does.
enum class Act { None, Call, Calls805, ColourSets, Refuse };

struct Row {
    int version;
    Act act;
    int (*warea_conversions::*call)();
    int next;
};

// Rows "a to b, +1 each".
void steps(std::vector<Row>& rows, int from, int to)
{
    for (int v = from; v <= to; ++v)
        rows.push_back({v, Act::None, nullptr, v + 1});
}

const std::vector<Row>& ladder()
{
    static const std::vector<Row> rows = [] {
        using C = warea_conversions;
        std::vector<Row> r;
        for (int v = 700; v <= 703; ++v)
            r.push_back({v, Act::Call, &C::geometry, 800});
        r.push_back({800, Act::None, nullptr, 802});
        steps(r, 801, 803);
        r.push_back({804, Act::Call, &C::tpk2tok3, 805});
        r.push_back({805, Act::Calls805, nullptr, 900});
        r.push_back({900, Act::None, nullptr, 901});
        r.push_back({901, Act::None, nullptr, 902});
        r.push_back({902, Act::Call, &C::upgrade902, 903});
        r.push_back({903, Act::None, nullptr, 904});
        r.push_back({904, Act::ColourSets, nullptr, 905});
        r.push_back({905, Act::Call, &C::lighting905, 906});
        steps(r, 906, 908);
        r.push_back({909, Act::None, nullptr, 921});
        steps(r, 921, 924);
        r.push_back({925, Act::Call, &C::upgrade925, 926});
        steps(r, 926, 936);
        r.push_back({937, Act::Call, &C::upgrade937, 938});
        r.push_back({938, Act::None, nullptr, 939});
        r.push_back({939, Act::Call, &C::upgrade939, 940});
        steps(r, 940, 945);
        r.push_back({946, Act::Call, &C::upgrade946, 947});
        r.push_back({947, Act::None, nullptr, 970});
        steps(r, 970, 991);
        r.push_back({992, Act::Call, &C::upgrade992, 993});
        r.push_back({993, Act::None, nullptr, 994});
        r.push_back({994, Act::None, nullptr, 1100});
        r.push_back({1100, Act::None, nullptr, 1101});
        r.push_back({1101, Act::None, nullptr, 1500});
        // Reached only by files of these versions (below 1500).
        r.push_back({1102, Act::None, nullptr, 1501});
        r.push_back({1103, Act::None, nullptr, 1503});
        r.push_back({1104, Act::None, nullptr, 1504});
        r.push_back({1105, Act::None, nullptr, 1505});
        r.push_back({1106, Act::Call, &C::upgrade1505, 1510});
        r.push_back({1500, Act::Call, &C::upgrade1500, 1501});
        r.push_back({1501, Act::None, nullptr, 1503});
        r.push_back({1503, Act::None, nullptr, 1504});
        r.push_back({1504, Act::None, nullptr, 1505});
        r.push_back({1505, Act::Call, &C::upgrade1505, 1506});
        steps(r, 1506, 1526);
        r.push_back({1527, Act::Call, &C::upgrade1527, 1528});
        steps(r, 1528, 1531);
        r.push_back({1532, Act::None, nullptr, 1533});
        r.push_back({1533, Act::Call, &C::upgrade1533, 1540});
        r.push_back({1540, Act::None, nullptr, 1541});
        r.push_back({1541, Act::Call, &C::upgrade1541, 1542});
        r.push_back({1542, Act::Call, &C::upgrade1542, 1543});
        r.push_back({1543, Act::Call, &C::upgrade1543, 1544});
        r.push_back({1544, Act::Call, &C::upgrade1544, 1545});
        r.push_back({1545, Act::None, nullptr, 1547});
        r.push_back({1546, Act::Refuse, nullptr, 0});
        r.push_back({1547, Act::None, nullptr, 1548});
        r.push_back({1548, Act::None, nullptr, 1555});
        steps(r, 1555, 1564);
        r.push_back({1565, Act::None, nullptr, 1600});
        r.push_back({1600, Act::None, nullptr, 1608});
        steps(r, 1608, 1622);
        r.push_back({1623, Act::Call, &C::upgrade1623, 1624});
        steps(r, 1624, 1631);
        r.push_back({1632, Act::Call, &C::upgrade1632, 1633});
        steps(r, 1633, 1636);
        r.push_back({1637, Act::Call, &C::upgrade1637, 1638});
        r.push_back({1638, Act::None, nullptr, 1639});
        r.push_back({1639, Act::None, nullptr, 1641});
        steps(r, 1641, 1651);
        return r;
    }();
    return rows;
}

// Runs the conversions of version 805 in order; the first failure ends them.
int run805()
{
    for (int (*call)() : {gCalls.prepare805, gCalls.events805, gCalls.properties805, gCalls.dimensions805,
                          gCalls.views805})
        if (call() != 0)
            return kWareaConversionFailed;
    return 0;
}

int runColourSets(yrw_area_s* area)
{
    if (gCalls.colorsetForget(area) != 0)
        return kWareaConversionFailed;
    std::string name = yrw_files().textParam(area->kind == 0 ? "DEFMODCOLSET" : "DEFDRACOLSET");
    if (name.size() > 256)
        name.resize(256);
    return gCalls.colorsetApply(area, name.c_str());
}

// Walks the ladder from the area's version; 0 or the result that ends it.
int walk(yrw_area_s* area)
{
    for (const Row& row : ladder()) {
        const int v = area->version;
        if (v < row.version)
            return kWareaUnreadable; // the version lies in a gap of the ladder
        if (v > row.version)
            continue;
        int rc = 0;
        switch (row.act) {
        case Act::None:
            break;
        case Act::Refuse:
            return kWareaUnreadable;
        case Act::Call:
            rc = (gCalls.*row.call)() != 0 ? kWareaConversionFailed : 0;
            break;
        case Act::Calls805:
            rc = run805();
            break;
        case Act::ColourSets:
            rc = runColourSets(area);
            break;
        }
        if (row.act == Act::ColourSets)
            area->version = static_cast<short>(row.next);
        if (rc != 0)
            return rc;
        area->version = static_cast<short>(row.next);
    }
    return 0;
}

// The conversions that depend on optional blocks; 0 or 65585.
int finalConversions(yrw_area_s* area, KvVersionManager* vm)
{
    vm_add_guid(kUpgradeDone, vm);
    if (!vm_has_guid(kHatchBlock, vm) && (gCalls.hatch() != 0 || gCalls.sections() != 0))
        return kWareaConversionFailed;
    if (!vm_has_guid(kDimPrefsBlock, vm) && gCalls.dimPrefs() != 0)
        return kWareaConversionFailed;
    const int programInBand = area->programVersion > 1554 && area->programVersion <= 1565;
    if (gCalls.dimText(!vm_has_guid(kDimTextBlock, vm), programInBand) != 0)
        return kWareaConversionFailed;
    if (!vm_has_guid(kDimGeometryBlock, vm) && gCalls.dimGeometry() != 0)
        return kWareaConversionFailed;
    if (!vm_has_guid(kHistoryBlock, vm) && gCalls.history() != 0)
        return kWareaConversionFailed;
    announceDataConversion();
    return 0;
}

} // namespace

warea_conversions& warea_upgrade_calls()
{
    return gCalls;
}

void warea_upgrade_calls_reset()
{
    gCalls = kDefaults;
}

int warea_version_compare(int a, int b)
{
    if (a / 100 != b / 100)
        return a / 100 > b / 100 ? 1 : 2;
    if (a % 100 != b % 100)
        return a % 100 > b % 100 ? 1 : 2;
    return 0;
}

void warea_version_step(int step, int* error)
{
    yrw_area_s* area = yrw_area_inquire();
    if (!area)
        return;
    if (area->version == step)
        area->version = static_cast<short>(step + 1);
    else if (area->version < step && error)
        *error = kWareaUnreadable;
}

int warea_upgrade_format()
{
    yrw_area_s* area = yrw_area_inquire();
    if (!area)
        return 1;
    KvVersionManager* vm = kv_get_version_manager(area);
    int result = 0;
    if (!vm_is_readable(vm))
        result = kWareaUnreadable;
    else if (area->version > 1652)
        result = kWareaUnreadable;
    else {
        if (area->version != 1652)
            result = walk(area);
        if (result == 0)
            result = finalConversions(area, vm);
    }
    vm_area_reset(area);
    if (result != 0)
        return result;
    return area->version == 1652 ? 0 : kWareaConversionFailed;
}

bool needsDataConversion()
{
    yrw_area_s* area = yrw_area_inquire();
    if (!area || vm_has_guid(kDataConversionBlock, kv_get_version_manager(area)))
        return false;
    const int n = var_table_len(area);
    for (int i = 1; i < n; ++i) {
        const VarRecord* record = var_get_data_in(i, area);
        if (record && record->type == VAR_MEASURE)
            return true;
    }
    return false;
}

void announceDataConversion()
{
    if (!needsDataConversion())
        return;
    yrw_area_s* area = yrw_area_inquire();
    const std::string identity = area == yrw_area_top() ? std::string() : std::string(area->identity);
    gCalls.fireText("wadataconvertion", identity.c_str());
}
