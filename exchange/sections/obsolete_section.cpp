// Section 11 of the work-area archive.
#include "exchange/sections/obsolete_section.h"

#include "model/storage/archive_stream.h"

int wa_skip_section(yr_save_load& s)
{
    const int start = s.get_pos();
    int found = 0;
    s.seek_code(11, kArcSectionEnd, found);
    if (s.errorWord() == 0 && found == kArcSectionEnd)
        return 0;
    s.clearError();
    s.set_pos(start);
    return kArcErrBadCode;
}
