// Fuzz target: the reference-system section read from any bytes.
#include "exchange/sections/ars_section.h"
#include "exchange/workareas/work_area.h"
#include "model/storage/bin_area.h"

#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static yrw_area_s* area = nullptr;
    if (!area && yrw_area_alloc(0, &area) != 0)
        return 0;
    yrw_area_select(area);
    std::vector<std::uint8_t> bytes(data, data + size);
    bin_area stream(bytes.data(), bytes.size(), 0);
    wa_read_ars_section(stream);
    return 0;
}
