// Writers of sections 13/14, 16 and 17 of the work-area archive.
#include "exchange/sections/section_writers.h"

#include "exchange/sections/display_sections.h"
#include "exchange/storage/warea_archive.h"
#include "exchange/workareas/version_manager.h"
#include "exchange/workareas/work_area.h"
#include "kernel/base/saver.h"
#include "kernel/base/what.h"
#include "model/edb/edb_archive.h"
#include "model/storage/archive_stream.h"
#include "model/storage/load_errors.h"
#include "scenelib/lighting.h"

#include <memory>
#include <vector>

namespace {

constexpr int kObjectCode = kArcObjectMarker; // 43
constexpr int kColourSetFormat = 2;
constexpr int kColourSetByName = 1;
constexpr int kLightsNone = 1;
constexpr int kLightsCurrent = 4;
constexpr GUID kLightsBlock = kvGuidLiteral("{8F1ECAD6-D917-4860-BFB5-2CF4D00670EF}");

// The objects section 13 writes: the block list when the entity writer
// filled it, else the objects the entity records gave ids to.
std::vector<const What*> objectsToWrite()
{
    std::vector<const What*> out;
    const int n = apfBlockListCount();
    for (int i = 0; i < n; ++i)
        out.push_back(static_cast<const What*>(apfBlockListAt(i)));
    if (out.empty())
        out = edb_saved_objects();
    return out;
}

void releaseObjectLists()
{
    apfBlockListClear();
    edb_saved_objects_clear();
}

// Announces an optional block in the area's own version manager; the shared
// default manager is left alone, or every later save would announce it.
void announceBlock(const GUID& guid, yrw_area_s* area)
{
    KvVersionManager* vm = kv_get_version_manager(area);
    if (vm && vm != vm_get_default())
        vm_add_guid(guid, vm);
}

int endSection(yr_save_load& s)
{
    s.write_code(kArcSectionEnd);
    return s.errorWord();
}

} // namespace

int wa_write_geometry_section(yr_save_load& s)
{
    const std::vector<const What*> objects = objectsToWrite();
    Saver* saver = apfCurrentSaver();
    s.write_section(13);
    // Without the entity section's object writer nothing refers to the
    // objects: the section is written empty.
    gkstream& out = saver && saver->getstream() ? *saver->getstream() : s;
    out << int(saver ? objects.size() : 0);
    int result = 0;
    if (saver) {
        for (const What* w : objects) {
            s.write_code(kObjectCode);
            if (!w || w->store(saver, 1) != stOk || s.errorWord()) {
                result = kGeomStoreFailed;
                break;
            }
        }
    }
    if (result == 0) {
        s.write_code(kArcSectionEnd);
        s.write_section(14);
    }
    apfCloseSaver();
    releaseObjectLists();
    if (result)
        return result;
    return endSection(s);
}

int colorsetWriteRGB(yr_save_load& s, const YrRgb* rgb)
{
    if (!rgb)
        return 1;
    const unsigned char b[3] = {rgb->r, rgb->g, rgb->b};
    s.write_bytes(3, b);
    return 0;
}

int colorsetWriteColour(yr_save_load& s, const YrColour* colour)
{
    if (!colour)
        return 1;
    std::unique_ptr<YrRgb> scratch(colorSetFactory().makeRgb(255, 0, 0));
    if (!scratch)
        return 1;
    for (const YrRgb& c : colour->c) {
        *scratch = c;
        if (const int rc = colorsetWriteRGB(s, scratch.get()))
            return rc;
    }
    s << colour->d1 << colour->d2 << colour->i << colour->d3;
    return 0;
}

int colorsetWrite(yr_save_load& s, const YrColorset& set)
{
    YrColorsetFactory& f = colorSetFactory();
    s.write_text(set.name.c_str());
    std::unique_ptr<YrDocColour> doc(f.makeDocColour());
    if (!doc)
        return 1;
    s << unsigned(set.documentColours.size());
    for (const YrDocColour& d : set.documentColours) {
        std::unique_ptr<YrMaterial> material(f.makeMaterial());
        if (!material)
            return 1;
        *doc = d;
        *material = d.material;
        if (const int rc = colorsetWriteColour(s, &doc->colour))
            return rc;
        s.write_text(material->name.c_str());
        s << material->value;
    }
    std::unique_ptr<YrRgb> rgb(f.makeRgb(255, 0, 0));
    if (!rgb)
        return 2;
    for (const YrRgb& special : set.special) {
        *rgb = special;
        if (const int rc = colorsetWriteRGB(s, rgb.get()))
            return rc;
    }
    s << set.value;
    std::unique_ptr<YrColour> colour(f.makeColour());
    if (!colour)
        return 3;
    s << unsigned(set.standard.size());
    for (const YrColour& c : set.standard) {
        *colour = c;
        if (const int rc = colorsetWriteColour(s, colour.get()))
            return rc;
    }
    return 0;
}

int wa_write_colorset_section(yr_save_load& s)
{
    s.write_section(16);
    const YrColorset* source = colorSetOfArea(yrw_area_inquire());
    if (!source)
        source = colorSetOfArea(yrw_area_top());
    if (!source) {
        // Only a set attached by name: the reader attaches the named set
        // of the work-area kind again.
        s << kColourSetByName;
        return endSection(s);
    }
    s << kColourSetFormat;
    std::unique_ptr<YrColorset> set(colorSetFactory().makeSet());
    if (!set)
        return 1;
    *set = *source;
    if (const int rc = colorsetWrite(s, *set))
        return rc;
    return endSection(s);
}

int wa_write_lights_section(yr_save_load& s)
{
    yrw_area_s* area = yrw_area_inquire();
    const IGfxLighting* l = wa_area_lighting(area);
    s.write_section(17);
    if (!l || !area || area->kind != 0) {
        s << kLightsNone;
        return endSection(s);
    }
    announceBlock(kLightsBlock, area);
    s << kLightsCurrent << int(l->lights.size());
    s.write_bytes(4, l->ambient);
    s << l->value1 << l->value2 << l->value3;
    s.write_floats(12, l->matrix);
    for (const GfxLight& g : l->lights) {
        s << g.type << g.on;
        s.write_bytes(4, g.colour);
        s.write_floats(3, g.position);
        s.write_floats(3, g.direction);
        s << g.cone << g.factor << g.range << g.flag1 << g.flag2;
        s.write_text(g.name.c_str());
    }
    return endSection(s);
}
