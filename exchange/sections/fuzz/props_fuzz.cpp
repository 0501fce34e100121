// Fuzz target: the property-class section read from any bytes.
#include "exchange/sections/properties_section.h"
#include "exchange/sections/fuzz/section_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return fuzzSectionReader(data, size, [](yr_save_load& s) {
        wa_read_props_section(s);
        propStoreRemoveArea(yrw_area_inquire());
    });
}
