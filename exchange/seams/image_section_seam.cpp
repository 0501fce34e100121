// Section 240, the image objects of a work area. The image object's record
// is read by the image objects, not built yet: a section holding objects
// answers 0x1002E, an empty one reads cleanly.
#include "exchange/sections/display_sections.h"

#include "model/params/yrp_store.h"
#include "model/storage/archive_stream.h"

namespace {

int imagesLoadParameter()
{
    const int code = yrp_src_nam("EP_IMGS_LOAD");
    return code ? yrp_giv(code) : 0;
}

} // namespace

int (*wa_images_load_switch)() = imagesLoadParameter;

int wa_read_images_section(yr_save_load& s)
{
    if (!wa_images_load_switch()) {
        int found = 0;
        s.seek_code(kArcSectionEnd, 0, found);
        if (s.errorWord())
            return s.errorWord();
        return found == kArcSectionEnd ? 0 : kArcErrBadCode;
    }
    int external = 0, n = 0;
    s >> external >> n;
    if (s.errorWord())
        return s.errorWord();
    if (n != 0)
        return kArcErrBadCode;
    if (external)
        return 0;
    unsigned code = 0;
    s.read_code(code);
    if (s.errorWord())
        return s.errorWord();
    return code == unsigned(kArcSectionEnd) ? 0 : kArcErrBadCode;
}
