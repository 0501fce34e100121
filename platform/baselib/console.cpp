#include "baselib/baselib.h"

#include <cstdarg>
#include <cstdio>
#include <map>
#include <string>

namespace {

struct IoState {
    bool started = false;
    std::map<int, int> ints;
    std::string language = "E";
    int lastCatalogueLine = 0;
};

IoState& io()
{
    static IoState s;
    return s;
}

} // namespace

// Set by the catalogue reader.
void baselibSetCatalogueLine(int line)
{
    io().lastCatalogueLine = line;
}

int baselib::printf(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const int n = std::vprintf(format, args);
    va_end(args);
    std::fflush(stdout);
    return n;
}

int ioini_()
{
    if (io().started)
        return 0;
    io().started = true;
    if (BaselibCallback hook = baselib_callback_find("winio_ut_ini"))
        hook();
    return 0;
}

void io_end()
{
    std::fflush(stdout);
    io().started = false;
}

int io_set_int(int unit, int key, int value, int)
{
    io().ints[unit * 1000 + key] = value;
    return 0;
}

int io_que_int(int unit, int key)
{
    if (unit == 0 && key == 6)
        return io().lastCatalogueLine;
    auto it = io().ints.find(unit * 1000 + key);
    return it == io().ints.end() ? 0 : it->second;
}

int io_set_chr(int unit, int key, const char* value)
{
    if (unit != 0 || key != 101 || !value || !*value)
        return 104;
    io().language = value;
    return 0;
}

int io_que_chr(int unit, int key, int length, char* out)
{
    if (unit != 0 || key != 101 || !out || length <= 0)
        return 104;
    const std::string& s = io().language;
    const std::size_t n = std::min<std::size_t>(s.size(), static_cast<std::size_t>(length));
    s.copy(out, n);
    if (n < static_cast<std::size_t>(length))
        out[n] = '\0';
    return 0;
}
