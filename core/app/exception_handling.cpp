#include "core/app/exception_handling.h"
#include "model/plugin/plugin_loader.h"

#include "baselib/baselib.h"
#include "core/app/application.h"
#include "core/app/com_addins.h"
#include "core/app/command_line.h"
#include "core/app/event_manager_registration.h"
#include "core/app/fatal_signals.h"
#include "core/app/startup_services.h"
#include "core/app/user_settings.h"
#include "core/seams/application_neighbours.h"
#include "core/seams/startup_actions.h"
#include "model/params/yrp_store.h"
#include "scriptlib/scriptlib.h"
#include "win32/exception_codes.h"

#include <cfenv>
#include <csignal>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>
#include <filesystem>
#include <memory>
#include <unistd.h>
#include <vector>

int errorHandlerOff = 0;
int exceptionMode = 1;
int continueCount = 0;

namespace {

// Set while the exit path runs: an exception inside it ends the process.
bool gInExitPath = false;

constexpr int kMaxFrames = 64;

void journalEndRecord()
{
    if (cpIsRecording())
        in_log(0, 0, 0, 0);
}

[[noreturn]] void processEnd()
{
    char system[16] = "";
    if (gcqsys(6, system, sizeof system) == 0 && std::strcmp(system, "WIN95") == 0)
        ::_exit(0);
    stexit_(1);
}

// The core steps of every orderly end after an exception.
void closingSequence(const char* name, const char* path)
{
    applDataTransferShutdown();
    applFirePreshutdown(name, path);
    disconnectAllAddIns();
    notifyApplicationClosing();
    colorSetsFree();
    io_end();
    gcsipar(200, 1, 0);
    shutdownStartupServices();
    unloadAllPlugins();
}

// Message 14 of "_YR_ALL_" joined to the exception name (not in Japanese).
std::string firstLine(const std::string& name)
{
    const char* m14 = msgText("_YR_ALL_", 14);
    std::string line = m14 ? m14 : "";
    if (!name.empty() && applLanguageLetter != 'J')
        line += "  (" + name + ")";
    return line;
}

std::string demangled(const char* symbol)
{
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> d(abi::__cxa_demangle(symbol, nullptr, nullptr, &status), std::free);
    return status == 0 && d ? std::string(d.get()) : std::string(symbol);
}

std::string stackLine(void* address)
{
    char line[1024];
    int n = std::snprintf(line, sizeof line, "%8.8" PRIxPTR, reinterpret_cast<std::uintptr_t>(address));
    Dl_info info{};
    std::string symbol = "(unknown)", offset, module;
    if (::dladdr(address, &info) != 0) {
        if (info.dli_fname)
            module = std::filesystem::path(info.dli_fname).filename().string();
        if (info.dli_sname) {
            symbol = demangled(info.dli_sname);
            char off[32];
            std::snprintf(off, sizeof off, "0x%" PRIxPTR,
                          reinterpret_cast<std::uintptr_t>(address) - reinterpret_cast<std::uintptr_t>(info.dli_saddr));
            offset = off;
        } else if (info.dli_fbase) {
            char off[32];
            std::snprintf(off, sizeof off, "0x%" PRIxPTR,
                          reinterpret_cast<std::uintptr_t>(address) - reinterpret_cast<std::uintptr_t>(info.dli_fbase));
            symbol = module;
            offset = off;
        }
    }
    std::snprintf(line + n, sizeof line - static_cast<std::size_t>(n), "  ( %s + %s )  [%s]\n", symbol.c_str(),
                  offset.c_str(), module.c_str());
    return line;
}

// A template names a file inside the reports folder, never a path.
bool safeTemplate(const char* templ)
{
    if (!templ || !*templ)
        return false;
    const std::string t = templ;
    return t.find_first_of("/\\") == std::string::npos && t != "." && t != "..";
}

} // namespace

std::string applExceptionName(std::uint32_t code, bool parenthesised)
{
    const char* plain = nullptr;
    switch (code) {
    case EXCEPTION_ACCESS_VIOLATION: plain = "Access violation"; break;
    case EXCEPTION_ILLEGAL_INSTRUCTION: plain = "Illegal instruction"; break;
    case EXCEPTION_FLT_DIVIDE_BY_ZERO: plain = "Float divide by zero"; break;
    case EXCEPTION_INT_DIVIDE_BY_ZERO: plain = "Int divide by zero"; break;
    case EXCEPTION_STACK_OVERFLOW: plain = "Stack overflow"; break;
    case EXCEPTION_ABNORMAL_TERMINATION: plain = "Abnormal termination"; break;
    default: break;
    }
    char text[64];
    if (plain)
        std::snprintf(text, sizeof text, parenthesised ? "(%s)" : "%s", plain);
    else
        std::snprintf(text, sizeof text, parenthesised ? "(Exception code: %X)" : "Exception code: %X", code);
    return text;
}

int applExceptionFilter(unsigned)
{
    if (errorHandlerOff)
        return 0;
    CApplication* app = toCApplication(theApplication());
    return app && app->visible() && app->interactive() ? 1 : 0;
}

std::string applTracebackPath(const std::string& userFolder, const std::string& templ, const struct tm& when)
{
    std::string path = userFolder + "/Tracebacks/" + templ + ".log";
    const std::size_t hash = path.rfind('#');
    if (hash != std::string::npos && path.size() < 248) {
        char stamp[64];
        std::snprintf(stamp, sizeof stamp, "%2.2d%2.2d%2.2d%2.2d%2.2d", when.tm_year % 100, when.tm_mon + 1,
                      when.tm_mday, when.tm_hour, when.tm_min);
        path.replace(hash, 1, stamp);
    }
    return path;
}

void applWriteTraceback(const char* templ, const char* text, void* const* stack, int entries, char* path)
{
    if (path)
        path[0] = '\0';
    FILE* file = nullptr;
    std::string reportPath;
    if (safeTemplate(templ)) {
        char user[1024] = "";
        yrp_get_gcv(EP_DIRUSER, sizeof user, user);
        std::error_code ec;
        // Only an existing user folder receives reports.
        if (user[0] && std::filesystem::is_directory(user, ec)) {
            const std::time_t now = std::time(nullptr);
            struct tm when {};
            localtime_r(&now, &when);
            reportPath = applTracebackPath(user, templ, when);
            std::filesystem::create_directories(std::filesystem::path(reportPath).parent_path(), ec);
            file = std::fopen(reportPath.c_str(), "w");
        }
    }
    std::vector<std::string> lines;
    auto put = [&](const std::string& line) {
        if (file)
            std::fputs(line.c_str(), file);
        else
            lines.push_back(line);
    };
    if (file) {
        put(std::string("Build: ") + applBuildText() + "\n");
        if (text && *text)
            put(std::string("Internal Error: ") + text + "\n");
        if (path)
            std::snprintf(path, 260, "%s", reportPath.c_str());
        char cmd[17] = "", scm[17] = "";
        yrp_get_gcv(EP_CURCMD, sizeof cmd, cmd);
        yrp_get_gcv(EP_CURSCM, sizeof scm, scm);
        put(std::string("Current command: ") + cmd + " " + scm + "\n");
    }
    if (stack)
        for (int i = 0; i < entries; ++i)
            put(stackLine(stack[i]));
    if (file) {
        std::fclose(file);
    } else {
        listDialog("Call Stack", lines);
    }
}

void applFirePreshutdown(const char* name, const char* path)
{
    SAFEARRAY* array = SafeArrayCreateVector(VT_VARIANT, 0, 2);
    if (!array)
        return;
    if (name) {
        KvVariant n(name), p(path ? path : "");
        LONG i = 0;
        SafeArrayPutElement(array, &i, &n);
        i = 1;
        SafeArrayPutElement(array, &i, &p);
    }
    VARIANT args;
    VariantInit(&args);
    args.vt = VT_ARRAY | VT_VARIANT;
    args.parray = array;
    kemFireEvent("preshutdown", args, 0, theApplication(), 0, 1);
    VariantClear(&args);
}

int applAskSaveAfterError(const char* name)
{
    std::vector<std::string> texts;
    texts.push_back(firstLine(name ? name : ""));
    const char* m1576 = msgText("_YR_ALL_", 1576);
    texts.push_back(m1576 ? m1576 : "");
    if (autosaveStateWord) {
        yr_warn_msgv_always(texts);
        return 1;
    }
    if (applAutosaveStart() != 0) {
        const char* m1577 = msgText("_YR_ALL_", 1577);
        const std::string when = lastAutosaveTimeText();
        if (m1577 && catalogueFormatMatches(m1577, "s")) {
            char line[512];
            std::snprintf(line, sizeof line, m1577, when.c_str());
            texts.push_back(line);
        } else {
            texts.push_back(m1577 ? m1577 : "");
        }
    }
    const char* m1578 = msgText("_YR_ALL_", 1578);
    texts.push_back(m1578 ? m1578 : "");
    std::string rest;
    for (std::size_t i = 1; i < texts.size(); ++i)
        rest += (i > 1 ? "\n" : "") + texts[i];
    return yr_choice_msg(texts[0].c_str(), rest.c_str(), 2) == 1 ? 1 : 0;
}

void applExceptionExit(int exc, void** stack, int entries)
{
    if (gInExitPath)
        stexit_(1);
    gInExitPath = true;
    std::feclearexcept(FE_ALL_EXCEPT);
    const std::string name = applExceptionName(static_cast<std::uint32_t>(exc), true);
    char path[260];
    applWriteTraceback("kvTrace#", name.c_str(), stack, entries, path);
    const int save = yrp_giv(EP_TEST_MODE) ? 0 : applAskSaveAfterError(name.c_str());
    edb_str_close();
    journalEndRecord();
    if (save)
        autosaveRecoverySave();
    autosaveRecoveryForget();
    edb_str_close();
    closingSequence(name.c_str(), path);
    stexit_(1);
}

int applExceptionCleanupOrExit(int exc, void** stack, int entries)
{
    if (!(exceptionMode & 4))
        applExceptionExit(exc, stack, entries);
    // An exception while an earlier one is still being handled.
    if (continueCount > 2)
        stexit_(1);
    std::feclearexcept(FE_ALL_EXCEPT);
    const std::string name = applExceptionName(static_cast<std::uint32_t>(exc), false);
    char path[260] = "";
    if (continueCount == 0)
        applWriteTraceback("kvTrace#", name.c_str(), stack, entries, path);
    ++continueCount;

    const std::string line1 = firstLine(name);
    const char* m147 = msgText("_YR_ALL_", 147);
    const bool goOn = !yrp_giv(EP_TEST_MODE) && yr_choice_msg(line1.c_str(), m147 ? m147 : "", 2) == 1;
    if (!goOn) {
        if (continueCount < 2) {
            autosaveRecoveryForget();
            edb_str_close();
            journalEndRecord();
        }
        closingSequence(name.c_str(), path);
        processEnd();
    }
    const char* m62 = msgText("_YR_ALL_", 62);
    yr_warn_msg(m62 ? m62 : "");
    applHaltCommandState(); // the input reset after an error
    docResetAfterError();
    undoStepCancel();
    journalEndRecord();
    continueCount = 0;
    return 0;
}

int yrf_CallStack(int argumentCount, const char* templ)
{
    if (argumentCount > 0 && !templ)
        return 1;
    void* frames[kMaxFrames];
    const int n = ::backtrace(frames, kMaxFrames);
    char path[260];
    applWriteTraceback(argumentCount > 0 ? templ : nullptr, nullptr, frames, n, path);
    return 0;
}

namespace {
// The storage fault as the processor reports it (a real wild access would
// first be stopped by the sanitizers of the test build).
int faultCommand()
{
    ::raise(SIGSEGV);
    return 0;
}
} // namespace

void applRegisterTestCommands()
{
    if (applTestOption)
        cmd_rtc_put("TEST.FAULT", 0x0C0000, faultCommand);
}

const char* applBuildText()
{
    return "Kelvora " __DATE__ " " __TIME__;
}
