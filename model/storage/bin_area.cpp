#include "model/storage/bin_area.h"

#include "model/seams/storage_neighbours.h"
#include "model/seams/work_area.h"

#include <algorithm>
#include <cstring>
#include <limits>

static_assert(sizeof(int) == 4 && sizeof(short) == 2 && sizeof(float) == 4 && sizeof(double) == 8);

namespace {
KvVersionManager* sharedManagers[2] = {nullptr, nullptr};
}

void binAreaUseVersionManager()
{
    const yrw_area_s* area = yrw_area_inquire();
    const int kind = area && area->kind != 0 ? 1 : 0;
    KvVersionManager*& manager = sharedManagers[kind];
    if (!manager) {
        KvVersionManager* made = nullptr;
        if (vm_create(&made) != 0 || !made)
            return; // none to be had: no override, no optional block seen
        vm_register_fixed_guids(made, kind);
        manager = made;
    }
    vm_set_override(manager);
}

void binAreaReleaseVersionManagers()
{
    for (KvVersionManager*& manager : sharedManagers) {
        if (manager)
            vm_release(manager);
        manager = nullptr;
    }
}

int storageInit()
{
    return 0;
}

bin_area::bin_area() : measuring_(true)
{
    binAreaUseVersionManager();
}

bin_area::bin_area(void* buffer, std::size_t size, int mode)
{
    if (mode != 0 && mode != 1)
        setError(kArcErrUnavailable);
    else if (!buffer)
        setError(kArcErrNullBuffer);
    else {
        buffer_ = static_cast<unsigned char*>(buffer);
        size_ = size;
    }
    binAreaUseVersionManager();
}

bin_area::~bin_area()
{
    vm_set_override(nullptr);
}

bool bin_area::room(std::size_t n)
{
    if (measuring_)
        return true;
    if (!buffer_ || n > size_ - pos_) {
        setError(kArcErrPastEnd);
        return false;
    }
    return true;
}

void bin_area::store(const void* bytes, std::size_t n)
{
    if (errorWord() != 0 || !room(n))
        return;
    if (!measuring_)
        std::memcpy(buffer_ + pos_, bytes, n);
    pos_ += n;
}

void bin_area::storeN(int n, const void* values, std::size_t size)
{
    if (errorWord() != 0 || n <= 0)
        return;
    if (!values) {
        setError(kArcErrWrite);
        return;
    }
    if (std::size_t(n) > std::numeric_limits<std::size_t>::max() / size) {
        setError(kArcErrWrite);
        return;
    }
    store(values, std::size_t(n) * size);
}

bool bin_area::load(void* target, std::size_t n)
{
    if (measuring_) {
        setError(kArcErrUnavailable); // a measuring area holds no bytes
        return false;
    }
    if (!room(n))
        return false;
    std::memcpy(target, buffer_ + pos_, n);
    pos_ += n;
    return true;
}

void bin_area::loadN(int n, void* buffer, std::size_t size)
{
    if (!readTarget(n, buffer))
        return;
    if (std::size_t(n) > size_ / size + 1) {
        setError(kArcErrPastEnd);
        return;
    }
    load(buffer, std::size_t(n) * size);
}

void bin_area::get(double& v)
{
    if (errorWord() != 0 || !load(&v, sizeof v))
        v = 0.0;
}

void bin_area::get(float& v)
{
    if (errorWord() != 0 || !load(&v, sizeof v))
        v = 0.0f;
}

void bin_area::get(short& v)
{
    if (errorWord() != 0 || !load(&v, sizeof v))
        v = 0;
}

void bin_area::get(int& v)
{
    if (errorWord() != 0 || !load(&v, sizeof v))
        v = 0;
}

void bin_area::get(char& v)
{
    char c = 0;
    if (errorWord() == 0 && load(&c, 1))
        v = c;
}

void bin_area::read_code(unsigned int& code)
{
    unsigned int c = 0;
    if (errorWord() == 0 && load(&c, sizeof c))
        code = c;
}

void bin_area::write_text(const char* text)
{
    if (!text)
        text = "";
    store(text, std::strlen(text) + 1);
}

void bin_area::read_text(int capacity, char* buffer)
{
    if (errorWord() != 0 || capacity <= 0)
        return;
    if (!buffer) {
        setError(kArcErrNullBuffer);
        return;
    }
    if (measuring_ || !buffer_) {
        setError(measuring_ ? kArcErrUnavailable : kArcErrPastEnd);
        return;
    }
    const void* zero = std::memchr(buffer_ + pos_, 0, size_ - pos_);
    if (!zero) {
        setError(kArcErrPastEnd);
        return;
    }
    const std::size_t stored = std::size_t(static_cast<const unsigned char*>(zero) - (buffer_ + pos_));
    const std::size_t take = std::min(stored + 1, std::size_t(capacity));
    std::memcpy(buffer, buffer_ + pos_, take);
    buffer[take - 1] = '\0';
    buffer[capacity - 1] = '\0';
    pos_ += stored + 1;
}
