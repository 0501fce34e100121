// Reads an archive given as bytes the way the work-area reader begins: the
// first code, the header section, then every later item kind up to the end
// code, resynchronising on codes. Gives the stream's error word. Shared by
// the fuzz targets and the robustness tests.
#pragma once

#include "model/seams/storage_neighbours.h"
#include "model/storage/apf_file.h"
#include "model/storage/archive_strings.h"
#include "model/storage/bin_area.h"
#include "model/storage/warea_header.h"
#include "ole/ole.h"

#include <cstddef>
#include <cstdint>
#include <string>

inline void probeItems(yr_save_load& s)
{
    // A bounded walk: every item kind once per round, resynchronising on
    // the next code after a failure.
    for (int round = 0; round < 64 && s.good(); ++round) {
        short h = 0;
        int i = 0;
        float f = 0;
        double d = 0;
        char c = 0;
        char text[64];
        char block[37];
        int ints[4];
        std::string name;
        s >> h >> i >> f >> d >> c;
        s.read_text(sizeof text, text);
        s.read_block(8, block);
        s.read_char_block(37, block);
        s.setType(4);
        s.read_ints_n(ints);
        archiveReadGuarded(s, [&] { gkstreamReadString(s, name); });
        SnapPairs pairs;
        gkstreamReadSnapPairs(s, pairs);
        const unsigned code = s.read_code_value();
        if (code == 255)
            break;
        if (!s.good()) {
            s.set_pos(s.get_pos());
            int found = 0;
            s.seek_code(0, 0, found);
            if (found == 255 || found == 0)
                break;
        }
    }
}

// The file form over a stream holding the bytes.
inline int probeArchiveFile(const std::uint8_t* data, std::size_t size)
{
    IStream* stream = nullptr;
    if (oleCreateMemoryStream(&stream) != S_OK)
        return -1;
    ULONG written = 0;
    stream->Write(data, ULONG(size), &written);
    int status = 0;
    {
        apf_file s(stream, 0);
        if (s.good()) {
            WareaHeader header;
            wa_pin_current_header(&header);
            if (s.read_code_value() == 1)
                status = wa_read_header_section(s);
            wa_pin_current_header(nullptr);
            probeItems(s);
        }
        if (status == 0)
            status = s.errorWord();
    }
    stream->Release();
    return status;
}

// The memory form over the bytes themselves: the header record read raw.
inline int probeHeaderBytes(const std::uint8_t* data, std::size_t size)
{
    bin_area s(const_cast<std::uint8_t*>(data), size, 0);
    WareaHeader header;
    wa_pin_current_header(&header);
    const int status = wa_read_header_section(s);
    wa_pin_current_header(nullptr);
    probeItems(s);
    return status;
}
