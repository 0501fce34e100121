// The settings records of the work areas, kept beside the work-area record.
#include "model/storage/settings_records.h"

#include "exchange/workareas/work_area.h"

#include <map>
#include <memory>

namespace {

// The records of each area, by area. An area's first settings block carries a
// pointer to its records so that an area allocated at the address of a freed
// one starts from the defaults.
std::map<const yrw_area_s*, std::unique_ptr<WaSettingsRecords>>& table()
{
    static std::map<const yrw_area_s*, std::unique_ptr<WaSettingsRecords>> t;
    return t;
}

} // namespace

int16_t& WsDraftingRecord::s(int n)
{
    if (n >= 24 && n <= 81)
        return i24_81[n - 24];
    if (n == 89)
        return i89;
    if (n == 90)
        return i90;
    if (n >= 92 && n <= 96)
        return i92_96[n - 92];
    if (n >= 98 && n <= 124)
        return i98_124[n - 98];
    return i135_146[n < 135 ? 0 : n > 146 ? 11 : n - 135];
}

float& WsDraftingRecord::f(int n)
{
    if (n >= 82 && n <= 88)
        return i82_88[n - 82];
    return i125_134[n < 125 ? 0 : n > 134 ? 9 : n - 125];
}

void wa_settings_records_reset(WaSettingsRecords& records)
{
    records = WaSettingsRecords{};
}

WaSettingsRecords* wa_settings_records(yrw_area_s* area)
{
    if (!area)
        return nullptr;
    auto& t = table();
    auto& slot = t[area];
    yrw_area_block* marker = area->settings[0];
    if (slot && marker && marker->data != slot.get())
        slot.reset(); // a freed area's records at a reused address
    if (!slot) {
        slot = std::make_unique<WaSettingsRecords>();
        if (marker)
            marker->data = slot.get();
    }
    return slot.get();
}

WaSettingsRecords* wa_settings_current()
{
    return wa_settings_records(yrw_area_inquire());
}

void wa_settings_records_release(yrw_area_s* area)
{
    if (!area)
        return;
    table().erase(area);
    if (area->settings[0])
        area->settings[0]->data = nullptr;
}
