// Seams of the automation wrappers that the
// automation members of the application call.

#include "baselib/baselib.h"
#include "core/seams/application_neighbours.h"

#include <filesystem>

// No flyweight factory yet: nothing is wrapped.
HRESULT flyweightWrap(IDispatch*, IDispatch** wrapper)
{
    if (wrapper)
        *wrapper = nullptr;
    return E_NOTIMPL;
}

HRESULT objectDescription(ISmartId*, BSTR* out)
{
    if (out)
        *out = nullptr;
    return E_NOTIMPL;
}

HRESULT classDescription(BSTR, BSTR* out)
{
    if (out)
        *out = nullptr;
    return E_NOTIMPL;
}

// The installation folders are the installation tree alone until the
// work-area layer adds the user's search path.
int yr_cerca_file(const std::string& relative, std::string& full)
{
    std::string name = relative;
    for (char& c : name)
        if (c == '\\')
            c = '/';
    const std::filesystem::path candidate = std::filesystem::path(baselib_home()) / name;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(candidate, ec))
        return 0;
    full = candidate.string();
    return 1;
}

// No document automation objects yet.
IDispatch* documentEntityObject(IDispatch*, LONG)
{
    return nullptr;
}

void documentParameterObject(IDispatch*, void*, IDispatch** out)
{
    if (out)
        *out = nullptr;
}
