// Fatal signals of the session in exception mode 0: the handler records the
// signal and returns to the recovery point around the running command,
// where the user is told and the session continues or ends after saving a
// recovery copy.
#pragma once

// Signal numbers as the report names them.
constexpr int APPL_SIGILL = 4;
constexpr int APPL_SIGFPE = 8;
constexpr int APPL_SIGSEGV = 11;
constexpr int APPL_SIGTERM = 15;
constexpr int APPL_SIGBREAK = 21;
constexpr int APPL_SIGABRT = 22;

// Floating-point sub-codes.
constexpr int APPL_FPE_ZERODIVIDE = 131;
constexpr int APPL_FPE_OVERFLOW = 132;
constexpr int APPL_FPE_UNDERFLOW = 133;

extern int applLastSignal;
extern int applLastFpeCode;
extern int applReportCounter;
extern int applInterruptedFlag;
extern int applMainInitialised;

// Installs the handler for SIGILL, SIGSEGV, SIGBUS, SIGTERM, SIGFPE and
// SIGABRT; does nothing unless the error handler is on and the exception
// mode is 0. True when installed.
bool applInstallSignalHandlers();
// Whether the handlers are installed.
bool applSignalHandlersInstalled();
// Puts back the actions that were in place before the installation.
void applRemoveSignalHandlers();
// Records the signal and its sub-code, re-arms the handler and returns to
// the recovery point (without one, the signal takes its default course).
void applOnSignal(int signal, int fpeCode);
// Runs fn under a recovery point: a fatal signal inside it is reported and,
// when the session continues, fn's run ends with 0.
int applRunUnderRecoveryPoint(int (*fn)());
// The report: 0 when the session continues; does not return on quit.
int applRecoverAfterSignal();
// Resets the command state after an interrupted command; 0.
int applHaltCommandState();
// The text of a signal and sub-code ("" when none).
const char* applSignalText(int signal, int fpeCode, char* buffer, int size);
// The recovery file of the current session: "to_recover.j5" in the user
// folder.
const char* applRecoveryFilePath(char* buffer, int size);
