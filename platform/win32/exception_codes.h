// The Windows exception codes that the host's signal frame reports for the
// signals it catches.
#pragma once

#include <cstdint>

constexpr std::uint32_t EXCEPTION_ACCESS_VIOLATION = 0xC0000005u;     // SIGSEGV, SIGBUS
constexpr std::uint32_t EXCEPTION_ILLEGAL_INSTRUCTION = 0xC000001Du;  // SIGILL
constexpr std::uint32_t EXCEPTION_FLT_DIVIDE_BY_ZERO = 0xC000008Eu;   // SIGFPE, floating point
constexpr std::uint32_t EXCEPTION_INT_DIVIDE_BY_ZERO = 0xC0000094u;   // SIGFPE, integer
constexpr std::uint32_t EXCEPTION_STACK_OVERFLOW = 0xC00000FDu;
constexpr std::uint32_t EXCEPTION_ABNORMAL_TERMINATION = 0xEFABCD00u; // SIGABRT

// The code for a signal and its si_code (FPE_INTDIV and FPE_INTOVF are the
// integer divisions); 0 for a signal the frame does not map.
std::uint32_t kvExceptionCodeForSignal(int signo, int siCode);
