#include "exchange/files/file_kinds.h"

#include "model/params/yrp_store.h"

#include <cstring>
#include <string>
#include <strings.h>
#include <unistd.h>

namespace {

// The order is part of the interface: callers store and compare the codes.
const char* const kKindTable[YR_FK_TABLE_SIZE] = {
    "j5", "igs", "rd", "bd", "pt", "D3", "d", "m3", "j4", "vda", "set", "dxf", "m2",
    "gkd", "dwg", "stp", "stl", "lya", "wrl", "iv", "obj", "sf", "iges", "step", "xgl"};

constexpr std::size_t kFoundSize = 260;
constexpr std::size_t kOpenSize = 256;
constexpr unsigned kFolderChars = 255;

bool usedUnchanged(const char* name)
{
    return name[0] == '/' || name[0] == '~' || name[0] == '.';
}

bool candidateOk(const std::string& path, int writable)
{
    if (::access(path.c_str(), F_OK) != 0)
        return false;
    return !writable || ::access(path.c_str(), W_OK) == 0;
}

// The folder parameter joined with name by exactly one '/'; false when the
// result would not fit a buffer of limit bytes.
bool joined(yrParameterCode folder, const char* name, std::size_t limit, std::string& out)
{
    char dir[kFolderChars + 1] = "";
    if (yrp_get_gcv(folder, sizeof dir, dir) != 0)
        dir[0] = '\0';
    out = dir;
    if (!out.empty() && out.back() != '/' && out.back() != '\\')
        out += '/';
    out += name;
    // Folder texts may keep '\\' separators; the file calls take '/'.
    for (char& c : out)
        if (c == '\\')
            c = '/';
    return out.size() < limit;
}

const yrParameterCode kSearchOrder[3] = {EP_DIRUSER, EP_DIRLOCAL, EP_DIRROOT};

} // namespace

unsigned yr_file_find_ext(const char* name)
{
    if (!name)
        return YR_FK_NONE;
    const char* dot = std::strrchr(name, '.');
    if (!dot)
        return YR_FK_NONE;
    for (int i = 0; i < YR_FK_TABLE_SIZE; ++i) {
        if (strcasecmp(dot + 1, kKindTable[i]) == 0) {
            if (i == 22)
                return YR_FK_IGS;
            if (i == 23)
                return YR_FK_STP;
            return static_cast<unsigned>(i);
        }
    }
    return YR_FK_NONE;
}

const char* yr_file_ext_text(int position)
{
    return position >= 0 && position < YR_FK_TABLE_SIZE ? kKindTable[position] : nullptr;
}

int yr_cerca_file_chk(int writable, const char* name, char* found)
{
    if (!name || !found)
        return 0;
    auto hit = [&](const std::string& path) {
        if (path.size() >= kFoundSize || !candidateOk(path, writable))
            return false;
        std::memcpy(found, path.c_str(), path.size() + 1);
        return true;
    };
    if (usedUnchanged(name) && hit(name))
        return 1;
    if (yrDebugOption && hit(name))
        return 1;
    for (yrParameterCode folder : kSearchOrder) {
        std::string path;
        if (joined(folder, name, kFoundSize, path) && hit(path))
            return 1;
    }
    return 0;
}

int yr_cerca_file(const char* name, char* found)
{
    return yr_cerca_file_chk(0, name, found);
}

std::FILE* yr_cerca_fopen(const char* name, const char* mode)
{
    if (!name || !mode)
        return nullptr;
    if (usedUnchanged(name))
        return std::fopen(name, mode);
    std::FILE* f = nullptr;
    if (yrDebugOption && (f = std::fopen(name, mode)))
        return f;
    for (yrParameterCode folder : kSearchOrder) {
        std::string path;
        if (!joined(folder, name, kOpenSize, path))
            continue;
        if ((f = std::fopen(path.c_str(), mode)))
            return f;
    }
    return f;
}
