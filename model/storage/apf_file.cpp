#include "model/storage/apf_file.h"

apf_file::apf_file(const char* path) : mode_(1)
{
    int result = apf_crea(path, &handle_);
    if (result != 0) {
        mode_ = 2;
        result = apf_open(path, 2, &handle_);
    }
    opened(result);
}

apf_file::apf_file(IStream* stream) : mode_(1)
{
    opened(apf_stream(stream, 1, &handle_));
}

apf_file::apf_file(const char* path, int mode) : mode_(mode)
{
    opened(apf_open(path, mode == 4 ? 3 : mode, &handle_));
}

apf_file::apf_file(IStream* stream, int mode) : mode_(mode)
{
    opened(apf_stream(stream, mode == 4 ? 3 : mode, &handle_));
}

void apf_file::opened(int result)
{
    if (result == 0 && !handle_.word0 && !handle_.word1) {
        setError(kArcErrNoHandle);
        return;
    }
    if (result == 0) {
        if (mode_ == 0) {
            result = apf_r_init(&handle_);
            pass_ = result == 0;
        } else {
            result = apf_w_init(&handle_);
            pass_ = result == 0;
            if (pass_)
                result = apf_s_cmpr(1);
        }
    }
    check(result);
}

int apf_file::finish()
{
    if (closed_)
        return errorWord();
    closed_ = true;
    if (pass_)
        check(mode_ == 0 ? apf_r_end() : apf_w_end());
    pass_ = false;
    if (handle_.word0 || handle_.word1)
        apf_close(&handle_);
    return errorWord();
}

apf_file::~apf_file()
{
    finish();
}

void apf_file::dispose(apf_file* stream)
{
    delete stream;
}

int apf_file::translate(int code)
{
    if (code >= 101 && code <= 110)
        return kArcErrBaselibFirst + (code - 101);
    if (code == 32601)
        return kArcErrBaselibFirst + 10;
    if (code == 32602)
        return kArcErrBaselibFirst + 11;
    return code;
}

void apf_file::get(char& v)
{
    char c = 0;
    if (apf_r_byts(&c, 1) == 0)
        v = c;
}

void apf_file::write_code(int code)
{
    if (errorWord() == 0)
        check(apf_w_cod(code));
}

void apf_file::read_code(unsigned int& code)
{
    code = 0;
    if (errorWord() != 0)
        return;
    unsigned int read = 0;
    const int result = apf_r_cod(&read);
    check(result);
    if (result == 0)
        code = read;
}

void apf_file::seek_code(int code1, int code2, int& found)
{
    found = 0;
    if (errorWord() == 0)
        check(apf_s_cod(code1, code2, &found));
}

int apf_file::set_pos(int position)
{
    if (mode_ == 0) {
        clearError();
        apf_r_iereset();
    }
    return apf_set_pos(position, mode_);
}

void apf_file::write_section(int code)
{
    if (errorWord() == 0)
        check(apf_w_pcod(code));
}

void apf_file::write_code_ptr(int value)
{
    if (errorWord() == 0)
        check(apf_w_cod_ptr(value));
}

void apf_file::read_code_ptr(int value)
{
    if (errorWord() == 0)
        check(apf_r_cod_ptr(value));
}

void apf_file::write_block(int n, const void* bytes)
{
    if (errorWord() == 0 && n > 0)
        check(apf_w_abyts(bytes, n));
}

void apf_file::read_block(int n, void* buffer)
{
    if (readTarget(n, buffer))
        check(apf_r_abyts(buffer, n));
}

void apf_file::write_char_block(int n, const void* bytes)
{
    if (errorWord() == 0 && n > 0)
        check(apf_w_xbyts(bytes, n));
}

void apf_file::read_char_block(int n, void* buffer)
{
    if (readTarget(n, buffer))
        check(apf_r_xbyts(buffer, n));
}

void apf_file::read_text(int capacity, char* buffer)
{
    if (capacity <= 0)
        return;
    if (!buffer) {
        setError(kArcErrNullBuffer);
        return;
    }
    buffer[0] = '\0'; // terminated even when the read fails
    apf_r_chars(capacity, buffer);
}

void apf_file::write_bytes(int n, const void* bytes)
{
    if (n > 0)
        apf_w_byts(bytes, n);
}

void apf_file::read_doubles(int n, double* b)
{
    if (n > 0 && !b)
        setError(kArcErrNullBuffer);
    else if (n > 0)
        apf_r_r8s(b, n);
}

void apf_file::read_floats(int n, float* b)
{
    if (n > 0 && !b)
        setError(kArcErrNullBuffer);
    else if (n > 0)
        apf_r_r4s(b, n);
}

void apf_file::read_ints(int n, int* b)
{
    if (n > 0 && !b)
        setError(kArcErrNullBuffer);
    else if (n > 0)
        apf_r_i4s(b, n);
}

void apf_file::read_shorts(int n, short* b)
{
    if (n > 0 && !b)
        setError(kArcErrNullBuffer);
    else if (n > 0)
        apf_r_i2s(b, n);
}

void apf_file::read_bytes(int n, void* b)
{
    if (n > 0 && !b)
        setError(kArcErrNullBuffer);
    else if (n > 0)
        apf_r_byts(b, n);
}
