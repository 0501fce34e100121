// Reading helpers the section readers share: counted arrays read in chunks
// (a count beyond what the stream holds ends in the stream's read error,
// never in an allocation of that size) and names of a fixed capacity.
#pragma once

#include "model/storage/archive_stream.h"

#include <algorithm>
#include <string>
#include <vector>

namespace wa_items {

inline constexpr int kNameCapacity = 256;

// The next record code: read in place, or, after a record the reader
// cannot follow (seek set, then cleared), the next code found by seeking.
inline unsigned nextCode(yr_save_load& s, bool& seek)
{
    unsigned code = 0;
    if (seek) {
        int found = 0;
        s.seek_code(0, 0, found);
        code = unsigned(found);
        seek = false;
    } else {
        s.read_code(code);
    }
    return code;
}

// False for a negative count or a stream error.
template <class T, class F> bool readCounted(yr_save_load& s, long long n, std::vector<T>& out, F readChunk)
{
    out.clear();
    if (n < 0)
        return false;
    constexpr long long kChunk = 4096;
    for (long long done = 0; done < n && s.errorWord() == 0;) {
        const long long k = std::min(kChunk, n - done);
        out.resize(size_t(done + k));
        readChunk(int(k), out.data() + done);
        done += k;
    }
    return s.errorWord() == 0;
}

inline bool readInts(yr_save_load& s, long long n, std::vector<int>& out)
{
    return readCounted(s, n, out, [&](int k, int* p) { s.read_ints(k, p); });
}
inline bool readShorts(yr_save_load& s, long long n, std::vector<short>& out)
{
    return readCounted(s, n, out, [&](int k, short* p) { s.read_shorts(k, p); });
}
inline bool readFloats(yr_save_load& s, long long n, std::vector<float>& out)
{
    return readCounted(s, n, out, [&](int k, float* p) { s.read_floats(k, p); });
}
inline bool readDoubles(yr_save_load& s, long long n, std::vector<double>& out)
{
    return readCounted(s, n, out, [&](int k, double* p) { s.read_doubles(k, p); });
}

inline std::string readName(yr_save_load& s)
{
    char name[kNameCapacity] = {};
    s.read_text(kNameCapacity, name);
    name[kNameCapacity - 1] = 0;
    return name;
}

// A text of a 16-bit length and that many bytes; false for a negative
// length or a stream error.
inline bool readShortText(yr_save_load& s, std::string& out)
{
    short n = 0;
    s >> n;
    if (s.errorWord() || n < 0)
        return false;
    std::vector<char> text(static_cast<size_t>(n), 0);
    if (n > 0)
        s.read_bytes(n, text.data());
    out.assign(text.begin(), text.end());
    return s.errorWord() == 0;
}

// The same written; longer texts are cut to what the length can say.
inline void writeShortText(yr_save_load& s, const std::string& text)
{
    const short n = short(std::min<size_t>(text.size(), 0x7FFF));
    s << n;
    if (n > 0)
        s.write_bytes(n, text.data());
}

// The end code of a section: the stream's error word, 0x1002E for another
// code, else 0.
inline int readEndCode(yr_save_load& s)
{
    unsigned code = 0;
    s.read_code(code);
    if (s.errorWord())
        return s.errorWord();
    return code == unsigned(kArcSectionEnd) ? 0 : kArcErrBadCode;
}

} // namespace wa_items
