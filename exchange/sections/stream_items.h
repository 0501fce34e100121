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

} // namespace wa_items
