#include "core/app/fatal_signals.h"

#include "baselib/baselib.h"
#include "core/app/user_settings.h"
#include "core/app/exception_handling.h"
#include "core/seams/application_neighbours.h"
#include "core/seams/startup_actions.h"
#include "model/params/yrp_store.h"
#include "scriptlib/scriptlib.h"

#include <csetjmp>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

int applLastSignal = 0;
int applLastFpeCode = 0;
int applReportCounter = 0;
int applInterruptedFlag = 0;
int applMainInitialised = 0;

namespace {

constexpr int kMaxNestedReports = 40;
constexpr int kAcceptedInputs = 1979;

const int kCaught[] = {SIGILL, SIGSEGV, SIGBUS, SIGTERM, SIGFPE, SIGABRT};
struct sigaction gPrevious[sizeof kCaught / sizeof kCaught[0]];
bool gInstalled = false;

sigjmp_buf* gRecoveryPoint = nullptr;

int reportNumber(int signo)
{
    switch (signo) {
    case SIGILL: return APPL_SIGILL;
    case SIGSEGV:
    case SIGBUS: return APPL_SIGSEGV;
    case SIGTERM: return APPL_SIGTERM;
    case SIGFPE: return APPL_SIGFPE;
    case SIGABRT: return APPL_SIGABRT;
    default: return 0;
    }
}

int fpeCode(const siginfo_t* info)
{
    if (!info)
        return 0;
    switch (info->si_code) {
    case FPE_INTDIV:
    case FPE_FLTDIV: return APPL_FPE_ZERODIVIDE;
    case FPE_FLTOVF: return APPL_FPE_OVERFLOW;
    case FPE_FLTUND: return APPL_FPE_UNDERFLOW;
    default: return 0;
    }
}

// Signals after which the process state cannot be trusted: the session is
// not offered to go on.
bool corruptingSignal(int reportNo)
{
    return reportNo == APPL_SIGSEGV || reportNo == APPL_SIGILL || reportNo == APPL_SIGABRT;
}

void onSignal(int signo, siginfo_t* info, void*)
{
    applOnSignal(reportNumber(signo), signo == SIGFPE ? fpeCode(info) : 0);
    // No recovery point: the signal takes its default course.
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    ::sigaction(signo, &dfl, nullptr);
    ::raise(signo);
}

} // namespace

bool applInstallSignalHandlers()
{
    if (errorHandlerOff || exceptionMode != 0)
        return false;
    struct sigaction sa {};
    sa.sa_sigaction = onSignal;
    sa.sa_flags = SA_SIGINFO | SA_NODEFER;
    sigemptyset(&sa.sa_mask);
    for (std::size_t i = 0; i < sizeof kCaught / sizeof kCaught[0]; ++i)
        ::sigaction(kCaught[i], &sa, gInstalled ? nullptr : &gPrevious[i]);
    gInstalled = true;
    return true;
}

bool applSignalHandlersInstalled()
{
    return gInstalled;
}

void applRemoveSignalHandlers()
{
    if (!gInstalled)
        return;
    for (std::size_t i = 0; i < sizeof kCaught / sizeof kCaught[0]; ++i)
        ::sigaction(kCaught[i], &gPrevious[i], nullptr);
    gInstalled = false;
}

void applOnSignal(int signal, int fpe)
{
    applLastSignal = signal;
    applLastFpeCode = fpe;
    if (gInstalled)
        applInstallSignalHandlers();
    if (!gRecoveryPoint)
        return;
    siglongjmp(*gRecoveryPoint, 1);
}

int applRunUnderRecoveryPoint(int (*fn)())
{
    if (!fn)
        return 0;
    sigjmp_buf point;
    sigjmp_buf* const outer = gRecoveryPoint;
    if (sigsetjmp(point, 1) != 0) {
        // Inside the report this point stays current, so that a signal during
        // the report starts a nested one.
        applRecoverAfterSignal();
        gRecoveryPoint = outer;
        return 0;
    }
    gRecoveryPoint = &point;
    const int result = fn();
    gRecoveryPoint = outer;
    return result;
}

const char* applSignalText(int signal, int fpe, char* buffer, int size)
{
    const char* text = "";
    switch (signal) {
    case APPL_SIGILL: text = "Illegal instruction"; break;
    case APPL_SIGSEGV: text = "Illegal storage access"; break;
    case APPL_SIGTERM: text = "Termination request"; break;
    case APPL_SIGABRT: text = "Abnormal termination"; break;
    case APPL_SIGFPE: {
        const char* sub = "Unknown";
        switch (fpe) {
        case 131: sub = "Divide by zero"; break;
        case 132: sub = "Overflow occurred"; break;
        case 133: sub = "Underflow occurred"; break;
        case 136: sub = "Square root argument is negative"; break;
        case 138: sub = "Stack overflow"; break;
        case 139: sub = "Stack underflow"; break;
        default: break;
        }
        std::snprintf(buffer, static_cast<std::size_t>(size), "Floating point error (%s)", sub);
        return buffer;
    }
    default: break;
    }
    std::snprintf(buffer, static_cast<std::size_t>(size), "%s", text);
    return buffer;
}

const char* applRecoveryFilePath(char* buffer, int size)
{
    const std::string path = applFolderFile(EP_DIRUSER, "to_recover.j5");
    std::snprintf(buffer, static_cast<std::size_t>(size), "%s", path.c_str());
    return buffer;
}

int applRecoverAfterSignal()
{
    char signalText[96];
    applSignalText(applLastSignal, applLastFpeCode, signalText, sizeof signalText);
    if (applReportCounter != 0 && applReportCounter > kMaxNestedReports)
        stexit_(1);
    ++applReportCounter;
    applInterruptedFlag = 1;

    const char* m14 = io_msg_text("_YR_ALL_", 14);
    const char* m147 = io_msg_text("_YR_ALL_", 147);
    std::string line1 = m14 ? m14 : "";
    if (signalText[0] && applLanguageLetter != 'J')
        line1 += std::string(" (") + signalText + ")";
    const std::string line2 = m147 ? m147 : "";

    // After a storage, instruction or heap fault only a copy is saved and the
    // session ends; the user's own document is never written over.
    int answer = 2;
    if (corruptingSignal(applLastSignal))
        baselib::printf("%s\n%s\n", line1.c_str(), line2.c_str());
    else if (!yrp_giv(EP_TEST_MODE))
        answer = yr_choice_msg(line1.c_str(), line2.c_str(), 2);
    else
        baselib::printf("%s\n%s\n", line1.c_str(), line2.c_str());

    if (answer != 1) {
        if (applReportCounter < 2) {
            char path[300];
            edb_str_close();
            yrw_area_save(applRecoveryFilePath(path, sizeof path));
            if (cpIsRecording())
                in_log(0, 0, 0, 0);
        }
        io_end();
        closeDisplays();
        gcsipar(200, 1, 0);
        stexit_(1);
    }

    const char* m62 = io_msg_text("_YR_ALL_", 62);
    yr_warn_msg(m62 ? m62 : "");
    applHaltCommandState();
    undoAbortStep();
    if (cpIsRecording())
        in_log(0, 0, 0, 0);
    applReportCounter = 0;
    return 0;
}

int applHaltCommandState()
{
    applInterruptedFlag = 0;
    in_no_wait(0);
    viewStateReset();
    me_dsta(-3, 0);
    for (int form = 3; form <= 8; ++form)
        ui_fto(1, form, 0);
    inputReset(0);
    inrst_();
    in_no_wait(1);
    yr_input_wait(kAcceptedInputs);
    in_no_wait(0);
    in_xistr("HALT");
    yr_input_wait(kAcceptedInputs);
    eph_set_no_output(0);
    inputStateWordsReset();
    yr_msg_out_empty();
    applMainInitialised = 1;
    return 0;
}
