// The text form of the archive stream: every item is a blank-separated token
// appended to the caller's string; reads take tokens back from a position.
#pragma once

#include "model/storage/archive_stream.h"

#include <string>

class asc_area : public yr_save_load {
public:
    explicit asc_area(std::string& text) : text_(&text) {}

    unsigned position() const { return pos_; }
    // Clamped to the text's length; returns the stored position.
    unsigned setPosition(unsigned position);
    // Appends the separating blank when the text is not empty (1 when added).
    int separator();

    gkstream& do_something(void*, void*, void*) override { return *this; }

    using yr_save_load::get;
    using yr_save_load::put;
    void put(double v) override;
    void put(float v) override { put(double(v)); }
    void put(short v) override { put(int(v)); }
    void put(int v) override;
    void put(char v) override { put(int(static_cast<signed char>(v))); }
    void get(double& v) override;
    void get(float& v) override;
    void get(short& v) override;
    void get(int& v) override;
    void get(char& v) override;

    void write_code(int code) override { put(code); }
    void read_code(unsigned int& code) override;
    void write_block(int n, const void* bytes) override;
    void read_block(int n, void* buffer) override;
    void write_text(const char* text) override;
    void read_text(int capacity, char* buffer) override;
    void write_doubles(int n, const double* values) override;
    void write_floats(int n, const float* values) override;
    void write_ints(int n, const int* values) override;
    void write_shorts(int n, const short* values) override;
    void write_bytes(int n, const void* bytes) override;
    void read_doubles(int n, double* buffer) override;
    void read_floats(int n, float* buffer) override;
    void read_ints(int n, int* buffer) override;
    void read_shorts(int n, short* buffer) override;
    void read_bytes(int n, void* buffer) override;

private:
    void appendToken(const std::string& token);
    std::string takeToken();
    long takeInt();
    // Raw copy of n bytes from the position; past the end sets 0x10028.
    void copyOut(int n, void* buffer);

    std::string* text_;
    unsigned pos_ = 0;
};
