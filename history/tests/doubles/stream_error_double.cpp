// The error word of the parameter stream operators, kept per stream for the
// tests.
#include "stream_error_double.h"

#include "history/parameters/hpar_stream.h"

#include <map>

namespace {

std::map<const gkstream*, int>& words()
{
    static std::map<const gkstream*, int> m;
    return m;
}

} // namespace

void hparStreamError(gkstream& s, int code)
{
    int& w = words()[&s];
    if (w == 0)
        w = code;
}

int hwStreamError(const gkstream& s)
{
    auto it = words().find(&s);
    return it == words().end() ? 0 : it->second;
}

void hwStreamErrorClear()
{
    words().clear();
}
