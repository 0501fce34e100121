// The file form of the archive stream: every item goes to the archive-file
// routines of baselib, on a path or on an OLE stream. One file stream of a
// direction is open at a time (baselib keeps one pass per direction).
#pragma once

#include "model/storage/archive_stream.h"

#include "baselib/apf.h"

struct IStream;

class apf_file : public yr_save_load {
public:
    // Write on a new file; an existing path is reopened in mode 2.
    explicit apf_file(const char* path);
    // Write on a stream.
    explicit apf_file(IStream* stream);
    // Mode 0 read; 1, 2, 3 write; 4 write opened as 3.
    apf_file(const char* path, int mode);
    apf_file(IStream* stream, int mode);
    ~apf_file() override;

    // Deletes a stream; nothing for null.
    static void dispose(apf_file* stream);

    int mode() const { return mode_; }
    // Ends the pass (a write pass writes the archive to its medium) and
    // closes the archive; returns the error word. The destructor does it
    // when it was not done.
    int finish();

    // The error word of a baselib result: 101-110, 32601, 32602 become
    // 0x10021-0x1002C; others stay.
    static int translate(int code);

    using yr_save_load::get;
    using yr_save_load::put;
    void put(double v) override { apf_w_r8(v); }
    void put(float v) override { apf_w_r4(v); }
    void put(short v) override { apf_w_i2(v); }
    void put(int v) override { apf_w_i4(v); }
    void get(double& v) override { v = apf_r_r8(); }
    void get(float& v) override { v = apf_r_r4(); }
    void get(short& v) override { v = apf_r_i2(); }
    void get(int& v) override { v = apf_r_i4(); }
    void get(char& v) override;

    void write_code(int code) override;
    void read_code(unsigned int& code) override;
    void seek_code(int code1, int code2, int& found) override;
    int set_pos(int position) override;
    int get_pos() override { return apf_get_pos(mode_); }
    void write_section(int code) override;
    void write_code_ptr(int value) override;
    void read_code_ptr(int value) override;
    void write_block(int n, const void* bytes) override;
    void read_block(int n, void* buffer) override;
    void write_char_block(int n, const void* bytes) override;
    void read_char_block(int n, void* buffer) override;
    void write_text(const char* text) override { apf_w_chars(text); }
    void read_text(int capacity, char* buffer) override;
    void write_doubles(int n, const double* v) override { apf_w_r8s(v, n); }
    void write_floats(int n, const float* v) override { apf_w_r4s(v, n); }
    void write_ints(int n, const int* v) override { apf_w_i4s(v, n); }
    void write_shorts(int n, const short* v) override { apf_w_i2s(v, n); }
    void write_bytes(int n, const void* bytes) override;
    void read_doubles(int n, double* b) override;
    void read_floats(int n, float* b) override;
    void read_ints(int n, int* b) override;
    void read_shorts(int n, short* b) override;
    void read_bytes(int n, void* b) override;

private:
    void opened(int result);
    void check(int result)
    {
        if (result != 0)
            setError(translate(result));
    }

    apf_handle handle_{};
    int mode_ = 0;
    bool pass_ = false;
    bool closed_ = false;
};
