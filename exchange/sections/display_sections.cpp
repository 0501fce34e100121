// The colour-set and lights sections of the work-area archive and the
// colour-set and light services they fill.
#include "exchange/sections/display_sections.h"

#include "exchange/sections/stream_items.h"
#include "exchange/storage/warea_archive.h"
#include "exchange/workareas/work_area.h"
#include "kernel/base/what.h"
#include "model/storage/archive_stream.h"
#include "scenelib/lighting.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

namespace {

constexpr int kMaxLights = 256;
constexpr int kOldStoredLights = 16;

YrColorsetFactory makeFactory()
{
    YrColorsetFactory f{};
    f.makeSet = [] { return new YrColorset(); };
    f.makeDocColour = [] { return new YrDocColour(); };
    f.makeMaterial = [] { return new YrMaterial(); };
    f.makeRgb = [](unsigned char r, unsigned char g, unsigned char b) { return new YrRgb{r, g, b}; };
    f.makeColour = [] { return new YrColour(); };
    return f;
}

YrColorsetFactory gFactory = makeFactory();

struct AreaColours {
    std::unique_ptr<YrColorset> own;
    std::string name;
};
std::map<const yrw_area_s*, AreaColours>& areaColours()
{
    static std::map<const yrw_area_s*, AreaColours> m;
    return m;
}

int version()
{
    yrw_area_s* a = yrw_area_inquire();
    return a ? a->version : 0;
}

void readRgb(yr_save_load& s, YrRgb& c)
{
    unsigned char b[3] = {};
    s.read_bytes(3, b);
    c = YrRgb{b[0], b[1], b[2]};
}

void readColour(yr_save_load& s, YrColour& c)
{
    for (YrRgb& rgb : c.c)
        readRgb(s, rgb);
    s >> c.d1 >> c.d2 >> c.i >> c.d3;
}

using wa_items::readName;

int endCode(yr_save_load& s)
{
    unsigned code = 0;
    s.read_code(code);
    if (s.errorWord())
        return s.errorWord();
    return code == unsigned(kArcSectionEnd) ? 0 : kArcErrBadCode;
}

} // namespace

YrColorsetFactory& colorSetFactory()
{
    return gFactory;
}

void colorSetFactoryReset()
{
    gFactory = makeFactory();
}

YrColorset* colorSetOfArea(yrw_area_s* area)
{
    auto it = areaColours().find(area);
    return it == areaColours().end() ? nullptr : it->second.own.get();
}

const std::string& colorSetNameOfArea(yrw_area_s* area)
{
    return areaColours()[area].name;
}

void colorSetEnsureArea(yrw_area_s* area)
{
    AreaColours& c = areaColours()[area];
    if (!c.own)
        c.own = std::make_unique<YrColorset>();
}

void colorSetRemoveArea(yrw_area_s* area)
{
    areaColours()[area].own.reset();
}

int colorSetApplyArea(yrw_area_s* area, const YrColorset& set)
{
    AreaColours& c = areaColours()[area];
    if (!c.own)
        return 1;
    *c.own = set;
    c.name = set.name;
    return 0;
}

int colorSetAttachByName(yrw_area_s* area, const char* name)
{
    areaColours()[area].name = name ? name : "";
    return 0;
}

int wa_read_colorset(yr_save_load& s, int, YrColorset& set)
{
    std::string name = readName(s);
    const int v = version();
    if ((v < 1104 || (v >= 1500 && v <= 1502)) && name == "Default")
        name = "BlueDark";
    set.name = name;
    unsigned m = 0;
    s >> m;
    if (s.errorWord())
        return s.errorWord();
    // The colours are made one at a time as the stream gives them, so a
    // count beyond what the stream holds ends in its read error.
    set.documentColours.clear();
    for (unsigned k = 0; k < m; ++k) {
        std::unique_ptr<YrDocColour> doc(gFactory.makeDocColour());
        std::unique_ptr<YrMaterial> material(gFactory.makeMaterial());
        if (!doc || !material)
            return 1;
        readColour(s, doc->colour);
        material->name = readName(s);
        s >> material->value;
        if (s.errorWord())
            return s.errorWord();
        doc->material = *material;
        set.documentColours.push_back(*doc);
    }
    std::unique_ptr<YrRgb> rgb(gFactory.makeRgb(255, 0, 0));
    if (!rgb)
        return 2;
    readRgb(s, *rgb);
    set.special[0] = *rgb;
    readRgb(s, *rgb);
    set.special[1] = *rgb;
    s >> set.value;
    unsigned k = 0;
    s >> k;
    if (s.errorWord())
        return s.errorWord();
    if (k != set.standard.size())
        return 3;
    std::unique_ptr<YrColour> colour(gFactory.makeColour());
    if (!colour)
        return 4;
    for (unsigned i = 0; i < k; ++i) {
        readColour(s, *colour);
        set.standard[i] = *colour;
    }
    return s.errorWord();
}

int wa_read_colorset_section(yr_save_load& s)
{
    int format = 0;
    s >> format;
    if (s.errorWord())
        return s.errorWord();
    yrw_area_s* area = yrw_area_inquire();
    if (format > 1) {
        std::unique_ptr<YrColorset> set(gFactory.makeSet());
        if (!set)
            return 1;
        if (const int rc = wa_read_colorset(s, format, *set))
            return rc;
        colorSetEnsureArea(area);
        if (const int rc = colorSetApplyArea(area, *set))
            return rc;
    } else {
        colorSetRemoveArea(area);
        char name[wa_items::kNameCapacity] = {};
        const int code = area && area->kind == 1 ? 12348 : 12347;
        if (auto* text = apfArchiveServices().textParam)
            text(code, wa_items::kNameCapacity, name);
        name[wa_items::kNameCapacity - 1] = 0;
        if (const int rc = colorSetAttachByName(area, name))
            return rc;
    }
    return endCode(s);
}

// ---- lights ----------------------------------------------------------------------------

void lights_reset_defaults(IGfxLighting* lighting)
{
    if (!lighting)
        return;
    lighting->lights.assign(1, GfxLight{});
    lighting->lights[0].name = "Headlight";
    lighting->stateFlag = 0;
}

IGfxLighting* lights_create_defaults()
{
    IGfxLighting* l = createLightAttributes();
    lights_reset_defaults(l);
    return l;
}

void lights_destroy(IGfxLighting* lighting)
{
    destroyLightAttributes(lighting);
}

IGfxLighting* wa_area_lighting(yrw_area_s* area)
{
    return area && area->view ? gfxLightingOf(area->view->lighting) : nullptr;
}

int wa_read_old_lights(yr_save_load& s, int kind, IGfxLighting* l)
{
    short first = 0;
    float second = 0;
    s >> first >> second;
    struct Stored {
        float v[4][3];
        float cone, f1, f2;
        float three[3];
        short kind, on;
    } stored[kOldStoredLights] = {};
    for (Stored& st : stored) {
        float xyz[12] = {};
        s.read_floats(12, xyz);
        for (int k = 0; k < 4; ++k)
            for (int c = 0; c < 3; ++c)
                st.v[k][c] = xyz[c * 4 + k];
        s >> st.cone >> st.f1 >> st.f2;
        s.read_floats(3, st.three);
        s >> st.kind >> st.on;
        if (!(st.cone >= 0.0f && st.cone <= 180.0f))
            st.cone = 180.0f;
        st.f1 = std::clamp(st.f1, 0.0f, 1.0f);
        st.f2 = std::clamp(st.f2, 0.0f, 1.0f);
        if (st.kind != 0 && st.kind != 1)
            st.kind = 0;
    }
    short flag = 0;
    if (kind == 3)
        s >> flag;
    if (s.errorWord())
        return s.errorWord();
    if (l->lights.size() < size_t(kOldStoredLights + 1))
        l->lights.resize(kOldStoredLights + 1);
    l->lights[0].on = 0;
    for (size_t i = 1; i < l->lights.size() && i <= size_t(kOldStoredLights); ++i) {
        const Stored& st = stored[i - 1];
        GfxLight& g = l->lights[i];
        g.type = st.kind == 0 ? 0 : (st.cone < 180.0f ? 2 : 1);
        g.on = st.on;
        std::memcpy(g.position, st.v[1], sizeof g.position);
        std::memcpy(g.direction, st.v[0], sizeof g.direction);
        g.cone = st.cone / 2.0;
        g.factor = st.f2;
        if (g.type != 0) {
            g.range = st.f1 <= 0.00001f ? 6000.0 : 0.95 / (double(st.f1) * 0.05);
            g.rangeParameter = 0.05;
        }
    }
    l->stateFlag = flag;
    return 0;
}

int wa_read_lights_section(yr_save_load& s, int nested)
{
    int kind = 0;
    s >> kind;
    if (s.errorWord())
        return s.errorWord();
    const LoadContext* context = s.loadContext();
    const double scale = context ? context->scale : 1.0;
    yrw_area_s* area = yrw_area_inquire();
    IGfxLighting* l = wa_area_lighting(area);
    if (l) {
        lights_reset_defaults(l);
    } else {
        l = lights_create_defaults();
        if (area && area->view)
            area->view->lighting = l;
    }
    int status = 0;
    if (kind == 4) {
        int n = 0;
        s >> n;
        s.read_bytes(4, l->ambient);
        s >> l->value1 >> l->value2 >> l->value3;
        s.read_floats(12, l->matrix);
        if (s.errorWord())
            status = s.errorWord();
        else if (n < 0 || n > kMaxLights)
            status = kArcErrBadCode;
        else if (l->lights.size() < size_t(n))
            l->lights.resize(size_t(n));
        for (int i = 0; status == 0 && i < n; ++i) {
            GfxLight g;
            s >> g.type >> g.on;
            s.read_bytes(4, g.colour);
            s.read_floats(3, g.position);
            s.read_floats(3, g.direction);
            s >> g.cone >> g.factor >> g.range >> g.flag1 >> g.flag2;
            g.name = readName(s);
            if (s.errorWord()) {
                status = s.errorWord();
                break;
            }
            if (i == 0)
                l->lights[0].on = g.on; // the headlight keeps everything else
            else
                l->lights[size_t(i)] = g;
        }
    } else if (kind == 2 || kind == 3) {
        status = wa_read_old_lights(s, kind, l);
    }
    if (nested) {
        if (area && area->view && area->view->lighting == l)
            area->view->lighting = nullptr;
        lights_destroy(l);
    } else if (!(std::fabs(1.0 - scale) < Zoda::epsP)) {
        for (GfxLight& g : l->lights) {
            for (float& p : g.position)
                p = float(p * scale);
            if (g.type != 0 && g.range != DBL_MAX) {
                g.rangeParameter = 0.5;
                g.range *= scale;
            }
        }
    }
    if (status)
        return status;
    return endCode(s);
}
