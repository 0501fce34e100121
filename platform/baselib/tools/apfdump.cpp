// apfdump FILE: prints the items and the section codes of an archive file.
#include "baselib/apf.h"

#include <cstdio>
#include <vector>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: apfdump FILE\n");
        return 2;
    }
    FILE* f = std::fopen(argv[1], "rb");
    if (!f) {
        std::perror(argv[1]);
        return 1;
    }
    std::vector<std::uint8_t> bytes;
    std::uint8_t chunk[65536];
    std::size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0)
        bytes.insert(bytes.end(), chunk, chunk + n);
    std::fclose(f);
    const int status = apf_dump_bytes(bytes.data(), bytes.size(),
                                      [](const char* text, void*) { std::printf("%s\n", text); }, nullptr);
    if (status != 0) {
        std::fprintf(stderr, "apfdump: %s: error %d\n", argv[1], status);
        return 1;
    }
    return 0;
}
