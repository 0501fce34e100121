#include "model/storage/fuzz/archive_probe.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <set>
#include <vector>

namespace {

// A work-area-like archive: header section, a settings-like section of every
// item kind, the end code.
std::vector<std::uint8_t> sampleArchive(bool compressed)
{
    WareaHeader header;
    header.kind = 0;
    header.formatVersion = 1652;
    std::strcpy(header.name, "sample.j5");
    IStream* stream = nullptr;
    oleCreateMemoryStream(&stream);
    {
        apf_file s(stream);
        if (!compressed)
            apf_s_cmpr(0);
        wa_pin_current_header(&header);
        wa_write_header_section(s);
        wa_pin_current_header(nullptr);
        for (int k = 0; k < 3; ++k) {
            s.write_section(2 + k);
            s << short(k) << 1000 + k << 0.5f << 2.5 << 'c';
            s.write_text("text");
            s.write_block(8, "12345678");
            s.write_char_block(37, "0123456789abcdef0123456789abcdef0123");
            const int ints[4] = {1, 2, 3, 4};
            s.setType(4);
            s.write_ints_n(ints);
            gkstreamWriteString(s, "name");
            SnapPairs pairs;
            pairs.word = 2;
            gkstreamWriteSnapPairs(s, pairs);
            s.write_code(kArcSectionEnd);
        }
        s.write_code(kArcArchiveEnd);
    }
    STATSTG stat{};
    stream->Stat(&stat, STATFLAG_NONAME);
    std::vector<std::uint8_t> bytes(std::size_t(stat.cbSize.QuadPart));
    LARGE_INTEGER zero{0};
    stream->Seek(zero, STREAM_SEEK_SET, nullptr);
    ULONG read = 0;
    stream->Read(bytes.data(), ULONG(bytes.size()), &read);
    stream->Release();
    return bytes;
}

bool documented(int status)
{
    return status == 0 || (status >= 0x10021 && status <= 0x1002E) || status == kArcErrVersion ||
           status == kArcErrUnreadable || status == kArcErrWrite;
}

} // namespace

TEST(ArchiveRobustness, IntactArchivesReadToTheEnd)
{
    for (bool compressed : {true, false}) {
        const std::vector<std::uint8_t> bytes = sampleArchive(compressed);
        EXPECT_EQ(probeArchiveFile(bytes.data(), bytes.size()), 0) << compressed;
    }
}

TEST(ArchiveRobustness, TruncationsAndByteChangesGiveDocumentedStatuses)
{
    std::mt19937 random(12345);
    for (bool compressed : {true, false}) {
        const std::vector<std::uint8_t> bytes = sampleArchive(compressed);
        std::set<int> seen;
        for (std::size_t n = 0; n < bytes.size(); ++n) {
            const int status = probeArchiveFile(bytes.data(), n);
            EXPECT_TRUE(documented(status)) << "cut at " << n << ": " << status;
            EXPECT_NE(status, 0) << "cut at " << n;
            seen.insert(status);
        }
        for (int k = 0; k < 3000; ++k) {
            std::vector<std::uint8_t> changed = bytes;
            const int changes = 1 + int(random() % 4);
            for (int c = 0; c < changes; ++c)
                changed[random() % changed.size()] = std::uint8_t(random());
            const int status = probeArchiveFile(changed.data(), changed.size());
            EXPECT_TRUE(documented(status)) << "change " << k << ": " << status;
            seen.insert(status);
        }
        EXPECT_TRUE(seen.count(0x1002C)); // not an archive or a damaged header
        if (compressed) {
            EXPECT_TRUE(seen.count(0x1002B)); // damaged compressed body
        }
    }
}

TEST(ArchiveRobustness, HeaderBytesOfTheMemoryForm)
{
    std::vector<std::uint8_t> buffer(512);
    WareaHeader header;
    header.formatVersion = 1600;
    {
        bin_area w(buffer.data(), buffer.size(), 1);
        wa_pin_current_header(&header);
        wa_write_header_section(w);
        wa_pin_current_header(nullptr);
        buffer.resize(std::size_t(w.position()));
    }
    // The section code is not part of the memory copy: skip it.
    const std::vector<std::uint8_t> body(buffer.begin() + 4, buffer.end());
    EXPECT_EQ(probeHeaderBytes(body.data(), body.size()), 0);
    for (std::size_t n = 0; n < body.size(); ++n) {
        const int status = probeHeaderBytes(body.data(), n);
        EXPECT_TRUE(status == kArcErrPastEnd || status == kArcErrUnreadable) << n << ": " << status;
    }
}
