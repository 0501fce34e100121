#include "core/app/user_registry.h"

#include "baselib/baselib.h"
#include "core/app/kv_initializer.h"
#include "core/app/user_settings.h"
#include "model/params/yrp_store.h"
#include "scriptlib/scriptlib.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

int applCbtMode = 0;
int applRegSaveFlag = 0;
int applRegDefaultsFlag = 0;
int applRegRootGiven = 0;

const char* const applDefaultSubKeys[7] = {"Deskhost", "Options",      "Saved Preferences", "Environment",
                                           "Graphic",  "Error Report", "AddIns"};

namespace {

int gUserSettingsInitialised = 0;
// The script object run after the export (MR_EXITPRC).
constexpr yrParameterCode kExportScriptParameter = 12406;
char gOptionBuffer[255];

// Builds that must copy the defaults again at their first start.
const int kBuildTable[] = {1};

const char* companyText()
{
    return applCompanyName[0] ? applCompanyName : "Ostrand";
}

const char* productText()
{
    return applProductName[0] ? applProductName : "Kelvora";
}

std::string backslashed(std::string s)
{
    for (char& c : s)
        if (c == '/')
            c = '\\';
    return s;
}

std::string keyPath(const char* subKey)
{
    std::string path = std::string("Software/") + companyText() + "/" + productText() + "/" + applVersionShort;
    if (subKey && *subKey)
        path += std::string("/") + subKey;
    return backslashed(path);
}

bool keyExists(HKEY root, const std::string& path)
{
    HKEY k = nullptr;
    if (RegOpenKeyExA(root, path.c_str(), &k) != ERROR_SUCCESS)
        return false;
    RegCloseKey(k);
    return true;
}

// A missing key counts as deleted.
LONG deleteKey(HKEY root, const std::string& path)
{
    const LONG r = RegDeleteTreeA(root, path.c_str());
    return r == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : r;
}

bool readText(const char* subKey, const char* name, std::string& out, int size)
{
    std::vector<char> buffer(static_cast<std::size_t>(size), '\0');
    if (yr_reg_user_key_value(subKey, name, size, buffer.data()) != 0)
        return false;
    out = buffer.data();
    return true;
}

// The number at the start of a text, 0 when none.
int leadingNumber(const std::string& text)
{
    return std::atoi(text.c_str());
}

} // namespace

std::string applUserKeyPath()
{
    return keyPath(nullptr);
}

std::string applSaveKeyPath()
{
    return keyPath(nullptr) + " save";
}

std::string applMachineDefaultsFile()
{
    return baselib_home() + "/files/machine_defaults.reg";
}

char* yr_reg_user_key_path(const char* subKey)
{
    return ::strdup(keyPath(subKey).c_str());
}

const char* yr_reg_option_value(const char* name, const char* def, int* error)
{
    if (!name) {
        if (error)
            *error = -1;
        return def;
    }
    char* options = yr_reg_user_key_path("Options");
    if (options) {
        std::string value;
        const bool found = kvRegGetString(HKEY_CURRENT_USER, options, name, value);
        std::free(options);
        if (found) {
            std::snprintf(gOptionBuffer, sizeof gOptionBuffer, "%s", value.c_str());
            return gOptionBuffer;
        }
    }
    std::string env = "YR_";
    for (std::size_t i = 0; name[i] && i < 252; ++i)
        env += static_cast<char>(std::toupper(static_cast<unsigned char>(name[i])));
    const char* value = gccenget(env.c_str());
    return value ? value : def;
}

int yr_reg_user_key_value(const char* subKey, const char* name, int size, char* buffer)
{
    if (!subKey || !name || !buffer || size <= 0)
        return -1;
    char* path = yr_reg_user_key_path(subKey);
    if (!path)
        return -1;
    HKEY k = nullptr;
    const LONG r = RegOpenKeyExA(HKEY_CURRENT_USER, path, &k);
    std::free(path);
    if (r != ERROR_SUCCESS)
        return -1;
    DWORD type = 0, needed = 0;
    if (RegQueryValueExA(k, name, &type, nullptr, &needed) == ERROR_SUCCESS &&
        (type == REG_SZ || type == REG_EXPAND_SZ)) {
        std::vector<char> data(needed + 1, '\0');
        DWORD got = needed;
        if (RegQueryValueExA(k, name, &type, reinterpret_cast<BYTE*>(data.data()), &got) == ERROR_SUCCESS) {
            const std::size_t n = std::min<std::size_t>(std::strlen(data.data()), static_cast<std::size_t>(size - 1));
            std::memcpy(buffer, data.data(), n);
            buffer[n] = '\0';
        }
    }
    RegCloseKey(k);
    return 0;
}

int yr_reg_user_set_SZ_value(const char* subKey, const char* name, const char* text)
{
    if (!subKey || !name || !text)
        return -1;
    char* path = yr_reg_user_key_path(subKey);
    if (!path)
        return -2;
    HKEY k = nullptr;
    const LONG r = RegCreateKeyExA(HKEY_CURRENT_USER, path, &k);
    std::free(path);
    if (r != ERROR_SUCCESS)
        return -3;
    const LONG w = RegSetValueExA(k, name, REG_SZ, reinterpret_cast<const BYTE*>(text),
                                  static_cast<DWORD>(std::strlen(text) + 1));
    RegCloseKey(k);
    return w == ERROR_SUCCESS ? 0 : -4;
}

LONG applCopyKey(HKEY src, HKEY dest, bool withLocal)
{
    DWORD subKeys = 0, maxKey = 0, values = 0, maxName = 0, maxData = 0;
    LONG r = RegQueryInfoKeyA(src, &subKeys, &maxKey, &values, &maxName, &maxData);
    if (r != ERROR_SUCCESS)
        return r;
    std::vector<char> name(std::max(maxKey, maxName) + 1, '\0');
    for (DWORD i = subKeys; i-- > 0;) {
        DWORD len = static_cast<DWORD>(name.size());
        if ((r = RegEnumKeyExA(src, i, name.data(), &len)) != ERROR_SUCCESS)
            return r;
        const std::string child(name.data(), len);
        if (!withLocal && child.find("__loc") != std::string::npos)
            continue;
        HKEY from = nullptr, to = nullptr;
        if ((r = RegOpenKeyExA(src, child.c_str(), &from)) != ERROR_SUCCESS)
            return r;
        if ((r = RegCreateKeyExA(dest, child.c_str(), &to)) != ERROR_SUCCESS) {
            RegCloseKey(from);
            return r;
        }
        r = applCopyKey(from, to, withLocal);
        RegCloseKey(from);
        RegCloseKey(to);
        if (r != ERROR_SUCCESS)
            return r;
    }
    std::vector<BYTE> data(maxData + 1, 0);
    for (DWORD i = values; i-- > 0;) {
        DWORD len = static_cast<DWORD>(name.size());
        DWORD size = static_cast<DWORD>(data.size());
        DWORD type = 0;
        if ((r = RegEnumValueA(src, i, name.data(), &len, &type, data.data(), &size)) != ERROR_SUCCESS)
            return r;
        const std::string valueName(name.data(), len);
        if ((r = RegSetValueExA(dest, valueName.c_str(), type, data.data(), size)) != ERROR_SUCCESS)
            return r;
    }
    return ERROR_SUCCESS;
}

int applCopyKeyBetween(HKEY srcRoot, const char* srcPath, HKEY destRoot, const char* destPath, bool withLocal)
{
    HKEY src = nullptr, dest = nullptr;
    if (RegOpenKeyExA(srcRoot, srcPath, &src) != ERROR_SUCCESS)
        return 1;
    if (RegCreateKeyExA(destRoot, destPath, &dest) != ERROR_SUCCESS) {
        RegCloseKey(src);
        return 1;
    }
    const LONG r = applCopyKey(src, dest, withLocal);
    RegCloseKey(src);
    RegCloseKey(dest);
    return r == ERROR_SUCCESS ? 0 : 1;
}

int applCopyDefaultSubKey(const char* subKey)
{
    const std::string path = keyPath(subKey);
    if (!keyExists(HKEY_LOCAL_MACHINE, path))
        return 0;
    if (deleteKey(HKEY_CURRENT_USER, path) != ERROR_SUCCESS)
        return 1;
    return applCopyKeyBetween(HKEY_LOCAL_MACHINE, path.c_str(), HKEY_CURRENT_USER, path.c_str(), false);
}

int applCopyDefaultsToUser()
{
    for (const char* subKey : applDefaultSubKeys)
        if (applCopyDefaultSubKey(subKey) != 0)
            return 1;
    gUserSettingsInitialised = 1;
    return 0;
}

int applRestoreUserSettings()
{
    const std::string root = applUserKeyPath();
    const std::string save = applSaveKeyPath();
    if (!keyExists(HKEY_CURRENT_USER, save))
        return 0;
    // Staged: the save key is copied aside first, the user's key replaced
    // from that copy, and the save key removed only once the user's key is
    // complete. Any failure keeps the save key for the next start.
    const std::string staging = root + " restore";
    if (deleteKey(HKEY_CURRENT_USER, staging) != ERROR_SUCCESS ||
        applCopyKeyBetween(HKEY_CURRENT_USER, save.c_str(), HKEY_CURRENT_USER, staging.c_str(), true) != 0) {
        deleteKey(HKEY_CURRENT_USER, staging);
        return 1;
    }
    if (deleteKey(HKEY_CURRENT_USER, root) != ERROR_SUCCESS ||
        applCopyKeyBetween(HKEY_CURRENT_USER, staging.c_str(), HKEY_CURRENT_USER, root.c_str(), true) != 0)
        return 1;
    deleteKey(HKEY_CURRENT_USER, staging);
    return deleteKey(HKEY_CURRENT_USER, save) == ERROR_SUCCESS ? 0 : 1;
}

int applSetBuildValue(int build)
{
    const std::string text = std::to_string(build);
    return yr_reg_user_set_SZ_value("Environment", "Build", text.c_str()) == 0 ? 0 : 1;
}

int applUserSettingsInitialised()
{
    return gUserSettingsInitialised;
}

void applSetUserSettingsInitialised(int value)
{
    gUserSettingsInitialised = value;
}

bool applUsesTemporaryUserKey()
{
    if (winio_startOptions() & 4)
        return false;
    return applCbtMode != 0 || applRegSaveFlag || applRegDefaultsFlag;
}

int applRegistryStartup()
{
    gUserSettingsInitialised = 0;
    const std::string root = applUserKeyPath();
    const std::string save = applSaveKeyPath();
    if (root.empty())
        return 1;
    // A machine without the installation's defaults gets them from the
    // installation tree.
    if (!keyExists(HKEY_LOCAL_MACHINE, root))
        kvRegImportFile(HKEY_LOCAL_MACHINE, applMachineDefaultsFile().c_str());

    const bool keepSettings = (winio_startOptions() & 4) != 0;
    if (!keepSettings && keyExists(HKEY_CURRENT_USER, save) && applRestoreUserSettings() != 0)
        return 1;

    if (!keepSettings && (applCbtMode != 0 || applRegSaveFlag || applRegDefaultsFlag)) {
        if (deleteKey(HKEY_CURRENT_USER, save) != ERROR_SUCCESS ||
            applCopyKeyBetween(HKEY_CURRENT_USER, root.c_str(), HKEY_CURRENT_USER, save.c_str(), true) != 0)
            return 1;
        if (applRegDefaultsFlag || applCbtMode != 0) {
            if (deleteKey(HKEY_CURRENT_USER, root) != ERROR_SUCCESS ||
                applCopyKeyBetween(HKEY_LOCAL_MACHINE, root.c_str(), HKEY_CURRENT_USER, root.c_str(), false) != 0)
                return 1;
        }
        yr_reg_user_set_SZ_value("Environment", "CBT", std::to_string(applCbtMode).c_str());
        if (applCbtMode != 0) {
            std::string env;
            if (readText("Graphic", applCbtMode == 1 ? "CbtNativeEnv" : "CbtEnv", env, 256) && !env.empty()) {
                const char* flag = applCbtMode == 1 ? "0" : "1";
                yr_reg_user_set_SZ_value("Graphic", "EP_CUR_ENV", env.c_str());
                yr_reg_user_set_SZ_value("Saved Preferences", "EP_ACAD_ENV", flag);
                yr_reg_user_set_SZ_value("Saved Preferences", "EP_CURS_OPT", flag);
            }
        }
        return 0;
    }

    const int current = leadingNumber(APPL_PLATFORM_TEXT);
    std::string stored;
    const int previous = readText("Environment", "Build", stored, 64) ? leadingNumber(stored) : 0;
    if (previous == current)
        return 0;
    for (int entry : kBuildTable) {
        if (previous < entry && entry <= current) {
            if (applCopyDefaultsToUser() != 0)
                return 1;
            yr_reg_user_set_SZ_value("Graphic", "InitGraphicCard", "0");
            break;
        }
    }
    return applSetBuildValue(current);
}

int applLoadEnvironmentValues()
{
    char* path = yr_reg_user_key_path("Environment");
    if (!path)
        return 1;
    HKEY k = nullptr;
    LONG r = RegOpenKeyExA(HKEY_CURRENT_USER, path, &k);
    std::free(path);
    if (r != ERROR_SUCCESS)
        return static_cast<int>(r);
    DWORD values = 0, maxName = 0, maxData = 0;
    r = RegQueryInfoKeyA(k, nullptr, nullptr, &values, &maxName, &maxData);
    int result = static_cast<int>(r);
    std::vector<char> name(maxName + 1, '\0');
    std::vector<char> data(maxData + 1, '\0');
    for (DWORD i = values; r == ERROR_SUCCESS && i-- > 0;) {
        DWORD len = static_cast<DWORD>(name.size());
        DWORD size = static_cast<DWORD>(data.size());
        DWORD type = 0;
        std::fill(data.begin(), data.end(), '\0');
        r = RegEnumValueA(k, i, name.data(), &len, &type, reinterpret_cast<BYTE*>(data.data()), &size);
        if (r != ERROR_SUCCESS) {
            result = static_cast<int>(r);
            break;
        }
        if (type != REG_SZ && type != REG_EXPAND_SZ) {
            result = 2;
            break;
        }
        if (int e = gccenput(std::string(name.data(), len).c_str(), data.data())) {
            result = e;
            break;
        }
    }
    RegCloseKey(k);
    return result;
}

int applSaveWindowPlacement(const char* text)
{
    if (!text)
        return -1;
    int pos[4] = {-1, -1, 0, 0};
    std::sscanf(text, "%d %d %d %d", &pos[0], &pos[1], &pos[2], &pos[3]);
    std::string env;
    char buffer[128] = "";
    if (yr_reg_user_key_value("Graphic", "EP_CUR_ENV", sizeof buffer, buffer) != 0)
        return -1;
    env = buffer;
    const std::string key = "Deskhost/" + env + "/Positions/WMAIN/WMAIN";
    buffer[0] = '\0';
    if (yr_reg_user_key_value(key.c_str(), "WindowPos", sizeof buffer, buffer) != 0)
        return -1;
    int f[10];
    if (std::sscanf(buffer, "%d,%d,%d,%d,%d,%d,%d,%d,%d,%d", &f[0], &f[1], &f[2], &f[3], &f[4], &f[5], &f[6],
                    &f[7], &f[8], &f[9]) < 10)
        return -1;
    if (pos[0] >= 0)
        f[6] = pos[0];
    if (pos[1] >= 0)
        f[7] = pos[1];
    if (pos[2] > 0)
        f[8] = pos[2];
    if (pos[3] > 0)
        f[9] = pos[3];
    char out[160];
    std::snprintf(out, sizeof out, "%d,%d,%d,%d,%d,%d,%d,%d,%d,%d", f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7],
                  f[8], f[9]);
    return yr_reg_user_set_SZ_value(key.c_str(), "WindowPos", out);
}

int applExportUserSettings()
{
    const std::string file = applFolderFile(EP_DIRROOT, "Kelvora.reg");
    std::remove(file.c_str());
    // The registry stand-in writes the export itself: no editor program is
    // started, and the folder text never reaches a shell.
    kvRegExportTree(HKEY_CURRENT_USER, applUserKeyPath().c_str(), file.c_str());
    char object[65] = "";
    if (yrp_get_gcv(kExportScriptParameter, sizeof object, object) == 0 && object[0]) {
        char line[200];
        std::snprintf(line, sizeof line, "if(qobj('%s').ne.0) %s", object, object);
        in_xstri(line);
        in_xstri(line);
    }
    return 0;
}
