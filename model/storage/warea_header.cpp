#include "model/storage/warea_header.h"

#include "model/seams/storage_neighbours.h"
#include "model/storage/apf_file.h"

#include <cstdio>
#include <cstring>

namespace {

bool loadTraceOn()
{
    return false; // the parameter store's load trace switch is not reachable from here yet
}

int sectionEnd(yr_save_load& stream)
{
    const unsigned code = stream.read_code_value();
    if (stream.errorWord() != 0)
        return stream.errorWord();
    return code == unsigned(kArcSectionEnd) ? 0 : kArcErrBadCode;
}

} // namespace

yr_save_load& wa_read_header(yr_save_load& s, WareaHeader& h)
{
    short stamp = 0;
    s >> stamp;
    s.read_block(8, h.magic);
    if (s.errorWord() != 0)
        return s;
    if (std::memcmp(h.magic, "YR_MODEL", 8) != 0 && std::memcmp(h.magic, "YR_DRAW ", 8) != 0) {
        s.setError(kArcErrUnreadable);
        return s;
    }
    if (stamp >= 901) {
        h.name[0] = '\0';
        s.read_char_block(261, h.name);
        h.name[260] = '\0';
        if (s.errorWord() != 0)
            return s;
    } else {
        s.read_text(261, h.name);
    }
    s >> h.kind >> h.formatVersion;
    const int version = h.formatVersion;
    if (version >= 900)
        s.read_char_block(37, h.docId);
    h.docId[36] = '\0';
    h.fileVersion = h.formatVersion;
    if (version > kWaLastFormatVersion) {
        s.setError(kArcErrVersion);
        return s;
    }
    h.revision = 0;
    if (version >= 900) {
        s >> h.revision;
        if (version == 900)
            h.revision = 0;
    }
    h.internalError = 0;
    if (version == 929 || version >= 937)
        s >> h.internalError;
    h.linkKind = 0;
    h.linkRevision = 0;
    if (version >= 1506)
        s >> h.linkKind >> h.linkRevision;
    h.linkSource[0] = '\0';
    if (version >= 1532) {
        s.read_char_block(128, h.linkSource);
        h.linkSource[127] = '\0';
        if (s.errorWord() != 0)
            return s;
    }
    if (loadTraceOn() && h.internalError >= 1 && h.internalError <= 0x1FFFFF)
        std::printf("File saved after Internal Error in version %d.%d build %d\n", int((h.internalError >> 14) & 255),
                    int((h.internalError >> 7) & 255), int(h.internalError & 255));
    return s;
}

int wa_read_header_section(yr_save_load& s)
{
    WareaHeader* header = wa_current_header();
    if (!header)
        return 1;
    wa_read_header(s, *header);
    if (s.errorWord() != 0)
        return s.errorWord();
    // The code-pointer list, ended by a byte 0; a damaged archive may end
    // without one, so the loop stops with the stream.
    for (;;) {
        char b = 0;
        s >> b;
        if (b == 0 || s.errorWord() != 0)
            break;
        s.read_code_ptr(static_cast<unsigned char>(b));
    }
    return sectionEnd(s);
}

int wa_read_docid_section(yr_save_load& s)
{
    WareaHeader* header = wa_current_header();
    if (!header)
        return 1;
    s.read_char_block(37, header->docId);
    header->docId[36] = '\0';
    if (s.errorWord() != 0)
        return s.errorWord();
    return sectionEnd(s);
}

int wa_read_file_header(const char* path, WareaHeader& header)
{
    apf_file stream(path, 0);
    if (!stream.good())
        return 1;
    if (stream.read_code_value() != 1)
        return 1;
    wa_read_header(stream, header);
    return stream.good() ? 0 : 1;
}

yr_save_load& wa_write_header(yr_save_load& s, const WareaHeader& header)
{
    WareaHeader h = header;
    if (h.kind == 0)
        std::memcpy(h.magic, "YR_MODEL", 8);
    else if (h.kind == 1)
        std::memcpy(h.magic, "YR_DRAW ", 8);
    h.name[260] = '\0';
    h.linkSource[127] = '\0';
    s << kWaHeaderStamp;
    s.write_block(8, h.magic);
    s.write_char_block(261, h.name);
    s << h.kind << h.formatVersion;
    s.write_char_block(37, h.docId);
    s << h.revision << h.internalError << h.linkKind << h.linkRevision;
    s.write_char_block(128, h.linkSource);
    return s;
}

int wa_write_header_section(yr_save_load& s)
{
    const WareaHeader* header = wa_current_header();
    if (!header)
        return 1;
    s.write_ucode(1);
    wa_write_header(s, *header);
    s << char(0);
    s.write_code(kArcSectionEnd);
    return s.errorWord();
}
