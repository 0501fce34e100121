#include "win32/folders.h"

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>

namespace {

std::string envOr(const char* name, const std::string& fallback)
{
    const char* v = std::getenv(name);
    return (v && *v) ? std::string(v) : fallback;
}

std::string home()
{
    return envOr("HOME", "/tmp");
}

} // namespace

std::string kvUserConfigFolder()
{
    return envOr("XDG_CONFIG_HOME", home() + "/.config") + "/kelvora";
}

std::string kvUserDataFolder()
{
    return envOr("XDG_DATA_HOME", home() + "/.local/share") + "/kelvora";
}

std::string kvTempFolder()
{
    return envOr("TMPDIR", "/tmp");
}

bool kvMakeFolders(const std::string& path)
{
    if (path.empty())
        return false;
    std::string part;
    for (std::size_t i = 0; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == '/') {
            if (!part.empty() && part != "/") {
                if (::mkdir(part.c_str(), 0777) != 0 && errno != EEXIST)
                    return false;
            }
        }
        if (i < path.size())
            part.push_back(path[i]);
    }
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string kvSlashPath(std::string path)
{
    for (char& c : path)
        if (c == '\\')
            c = '/';
    return path;
}
