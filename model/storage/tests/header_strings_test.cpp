#include "model/seams/storage_neighbours.h"
#include "model/storage/apf_file.h"
#include "model/storage/archive_strings.h"
#include "model/storage/bin_area.h"
#include "model/storage/warea_header.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

WareaHeader sampleHeader(short version)
{
    WareaHeader h;
    h.kind = 1;
    h.formatVersion = version;
    std::strcpy(h.name, "part.j5");
    std::strcpy(h.docId, "0123456789abcdef0123456789abcdef0123");
    h.revision = 17;
    h.internalError = 5;
    h.linkKind = 2;
    h.linkRevision = 9;
    std::strcpy(h.linkSource, "source");
    return h;
}

// Writes section 1 as a file of the given stamp and format version holds it.
void writeOldHeader(yr_save_load& s, short stamp, const WareaHeader& h, const char* magic = "YR_DRAW ")
{
    const int v = h.formatVersion;
    s.write_ucode(1);
    s << stamp;
    s.write_block(8, magic);
    if (stamp >= 901)
        s.write_char_block(261, h.name);
    else
        s.write_text(h.name);
    s << h.kind << h.formatVersion;
    if (v >= 900)
        s.write_char_block(37, h.docId);
    if (v > kWaLastFormatVersion)
        return;
    if (v >= 900)
        s << h.revision;
    if (v == 929 || v >= 937)
        s << h.internalError;
    if (v >= 1506)
        s << h.linkKind << h.linkRevision;
    if (v >= 1532)
        s.write_char_block(128, h.linkSource);
    s << char(0);
    s.write_code(kArcSectionEnd);
}

struct PinnedHeader {
    WareaHeader header;
    PinnedHeader() { wa_pin_current_header(&header); }
    ~PinnedHeader() { wa_pin_current_header(nullptr); }
};

// Writes through a measuring pass and a buffer, reads back into a pinned
// header; returns the section status.
template <class Writer>
int roundTrip(Writer writer, WareaHeader& out)
{
    bin_area measure;
    writer(measure);
    std::vector<unsigned char> buffer(std::size_t(measure.position()));
    {
        bin_area w(buffer.data(), buffer.size(), 1);
        writer(w);
    }
    bin_area r(buffer.data(), buffer.size(), 0);
    PinnedHeader pin;
    EXPECT_EQ(r.read_code_value(), 1u);
    const int status = wa_read_header_section(r);
    out = pin.header;
    return status;
}

} // namespace

TEST(WorkAreaHeader, StampsAndNameLength)
{
    WareaHeader out;
    const WareaHeader h = sampleHeader(900);
    EXPECT_EQ(roundTrip([&](yr_save_load& s) { writeOldHeader(s, 900, h); }, out), 0);
    EXPECT_STREQ(out.name, "part.j5");
    EXPECT_EQ(roundTrip([&](yr_save_load& s) { writeOldHeader(s, 902, h); }, out), 0);
    EXPECT_STREQ(out.name, "part.j5");

    WareaHeader longName = sampleHeader(1652);
    std::memset(longName.name, 'n', sizeof longName.name); // all 261 bytes
    PinnedHeader pin;
    pin.header = longName;
    std::vector<unsigned char> buffer(1024);
    {
        bin_area w(buffer.data(), buffer.size(), 1);
        EXPECT_EQ(wa_write_header_section(w), 0);
    }
    pin.header = WareaHeader{};
    bin_area r(buffer.data(), buffer.size(), 0);
    EXPECT_EQ(r.read_code_value(), 1u);
    EXPECT_EQ(wa_read_header_section(r), 0);
    EXPECT_EQ(std::strlen(pin.header.name), 260u);
    EXPECT_EQ(std::memcmp(pin.header.magic, "YR_MODEL", 8) == 0 || std::memcmp(pin.header.magic, "YR_DRAW ", 8) == 0,
              true);
    EXPECT_STREQ(pin.header.linkSource, "source");
    EXPECT_EQ(pin.header.revision, 17u);
}

TEST(WorkAreaHeader, FieldsByFormatVersion)
{
    struct Case {
        short version;
        bool docId;
        unsigned revision;
        unsigned internalError;
        int linkKind;
        bool linkSource;
    } cases[] = {
        {899, false, 0, 0, 0, false},  {900, true, 0, 0, 0, false},   {929, true, 17, 5, 0, false},
        {930, true, 17, 0, 0, false},  {937, true, 17, 5, 0, false},  {1505, true, 17, 5, 0, false},
        {1506, true, 17, 5, 2, false}, {1531, true, 17, 5, 2, false}, {1532, true, 17, 5, 2, true},
        {1652, true, 17, 5, 2, true},
    };
    for (const Case& c : cases) {
        WareaHeader out;
        const WareaHeader h = sampleHeader(c.version);
        ASSERT_EQ(roundTrip([&](yr_save_load& s) { writeOldHeader(s, 902, h); }, out), 0) << c.version;
        EXPECT_EQ(out.formatVersion, c.version);
        EXPECT_EQ(out.fileVersion, c.version);
        EXPECT_EQ(out.docId[0] != 0, c.docId) << c.version;
        EXPECT_EQ(out.revision, c.revision) << c.version;
        EXPECT_EQ(out.internalError, c.internalError) << c.version;
        EXPECT_EQ(out.linkKind, c.linkKind) << c.version;
        EXPECT_EQ(out.linkRevision, c.linkKind ? 9 : 0) << c.version;
        EXPECT_EQ(out.linkSource[0] != 0, c.linkSource) << c.version;
    }
}

TEST(WorkAreaHeader, RefusalsAndSeams)
{
    WareaHeader out;
    const WareaHeader newer = sampleHeader(1653);
    EXPECT_EQ(roundTrip([&](yr_save_load& s) { writeOldHeader(s, 902, newer); }, out), kArcErrVersion);
    const WareaHeader h = sampleHeader(1000);
    EXPECT_EQ(roundTrip([&](yr_save_load& s) { writeOldHeader(s, 902, h, "YR_BOGUS"); }, out), kArcErrUnreadable);
    // Another code where the end code belongs.
    EXPECT_EQ(roundTrip(
                  [&](yr_save_load& s) {
                      s.write_ucode(1);
                      wa_write_header(s, h);
                      s << char(0);
                      s.write_code(3);
                  },
                  out),
              kArcErrBadCode);
    // No current work area: 1 for both directions.
    std::vector<unsigned char> buffer(16);
    bin_area w(buffer.data(), buffer.size(), 1);
    EXPECT_EQ(wa_write_header_section(w), 1);
    bin_area r(buffer.data(), buffer.size(), 0);
    EXPECT_EQ(wa_read_header_section(r), 1);
}

TEST(WorkAreaHeader, FileHeaderByPath)
{
    const std::string path =
        (std::filesystem::temp_directory_path() / ("kv_hdr_" + std::to_string(::getpid()))).string();
    std::remove(path.c_str());
    {
        PinnedHeader pin;
        pin.header = sampleHeader(1652);
        apf_file w(path.c_str());
        EXPECT_EQ(wa_write_header_section(w), 0);
        w.write_code(kArcArchiveEnd);
    }
    WareaHeader out;
    EXPECT_EQ(wa_read_file_header(path.c_str(), out), 0);
    EXPECT_EQ(out.kind, 1);
    EXPECT_EQ(std::memcmp(out.magic, "YR_DRAW ", 8), 0);
    EXPECT_EQ(wa_read_file_header("/nonexistent/x", out), 1);
    std::remove(path.c_str());
}

TEST(ArchiveStrings, CountedStrings)
{
    std::vector<unsigned char> buffer(70000);
    {
        bin_area w(buffer.data(), buffer.size(), 1);
        gkstreamWriteString(w, "");
        EXPECT_EQ(w.position(), 2);
        gkstreamWriteString(w, std::string("ab\0cd", 5));
        gkstreamWriteString(w, "name");
        EXPECT_TRUE(w.good());
        gkstreamWriteString(w, std::string(32768, 'x'));
        EXPECT_EQ(w.errorWord(), kArcErrWrite);
    }
    bin_area r(buffer.data(), buffer.size(), 0);
    std::string a = "old", b, c;
    gkstreamReadString(r, a);
    gkstreamReadString(r, b);
    gkstreamReadString(r, c);
    EXPECT_EQ(a, "");
    EXPECT_EQ(b, "ab");
    EXPECT_EQ(c, "name");

    const short negative = -5;
    bin_area n(const_cast<short*>(&negative), sizeof negative, 0);
    std::string d = "keep?";
    gkstreamReadString(n, d);
    EXPECT_EQ(d, "");
    EXPECT_TRUE(n.good());

    EXPECT_EQ(gkstreamFree(nullptr), 1);
    EXPECT_EQ(gkstreamFree(gkstreamAlloc(8)), 0);
}

TEST(ArchiveStrings, RefusedAllocationEndsTheRead)
{
    std::vector<unsigned char> buffer(64);
    {
        bin_area w(buffer.data(), buffer.size(), 1);
        gkstreamWriteString(w, "a longer name");
        w << 5;
    }
    gkstreamAllocLimit(4);
    bin_area r(buffer.data(), buffer.size(), 0);
    std::string text;
    bool after = false;
    const int status = archiveReadGuarded(r, [&] {
        gkstreamReadString(r, text);
        after = true;
    });
    gkstreamAllocLimit(0);
    EXPECT_EQ(status, kArcErrNoMemory);
    EXPECT_FALSE(after);
    EXPECT_EQ(text, "");
}

TEST(ArchiveStrings, SnapGroupsAndScale)
{
    std::vector<unsigned char> buffer(256);
    SnapPairs seven;
    seven.word = 0x17;
    for (int i = 0; i < 14; ++i)
        seven.values[i] = float(i);
    SnapGeom geom;
    geom.kind = 3;
    geom.extra[8] = 4.5f;
    {
        bin_area w(buffer.data(), buffer.size(), 1);
        gkstreamWriteSnapPairs(w, seven);
        gkstreamWriteSnapGeom(w, geom);
        gkstreamWriteIFIFI(w, GroupIFIFI{1, 2, 3, 4, 5});
        EXPECT_EQ(w.position(), 4 + 56 + 1 + 12 + 36 + 20);
    }
    bin_area r(buffer.data(), buffer.size(), 0);
    SnapPairs pairs;
    gkstreamReadSnapPairs(r, pairs);
    EXPECT_EQ(pairs.word, 0x10u);
    EXPECT_EQ(r.position(), 60);
    SnapGeom g;
    gkstreamReadSnapGeom(r, g);
    EXPECT_EQ(g.kind, 3);
    EXPECT_EQ(g.extra[8], 4.5f);
    GroupIFIFI five;
    gkstreamReadIFIFI(r, five);
    EXPECT_EQ(five.i3, 5);

    LoadContext context;
    context.set(1, 25.4);
    r.setLoadContext(&context);
    EXPECT_DOUBLE_EQ(archiveLoadScaled(r, 2.0), 50.8);
    context.set(1, 1.0 + 1e-13);
    r.setLoadContext(&context);
    EXPECT_EQ(archiveLoadScaled(r, 2.0), 2.0);
}

TEST(WorkAreaHeader, DocumentIdentifierSection)
{
    std::vector<unsigned char> buffer(64);
    {
        bin_area w(buffer.data(), buffer.size(), 1);
        w.write_char_block(37, "abcdefabcdefabcdefabcdefabcdefabcdef");
        w.write_code(kArcSectionEnd);
        w.write_char_block(37, "abcdefabcdefabcdefabcdefabcdefabcdef");
    }
    PinnedHeader pin;
    bin_area r(buffer.data(), buffer.size(), 0);
    EXPECT_EQ(wa_read_docid_section(r), 0);
    EXPECT_STREQ(pin.header.docId, "abcdefabcdefabcdefabcdefabcdefabcdef");
    EXPECT_EQ(wa_read_docid_section(r), kArcErrPastEnd); // no end code: the buffer ends
}
