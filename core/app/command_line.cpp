#include "core/app/command_line.h"

#include "baselib/baselib.h"
#include "core/app/kv_initializer.h"
#include "core/app/user_registry.h"
#include "core/app/user_settings.h"
#include "core/app/exception_handling.h"
#include "core/seams/application_neighbours.h"
#include "model/params/yrp_store.h"
#include "rasterlib/rasterlib.h"
#include "ui/views/argument_file.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>
#include <unistd.h>

int yrDebugOption = 0;
int applTimingOption = 0;
int applSpeechOption = 0;
int applTestOption = 0;
int applBetaFlag = 0;
int applNewStyleFlag = 1;
int applViewDisplayFlag = 0;
int applFilletDebugLevel = 0;
int applDisplayBuffering = 0;
int applNoLoadOption = 0;
int applDocumentGiven = 0;
int applEmbeddingFlag = 0;
int applHideFlag = 0;
int applRegistrationOption = 0;
int applErrHandlerByOption = 0;
std::string applMessageFile;
std::string applCommandFile;
std::string applOptionPrc;
std::string applOptionIni;
std::vector<std::string> applStartScripts;
std::vector<std::string> applGraphicsConfig;
std::vector<std::string> applIoStrings;
std::string applPendingDocument;

namespace {

constexpr yrParameterCode kNewVg2dParameter = 4664;
constexpr yrParameterCode kCbtModeParameter = 4682;

bool isOption(const char* arg)
{
    return arg && (arg[0] == '-' || arg[0] == '/');
}

bool named(const char* arg, const char* name)
{
    return strcasecmp(arg + 1, name) == 0;
}

// -errh...: names from "errh" up to, not including, "errhb" (case-blind).
bool errhOption(const char* arg)
{
    const char* n = arg + 1;
    return strncasecmp(n, "errh", 4) == 0 &&
           (n[4] == '\0' || std::tolower(static_cast<unsigned char>(n[4])) < 'b');
}

[[noreturn]] void endSession(int status)
{
    gcsipar(200, 1, 0);
    stexit_(status);
}

[[noreturn]] void fatalArgument(const char* format, const char* a, const char* b = nullptr)
{
    if (b)
        baselib::printf(format, a, b);
    else
        baselib::printf(format, a);
    io_set_int(0, 32, 0, 0);
    baselib::printf(" \n");
    std::fflush(stdout);
    ::sleep(static_cast<unsigned>(applFatalWaitSeconds(5)));
    endSession(1);
}

// The folder options' value: "D:" gets its "\".
std::string folderValue(const char* value)
{
    std::string v = value;
    if (v.size() == 2 && v[1] == ':')
        v += '\\';
    return v;
}

[[noreturn]] void serverRegistration(bool doRegister)
{
    const int st = doRegister ? registerInsertableClass() : unregisterInsertableClass();
    applRestoreUserSettings();
    if (st == 0) {
        baselib::printf("%s \n", doRegister ? "Registered as OLE server " : "Unregistered as OLE server ");
        std::fflush(stdout);
        if (!applHideFlag)
            ::sleep(static_cast<unsigned>(applFatalWaitSeconds(5)));
    } else {
        baselib::printf("%s !\a\n", doRegister ? "Registration as OLE server failed" : "OLE server unregistration failed");
        std::fflush(stdout);
        ::sleep(static_cast<unsigned>(applFatalWaitSeconds(5)));
    }
    endSession(st == 0 ? 0 : 1);
}

void plainArgument(const char* arg)
{
    if (classifyArgumentFile(arg) == 0)
        fatalArgument("Unrecognized argument: [%s] !\a\n", arg);
    if (autosaveRecoveryInProgress)
        return;
    if (!applPendingDocument.empty())
        fatalArgument("%s (%s) !\a\n", "Only one filename admitted in command line", arg);
    // Short 8.3 names do not exist on this platform: the path is taken as
    // given.
    applPendingDocument = arg;
    applDocumentGiven = 1;
}

} // namespace

int applFatalWaitSeconds(int seconds)
{
    const char* v = std::getenv("KV_FATAL_WAIT");
    if (v && *v) {
        const int n = std::atoi(v);
        if (n >= 0 && n < seconds)
            return n;
    }
    return seconds;
}

bool applBetaOption()
{
    return applBetaFlag != 0;
}

void applEarlyCommandLineScan(int argc, char** argv)
{
    const bool fixed = (winio_startOptions() & 4) != 0;
    for (int i = 1; i < argc && argv; ++i) {
        const char* a = argv[i];
        if (!isOption(a))
            continue;
        if (named(a, "cbt") || named(a, "cbtnative")) {
            if (!fixed) {
                applCbtMode = named(a, "cbt") ? 2 : 1;
                yrp_set_giv(kCbtModeParameter, applCbtMode);
            }
        } else if (named(a, "regsav")) {
            applRegistrationOption = 1;
            if (!fixed)
                applRegSaveFlag = 1;
        } else if (named(a, "regdef")) {
            applRegistrationOption = 1;
            if (!fixed)
                applRegDefaultsFlag = 1;
        } else if (named(a, "regserver") || named(a, "unregserver")) {
            applRegistrationOption = 1;
            applRegSaveFlag = 1;
        } else if (named(a, "regroot")) {
            applRegistrationOption = 1;
            if (i + 1 < argc) {
                applRegRootGiven = 1;
                std::snprintf(applCompanyName, sizeof applCompanyName, "%s", argv[++i]);
            }
        }
    }
}

void applParseCommandLine(int argc, char** argv)
{
    // The lists start empty at each parse.
    applStartScripts.clear();
    applGraphicsConfig.clear();
    applIoStrings.clear();
    applErrHandlerByOption = 0;
    for (int i = 1; i < argc && argv; ++i) {
        const char* a = argv[i];
        if (!isOption(a)) {
            plainArgument(a);
            continue;
        }
        // The value of an option that takes one; a missing value ends the
        // session like a short -urkey.
        auto value = [&](int count = 1) -> const char* {
            if (i + count >= argc)
                fatalArgument("Error in argument: [%s] !\a\n", a);
            const char* v = argv[i + 1];
            i += count;
            return v;
        };
        if (named(a, "debug")) {
            yrDebugOption = 1;
        } else if (named(a, "time")) {
            yrp_set_giv(EP_TIME_LOG, 1);
        } else if (named(a, "ttime")) {
            applTimingOption = 1;
        } else if (named(a, "english")) {
            applSetLanguage('E');
        } else if (named(a, "italian")) {
            applSetLanguage('I');
        } else if (named(a, "french")) {
            applSetLanguage('F');
        } else if (named(a, "german")) {
            applSetLanguage('G');
        } else if (named(a, "spanish")) {
            applSetLanguage('S');
        } else if (named(a, "japanese")) {
            applSetLanguage('J');
        } else if (named(a, "chinese")) {
            applSetLanguage('C');
        } else if (named(a, "korean")) {
            applSetLanguage('K');
        } else if (named(a, "language")) {
            const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(value()[0])));
            if (c >= 'A' && c <= 'Z')
                applSetLanguage(c);
        } else if (named(a, "mbcs")) {
            applCharsetKind = std::atoi(value());
            jcset(applCharsetKind);
        } else if (named(a, "dro")) {
            yrp_set_gcv(EP_DIRROOT, folderValue(value()).c_str());
        } else if (named(a, "drl")) {
            yrp_set_gcv(EP_DIRLOCAL, folderValue(value()).c_str());
        } else if (named(a, "dru")) {
            yrp_set_gcv(EP_DIRUSER, folderValue(value()).c_str());
        } else if (named(a, "msg")) {
            applMessageFile = value();
        } else if (named(a, "crt")) {
            applCommandFile = value();
        } else if (named(a, "prc")) {
            applOptionPrc = value();
        } else if (named(a, "pld")) {
            applStartScripts.emplace_back(value());
        } else if (named(a, "ioa")) {
            applIoStrings.emplace_back(value());
        } else if (named(a, "gra")) {
            applGraphicsConfig.emplace_back(value());
        } else if (named(a, "ini")) {
            applOptionIni = value();
        } else if (named(a, "vita")) {
            applViewDisplayFlag = 1;
        } else if (named(a, "dbfil")) {
            applFilletDebugLevel = std::atoi(value());
        } else if (named(a, "dbuff")) {
            applDisplayBuffering = std::atoi(value());
        } else if (errhOption(a)) {
            const char* v = value();
            errorHandlerOff = std::strcmp(v, "0") == 0 || std::strcmp(v, "OFF") == 0 ? 1 : 0;
            applErrHandlerByOption = 1;
        } else if (named(a, "nh")) {
            errorHandlerOff = 1;
        } else if (named(a, "exmode")) {
            const char* v = value();
            for (const char* m : {"0", "1", "3", "5"})
                if (std::strcmp(v, m) == 0)
                    exceptionMode = std::atoi(m);
        } else if (named(a, "noload")) {
            applNoLoadOption = 1;
            applDocumentGiven = 1;
        } else if (named(a, "hide")) {
            applHideFlag = 1;
        } else if (named(a, "embedding")) {
            if (!autosaveRecoveryInProgress)
                applEmbeddingFlag = 1;
            else
                baselib::printf(" Attention session of recover active: impossible to load embedded objects\n");
        } else if (named(a, "automation")) {
        } else if (named(a, "regserver") || named(a, "unregserver")) {
            serverRegistration(named(a, "regserver"));
        } else if (named(a, "uidll")) {
            applUiServerLibrary = 1;
        } else if (named(a, "uiexe")) {
            applUiServerLibrary = 0;
        } else if (named(a, "cbt") || named(a, "cbtnative") || named(a, "regsav") || named(a, "regdef")) {
        } else if (named(a, "wini")) {
            applSaveWindowPlacement(value());
        } else if (named(a, "urkey")) {
            if (i + 3 >= argc)
                fatalArgument("Error in argument: [%s] !\a\n", a);
            yr_reg_user_set_SZ_value(argv[i + 1], argv[i + 2], argv[i + 3]);
            i += 3;
        } else if (named(a, "ctx")) {
            const std::string command = std::string("er_open_ctx(\"") + value() + "\")";
            gr_ev_put_command(command.c_str());
        } else if (named(a, "regroot")) {
            value();
        } else if (named(a, "speech")) {
            applSpeechOption = 1;
        } else if (named(a, "test")) {
            applTestOption = 1;
        } else if (named(a, "beta")) {
            applBetaFlag = 1;
        } else if (named(a, "NoNewStyle")) {
            applNewStyleFlag = 0;
        } else if (named(a, "Vg2d")) {
            yrp_set_giv(kNewVg2dParameter, 1);
        } else if (named(a, "envar")) {
            if (i + 2 >= argc)
                fatalArgument("Error in argument: [%s] !\a\n", a);
            gccenput(argv[i + 1], argv[i + 2]);
            i += 2;
        } else {
            plainArgument(a);
        }
    }
    if (applNoLoadOption)
        applPendingDocument.clear();
    if (errorHandlerOff)
        baselib::printf("\n  Warning: Error handler deactivated %s\n\n",
                        applErrHandlerByOption ? "thru option \"-errhandler OFF\" "
                                               : "thru env variable YR_ERRHANDLER=OFF");
}
