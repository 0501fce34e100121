#include "kernel/base/kernel_output.h"

#include <ostream>
#include <streambuf>

namespace {

// A stream buffer that accepts and drops every character.
class NullBuf : public std::streambuf {
protected:
    int_type overflow(int_type c) override { return traits_type::not_eof(c); }
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

NullBuf nullBuf;
std::ostream nullStream(&nullBuf);
std::ostream* sink = nullptr;

}  // namespace

std::ostream& gkOut() { return sink ? *sink : nullStream; }

std::ostream* gkSetOutput(std::ostream* os)
{
    std::ostream* old = sink;
    sink = os;
    return old;
}

bool gkOutputOn() { return sink != nullptr; }
