#include "core/app/user_settings.h"

#include "baselib/baselib.h"
#include "core/app/command_line.h"
#include "core/app/kv_initializer.h"
#include "core/app/user_registry.h"
#include "core/app/exception_handling.h"
#include "core/seams/application_neighbours.h"
#include "model/params/yrp_store.h"

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

std::string applVersionShort = "2005.2";
std::string applVersionText = "2005.2.102.32";
char applLanguageLetter = 'I';
int applCharsetKind = -1;
int applOldSnapFlag = 0;
int applNewSaveValue = 1;
int applUiServerLibrary = 1;

namespace {

constexpr yrParameterCode kMarrowByParameter = 4351;
constexpr std::size_t kFolderChars = 256;

std::string withBackslashes(std::string s)
{
    for (char& c : s)
        if (c == '/')
            c = '\\';
    return s;
}

std::string withSlashes(std::string s)
{
    for (char& c : s)
        if (c == '\\')
            c = '/';
    return s;
}

bool folderExists(const std::string& folder)
{
    struct stat st {};
    return ::stat(withSlashes(folder).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// 1 when the folder was made, 0 when it was there, -1 when it cannot be.
int makeFolder(const std::string& folder)
{
    if (folderExists(folder))
        return 0;
    return ::mkdir(withSlashes(folder).c_str(), 0777) == 0 ? 1 : -1;
}

// A whole decimal number (blanks around it allowed).
bool readsAsNumber(const char* text, int& out)
{
    if (!text)
        return false;
    char* end = nullptr;
    const long n = std::strtol(text, &end, 10);
    if (end == text)
        return false;
    while (*end == ' ' || *end == '\t')
        ++end;
    if (*end != '\0' || n < INT_MIN || n > INT_MAX)
        return false;
    out = static_cast<int>(n);
    return true;
}

void setFolder(yrParameterCode code, const std::string& folder)
{
    yrp_set_gcv(code, withBackslashes(folder).substr(0, kFolderChars).c_str());
}

std::string optionFolder(const char* name)
{
    const char* v = yr_reg_option_value(name, nullptr, nullptr);
    return v ? std::string(v) : std::string();
}

void readStartValues()
{
    const char* eh = yr_reg_option_value("ERRHANDLER", "1", nullptr);
    errorHandlerOff = eh && (std::strcmp(eh, "0") == 0 || strcasecmp(eh, "OFF") == 0) ? 1 : 0;

    applLanguageLetter = 'I';
    const char* lang = yr_reg_option_value("LANGUAGE", nullptr, nullptr);
    if (lang && *lang) {
        const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(lang[0])));
        if (c >= 'A' && c <= 'Z')
            applLanguageLetter = c;
    }
    if (applLanguageLetter == 'J') {
        applCharsetKind = 1;
    } else if (applLanguageLetter == 'C' || applLanguageLetter == 'K') {
        applCharsetKind = 2;
    } else {
        const char* mbcs = yr_reg_option_value("MBCS", "0", nullptr);
        if (mbcs && mbcs[0] >= '0' && mbcs[0] <= '2')
            applCharsetKind = mbcs[0] - '0';
    }
    if (applCharsetKind >= 0)
        jcset(applCharsetKind);

    const char* snap = yr_reg_option_value("SNAP_MODE", nullptr, nullptr);
    if (snap && strcasecmp(snap, "old") == 0)
        applOldSnapFlag = 1;
    int n = 0;
    if (readsAsNumber(yr_reg_option_value("MARROWBY", nullptr, nullptr), n))
        yrp_set_giv(kMarrowByParameter, n);
    if (readsAsNumber(yr_reg_option_value("NEW_SAVE", "1", nullptr), n))
        applNewSaveValue = n;
    if (readsAsNumber(yr_reg_option_value("EXCEPT_MODE", "1", nullptr), n))
        exceptionMode = n;
    const char* ui = yr_reg_option_value("UIDLL", "1", nullptr);
    applUiServerLibrary = ui && ui[0] == '1' ? 1 : 0;
}

// The user folder when no option names it.
std::string defaultUserFolder(const std::string& install)
{
    char base[kFolderChars] = "";
    std::string folder = gcqsys(13, base, sizeof base) == 0 && base[0] ? std::string(base) : install;
    if (folder.size() < 4) {
        folder += "users";
        if (!folderExists(folder))
            return install;
        char login[kFolderChars] = "";
        if (gcqsys(2, login, sizeof login) != 0)
            login[0] = '\0';
        std::string name = login;
        if (name.compare(0, 8, ".unknown") == 0)
            name = "unknown";
        folder += "/" + name;
        const int made = makeFolder(folder);
        if (made < 0)
            return install;
        if (made > 0)
            baselib::printf("Created user dir for %s: %s\n", name.c_str(), folder.c_str());
    }
    if (folder.back() != '/' && folder.back() != '\\')
        folder += '/';
    int made = 0;
    for (const std::string& part :
         {std::string(applCompanyName[0] ? applCompanyName : "Ostrand"),
          std::string(applProductName[0] ? applProductName : "Kelvora"), applVersionShort}) {
        if (folder.back() != '/' && folder.back() != '\\')
            folder += '/';
        folder += part;
        made = makeFolder(folder);
        if (made < 0)
            return install;
    }
    if (made > 0)
        baselib::printf("Created user subdir: %s\n", folder.c_str());
    return folder;
}

} // namespace

std::string applFolderFile(int folder, const std::string& name)
{
    char text[YRP_TEXT_SIZE] = "";
    yrp_get_gcv(folder, sizeof text, text);
    std::string path = withSlashes(text);
    if (!path.empty() && path.back() != '/')
        path += '/';
    return path + name;
}

int applQueryCharsetKind()
{
    return applCharsetKind;
}

void applSetLanguage(char letter)
{
    applLanguageLetter = letter;
    applCharsetKind = letter == 'J' ? 1 : (letter == 'C' || letter == 'K') ? 2 : 0;
    jcset(applCharsetKind);
}

void applFindInstallFolder(const char* programPath, char* result, int size)
{
    if (!result || size <= 0)
        return;
    std::string path = programPath ? std::string(programPath).substr(0, 255) : std::string();
    if (path.find_first_of("\\/") == std::string::npos) {
        char exe[PATH_MAX];
        const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
        path = n > 0 ? std::string(exe, static_cast<std::size_t>(n)).substr(0, 255) : std::string();
        baselib::printf(" Execution Module : %s\n", path.c_str());
    }
    path = withSlashes(path);
    std::string folder;
    bool found = false;
    for (std::size_t at = path.find('/'); at != std::string::npos; at = path.find('/', at + 1)) {
        if (strncasecmp(path.c_str() + at, "/bin", 4) == 0 &&
            (at + 4 == path.size() || path[at + 4] == '/')) {
            folder = path.substr(0, at);
            found = true;
            break;
        }
    }
    if (!found)
        folder = std::string("/cad/") + APPL_PRODUCT_CODE;
    else if (folder.size() == 2 && folder[1] == ':')
        folder += '\\';
    std::snprintf(result, static_cast<std::size_t>(size), "%s", folder.c_str());
}

void applInitUserSettings(int argc, char** argv)
{
    applCbtMode = 0;
    applRegSaveFlag = 0;
    applRegDefaultsFlag = 0;
    applRegRootGiven = 0;
    char text[64];
    std::snprintf(text, sizeof text, "%d.%d", APPL_VERSION_MAJOR, APPL_VERSION_MINOR);
    applVersionShort = text;
    std::snprintf(text, sizeof text, "%d.%d.%d.%s%s", APPL_VERSION_MAJOR, APPL_VERSION_MINOR, APPL_VERSION_BUILD,
                  APPL_PLATFORM_TEXT, "");
    applVersionText = text;

    applEarlyCommandLineScan(argc, argv);
    applRegistryStartup();
    applLoadEnvironmentValues();
    readStartValues();

    char found[kFolderChars] = "";
    applFindInstallFolder(argc > 0 && argv ? argv[0] : nullptr, found, sizeof found);
    std::string install = optionFolder("DRO");
    if (install.empty())
        install = found;
    setFolder(EP_DIRROOT, install);
    install = withBackslashes(install);

    std::string local = optionFolder("DRL");
    if (!local.empty() && !folderExists(local))
        local.clear();
    setFolder(EP_DIRLOCAL, local);

    std::string user = optionFolder("DRU");
    if (user.empty())
        user = defaultUserFolder(install);
    setFolder(EP_DIRUSER, user);
}
