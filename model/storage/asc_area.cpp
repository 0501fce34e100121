#include "model/storage/asc_area.h"

#include "ui/display/text_format.h"

#include <cstdlib>
#include <algorithm>
#include <cstring>

unsigned asc_area::setPosition(unsigned position)
{
    pos_ = position > text_->size() ? unsigned(text_->size()) : position;
    return pos_;
}

int asc_area::separator()
{
    if (text_->empty())
        return 0;
    text_->push_back(' ');
    return 1;
}

void asc_area::appendToken(const std::string& token)
{
    if (errorWord() != 0)
        return;
    separator();
    text_->append(token);
    pos_ = unsigned(text_->size());
}

void asc_area::put(double v)
{
    appendToken(ftoa(v));
}

void asc_area::put(int v)
{
    appendToken(itoa(v));
}

std::string asc_area::takeToken()
{
    return nextToken(*text_, pos_, " ");
}

long asc_area::takeInt()
{
    return std::strtol(takeToken().c_str(), nullptr, 10);
}

void asc_area::get(double& v)
{
    v = errorWord() != 0 ? 0.0 : std::strtod(takeToken().c_str(), nullptr);
}

void asc_area::get(float& v)
{
    v = errorWord() != 0 ? 0.0f : float(std::strtod(takeToken().c_str(), nullptr));
}

void asc_area::get(short& v)
{
    v = errorWord() != 0 ? short(0) : short(takeInt());
}

void asc_area::get(int& v)
{
    v = errorWord() != 0 ? 0 : int(takeInt());
}

void asc_area::get(char& v)
{
    v = errorWord() != 0 ? char(0) : char(takeInt());
}

void asc_area::read_code(unsigned int& code)
{
    if (errorWord() == 0)
        code = unsigned(int(takeInt()));
}

void asc_area::write_block(int n, const void* bytes)
{
    if (errorWord() != 0 || n <= 0)
        return;
    if (!bytes) {
        setError(kArcErrWrite);
        return;
    }
    text_->append(static_cast<const char*>(bytes), std::size_t(n));
    pos_ = unsigned(text_->size());
}

void asc_area::copyOut(int n, void* buffer)
{
    if (std::size_t(pos_) + std::size_t(n) > text_->size()) {
        setError(kArcErrPastEnd);
        return;
    }
    std::memcpy(buffer, text_->data() + pos_, std::size_t(n));
    pos_ += unsigned(n);
}

void asc_area::read_block(int n, void* buffer)
{
    if (errorWord() != 0 || n <= 0)
        return;
    if (!buffer) {
        setError(kArcErrNullBuffer);
        return;
    }
    copyOut(n, buffer);
}

void asc_area::write_text(const char* text)
{
    if (errorWord() != 0)
        return;
    separator();
    if (text)
        text_->append(text);
    pos_ = unsigned(text_->size());
}

void asc_area::read_text(int capacity, char* buffer)
{
    if (errorWord() != 0 || capacity <= 0)
        return;
    if (!buffer) {
        setError(kArcErrNullBuffer);
        return;
    }
    // Stops at the end of the text and fills the rest with zeros.
    const std::size_t left = text_->size() - pos_;
    const std::size_t take = std::min<std::size_t>(left, std::size_t(capacity));
    std::memcpy(buffer, text_->data() + pos_, take);
    std::memset(buffer + take, 0, std::size_t(capacity) - take);
    buffer[capacity - 1] = '\0';
    setPosition(unsigned(std::min<std::size_t>(std::size_t(pos_) + std::size_t(capacity), text_->size())));
}

void asc_area::write_doubles(int n, const double* values)
{
    for (int i = 0; i < n && errorWord() == 0; ++i)
        put(values[i]);
}

void asc_area::write_floats(int n, const float* values)
{
    for (int i = 0; i < n && errorWord() == 0; ++i)
        put(values[i]);
}

void asc_area::write_ints(int n, const int* values)
{
    for (int i = 0; i < n && errorWord() == 0; ++i)
        put(values[i]);
}

void asc_area::write_shorts(int n, const short* values)
{
    for (int i = 0; i < n && errorWord() == 0; ++i)
        put(values[i]);
}

void asc_area::write_bytes(int n, const void* bytes)
{
    if (errorWord() != 0 || n <= 0)
        return;
    if (!bytes) {
        setError(kArcErrWrite);
        return;
    }
    separator();
    text_->append(static_cast<const char*>(bytes), std::size_t(n));
    pos_ = unsigned(text_->size());
}

void asc_area::read_doubles(int n, double* buffer)
{
    if (!readTarget(n, buffer))
        return;
    for (int i = 0; i < n && errorWord() == 0; ++i)
        get(buffer[i]);
}

void asc_area::read_floats(int n, float* buffer)
{
    if (!readTarget(n, buffer))
        return;
    for (int i = 0; i < n && errorWord() == 0; ++i)
        get(buffer[i]);
}

void asc_area::read_ints(int n, int* buffer)
{
    if (!readTarget(n, buffer))
        return;
    for (int i = 0; i < n && errorWord() == 0; ++i)
        get(buffer[i]);
}

void asc_area::read_shorts(int n, short* buffer)
{
    if (!readTarget(n, buffer))
        return;
    for (int i = 0; i < n && errorWord() == 0; ++i)
        get(buffer[i]);
}

void asc_area::read_bytes(int n, void* buffer)
{
    if (errorWord() != 0 || n <= 0)
        return;
    if (!buffer) {
        setError(kArcErrNullBuffer);
        return;
    }
    if (pos_ >= text_->size()) {
        setError(kArcErrPastEnd);
        return;
    }
    ++pos_; // the separator
    copyOut(n, buffer);
}
