// Fuzz target: the registry-file reader on any file contents. Every key and
// value of an accepted file can be enumerated with the sizes the registry
// reports; a damaged file is refused and never rewritten.

#include "win32/registry.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The registry folder of the run: a new temporary folder, removed with its
// files when the run ends normally. A run that stops on a finding keeps it
// beside the crash input.
struct ScratchFolder {
    std::string path;
    ScratchFolder()
    {
        char name[] = "/tmp/kvfuzzregXXXXXX";
        if (!::mkdtemp(name))
            std::abort();
        path = name;
        ::setenv("KV_REGISTRY", name, 1);
    }
    ~ScratchFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

const std::string& folder()
{
    static const ScratchFolder scratch;
    return scratch.path;
}

void walk(HKEY key, int depth)
{
    DWORD subKeys = 0, maxSubKey = 0, values = 0, maxName = 0, maxData = 0;
    if (RegQueryInfoKeyA(key, &subKeys, &maxSubKey, &values, &maxName, &maxData) != ERROR_SUCCESS)
        return;
    std::vector<char> name(maxName + maxSubKey + 2);
    std::vector<BYTE> dataBuf(maxData + 1);
    for (DWORD i = 0; i < values; ++i) {
        DWORD nameLen = static_cast<DWORD>(name.size()), type = 0, dataLen = static_cast<DWORD>(dataBuf.size());
        if (RegEnumValueA(key, i, name.data(), &nameLen, &type, dataBuf.data(), &dataLen) != ERROR_SUCCESS)
            std::abort(); // the sizes reported above are enough
    }
    if (depth > 8)
        return;
    for (DWORD i = 0; i < subKeys; ++i) {
        DWORD nameLen = static_cast<DWORD>(name.size());
        if (RegEnumKeyExA(key, i, name.data(), &nameLen) != ERROR_SUCCESS)
            std::abort();
        HKEY sub = nullptr;
        if (RegOpenKeyExA(key, name.data(), &sub) == ERROR_SUCCESS) {
            walk(sub, depth + 1);
            RegCloseKey(sub);
        }
    }
}

std::string contents(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string file = folder() + "/HKCU.reg";
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    walk(HKEY_CURRENT_USER, 0);
    const std::string before = contents(file);
    if (kvRegSetString(HKEY_CURRENT_USER, "Fuzz", "v", "1") == ERROR_BADDB && contents(file) != before)
        std::abort(); // a damaged file was rewritten
    return 0;
}
