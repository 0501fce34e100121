// The work-area header: name, kind, the archive's format version (on which
// every reader gates its fields), the document identifier and the revision
// and link data. Stored as section 1 of a work-area archive; a nested work
// area stores only its identifier (section 52).
#pragma once

#include <cstdint>

class yr_save_load;

// Format versions this program reads (above the last one is refused).
inline constexpr int kWaLastFormatVersion = 1652;
// The header layout stamp written now.
inline constexpr short kWaHeaderStamp = 902;

struct WareaHeader {
    char magic[8] = {};               // "YR_MODEL" or "YR_DRAW ", not terminated
    char name[261] = {};
    std::int32_t kind = 0;            // 0 model, 1 drawing
    std::int16_t formatVersion = 0;
    std::int16_t fileVersion = 0;
    std::int16_t state = 0;
    std::uint32_t flags = 0;          // bit 0: scaled while loading
    char docId[37] = {};
    std::uint32_t revision = 0;
    std::uint32_t internalError = 0;
    std::int32_t linkKind = 0;
    std::int32_t linkRevision = 0;
    char linkSource[128] = {};
    char loadId[37] = {};
};

// Reads the header record (everything before the code-pointer list); errors
// go to the stream's error word.
yr_save_load& wa_read_header(yr_save_load& stream, WareaHeader& header);
// Section 1 into the current work area's header: the stream's error word, 0
// when the section ends with 254, else 0x1002E; 1 with no current work area.
int wa_read_header_section(yr_save_load& stream);
// Section 52 (the document identifier) into the current work area's header.
int wa_read_docid_section(yr_save_load& stream);
// The header of the archive file at path, without loading it: 0, or 1 when
// the file cannot be opened, does not begin with code 1 or its header fails.
int wa_read_file_header(const char* path, WareaHeader& header);

// Writes the header record in the current layout.
yr_save_load& wa_write_header(yr_save_load& stream, const WareaHeader& header);
// Section 1 of the current work area: the stream's error word; 1 with no
// current work area.
int wa_write_header_section(yr_save_load& stream);
