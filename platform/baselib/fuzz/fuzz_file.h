// A scratch file that a fuzz target fills with each input before handing its
// path to a reader. The file lives in memory (memfd) and is reached through
// its /proc/self/fd path, so nothing is left behind when the run ends,
// however it ends.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

inline const std::string& kvFuzzWriteFile(const std::uint8_t* data, std::size_t size)
{
    static const std::string path = [] {
        const int fd = ::memfd_create("kvfuzz", 0);
        if (fd < 0)
            std::abort();
        return "/proc/self/fd/" + std::to_string(fd);
    }();
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        std::abort();
    if (size > 0)
        std::fwrite(data, 1, size, f);
    std::fclose(f);
    return path;
}
