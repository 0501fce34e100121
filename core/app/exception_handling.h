// Processor exceptions of the core: whether the core handles them, their
// names, the internal-error report, the save question, and the exit and
// continue paths.
#pragma once

#include <cstdint>
#include <string>

extern int errorHandlerOff;  // set by "-errhandler OFF", "-nh" or YR_ERRHANDLER=OFF
// "-exmode"; bit 4 (mode 5) offers to continue. Continuing is opt-in: the
// host's frame left the faulting command with siglongjmp, so destructors of
// that command's frames did not run and what they held stays held.
extern int exceptionMode;
extern int continueCount;    // exceptions on the continue path since the last continue

// 1 when the core handles the exception (error handler on, the application
// visible and interactive), else 0.
int applExceptionFilter(unsigned exc);
// 0 when the session goes on; does not return otherwise.
int applExceptionCleanupOrExit(int exc, void** stack, int entries);
[[noreturn]] void applExceptionExit(int exc, void** stack, int entries);
// 1 when the open documents are to be saved for recovery.
int applAskSaveAfterError(const char* name);
// The name of an exception code: "(Access violation)" on the exit path
// (parenthesised), "Access violation" on the continue path.
std::string applExceptionName(std::uint32_t code, bool parenthesised);
// Writes the report (template "kvTrace#" under the user folder's
// "Tracebacks"), or shows the call stack when there is no template or the
// file cannot be made. path (260 bytes) receives the report's full path
// ("" when none was written).
void applWriteTraceback(const char* templ, const char* text, void* const* stack, int entries, char* path);
// The report path for a template at the time given; the "#" is replaced by
// yymmddhhmm only when the full path stays shorter than 248 characters.
std::string applTracebackPath(const std::string& userFolder, const std::string& templ, const struct tm& when);
// Fires "preshutdown" with (name, path) as texts, or two empty VARIANTs
// when name is null.
void applFirePreshutdown(const char* name, const char* path);
// The script function: the current call stack written with the template
// given (or shown); 0, or 1 when the argument is not a text.
int yrf_CallStack(int argumentCount, const char* templ);
// Test-only commands of the "-test" option: "TEST.FAULT" makes an access
// violation inside a command.
void applRegisterTestCommands();
