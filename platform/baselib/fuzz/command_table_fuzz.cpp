// Fuzz target: the command-file reader on any file contents; every command
// it accepts can be read back through cmd_get with a bounded name.

#include "baselib/baselib.h"
#include "fuzz_file.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string& path = kvFuzzWriteFile(data, size);
    cmd_init(64);
    if (cmd_read(path.c_str()) != 0)
        return 0;
    const int count = cmd_getcheck();
    for (int key = 1; key <= count; ++key) {
        CmdRecord r{};
        int err = 0;
        cmd_get(8, key, 0, 0, &r, &err);
        if (err != 0 || std::memchr(r.name, '\0', sizeof r.name) == nullptr)
            std::abort();
        int found = 0;
        if (cmd_find(r.name, &found, nullptr, nullptr, nullptr) != 0)
            std::abort();
    }
    return 0;
}
