// Concrete kernel streams for tests:
// - RecordingStream: keeps a typed transcript of every write; reading takes
//   the values back in order and fails on a type mismatch.
// - BinaryStream: little-endian bytes with fixed widths (char 8, short 16,
//   int 32, long 32, float 32, double 64), as archives store them.
// - FailingStream: forwards to another stream and turns bad after a given
//   number of operations.
#pragma once

#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "kernel/base/gkstream.h"

namespace kt {

class RecordingStream : public gkstream {
public:
    struct Entry {
        std::string type;   // "char", "uchar", "schar", "short", "ushort", "int", "uint",
                            // "long", "ulong", "float", "double", "ldouble", "ctl"
        long double value;  // the value (the mode for "ctl")
    };

    int good() override { return good_; }
    int atEnd() override { return pos_ >= entries.size(); }
    gkstream& do_something(void* mode, void* a, void* b) override
    {
        if (reinterpret_cast<std::intptr_t>(mode) == 0) {
            entries.push_back({"ctl", 0});
        } else if (separators) {
            // Mode 1 with separator marks: go on while the mark is there.
            int* word = static_cast<int*>(a);
            if (pos_ < entries.size() && entries[pos_].type == "ctl") {
                ++pos_;
                *word = 0;
            } else {
                *word = 1;
            }
        }
        (void)b;
        return *this;
    }

    void put(long double v) override { add("ldouble", v); }
    void put(double v) override { add("double", v); }
    void put(float v) override { add("float", v); }
    void put(unsigned short v) override { add("ushort", v); }
    void put(short v) override { add("short", v); }
    void put(unsigned long v) override { add("ulong", v); }
    void put(long v) override { add("long", v); }
    void put(unsigned int v) override { add("uint", v); }
    void put(int v) override { add("int", v); }
    void put(const void*) override { good_ = 0; }
    void put(const signed char*) override { good_ = 0; }
    void put(const unsigned char*) override { good_ = 0; }
    void put(const char*) override { good_ = 0; }
    void put(signed char v) override { add("schar", v); }
    void put(unsigned char v) override { add("uchar", v); }
    void put(char v) override { add("char", v); }

    void get(long double& v) override { take("ldouble", v); }
    void get(double& v) override { take("double", v); }
    void get(float& v) override { take("float", v); }
    void get(unsigned short& v) override { take("ushort", v); }
    void get(short& v) override { take("short", v); }
    void get(unsigned long& v) override { take("ulong", v); }
    void get(long& v) override { take("long", v); }
    void get(unsigned int& v) override { take("uint", v); }
    void get(int& v) override { take("int", v); }
    void get(void*) override { good_ = 0; }
    void get(signed char*) override { good_ = 0; }
    void get(unsigned char*) override { good_ = 0; }
    void get(char*) override { good_ = 0; }
    void get(signed char& v) override { take("schar", v); }
    void get(unsigned char& v) override { take("uchar", v); }
    void get(char& v) override { take("char", v); }

    // Reading skips the writer's control marks unless separators is set.
    void rewind()
    {
        pos_ = 0;
        good_ = 1;
    }
    // "type:value" per entry, one line each.
    std::string transcript() const
    {
        std::ostringstream os;
        for (const Entry& e : entries) os << e.type << ":" << static_cast<double>(e.value) << "\n";
        return os.str();
    }

    std::vector<Entry> entries;
    bool separators = false;

private:
    void add(const char* type, long double v) { entries.push_back({type, v}); }
    template <class T>
    void take(const char* type, T& v)
    {
        if (!separators)
            while (pos_ < entries.size() && entries[pos_].type == "ctl") ++pos_;
        if (!good_ || pos_ >= entries.size() || entries[pos_].type != type) {
            good_ = 0;
            return;
        }
        v = static_cast<T>(entries[pos_++].value);
    }

    std::size_t pos_ = 0;
    int good_ = 1;
};

class BinaryStream : public gkstream {
public:
    int good() override { return good_; }
    int atEnd() override { return pos_ >= bytes.size(); }

    void put(long double v) override { putRaw(static_cast<double>(v)); }
    void put(double v) override { putRaw(v); }
    void put(float v) override { putRaw(v); }
    void put(unsigned short v) override { putRaw(static_cast<std::uint16_t>(v)); }
    void put(short v) override { putRaw(static_cast<std::int16_t>(v)); }
    void put(unsigned long v) override { putRaw(static_cast<std::uint32_t>(v)); }
    void put(long v) override { putRaw(static_cast<std::int32_t>(v)); }
    void put(unsigned int v) override { putRaw(static_cast<std::uint32_t>(v)); }
    void put(int v) override { putRaw(static_cast<std::int32_t>(v)); }
    void put(const void*) override { good_ = 0; }  // a pointer is never stored
    void put(const signed char* v) override { putString(reinterpret_cast<const char*>(v)); }
    void put(const unsigned char* v) override { putString(reinterpret_cast<const char*>(v)); }
    void put(const char* v) override { putString(v); }
    void put(signed char v) override { putRaw(static_cast<std::int8_t>(v)); }
    void put(unsigned char v) override { putRaw(static_cast<std::uint8_t>(v)); }
    void put(char v) override { putRaw(v); }

    void get(long double& v) override
    {
        double d = 0;
        getRaw(d);
        v = d;
    }
    void get(double& v) override { getRaw(v); }
    void get(float& v) override { getRaw(v); }
    void get(unsigned short& v) override { getAs<std::uint16_t>(v); }
    void get(short& v) override { getAs<std::int16_t>(v); }
    void get(unsigned long& v) override { getAs<std::uint32_t>(v); }
    void get(long& v) override { getAs<std::int32_t>(v); }
    void get(unsigned int& v) override { getAs<std::uint32_t>(v); }
    void get(int& v) override { getAs<std::int32_t>(v); }
    void get(void*) override { good_ = 0; }
    void get(signed char*) override { good_ = 0; }
    void get(unsigned char*) override { good_ = 0; }
    void get(char*) override { good_ = 0; }
    void get(signed char& v) override { getAs<std::int8_t>(v); }
    void get(unsigned char& v) override { getAs<std::uint8_t>(v); }
    void get(char& v) override { getRaw(v); }

    void rewind()
    {
        pos_ = 0;
        good_ = 1;
    }

    std::vector<unsigned char> bytes;

private:
    template <class T>
    void putRaw(T v)
    {
        unsigned char b[sizeof(T)];
        std::memcpy(b, &v, sizeof(T));  // the test hosts are little-endian
        bytes.insert(bytes.end(), b, b + sizeof(T));
    }
    void putString(const char* s)
    {
        if (!s) {
            good_ = 0;
            return;
        }
        bytes.insert(bytes.end(), s, s + std::strlen(s) + 1);
    }
    template <class T>
    void getRaw(T& v)
    {
        if (!good_ || pos_ + sizeof(T) > bytes.size()) {
            good_ = 0;
            return;
        }
        std::memcpy(&v, bytes.data() + pos_, sizeof(T));
        pos_ += sizeof(T);
    }
    template <class W, class T>
    void getAs(T& v)
    {
        W w{};
        getRaw(w);
        if (good_) v = static_cast<T>(w);
    }

    std::size_t pos_ = 0;
    int good_ = 1;
};

// Forwards to another stream and is bad from the (n+1)-th typed operation on.
class FailingStream : public gkstream {
public:
    FailingStream(gkstream& inner, int n) : in_(inner), left_(n) {}

    int good() override { return failed_ ? 0 : in_.good(); }
    int atEnd() override { return in_.atEnd(); }
    gkstream& do_something(void* m, void* a, void* b) override
    {
        in_.do_something(m, a, b);
        return *this;
    }

#define KT_FWD_PUT(T)                                                                                          \
    void put(T v) override                                                                                     \
    {                                                                                                          \
        if (step()) in_.put(v);                                                                                \
    }
#define KT_FWD_GET(T)                                                                                          \
    void get(T v) override                                                                                     \
    {                                                                                                          \
        if (step()) in_.get(v);                                                                                \
    }
    KT_FWD_PUT(long double)
    KT_FWD_PUT(double)
    KT_FWD_PUT(float)
    KT_FWD_PUT(unsigned short)
    KT_FWD_PUT(short)
    KT_FWD_PUT(unsigned long)
    KT_FWD_PUT(long)
    KT_FWD_PUT(unsigned int)
    KT_FWD_PUT(int)
    KT_FWD_PUT(const void*)
    KT_FWD_PUT(const signed char*)
    KT_FWD_PUT(const unsigned char*)
    KT_FWD_PUT(const char*)
    KT_FWD_PUT(signed char)
    KT_FWD_PUT(unsigned char)
    KT_FWD_PUT(char)
    KT_FWD_GET(long double&)
    KT_FWD_GET(double&)
    KT_FWD_GET(float&)
    KT_FWD_GET(unsigned short&)
    KT_FWD_GET(short&)
    KT_FWD_GET(unsigned long&)
    KT_FWD_GET(long&)
    KT_FWD_GET(unsigned int&)
    KT_FWD_GET(int&)
    KT_FWD_GET(void*)
    KT_FWD_GET(signed char*)
    KT_FWD_GET(unsigned char*)
    KT_FWD_GET(char*)
    KT_FWD_GET(signed char&)
    KT_FWD_GET(unsigned char&)
    KT_FWD_GET(char&)
#undef KT_FWD_PUT
#undef KT_FWD_GET

private:
    bool step()
    {
        if (failed_) return false;
        if (left_-- <= 0) {
            failed_ = true;
            return false;
        }
        return true;
    }

    gkstream& in_;
    int left_;
    bool failed_ = false;
};

}  // namespace kt
