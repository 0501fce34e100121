// Fuzz target: the settings section read from any bytes into a work area of
// a format version and kind taken from the input.
#include "exchange/sections/settings_section.h"
#include "exchange/workareas/work_area.h"
#include "model/storage/bin_area.h"

#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 3)
        return 0;
    static yrw_area_s* area = nullptr;
    if (!area && yrw_area_alloc(0, &area) != 0)
        return 0;
    yrw_area_select(area);
    area->kind = data[2] & 1;
    area->version = static_cast<short>(600 + (data[0] | (data[1] << 8)) % 1100);
    wa_settings_records_reset(*wa_settings_current());
    std::vector<std::uint8_t> bytes(data + 3, data + size);
    bin_area stream(bytes.data(), bytes.size(), 0);
    wa_read_settings_section(stream);
    return 0;
}
