// Composite items shared by many records: the counted string, the reader
// allocation, the load scale and the small fixed groups of the dimension
// records.
#pragma once

#include "model/storage/archive_stream.h"

#include <cstddef>
#include <cstdint>
#include <string>

// Longest string a counted string holds (its length is a short).
inline constexpr std::size_t kArcMaxString = 32767;

// A short L (the characters up to the first zero), then the L characters. A
// string longer than 32767 characters is refused with 0x10032 and nothing
// is written.
yr_save_load& gkstreamWriteString(yr_save_load& stream, const std::string& text);
// A short L; L <= 0 gives the empty string; else L characters, cut at the
// first zero among them.
yr_save_load& gkstreamReadString(yr_save_load& stream, std::string& text);

// A block from the C heap for a reader. It never returns null: a refused
// allocation leaves the reader through archiveReadGuarded, whose read ends
// with 0x10029.
void* gkstreamAlloc(std::size_t size);
// 1 for null (nothing done), else frees the block and gives 0.
int gkstreamFree(void* block);
// The stream's error word.
int gkstreamErrorWord(yr_save_load& stream);
// Tests: allocations above limit bytes are refused (0: no limit).
void gkstreamAllocLimit(std::size_t limit);

namespace archiveDetail {
struct AllocRefused {};
}

// Runs a reader; a refused gkstreamAlloc inside it ends the read with
// 0x10029 on the stream. Returns the stream's error word.
template <class Reader>
int archiveReadGuarded(yr_save_load& stream, Reader&& reader)
{
    try {
        reader();
    } catch (const archiveDetail::AllocRefused&) {
        stream.setError(kArcErrNoMemory);
    }
    return stream.errorWord();
}

// A length read from the stream scaled by its load context, when there is
// one and its scale differs from 1 by at least the point tolerance.
double archiveLoadScaled(const yr_save_load& stream, double value);

// The layout-configuration reader's flag and format version, which record
// readers prefer to the work-area header's while it runs.
int layoutReadActive();
short layoutReadVersion();
void layoutReadSet(int active, short version);

// ---- item groups of the dimension records ------------------------------------------------
struct SnapGeom {
    char kind = 0;        // 2, 3, 4 carry further floats
    float base[3] = {};
    float extra[9] = {};  // 2: 6; 3: 3, 3, 1, 1, 1; 4: 3, 3
};
struct SnapPairs {
    std::uint32_t word = 0;  // low three bits: the number of pairs
    float values[14] = {};
};
struct GroupI { int i = 0; };
struct GroupIF { int i = 0; float f = 0; };
struct GroupIF2 { int i = 0; float f[2] = {}; };
struct GroupIFIFI { int i1 = 0; float f1 = 0; int i2 = 0; float f2 = 0; int i3 = 0; };
struct GroupIFI { int i1 = 0; float f = 0; int i2 = 0; };
struct GroupIFFI { int i1 = 0; float f1 = 0; float f2 = 0; int i2 = 0; };

yr_save_load& gkstreamWriteSnapGeom(yr_save_load& s, const SnapGeom& g);
yr_save_load& gkstreamReadSnapGeom(yr_save_load& s, SnapGeom& g);
yr_save_load& gkstreamWriteSnapPairs(yr_save_load& s, const SnapPairs& g);
// A count of 7 is consumed (14 floats) and comes back empty.
yr_save_load& gkstreamReadSnapPairs(yr_save_load& s, SnapPairs& g);
yr_save_load& gkstreamWriteI(yr_save_load& s, const GroupI& g);
yr_save_load& gkstreamReadI(yr_save_load& s, GroupI& g);
yr_save_load& gkstreamWriteIF(yr_save_load& s, const GroupIF& g);
yr_save_load& gkstreamReadIF(yr_save_load& s, GroupIF& g);
yr_save_load& gkstreamWriteIF2(yr_save_load& s, const GroupIF2& g);
yr_save_load& gkstreamReadIF2(yr_save_load& s, GroupIF2& g);
yr_save_load& gkstreamWriteIFIFI(yr_save_load& s, const GroupIFIFI& g);
yr_save_load& gkstreamReadIFIFI(yr_save_load& s, GroupIFIFI& g);
yr_save_load& gkstreamWriteIFI(yr_save_load& s, const GroupIFI& g);
yr_save_load& gkstreamReadIFI(yr_save_load& s, GroupIFI& g);
yr_save_load& gkstreamWriteIFFI(yr_save_load& s, const GroupIFFI& g);
yr_save_load& gkstreamReadIFFI(yr_save_load& s, GroupIFFI& g);

// Two 16-bit values as two shorts.
yr_save_load& gkstreamWriteShortPair(yr_save_load& s, std::uint16_t a, std::uint16_t b);
// Hands the stream to a table that writes itself.
template <class Table>
yr_save_load& gkstreamWriteVarTable(yr_save_load& s, const Table& table)
{
    table.write(s);
    return s;
}
