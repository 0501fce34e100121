// C plug-in modules: shared libraries opened by path with dlopen, kept in
// opening order.

#include "baselib/baselib.h"

#include <algorithm>
#include <cstring>
#include <dlfcn.h>
#include <memory>
#include <string>
#include <vector>

struct CpModule {
    std::string path;
    void* library = nullptr;
};

namespace {

using DirectoryEntry = void* (*)();

struct Modules {
    std::vector<std::unique_ptr<CpModule>> open;
    std::vector<CpModule*> list;  // open modules then null
};

Modules& modules()
{
    static Modules m;
    return m;
}

void rebuildList()
{
    Modules& m = modules();
    m.list.clear();
    for (auto& p : m.open)
        m.list.push_back(p.get());
    m.list.push_back(nullptr);
}

bool isOpen(const CpModule* module)
{
    const auto& open = modules().open;
    return module && std::any_of(open.begin(), open.end(), [&](const auto& p) { return p.get() == module; });
}

// Backslashes of a stored or typed path become slashes.
std::string nativePath(const char* path)
{
    std::string s(path);
    std::replace(s.begin(), s.end(), '\\', '/');
    return s;
}

} // namespace

CpModule* cpopen(const char* path, int mode, int* error)
{
    int dummy = 0;
    int& err = error ? *error : dummy;
    err = 0;
    if (!path || !*path) {
        err = 1;
        return nullptr;
    }
    const std::string native = nativePath(path);
    for (const auto& p : modules().open)
        if (p->path == native) {
            err = 3;
            return nullptr;
        }
    void* lib = dlopen(native.c_str(), (mode == 2 ? RTLD_NOW : RTLD_LAZY) | RTLD_LOCAL);
    if (!lib) {
        err = 2;
        return nullptr;
    }
    auto module = std::make_unique<CpModule>();
    module->path = native;
    module->library = lib;
    CpModule* handle = module.get();
    modules().open.push_back(std::move(module));
    rebuildList();
    return handle;
}

int cpclose(CpModule* module)
{
    auto& open = modules().open;
    for (auto it = open.begin(); it != open.end(); ++it) {
        if (it->get() != module)
            continue;
        dlclose(module->library);
        open.erase(it);
        rebuildList();
        return 0;
    }
    return 4;
}

void* cpdircall(CpModule* module, int* error)
{
    int dummy = 0;
    int& err = error ? *error : dummy;
    err = 0;
    if (!isOpen(module)) {
        err = 4;
        return nullptr;
    }
    auto entry = reinterpret_cast<DirectoryEntry>(dlsym(module->library, "cdp_directory"));
    void* table = entry ? entry() : nullptr;
    if (!table)
        err = 5;
    return table;
}

CpModule* const* cplistall()
{
    Modules& m = modules();
    if (m.list.empty())
        rebuildList();
    return m.list.data();
}

int cpname(CpModule* module, char* out, int length)
{
    if (!isOpen(module))
        return 4;
    std::string name = module->path;
    const auto slash = name.find_last_of('/');
    if (slash != std::string::npos)
        name.erase(0, slash + 1);
    const auto dot = name.find('.');
    if (dot != std::string::npos)
        name.erase(dot);
    if (!out || length < 1 || name.size() >= static_cast<std::size_t>(length))
        return 6;
    std::memcpy(out, name.c_str(), name.size() + 1);
    return 0;
}

void cperror(int error)
{
    static const char* const texts[] = {"no error", "no module path", "the module cannot be opened",
                                        "the module is already open", "the module is not open",
                                        "the module has no command table", "no room for the module name"};
    const char* text = error >= 0 && error <= 6 ? texts[error] : "unknown module error";
    baselib::printf("Plug-in module error %d: %s\n", error, text);
}

int checkplugindll(const char* path)
{
    if (!path || !*path)
        return 0;
    const std::string native = nativePath(path);
    void* lib = dlopen(native.c_str(), RTLD_LAZY | RTLD_LOCAL);
    if (!lib)
        return 0;
    const bool ok = dlsym(lib, "cdp_directory") != nullptr;
    dlclose(lib);
    return ok ? 1 : 0;
}
