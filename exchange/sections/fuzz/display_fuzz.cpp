// Fuzz target: the colour-set and lights sections read from any bytes; the
// first byte chooses the section and, for lights, whether the area is nested.
#include "exchange/sections/display_sections.h"
#include "exchange/sections/fuzz/section_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const std::uint8_t choice = data[0];
    return fuzzSectionReader(data + 1, size - 1, [choice](yr_save_load& s) {
        if (choice & 1)
            wa_read_colorset_section(s);
        else
            wa_read_lights_section(s, (choice >> 1) & 1);
    });
}
