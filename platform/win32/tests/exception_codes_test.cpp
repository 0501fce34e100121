#include "win32/exception_codes.h"

#include <gtest/gtest.h>

#include <csignal>

namespace {

TEST(ExceptionCodes, SignalsOfTheHostFrame)
{
    const struct {
        int signo;
        int siCode;
        std::uint32_t code;
    } cases[] = {
        {SIGSEGV, SEGV_MAPERR, 0xC0000005u},  {SIGBUS, BUS_ADRERR, 0xC0000005u},
        {SIGILL, ILL_ILLOPC, 0xC000001Du},    {SIGFPE, FPE_INTDIV, 0xC0000094u},
        {SIGFPE, FPE_INTOVF, 0xC0000094u},    {SIGFPE, FPE_FLTDIV, 0xC000008Eu},
        {SIGFPE, FPE_FLTINV, 0xC000008Eu},    {SIGABRT, 0, 0xEFABCD00u},
        {SIGTERM, 0, 0u}, // not caught by the frame
    };
    for (const auto& c : cases)
        EXPECT_EQ(kvExceptionCodeForSignal(c.signo, c.siCode), c.code) << c.signo << " " << c.siCode;
}

} // namespace
