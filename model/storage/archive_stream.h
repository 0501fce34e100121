// The application's archive stream: the concrete base behind the kernel's
// abstract gkstream, in three forms (text, memory, archive file). Every
// record of the core is written once as a sequence of these operations and
// means the same in each form; a form only decides how an item looks.
#pragma once

#include "kernel/base/gkstream.h"

#include <cstdint>

// Error words the streams set themselves (and a few shared with readers).
enum : int {
    kArcErrUnavailable = 1,          // operation not offered by this form
    kArcErrBaselibFirst = 0x10021,   // baselib 101 .. 110, 32601, 32602
    kArcErrNoHandle = 0x10023,       // opened without error but no handle
    kArcErrPastEnd = 0x10028,        // a read or write would pass the end
    kArcErrNoMemory = 0x10029,       // a reader's allocation was refused
    kArcErrNullBuffer = 0x1002D,     // read of items into a null buffer
    kArcErrBadCode = 0x1002E,        // missing marker or end code
    kArcErrVersion = 0x10030,        // format version too new
    kArcErrWrite = 0x10032,          // an item could not be written
    kArcErrRead = 0x10033,           // an item could not be read
    kArcErrUnreadable = 0x1003D,     // archive unreadable from its first section
};

// The object marker of the control call, and the section end codes.
inline constexpr int kArcObjectMarker = 43;
inline constexpr int kArcSectionEnd = 254;
inline constexpr int kArcArchiveEnd = 255;

// Kind and scale of a unit conversion while loading.
struct LoadContext {
    std::int32_t kind = 0;
    double scale = 1.0;

    void reset()
    {
        kind = 0;
        scale = 1.0;
    }
    // Kind 0 forces scale 1; a negative scale with a conversion is refused
    // (1, nothing changed).
    int set(int newKind, double newScale);
    // Resets first, then applies set: a refused pair leaves kind 0, scale 1.
    int resetAndSet(int newKind, double newScale);
};

class yr_save_load : public gkstream {
public:
    yr_save_load() = default;
    yr_save_load(const yr_save_load&) = delete;
    yr_save_load& operator=(const yr_save_load&) = delete;
    ~yr_save_load() override;

    int errorWord() const { return error_; }
    // Stores code when the stream is still good: the first error stays.
    void setError(int code)
    {
        if (error_ == 0)
            error_ = code;
    }
    void clearError() { error_ = 0; }
    int pendingCount() const { return pending_; }
    // The pending count for the next character or array transfer.
    yr_save_load& setType(int count)
    {
        pending_ = count;
        return *this;
    }

    const LoadContext* loadContext() const { return context_; }
    void setLoadContext(const LoadContext* context);

    // ---- the kernel's operations ------------------------------------------------------
    int good() override { return error_ == 0; }
    int atEnd() override { return 0; }
    // Control call: the mode is the pointer's value; a and b point to the
    // status and the position ints.
    gkstream& do_something(void* mode, void* a, void* b) override;

    void put(long double v) override { put(double(v)); }
    void put(unsigned short v) override { put(short(v)); }
    void put(unsigned long v) override;
    void put(long v) override;
    void put(unsigned int v) override { put(int(v)); }
    void put(const void* v) override;
    void put(const signed char* v) override { put(reinterpret_cast<const char*>(v)); }
    void put(const unsigned char* v) override { put(reinterpret_cast<const char*>(v)); }
    void put(const char* v) override;
    void put(signed char v) override { put(char(v)); }
    void put(unsigned char v) override { put(char(v)); }
    void put(char v) override { write_bytes(1, &v); }

    void get(long double& v) override;
    void get(unsigned short& v) override;
    void get(unsigned long& v) override;
    void get(long& v) override;
    void get(unsigned int& v) override;
    void get(void* v) override { read_bytes(1, v); }
    void get(signed char* v) override { get(reinterpret_cast<char*>(v)); }
    void get(unsigned char* v) override { get(reinterpret_cast<char*>(v)); }
    void get(char* v) override;
    void get(signed char& v) override;
    void get(unsigned char& v) override;

    // Each form: double, float, short, int, char.
    using gkstream::get;
    using gkstream::put;

    // ---- the core's operations --------------------------------------------------------
    virtual void write_code(int code) = 0;
    virtual void read_code(unsigned int& code) = 0;
    virtual void seek_code(int code1, int code2, int& found);
    virtual int set_pos(int position);
    virtual int get_pos();
    virtual void write_section(int code) { write_code(code); }
    virtual void write_code_ptr(int) {}
    virtual void read_code_ptr(int) {}
    virtual void write_block(int n, const void* bytes) = 0;
    virtual void read_block(int n, void* buffer) = 0;
    virtual void write_char_block(int n, const void* bytes) { write_block(n, bytes); }
    virtual void read_char_block(int n, void* buffer) { read_block(n, buffer); }
    virtual void write_text(const char* text) = 0;
    virtual void read_text(int capacity, char* buffer) = 0;
    virtual void write_doubles(int n, const double* values) = 0;
    virtual void write_floats(int n, const float* values) = 0;
    virtual void write_ints(int n, const int* values) = 0;
    virtual void write_shorts(int n, const short* values) = 0;
    virtual void write_bytes(int n, const void* bytes) = 0;
    void write_ushorts_n(const unsigned short* v) { write_shorts_n(reinterpret_cast<const short*>(v)); }
    void write_uints_n(const unsigned int* v) { write_ints_n(reinterpret_cast<const int*>(v)); }
    void write_doubles_n(const double* v) { write_doubles(pending_, v); }
    void write_floats_n(const float* v) { write_floats(pending_, v); }
    void write_shorts_n(const short* v) { write_shorts(pending_, v); }
    void write_ints_n(const int* v) { write_ints(pending_, v); }
    void write_ucode(int code) { write_code(code); }
    virtual void read_doubles(int n, double* buffer) = 0;
    virtual void read_floats(int n, float* buffer) = 0;
    virtual void read_ints(int n, int* buffer) = 0;
    virtual void read_shorts(int n, short* buffer) = 0;
    virtual void read_bytes(int n, void* buffer) = 0;
    void read_ushorts_n(unsigned short* b) { read_shorts_n(reinterpret_cast<short*>(b)); }
    void read_uints_n(unsigned int* b) { read_ints_n(reinterpret_cast<int*>(b)); }
    void read_doubles_n(double* b);
    void read_floats_n(float* b);
    void read_shorts_n(short* b);
    void read_ints_n(int* b);
    unsigned int read_code_value()
    {
        unsigned int code = 0;
        read_code(code);
        return code;
    }

protected:
    // For a read into buffer of the pending count: false (and 0x1002D) when
    // the buffer is null but items are asked for.
    bool pendingBufferOk(const void* buffer);
    // Whether a read of n items into buffer should run: false while in
    // error or for no items; a null buffer for items sets 0x1002D.
    bool readTarget(int n, const void* buffer)
    {
        if (error_ != 0 || n <= 0)
            return false;
        if (!buffer) {
            error_ = kArcErrNullBuffer;
            return false;
        }
        return true;
    }

private:
    int error_ = 0;
    int pending_ = 0;
    LoadContext* context_ = nullptr;
};

// The pending count of a stream (the kernel's setType): stores count into an
// archive stream and returns the stream; other streams keep no count.
gkstream& gkstreamSetType(gkstream& stream, int count);
