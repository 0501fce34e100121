// Fuzz target: the entity section read from any bytes into an empty work
// area of a format version taken from the input.
#include "exchange/sections/entity_section.h"
#include "exchange/workareas/work_area.h"
#include "model/storage/bin_area.h"

#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    yrw_area_s* area = nullptr;
    if (yrw_area_alloc(0, &area) != 0)
        return 0;
    yrw_area_select(area);
    area->version = static_cast<short>(700 + (data[0] | (data[1] << 8)) % 1000);
    std::vector<std::uint8_t> bytes(data + 2, data + size);
    {
        bin_area stream(bytes.data(), bytes.size(), 0);
        wa_read_entity_section(stream);
    }
    yrw_area_roles_clear();
    yrw_area_free(area);
    return 0;
}
