// A gkstream kept in memory for tests: every value is stored with its type,
// so reading a value of another type (or past the end) makes the stream bad.
// failAfter limits the number of successful writes, to provoke write errors.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "kernel/base/gkstream.h"

namespace {

class TypedMemStream : public gkstream {
public:
    struct Item {
        char type;
        long double num;
        std::string text;
    };

    int good() override { return good_; }
    int atEnd() override { return pos_ >= items_.size(); }

    std::vector<Item> items_;
    size_t pos_ = 0;
    int good_ = 1;
    long failAfter = -1; // -1: never fail

    void rewind()
    {
        pos_ = 0;
        good_ = 1;
    }
    // Drops the last n items (a truncated record).
    void truncate(size_t n) { items_.resize(items_.size() > n ? items_.size() - n : 0); }

    void put(long double v) override { push('L', v); }
    void put(double v) override { push('d', v); }
    void put(float v) override { push('f', v); }
    void put(unsigned short v) override { push('H', v); }
    void put(short v) override { push('h', v); }
    void put(unsigned long v) override { push('M', static_cast<long double>(v)); }
    void put(long v) override { push('m', static_cast<long double>(v)); }
    void put(unsigned int v) override { push('U', v); }
    void put(int v) override { push('i', v); }
    void put(const void*) override { push('p', 0); }
    void put(const signed char* v) override { pushText('s', reinterpret_cast<const char*>(v)); }
    void put(const unsigned char* v) override { pushText('s', reinterpret_cast<const char*>(v)); }
    void put(const char* v) override { pushText('s', v); }
    void put(signed char v) override { push('c', v); }
    void put(unsigned char v) override { push('c', v); }
    void put(char v) override { push('c', v); }

    void get(long double& v) override { v = static_cast<long double>(pop('L')); }
    void get(double& v) override { v = static_cast<double>(pop('d')); }
    void get(float& v) override { v = static_cast<float>(pop('f')); }
    void get(unsigned short& v) override { v = static_cast<unsigned short>(pop('H')); }
    void get(short& v) override { v = static_cast<short>(pop('h')); }
    void get(unsigned long& v) override { v = static_cast<unsigned long>(pop('M')); }
    void get(long& v) override { v = static_cast<long>(pop('m')); }
    void get(unsigned int& v) override { v = static_cast<unsigned int>(pop('U')); }
    void get(int& v) override { v = static_cast<int>(pop('i')); }
    void get(void*) override { pop('p'); }
    void get(signed char* v) override { popText(reinterpret_cast<char*>(v)); }
    void get(unsigned char* v) override { popText(reinterpret_cast<char*>(v)); }
    void get(char* v) override { popText(v); }
    void get(signed char& v) override { v = static_cast<signed char>(pop('c')); }
    void get(unsigned char& v) override { v = static_cast<unsigned char>(pop('c')); }
    void get(char& v) override { v = static_cast<char>(pop('c')); }

private:
    bool allowWrite()
    {
        if (!good_)
            return false;
        if (failAfter == 0) {
            good_ = 0;
            return false;
        }
        if (failAfter > 0)
            --failAfter;
        return true;
    }
    void push(char t, long double v)
    {
        if (allowWrite())
            items_.push_back({t, v, {}});
    }
    void pushText(char t, const char* s)
    {
        if (allowWrite())
            items_.push_back({t, 0, s ? s : ""});
    }
    long double pop(char t)
    {
        if (!good_ || pos_ >= items_.size() || items_[pos_].type != t) {
            good_ = 0;
            return 0;
        }
        return items_[pos_++].num;
    }
    void popText(char* out)
    {
        if (!good_ || pos_ >= items_.size() || items_[pos_].type != 's') {
            good_ = 0;
            return;
        }
        std::strcpy(out, items_[pos_++].text.c_str());
    }
};

} // namespace
