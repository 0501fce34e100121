// Section 240, the image objects of a work area: each object's record is
// read by the image objects themselves, between the codes 241 and 242.
#include "exchange/sections/display_sections.h"

#include "model/params/yrp_store.h"
#include "model/seams/work_area.h"
#include "model/storage/archive_stream.h"
#include "ui/views/image_objects.h"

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
    if (n < 0)
        return kArcErrBadCode;
    yrw_area_s* area = yrw_area_inquire();
    for (int i = 0; i < n; ++i) {
        unsigned code = 0;
        s.read_code(code);
        if (s.errorWord())
            return s.errorWord();
        if (code != 241u || !area)
            return kArcErrBadCode;
        YrImageObject* image = image_create(area);
        if (!image)
            return kArcErrBadCode;
        // A damaged record or picture keeps the image with its defaults, as
        // the image objects' own storage does; a broken stream ends here.
        image_read(image, &s, external);
        if (s.errorWord())
            return s.errorWord();
        s.read_code(code);
        if (s.errorWord())
            return s.errorWord();
        if (code != 242u)
            return kArcErrBadCode;
    }
    if (external)
        return 0;
    unsigned code = 0;
    s.read_code(code);
    if (s.errorWord())
        return s.errorWord();
    return code == unsigned(kArcSectionEnd) ? 0 : kArcErrBadCode;
}
