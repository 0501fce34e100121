// Fuzz target: the archive-file routines and the header reader on any
// bytes. A damaged archive is refused or read to an error word; nothing
// crashes or leaks.
#include "baselib/apf.h"
#include "model/storage/fuzz/archive_probe.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    probeArchiveFile(data, size);
    apf_dump_bytes(data, size, [](const char*, void*) {}, nullptr);
    return 0;
}
