#include "xchglib/gkd.h"

#include "kernel/base/gk_init.h"
#include "kernel/base/loader.h"
#include "kernel/base/saver.h"
#include "kernel/base/what.h"

#include <cerrno>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>
#include <type_traits>

// ---- GkdStream ------------------------------------------------------------------------

GkdStream::~GkdStream()
{
    if (writing())
        close();
}

bool GkdStream::openRead(const char* path)
{
    if (!path)
        return false;
    std::ifstream f(path, std::ios::binary);
    if (!f)
        return false;
    std::ostringstream all;
    all << f.rdbuf();
    openText(all.str());
    return true;
}

void GkdStream::openText(std::string text)
{
    in_ = std::move(text);
    pos_ = 0;
    mode_ = 1;
    good_ = 1;
}

bool GkdStream::openWrite(const char* path)
{
    if (!path)
        return false;
    std::ofstream f(path, std::ios::out | std::ios::trunc);
    if (!f)
        return false;
    path_ = path;
    out_.clear();
    lineLength_ = 0;
    mode_ = 2;
    good_ = 1;
    return true;
}

bool GkdStream::close()
{
    if (!writing())
        return mode_ != 0;
    mode_ = 0;
    std::ofstream f(path_, std::ios::out | std::ios::trunc);
    f << out_;
    f.flush();
    return bool(f);
}

void GkdStream::token(char kind, const std::string& value)
{
    if (!writing() || !good_) {
        good_ = 0;
        return;
    }
    const std::size_t length = 1 + value.size();
    if (lineLength_ > 0) {
        if (wrap_ > 0 && lineLength_ + 1 + length > std::size_t(wrap_)) {
            out_ += '\n';
            lineLength_ = 0;
        } else {
            out_ += ' ';
            ++lineLength_;
        }
    }
    out_ += kind;
    out_ += value;
    lineLength_ += length;
}

void GkdStream::putWord(const char* word)
{
    token(':', word);
}

void GkdStream::skipBlanks()
{
    while (pos_ < in_.size() && (in_[pos_] == ' ' || in_[pos_] == '\n' || in_[pos_] == '\r' || in_[pos_] == '\t'))
        ++pos_;
}

bool GkdStream::next(char kind, std::string& value)
{
    if (!reading() || !good_) {
        good_ = 0;
        return false;
    }
    skipBlanks();
    if (pos_ >= in_.size() || in_[pos_] != kind) {
        good_ = 0;
        return false;
    }
    const std::size_t start = ++pos_;
    while (pos_ < in_.size() && in_[pos_] != ' ' && in_[pos_] != '\n' && in_[pos_] != '\r' && in_[pos_] != '\t')
        ++pos_;
    value.assign(in_, start, pos_ - start);
    return true;
}

bool GkdStream::expectWord(const char* word)
{
    std::string w;
    if (!next(':', w) || w != word) {
        good_ = 0;
        return false;
    }
    return true;
}

bool GkdStream::peekWord(const char* word)
{
    if (!reading())
        return false;
    skipBlanks();
    const std::size_t n = std::strlen(word);
    return in_.compare(pos_, 1, ":") == 0 && in_.compare(pos_ + 1, n, word) == 0 &&
           (pos_ + 1 + n == in_.size() || in_[pos_ + 1 + n] == ' ' || in_[pos_ + 1 + n] == '\n' ||
            in_[pos_ + 1 + n] == '\r');
}

// A text is its byte length, a colon and the bytes: "s12:COL= 3 LEV=".
void GkdStream::putText(const std::string& text)
{
    token('s', std::to_string(text.size()) + ":" + text);
}

bool GkdStream::getText(std::string& text)
{
    if (!reading() || !good_)
        return false;
    skipBlanks();
    if (pos_ >= in_.size() || in_[pos_] != 's') {
        good_ = 0;
        return false;
    }
    ++pos_;
    std::size_t length = 0, digits = 0;
    while (pos_ < in_.size() && in_[pos_] >= '0' && in_[pos_] <= '9' && digits < 8) {
        length = length * 10 + std::size_t(in_[pos_] - '0');
        ++pos_;
        ++digits;
    }
    if (digits == 0 || pos_ >= in_.size() || in_[pos_] != ':' || length > kGkdMaxText ||
        length > in_.size() - pos_ - 1) {
        good_ = 0;
        return false;
    }
    text.assign(in_, pos_ + 1, length);
    pos_ += 1 + length;
    return true;
}

int GkdStream::atEnd()
{
    if (!reading())
        return 1;
    skipBlanks();
    return pos_ >= in_.size();
}

template <class T>
void GkdStream::getInteger(char kind, T& v, long long lo, long long hi)
{
    std::string s;
    if (!next(kind, s))
        return;
    errno = 0;
    char* end = nullptr;
    const long long x = std::strtoll(s.c_str(), &end, 10);
    if (s.empty() || *end || errno || x < lo || x > hi) {
        good_ = 0;
        return;
    }
    // The value's bits in the reader's width, as a binary stream gives them.
    v = static_cast<T>(static_cast<std::make_unsigned_t<T>>(static_cast<unsigned long long>(x)));
}

namespace {
std::string real(double v, int digits)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*g", digits, v);
    return buf;
}

bool parseReal(const std::string& s, double& out)
{
    if (s.empty())
        return false;
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return *end == 0;
}
} // namespace

void GkdStream::put(long double v)
{
    token('d', real(double(v), 17));
}
void GkdStream::put(double v)
{
    token('d', real(v, 17));
}
void GkdStream::put(float v)
{
    token('d', real(v, 9));
}
void GkdStream::put(unsigned short v)
{
    token('i', std::to_string(v));
}
void GkdStream::put(short v)
{
    token('i', std::to_string(v));
}
void GkdStream::put(unsigned long v)
{
    token('i', std::to_string(std::uint32_t(v)));
}
void GkdStream::put(long v)
{
    token('i', std::to_string(std::int32_t(v)));
}
void GkdStream::put(unsigned int v)
{
    token('i', std::to_string(v));
}
void GkdStream::put(int v)
{
    token('i', std::to_string(v));
}
void GkdStream::put(const void*)
{
    good_ = 0; // an address is never stored
}
void GkdStream::put(const signed char* v)
{
    put(reinterpret_cast<const char*>(v));
}
void GkdStream::put(const unsigned char* v)
{
    put(reinterpret_cast<const char*>(v));
}
void GkdStream::put(const char* v)
{
    if (!v) {
        good_ = 0;
        return;
    }
    putText(v);
}
void GkdStream::put(signed char v)
{
    token('i', std::to_string(int(v)));
}
void GkdStream::put(unsigned char v)
{
    token('i', std::to_string(int(v)));
}
void GkdStream::put(char v)
{
    token('i', std::to_string(int(static_cast<unsigned char>(v))));
}

void GkdStream::get(long double& v)
{
    double d = 0;
    std::string s;
    if (next('d', s) && parseReal(s, d))
        v = d;
    else
        good_ = 0;
}
void GkdStream::get(double& v)
{
    std::string s;
    double d = 0;
    if (next('d', s) && parseReal(s, d))
        v = d;
    else
        good_ = 0;
}
void GkdStream::get(float& v)
{
    std::string s;
    double d = 0;
    if (next('d', s) && parseReal(s, d) && (!std::isfinite(d) || std::fabs(d) <= std::numeric_limits<float>::max()))
        v = float(d);
    else
        good_ = 0;
}
void GkdStream::get(unsigned short& v)
{
    getInteger('i', v, -32768, 65535);
}
void GkdStream::get(short& v)
{
    getInteger('i', v, -32768, 65535);
}
void GkdStream::get(unsigned long& v)
{
    getInteger('i', v, INT32_MIN, 4294967295LL);
}
void GkdStream::get(long& v)
{
    getInteger('i', v, INT32_MIN, 4294967295LL);
}
void GkdStream::get(unsigned int& v)
{
    getInteger('i', v, INT32_MIN, 4294967295LL);
}
void GkdStream::get(int& v)
{
    getInteger('i', v, INT32_MIN, 4294967295LL);
}
// Texts of unknown room are never read into.
void GkdStream::get(void*)
{
    good_ = 0;
}
void GkdStream::get(signed char*)
{
    good_ = 0;
}
void GkdStream::get(unsigned char*)
{
    good_ = 0;
}
void GkdStream::get(char*)
{
    good_ = 0;
}
void GkdStream::get(signed char& v)
{
    getInteger('i', v, -128, 255);
}
void GkdStream::get(unsigned char& v)
{
    getInteger('i', v, -128, 255);
}
void GkdStream::get(char& v)
{
    int x = 0;
    getInteger('i', x, -128, 255);
    if (good_)
        v = static_cast<char>(x);
}

// ---- StepTableGkd ---------------------------------------------------------------------

GkdStatus StepTableGkd::save(GkdStream& stream, const PList<const Zoda*>& objects, PList<YrString*>* texts,
                             int version, int withTexts, int wrap)
{
    if (!stream.writing())
        return gkdNotOpen;
    gkInit();
    stream.setWrap(wrap);
    stream.putWord("GKD");
    stream.put(version);
    stream.put(objects.length());
    for (int i = 0; i < objects.length(); ++i) {
        const auto* what = dynamic_cast<const What*>(objects[i]);
        if (!what)
            return gkdBadObject;
        stream.putWord("OBJ");
        const YrString* text = withTexts && texts && i < texts->length() ? (*texts)[i] : nullptr;
        stream.put(text ? 1 : 0);
        if (text)
            stream.putText(std::string(text->begin(), text->end()));
        Saver saver(&stream);
        saver.startSave();
        if (what->store(&saver, 1) != stOk || saver.endSave() != stOk || !stream.good())
            return gkdBadObject;
    }
    stream.putWord("END");
    return stream.good() ? gkdOk : gkdWriteFailed;
}

GkdStatus StepTableGkd::load(GkdStream& stream, PList<Zoda*>& objects, PList<YrString*>* texts)
{
    if (!stream.reading())
        return gkdNotOpen;
    gkInit(); // the object readers are registered at start-up
    int version = 0, count = 0;
    if (!stream.expectWord("GKD"))
        return gkdBadFormat;
    stream.get(version);
    stream.get(count);
    if (!stream.good() || count < 0 || count > kGkdMaxObjects)
        return gkdBadFormat;
    std::vector<What*> read;
    std::vector<YrString*> readTexts;
    auto dropAll = [&](GkdStatus st) {
        for (What* w : read)
            What::deleteObj(w);
        for (YrString* t : readTexts)
            delete t;
        return st;
    };
    for (int i = 0; i < count; ++i) {
        int hasText = 0;
        if (!stream.expectWord("OBJ"))
            return dropAll(gkdBadFormat);
        stream.get(hasText);
        std::string text;
        if (!stream.good() || (hasText != 0 && hasText != 1) || (hasText && !stream.getText(text)))
            return dropAll(gkdBadFormat);
        Status st = stOk;
        LoaderP loader(&stream, st);
        What* w = nullptr;
        if (loader.startLoad() == stOk) {
            w = readObject(loader.LoaderPtr(), st);
            if (w)
                What::initObj(w);
            if (loader.endLoad() != stOk)
                st = st == stOk ? stReadError : st;
        } else {
            st = stReadError;
        }
        if (w && (st != stOk || !stream.good() || !w->invariant() || (checkLoops_ && !w->deep_invariant()))) {
            What::deleteObj(w);
            w = nullptr;
        }
        if (!w)
            return dropAll(gkdBadObject);
        read.push_back(w);
        readTexts.push_back(hasText ? new YrString(text.begin(), text.end()) : nullptr);
    }
    if (!stream.expectWord("END") || !stream.atEnd())
        return dropAll(gkdBadFormat);
    // The list owners take the objects; the holder use of the reader goes.
    for (std::size_t i = 0; i < read.size(); ++i) {
        read[i]->removeUse();
        objects.append(read[i]);
        if (texts)
            texts->append(readTexts[i]);
        else
            delete readTexts[i];
    }
    return gkdOk;
}
