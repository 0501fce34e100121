// Test sections for the work-area archive: each writes its code, a short
// payload and the end code 254, and each reader checks them. The codes
// written and read are recorded; a writer can be made to fail and a reader
// to jump out as on an allocation failure.
#pragma once

#include "exchange/storage/warea_archive.h"
#include "model/storage/archive_stream.h"

#include <utility>
#include <vector>

namespace test_sections {

inline constexpr short kPayload = 0x5A5A;
inline std::vector<int> written;
inline std::vector<int> read;
inline int failWriter = 0;
inline int abortReader = 0;

inline int writeSection(int code, yr_save_load& s)
{
    written.push_back(code);
    if (code == failWriter)
        return 0x10032;
    s.write_section(code);
    s << kPayload;
    s.write_code(kArcSectionEnd);
    return s.errorWord();
}

inline int readSection(int code, yr_save_load& s)
{
    read.push_back(code);
    if (code == abortReader)
        apfReadAbort();
    short payload = 0;
    s >> payload;
    unsigned end = 0;
    s.read_code(end);
    if (s.errorWord())
        return s.errorWord();
    return payload == kPayload && end == unsigned(kArcSectionEnd) ? 0 : 0x1002E;
}

template <int Code>
int writer(yr_save_load& s, int, int)
{
    return writeSection(Code, s);
}

template <int Code>
int reader(yr_save_load& s, const apf_read_args&)
{
    return readSection(Code, s);
}

template <int... Codes>
void installCodes(std::integer_sequence<int, Codes...>)
{
    ((apfSetSectionWriter(Codes, writer<Codes>), apfSetSectionReader(Codes, reader<Codes>)), ...);
}

// Installs a test writer and reader for every section the tables leave to
// other modules, and clears the records.
inline void install()
{
    written.clear();
    read.clear();
    failWriter = abortReader = 0;
    apfResetSectionTables();
    installCodes(std::integer_sequence<int, 2, 3, 4, 5, 6, 7, 8, 9, 10, 13, 14, 15, 16, 17, 240, 250>{});
}

} // namespace test_sections
