#include "win32/modules.h"

#include "win32/standin.h"

#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

namespace {

thread_local DWORD gLastError = 0;

bool endsWithBlind(const std::string& s, const char* tail)
{
    const std::size_t n = std::strlen(tail);
    if (s.size() < n)
        return false;
    for (std::size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(s[s.size() - n + i])) != tail[i])
            return false;
    return true;
}

// "X.dll" -> "X"; other names unchanged.
std::string baseName(const std::string& name)
{
    if (endsWithBlind(name, ".dll"))
        return name.substr(0, name.size() - 4);
    return name;
}

void* tryOpen(const std::string& path)
{
    return ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
}

} // namespace

std::string kvModulePathOf(const void* address)
{
    Dl_info info{};
    if (address && ::dladdr(address, &info) != 0 && info.dli_fname && info.dli_fname[0]) {
        char real[PATH_MAX];
        if (::realpath(info.dli_fname, real))
            return real;
        return info.dli_fname;
    }
    return {};
}

std::string kvLibraryFolder()
{
    std::string self = kvModulePathOf(reinterpret_cast<const void*>(&kvLibraryFolder));
    const std::size_t slash = self.rfind('/');
    return slash == std::string::npos ? std::string(".") : self.substr(0, slash);
}

HMODULE LoadLibraryA(const char* name)
{
    if (!name || !*name) {
        gLastError = ERROR_INVALID_PARAMETER;
        return nullptr;
    }
    const std::string given(name);
    const std::string base = baseName(given);
    if (kvStandinIsMissing(given) || kvStandinIsMissing(base)) {
        gLastError = ERROR_MOD_NOT_FOUND;
        return nullptr;
    }
    void* h = nullptr;
    if (given.find('/') != std::string::npos) {
        h = tryOpen(given);
    } else {
        const std::string file = (base.rfind("lib", 0) == 0 && endsWithBlind(base, ".so"))
                                     ? base
                                     : "lib" + base + ".so";
        if (const char* home = std::getenv("KV_HOME"); home && *home)
            h = tryOpen(std::string(home) + "/bin/" + file);
        if (!h)
            h = tryOpen(kvLibraryFolder() + "/" + file);
        if (!h)
            h = tryOpen(file);
    }
    if (!h)
        gLastError = ERROR_MOD_NOT_FOUND;
    return h;
}

FARPROC GetProcAddress(HMODULE module, const char* name)
{
    if (!module || !name) {
        gLastError = ERROR_INVALID_HANDLE;
        return nullptr;
    }
    void* p = ::dlsym(module, name);
    if (!p)
        gLastError = ERROR_PROC_NOT_FOUND;
    return p;
}

BOOL FreeLibrary(HMODULE module)
{
    if (!module) {
        gLastError = ERROR_INVALID_HANDLE;
        return 0;
    }
    return ::dlclose(module) == 0 ? 1 : 0;
}

DWORD GetModuleFileNameA(HMODULE module, char* buffer, DWORD size)
{
    if (!buffer || size == 0) {
        gLastError = ERROR_INVALID_PARAMETER;
        return 0;
    }
    std::string path;
    if (!module) {
        char exe[PATH_MAX];
        ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
        if (n > 0)
            path.assign(exe, static_cast<std::size_t>(n));
    } else {
        link_map* map = nullptr;
        if (::dlinfo(module, RTLD_DI_LINKMAP, &map) == 0 && map && map->l_name)
            path = map->l_name;
    }
    if (path.empty()) {
        gLastError = ERROR_MOD_NOT_FOUND;
        buffer[0] = '\0';
        return 0;
    }
    const std::size_t n = std::min<std::size_t>(path.size(), size - 1);
    std::memcpy(buffer, path.data(), n);
    buffer[n] = '\0';
    return static_cast<DWORD>(n);
}

DWORD GetLastError()
{
    return gLastError;
}

void SetLastError(DWORD code)
{
    gLastError = code;
}
