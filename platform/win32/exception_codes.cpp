#include "win32/exception_codes.h"

#include <csignal>

std::uint32_t kvExceptionCodeForSignal(int signo, int siCode)
{
    switch (signo) {
    case SIGSEGV:
    case SIGBUS:
        return EXCEPTION_ACCESS_VIOLATION;
    case SIGILL:
        return EXCEPTION_ILLEGAL_INSTRUCTION;
    case SIGFPE:
        return (siCode == FPE_INTDIV || siCode == FPE_INTOVF) ? EXCEPTION_INT_DIVIDE_BY_ZERO
                                                                : EXCEPTION_FLT_DIVIDE_BY_ZERO;
    case SIGABRT:
        return EXCEPTION_ABNORMAL_TERMINATION;
    default:
        return 0;
    }
}
