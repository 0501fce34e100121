// The memory form of the archive stream: items as their raw little-endian
// bytes, back to back, in a caller's buffer of known size; or, without a
// buffer, only counting the bytes a write would take.
#pragma once

#include "model/storage/archive_stream.h"

#include <cstddef>

class bin_area : public yr_save_load {
public:
    // A measuring area: writes only advance the count.
    bin_area();
    // An area over a buffer of size bytes; mode 0 read, 1 write. A null
    // buffer sets 0x1002D, another mode 1 (and the area has no buffer).
    bin_area(void* buffer, std::size_t size, int mode);
    ~bin_area() override;

    int position() const { return int(pos_); }

    gkstream& do_something(void*, void*, void*) override { return *this; }

    using yr_save_load::get;
    using yr_save_load::put;
    void put(double v) override { store(&v, sizeof v); }
    void put(float v) override { store(&v, sizeof v); }
    void put(short v) override { store(&v, sizeof v); }
    void put(int v) override { store(&v, sizeof v); }
    void get(double& v) override;
    void get(float& v) override;
    void get(short& v) override;
    void get(int& v) override;
    void get(char& v) override;

    void write_code(int code) override { store(&code, sizeof code); }
    void read_code(unsigned int& code) override;
    void write_block(int n, const void* bytes) override { storeN(n, bytes, 1); }
    void read_block(int n, void* buffer) override { loadN(n, buffer, 1); }
    void write_text(const char* text) override;
    void read_text(int capacity, char* buffer) override;
    void write_doubles(int n, const double* v) override { storeN(n, v, sizeof *v); }
    void write_floats(int n, const float* v) override { storeN(n, v, sizeof *v); }
    void write_ints(int n, const int* v) override { storeN(n, v, sizeof *v); }
    void write_shorts(int n, const short* v) override { storeN(n, v, sizeof *v); }
    void write_bytes(int n, const void* bytes) override { storeN(n, bytes, 1); }
    void read_doubles(int n, double* b) override { loadN(n, b, sizeof *b); }
    void read_floats(int n, float* b) override { loadN(n, b, sizeof *b); }
    void read_ints(int n, int* b) override { loadN(n, b, sizeof *b); }
    void read_shorts(int n, short* b) override { loadN(n, b, sizeof *b); }
    void read_bytes(int n, void* b) override { loadN(n, b, 1); }

private:
    // Room for n more bytes: a measuring area always has it; a buffer past
    // its end sets 0x10028.
    bool room(std::size_t n);
    void store(const void* bytes, std::size_t n);
    void storeN(int n, const void* values, std::size_t size);
    bool load(void* target, std::size_t n);
    void loadN(int n, void* buffer, std::size_t size);

    bool measuring_ = false;
    std::size_t pos_ = 0;
    unsigned char* buffer_ = nullptr;
    std::size_t size_ = 0;
};

// Makes the shared version manager of the current work area's kind the
// override, creating it on first use (what an area does at construction).
void binAreaUseVersionManager();
// Frees the two shared version managers (at the end of version management).
void binAreaReleaseVersionManagers();
// The storage module's start-up: nothing to do.
int storageInit();
