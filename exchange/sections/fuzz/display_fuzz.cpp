// Fuzz target: the colour-set and lights sections read from any bytes; the
// first byte chooses the section and, for lights, whether the area is nested.
#include "exchange/sections/display_sections.h"
#include "exchange/workareas/work_area.h"
#include "model/storage/bin_area.h"

#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    static yrw_area_s* area = nullptr;
    if (!area && yrw_area_alloc(0, &area) != 0)
        return 0;
    yrw_area_select(area);
    std::vector<std::uint8_t> bytes(data + 1, data + size);
    bin_area stream(bytes.data(), bytes.size(), 0);
    if (data[0] & 1)
        wa_read_colorset_section(stream);
    else
        wa_read_lights_section(stream, (data[0] >> 1) & 1);
    return 0;
}
