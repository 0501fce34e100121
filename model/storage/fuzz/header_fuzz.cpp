// Fuzz target: the work-area header section and the item readers of the
// memory form on any bytes.
#include "model/storage/fuzz/archive_probe.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    probeHeaderBytes(data, size);
    return 0;
}
