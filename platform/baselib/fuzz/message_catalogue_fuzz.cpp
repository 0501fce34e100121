// Fuzz target: the message-catalogue reader on any file contents. A file is
// taken whole or not at all: after a refused file the catalogue loaded
// before it still answers.

#include "baselib/baselib.h"
#include "fuzz_file.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const char base[] = "group _YR_ALL_ 0\n510 Select an entity\n";
    const std::string& path = kvFuzzWriteFile(reinterpret_cast<const std::uint8_t*>(base), sizeof base - 1);
    if (io_load_file(path.c_str(), 1) != 0)
        std::abort();
    kvFuzzWriteFile(data, size);
    const int st = io_load_file(path.c_str(), 0);
    if (st != 0) {
        const char* kept = io_msg_text("_YR_ALL_", 510);
        if (!kept || std::strcmp(kept, "Select an entity") != 0)
            std::abort();
        return 0;
    }
    for (int n = 0; n < 2000; n += 97)
        if (const char* t = io_msg_text("_YR_ALL_", n))
            (void)std::strlen(t);
    (void)io_msg_code(510);
    return 0;
}
