// The geometry stream: GkdStream, a text form of the kernel's typed stream
// over a file, and StepTableGkd, which writes and reads a list of kernel
// objects with one attribute text beside each (format in README.md).
#pragma once

#include "core/containers/plist.h"
#include "kernel/base/gkstream.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

class Zoda;

// The allocator of the attribute texts handed across the exchange interface.
template <class T>
struct YrAlloc {
    using value_type = T;
    YrAlloc() = default;
    template <class U>
    YrAlloc(const YrAlloc<U>&) noexcept
    {
    }
    T* allocate(std::size_t n) { return std::allocator<T>().allocate(n); }
    void deallocate(T* p, std::size_t n) noexcept { std::allocator<T>().deallocate(p, n); }
    template <class U>
    bool operator==(const YrAlloc<U>&) const noexcept
    {
        return true;
    }
};
using YrAllocChar = YrAlloc<char>;
using YrString = std::basic_string<char, std::char_traits<char>, YrAllocChar>;

// 0 success; the failures of the stream and of the table.
enum GkdStatus : int {
    gkdOk = 0,
    gkdNotOpen = 1,     // the stream is not open in the needed direction
    gkdBadFormat = 2,   // the text is not a geometry stream or is damaged
    gkdBadObject = 3,   // an object record could not be read or written
    gkdWriteFailed = 4, // the file could not be written
};

class GkdStream : public gkstream {
public:
    GkdStream() = default;
    ~GkdStream() override;
    GkdStream(const GkdStream&) = delete;
    GkdStream& operator=(const GkdStream&) = delete;

    // Reads the whole file (binary); false when it cannot be opened.
    bool openRead(const char* path);
    // A stream over text in memory (the fuzz target and tests).
    void openText(std::string text);
    // Writes go to the file when the stream is closed; false when the file
    // cannot be created.
    bool openWrite(const char* path);
    // Writes what was put (write mode); false when the file cannot be written.
    bool close();
    bool reading() const { return mode_ == 1; }
    bool writing() const { return mode_ == 2; }
    // Inserts a line break where a line would pass this width (0: never).
    void setWrap(int width) { wrap_ = width; }
    // The text written so far.
    const std::string& text() const { return out_; }

    // Words of the table layer.
    void putWord(const char* word);
    bool expectWord(const char* word);
    bool peekWord(const char* word);
    void putText(const std::string& text);
    bool getText(std::string& text);
    void fail() { good_ = 0; }

    int good() override { return good_; }
    int atEnd() override;
    void put(long double v) override;
    void put(double v) override;
    void put(float v) override;
    void put(unsigned short v) override;
    void put(short v) override;
    void put(unsigned long v) override;
    void put(long v) override;
    void put(unsigned int v) override;
    void put(int v) override;
    void put(const void* v) override;
    void put(const signed char* v) override;
    void put(const unsigned char* v) override;
    void put(const char* v) override;
    void put(signed char v) override;
    void put(unsigned char v) override;
    void put(char v) override;
    void get(long double& v) override;
    void get(double& v) override;
    void get(float& v) override;
    void get(unsigned short& v) override;
    void get(short& v) override;
    void get(unsigned long& v) override;
    void get(long& v) override;
    void get(unsigned int& v) override;
    void get(int& v) override;
    void get(void* v) override;
    void get(signed char* v) override;
    void get(unsigned char* v) override;
    void get(char* v) override;
    void get(signed char& v) override;
    void get(unsigned char& v) override;
    void get(char& v) override;

private:
    void token(char kind, const std::string& value);
    bool next(char kind, std::string& value);
    template <class T>
    void getInteger(char kind, T& v, long long lo, long long hi);
    void skipBlanks();

    int mode_ = 0; // 1 read, 2 write
    int good_ = 1;
    int wrap_ = 0;
    std::size_t lineLength_ = 0;
    std::string path_;
    std::string in_;
    std::size_t pos_ = 0;
    std::string out_;
};

class StepTableGkd {
public:
    void setCheckLoops(int check) { checkLoops_ = check; }
    void setConvToNurbsTol(double tol) { tol_ = tol; }
    // Reads every object with its text; on any failure the lists are left as
    // they were and the status tells why.
    GkdStatus load(GkdStream& stream, PList<Zoda*>& objects, PList<YrString*>* texts);
    // Writes the objects (with texts[i] beside object i when given). version
    // is written in the header; withTexts 0 leaves the texts out; wrap is
    // the line width (0 none).
    GkdStatus save(GkdStream& stream, const PList<const Zoda*>& objects, PList<YrString*>* texts, int version,
                   int withTexts, int wrap);

private:
    int checkLoops_ = 0;
    double tol_ = 0.001;
};

// Largest counts a stream may announce.
inline constexpr int kGkdMaxObjects = 1000000;
inline constexpr std::size_t kGkdMaxText = 1 << 20;
