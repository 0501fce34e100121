// Fuzz target: a profile record read from any bytes.
#include "exchange/sections/fuzz/section_fuzz.h"
#include "exchange/sections/profile_record.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return fuzzSectionReader(data, size, [](yr_save_load& s) {
        ProfRecord record;
        wa_read_prof_record(s, record);
    });
}
