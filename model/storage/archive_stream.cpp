#include "model/storage/archive_stream.h"

#include <cstdint>
#include <limits>

int LoadContext::set(int newKind, double newScale)
{
    if (newKind == 0) {
        kind = 0;
        scale = 1.0;
        return 0;
    }
    if (newScale < 0.0)
        return 1;
    kind = newKind;
    scale = newScale;
    return 0;
}

int LoadContext::resetAndSet(int newKind, double newScale)
{
    reset();
    return set(newKind, newScale);
}

yr_save_load::~yr_save_load()
{
    delete context_;
}

void yr_save_load::setLoadContext(const LoadContext* context)
{
    delete context_;
    context_ = context ? new LoadContext(*context) : nullptr;
}

gkstream& yr_save_load::do_something(void* modeValue, void* a, void* b)
{
    const int mode = int(reinterpret_cast<std::intptr_t>(modeValue));
    int* status = static_cast<int*>(a);
    int* position = static_cast<int*>(b);
    switch (mode) {
    case 0:
        write_code(kArcObjectMarker);
        break;
    case 1: {
        if (!status || !position)
            break;
        *position = get_pos();
        unsigned int code = 0;
        read_code(code);
        if (code == unsigned(kArcObjectMarker)) {
            *status = 0;
            *position = get_pos();
        } else {
            *status = kArcErrBadCode;
            set_pos(*position); // clears the read error and goes back
            clearError();
        }
        break;
    }
    case 2: {
        if (!status || !position)
            break;
        set_pos(*position);
        int found = 0;
        seek_code(kArcObjectMarker, 0, found);
        *status = error_;
        break;
    }
    default:
        break;
    }
    return *this;
}

// Wider integers travel as the 32-bit int item; a value that does not fit
// is refused rather than cut.
void yr_save_load::put(unsigned long v)
{
    if (v > std::numeric_limits<std::uint32_t>::max()) {
        setError(kArcErrWrite);
        return;
    }
    put(int(std::uint32_t(v)));
}

void yr_save_load::put(long v)
{
    if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max()) {
        setError(kArcErrWrite);
        return;
    }
    put(int(v));
}

void yr_save_load::put(const void* v)
{
    const char presence = v ? 1 : 0;
    write_bytes(1, &presence);
}

void yr_save_load::put(const char* v)
{
    if (pending_ > 0 && !v) {
        setError(kArcErrWrite);
        return;
    }
    write_bytes(pending_, v);
}

void yr_save_load::get(long double& v)
{
    double d = 0.0;
    get(d);
    v = d;
}

void yr_save_load::get(unsigned short& v)
{
    short s = short(v);
    get(s);
    v = static_cast<unsigned short>(s);
}

void yr_save_load::get(unsigned long& v)
{
    int i = 0;
    get(i);
    v = std::uint32_t(i);
}

void yr_save_load::get(long& v)
{
    int i = 0;
    get(i);
    v = i;
}

void yr_save_load::get(unsigned int& v)
{
    int i = 0;
    get(i);
    v = unsigned(i);
}

void yr_save_load::get(signed char& v)
{
    char c = char(v);
    get(c);
    v = static_cast<signed char>(c);
}

void yr_save_load::get(unsigned char& v)
{
    char c = char(v);
    get(c);
    v = static_cast<unsigned char>(c);
}

bool yr_save_load::pendingBufferOk(const void* buffer)
{
    if (pending_ != 0 && !buffer) {
        setError(kArcErrNullBuffer);
        return false;
    }
    return true;
}

void yr_save_load::get(char* v)
{
    if (!pendingBufferOk(v))
        return;
    read_bytes(pending_, v);
    pending_ = 0;
}

void yr_save_load::read_doubles_n(double* b)
{
    if (!pendingBufferOk(b))
        return;
    read_doubles(pending_, b);
    pending_ = 0;
}

void yr_save_load::read_floats_n(float* b)
{
    if (!pendingBufferOk(b))
        return;
    read_floats(pending_, b);
    pending_ = 0;
}

void yr_save_load::read_shorts_n(short* b)
{
    if (!pendingBufferOk(b))
        return;
    read_shorts(pending_, b);
    pending_ = 0;
}

void yr_save_load::read_ints_n(int* b)
{
    if (!pendingBufferOk(b))
        return;
    read_ints(pending_, b);
    pending_ = 0;
}

void yr_save_load::seek_code(int, int, int& found)
{
    setError(kArcErrUnavailable);
    found = 0;
}

int yr_save_load::set_pos(int)
{
    return 0;
}

int yr_save_load::get_pos()
{
    return 0;
}

gkstream& gkstreamSetType(gkstream& stream, int count)
{
    if (auto* archive = dynamic_cast<yr_save_load*>(&stream))
        archive->setType(count);
    return stream;
}
